// The party's attributes, possessions, poisons, magic and levels as the
// script operations change them, and the shop and sell screens.
#include "game/shell/party.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "game/battle/state.h"
#include "game/script/dialogs.h"
#include "game/script/script.h"
#include "game/shell/archives.h"
#include "game/shell/engine.h"
#include "game/shell/items.h"
#include "game/shell/menus.h"
#include "game/shell/random.h"
#include "game/shell/view.h"
#include "game/shell/world.h"
#include "game/state.h"

namespace zg {

int16_t sell_cursor = 0;

namespace {

// Clamping G.party_last keeps every party loop inside W.party.
int party_last_slot() { return std::clamp<int>(G.party_last, 0, kPartySlots - 1); }

// The party slots an operation reaches: every member, or only `object`.
template <class Each>
void for_members(int object, int all, Each each) {
    // A nonzero `all` reaches slots 0 to last. Otherwise only `object` is reached, and only when
    // it is a valid slot; any other value does nothing.
    if (all) {
        for (int slot = 0; slot <= party_last_slot(); slot++) each(slot);
    } else if (in_range(object, kPartySlots)) {
        each(object);
    }
}

// The value is clamped as an int before narrowing, so results beyond int16 saturate instead of
// wrapping.
int16_t clamp16(int v, int low, int high) { return int16_t(std::clamp(v, low, high)); }


}  // namespace

// ---- HP, MP and money ------------------------------------------------------------------

bool change_hp_mp(int object, int all, int amount, bool hp, bool mp) {
    bool changed = false;
    for_members(object, all, [&](int slot) {
        int role = W.party[slot].role;
        // Members with attribute 9 at 0 or below are skipped. Attributes 9 and 10 are capped by
        // attributes 7 and 8 (a − 2), with a negative cap treated as 0. For example, 30 + 50 with
        // a cap of 60 gives 60.
        if (role_attr(role, 9) <= 0) return;
        for (int a : {9, 10}) {
            if ((a == 9 && !hp) || (a == 10 && !mp)) continue;
            int16_t& value = role_attr(role, a);
            int16_t now = clamp16(value + amount, 0, std::max<int>(role_attr(role, a - 2), 0));
            changed |= now != value;
            value = now;
        }
    });
    return changed;
}

bool add_money(int32_t amount) {
    // A negative amount that would take the money below 0 is refused and changes nothing; gains
    // saturate at INT32_MAX.
    if (amount < 0 && int64_t(G.money) + amount < 0) return false;
    G.money = int32_t(std::clamp<int64_t>(int64_t(G.money) + amount, INT32_MIN, INT32_MAX));
    return true;
}

void halve_money() { G.money = round_even(G.money / 2.0); }

bool revive_members(int object, int all, int tenths) {
    tenths = std::min(tenths, 10);
    bool changed = false;
    for_members(object, all, [&](int slot) {
        int role = W.party[slot].role;
        int16_t& hp = role_attr(role, 9);
        if (hp >= 1) return;
        // Only members with HP under 1 are revived. The integer division comes before the
        // multiplication: attribute 7 of 95 with tenths 5 gives 9 × 5 = 45. The result is never
        // less than 1.
        int16_t now = int16_t(std::max(1, role_attr(role, 7) / 10 * tenths));
        changed |= now != hp;
        hp = now;
        for (int s = 0; s < kPoisonSlots; s++) poison_slot(s, slot) = {};
        // Every poison slot is cleared, and statuses below 999 are reset; those at 999 or above
        // are kept.
        for (int s = 0; s < kStatuses; s++)
            if (member_status(s, slot) < 999) member_status(s, slot) = 0;
    });
    return changed;
}

// ---- equipment ------------------------------------------------------------------------------

void unequip(int role, int slot) {
    // A positive slot reaches only attribute 10 + slot (slot 3 gives 13); otherwise attributes 11
    // to 16 are all reached. Slots above 6 reach nothing. Worn items go back to the inventory.
    int first = slot > 0 ? 10 + slot : 11, last = slot > 0 ? 10 + slot : 16;
    for (int a = first; a <= last && a <= 16; a++) {
        int16_t& worn = role_attr(role, a);
        if (worn <= 0) continue;
        add_item(worn, 1);
        worn = 0;
    }
}

void equip_object(int role, int slot, int o) {
    // Here `slot` is an attribute index. Effect rows 17 to 30 for it are cleared, and the old
    // object is kept in replaced_object before it is overwritten.
    for (int a = 17; a <= 30; a++) equipment_effect(a, slot, role) = 0;
    replaced_object = role_attr(role, slot);
    role_attr(role, slot) = int16_t(o);
}

void set_temp_bonus(int role, int attribute, int percent) {
    // The bonus is a percent of the attribute; for example, 50 at 20 percent gives 10, stored in
    // column 17.
    equipment_effect(attribute, 17, role) = int16_t(round_even(role_attr(role, attribute) * percent / 100.0));
}

// ---- poisons ----------------------------------------------------------------------------------

bool member_has_poison(int slot, int poison) {
    for (int s = 0; s < kPoisonSlots; s++)
        if (poison_slot(s, slot).object == poison) return true;
    return false;
}

bool member_poisoned(int slot) {
    for (int s = 0; s < kPoisonSlots; s++)
        if (poison_slot(s, slot).object > 0) return true;
    return false;
}

void poison_members(int object, int all, int poison) {
    for_members(object, all, [&](int slot) {
        // A roll of 100 × random_unit() that is at or under the effective attribute 22 leaves the
        // member unaffected. A poison the member already has is not added twice.
        if (100 * random_unit() <= effective_attribute(W.party[slot].role, 22)) return;
        if (member_has_poison(slot, poison)) return;
        for (int s = 0; s < kPoisonSlots; s++) {
            PoisonSlot& p = poison_slot(s, slot);
            if (p.object != 0) continue;
            // The poison takes the first empty slot, with the script from its object's w[2], which
            // is run at once with the slot as its argument. When no slot is free, nothing happens.
            p = {int16_t(poison), uint16_t(zg::object(poison).w[2])};
            int16_t arg = int16_t(slot);
            run_script(arg, p.script);
            return;
        }
    });
}

void cure_poison(int object, int all, int poison) {
    for_members(object, all, [&](int slot) {
        for (int s = 0; s < kPoisonSlots; s++)
            if (poison_slot(s, slot).object == poison) poison_slot(s, slot) = {};
    });
}

void cure_poison_level(int object, int all, int level) {
    for_members(object, all, [&](int slot) {
        for (int s = 0; s < kPoisonSlots; s++) {
            PoisonSlot& p = poison_slot(s, slot);
            // Removes every poison whose object's w[0] is at or below the level.
            if (p.object != 0 && zg::object(p.object).w[0] <= level) p = {};
        }
    });
}

// ---- magic and levels --------------------------------------------------------------------------

void learn_magic(int role, int magic, bool show) {
    if (!in_range(role, kRoles)) return;
    // A spell the role already knows is not added again. A new one goes into the first empty
    // attribute from 32 to 63, and a full list takes nothing.
    for (int a = 63; a >= 32; a--)
        if (role_attr(role, a) == magic) return;
    int a = 32;
    while (a <= 63 && role_attr(role, a) != 0) a++;
    if (a > 63) return;
    role_attr(role, a) = int16_t(magic);
    if (!show) return;
    // The box shows the role's attribute 3 and the spell, then waits for a key or 180 ticks.
    draw_box(60, 100, 11, 1);
    draw_word(70, 110, role_attr(role, 3), 1, 0);
    draw_word(118, 110, 33, 1, 0);
    draw_word(158, 110, magic, 1, 25);
    wait_key_or_ticks(180);
}

void forget_magic(int role, int magic) {
    // Clears every copy, leaving gaps that learn_magic fills first.
    for (int a = 32; a <= 63; a++)
        if (role_attr(role, a) == magic) role_attr(role, a) = 0;
}

void raise_level(int role, int count, bool refill) {
    if (!in_range(role, kRoles)) return;
    auto grow = [&](int a, int by) { role_attr(role, a) = clamp16(role_attr(role, a) + by, INT16_MIN, 999); };
    for (int i = 0; i < count; i++) {
        // The experience record takes the uncapped level while attribute 6 stops at 99: a role at
        // 99 records 100 and stays at 99.
        int level = role_attr(role, 6) + 1;
        experience(0, role).level = int16_t(level);
        role_attr(role, 6) = int16_t(std::min(level, 99));
        // The attributes grow by amounts drawn from random_unit, each capped at 999.
        grow(7, 10 + int(8 * random_unit()));
        grow(8, 8 + int(6 * random_unit()));
        for (int a : {17, 18}) grow(a, round_even(4 + random_unit()));
        for (int a : {19, 20}) grow(a, round_even(2 + random_unit()));
        grow(21, 2);
    }
    if (refill) {
        // A refill sets current HP and MP to their maxima, attributes 7 and 8.
        role_attr(role, 9) = role_attr(role, 7);
        role_attr(role, 10) = role_attr(role, 8);
    }
}

// ---- questions about the party ------------------------------------------------------------------

bool party_hurt() {
    for (int slot = 0; slot <= party_last_slot(); slot++) {
        int role = W.party[slot].role;
        // The party counts as hurt when any member is below maximum HP or maximum MP.
        if (role_attr(role, 9) < role_attr(role, 7) || role_attr(role, 10) < role_attr(role, 8)) return true;
    }
    return false;
}

bool role_in_party(int object) {
    for (int slot = 0; slot <= party_last_slot(); slot++)
        if (role_attr(W.party[slot].role, 3) == object) return true;
    return false;
}

// ---- shops ------------------------------------------------------------------------------------

void shop_screen(int shop) {
    int16_t items[kStorePlaces];
    int n = 0;
    // The shop's positive store places are packed without gaps, so s indexes only real items.
    for (int place = 0; place < kStorePlaces; place++)
        if (store_place(shop, place) > 0) items[n++] = store_place(shop, place);
    draw_label_box(21, 20, 141, G.money, 1);
    draw_label_box(35, 20, 100, 0, 1);
    load_ui_sprites();
    put_ui_sprite(70, 46, 13, 3);
    put_ui_sprite(70, 40, 8, 0);
    draw_frame_box(122, 8, 9, 9, 9, 1);
    // `shown` keeps the item whose picture was last drawn, so the picture is redrawn only when the
    // cursor moves.
    int s = 0, shown = -1;
    for (;;) {
        for (int i = 0; i < n; i++) {
            draw_word(150, 21 + 18 * i, items[i], 0, i == s ? 47 : 78);
            draw_digits(262, 26 + 18 * i, object(items[i]).w[1], 0);
        }
        draw_label_box(21, 20, 141, G.money, 0);
        draw_label_box(35, 20, 100, n > 0 ? count_item(items[s]) : 0, 0);
        if (n > 0 && s != shown) {
            shown = s;
            load_ui_sprites();
            put_ui_sprite(70, 45, 12, 3);
            put_ui_sprite(70, 40, 8, 0);
            int16_t picture = object(items[s]).w[0];
            if (picture != 0) draw_ball_picture(48, 15, picture);
        }
        switch (wait_key()) {
        case 1:
            return;
        case 2:
            // A purchase needs money at or above the price in w[1], and the money is taken only
            // when the question answers 1. The screen is saved and restored around the question.
            if (n > 0 && G.money >= object(items[s]).w[1]) {
                save_screen();
                if (ask_two_choices(0, 19) == 1) {
                    G.money -= object(items[s]).w[1];
                    add_item(items[s], 1);
                }
                restore_screen();
            }
            break;
        case 3:
            s = std::max(s - 1, 0);
            break;
        case 4:
            // With no items, max(n − 1, 0) keeps the cursor at 0.
            s = std::min(s + 1, std::max(n - 1, 0));
            break;
        default:
            break;
        }
    }
}

void sell_screen() {
    for (;;) {
        draw_label_box(21, 100, 150, G.money, 0);
        // sell_cursor outlives the call, so the cursor returns where it was left. A negative
        // choice ends the screen.
        int o = choose_item(sell_cursor, kChooseSale, kItemSellable);
        if (o < 0) break;
        save_screen();
        if (ask_two_choices(0, 19) == 1) {
            remove_item(o, 1);
            // A sale pays half of w[1], rounded down: a price of 15 pays 7.
            G.money += object(o).w[1] / 2;
        }
        restore_screen();
    }
    redraw_background();
}

}  // namespace zg
