// Start-up, the world loop, the window's timer and shutdown: the order in
// which everything else runs, and the keyboard polls every screen uses.
#pragma once
#include <cstdint>

namespace zg {

int game_main(int argc, char** argv);
void yield_while_paused();
int poll_key();
int wait_key();
void wait_key_or_ticks(int n);
void enter_scene();
// The party reset of every scene entry: reservations, equipment effects of
// roles 0 to 4, sweep flags, then the equip scripts again.
void recompute_equipment();
void world_frame();
void pause_game();
void resume_game();
[[noreturn]] void shutdown_game();
// The game's window, for the routines that take it (video clips).
void* game_window();
// Uniform in [0, 1), from the game's seeded generator.
double random_unit();
// Starts the generator over from a seed (--seed, and tests).
void seed_random(uint64_t seed);
// Nearest integer, halves to even.
int32_t round_even(double v);

extern uint8_t key_states[256];
extern uint8_t direction_keys[8];
extern int16_t party_step_x, party_step_y;  // this frame's step from the direction keys
extern long world_frames;  // world frames run since start-up
extern long pause_count, resume_count;

}  // namespace zg
