// Start-up, the world loop, the window's timer and shutdown: the order in
// which everything else runs, and the keyboard polls every screen uses.
#pragma once
#include <cstdint>

namespace zg {

int game_main(int argc, char** argv);
void yield_while_paused();
int poll_key();
// Polls until a key is pressed; `where` names the waiting routine when a
// headless run can get no more keys (see check_key_wait): the caller's
// name, from __builtin_FUNCTION, as the fuzz build's clang 14 has no
// std::source_location.
int wait_key(const char* where = __builtin_FUNCTION());
// A loop that waits for a key calls it after each poll that found none: a
// headless run whose key script can press no more keys ends there, with a
// message naming the routine and kExitStuck.
void check_key_wait(const char* where = __builtin_FUNCTION());
void wait_key_or_ticks(int n);
void enter_scene();
// The party reset of every scene entry: reservations, equipment effects of
// roles 0 to 4, sweep flags, then the equip scripts again.
void recompute_equipment();
void world_frame();
void pause_game();
void resume_game();
[[noreturn]] void shutdown_game();
// shutdown_game with an exit status; a state dump or captured output that
// cannot be written turns status 0 into 1.
[[noreturn]] void shut_down(int status);
// The exit status of a headless run that waits for a key (or the window)
// that its key script can no longer give.
inline constexpr int kExitStuck = 3;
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
