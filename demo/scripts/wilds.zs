; The battles of the village's surroundings: moss blobs on the south lane
; (easily won), shore crabs by the lake (the party may flee; their claws
; are venomous) and the stone warden on the road to the old castle (it must
; be beaten to go on; it casts and calls for help). Each starts when the
; party walks up to the enemies waiting on the map. Past the warden, the
; road's end by the woods leads on to the forest road (wilds_forest.zs);
; the ending, after the lantern is won in the castle, is here too.

blobs_fight:
    set_battle_field field.meadow
    battle team.blobs, party_beaten, 0
    set_object_state sobj.blobs, 0
    dialog_boxes 1
    text msg.blobs_won
    stop

crabs_fight:
    set_battle_field field.lakeshore
    battle team.crabs, party_beaten, crabs_fled
    set_object_state sobj.crabs, 0
    dialog_boxes 1
    text msg.crabs_won
    stop
crabs_fled:                     ; back up the lane, out of the crabs' reach
    place_party 33, 59, 0
    dialog_boxes 1
    text msg.crabs_fled
    stop

warden_fight:
    dialog_boxes 1
    text msg.warden_bars
    set_battle_field field.ruins
    battle team.warden, party_beaten, 0
    set_object_state sobj.warden, 0
    set_object_state sobj.castle_road, 1    ; the road's end may now be reached
    dialog_boxes 1
    text msg.warden_won
    stop

; A lost battle: the party wakes on the plaza with its strength back.
party_beaten:
    revive_members 1, 10
    place_party 18, 38, 0
    dialog_lower face.lin, 0, 0
    text msg.lin_name
    text msg.beaten
    stop

; The warden calls a blob to its side once, when it has lost more than
; two fifths of its HP (a call with no place free is tried again).
warden_round:
    jump_if_enemy_hp 60, warden_waits
    summon_enemies obj.blob, 1, warden_waits
    stop_advance
warden_waits:
    stop

; The crab's venom (its w2): the claw's strike runs it on the member hit,
; which gives the poison; the poison slot runs it at the end of every round
; of the battle, when it bites. (The poison is given first: the slot takes
; the script's address as it stands when the poison is given.)
venom:
    poison_members 0, obj.venom
    jump_if_enemy_acting venom_given
    add_hp 0, -3
venom_given:
    stop

; The road's end by the eastern woods: on into the forest.
road_to_forest:
    dialog_lower face.lin, 0, 0
    text msg.lin_name
    text msg.road_end1
    change_scene scene.forest
    stop

; The ending, once the lantern is taken from the shadow lord's hall: the
; tower fades out with the world still moving, and the castle at dawn
; dissolves in with birds over the lake and the light burning in the
; tower, to the title's tune (the disc's track 3, or its MIDI). Then the
; closing clips 4, 5 and 6, which no key skips, and the game ends.
ending:
    play_cd 3, music.title, 0
    animated_picture pic.ending, sprite.birds, 20
    dialog_boxes 1                ; boxes that end by themselves, the picture kept
    text msg.end2
    dialog_boxes 1
    text msg.end3
    fade_out 2
    end_game
