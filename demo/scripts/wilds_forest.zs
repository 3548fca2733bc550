; The forest road (scene 3): from the village's castle road through the old
; woods to the gate of Vantaro. On the way the hermit in his clearing (Shi
; joins; the hermit trades and warns of the castle), a crystal that
; restores, a bandit with the toadstool witch, dusk, a chest in the undergrowth,
; the green jelly and the goblin drummer. Places are steps up the road: the
; party enters on step 0 at cell (9, 100, 0); step s is cell
; (9 + s/2, 100 - s/2, 0) for even s.

forest_enter:
    play_music music.forest, 0
    set_battle_music music.battle
    place_party 9, 100, 0
    dialog_lower face.lin, 0, 0
    text msg.lin_name
    text msg.forest1
    text msg.forest2
    stop_advance                ; once only: later entries come back from the village
    play_music music.forest, 0
    set_battle_music music.battle
    place_party 9, 100, 0
    stop

back_to_village:                ; down the road: the village's castle road
    set_scene_scripts scene.village, village_from_forest, 0
    change_scene scene.village
    stop

highway_fight:
    dialog_upper 0, 0, 0
    text msg.bandit_name
    text msg.bandit1
    set_battle_field field.meadow
    battle team.highway, forest_beaten, forest_fled
    set_object_state sobj.highway, 0
    dialog_boxes 1
    text msg.highway_won
    stop

jelly_fight:
    set_battle_field field.meadow
    battle team.jelly, forest_beaten, forest_fled
    set_object_state sobj.jelly, 0
    dialog_boxes 1
    text msg.jelly_won
    stop

goblins_fight:
    set_battle_field field.meadow
    battle team.goblins, forest_beaten, forest_fled
    set_object_state sobj.goblins, 0
    dialog_boxes 1
    text msg.goblins_won
    stop

forest_fled:                    ; a few steps back down the road
    walk_party 9, 100, 0
    dialog_boxes 1
    text msg.crabs_fled
    stop

; A lost battle in the woods: the party wakes by the hermit's crystal.
forest_beaten:
    revive_members 1, 10
    place_party 13, 96, 0         ; step 8, by the clearing
    dialog_lower face.lin, 0, 0
    text msg.lin_name
    text msg.beaten_forest
    stop

; The hermit calls out as the party passes his clearing; Shi joins. Later
; he trades (the second shop) and repeats his warning.
hermit_meet:
    jump_if_in_party obj.shi, hermit_talk
    dialog_upper face.hermit, 0, 0
    text msg.hermit_name
    text msg.hermit1
    text msg.hermit2
    text msg.hermit3
    dialog_upper face.shi, 0, 0
    text msg.shi_name
    text msg.shi1
    text msg.shi2
    set_object_state sobj.shi, 0
    set_object_state sobj.qiu, 0
    set_party role.lin, role.qiu, role.shi
    dialog_boxes 1
    text msg.shi_joined
    dialog_upper face.hermit, 0, 0
    text msg.hermit_name
    text msg.hermit4
    text msg.hermit5
    set_trigger_mode sobj.hermit, 1
    stop_repeat hermit_talk

hermit_talk:
    dialog_upper face.hermit, 0, 0
    text msg.hermit_name
    text msg.hermit5
    text msg.ask_buy
    ask_yes_no hermit_bye
    shop shop.hermit
    redraw 0, 0, 0
hermit_bye:
    redraw 0, 0, 0
    dialog_upper face.hermit, 0, 0
    text msg.hermit_name
    text msg.hermit_bye
    stop

; The crystals restore the party; the system menu (Esc) saves the game.
crystal_touch:
    play_sound sound.save
    flash_colour 15, 1, 1
    revive_members 1, 10
    add_hp_mp 1, 999
    cure_member_poison_level 1, 9
    dialog_boxes 1
    text msg.crystal1
    dialog_boxes 1
    text msg.crystal2
    stop

dusk_falls:                     ; evening comes over the woods
    set_object_state sobj.dusk, 0
    day_night_fade 1
    dialog_boxes 1
    text msg.dusk
    stop

forest_chest_open:
    set_object_pose sobj.forest_chest, 0, 1
    play_sound sound.chest
    dialog_boxes 1
    text msg.forest_chest
    add_item obj.mail, 1
    add_item obj.antidote, 2
    stop_repeat chest_empty

enter_castle:                   ; the gate at the road's end
    dialog_lower face.lin, 0, 0
    text msg.lin_name
    text msg.gate1
    fade_out 1
    change_scene scene.castle
    stop
