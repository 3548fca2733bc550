// The game's window, its timer and the keyboard: pausing while the window
// is away, the key polls and waits every screen uses, and the end of a
// headless run whose key script can give no more keys.
#include "game/core/window.h"

#include "game/core/engine.h"
#include "game/core/music.h"
#include "game/core/state.h"
#include "game/core/upper_layer.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace zel::game {

uint32_t frames_presented = 0;
uint32_t key_polls = 0;
uint32_t keys_taken = 0;
uint32_t player_wait_ms = 0;

uint8_t key_states[256];
uint8_t direction_keys[8];
long world_frames = 0;
long pause_count = 0, resume_count = 0;

static void* g_form = nullptr;

void* game_window() { return g_form; }
void set_game_window(void* form) { g_form = form; }
static bool g_paused_timer = false;  // pause_game stopped the engine tick

// ---- window events --------------------------------------------------------------

// The direction keys of ZEL.INI, with the cursor keys beside the keypad's.
// The defaults go in first, so a ZEL.INI shorter than 4 bytes keeps them
// for the bytes it lacks: left as zeros they would give a party that
// cannot move.
void read_direction_keys() {
    static const uint8_t keypad[4] = {72, 80, 75, 77}, cursor[4] = {200, 208, 203, 205};
    std::memcpy(direction_keys, keypad, 4);
    zel::abi::GetKeyDefine(direction_keys);
    for (int i = 0; i < 4; i++) direction_keys[4 + i] = direction_keys[i] == keypad[i] ? cursor[i] : 0;
}

void pause_game() {
    if (globals.display_up) {
        zel::abi::StopApp(1);
        g_paused_timer = true;
        pause_music();
    }
    globals.paused = true;
    pause_count++;
}

void resume_game() {
    if (g_paused_timer) {
        zel::abi::StopApp(0);
        g_paused_timer = false;
    }
    resume_music();
    globals.paused = false;
    resume_count++;
}

// The form's 1000 ms timer.
static void timer_event() {
    if (!zel::abi::zel_form_is_active(g_form)) {
        if (!globals.paused) pause_game();
        return;
    }
    if (globals.paused) resume_game();
    keep_music_looping();
}

static void process_window_events(bool wait) {
    int bits = zel::abi::zel_form_pump(g_form, wait ? 1 : 0);
    if (bits & ZEL_FORM_CLOSE) end_game(0);
    if ((bits & ZEL_FORM_PAINT) && globals.paused) resume_game();
    if (bits & ZEL_FORM_TIMER) timer_event();
    if (bits & ZEL_FORM_KEYS) read_direction_keys();
}

// ---- runs that can no longer go on -------------------------------------------------

GameStage game_stage = GameStage::StartUp;

// The routine's bare name from the compiler's "int zel::game::vertical_menu(int, ...)",
// and what the player sees of the routines that wait most.
static std::string routine_name(const char* where) {
    static const char* const kSeen[][2] = {
        {"wait_key_with_cursor", "a dialog"},
        {"ask_two_choices", "a question"},
        {"vertical_menu", "a menu"},
        {"choose_save_slot", "the saved-game chooser"},
        {"show_status", "the status screen"},
        {"command_menu", "the battle command menu"},
        {"op_wait_key", "a script's key wait"},
        {"target_loop", "the battle target choice"},
    };
    std::string name = where;
    name = name.substr(0, name.find('('));
    size_t cut = name.find_last_of(" :");
    if (cut != std::string::npos) name = name.substr(cut + 1);
    for (const auto& seen : kSeen)
        if (name == seen[0]) return name + " (" + seen[1] + ")";
    return name;
}

// A headless run gets its keys from the key script alone: once nothing in it
// can end the wait, the run would wait for ever. It ends at once, saying
// where it stopped.
[[noreturn]] static void end_stuck_run(const std::string& waiting, int32_t frame) {
    std::string where;
    switch (game_stage) {
    case GameStage::StartUp: where = "at start-up"; break;
    case GameStage::Title: where = "on the title screen"; break;
    case GameStage::SceneEntry: where = "at the entry of scene " + std::to_string(globals.current_scene); break;
    case GameStage::World: where = "in scene " + std::to_string(globals.current_scene); break;
    }
    if (globals.in_battle) where += ", in a battle";
    int32_t script = upper_layer.running_script_address();
    if (script >= 0) where += ", in the script at address " + std::to_string(script);
    std::string script_state =
        frame < 0 ? "has nothing more to press"
                  : "waits for world frame " + std::to_string(frame) + ", which cannot start while the game waits";
    std::fprintf(stderr,
                 "zel: stuck at tick %u after %ld world frames: %s %s, and the key script %s "
                 "(ending with status %d)\n",
                 unsigned(zel::abi::zel_host_clock() / 10), world_frames, waiting.c_str(), where.c_str(),
                 script_state.c_str(), kExitStuck);
    end_game(kExitStuck);
}

void check_key_wait(const char* where) {
    int32_t frame = -1;
    if (zel::abi::zel_host_keys_stalled(ZEL_WAIT_KEY, &frame))
        end_stuck_run(routine_name(where) + " waits for a key", frame);
}

// Game time spent waiting for the player (a key, or the window to come
// back), which a script's time bound leaves out.
static bool g_in_key_wait = false;

void yield_while_paused() {
    process_window_events(false);
    if (!globals.paused) return;
    uint32_t t0 = zel::abi::zel_host_clock();
    while (globals.paused) {
        process_window_events(true);
        // A window that is back resumes the game at the timer's next tick.
        int32_t frame = -1;
        if (globals.paused && !zel::abi::zel_form_is_active(g_form) &&
            zel::abi::zel_host_keys_stalled(ZEL_WAIT_WINDOW, &frame))
            end_stuck_run("the game waits for its window to come back", frame);
    }
    if (!g_in_key_wait) player_wait_ms += zel::abi::zel_host_clock() - t0;
}

int poll_key() {
    yield_while_paused();
    key_polls++;
    return zel::abi::CKey(key_states);
}

int wait_key(const char* where) {
    globals.last_key = 0;
    int key;
    uint32_t t0 = zel::abi::zel_host_clock();
    g_in_key_wait = true;
    while ((key = poll_key()) == 0) check_key_wait(where);
    g_in_key_wait = false;
    player_wait_ms += zel::abi::zel_host_clock() - t0;
    keys_taken++;
    globals.last_key = int16_t(key);
    return key;
}

void wait_key_or_ticks(int n) {
    for (int i = 1; i <= n; i++) {
        if (poll_key() != 0) return;
        zel::abi::wtime(1);
    }
}

}  // namespace zel::game
