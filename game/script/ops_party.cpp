// Script operations on the party: its members and followers, attributes,
// HP and MP, equipment, items, money, poisons, magic, levels and shops. The
// work is done by the party and item routines of the shell; these pass the
// operands on and turn results into jumps and script_succeeded.
#include <algorithm>

#include "game/core/battle_state.h"
#include "game/core/party.h"
#include "game/core/items.h"
#include "game/core/objects.h"
#include "game/core/state.h"
#include "game/script/ops.h"

namespace zel::game {

void op_set_party(int16_t& object, uint16_t& address, int16_t& a1, int16_t& a2, int16_t& a3) {
    // Operands are roles plus 1. A first member below role 1 becomes role 0, and party_last
    // follows the last operand given.
    working.party[0].role = int16_t(std::max<int>(a1, 1) - 1);
    globals.party_last = 0;
    if (a2 > 0) {
        working.party[1].role = int16_t(a2 - 1);
        globals.party_last = 1;
    }
    if (a3 > 0) {
        working.party[2].role = int16_t(a3 - 1);
        globals.party_last = 2;
    }
    // The sprites, equipment and places are only recomputed after every role is written.
    load_party_sprites();
    recompute_equipment();
    place_party();
}

void op_set_followers(int16_t& object, uint16_t& address, int16_t& a1, int16_t& a2, int16_t& a3) {
    // The followers take the party records after the last member; there
    // are five records in all.
    int first = std::clamp<int>(globals.party_last, 0, kPartySlots - 1) + 1;
    // Unlike op_set_party, these roles are stored as the operands stand, without subtracting 1.
    globals.follower_count = 0;
    if (a1 > 0 && first < kPartySlots) {
        working.party[first].role = a1;
        globals.follower_count = 1;
    }
    if (a2 > 0 && first + 1 < kPartySlots) {
        working.party[first + 1].role = a2;
        globals.follower_count = 2;
    }
    // Sprites and places are redone only when at least one follower was set.
    if (globals.follower_count > 0) {
        load_party_sprites();
        place_party();
    }
}

// ---- attributes and equipment ---------------------------------------------------------

namespace {

// A role operand: role r + 1 when above 0, else the subject role.
int role_operand(int16_t role_plus_1) { return role_plus_1 > 0 ? role_plus_1 - 1 : subject_role; }

}  // namespace

void op_set_equip_bonus(int16_t&, uint16_t&, int16_t& a1, int16_t& a2, int16_t& a3) {
    equipment_effect(a2, a1, subject_role) = a3;
}

void op_equip(int16_t&, uint16_t&, int16_t& a1, int16_t& a2, int16_t&) { equip_object(subject_role, a1, a2); }

void op_add_attribute(int16_t&, uint16_t&, int16_t& a1, int16_t& a2, int16_t& a3) {
    // Adds without any cap, on role a3 - 1 or on the subject role.
    int16_t& value = role_attr(role_operand(a3), a1);
    value = int16_t(value + a2);
}

void op_set_attribute(int16_t& object, uint16_t&, int16_t& a1, int16_t& a2, int16_t& a3) {
    // Without a role operand, attributes 1 and 65 go to the battle fighter of slot `object`
    // instead of to the role's attributes.
    if (a3 > 0) role_attr(a3 - 1, a1) = a2;
    else if (a1 == 1) fighter(object).sprite = a2;
    else if (a1 == 65) fighter(object).coop_magic = a2;
    else role_attr(subject_role, a1) = a2;
}

void op_unequip(int16_t&, uint16_t&, int16_t& a1, int16_t& a2, int16_t&) { unequip(a1, a2); }

void op_set_temp_bonus(int16_t&, uint16_t&, int16_t& a1, int16_t& a2, int16_t& a3) {
    set_temp_bonus(role_operand(a3), a1, a2);
}

void op_set_role_sprite(int16_t&, uint16_t&, int16_t& a1, int16_t& a2, int16_t& a3) {
    role_attr(a1, kAttrWalkSprite) = a2;
    // Sprites are reloaded only outside a battle and when a3 asks for it.
    if (!globals.in_battle && a3 != 0) load_party_sprites();
}

void op_set_object_script(int16_t&, uint16_t&, int16_t& a1, int16_t& a2, int16_t& a3) {
    // a3 picks word w2, w3 or w4 of object a1. Other values, and objects below 1, change nothing.
    if (a1 < 1 || a3 < 0 || a3 > 2) return;
    object(a1).w[2 + a3] = a2;
}

// ---- HP and MP ---------------------------------------------------------------------------

namespace {

// Success is -1 and failure 0.
void report(bool done) { script_succeeded = done ? -1 : 0; }

}  // namespace

void op_add_hp(int16_t& object, uint16_t&, int16_t& a1, int16_t& a2, int16_t&) {
    report(change_hp_mp(object, a1, a2, true, false));
}
void op_add_mp(int16_t& object, uint16_t&, int16_t& a1, int16_t& a2, int16_t&) {
    report(change_hp_mp(object, a1, a2, false, true));
}
void op_add_hp_mp(int16_t& object, uint16_t&, int16_t& a1, int16_t& a2, int16_t&) {
    report(change_hp_mp(object, a1, a2, true, true));
}
void op_revive_members(int16_t& object, uint16_t&, int16_t& a1, int16_t& a2, int16_t&) {
    report(revive_members(object, a1, a2));
}
void op_halve_hp(int16_t&, uint16_t&, int16_t&, int16_t&, int16_t&) {
    int16_t& hp = role_attr(subject_role, kAttrHp);
    // Integer division: 7 HP becomes 3.
    hp = int16_t(hp / 2);
}
void op_kill_member(int16_t&, uint16_t&, int16_t&, int16_t&, int16_t&) { role_attr(subject_role, kAttrHp) = 0; }

// ---- money and items ---------------------------------------------------------------------

void op_add_money(int16_t&, uint16_t& address, int16_t& a1, int16_t& a2, int16_t&) {
    // A failed add_money sends the script to a2.
    if (!add_money(a1)) jump_to(address, a2);
}
void op_halve_money(int16_t&, uint16_t&, int16_t&, int16_t&, int16_t&) { halve_money(); }

void op_add_item(int16_t&, uint16_t&, int16_t& a1, int16_t& a2, int16_t&) {
    // The inventory is compacted before the add, and a count below 1 adds one.
    compact_inventory();
    add_item(a1, std::max<int>(a2, 1));
}

void op_remove_item(int16_t&, uint16_t& address, int16_t& a1, int16_t& a2, int16_t& a3) {
    // The script jumps only when it is short and a3 is given. With a3 = 0 the items are removed
    // even when fewer are held.
    int n = a2 == 0 ? 1 : a2;
    if (count_item(a1) < n && a3 != 0) jump_to(address, a3);
    else remove_item(a1, n);
}

void op_jump_if_few_items(int16_t&, uint16_t& address, int16_t& a1, int16_t& a2, int16_t& a3) {
    if (count_item(a1) < std::max<int>(a2, 1)) jump_to(address, a3);
}

void op_jump_if_few_equipped(int16_t&, uint16_t& address, int16_t& a1, int16_t& a2, int16_t& a3) {
    // A zero a2 means at least one equipped.
    if (count_equipped(a1) < (a2 == 0 ? 1 : a2)) jump_to(address, a3);
}

void op_shop(int16_t&, uint16_t&, int16_t& a1, int16_t&, int16_t&) { shop_screen(a1); }
void op_sell(int16_t&, uint16_t&, int16_t&, int16_t&, int16_t&) { sell_screen(); }

// ---- poisons -----------------------------------------------------------------------------

void op_poison_members(int16_t& object, uint16_t&, int16_t& a1, int16_t& a2, int16_t&) {
    poison_members(object, a1, a2);
}
void op_cure_member_poison(int16_t& object, uint16_t&, int16_t& a1, int16_t& a2, int16_t&) {
    cure_poison(object, a1, a2);
}
void op_cure_member_poison_level(int16_t& object, uint16_t&, int16_t& a1, int16_t& a2, int16_t&) {
    cure_poison_level(object, a1, a2);
}
void op_jump_unless_member_poison(int16_t& object, uint16_t& address, int16_t& a1, int16_t& a2, int16_t&) {
    if (!member_has_poison(object, a1)) jump_to(address, a2);
}
void op_jump_unless_poisoned(int16_t& object, uint16_t& address, int16_t& a1, int16_t&, int16_t&) {
    if (!member_poisoned(object)) jump_to(address, a1);
}

// ---- magic and levels ------------------------------------------------------------------

void op_learn_magic(int16_t&, uint16_t&, int16_t& a1, int16_t& a2, int16_t&) {
    learn_magic(role_operand(a2), a1, false);
}
void op_forget_magic(int16_t&, uint16_t&, int16_t& a1, int16_t& a2, int16_t&) { forget_magic(role_operand(a2), a1); }
void op_raise_level(int16_t&, uint16_t&, int16_t& a1, int16_t&, int16_t&) {
    // A zero a1 raises one level. The points of experience entry 0 for the role are then reset.
    raise_level(subject_role, a1 == 0 ? 1 : a1, false);
    experience(0, subject_role).points = 0;
}

// ---- questions about the party ------------------------------------------------------------

void op_jump_if_party_hurt(int16_t&, uint16_t& address, int16_t& a1, int16_t&, int16_t&) {
    if (party_hurt()) jump_to(address, a1);
}
void op_jump_if_in_party(int16_t&, uint16_t& address, int16_t& a1, int16_t& a2, int16_t&) {
    if (role_in_party(a1)) jump_to(address, a2);
}

}  // namespace zel::game
