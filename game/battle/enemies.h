// Enemy behaviour: what an enemy does at its place in the turn list. An
// enemy has no planner of its own: its record's numbers, its turn script,
// a random target and the party's defensive reactions make its turn.
#pragma once
#include "game/battle/battle.h"

namespace zel::game {

// Enemy `slot` acts against party slot `target` (a random living member);
// action_index 0 or 1 is its first or second place in the round.
void enemy_turn(int slot, int target, int action_index);
// Its physical attack on member `target` with the given strength.
void enemy_attack(int slot, int target, int strength, int action_index);
// Its magic object `magic` on member `target` (or on every member, by the
// magic's type).
void enemy_cast(int slot, int target, int magic, int strength);
// A confused enemy `slot` strikes enemy slot `target`.
void confused_enemy_attack(int slot, int target);

}  // namespace zel::game
