; The people of the village going about their day: auto scripts take one
; step a frame; walks and idles make them wander. (They draw no random
; numbers: the battles' draws stay the same whoever walks about.)

villager_walk:                  ; east of the plaza, below the shop
    walk_to 25, 40, 0
    idle 12
    walk_to 27, 42, 0
    idle 20
    walk_to 25, 40, 0
    idle 12
    walk_to 24, 43, 0
    idle 15
    jump villager_walk

villager_talk:
    dialog_upper 0, 0, 0
    text msg.villager_name
    text msg.villager1
    text msg.villager2
    text msg.villager3
    stop

woman_walk:                     ; along the plaza, behind the well
    walk_to 18, 33, 0
    idle 20
    walk_to 22, 33, 0
    idle 16
    jump woman_walk, 2            ; every second time on along the plaza
    walk_to 25, 33, 0
    idle 20
    walk_to 22, 33, 0
    jump woman_walk

granny_talk:                    ; the elder's wife, in the house
    dialog_upper 0, 0, 0
    text msg.granny_name
    text msg.granny1
    stop

woman_talk:
    dialog_upper 0, 0, 0
    text msg.woman_name
    text msg.woman1
    stop

; The guard of the fields at the end of the south-west road stops the
; party when it comes near (a touch trigger: trigger mode 6 reaches 80
; pixels), shows it the new-sown field with a camera pan, then walks up to
; the party and stands in its way for a while before he goes back to his
; post. Later he is only spoken to.
;
; He stops a little short of the party: a chase alone runs into the party
; and, as he blocks, shoves it aside frame after frame. An unseen mark
; (no sprite, state 1: it neither blocks nor is found) keeps to the party,
; and jump_unless_near tells him how far off it is.
;
; A script that runs for an object writes its resume address into that
; object's trigger script when it stops, so a trigger script changes
; itself with stop_repeat, not with set_trigger_script.
guard_alert:
    dialog_upper 0, 0, 0
    text msg.guard_name
    text msg.guard_halt
    move_camera -6, 3, 30         ; the view slides over to the field...
    dialog_upper 0, 0, 0
    text msg.guard_name
    text msg.guard_fog
    text msg.guard_fog2
    move_camera 6, -3, 30         ; ...and back to the party
    move_camera 0, 0, 0
    set_trigger_mode sobj.guard, 1
    set_object_state sobj.guard_mark, 1
    set_auto_script sobj.guard, guard_block
    stop_repeat guard_talk        ; his trigger script from now on

guard_mark_follow:              ; auto: the mark keeps to the party
    place_near_party 0, 0, 0
    jump guard_mark_follow

guard_block:                    ; auto: up to the party and in its way
    jump_unless_near sobj.guard_mark, 1, guard_step
    jump guard_count              ; within 48 pixels: he stands his ground
guard_step:
    chase_party 5, 4
guard_count:
    jump guard_block, 60
    set_object_state sobj.guard_mark, 0
    walk_to 12, 44, 0             ; back to his post
    set_pose dir.up, 0
    stop

guard_talk:
    dialog_upper 0, 0, 0
    text msg.guard_name
    text msg.guard_back
    text msg.guard_ask
    stop

; Afu plays by the sign; spoken to, he follows the party on its trail.
afu_play:
    step_right
    step_right
    idle 10
    step_left
    step_left
    idle 14
    jump afu_play

afu_talk:
    dialog_upper 0, 0, 0
    text msg.afu_name
    text msg.afu1
    text msg.afu2
    set_object_state sobj.afu, 0
    set_followers sprite.boy
    dialog_boxes 1
    text msg.afu_joined
    stop
