// The command phase of a round.
#include "game/battle/commands.h"

#include <cstring>

#include "game/battle/frames.h"
#include "game/battle/state.h"
#include "game/shell/engine.h"
#include "game/shell/items.h"
#include "game/shell/menus.h"
#include "game/shell/random.h"
#include "game/shell/status.h"
#include "game/shell/world.h"

namespace zg {

// ---- the command screen ----------------------------------------------------------------------

// The menu scratch's places 0 to 3 hold -1 for a disabled icon.
static bool icon_disabled(int i) { return B.menu_scratch[i] == -1; }

static void draw_icon(int i, int level, int mode) {
    int32_t size;
    const uint8_t* f = ui_frame(kUiCommandIcons + i, size);
    if (f) eng::putp(F.command_icon_x[i], F.command_icon_y[i], f, nullptr, level, mode, size);
}

void show_command_screen() {
    BT.view_height = 200;
    draw_battle_frames(1, -4);
    BT.view_height = 140;
    for (int i = 0; i < 4; i++) draw_icon(i, 4, 2);
    draw_party_status_bar();
}

int command_menu() {
    for (;;) {
        int code = poll_key();
        if (code == 0) check_key_wait();
        int16_t s = BT.command_cursor;
        if (code == kCodeUp) s = 0;
        if (code == kCodeLeft && !icon_disabled(1)) s = 1;
        if (code == kCodeRight && !icon_disabled(2)) s = 2;
        if (code == kCodeDown) s = 3;
        if (s >= 1 && s <= 3 && icon_disabled(s)) s = 0;
        BT.command_cursor = s;
        if (code == kCodeConfirm) return s;
        if (code == kCodeCancel) return -1;
        if (code >= 9) return -code;
        for (int i = 0; i < 4; i++) {
            if (icon_disabled(i))
                draw_icon(i, 20, 2);
            else if (i == s)
                draw_icon(i, 0, 0);
            else
                draw_icon(i, 4, 2);
        }
        draw_battle_frames(1, 0);
    }
}

// ---- targets ----------------------------------------------------------------------------------

// The cursor loop of both target choices: left and right move the cursor
// over slots 0..last (wrapping), `settle` may move it on, confirm gives it,
// cancel -1; one frame a pass, with the cursor shown through `shown`.
template <class Settle>
static int target_loop(int16_t& shown, int last, Settle settle) {
    int cursor = 0, direction = 1;
    settle(cursor, direction);
    shown = int16_t(cursor);
    int result;
    for (;;) {
        int code = poll_key();
        if (code == 0) check_key_wait();
        if (code == kCodeLeft) cursor--, direction = -1;
        if (code == kCodeRight) cursor++, direction = 1;
        if (cursor < 0) cursor = last;
        if (cursor > last) cursor = 0;
        settle(cursor, direction);
        shown = int16_t(cursor);
        if (code == kCodeConfirm || code == kCodeCancel) {
            result = code == kCodeConfirm ? cursor : -1;
            break;
        }
        draw_battle_frames(1, 0);
    }
    shown = -1;
    return result;
}

int enemy_target_choice() {
    if (living_enemies() <= 1) {
        for (int s = BT.last_enemy; s >= 0; s--)
            if (enemy_alive(s)) return s;
        return 0;
    }
    int count = BT.enemy_count;
    return target_loop(BT.enemy_cursor, BT.last_enemy, [count](int& cursor, int direction) {
        while (!enemy_alive(cursor)) cursor = ((cursor + direction) % count + count) % count;
    });
}

int ally_target_choice() {
    if (BT.party_count == 1) return 0;
    return target_loop(BT.ally_cursor, BT.last_member, [](int&, int) {});
}

// ---- items ---------------------------------------------------------------------------------------

static InventoryItem& inventory_slot(int i) {
    if (!in_range(i, kInventory)) return sink<InventoryItem>();
    return W.inventory[i];
}

// Using or throwing an item: the action of member m, and one of the item
// reserved. Returns 1, or -1 when cancelled.
static int choose_battle_item(int m, bool throwing) {
    for (;;) {
        int item = choose_item(item_cursor, kChooseBattle, throwing ? kItemThrowable : kItemUsable);
        if (item < 0) return -1;
        show_command_screen();
        int whole_side = object(item).w[6] & 16;
        BattleAction& a = action(m);
        int target;
        if (!throwing)
            target = whole_side ? -1 : ally_target_choice();
        else
            target = whole_side ? m : enemy_target_choice();
        if (target < 0 && !(whole_side && !throwing)) continue;
        a.target = int16_t(target);
        a.type = throwing ? kActThrowItem : kActUseItem;
        a.object = int16_t(item);
        a.slot = item_cursor;
        inventory_slot(item_cursor).reserved++;
        return 1;
    }
}

// Items reserved by members from `first` on are given back.
static void release_reservations(int first) {
    for (int m = first; m <= BT.last_member && m < kPartySlots; m++) {
        BattleAction& a = action(m);
        if (a.type != kActUseItem && a.type != kActThrowItem) continue;
        InventoryItem& item = inventory_slot(a.slot);
        if (item.reserved > 0) item.reserved--;
        a.type = kActAttack;
    }
}

// ---- hot keys ---------------------------------------------------------------------------------------

static void repeat_actions(int first) {
    BT.repeat_used = 1;
    for (int m = first; m <= BT.last_member && m < kPartySlots; m++) {
        BattleAction a = BT.previous_actions[m];
        bool sweep = member_attr(m, 4) != 0;
        if (a.type == kActSweep && !sweep) a.type = kActAttack;
        else if (a.type == kActAttack && sweep) a.type = kActSweep;
        if (a.type == kActMagicAllies || a.type == kActMagicEnemies) {
            int found = -1;
            for (int k = 32; k <= 63; k++)
                if (member_attr(m, k) == a.object) found = k;
            int cost = magic_record(object(a.object).w[0]).cost;
            if (member_has(m, kStatusSilenced) || found < 0 || member_mp(m) < cost)
                a.type = a.type == kActMagicAllies ? kActDefend : kActAttack;
            else
                a.slot = int16_t(found - 32);
        } else if (a.type == kActUseItem || a.type == kActThrowItem) {
            int slot = find_inventory_slot(a.object);
            if (slot < 0 || inventory_slot(slot).reserved >= inventory_slot(slot).amount) {
                a.type = a.type == kActUseItem ? kActDefend : kActAttack;
            } else {
                a.slot = int16_t(slot);
                inventory_slot(slot).reserved++;
            }
        }
        action(m) = a;
    }
}

static void automatic_magic(int first) {
    for (int m = first; m <= BT.last_member && m < kPartySlots; m++) {
        BattleAction& a = action(m);
        a.target = int16_t(first_or_random_living_enemy());
        int best = 0, best_score = 0;
        for (int k = 32; k <= 63; k++) {
            int magic = member_attr(m, k);
            if (magic <= 0) continue;
            const MagicRecord& r = magic_record(object(magic).w[0]);
            if (r.cost > member_mp(m) || !(r.type == 9 || r.type < 4) || r.cost <= 1) continue;
            int score = round_even(r.power + int(random_unit() * 60));
            if (best_score < score) best = magic, best_score = score;
        }
        if (best < 1 || member_has(m, kStatusSilenced)) {
            a.type = kActAttack;
        } else {
            a.type = kActMagicEnemies;
            a.object = int16_t(best);
        }
    }
}

static void automatic_attack(int first) {
    BT.auto_target = int16_t(first_or_random_living_enemy());
    for (int m = first; m <= BT.last_member && m < kPartySlots; m++) {
        action(m).type = kActAutoAttack;
        action(m).target = BT.auto_target;
    }
    BT.auto_mode = 1;
    BT.menu_active = 0;
}

static void flee_all(int first) {
    for (int m = first; m <= BT.last_member && m < kPartySlots; m++) action(m).type = kActFlee;
}

// ---- the phase ------------------------------------------------------------------------------------

// Steps over the members who do not choose; false when none is left.
static bool reach_chooser() {
    while (BT.current_member <= BT.last_member) {
        int m = BT.current_member;
        if (member_has(m, kStatusFightsOn)) {
            action(m).type = kActAttack;
            action(m).target = int16_t(first_or_random_living_enemy());
        } else if (member_status(kStatusConfused, m) + member_status(kStatusFrozen, m) +
                       member_status(kStatusSleeping, m) != 0) {
            draw_battle_frames(4, 0);
        } else if (member_hp(m) > 0) {
            return true;
        }
        BT.current_member++;
    }
    return false;
}

// What a command leads to.
enum class Next { SameMember, Menu, NextMember, NextMemberRedrawn, Over };

static Next more_menu(int m) {
    int16_t& type = action(m).type;
    // The word menus fill the menu scratch; the icons' flags come back
    // for the command menu.
    int16_t disabled[4];
    std::memcpy(disabled, B.menu_scratch, sizeof disabled);
    struct Restore {
        int16_t* flags;
        ~Restore() { std::memcpy(B.menu_scratch, flags, 4 * sizeof(int16_t)); }
    } restore{disabled};
    for (;;) {
        int choice = word_menu(0, 4, 16, 56, 3, 5);
        switch (choice) {
        case 0:
            automatic_attack(m);
            return Next::NextMemberRedrawn;
        case 1: {
            int how = word_menu(0, 24, 50, 23, 2, 2);
            if (how < 0) continue;
            if (choose_battle_item(m, how == 1) < 0) continue;
            return Next::NextMemberRedrawn;
        }
        case 2:
            type = kActDefend;
            return Next::NextMemberRedrawn;
        case 3:
            flee_all(m);
            return Next::Over;
        case 4:
            status_screens();
            show_command_screen();
            return Next::SameMember;
        default:
            show_command_screen();
            return Next::Menu;
        }
    }
}

static Next run_command(int m, int command) {
    BattleAction& a = action(m);
    switch (command) {
    case 0: {
        if (member_attr(m, 4) != 0) {
            a.type = kActSweep;
            return Next::NextMember;
        }
        int t = enemy_target_choice();
        if (t < 0) return Next::SameMember;
        a.type = kActAttack;
        a.target = int16_t(t);
        return Next::NextMember;
    }
    case 1:
        for (;;) {
            int magic = choose_magic(member_role(m), BT.magic_cursor, member_has(m, kStatusSilenced) ? 0 : 2);
            if (magic < 0) return Next::SameMember;
            int flags = object(magic).w[6];
            a.object = int16_t(magic);
            a.slot = BT.magic_cursor;
            int t = (flags & 16) ? m : (flags & 8) ? enemy_target_choice() : ally_target_choice();
            if (t < 0) continue;
            a.target = int16_t(t);
            a.type = (flags & 8) ? kActMagicEnemies : kActMagicAllies;
            return Next::NextMemberRedrawn;
        }
    case 2: {
        int g = fighter(m).coop_magic;
        int t = (object(g).w[6] & 16) ? 0 : enemy_target_choice();
        if (t < 0) return Next::SameMember;
        for (int i = 0; i < kBattleActions; i++) action(i).type = kActNone;
        a.type = kActCooperative;
        a.target = int16_t(t);
        return Next::Over;
    }
    case 3:
        return more_menu(m);
    case -kCodeCancel:
        for (int k = m - 1; k >= 0; k--) {
            if (able(k) > 0) {
                BT.current_member = int16_t(k);
                break;
            }
        }
        return Next::SameMember;
    case -kCodeRepeat:
        repeat_actions(m);
        return Next::Over;
    case -kCodeAuto:
        automatic_attack(m);
        return Next::NextMemberRedrawn;
    case -kCodeDefend:
        a.type = kActDefend;
        return Next::NextMemberRedrawn;
    case -kCodeUseItem:
    case -kCodeThrowItem:
        if (choose_battle_item(m, command == -kCodeThrowItem) < 0) return Next::SameMember;
        return Next::NextMemberRedrawn;
    case -kCodeFlee:
        flee_all(m);
        return Next::Over;
    case -kCodeStatus:
        status_screens();
        show_command_screen();
        return Next::SameMember;
    case -kCodeAutoMagic:
        automatic_magic(m);
        return Next::Over;
    default:
        return Next::Menu;
    }
}

void choose_commands() {
    BT.idle_animation = 1;
    BT.effect_count = 0;
    for (;;) {
        if (!reach_chooser()) return;
        int m = BT.current_member;
        release_reservations(m);
        if (BT.auto_mode != 0) return;
        BT.ally_cursor = BT.enemy_cursor = -1;
        BT.menu_active = 1;
        for (int i = 0; i < 4; i++) B.menu_scratch[i] = 0;
        if (fighter(m).pose != kPoseStand || BT.party_count == 1) B.menu_scratch[2] = -1;
        if (member_has(m, kStatusSilenced)) B.menu_scratch[1] = -1;
        Next next;
        do next = run_command(m, command_menu());
        while (next == Next::Menu);
        if (next == Next::Over) return;
        if (next == Next::SameMember) continue;
        if (action(m).type == kActFlee) return;
        BT.current_member++;
        BT.command_cursor = BT.magic_cursor = 0;
        if (next == Next::NextMemberRedrawn) show_command_screen();
    }
}

}  // namespace zg
