// The inventory and the screens on which the player picks an item or a
// magic: using items (key E), equipping (key W) and casting outside battle
// (key F). The two choosers also serve the battle and the sale dialog,
// which call them with other modes and masks.
#pragma once
#include <cstdint>

namespace zel::game {

// The entry index the item list opens on; kept between openings.
extern int16_t item_cursor;
// What the equip operation of an equip script took out of the slot it
// filled (0 when the slot was empty).
extern int16_t replaced_object;

// Words of an item's or a magic's object record (ObjectRecord::w).
enum ObjectWord : int {
    kObjectPicture = 0,  // item: its ball picture
    kObjectMagic = 0,    // magic: its magic record
    kObjectPrice = 1,    // item
    kObjectUseScript = 2,
    kObjectEquipScript = 3,        // item
    kObjectDescriptionScript = 5,  // shown while the cursor is on it
    kObjectFlags = 6,              // the bits below
};
// Object flag bits (w6).
enum : int16_t {
    kItemUsable = 1,
    kItemEquipable = 2,
    kItemThrowable = 4,
    kItemConsumed = 8,
    kItemWholeParty = 16,
    kItemSellable = 32,
};
// Modes of choose_item.
enum { kChooseBattle = -1, kChooseWorld = 0, kChooseSale = 1 };
constexpr int kInventoryAmountMax = 99;

// Cuts amounts to 99 and moves the held records to the front in their
// order. Returns the index of the last held record, -1 when none.
int compact_inventory();
// The highest record holding the object with an amount above 0, or -1.
int find_inventory_slot(int object);
// The object's picture in its frame, the frame's top-left at (x, y);
// nothing for an object without a picture.
void draw_item_picture(int x, int y, int object);
// Item picture `picture` (an entry of BALL.MKF) alone, its top-left at
// (x, y) on the drawing target. The work buffer holds the picture afterwards.
void draw_ball_picture(int x, int y, int picture);
// Adds n of the object to its record, or to the first empty one; nothing
// for object 0 or below, or when all 256 records are taken.
void add_item(int object, int n);
// Takes n of the object from the records in order, then from the party's
// equipment for what is left.
void remove_item(int object, int n);
// What the party holds of the object: its record's amount plus every
// equipment slot of the party that holds it.
int count_item(int object);
// Equipment slots of the party that hold the object.
int count_equipped(int object);

// The item list: an object whose flags meet `mask` (1 use, 2 equip, 4
// throw, 32 sell), or -1. `cursor` is the entry the list opens on and is
// left on the last one.
int choose_item(int16_t& cursor, int mode, int mask);
// A role's magic: a magic it can pay for whose flags meet `mask`, or -1.
int choose_magic(int role, int16_t& cursor, int mask);

void use_item_screen();
// The member screen of an item: up and down choose a member, confirm uses
// the item on it. Returns the member when the item was used up, -1 when
// cancelled. The item is `object`, held in inventory record `cursor` or,
// for an equipped item, worn by the party.
int use_item_on_member(int slot, int x, int y, int cursor, int object);
void equipment_screen();
void magic_screen();

}  // namespace zel::game
