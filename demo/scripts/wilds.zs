; The battles of the village's surroundings: moss blobs on the south lane
; (easily won), shore crabs by the lake (the party may flee) and the stone
; warden on the road to the old castle (it must be beaten to go on). Each
; starts when the party walks up to the enemies waiting on the map.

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
