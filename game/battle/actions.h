// What happens when a party member's place in the turn list comes: the
// physical attack, the sweep, the confused attack, defending, magic on
// allies and on enemies, the cooperative magic, using and throwing items,
// the flight attempt; and the damage formula they share.
//
// The round loop resolves the enemy target before calling them; each
// action draws its own frames.
#pragma once
#include <cstdint>

namespace zg {

// The physical damage formula (at most 16,383, 0 for attack <= 0).
int16_t damage_formula(int attack, int defence);

void member_attack(int m, int enemy_slot);
void sweep_attack(int m);
void confused_attack(int m);
void defend(int m);
void magic_on_allies(int m);
void magic_on_enemies(int m, int enemy_slot);
void cooperative_magic(int m, int enemy_slot);
void use_item(int m);
void throw_item(int m, int enemy_slot);
void flight_attempt(int m);

// Adds to the count of experience kind k of member m's role: +1 for
// "kind +1", round(2r) for "kind +random".
void count_experience(int m, int kind, int amount);
void count_experience_random(int m, int kind);

// Position back to base, pose back to the resting pose, lift 0.
void restore_member(int m);

}  // namespace zg
