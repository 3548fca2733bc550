// What happens when a party member's place in the turn list comes: the
// physical attack, the sweep, the confused attack, defending, magic on
// allies and on enemies, the cooperative magic, using and throwing items,
// the flight attempt; and the damage formula and magic they share.
//
// The round loop resolves the enemy target before calling them; each
// action draws its own frames. Every random number is drawn from the
// game's one generator in the order written here, so that the same keys
// and seed play a battle the same way again.
#pragma once
#include <cstdint>

#include "game/battle/battle.h"

namespace zg {

// The physical damage formula (at most 16,383, 0 for attack <= 0).
int16_t damage_formula(int attack, int defence);

void member_attack(int m, int enemy_slot);

// The random numbers of one strike, in the order they are drawn.
struct StrikeRoll {
    double base, critical, spread, hero;
};
// A strike's damage from d: at least d + 1, three times on a critical
// (one chance in six, or always in fury), up to an eighth more, and twice
// that again for the hero (role 0) one time in twelve. `critical` tells
// whether the strike shows as one.
int strike_damage(int d, const StrikeRoll& roll, bool fury, bool hero, bool& critical);
void sweep_attack(int m);
void confused_attack(int m);
void defend(int m);
void magic_on_allies(int m);
void magic_on_enemies(int m, int enemy_slot);
void cooperative_magic(int m, int enemy_slot);
void use_item(int m);
void throw_item(int m, int enemy_slot);
void flight_attempt(int m);

// Rising numbers and flashes for every enemy whose HP changed since the
// place began (the round loop's "HP before"); true when any did.
bool show_enemy_changes();
// Every member's HP and MP, for show_member_changes.
void remember_members();
// Rising numbers for the members whose HP or MP changed since
// remember_members; HP and MP are then kept at 0 or more. True when any
// changed.
bool show_member_changes();


// Adds to the count of experience kind k of member m's role: "kind +1"
// (count_experience) and "kind +random", round(2r) (count_experience_random).
void count_experience(int m, int kind, int amount);
void count_experience_random(int m, int kind);

// A member or an enemy moved by (dx, dy).
void move_member(int m, int dx, int dy);
void move_enemy(int e, int dx, int dy);

// The script address held in word w (2, 3 or 4) of an object record, as
// the interpreter's holder: run_script writes its resume address there.
uint16_t& object_script(int object, int word);

}  // namespace zg
