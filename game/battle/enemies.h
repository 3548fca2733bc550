// Enemy behaviour: what an enemy does at its place in the turn list. An
// enemy has no planner of its own: its record's numbers, its turn script,
// a random target and the party's defensive reactions make its turn.
#pragma once
#include "game/battle/battle.h"

namespace zg {

// Enemy slot p acts against party slot q (a random living member);
// action_index 0 or 1 is its first or second place in the round.
void enemy_turn(int p, int q, int action_index);
// Its physical attack on member q with the given strength.
void enemy_attack(int p, int q, int strength, int action_index);
// Its magic object g on member q (or on every member, by the magic's type).
void enemy_cast(int p, int q, int g, int strength);
// A confused enemy p strikes enemy t.
void confused_enemy_attack(int p, int t);

}  // namespace zg
