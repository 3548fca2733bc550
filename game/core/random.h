// The game's one random generator: every random number comes from it in
// a fixed order, so that the same keys and seed play the same game again.
#pragma once
#include <cstdint>

namespace zel::game {

// Uniform in [0, 1), from the game's seeded generator.
double random_unit();
// Starts the generator over from a seed (--seed, and tests).
void seed_random(uint64_t seed);
// Nearest integer, halves to even.
int32_t round_even(double v);

}  // namespace zel::game
