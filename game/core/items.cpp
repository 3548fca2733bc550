// The inventory, and the item, equipment and magic screens. What an item
// or a magic does is its script; these screens choose what is offered, run
// the right script for the right member and pay the cost.
#include "game/core/items.h"

#include "game/core/archives.h"
#include "game/core/battle_state.h"
#include "game/core/dialogs.h"
#include "game/core/engine.h"
#include "game/core/menus.h"
#include "game/core/state.h"
#include "game/core/status.h"
#include "game/core/upper_layer.h"
#include "game/core/view.h"
#include "game/core/window.h"

#include <algorithm>
#include <cstring>

namespace zg {

int16_t item_cursor = 0;
int16_t replaced_object = 0;

namespace {

enum { kItemFrame = 70, kAllRoles = 0x3F };

int party_last_slot() { return std::clamp<int>(G.party_last, 0, kPartySlots - 1); }

// Runs one of an object's scripts with `object_arg` and tells whether it
// did anything.
bool run_object_script(int object_arg, uint16_t& address) {
    int16_t arg = int16_t(object_arg);
    upper_layer.run_script(arg, address);
    return script_succeeded != 0;
}

uint16_t& script_word(int o, int w) { return reinterpret_cast<uint16_t&>(object(o).w[w]); }

int16_t hp_sum() {
    int16_t sum = 0;
    for (int i = 0; i <= party_last_slot(); i++) sum = int16_t(sum + role_attr(W.party[i].role, 9));
    return sum;
}

}  // namespace

void draw_ball_picture(int x, int y, int picture) {
    read_ball_picture(picture);
    if (last_entry_size > 0) eng::putp(x, y, B.work, draw_target, 0, 0, last_entry_size);
}

// ---- the inventory -------------------------------------------------------------------------

int compact_inventory() {
    int held = 0;
    InventoryItem kept[kInventory];
    for (InventoryItem& item : W.inventory)
        if (item.amount > 99) item.amount = 99;
    for (const InventoryItem& item : W.inventory)
        if (item.amount > 0) kept[held++] = item;
    int n = held;
    for (const InventoryItem& item : W.inventory)
        if (item.amount <= 0) kept[n++] = item;
    std::memcpy(W.inventory, kept, sizeof kept);
    return held - 1;
}

int find_inventory_slot(int o) {
    for (int i = kInventory - 1; i >= 0; i--)
        if (W.inventory[i].object == o && W.inventory[i].amount > 0) return i;
    return -1;
}

void add_item(int o, int n) {
    if (o <= 0) return;
    for (InventoryItem& item : W.inventory)
        if (item.amount > 0 && item.object == o) {
            item.amount = int16_t(item.amount + n);
            return;
        }
    for (InventoryItem& item : W.inventory)
        if (item.amount <= 0) {
            item = {int16_t(o), int16_t(n), 0};
            return;
        }
}

void remove_item(int o, int n) {
    int left = n;
    for (InventoryItem& item : W.inventory) {
        if (left <= 0) break;
        if (item.object != o || item.amount <= 0) continue;
        item.reserved = int16_t(std::max(0, item.reserved - left));
        if (item.amount < left) {
            left -= item.amount;
            item.object = item.amount = 0;
        } else {
            item.amount = int16_t(item.amount - left);
            left = 0;
        }
    }
    // What the inventory lacked comes off the party; the bonuses stay until
    // they are next recomputed.
    for (; left > 0; left--) {
        bool found = false;
        for (int slot = 0; slot <= party_last_slot() && !found; slot++)
            for (int a = 11; a <= 16 && !found; a++) {
                int16_t& worn = role_attr(W.party[slot].role, a);
                if (worn == o) worn = 0, found = true;
            }
        if (!found) break;
    }
}

int count_equipped(int o) {
    int n = 0;
    for (int slot = 0; slot <= party_last_slot(); slot++)
        for (int a = 11; a <= 16; a++) n += role_attr(W.party[slot].role, a) == o;
    return n;
}

int count_item(int o) {
    int i = find_inventory_slot(o);
    return (i >= 0 ? W.inventory[i].amount : 0) + count_equipped(o);
}

void draw_item_picture(int x, int y, int o) {
    int16_t picture = object(o).w[0];
    if (picture == 0) return;
    load_ui_sprites();
    put_ui_sprite(kItemFrame, x + 5, y + 4, 3);
    put_ui_sprite(kItemFrame, x, y, 0);
    draw_ball_picture(x + 8, y + 7, picture);
}

// ---- the item list --------------------------------------------------------------------------

int choose_item(int16_t& cursor, int mode, int mask) {
    int k = compact_inventory();
    int16_t flag[kInventory] = {};
    for (int i = 0; i <= k; i++) flag[i] = int16_t(object(W.inventory[i].object).w[6] & mask);
    // Usable equipment is offered too when items are used in the world.
    int first_worn = k + 1;
    if (mode == kChooseWorld && mask == kItemUsable)
        for (int slot = 0; slot <= party_last_slot(); slot++)
            for (int a = 11; a <= 16 && k + 1 < kInventory; a++) {
                int16_t o = role_attr(W.party[slot].role, a);
                if (o <= 0 || !(object(o).w[6] & kItemUsable)) continue;
                W.inventory[++k] = {o, 1, 0};
                flag[k] = 1;
            }

    uint8_t* target = mode == kChooseBattle ? reinterpret_cast<uint8_t*>(B.scene_sprites) : B.picture;
    draw_target = target;
    eng::pushscr(target);
    std::memcpy(B.picture + kWorkBytes, target, kWorkBytes);

    int c = std::clamp<int>(cursor, 0, std::max(k, 0));
    int row = c / 3, col = c % 3, top = 0;
    if (row > 4) top = row - 4, row = 4;
    int max_top = std::max(0, (k + 2) / 3 - 4);
    int prev_row = row, prev_col = col, prev_top = top;
    int result = -1;
    for (;;) {
        draw_frame_box(2, 0, 9, 18, 7, 0);
        row = std::max(row, 0);
        top = std::clamp(top, 0, max_top);
        if (top > 0 && row < 4) row = 4, top--;
        if (top < max_top && row > 4) row = 4, top++;
        if (top == max_top) row = std::min(row, 6);
        col = std::clamp(col, 0, 2);
        if ((top + row) * 3 + col > k) row = prev_row, col = prev_col, top = prev_top;
        int at = (top + row) * 3 + col;
        const InventoryItem* chosen = at <= k ? &W.inventory[at] : nullptr;

        for (int r = 0; r < 7; r++)
            for (int cc = 0; cc < 3; cc++) {
                int i = (top + r) * 3 + cc;
                if (i > k) continue;
                const InventoryItem& item = W.inventory[i];
                int x = 16 + 100 * cc, y = 12 + 18 * r;
                int available = item.amount - item.reserved;
                bool here = i == at;
                int colour = available <= 0 || !flag[i] ? (here ? 28 : 24)
                             : here                     ? 250
                             : i >= first_worn          ? 200
                                                        : 78;
                if (item.amount > 0) draw_word(x, y, item.object, 0, colour);
                if (available > 1) draw_digits(x + 84, y + 6, available, 0);
                if (here) draw_pointer(x + 24, y + 11);
            }
        int o = chosen ? chosen->object : 0;
        if (mode == kChooseSale) {
            if (chosen && flag[at])
                draw_label_box(25, 224, 150, object(o).w[1] / 2, 0);
            else
                draw_box(224, 150, 5, 0);
        }
        draw_item_picture(0, 140, o);
        prev_row = row, prev_col = col, prev_top = top;
        eng::popscr(target);
        if (mode != kChooseSale && chosen) {
            draw_target = nullptr;
            run_object_script(151, script_word(o, 5));
            draw_target = target;
        }
        switch (wait_key()) {
        case 1:
            result = -1;
            break;
        case 2:
            if (chosen && chosen->reserved < chosen->amount && flag[at]) result = at;
            break;
        case 3: row--; break;
        case 4: row++; break;
        case 5: col--; break;
        case 6: col++; break;
        case 7: top -= 5; break;
        case 8: top += 5; break;
        default: break;
        }
        if (G.last_key == 1 || result >= 0) break;
    }
    draw_target = nullptr;
    cursor = int16_t((prev_top + prev_row) * 3 + prev_col);
    int chosen_object = result >= 0 ? W.inventory[result].object : -1;
    for (int i = first_worn; i <= k; i++) W.inventory[i].object = W.inventory[i].amount = 0;
    return chosen_object;
}

// ---- using items ------------------------------------------------------------------------------

int use_item_on_member(int slot, int x, int y, int cursor, int o) {
    if (slot < 0 || slot > party_last_slot()) slot = 0;
    draw_target = B.picture;
    eng::pushscr(B.picture);
    draw_frame_box(x, y, 0, 10, 8, 0);
    load_ui_sprites();
    put_ui_sprite(kItemFrame, x + 14, y + 84, 3);
    put_ui_sprite(kItemFrame, x + 8, y + 79, 0);
    std::memcpy(B.screen_backup, B.picture, kWorkBytes);
    int result;
    for (;;) {
        std::memcpy(B.picture, B.screen_backup, kWorkBytes);
        draw_stat_panel(x + 84, y + 12, W.party[slot].role, 1);
        for (int i = 0; i <= party_last_slot(); i++)
            draw_word(x + 14, y + 12 + 22 * i, role_attr(W.party[i].role, 3), 0, i == slot ? 250 : 78);
        // An equipped item has no record of its own: it lasts while worn.
        const InventoryItem& item = W.inventory[std::clamp(cursor, 0, kInventory - 1)];
        int n = item.object == o ? item.amount : count_equipped(o);
        if (n > 0) {
            draw_ball_picture(x + 16, y + 86, object(o).w[0]);
            draw_word(x + 4, y + 142, o, 0, 13);
        }
        if (n > 1) draw_digits(x + 62, y + 132, n, 2);
        eng::popscr(B.picture);
        if (n < 1) {
            wait_key_or_ticks(150);
            result = slot;
            break;
        }
        int key = wait_key();
        if (key == 3) slot = slot == 0 ? party_last_slot() : slot - 1;
        if (key == 4) slot = slot == party_last_slot() ? 0 : slot + 1;
        if (key == 2 && run_object_script(slot, script_word(o, 2)) && (object(o).w[6] & kItemConsumed))
            remove_item(o, 1);
        if (key == 1) {
            eng::popscr(B.picture + kWorkBytes);
            result = -1;
            break;
        }
    }
    draw_target = nullptr;
    return result;
}

void use_item_screen() {
    int member = 0;
    for (;;) {
        int o = choose_item(item_cursor, kChooseWorld, kItemUsable);
        if (o < 0) return;
        if (object(o).w[6] & kItemWholeParty) {
            redraw_background();
            if (run_object_script(0, script_word(o, 2)) && (object(o).w[6] & kItemConsumed)) remove_item(o, 1);
            return;
        }
        member = use_item_on_member(member, 110, 2, item_cursor, o);
        if (member >= 0) return;
    }
}

// ---- equipment ------------------------------------------------------------------------------

void equipment_screen() {
    for (;;) {
        int o = choose_item(item_cursor, kChooseWorld, kItemEquipable);
        if (o < 0) break;
        read_picture(1);
        draw_target = B.picture;
        std::memcpy(B.screen_backup, B.picture, kWorkBytes);
        int member = 0;
        bool next_item = false;
        while (!next_item) {
            // Bits 6 + r of the flags let role r wear it.
            auto allowed = [&](int i) { return ((object(o).w[6] >> 6) >> W.party[i].role & 1) != 0; };
            std::memcpy(B.picture, B.screen_backup, kWorkBytes);
            draw_ball_picture(16, 15, object(o).w[0]);
            draw_word(4, 69, o, 0, 13);
            if (int i = find_inventory_slot(o); i >= 0) draw_digits(72, 72, W.inventory[i].amount, 2);
            draw_frame_box(3, 98, 0, 3, party_last_slot() + 1, 1);
            for (int i = 0; i <= party_last_slot(); i++)
                draw_word(16, 110 + 18 * i, role_attr(W.party[i].role, 3), 0,
                          i == member ? (allowed(i) ? kEntrySelected : kEntrySelectedDisabled)
                                      : (allowed(i) ? kEntryEnabled : kEntryDisabled));
            int role = W.party[member].role;
            for (int k = 0; k < 6; k++) draw_word(132, 11 + 22 * k, role_attr(role, 11 + k), 0, 78);
            for (int k = 0; k < 5; k++) {
                int16_t value = role_attr(role, 17 + k);
                for (int s = 11; s <= 16; s++) value = int16_t(value + equipment_effect(17 + k, s, role));
                draw_digits(278, 16 + 22 * k, value, 0);
            }
            eng::popscr(B.picture);
            int key = wait_key();
            if (o <= 0) {
                compact_inventory();
                draw_target = nullptr;
                return;
            }
            if (key == 3) member = member == 0 ? party_last_slot() : member - 1;
            if (key == 4) member = member == party_last_slot() ? 0 : member + 1;
            if (key == 2 && allowed(member)) {
                int16_t coop = role_attr(0, 65);
                // A script that equips nothing replaces nothing.
                replaced_object = 0;
                run_object_script(member, script_word(o, 3));
                role_attr(0, 65) = coop;
                remove_item(o, 1);
                add_item(replaced_object, 1);
                // The replaced object may go to someone else; an empty slot
                // leaves nothing to place, and the next key closes.
                o = replaced_object;
            }
            if (key == 1) next_item = true;
        }
    }
    compact_inventory();
    draw_target = nullptr;
}

// ---- magic ------------------------------------------------------------------------------------

int choose_magic(int role, int16_t& cursor, int mask) {
    sort_magic_slots(role);
    int8_t state[32];
    int k_max = -1;
    for (int k = 0; k < 32; k++) {
        int16_t m = role_attr(role, 32 + k);
        state[k] = 0;
        if (m == 0) continue;
        k_max = k;
        bool usable = (object(m).w[6] & mask) && role_attr(role, 10) >= magic_record(object(m).w[0]).cost;
        state[k] = usable ? 2 : 1;
    }
    int c = std::clamp<int>(cursor, 0, std::max(k_max, 0));
    int row = c / 3, col = c % 3, top = 0;
    if (row > 2) top = row - 2, row = 2;
    int max_top = std::max(0, (k_max + 2) / 3 - 2);
    uint8_t* target = mask == 1 ? B.picture : reinterpret_cast<uint8_t*>(B.scene_sprites);
    draw_target = target;
    eng::pushscr(target);
    int prev_row = row, prev_col = col, prev_top = top;
    int result = -1;
    for (;;) {
        draw_frame_box(10, 40, 9, 17, 5, 0);
        top = std::clamp(top, 0, max_top);
        if (top > 0 && row < 2) row = 2, top--;
        if (top < max_top && row > 2) row = 2, top++;
        row = std::clamp(row, 0, 4);
        col = std::clamp(col, 0, 2);
        auto slot_at = [&] { return (top + row) * 3 + col; };
        if (slot_at() > 31 || state[slot_at()] == 0) {
            row = prev_row, col = prev_col, top = prev_top;
            if (slot_at() > k_max) row = col = top = 0;
        }
        int at = slot_at();
        int16_t m = role_attr(role, 32 + at);
        MagicRecord record = magic_record(object(m).w[0]);
        draw_box(0, 0, 5, 0);
        draw_digits(20, 13, record.cost, 0);
        load_ui_sprites();
        put_ui_sprite(39, 28, 13, 0);
        draw_digits(46, 13, role_attr(role, 10), 2);
        for (int r = 0; r < 5; r++)
            for (int cc = 0; cc < 3; cc++) {
                int k = (top + r) * 3 + cc;
                if (k > 31 || state[k] == 0) continue;
                int x = 34 + 88 * cc, y = 52 + 18 * r;
                bool here = k == at;
                int colour = state[k] == 2 ? (here ? 250 : 78) : (here ? 28 : 24);
                draw_word(x, y, role_attr(role, 32 + k), 0, colour);
                if (here) draw_pointer(x + 24, y + 11);
            }
        eng::popscr(target);
        if (m > 0) {
            draw_target = nullptr;
            run_object_script(2, script_word(m, 5));
            draw_target = target;
        }
        prev_row = row, prev_col = col, prev_top = top;
        switch (wait_key()) {
        case 1: break;
        case 2:
            if (state[at] == 2) result = at;
            break;
        case 3: row--; break;
        case 4: row++; break;
        case 5: col--; break;
        case 6: col++; break;
        case 7: top -= 2; break;
        case 8: top += 2; break;
        default: break;
        }
        if (G.last_key == 1 || result >= 0) break;
    }
    draw_target = nullptr;
    cursor = int16_t((prev_top + prev_row) * 3 + prev_col);
    return result >= 0 ? role_attr(role, 32 + result) : -1;
}

void magic_screen() {
    draw_party_status_bar();
    int caster = choose_member(36, 64, kAllRoles);
    if (caster < 0) return;
    int16_t cursor = 0;
    for (;;) {
        int role = W.party[caster].role;
        int m = choose_magic(role, cursor, 1);
        if (m < 0) return;
        int target;
        if (object(m).w[6] & kItemWholeParty) {
            target = role;
        } else {
            target = choose_target_member();
            if (target < 0) continue;
        }
        int16_t before = hp_sum();
        bool done = run_object_script(target, script_word(m, 2));
        MagicRecord record = magic_record(object(m).w[0]);
        if (done) role_attr(role, 10) = int16_t(role_attr(role, 10) - record.cost);
        // A magic that left the scene, or healed nobody, ends the screen.
        if (G.screen_faded || hp_sum() == before) return;
        draw_party_status_bar();
    }
}

}  // namespace zg
