// Enemy behaviour: what an enemy does at its place in the turn list.
#pragma once

namespace zg {

// Enemy slot p acts against party slot q (a random living member);
// action_index 0 or 1 is its first or second place in the round.
void enemy_turn(int p, int q, int action_index);

}  // namespace zg
