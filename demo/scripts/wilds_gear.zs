; The gear, cures and magic of the adventure beyond the village: equip
; scripts put an object into its slot with its bonus, use scripts run for
; the member chosen (0) or every member (1), magic effect scripts for the
; target (an enemy slot or a member), throw scripts for the enemy hit.

bronze_equip:
    equip attr.equip1, obj.bronze
    set_equip_bonus 11, attr.attack, 12
    set_attribute attr.sweep, 0, 0
    stop
iron_equip:
    equip attr.equip1, obj.iron
    set_equip_bonus 11, attr.attack, 20
    set_attribute attr.sweep, 0, 0
    stop
oak_equip:                      ; the oak staff sweeps like the long staff
    equip attr.equip1, obj.oak
    set_equip_bonus 11, attr.attack, 7
    set_attribute attr.sweep, 1, 0
    stop
vest_equip:
    equip attr.equip2, obj.vest
    set_equip_bonus 12, attr.defence, 7
    stop
mail_equip:
    equip attr.equip2, obj.mail
    set_equip_bonus 12, attr.defence, 12
    stop
cap_equip:
    equip attr.equip3, obj.cap
    set_equip_bonus 13, attr.defence, 3
    stop
boots_equip:
    equip attr.equip5, obj.boots
    set_equip_bonus 15, attr.dexterity, 5
    stop

antidote_use:                   ; every poison of the member
    cure_member_poison_level 0, 9
    stop

; The bell wakes a member out of silence and confusion; outside a battle
; there is nothing to wake from, and the bell is kept.
bell_use:
    branch_in_battle bell_rings, bell_kept
bell_rings:
    clear_member_status status.silenced
    clear_member_status status.confused
    stop
bell_kept:
    fail
    stop

smoke_use:                      ; the party slips away, where fleeing is allowed
    branch_in_battle smoke_flee, bell_kept
smoke_flee:
    flee bell_kept
    stop

thunder_charm_throw:
    cast_at_enemy obj.charm_bolt, 40, 0
    stop

; ---- Lin --------------------------------------------------------------------
swipe_effect:                   ; takes what the enemy carries (seven in ten)
    steal 6
    stop
judgement_effect:
    halve_enemy_hp 150
    stop
holy_use:                       ; all the MP goes into the light
    power_from_mp obj.holy, 4
    stop

; ---- Qiu --------------------------------------------------------------------
purify_effect:
    cure_member_poison_level 0, 9
    branch_in_battle purify_battle, purify_done
purify_battle:
    clear_member_status status.silenced
    clear_member_status status.confused
purify_done:
    stop
hush_effect:
    set_enemy_status status.silenced, 3, magic_resisted
    stop
daze_effect:
    set_enemy_status status.confused, 2, magic_resisted
    stop
magic_resisted:
    stop
mist_effect:
    hide_party 2
    stop

; ---- Shi --------------------------------------------------------------------
cleave_effect:                  ; a blow that grows with Shi's attack
    cast_attack_at_enemy obj.charm_bolt, 4, 0
    stop
venom_blade_effect:             ; a poisoned enemy takes a second cut
    jump_unless_enemy_poison obj.venom, venom_blade_first
    damage_enemies 0, 30
    stop
venom_blade_first:
    poison_enemies 0, obj.venom
    stop
coin_strike_use:                ; thrown coins: the purse makes the power
    power_from_money obj.coin_strike
    stop
war_cry_effect:                 ; every member strikes harder this battle
    set_temp_bonus attr.attack, 30, 0
    stop
rend_effect:                    ; finishes an enemy worn below a fifth
    jump_if_enemy_hp 20, rend_cut
    kill_enemy
    stop
rend_cut:
    damage_enemies 0, 40
    stop

; The crab's venom on an enemy (Shi's venom blade): it bites every round.
venom_enemy:
    damage_enemies 0, 8
    stop

; Descriptions under the item and magic lists.
bronze_desc:
    dialog_description 0
    text msg.bronze_desc
    stop
iron_desc:
    dialog_description 0
    text msg.iron_desc
    stop
oak_desc:
    dialog_description 0
    text msg.oak_desc
    stop
vest_desc:
    dialog_description 0
    text msg.vest_desc
    stop
mail_desc:
    dialog_description 0
    text msg.mail_desc
    stop
cap_desc:
    dialog_description 0
    text msg.cap_desc
    stop
boots_desc:
    dialog_description 0
    text msg.boots_desc
    stop
antidote_desc:
    dialog_description 0
    text msg.antidote_desc
    stop
bell_desc:
    dialog_description 0
    text msg.bell_desc
    stop
key_desc:
    dialog_description 0
    text msg.key_desc
    stop
lantern_desc:
    dialog_description 0
    text msg.lantern_desc
    stop
smoke_desc:
    dialog_description 0
    text msg.smoke_desc
    stop
thunder_charm_desc:
    dialog_description 0
    text msg.thunder_charm_desc
    stop
frost_desc:
    dialog_description 0
    text msg.frost_desc
    stop
swipe_desc:
    dialog_description 0
    text msg.swipe_desc
    stop
judgement_desc:
    dialog_description 0
    text msg.judgement_desc
    stop
thunder_desc:
    dialog_description 0
    text msg.thunder_desc
    stop
holy_desc:
    dialog_description 0
    text msg.holy_desc
    stop
gust_desc:
    dialog_description 0
    text msg.gust_desc
    stop
purify_desc:
    dialog_description 0
    text msg.purify_desc
    stop
hush_desc:
    dialog_description 0
    text msg.hush_desc
    stop
daze_desc:
    dialog_description 0
    text msg.daze_desc
    stop
mist_desc:
    dialog_description 0
    text msg.mist_desc
    stop
cleave_desc:
    dialog_description 0
    text msg.cleave_desc
    stop
venom_blade_desc:
    dialog_description 0
    text msg.venom_blade_desc
    stop
coin_strike_desc:
    dialog_description 0
    text msg.coin_strike_desc
    stop
war_cry_desc:
    dialog_description 0
    text msg.war_cry_desc
    stop
rend_desc:
    dialog_description 0
    text msg.rend_desc
    stop
