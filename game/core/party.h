// The party and its possessions as the script operations change them:
// hit points and magic points, money, equipment, poisons, magic learned,
// levels, and the shop and sell screens. Each routine is one operation's
// work over plain operands; the operations themselves only pass them on
// and turn the results into jumps and script_succeeded.
//
// `object` is the running script's object argument: party slot `object`
// is "the member", and its role the subject role. `all` nonzero widens a
// member operation to every member of the party.
#pragma once
#include <cstdint>

namespace zel::game {

// Adds `amount` to the HP (and/or MP) of each living member in range, kept
// within 0 and the maximum. True when any value changed.
bool change_hp_mp(int object, int all, int amount, bool hp, bool mp);
// False (and nothing changes) when a loss is more than the party has.
bool add_money(int32_t amount);
// Money halved, to the nearest, halves to even.
void halve_money();
// Fallen members in range rise with tenths (at most 10) of their maximum
// HP, at least 1, without poisons and with their statuses cleared (those
// at 999 and above stay). True when any HP changed.
bool revive_members(int object, int all, int tenths);
// Equipment slot 10 + slot (1..6), or all six for 0 and below, of the role
// back into the inventory.
void unequip(int role, int slot);
// The object goes into equipment slot 11..16 of the role; the slot's
// bonuses are cleared and what it held becomes replaced_object.
void equip_object(int role, int slot, int object);
// Temporary bonus (slot 17) of an attribute: percent of its value.
void set_temp_bonus(int role, int attribute, int percent);

// Members in range that fail their poison resistance get the poison in
// their first free poison slot, and its script runs at once.
void poison_members(int object, int all, int poison);
void cure_poison(int object, int all, int poison);
// Every poison of `level` or lower.
void cure_poison_level(int object, int all, int level);
bool member_has_poison(int slot, int poison);
bool member_poisoned(int slot);

// Puts the magic in the role's lowest free magic slot unless it knows it
// already or has no free slot; with `show`, says so in a box.
void learn_magic(int role, int magic, bool show);
void forget_magic(int role, int magic);
// `count` levels up; with `refill`, HP and MP filled afterwards.
void raise_level(int role, int count, bool refill);

// The party reset of every scene entry: reservations, equipment effects of
// roles 0 to 4, sweep flags, then the equip scripts again.
void recompute_equipment();

// A member lacks HP or MP.
bool party_hurt();
// The role whose own object is `object` is in the party.
bool role_in_party(int object);

// The shop screen of shop `shop` (places 0..8 of the store table).
void shop_screen(int shop);
// The sell screen: sellable items for half their price.
void sell_screen();
// The sell screen's list position; kept between openings.
extern int16_t sell_cursor;

}  // namespace zel::game
