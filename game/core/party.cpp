// The party's attributes, possessions, poisons, magic and levels as the
// script operations change them, and the shop and sell screens.
#include "game/core/party.h"

#include "game/core/archives.h"
#include "game/core/battle_state.h"
#include "game/core/dialogs.h"
#include "game/core/engine.h"
#include "game/core/items.h"
#include "game/core/menus.h"
#include "game/core/random.h"
#include "game/core/state.h"
#include "game/core/upper_layer.h"
#include "game/core/view.h"
#include "game/core/window.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace zel::game {

int16_t sell_cursor = 0;

namespace {

// party_last is clamped to the slot range, so party loops stay inside working.party even when the
// global holds a stray value. A party_last of -1 still visits slot 0.
int party_last_slot() { return std::clamp<int>(globals.party_last, 0, kPartySlots - 1); }

// The party slots an operation reaches: every member, or only `object`.
template <class Each>
void for_members(int object, int all, Each each) {
    // With `all` zero, an `object` outside the party slots reaches no member. The operation then
    // does nothing and reports no change.
    if (all) {
        for (int slot = 0; slot <= party_last_slot(); slot++) each(slot);
    } else if (in_range(object, kPartySlots)) {
        each(object);
    }
}

int16_t clamp16(int v, int low, int high) { return int16_t(std::clamp(v, low, high)); }

constexpr int kTenthsWhole = 10;     // revive_members heals in tenths of the maximum
constexpr int kLastingStatus = 999;  // statuses of this many rounds and more outlast a fall
constexpr int kTempBonusSlot = 17;   // the equipment-effect slot of set_temp_bonus
constexpr int kEffectAttributeLast = kAttrAttack + kEffectAttributes - 1;
constexpr int kLevelMax = 99, kGrownAttributeMax = 999;

}  // namespace

// ---- HP, MP and money ------------------------------------------------------------------

bool change_hp_mp(int object, int all, int amount, bool hp, bool mp) {
    bool changed = false;
    for_members(object, all, [&](int slot) {
        int role = working.party[slot].role;
        // Fallen members (HP 0 or below) are skipped for both HP and MP, so healing never revives;
        // revive_members does that.
        if (role_attr(role, kAttrHp) <= 0) return;
        for (int a : {kAttrHp, kAttrMp}) {
            if ((a == kAttrHp && !hp) || (a == kAttrMp && !mp)) continue;
            int16_t& value = role_attr(role, a);
            int max = a == kAttrHp ? kAttrMaxHp : kAttrMaxMp;
            // The value is clamped to 0..max, and a negative max counts as 0. For example, HP 95
            // of max 100 plus 20 gives 100, and minus 120 gives 0.
            int16_t now = clamp16(value + amount, 0, std::max<int>(role_attr(role, max), 0));
            // Only a real change counts, so healing a member who is already full returns false.
            changed |= now != value;
            value = now;
        }
    });
    return changed;
}

bool add_money(int32_t amount) {
    // A loss bigger than the money is refused whole rather than leaving a negative balance. The
    // sum is taken in 64 bits and saturates at the int32 limits.
    if (amount < 0 && int64_t(globals.money) + amount < 0) return false;
    globals.money = int32_t(std::clamp<int64_t>(int64_t(globals.money) + amount, INT32_MIN, INT32_MAX));
    return true;
}

// Halves go to even: 7 becomes 3.5 and rounds to 4, while 5 becomes 2.5 and rounds to 2.
void halve_money() { globals.money = round_even(globals.money / 2.0); }

bool revive_members(int object, int all, int tenths) {
    // Only the top is capped. A `tenths` of 0 or below still revives with 1 HP, through the max
    // with 1 below.
    tenths = std::min(tenths, kTenthsWhole);
    bool changed = false;
    for_members(object, all, [&](int slot) {
        int role = working.party[slot].role;
        int16_t& hp = role_attr(role, kAttrHp);
        // Living members (HP 1 or more) are left alone, including their poisons and statuses.
        if (hp >= 1) return;
        // Division comes before multiplication: max HP 95 with 5 tenths gives 9 * 5 = 45, not 47.
        int16_t now = int16_t(std::max(1, role_attr(role, kAttrMaxHp) / kTenthsWhole * tenths));
        changed |= now != hp;
        hp = now;
        // The fallen lose every poison, and every status with fewer than 999 rounds; statuses at
        // 999 and above outlast the revival.
        for (int s = 0; s < kPoisonSlots; s++) poison_slot(s, slot) = {};
        for (int s = 0; s < kStatuses; s++)
            if (member_status(s, slot) < kLastingStatus) member_status(s, slot) = 0;
    });
    return changed;
}

// ---- equipment ------------------------------------------------------------------------------

void unequip(int role, int slot) {
    // Slot 1..6, or every slot for 0.
    int first = slot > 0 ? kAttrEquipFirst - 1 + slot : kAttrEquipFirst;
    // A single slot gives first == last. A negative slot takes the every-slot branch. A slot whose
    // attribute passes kAttrEquipLast makes the loop run zero times.
    int last = slot > 0 ? first : kAttrEquipLast;
    for (int a = first; a <= last && a <= kAttrEquipLast; a++) {
        int16_t& worn = role_attr(role, a);
        // Empty slots (0 or below) add nothing to the inventory.
        if (worn <= 0) continue;
        add_item(worn, 1);
        worn = 0;
    }
}

void equip_object(int role, int slot, int o) {
    // The same `slot` number indexes both the effect table (11..17) and the role attribute written
    // below. Nothing goes back into the inventory here; the caller gets the old occupant through
    // replaced_object.
    for (int a = kAttrAttack; a <= kEffectAttributeLast; a++) equipment_effect(a, slot, role) = 0;
    replaced_object = role_attr(role, slot);
    role_attr(role, slot) = int16_t(o);
}

void set_temp_bonus(int role, int attribute, int percent) {
    // The bonus is a percent of the stored base attribute, rounded with halves to even. For
    // example, attack 45 at 10 percent gives 4.5, which is stored as 4.
    equipment_effect(attribute, kTempBonusSlot, role) =
        int16_t(round_even(role_attr(role, attribute) * percent / 100.0));
}

// ---- poisons ----------------------------------------------------------------------------------

bool member_has_poison(int slot, int poison) {
    for (int s = 0; s < kPoisonSlots; s++)
        if (poison_slot(s, slot).object == poison) return true;
    return false;
}

bool member_poisoned(int slot) {
    // Any positive object counts as a poison; a cleared slot holds 0.
    for (int s = 0; s < kPoisonSlots; s++)
        if (poison_slot(s, slot).object > 0) return true;
    return false;
}

void poison_members(int object, int all, int poison) {
    for_members(object, all, [&](int slot) {
        // Resists with a chance of its poison resistance in 100.
        const bool resists = 100 * random_unit() <= effective_attribute(working.party[slot].role, kAttrPoisonResist);
        if (resists) return;
        // A poison the member already holds is not stacked into a second slot.
        if (member_has_poison(slot, poison)) return;
        for (int s = 0; s < kPoisonSlots; s++) {
            PoisonSlot& p = poison_slot(s, slot);
            // The first free slot takes the poison. If every slot is full, nothing is stored and
            // no script runs.
            if (p.object != 0) continue;
            // The slot's script comes from word 2 of the poison's object record. It runs at once,
            // with the member's party slot as the argument.
            p = {int16_t(poison), uint16_t(zel::game::object(poison).w[2])};
            int16_t arg = int16_t(slot);
            upper_layer.run_script(arg, p.script);
            // This return ends only the current member's call; the later members are still
            // handled.
            return;
        }
    });
}

void cure_poison(int object, int all, int poison) {
    for_members(object, all, [&](int slot) {
        // Every slot holding that poison is cleared, whether the member is alive or fallen.
        for (int s = 0; s < kPoisonSlots; s++)
            if (poison_slot(s, slot).object == poison) poison_slot(s, slot) = {};
    });
}

void cure_poison_level(int object, int all, int level) {
    for_members(object, all, [&](int slot) {
        for (int s = 0; s < kPoisonSlots; s++) {
            PoisonSlot& p = poison_slot(s, slot);
            // A poison's level is word 0 of its object record. With `level` 3, poisons of level 3
            // and below are cleared.
            if (p.object != 0 && zel::game::object(p.object).w[0] <= level) p = {};
        }
    });
}

// ---- magic and levels --------------------------------------------------------------------------

void learn_magic(int role, int magic, bool show) {
    if (!in_range(role, kRoles)) return;
    // A role that already knows the magic gains nothing and sees no box.
    for (int a = kAttrMagicLast; a >= kAttrMagicFirst; a--)
        if (role_attr(role, a) == magic) return;
    int a = kAttrMagicFirst;
    while (a <= kAttrMagicLast && role_attr(role, a) != 0) a++;
    if (a > kAttrMagicLast) return;
    role_attr(role, a) = int16_t(magic);
    if (!show) return;
    // "<name> learned <magic>" in a box, for a while.
    constexpr int kBoxX = 60, kBoxY = 100, kBoxWidth = 11, kNameX = 70, kLearnedX = 118, kMagicX = 158, kLineY = 110;
    constexpr int kWordLearned = 33, kMagicColour = 25, kShownTicks = 180;
    draw_box(kBoxX, kBoxY, kBoxWidth, 1);
    draw_word(kNameX, kLineY, role_attr(role, kAttrName), 1, 0);
    draw_word(kLearnedX, kLineY, kWordLearned, 1, 0);
    draw_word(kMagicX, kLineY, magic, 1, kMagicColour);
    wait_key_or_ticks(kShownTicks);
}

void forget_magic(int role, int magic) {
    // Each matching slot becomes 0 where it stands, and the other slots keep their order. An
    // out-of-range role reaches only the scratch element.
    for (int a = kAttrMagicFirst; a <= kAttrMagicLast; a++)
        if (role_attr(role, a) == magic) role_attr(role, a) = 0;
}

void raise_level(int role, int count, bool refill) {
    if (!in_range(role, kRoles)) return;
    auto grow = [&](int a, int by) {
        role_attr(role, a) = clamp16(role_attr(role, a) + by, INT16_MIN, kGrownAttributeMax);
    };
    for (int i = 0; i < count; i++) {
        // The experience record takes the uncapped level, while the attribute stops at 99. Raising
        // level 99 once stores 100 there but keeps 99 here. A `count` of 0 or below changes
        // nothing.
        int level = role_attr(role, kAttrLevel) + 1;
        experience(0, role).level = int16_t(level);
        role_attr(role, kAttrLevel) = int16_t(std::min(level, kLevelMax));
        // int() truncates, so max HP grows by 10..17 and max MP by 8..13.
        grow(kAttrMaxHp, 10 + int(8 * random_unit()));
        grow(kAttrMaxMp, 8 + int(6 * random_unit()));
        // 4 + u rounds to 4 or 5 (4.5 goes to 4), and 2 + u rounds to 2 or 3. Every grown value
        // stops at 999.
        for (int a : {kAttrAttack, kAttrMagicPower}) grow(a, round_even(4 + random_unit()));
        for (int a : {kAttrDefence, kAttrDexterity}) grow(a, round_even(2 + random_unit()));
        grow(kAttrFlee, 2);
    }
    // The refill happens once, after all the levels, from the grown maxima.
    if (refill) {
        role_attr(role, kAttrHp) = role_attr(role, kAttrMaxHp);
        role_attr(role, kAttrMp) = role_attr(role, kAttrMaxMp);
    }
}

// ---- questions about the party ------------------------------------------------------------------

bool party_hurt() {
    for (int slot = 0; slot <= party_last_slot(); slot++) {
        int role = working.party[slot].role;
        // Fallen members count too: HP 0 below its maximum makes the party hurt.
        if (role_attr(role, kAttrHp) < role_attr(role, kAttrMaxHp) ||
            role_attr(role, kAttrMp) < role_attr(role, kAttrMaxMp))
            return true;
    }
    return false;
}

bool role_in_party(int object) {
    for (int slot = 0; slot <= party_last_slot(); slot++)
        if (role_attr(working.party[slot].role, kAttrName) == object) return true;
    return false;
}

// ---- shops ------------------------------------------------------------------------------------

namespace {

// The shop screen: the money and held-count boxes, the item's picture in
// its frame, and the list of wares with their prices.
constexpr int kWordMoney = 21, kWordHeld = 35, kWordYes = 19;
constexpr int kBoxX = 20, kMoneyY = 141, kHeldY = 100;
constexpr int kFrameSprite = 70, kFrameX = 40, kFrameY = 8, kPictureX = 48, kPictureY = 15;
constexpr int kFrameShadowX = 46, kFrameShadowY = 13, kFrameShadowAgainX = 45, kFrameShadowAgainY = 12;
constexpr int kListX = 122, kListY = 8, kListStyle = 9, kListWidth = 9, kListRows = 9;
constexpr int kWareX = 150, kWareY = 21, kPriceX = 262, kPriceY = 26, kRowStep = 18;
constexpr int kWareColour = 78, kChosenWareColour = 47;
constexpr int kSellMoneyX = 100, kSellMoneyY = 150;

void draw_wares(const int16_t* items, int n, int chosen) {
    for (int i = 0; i < n; i++) {
        // Every row is redrawn on each pass, so the old highlight is painted over. The price is
        // the item's kObjectPrice word.
        draw_word(kWareX, kWareY + kRowStep * i, items[i], 0, i == chosen ? kChosenWareColour : kWareColour);
        draw_digits(kPriceX, kPriceY + kRowStep * i, object(items[i]).w[kObjectPrice], 0);
    }
}

// The chosen ware's picture in the frame; the frame's shadow goes one
// pixel up and left of where the screen first drew it.
void draw_ware_picture(int o) {
    load_ui_sprites();
    put_ui_sprite(kFrameSprite, kFrameShadowAgainX, kFrameShadowAgainY, kPutShadow);
    put_ui_sprite(kFrameSprite, kFrameX, kFrameY, kPutOpaque);
    int16_t picture = object(o).w[kObjectPicture];
    // A ware without a picture (0) leaves only the empty frame drawn above.
    if (picture == 0) return;
    draw_ball_picture(kPictureX, kPictureY, picture);
}

// Buys one of the ware when the party can pay and says yes.
void offer(int o) {
    // With too little money, this returns before any question is asked.
    if (globals.money < object(o).w[kObjectPrice]) return;
    // The question is drawn over a saved screen, which is put back whether or not the party buys.
    save_screen();
    if (ask_two_choices(0, kWordYes) == 1) {
        // The price is subtracted directly, not through add_money.
        globals.money -= object(o).w[kObjectPrice];
        add_item(o, 1);
    }
    restore_screen();
}

}  // namespace

void shop_screen(int shop) {
    int16_t items[kStorePlaces];
    int n = 0;
    // Places of 0 or below are skipped, so `items` holds the wares packed in place order, and n
    // may be 0.
    for (int place = 0; place < kStorePlaces; place++)
        if (store_place(shop, place) > 0) items[n++] = store_place(shop, place);
    draw_label_box(kWordMoney, kBoxX, kMoneyY, globals.money, 1);
    draw_label_box(kWordHeld, kBoxX, kHeldY, 0, 1);
    load_ui_sprites();
    put_ui_sprite(kFrameSprite, kFrameShadowX, kFrameShadowY, kPutShadow);
    put_ui_sprite(kFrameSprite, kFrameX, kFrameY, kPutOpaque);
    draw_frame_box(kListX, kListY, kListStyle, kListWidth, kListRows, 1);
    // `shown` starts at -1 so the first ware's picture is drawn on the first pass. After that it
    // is drawn only when the cursor moves to another ware.
    int s = 0, shown = -1;
    for (;;) {
        draw_wares(items, n, s);
        draw_label_box(kWordMoney, kBoxX, kMoneyY, globals.money, 0);
        draw_label_box(kWordHeld, kBoxX, kHeldY, n > 0 ? count_item(items[s]) : 0, 0);
        if (n > 0 && s != shown) {
            shown = s;
            draw_ware_picture(items[s]);
        }
        // Only cancel leaves the loop; after a purchase the screen stays open.
        switch (wait_key()) {
        case kKeyCancel: return;
        case kKeyConfirm:
            if (n > 0) offer(items[s]);
            break;
        // The cursor stops at the ends rather than wrapping. With no wares it stays at 0.
        case kKeyUp: s = std::max(s - 1, 0); break;
        case kKeyDown: s = std::min(s + 1, std::max(n - 1, 0)); break;
        default: break;
        }
    }
}

void sell_screen() {
    for (;;) {
        draw_label_box(kWordMoney, kSellMoneyX, kSellMoneyY, globals.money, 0);
        // A negative choice ends the screen. Otherwise the list comes back after each answer, so
        // items are sold one at a time.
        int o = choose_item(sell_cursor, kChooseSale, kItemSellable);
        if (o < 0) break;
        save_screen();
        if (ask_two_choices(0, kWordYes) == 1) {
            remove_item(o, 1);
            // Half the price is taken with integer division: a price of 75 sells for 37.
            globals.money += object(o).w[kObjectPrice] / 2;
        }
        restore_screen();
    }
    redraw_background();
}

// The per-scene party reset.
void recompute_equipment() {
    for (auto& item : working.inventory) item.reserved = 0;
    // Only the first 490 elements of the effects table are zeroed.
    std::memset(working.effects, 0, 490 * sizeof(int16_t));
    // The loop is bounded by both party_last and the slot count. A negative party_last touches no
    // member, unlike party_last_slot.
    for (int slot = 0; slot <= globals.party_last && slot < kPartySlots; slot++) {
        int role = working.party[slot].role;
        role_attr(role, kAttrSweep) = 0;
        // The battle record takes the role's fighter sprite and cooperative magic afresh.
        fighter(slot).sprite = role_attr(role, kAttrFighterSprite);
        fighter(slot).coop_magic = role_attr(role, kAttrCoopMagic);
        member_status(kStatusDoubleStrike, slot) = 0;
        // Each worn item's script (word 3 of its object record) runs for this member after the
        // effects were zeroed. Its effects are therefore rebuilt from nothing, not added twice.
        for (int a = kAttrEquipFirst; a <= kAttrEquipLast; a++) {
            int16_t equipped = role_attr(role, a);
            if (equipped <= 0) continue;
            int16_t member = int16_t(slot);
            upper_layer.run_script(member, reinterpret_cast<uint16_t&>(object(equipped).w[3]));
        }
    }
}

}  // namespace zel::game
