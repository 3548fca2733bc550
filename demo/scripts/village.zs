; Scripts of the village. Entry 0 is the address that means "no script".
    stop

village_enter:
    ; The opening, after clip 3 (night falls): the view climbs from the
    ; village over the stormy lake to the dark castle, in the rain.
    set_night
    play_music music.storm, 0
    scroll_picture pic.opening, sprite.rain, 34
    stop_music 0, 0
    enter_scene                   ; the scene again after the pictures: its sprites and map
    set_party role.lin
    place_party 18, 38, 0         ; south of the well on the plaza
    dissolve 1, 0                 ; into the village at night
    dialog_boxes 1
    text msg.night1
    wait_frames 6
    play_sound sound.thunder
    flash_colour 15, 1, 1         ; lightning: the sky white, then back
    wait_frames 4
    play_sound sound.thunder
    shake_screen 16, 3
    flash_colour 15, 1, 1
    wait_frames 3
    ; Across the lake the bolt strikes the castle's tower, and a light wakes in it.
    load_animation anim.lightning
    play_animation 0, 2, 8
    play_sound sound.thunder
    play_animation 3, 0, 8
    dialog_boxes 1
    text msg.night2
    dialog_boxes 1
    text msg.night3
    dissolve 1, 0
    day_night_fade 0              ; dawn, the village waking around the party
    play_music music.village, 0
    dialog_lower face.lin, 0, 0
    text msg.lin_name
    text msg.wake1
    text msg.wake2
    text msg.lin3
    stop_advance                ; once only: later entries of the scene start here
village_from_house:
    place_party 17, 23, 0         ; back from the elder's house: in its doorway
    walk_party 18, 24, 0          ; and walked out onto the path, off the door
    stop

village_from_forest:            ; back down the forest road: on the castle road
    play_music music.village, 0
    place_party 53, 17, 1         ; out of reach of the road's end
    stop

enter_house:                    ; the elder's door, on touch
    change_scene scene.house
    stop

house_enter:
    place_party 15, 20, 0         ; on the mat inside the door
    walk_party 15, 19, 1          ; one step into the room, off the mat
    stop

enter_inn:                      ; the inn's door, on touch
    change_scene scene.inn
    stop

inn_enter:
    play_music music.interior, 0
    place_party 15, 20, 0         ; on the mat inside the door
    walk_party 15, 19, 1          ; one step into the room, off the mat
    stop

leave_inn:
    set_scene_scripts scene.village, village_from_inn, 0
    change_scene scene.village
    stop

village_from_inn:               ; out of the inn's door onto the grass
    play_music music.village, 0
    place_party 26, 22, 0
    walk_party 27, 23, 0
    stop

; A night at the inn: night falls, the party sleeps, morning comes.
inn_talk:
    dialog_upper 0, 0, 0
    text msg.inn_name
    text msg.inn1
    ask_yes_no inn_no
    add_money -10, inn_poor
    redraw 0, 0, 0
    day_night_fade 1              ; night falls
    revive_members 1, 10
    add_hp_mp 1, 999
    cure_member_poison_level 1, 9
    wait_frames 30
    day_night_fade 1              ; morning
    dialog_boxes 1
    text msg.inn_rested
    stop
inn_poor:
    redraw 0, 0, 0
    dialog_upper 0, 0, 0
    text msg.inn_name
    text msg.inn_poor
    stop
inn_no:
    redraw 0, 0, 0
    dialog_upper 0, 0, 0
    text msg.inn_name
    text msg.inn_bye
    stop

leave_house:
    set_scene_scripts scene.village, village_from_house, 0
    change_scene scene.village
    stop

elder_talk:
    dialog_upper face.elder, 0, 0
    text msg.elder_name
    text msg.elder1
    text msg.elder2
    text msg.elder3
    text msg.elder4
    text msg.elder5
    text msg.elder6
    text msg.elder7
    text msg.ask_oil
    ask_yes_no elder_no          ; the first choice is word 19, "no"
    redraw 0, 0, 0               ; the scene again: the reply starts a clean page
    dialog_upper face.elder, 0, 0
    text msg.elder_name
    text msg.oil_yes
    add_item obj.oil, 2
    stop
elder_no:
    redraw 0, 0, 0
    dialog_upper face.elder, 0, 0
    text msg.elder_name
    text msg.oil_no
    stop

sign_read:
    dialog_boxes 1               ; a centred box that ends by itself
    text msg.sign1
    stop

chest_open:
    set_object_pose sobj.chest, 0, 1
    dialog_boxes 1
    text msg.chest_found
    add_item obj.herb, 1
    add_money 50, 0
    stop_repeat chest_empty       ; from now on the chest's trigger script is chest_empty
chest_empty:
    dialog_boxes 1
    text msg.chest_empty
    stop

keeper_talk:                    ; the shop by the stone house
    dialog_upper 0, 0, 0
    text msg.keeper_name
    text msg.keeper1
    text msg.ask_buy
    ask_yes_no keeper_no_buy     ; the first choice is word 19, "no"
    shop shop.village
    redraw 0, 0, 0               ; the scene again, without the shop's boxes
    jump keeper_bye
keeper_no_buy:
    redraw 0, 0, 0
    dialog_upper 0, 0, 0
    text msg.keeper_name
    text msg.ask_sell
    ask_yes_no keeper_bye
    sell
    redraw 0, 0, 0
keeper_bye:
    redraw 0, 0, 0
    dialog_upper 0, 0, 0
    text msg.keeper_name
    text msg.keeper_bye
    stop

qiu_talk:                       ; the scholar joins the party
    dialog_upper face.qiu, 0, 0
    text msg.qiu_name
    text msg.qiu1
    text msg.qiu2
    text msg.qiu3
    set_object_state sobj.qiu, 0
    set_party role.lin, role.qiu
    jump_if_state sobj.afu, 0, qiu_afu   ; Afu follows: behind the new member now
qiu_joined:
    dialog_boxes 1
    text msg.qiu_joined
    stop
qiu_afu:
    set_followers sprite.boy
    jump qiu_joined

; Items: use scripts run for the member chosen (0 is "the member"; 1 every
; member), equip scripts put the object in its slot and set its bonuses.
herb_use:
    add_hp 0, 30
    stop
potion_use:
    add_hp_mp 0, 60
    stop
incense_use:
    add_hp 1, 25
    stop
charm_use:
    add_mp 0, 5
    stop
sword_equip:
    equip attr.equip1, obj.sword
    set_equip_bonus 11, attr.attack, 8
    set_attribute attr.sweep, 0, 0
    stop
robe_equip:
    equip attr.equip2, obj.robe
    set_equip_bonus 12, attr.defence, 4
    stop
staff_equip:                    ; the long staff reaches every enemy at once
    equip attr.equip1, obj.staff
    set_equip_bonus 11, attr.attack, 3
    set_attribute attr.sweep, 1, 0
    stop
charm_equip:
    equip attr.equip4, obj.charm
    set_equip_bonus 14, attr.magic_power, 3
    stop
heal_use:                       ; the healing magic, cast on the member chosen
    add_hp 0, 40
    stop
oil_throw:                      ; lamp oil thrown at an enemy catches fire
    damage_enemies 0, 24
    stop

; Descriptions under the item and magic lists (the list gives the line).
herb_desc:
    dialog_description 0
    text msg.herb_desc
    stop
potion_desc:
    dialog_description 0
    text msg.potion_desc
    stop
sword_desc:
    dialog_description 0
    text msg.sword_desc
    stop
robe_desc:
    dialog_description 0
    text msg.robe_desc
    stop
oil_desc:
    dialog_description 0
    text msg.oil_desc
    stop
incense_desc:
    dialog_description 0
    text msg.incense_desc
    stop
charm_desc:
    dialog_description 0
    text msg.charm_desc
    stop
heal_desc:
    dialog_description 0
    text msg.heal_desc
    stop
staff_desc:
    dialog_description 0
    text msg.staff_desc
    stop
flare_desc:
    dialog_description 0
    text msg.flare_desc
    stop
spark_desc:
    dialog_description 0
    text msg.spark_desc
    stop
