

/*
 * Keeps one seeded 64-bit Mersenne Twister, and rounding that sends halves to even.
 */
#include "game/core/random.h"

#include <cmath>
#include <random>

namespace zel::game {

static std::mt19937_64 g_random;

// Uses the top 53 bits, scaled by 2^-53, so the result never reaches 1.
double random_unit() { return double(g_random() >> 11) * 0x1.0p-53; }

void seed_random(uint64_t seed) { g_random.seed(seed); }

int32_t round_even(double v) { return int32_t(std::nearbyint(v)); }

}  // namespace zel::game
