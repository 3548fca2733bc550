// The command phase of a round.
#include "game/battle/commands.h"

#include <cstring>

#include "game/battle/actions.h"
#include "game/battle/frames.h"
#include "game/core/battle_state.h"
#include "game/core/engine.h"
#include "game/core/items.h"
#include "game/core/menus.h"
#include "game/core/random.h"
#include "game/core/status.h"
#include "game/core/window.h"

namespace zel::game {

// ---- the command screen ----------------------------------------------------------------------

// The four icons of the command menu.
enum CommandIcon { kIconAttack = 0, kIconMagic = 1, kIconCooperative = 2, kIconMore = 3, kCommandIcons = 4 };
// How the icons are drawn: normally, chosen, disabled.
constexpr int kIconShade = 4, kIconDimmed = 20, kIconPlain = 2;
// A magic object's flag: aimed at enemies.
constexpr int kMagicAimsAtEnemies = 8;

// The menu scratch's places 0 to 3 hold -1 for a disabled icon.
static bool icon_disabled(int icon) { return buffers.menu_scratch[icon] == -1; }

// Draws command icon `icon` from its UI frame at the icon's fixed place; when `ui_frame` gives no
// frame, nothing is drawn.
static void draw_icon(int icon, int level, int mode) {
    int32_t size;
    const uint8_t* f = ui_frame(kUiCommandIcons + icon, size);
    if (f) zel::abi::putp(fixed.command_icon_x[icon], fixed.command_icon_y[icon], f, nullptr, level, mode, size);
}

// Redraws the command screen in this order: one frame at full view height, then the view is cut to
// menu height for the icons and the status bar. The four icons all come out in the plain shade, so
// any chosen or dimmed look from before is cleared.
void show_command_screen() {
    battle_state.view_height = kFullViewHeight;
    draw_battle_frames(1, kShortDelay);
    battle_state.view_height = kMenuViewHeight;
    for (int i = 0; i < kCommandIcons; i++) draw_icon(i, kIconShade, kIconPlain);
    draw_party_status_bar();
}

// The icon a direction key points at; a disabled icon gives the attack.
static int16_t icon_after_key(int code, int16_t s) {
    // Up and down always move the cursor. Left and right move it only onto an enabled icon, so
    // otherwise the cursor stays where it was.
    if (code == kKeyUp) s = kIconAttack;
    if (code == kKeyLeft && !icon_disabled(kIconMagic)) s = kIconMagic;
    if (code == kKeyRight && !icon_disabled(kIconCooperative)) s = kIconCooperative;
    if (code == kKeyDown) s = kIconMore;
    // This also catches a cursor carried over onto an icon that is now disabled. For example,
    // command_cursor is 1 from an earlier choice and this member is silenced: magic is marked -1,
    // so the cursor falls back to 0, the attack.
    if (s >= kIconMagic && s <= kIconMore && icon_disabled(s)) s = kIconAttack;
    return s;
}

// The chosen icon is drawn with level 0 and mode 0, every other enabled icon in the plain shade,
// and disabled icons dimmed.
static void draw_icons(int chosen) {
    for (int i = 0; i < kCommandIcons; i++) {
        if (icon_disabled(i)) draw_icon(i, kIconDimmed, kIconPlain);
        else if (i == chosen) draw_icon(i, 0, 0);
        else draw_icon(i, kIconShade, kIconPlain);
    }
}

// Loops one battle frame at a time until a key decides. The cursor is stored in battle_state
// before returning, so the next call and the next member start from it.
int command_menu() {
    for (;;) {
        int code = poll_key();
        // A 0 code means no key this pass.
        if (code == 0) check_key_wait();
        int16_t s = icon_after_key(code, battle_state.command_cursor);
        battle_state.command_cursor = s;
        if (code == kKeyConfirm) return s;
        if (code == kKeyCancel) return -1;
        // Every code from kKeyRepeat up comes back negated. Icon numbers stay 0..3 and cancel
        // stays -1, so run_hot_key can tell the hot keys apart.
        if (code >= kKeyRepeat) return -code;
        draw_icons(s);
        draw_battle_frames(1, 0);
    }
}

// ---- targets ----------------------------------------------------------------------------------

// The cursor loop of both target choices: left and right move the cursor
// over slots 0..last (wrapping), `settle` may move it on, confirm gives it,
// cancel -1; one frame a pass, with the cursor shown through `shown`.
template <class Settle>
static int target_loop(int16_t& shown, int last, Settle settle) {
    // `settle` runs before the first drawing, so the cursor starts on a slot it accepts rather
    // than always on slot 0.
    int cursor = 0, direction = 1;
    settle(cursor, direction);
    shown = int16_t(cursor);
    int result;
    for (;;) {
        int code = poll_key();
        if (code == 0) check_key_wait();
        if (code == kKeyLeft) cursor--, direction = -1;
        if (code == kKeyRight) cursor++, direction = 1;
        // Wrapping: with last = 3, pressing left at 0 gives -1, which becomes 3; pressing right at
        // 3 gives 4, which becomes 0.
        if (cursor < 0) cursor = last;
        if (cursor > last) cursor = 0;
        settle(cursor, direction);
        shown = int16_t(cursor);
        if (code == kKeyConfirm || code == kKeyCancel) {
            result = code == kKeyConfirm ? cursor : -1;
            break;
        }
        draw_battle_frames(1, 0);
    }
    // Setting `shown` to -1 hides the cursor once the choice is made or cancelled.
    shown = -1;
    return result;
}

int enemy_target_choice() {
    // With one living enemy or none, there is nothing to choose. The highest living slot is
    // returned, or 0 when no enemy lives.
    if (living_enemies() <= 1) {
        for (int s = battle_state.last_enemy; s >= 0; s--)
            if (enemy_alive(s)) return s;
        return 0;
    }
    // The settle step skips dead slots in the direction last moved, wrapping by `count`. For
    // example, count 4, cursor 0, direction -1: (-1 % 4 + 4) % 4 = 3. This branch runs only while
    // at least two enemies live, so the skipping loop finds one.
    int count = battle_state.enemy_count;
    return target_loop(battle_state.enemy_cursor, battle_state.last_enemy, [count](int& cursor, int direction) {
        while (!enemy_alive(cursor)) cursor = ((cursor + direction) % count + count) % count;
    });
}

int ally_target_choice() {
    if (battle_state.party_count == 1) return 0;
    // The settle step does nothing here, so any party slot may be chosen.
    return target_loop(battle_state.ally_cursor, battle_state.last_member, [](int&, int) {});
}

// ---- items ---------------------------------------------------------------------------------------

static InventoryItem& inventory_slot(int slot) {
    // A slot outside the inventory goes to `sink` instead of indexing `working.inventory`. Callers
    // can still write `reserved` without a range check of their own.
    if (!in_range(slot, kInventory)) return sink<InventoryItem>();
    return working.inventory[slot];
}

// Using or throwing an item: the action of member m, and one of the item
// reserved. Returns 1, or -1 when cancelled.
static int choose_battle_item(int member, bool throwing) {
    // A cancel at the item list leaves with -1. A cancel at the target choice goes back to the
    // item list.
    for (;;) {
        int item = choose_item(item_cursor, kChooseBattle, throwing ? kItemThrowable : kItemUsable);
        if (item < 0) return -1;
        show_command_screen();
        int whole_side = object(item).w[kObjFlags] & kItemWholeParty;
        BattleAction& a = action(member);
        int target;
        // An item for the whole side, when used, aims at no single member (-1). When thrown, it
        // records the member itself as target.
        if (!throwing) target = whole_side ? -1 : ally_target_choice();
        else target = whole_side ? member : enemy_target_choice();
        // -1 is accepted only for a whole-party item that is used. For example, using a
        // whole-party potion gives target -1 and goes on, while a cancelled enemy choice for a
        // thrown item (-1) loops back.
        if (target < 0 && !(whole_side && !throwing)) continue;
        a.target = int16_t(target);
        a.type = throwing ? kActThrowItem : kActUseItem;
        a.object = int16_t(item);
        a.slot = item_cursor;
        // The reservation keeps later members of this round from choosing more copies than exist;
        // repeat_item compares `reserved` with `amount`.
        inventory_slot(item_cursor).reserved++;
        return 1;
    }
}

// Items reserved by members from `first` on are given back.
static void release_reservations(int first) {
    // Runs when the phase reaches member `first` again, for example after going back. Items
    // reserved by that member and every later one return to the inventory, and their actions reset
    // to attack, so choosing again does not count an item twice.
    for (int m = first; m <= battle_state.last_member && m < kPartySlots; m++) {
        BattleAction& a = action(m);
        if (a.type != kActUseItem && a.type != kActThrowItem) continue;
        InventoryItem& item = inventory_slot(a.slot);
        if (item.reserved > 0) item.reserved--;
        a.type = kActAttack;
    }
}

// ---- hot keys ---------------------------------------------------------------------------------------

// A repeated magic: the highest slot that holds it, unless the member is
// silenced or lacks the MP, when it defends or attacks instead.
static void repeat_magic(int member, BattleAction& a) {
    // The loop keeps the last match, so the highest attribute slot holding the magic wins.
    int found = -1;
    for (int k = kAttrMagicFirst; k <= kAttrMagicLast; k++)
        if (member_attr(member, k) == a.object) found = k;
    int cost = magic_record(object(a.object).w[0]).cost;
    // Magic on allies falls back to defend, magic on enemies to attack.
    if (member_has(member, kStatusSilenced) || found < 0 || member_mp(member) < cost)
        a.type = a.type == kActMagicAllies ? kActDefend : kActAttack;
    else a.slot = int16_t(found - kAttrMagicFirst);
}

// A repeated item, reserved again while one is left unreserved.
static void repeat_item(BattleAction& a) {
    int slot = find_inventory_slot(a.object);
    // When every copy is already reserved by earlier members (for example amount 2, reserved 2),
    // or the item is gone, a use becomes defend and a throw becomes attack.
    if (slot < 0 || inventory_slot(slot).reserved >= inventory_slot(slot).amount) {
        a.type = a.type == kActUseItem ? kActDefend : kActAttack;
    } else {
        a.slot = int16_t(slot);
        inventory_slot(slot).reserved++;
    }
}

// Copies each remaining member's previous action from this point on. Attack and sweep follow the
// member's current sweep attribute, and magic and items are checked again against the present MP,
// silence and inventory.
static void repeat_actions(int first) {
    battle_state.repeat_used = 1;
    for (int member = first; member <= battle_state.last_member && member < kPartySlots; member++) {
        // This is a copy, so `previous_actions` stays as it was until it is assigned back at the
        // end of the loop.
        BattleAction a = battle_state.previous_actions[member];
        bool sweep = member_attr(member, kAttrSweep) != 0;
        if (a.type == kActSweep && !sweep) a.type = kActAttack;
        else if (a.type == kActAttack && sweep) a.type = kActSweep;
        if (a.type == kActMagicAllies || a.type == kActMagicEnemies) repeat_magic(member, a);
        else if (a.type == kActUseItem || a.type == kActThrowItem) repeat_item(a);
        action(member) = a;
    }
}

// The random part of a magic's score in automatic_magic spans [0, 60).
constexpr int kScoreSpread = 60;

// Each member from `first` on picks the offensive magic with the best score against a random
// living enemy, or attacks.
static void automatic_magic(int first) {
    for (int member = first; member <= battle_state.last_member && member < kPartySlots; member++) {
        BattleAction& a = action(member);
        a.target = int16_t(first_or_random_living_enemy());
        int best = 0, best_score = 0;
        for (int k = kAttrMagicFirst; k <= kAttrMagicLast; k++) {
            int magic = member_attr(member, k);
            if (magic <= 0) continue;
            const MagicRecord& r = magic_record(object(magic).w[0]);
            // Only magic the member can pay for is considered, costing more than 1, and either a
            // summon or a type that hurts enemies.
            if (r.cost > member_mp(member) || !(r.type == kMagicSummon || hurts_enemies(r.type)) || r.cost <= 1)
                continue;
            // Power, and a chance for the weaker magic.
            int score = round_even(r.power + int(random_unit() * kScoreSpread));
            // The comparison is strict and best_score starts at 0, so a score must be above 0. For
            // example, power 30 against power 50: the weaker one wins only when its random part
            // beats the other's by more than 20.
            if (best_score < score) best = magic, best_score = score;
        }
        if (best < 1 || member_has(member, kStatusSilenced)) {
            a.type = kActAttack;
        } else {
            a.type = kActMagicEnemies;
            a.object = int16_t(best);
        }
    }
}

// Every remaining member attacks one shared target.
static void automatic_attack(int first) {
    battle_state.auto_target = int16_t(first_or_random_living_enemy());
    for (int m = first; m <= battle_state.last_member && m < kPartySlots; m++) {
        action(m).type = kActAutoAttack;
        action(m).target = battle_state.auto_target;
    }
    // `auto_mode` makes choose_commands return the next time it reaches a chooser.
    battle_state.auto_mode = 1;
    battle_state.menu_active = 0;
}

static void flee_all(int first) {
    for (int m = first; m <= battle_state.last_member && m < kPartySlots; m++) action(m).type = kActFlee;
}

// ---- the phase ------------------------------------------------------------------------------------

// Steps over the members who do not choose (those who cannot are shown
// for a moment); false when none is left.
constexpr int kSkippedFrames = 4;

// Advances `current_member` past each member who does not choose. The loop stops at the first
// member with HP above 0 and none of the fights-on, confused, frozen or sleeping statuses.
static bool reach_chooser() {
    while (battle_state.current_member <= battle_state.last_member) {
        int m = battle_state.current_member;
        // A member with the fights-on status is given an attack on a random living enemy without
        // being asked.
        if (member_has(m, kStatusFightsOn)) {
            action(m).type = kActAttack;
            action(m).target = int16_t(first_or_random_living_enemy());
        } else if (member_status(kStatusConfused, m) + member_status(kStatusFrozen, m) +
                       member_status(kStatusSleeping, m) !=
                   0) {
            // Confused, frozen and sleeping members are not asked; a few frames are drawn before
            // moving past them.
            draw_battle_frames(kSkippedFrames, 0);
        } else if (member_hp(m) > 0) {
            return true;
        }
        battle_state.current_member++;
    }
    return false;
}

// The "more" menu (words 56..60) and its item menu (words 23..24).
enum MoreChoice { kMoreAuto = 0, kMoreItems = 1, kMoreDefend = 2, kMoreFlee = 3, kMoreStatus = 4, kMoreChoices = 5 };
constexpr Point16 kMoreMenuPlace{4, 16}, kItemMenuPlace{24, 50};
constexpr int kMoreFirstWord = 56, kMoreBoxWidth = 3, kItemFirstWord = 23, kItemBoxWidth = 2, kItemChoices = 2;
enum ItemChoice { kItemUse = 0, kItemThrow = 1 };

// What a command leads to.
enum class Next { SameMember, Menu, NextMember, NextMemberRedrawn, Over };

// The item and more menus share `buffers.menu_scratch` with the icon flags.
static Next more_menu(int member) {
    int16_t& type = action(member).type;
    // The word menus fill the menu scratch; the icons' flags come back
    // for the command menu.
    int16_t disabled[kCommandIcons];
    std::memcpy(disabled, buffers.menu_scratch, sizeof disabled);
    // The destructor copies the four saved flags back on every return from this function, so the
    // icons' disabled marks survive the word menus.
    struct Restore {
        int16_t* flags;
        ~Restore() { std::memcpy(buffers.menu_scratch, flags, kCommandIcons * sizeof(int16_t)); }
    } restore{disabled};
    for (;;) {
        int choice = word_menu(0, kMoreMenuPlace.x, kMoreMenuPlace.y, kMoreFirstWord, kMoreBoxWidth, kMoreChoices);
        switch (choice) {
        case kMoreAuto: automatic_attack(member); return Next::NextMemberRedrawn;
        case kMoreItems: {
            int how = word_menu(0, kItemMenuPlace.x, kItemMenuPlace.y, kItemFirstWord, kItemBoxWidth, kItemChoices);
            // A cancel in the item submenu, or in the item or target choice, returns to the more
            // menu instead of to the icons.
            if (how < 0) continue;
            if (choose_battle_item(member, how == kItemThrow) < 0) continue;
            return Next::NextMemberRedrawn;
        }
        case kMoreDefend: type = kActDefend; return Next::NextMemberRedrawn;
        case kMoreFlee: flee_all(member); return Next::Over;
        case kMoreStatus:
            status_screens();
            show_command_screen();
            return Next::SameMember;
        // Any other result, a cancel included, redraws the screen. Returning Menu makes
        // choose_commands call command_menu again for the same member.
        default: show_command_screen(); return Next::Menu;
        }
    }
}

static Next attack_command(int member) {
    BattleAction& a = action(member);
    // A member with the sweep attribute needs no target.
    if (member_attr(member, kAttrSweep) != 0) {
        a.type = kActSweep;
        return Next::NextMember;
    }
    int t = enemy_target_choice();
    // SameMember makes choose_commands start this member over, its reservations released again.
    if (t < 0) return Next::SameMember;
    a.type = kActAttack;
    a.target = int16_t(t);
    return Next::NextMember;
}

// The magic menu (only magic usable in battle, none while silenced) and
// the target the magic's flags ask for; a cancelled target reopens it.
static Next magic_command(int member) {
    BattleAction& a = action(member);
    for (;;) {
        // The third argument is 0 while the member is silenced and 2 otherwise.
        int magic =
            choose_magic(member_role(member), battle_state.magic_cursor, member_has(member, kStatusSilenced) ? 0 : 2);
        if (magic < 0) return Next::SameMember;
        int flags = object(magic).w[kObjFlags];
        a.object = int16_t(magic);
        // The object and slot are written before the target is asked. A cancelled target loops
        // back to the magic menu, and the next pass overwrites them.
        a.slot = battle_state.magic_cursor;
        // A whole-party magic aims at the caster's own slot. The enemy flag asks for an enemy, and
        // anything else asks for an ally.
        int t = (flags & kItemWholeParty)       ? member
                : (flags & kMagicAimsAtEnemies) ? enemy_target_choice()
                                                : ally_target_choice();
        if (t < 0) continue;
        a.target = int16_t(t);
        a.type = (flags & kMagicAimsAtEnemies) ? kActMagicEnemies : kActMagicAllies;
        return Next::NextMemberRedrawn;
    }
}

// The cooperative magic takes every member's turn.
static Next cooperative_command(int member) {
    int g = fighter(member).coop_magic;
    // A whole-party cooperative magic records target 0 without asking.
    int t = (object(g).w[kObjFlags] & kItemWholeParty) ? 0 : enemy_target_choice();
    if (t < 0) return Next::SameMember;
    // Every action slot is cleared, so only this member's cooperative action is left for the
    // round.
    for (int i = 0; i < kBattleActions; i++) action(i).type = kActNone;
    action(member).type = kActCooperative;
    action(member).target = int16_t(t);
    return Next::Over;
}

// Cancel goes back to the nearest member before who can act.
static Next back_to_previous(int member) {
    // When no earlier member can act, `current_member` does not change and the same member chooses
    // again.
    for (int k = member - 1; k >= 0; k--) {
        if (able(k) > kCannotAct) {
            battle_state.current_member = int16_t(k);
            break;
        }
    }
    return Next::SameMember;
}

static Next run_hot_key(int member, int command) {
    switch (command) {
    case -kKeyCancel: return back_to_previous(member);
    // Repeat fills in every member from here on, which ends the phase.
    case -kKeyRepeat: repeat_actions(member); return Next::Over;
    case -kKeyAuto: automatic_attack(member); return Next::NextMemberRedrawn;
    case -kKeyDefend: action(member).type = kActDefend; return Next::NextMemberRedrawn;
    case -kKeyUseItem:
    // A throw hot key shares this path with the use hot key, with `throwing` set.
    case -kCodeThrowItem:
        if (choose_battle_item(member, command == -kCodeThrowItem) < 0) return Next::SameMember;
        return Next::NextMemberRedrawn;
    case -kCodeFlee: flee_all(member); return Next::Over;
    case -kKeyStatus:
        status_screens();
        show_command_screen();
        return Next::SameMember;
    case -kCodeAutoMagic: automatic_magic(member); return Next::Over;
    // An unknown code asks this member again through the icon menu.
    default: return Next::Menu;
    }
}

// Icon numbers 0..3 run their commands, and everything else goes to the hot keys.
static Next run_command(int member, int command) {
    switch (command) {
    case kIconAttack: return attack_command(member);
    case kIconMagic: return magic_command(member);
    case kIconCooperative: return cooperative_command(member);
    case kIconMore: return more_menu(member);
    default: return run_hot_key(member, command);
    }
}

// Loops one member at a time. Each pass finds the next chooser, frees that member's and later
// members' reservations, builds the icon flags, and runs commands until one moves on, repeats this
// member or ends the phase.
void choose_commands() {
    battle_state.idle_animation = 1;
    battle_state.effect_count = 0;
    for (;;) {
        if (!reach_chooser()) return;
        int m = battle_state.current_member;
        release_reservations(m);
        if (battle_state.auto_mode != 0) return;
        // -1 hides both target cursors until a target choice sets them.
        battle_state.ally_cursor = battle_state.enemy_cursor = -1;
        battle_state.menu_active = 1;
        for (int i = 0; i < kCommandIcons; i++) buffers.menu_scratch[i] = 0;
        // The cooperative icon is disabled unless the member stands in its normal pose and the
        // party has more than one member. Magic is disabled while the member is silenced.
        if (fighter(m).pose != kPoseStand || battle_state.party_count == 1) buffers.menu_scratch[kIconCooperative] = -1;
        if (member_has(m, kStatusSilenced)) buffers.menu_scratch[kIconMagic] = -1;
        Next next;
        // Menu means the command left nothing decided, so the icon menu opens again for the same
        // member.
        do next = run_command(m, command_menu());
        while (next == Next::Menu);
        if (next == Next::Over) return;
        if (next == Next::SameMember) continue;
        // An action of flee ends the phase for the whole party.
        if (action(m).type == kActFlee) return;
        battle_state.current_member++;
        // The next member starts with both the icon cursor and the magic cursor at 0.
        battle_state.command_cursor = battle_state.magic_cursor = 0;
        // Commands that opened a menu or choice over the screen ask for a redraw. The attack
        // command leaves the screen as it is.
        if (next == Next::NextMemberRedrawn) show_command_screen();
    }
}

}  // namespace zel::game
