; Scripts of the village. Entry 0 is the address that means "no script".
    stop

village_enter:
    set_party role.lin
    place_party 18, 38, 0         ; south of the well on the plaza
    play_music 1
    dialog_lower face.lin, 0, 0
    text msg.lin_name
    text msg.wake1
    text msg.wake2
    text msg.lin3
    stop_advance                ; once only: later entries of the scene start here
    place_party 17, 23, 0         ; back from the elder's house, before its door
    stop

enter_house:                    ; the elder's door, on touch
    change_scene scene.house
    stop

house_enter:
    place_party 15, 19, 1         ; on the mat inside the door
    stop

leave_house:
    change_scene scene.village
    stop

elder_talk:
    dialog_upper face.elder, 0, 0
    text msg.elder_name
    text msg.elder1
    text msg.elder2
    text msg.elder3
    text msg.ask_oil
    ask_yes_no elder_no          ; the first choice is word 19, "no"
    dialog_upper face.elder, 0, 0
    text msg.elder_name
    text msg.oil_yes
    add_item obj.oil, 2
    stop
elder_no:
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
    set_trigger_script sobj.chest, chest_empty
    stop
chest_empty:
    dialog_boxes 1
    text msg.chest_empty
    stop

herb_use:
    add_hp 0, 30
    stop
potion_use:
    add_hp_mp 0, 60
    stop
sword_equip:
    set_equip_bonus 11, attr.attack, 8
    stop
robe_equip:
    set_equip_bonus 12, attr.defence, 4
    stop
heal_use:
    add_hp 0, 40
    stop
