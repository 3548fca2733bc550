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

namespace zel::game {

int16_t item_cursor = 0;
int16_t replaced_object = 0;

namespace {

enum { kItemFrame = 70, kAllRoles = 0x3F, kMpSlash = 39 };

// Words, colours and script arguments of the screens.
constexpr int kWordPrice = 25;
constexpr int kItemNameColour = 13;
constexpr int kWornColour = 200;      // usable equipment in the item list
constexpr int kDescriptionArg = 151;  // the object argument of an item's description script
constexpr int kMagicDescriptionArg = 2;
constexpr int kNoItemTicks = 150;  // use_item_on_member shows an item that ran out this long

// The item list: three columns, seven rows on screen, paging by five.
constexpr int kItemColumns = 3, kItemRowsShown = 7, kItemCursorRowMax = 4, kItemPage = 5;
constexpr int kItemBoxX = 2, kItemBoxStyle = 9, kItemBoxWidth = 18, kItemBoxRows = 7;
constexpr int kItemX = 16, kItemColumnStep = 100, kItemY = 12, kItemRowStep = 18;
constexpr int kAmountDx = 84, kAmountDy = 6, kPointerDx = 24, kPointerDy = 11;
constexpr int kPriceBoxX = 224, kPriceBoxY = 150, kPriceBoxWidth = 5, kItemPictureY = 140;
constexpr int kItemFrameShadowDx = 5, kItemFrameShadowDy = 4, kItemPictureDx = 8, kItemPictureDy = 7;

// The member chooser of use_item_on_member, from its (x, y).
constexpr int kUseBoxWidth = 10, kUseBoxRows = 8, kUsePanelDx = 84, kUsePanelDy = 12;
constexpr int kUseNameDx = 14, kUseNameDy = 12, kUseNameStep = 22;
constexpr int kUseFrameDx = 8, kUseFrameDy = 79, kUseFrameShadowDx = 14, kUseFrameShadowDy = 84;
constexpr int kUsePictureDx = 16, kUsePictureDy = 86, kUseItemNameDx = 4, kUseItemNameDy = 142;
constexpr int kUseAmountDx = 62, kUseAmountDy = 132;
constexpr int kUseScreenX = 110, kUseScreenY = 2;

// The equipment screen.
constexpr int kEquipPictureX = 16, kEquipPictureY = 15, kEquipNameX = 4, kEquipNameY = 69, kEquipAmountX = 72,
              kEquipAmountY = 72;
constexpr int kEquipMembersX = 3, kEquipMembersY = 98, kEquipMembersWidth = 3, kEquipMemberX = 16, kEquipMemberY = 110;
constexpr int kWornX = 132, kWornY = 11, kEquipValueX = 278, kEquipValueY = 16, kEquipLineStep = 22;
constexpr int kRoleFlagsShift = 6;  // flag bits 6 + r let role r wear it
constexpr int kAttributesShown = kAttrFlee - kAttrAttack + 1;

// The magic list: three columns, five rows, paging by two.
constexpr int kMagicSlots = kAttrMagicLast - kAttrMagicFirst + 1;
constexpr int kMagicColumns = 3, kMagicRowsShown = 5, kMagicCursorRowMax = 2, kMagicPage = 2;
constexpr int kMagicBoxX = 10, kMagicBoxY = 40, kMagicBoxStyle = 9, kMagicBoxWidth = 17, kMagicBoxRows = 5;
constexpr int kCostBoxWidth = 5, kCostX = 20, kMpSlashX = 28, kMpX = 46, kCostY = 13;
constexpr int kMagicX = 34, kMagicColumnStep = 88, kMagicY = 52, kMagicRowStep = 18;
constexpr int kCasterX = 36, kCasterY = 64;
enum MagicState : int8_t { kMagicNone = 0, kMagicTooDear = 1, kMagicUsable = 2 };

int party_last_slot() { return std::clamp<int>(globals.party_last, 0, kPartySlots - 1); }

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
    for (int i = 0; i <= party_last_slot(); i++) sum = int16_t(sum + role_attr(working.party[i].role, kAttrHp));
    return sum;
}

}  // namespace

void draw_ball_picture(int x, int y, int picture) {
    read_ball_picture(picture);
    if (last_entry_size > 0) zel::abi::putp(x, y, buffers.work, draw_target, 0, 0, last_entry_size);
}

// ---- the inventory -------------------------------------------------------------------------

int compact_inventory() {
    int held = 0;
    InventoryItem kept[kInventory];
    for (InventoryItem& item : working.inventory)
        if (item.amount > kInventoryAmountMax) item.amount = kInventoryAmountMax;
    for (const InventoryItem& item : working.inventory)
        if (item.amount > 0) kept[held++] = item;
    int n = held;
    for (const InventoryItem& item : working.inventory)
        if (item.amount <= 0) kept[n++] = item;
    std::memcpy(working.inventory, kept, sizeof kept);
    return held - 1;
}

int find_inventory_slot(int o) {
    for (int i = kInventory - 1; i >= 0; i--)
        if (working.inventory[i].object == o && working.inventory[i].amount > 0) return i;
    return -1;
}

void add_item(int o, int n) {
    if (o <= 0) return;
    for (InventoryItem& item : working.inventory)
        if (item.amount > 0 && item.object == o) {
            item.amount = int16_t(item.amount + n);
            return;
        }
    for (InventoryItem& item : working.inventory)
        if (item.amount <= 0) {
            item = {int16_t(o), int16_t(n), 0};
            return;
        }
}

void remove_item(int o, int n) {
    int left = n;
    for (InventoryItem& item : working.inventory) {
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
            for (int a = kAttrEquipFirst; a <= kAttrEquipLast && !found; a++) {
                int16_t& worn = role_attr(working.party[slot].role, a);
                if (worn == o) worn = 0, found = true;
            }
        if (!found) break;
    }
}

int count_equipped(int o) {
    int n = 0;
    for (int slot = 0; slot <= party_last_slot(); slot++)
        for (int a = kAttrEquipFirst; a <= kAttrEquipLast; a++) n += role_attr(working.party[slot].role, a) == o;
    return n;
}

int count_item(int o) {
    int i = find_inventory_slot(o);
    return (i >= 0 ? working.inventory[i].amount : 0) + count_equipped(o);
}

void draw_item_picture(int x, int y, int o) {
    int16_t picture = object(o).w[kObjectPicture];
    if (picture == 0) return;
    load_ui_sprites();
    put_ui_sprite(kItemFrame, x + kItemFrameShadowDx, y + kItemFrameShadowDy, kPutShadow);
    put_ui_sprite(kItemFrame, x, y, kPutOpaque);
    draw_ball_picture(x + kItemPictureDx, y + kItemPictureDy, picture);
}

// ---- the item list --------------------------------------------------------------------------

namespace {

// A list's cursor: its row on screen, its column, and the first row shown.
struct ListCursor {
    int row = 0, col = 0, top = 0;
};

ListCursor list_cursor_at(int index, int columns, int row_max) {
    ListCursor c{index / columns, index % columns, 0};
    if (c.row > row_max) c.top = c.row - row_max, c.row = row_max;
    return c;
}

// The arrow keys move a list's cursor, page up and down scroll by `page`
// rows; other keys leave it.
void move_list_cursor(ListCursor& c, int key, int page) {
    switch (key) {
    case kKeyUp: c.row--; break;
    case kKeyDown: c.row++; break;
    case kKeyLeft: c.col--; break;
    case kKeyRight: c.col++; break;
    case kKeyPageUp: c.top -= page; break;
    case kKeyPageDown: c.top += page; break;
    default: break;
    }
}

// Usable equipment the members wear joins the item list after `last`, all
// of it offered. Returns the new last index.
int offer_worn_items(int last, int16_t* flag) {
    for (int slot = 0; slot <= party_last_slot(); slot++)
        for (int a = kAttrEquipFirst; a <= kAttrEquipLast && last + 1 < kInventory; a++) {
            int16_t o = role_attr(working.party[slot].role, a);
            if (o <= 0 || !(object(o).w[kObjectFlags] & kItemUsable)) continue;
            working.inventory[++last] = {o, 1, 0};
            flag[last] = 1;
        }
    return last;
}

// The item cursor stays on the list: while there is more above or below it
// stays on its middle row and the list scrolls, and a move past the last
// item is taken back.
void settle_item_cursor(ListCursor& c, const ListCursor& before, int max_top, int last) {
    c.row = std::max(c.row, 0);
    c.top = std::clamp(c.top, 0, max_top);
    if (c.top > 0 && c.row < kItemCursorRowMax) c.row = kItemCursorRowMax, c.top--;
    if (c.top < max_top && c.row > kItemCursorRowMax) c.row = kItemCursorRowMax, c.top++;
    if (c.top == max_top) c.row = std::min(c.row, kItemRowsShown - 1);
    c.col = std::clamp(c.col, 0, kItemColumns - 1);
    if ((c.top + c.row) * kItemColumns + c.col > last) c = before;
}

int item_colour(bool here, bool offered, bool worn) {
    if (!offered) return here ? kEntrySelectedDisabled : kEntryDisabled;
    if (here) return kEntrySelected;
    return worn ? kWornColour : kEntryEnabled;
}

// The rows of the item list from row `top`, with the pointer on `at`.
void draw_item_rows(int top, int at, int last, const int16_t* flag, int first_worn) {
    for (int r = 0; r < kItemRowsShown; r++)
        for (int cc = 0; cc < kItemColumns; cc++) {
            int i = (top + r) * kItemColumns + cc;
            if (i > last) continue;
            const InventoryItem& item = working.inventory[i];
            int x = kItemX + kItemColumnStep * cc, y = kItemY + kItemRowStep * r;
            int available = item.amount - item.reserved;
            bool here = i == at;
            int colour = item_colour(here, available > 0 && flag[i], i >= first_worn);
            if (item.amount > 0) draw_word(x, y, item.object, 0, colour);
            if (available > 1) draw_digits(x + kAmountDx, y + kAmountDy, available, 0);
            if (here) draw_pointer(x + kPointerDx, y + kPointerDy);
        }
}

// Selling: what the item fetches (half its price), or an empty box.
void draw_sale_price(int o, bool offered) {
    if (offered) draw_label_box(kWordPrice, kPriceBoxX, kPriceBoxY, object(o).w[kObjectPrice] / 2, 0);
    else draw_box(kPriceBoxX, kPriceBoxY, kPriceBoxWidth, 0);
}

// Reads a list's entry (its word) once the cursor has come to it.
void speak_entry(int word, int at, int& spoken) {
    if (word <= 0 || at == spoken) return;
    speak_word(word, false);
    spoken = at;
}

// An object's description script, run on the screen itself.
void describe(int object_arg, int o, uint8_t* target) {
    draw_target = nullptr;
    run_object_script(object_arg, script_word(o, kObjectDescriptionScript));
    draw_target = target;
}

}  // namespace

int choose_item(int16_t& cursor, int mode, int mask) {
    int k = compact_inventory();
    int16_t flag[kInventory] = {};
    for (int i = 0; i <= k; i++) flag[i] = int16_t(object(working.inventory[i].object).w[kObjectFlags] & mask);
    // Usable equipment is offered too when items are used in the world.
    int first_worn = k + 1;
    if (mode == kChooseWorld && mask == kItemUsable) k = offer_worn_items(k, flag);

    uint8_t* target = mode == kChooseBattle ? reinterpret_cast<uint8_t*>(buffers.scene_sprites) : buffers.picture;
    draw_target = target;
    zel::abi::pushscr(target);
    std::memcpy(buffers.picture + kWorkBytes, target, kWorkBytes);

    ListCursor cur = list_cursor_at(std::clamp<int>(cursor, 0, std::max(k, 0)), kItemColumns, kItemCursorRowMax);
    int max_top = std::max(0, (k + kItemColumns - 1) / kItemColumns - kItemCursorRowMax);
    ListCursor before = cur;
    int result = -1;
    int spoken = -1;
    for (;;) {
        draw_frame_box(kItemBoxX, 0, kItemBoxStyle, kItemBoxWidth, kItemBoxRows, 0);
        settle_item_cursor(cur, before, max_top, k);
        int at = (cur.top + cur.row) * kItemColumns + cur.col;
        const InventoryItem* chosen = at <= k ? &working.inventory[at] : nullptr;
        draw_item_rows(cur.top, at, k, flag, first_worn);
        int o = chosen ? chosen->object : 0;
        speak_entry(o, at, spoken);
        if (mode == kChooseSale) draw_sale_price(o, chosen && flag[at]);
        draw_item_picture(0, kItemPictureY, o);
        before = cur;
        zel::abi::popscr(target);
        if (mode != kChooseSale && chosen) describe(kDescriptionArg, o, target);
        int key = wait_key();
        if (key == kKeyConfirm && chosen && chosen->reserved < chosen->amount && flag[at]) result = at;
        move_list_cursor(cur, key, kItemPage);
        if (globals.last_key == kKeyCancel || result >= 0) break;
    }
    stop_speaking();
    draw_target = nullptr;
    cursor = int16_t((before.top + before.row) * kItemColumns + before.col);
    int chosen_object = result >= 0 ? working.inventory[result].object : -1;
    for (int i = first_worn; i <= k; i++) working.inventory[i].object = working.inventory[i].amount = 0;
    return chosen_object;
}

// ---- using items ------------------------------------------------------------------------------

namespace {

// The members, `slot` marked, its stat panel, and the item with how many
// are left (n) in the box at (x, y).
void draw_use_page(int x, int y, int slot, int o, int n) {
    draw_stat_panel(x + kUsePanelDx, y + kUsePanelDy, working.party[slot].role, 1);
    for (int i = 0; i <= party_last_slot(); i++)
        draw_word(x + kUseNameDx, y + kUseNameDy + kUseNameStep * i, role_attr(working.party[i].role, kAttrName), 0,
                  i == slot ? kEntrySelected : kEntryEnabled);
    if (n > 0) {
        draw_ball_picture(x + kUsePictureDx, y + kUsePictureDy, object(o).w[kObjectPicture]);
        draw_word(x + kUseItemNameDx, y + kUseItemNameDy, o, 0, kItemNameColour);
    }
    if (n > 1) draw_digits(x + kUseAmountDx, y + kUseAmountDy, n, 2);
}

// Up and down go round the members.
int next_member(int slot, int key) {
    if (key == kKeyUp) return slot == 0 ? party_last_slot() : slot - 1;
    if (key == kKeyDown) return slot == party_last_slot() ? 0 : slot + 1;
    return slot;
}

}  // namespace

int use_item_on_member(int slot, int x, int y, int cursor, int o) {
    if (slot < 0 || slot > party_last_slot()) slot = 0;
    draw_target = buffers.picture;
    zel::abi::pushscr(buffers.picture);
    draw_frame_box(x, y, 0, kUseBoxWidth, kUseBoxRows, 0);
    load_ui_sprites();
    put_ui_sprite(kItemFrame, x + kUseFrameShadowDx, y + kUseFrameShadowDy, kPutShadow);
    put_ui_sprite(kItemFrame, x + kUseFrameDx, y + kUseFrameDy, kPutOpaque);
    std::memcpy(buffers.screen_backup, buffers.picture, kWorkBytes);
    int result;
    for (;;) {
        std::memcpy(buffers.picture, buffers.screen_backup, kWorkBytes);
        // An equipped item has no record of its own: it lasts while worn.
        const InventoryItem& item = working.inventory[std::clamp(cursor, 0, kInventory - 1)];
        int n = item.object == o ? item.amount : count_equipped(o);
        draw_use_page(x, y, slot, o, n);
        zel::abi::popscr(buffers.picture);
        if (n < 1) {
            wait_key_or_ticks(kNoItemTicks);
            result = slot;
            break;
        }
        int key = wait_key();
        slot = next_member(slot, key);
        if (key == kKeyConfirm && run_object_script(slot, script_word(o, kObjectUseScript)) &&
            (object(o).w[kObjectFlags] & kItemConsumed))
            remove_item(o, 1);
        if (key == kKeyCancel) {
            zel::abi::popscr(buffers.picture + kWorkBytes);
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
        if (object(o).w[kObjectFlags] & kItemWholeParty) {
            redraw_background();
            if (run_object_script(0, script_word(o, kObjectUseScript)) && (object(o).w[kObjectFlags] & kItemConsumed))
                remove_item(o, 1);
            return;
        }
        member = use_item_on_member(member, kUseScreenX, kUseScreenY, item_cursor, o);
        if (member >= 0) return;
    }
}

// ---- equipment ------------------------------------------------------------------------------

namespace {

// Bits 6 + r of an object's flags let role r wear it.
bool may_wear(int o, int slot) {
    return ((object(o).w[kObjectFlags] >> kRoleFlagsShift) >> working.party[slot].role & 1) != 0;
}

// The object with how many are held, the members (those who may wear it
// enabled, `member` marked), and what the member wears with the attributes
// it gives.
void draw_equipment_page(int o, int member) {
    draw_ball_picture(kEquipPictureX, kEquipPictureY, object(o).w[kObjectPicture]);
    draw_word(kEquipNameX, kEquipNameY, o, 0, kItemNameColour);
    if (int i = find_inventory_slot(o); i >= 0)
        draw_digits(kEquipAmountX, kEquipAmountY, working.inventory[i].amount, 2);
    draw_frame_box(kEquipMembersX, kEquipMembersY, 0, kEquipMembersWidth, party_last_slot() + 1, 1);
    for (int i = 0; i <= party_last_slot(); i++) {
        bool allowed = may_wear(o, i);
        draw_word(kEquipMemberX, kEquipMemberY + kItemRowStep * i, role_attr(working.party[i].role, kAttrName), 0,
                  i == member ? (allowed ? kEntrySelected : kEntrySelectedDisabled)
                              : (allowed ? kEntryEnabled : kEntryDisabled));
    }
    int role = working.party[member].role;
    for (int k = 0; k <= kAttrEquipLast - kAttrEquipFirst; k++)
        draw_word(kWornX, kWornY + kEquipLineStep * k, role_attr(role, kAttrEquipFirst + k), 0, kEntryEnabled);
    for (int k = 0; k < kAttributesShown; k++) {
        int16_t value = role_attr(role, kAttrAttack + k);
        for (int s = kAttrEquipFirst; s <= kAttrEquipLast; s++)
            value = int16_t(value + equipment_effect(kAttrAttack + k, s, role));
        draw_digits(kEquipValueX, kEquipValueY + kEquipLineStep * k, value, 0);
    }
}

// The member puts the object on through its equip script; what it replaced
// goes back into the inventory and is returned (0 when the slot was empty).
int wear(int o, int member) {
    int16_t coop = role_attr(0, kAttrCoopMagic);
    // A script that equips nothing replaces nothing.
    replaced_object = 0;
    run_object_script(member, script_word(o, kObjectEquipScript));
    role_attr(0, kAttrCoopMagic) = coop;
    remove_item(o, 1);
    add_item(replaced_object, 1);
    return replaced_object;
}

}  // namespace

void equipment_screen() {
    for (;;) {
        int o = choose_item(item_cursor, kChooseWorld, kItemEquipable);
        if (o < 0) break;
        read_picture(1);
        draw_target = buffers.picture;
        std::memcpy(buffers.screen_backup, buffers.picture, kWorkBytes);
        int member = 0;
        for (bool next_item = false; !next_item;) {
            std::memcpy(buffers.picture, buffers.screen_backup, kWorkBytes);
            draw_equipment_page(o, member);
            zel::abi::popscr(buffers.picture);
            int key = wait_key();
            if (o <= 0) {
                compact_inventory();
                draw_target = nullptr;
                return;
            }
            member = next_member(member, key);
            // The replaced object may go to someone else; an empty slot
            // leaves nothing to place, and the next key closes.
            if (key == kKeyConfirm && may_wear(o, member)) o = wear(o, member);
            if (key == kKeyCancel) next_item = true;
        }
    }
    compact_inventory();
    draw_target = nullptr;
}

// ---- magic ------------------------------------------------------------------------------------

namespace {

// What each of a role's magic slots holds: nothing, a magic it cannot pay
// for or that `mask` does not offer, or one it can cast. The last slot
// that holds one, -1 when none does.
int magic_states(int role, int mask, int8_t* state) {
    int last = -1;
    for (int k = 0; k < kMagicSlots; k++) {
        int16_t m = role_attr(role, kAttrMagicFirst + k);
        state[k] = kMagicNone;
        if (m == 0) continue;
        last = k;
        bool usable = (object(m).w[kObjectFlags] & mask) &&
                      role_attr(role, kAttrMp) >= magic_record(object(m).w[kObjectMagic]).cost;
        state[k] = usable ? kMagicUsable : kMagicTooDear;
    }
    return last;
}

// The magic cursor stays on a slot that holds a magic: while there is more
// above or below it stays on its middle row and the list scrolls; a move to
// an empty slot is taken back, to the first slot when that one is gone too.
void settle_magic_cursor(ListCursor& c, const ListCursor& before, int max_top, int last, const int8_t* state) {
    c.top = std::clamp(c.top, 0, max_top);
    if (c.top > 0 && c.row < kMagicCursorRowMax) c.row = kMagicCursorRowMax, c.top--;
    if (c.top < max_top && c.row > kMagicCursorRowMax) c.row = kMagicCursorRowMax, c.top++;
    c.row = std::clamp(c.row, 0, kMagicRowsShown - 1);
    c.col = std::clamp(c.col, 0, kMagicColumns - 1);
    auto slot_at = [&] { return (c.top + c.row) * kMagicColumns + c.col; };
    if (slot_at() >= kMagicSlots || state[slot_at()] == kMagicNone) {
        c = before;
        if (slot_at() > last) c = ListCursor{};
    }
}

// The cost of the magic under the cursor over the caster's MP.
void draw_magic_cost(int cost, int mp) {
    draw_box(0, 0, kCostBoxWidth, 0);
    draw_digits(kCostX, kCostY, cost, 0);
    load_ui_sprites();
    put_ui_sprite(kMpSlash, kMpSlashX, kCostY, kPutOpaque);
    draw_digits(kMpX, kCostY, mp, 2);
}

// The rows of the magic list from row `top`, with the pointer on `at`.
void draw_magic_rows(int role, int top, int at, const int8_t* state) {
    for (int r = 0; r < kMagicRowsShown; r++)
        for (int cc = 0; cc < kMagicColumns; cc++) {
            int k = (top + r) * kMagicColumns + cc;
            if (k >= kMagicSlots || state[k] == kMagicNone) continue;
            int x = kMagicX + kMagicColumnStep * cc, y = kMagicY + kMagicRowStep * r;
            bool here = k == at;
            int colour = state[k] == kMagicUsable ? (here ? kEntrySelected : kEntryEnabled)
                                                  : (here ? kEntrySelectedDisabled : kEntryDisabled);
            draw_word(x, y, role_attr(role, kAttrMagicFirst + k), 0, colour);
            if (here) draw_pointer(x + kPointerDx, y + kPointerDy);
        }
}

}  // namespace

int choose_magic(int role, int16_t& cursor, int mask) {
    sort_magic_slots(role);
    int8_t state[kMagicSlots];
    int k_max = magic_states(role, mask, state);
    ListCursor cur = list_cursor_at(std::clamp<int>(cursor, 0, std::max(k_max, 0)), kMagicColumns, kMagicCursorRowMax);
    int max_top = std::max(0, (k_max + kMagicColumns - 1) / kMagicColumns - kMagicCursorRowMax);
    uint8_t* target = mask == 1 ? buffers.picture : reinterpret_cast<uint8_t*>(buffers.scene_sprites);
    draw_target = target;
    zel::abi::pushscr(target);
    ListCursor before = cur;
    int result = -1;
    int spoken = -1;
    for (;;) {
        draw_frame_box(kMagicBoxX, kMagicBoxY, kMagicBoxStyle, kMagicBoxWidth, kMagicBoxRows, 0);
        settle_magic_cursor(cur, before, max_top, k_max, state);
        int at = (cur.top + cur.row) * kMagicColumns + cur.col;
        int16_t m = role_attr(role, kAttrMagicFirst + at);
        speak_entry(m, at, spoken);
        draw_magic_cost(magic_record(object(m).w[kObjectMagic]).cost, role_attr(role, kAttrMp));
        draw_magic_rows(role, cur.top, at, state);
        zel::abi::popscr(target);
        if (m > 0) describe(kMagicDescriptionArg, m, target);
        before = cur;
        int key = wait_key();
        if (key == kKeyConfirm && state[at] == kMagicUsable) result = at;
        move_list_cursor(cur, key, kMagicPage);
        if (globals.last_key == kKeyCancel || result >= 0) break;
    }
    stop_speaking();
    draw_target = nullptr;
    cursor = int16_t((before.top + before.row) * kMagicColumns + before.col);
    return result >= 0 ? role_attr(role, kAttrMagicFirst + result) : -1;
}

void magic_screen() {
    draw_party_status_bar();
    int caster = choose_member(kCasterX, kCasterY, kAllRoles);
    if (caster < 0) return;
    int16_t cursor = 0;
    for (;;) {
        int role = working.party[caster].role;
        int m = choose_magic(role, cursor, 1);
        if (m < 0) return;
        int target;
        if (object(m).w[kObjectFlags] & kItemWholeParty) {
            target = role;
        } else {
            target = choose_target_member();
            if (target < 0) continue;
        }
        int16_t before = hp_sum();
        bool done = run_object_script(target, script_word(m, kObjectUseScript));
        MagicRecord record = magic_record(object(m).w[kObjectMagic]);
        if (done) role_attr(role, kAttrMp) = int16_t(role_attr(role, kAttrMp) - record.cost);
        // A magic that left the scene, or healed nobody, ends the screen.
        if (globals.screen_faded || hp_sum() == before) return;
        draw_party_status_bar();
    }
}

}  // namespace zel::game
