// The game's window, its timer and the keyboard: pausing while the window
// is away, the key polls and waits every screen uses, and the end of a
// headless run whose key script can give no more keys.
#pragma once
#include <cstdint>

namespace zel::game {

void yield_while_paused();
// Game key codes of poll_key and wait_key (0: no key newly pressed). Menus
// read 1 as cancel and 2 as confirm; in the world 1 opens the main menu and
// 2 searches in front of the party.
enum GameKey : int {
    kKeyNone = 0,
    kKeyCancel = 1,
    kKeyConfirm = 2,
    kKeyUp = 3,
    kKeyDown = 4,
    kKeyLeft = 5,
    kKeyRight = 6,
    kKeyPageUp = 7,
    kKeyPageDown = 8,
    kKeyRepeat = 9,
    kKeyAuto = 10,
    kKeyDefend = 11,
    kKeyUseItem = 12,
    kKeyEquip = 13,
    kKeyQuit = 14,
    kKeyStatus = 15,
    kKeyMagic = 16,
};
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
// Reads the direction keys of ZEL.INI (again: the options change them).
void read_direction_keys();
void pause_game();
void resume_game();
// The exit status of a headless run that waits for a key (or the window)
// that its key script can no longer give.
inline constexpr int kExitStuck = 3;
// The game's window, for the routines that take it (video clips); the
// start-up creates it and shutdown destroys it.
void* game_window();
void set_game_window(void* form);

// What the game is doing, for the message of a run that waits for ever.
enum class GameStage { StartUp, Title, SceneEntry, World };
extern GameStage game_stage;

extern uint8_t key_states[256];
extern uint8_t direction_keys[8];
extern long world_frames;  // world frames run since start-up
extern long pause_count, resume_count;

// Frames presented and key polls since start-up: a script that executes
// many entries without either of them moving has not let the player see
// or do anything.
extern uint32_t frames_presented;
extern uint32_t key_polls;
// Keys taken by wait_key since start-up, and the game time (ms) spent
// waiting for the player: for a key, or for the window to come back.
extern uint32_t keys_taken;
extern uint32_t player_wait_ms;

}  // namespace zel::game
