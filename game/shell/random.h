// The game's seeded random numbers, and the rounding its formulas use.
#pragma once
#include <cstdint>

namespace zg {

// Uniform in [0, 1), from the game's seeded generator.
double random_unit();
// Starts the generator over from a seed (--seed, and tests).
void seed_random(uint64_t seed);
// Nearest integer, halves to even.
int32_t round_even(double v);

}  // namespace zg
