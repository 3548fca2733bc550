; The castle of Vantaro: the first floor (scene 4) with bats, the key's
; chest, the iron door, the bone sorcerer, the ghost who warns and the
; stairs; the tower (scene 5) with a crystal, its guards, the shadow lord
; and the lantern, which begins the ending. The castle has its own palette
; (1) and music. Places are steps up the hall, as on the forest road.

castle_enter:
    load_palette pal.castle
    set_day
    fade_in 1
    play_music music.castle, 0
    set_battle_music music.battle
    place_party 9, 100, 0
    play_sound sound.door
    dialog_lower face.lin, 0, 0
    text msg.lin_name
    text msg.castle1
    text msg.castle2
    stop

tower_enter:
    load_palette pal.castle
    set_day
    play_music music.castle, 0
    set_battle_music music.battle
    place_party 9, 100, 0
    dialog_lower face.qiu, 0, 0
    text msg.qiu_name
    text msg.tower1
    stop

; A game saved in the castle comes back without the scene's enter script,
; and a save keeps day or night but not which palette was loaded: the hall's
; stairs and the tower's crystal load the castle's colours again every
; frame (the jump goes on within the step), so a game continued there is
; not shown in the village's.
castle_colours:
    load_palette pal.castle
    jump castle_colours

to_tower:
    play_sound sound.step_stone
    change_scene scene.tower
    stop

bats_fight:
    set_battle_field field.ruins
    battle team.bats, castle_beaten, castle_fled
    set_object_state sobj.bats, 0
    dialog_boxes 1
    text msg.bats_won
    stop

sorcerer_fight:
    dialog_upper 0, 0, 0
    text msg.sorcerer_name
    text msg.sorcerer1
    set_battle_field field.ruins
    battle team.sorcerer, castle_beaten, castle_fled
    set_object_state sobj.sorcerer, 0
    dialog_boxes 1
    text msg.sorcerer_won
    stop

castle_fled:
    walk_party 9, 100, 0
    dialog_boxes 1
    text msg.crabs_fled
    stop

castle_beaten:                  ; the party wakes at the hall's door
    revive_members 1, 10
    place_party 9, 100, 0
    dialog_lower face.lin, 0, 0
    text msg.lin_name
    text msg.beaten_castle
    stop

key_chest_open:
    set_object_pose sobj.key_chest, 0, 1
    play_sound sound.chest
    dialog_boxes 1
    text msg.key_found
    add_item obj.key, 1
    add_item obj.iron, 1
    stop_repeat chest_empty

; The iron door opens to the key, which stays in the lock.
door_try:
    jump_if_few_items obj.key, 1, door_locked
    play_sound sound.door
    set_object_pose sobj.door, 0, 1
    set_object_state sobj.door, 1     ; open: the party walks through
    remove_item obj.key, 1, 0
    dialog_boxes 1
    text msg.door_opened
    stop
door_locked:
    dialog_boxes 1
    text msg.door_locked
    stop

ghost_warns:
    dialog_upper 0, 0, 0
    text msg.ghost_name
    text msg.ghost1
    text msg.ghost2
    text msg.ghost3
    set_trigger_mode sobj.ghost, 1
    stop_repeat ghost_again
ghost_again:
    dialog_upper 0, 0, 0
    text msg.ghost_name
    text msg.ghost3
    stop

tower_fight:
    set_battle_field field.ruins
    battle team.tower, tower_beaten, tower_fled
    set_object_state sobj.tower_guards, 0
    dialog_boxes 1
    text msg.tower_won
    stop

tower_fled:
    walk_party 9, 100, 0
    dialog_boxes 1
    text msg.crabs_fled
    stop

tower_beaten:                   ; the party wakes by the tower's crystal
    revive_members 1, 10
    place_party 10, 99, 0
    dialog_lower face.lin, 0, 0
    text msg.lin_name
    text msg.beaten_castle
    stop

; The shadow lord: no fleeing from him. Once he falls, the lantern he
; kept stands before the throne.
shadow_fight:
    dialog_upper 0, 0, 0
    text msg.shadow_name
    text msg.shadow1
    text msg.shadow2
    set_battle_music music.boss
    set_battle_field field.ruins
    battle team.shadow, tower_beaten, 0
    set_battle_music music.battle
    set_object_state sobj.shadow, 0
    set_object_state sobj.lantern, 2
    play_music music.victory, 1
    dialog_boxes 1
    text msg.shadow_won
    stop

lantern_taken:
    set_object_state sobj.lantern, 0
    add_item obj.lantern, 1
    play_sound sound.healing
    dialog_boxes 1
    text msg.lantern_found
    dialog_lower face.lin, 0, 0
    text msg.lin_name
    text msg.end1
    text msg.end1b
    set_auto_script sobj.tower_crystal, 0   ; the world fades out in its own colours
    fade_world -2
    load_palette pal.village      ; the ending's pictures are in the village's colours
    set_day
    jump ending

; ---- the enemies' scripts -------------------------------------------------
; The bandit snatches coins now and then (his turn script), and runs off
; when badly hurt, taking no rewards with him (his round script).
bandit_turn:
    random_branch 70, bandit_snatch
    stop
bandit_snatch:
    add_money -12, bandit_done
bandit_done:
    stop

bandit_round:
    jump_if_enemy_hp 25, bandit_stays
    enemies_flee 0
bandit_stays:
    stop

; The toadstool witch chooses each turn: spores (poison), hush (silence) or
; daze (confusion).
witch_turn:
    random_branch 40, witch_other
    set_enemy_magic obj.spores, 6
    stop
witch_other:
    random_branch 50, witch_daze
    set_enemy_magic obj.hush_spell, 6
    stop
witch_daze:
    set_enemy_magic obj.daze_spell, 6
    stop

spores_effect:                  ; the member the spores reach is poisoned
    poison_members 0, obj.spore_poison
    stop
spore_bite:                     ; the spores' poison, at once and every round
    jump_if_enemy_acting spore_given
    add_hp 0, -5
spore_given:
    stop
hush_spell_effect:
    set_member_status status.silenced, 3
    stop
daze_spell_effect:
    set_member_status status.confused, 2
    stop

; Hurt to three quarters, the green jelly falls apart into small jellies.
jelly_round:
    jump_if_enemy_hp 75, jelly_waits
    transform_enemy obj.small_jelly, 0
    split_enemy 2, jelly_waits
    stop_advance
jelly_waits:
    stop

; The goblin drummer beats for help whenever his bandit has fallen.
drummer_turn:
    random_branch 50, drummer_quiet
    summon_enemies obj.bandit, 1, drummer_quiet
drummer_quiet:
    stop

; Bats: the first bat of a flight bites more often; a bite drinks blood.
bat_turn:
    jump_if_twin_before bat_done
    set_enemy_magic obj.bite, 6
bat_done:
    stop
bite_effect:
    drain_hp 6
    stop

; The bone sorcerer raises his fallen bats once, then calls one more.
sorcerer_round:
    revive_enemies 1, sorcerer_waits
    stop_advance
sorcerer_call:
    summon_enemies obj.bat, 1, sorcerer_waits
    stop_advance
sorcerer_done:
    stop
sorcerer_waits:
    stop

; The shadow lord: past half his strength he takes his second form, which
; casts the shadow wave more often, sways and sheds the poisons on him;
; nearly beaten he rages, casting it nearly every turn.
shadow_round:
    jump_if_enemy_hp 50, shadow_waits
    transform_enemy obj.shadow2, sound.thunder
    set_enemy_magic obj.shadow_wave, 5
    set_sway 3
    cure_enemy_poison 0, obj.venom
    stop_advance
shadow_second:
    jump_if_enemy_hp 30, shadow_waits
    set_enemy_magic obj.shadow_wave, 8
    set_sway 6
    stop_advance
shadow_waits:
    stop
