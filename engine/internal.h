// What the engine's export families share with each other: the display
// state (back surface, text surface, palette table and flags, clip window)
// and the internal display operations.
#pragma once
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

#include "engine/core/core.h"

namespace zel::engine {

// ---- display (display.cpp) --------------------------------------------------
struct PaletteEntry {
    uint8_t r, g, b, flags;
};

struct Display {
    bool exists = false;    // the display object
    bool surfaces = false;  // primary, back and text surfaces, palette object
    int mode = 0;           // 0: 320x200, 1: 640x400, 2: 640x480
    uint8_t back[zel::core::kScreenBytes] = {};
    uint8_t text[320 * 20] = {};
    PaletteEntry palette[256] = {};
};

extern Display g_display;
// Guards the palette table against the tick thread's colour cycling.
extern std::mutex g_palette_lock;
extern std::atomic<int32_t> g_palette_ready;
extern std::atomic<int32_t> g_all_black;

uint8_t* lock_back_surface();
void unlock_back_surface();
void present_rect(const zel::core::Rect& r);
void present_all();
int32_t create_display_objects();
void release_display_objects();
void cycle_palette();
// Shows what was presented and not yet shown, and the screen again when
// colours were cycled since it was last shown: called whenever the game
// waits (wtime, delay1, paused) or reads the keyboard.
void service_display();
// Presents the screen again when colours were cycled since it was last
// presented (shown at the next service_display).
void note_cycled_colours();
extern std::atomic<int32_t> g_palette_dirty;

// ---- sprites (sprites.cpp) --------------------------------------------------
// The clip window of putp in mode 0; starts as the whole screen.
extern zel::core::Rect g_clip_window;

// ---- text (text.cpp) ---------------------------------------------------------

// ---- sound (sound.cpp) -------------------------------------------------------

// ---- compositor (compositor.cpp) ------------------------------------------------
// The span list, wave and draw queue the compositor and map exports share.
extern zel::core::Compositor g_compositor;

// ---- media commands (media.cpp) ------------------------------------------------
int32_t media_send(const char* command, char* reply, int32_t reply_size);
// The folder of the game disc with a trailing '/', found at the first call
// (InitCD or a clip); "" when there is no disc to read.
std::string cd_drive_root();
// A clip is playing (1); whether keys may end it: -1 never, 0 not yet, 1 yes.
extern std::atomic<int32_t> g_video_playing;
extern std::atomic<int32_t> g_skip_allowed;
extern std::atomic<uint32_t> g_clip_polls;  // ticks since the last poll
// The tick's look at a playing clip: every 101 ticks it allows skipping and
// ends the wait when the clip has ended.
void poll_clip();

// ---- clock (input.cpp) --------------------------------------------------------
extern std::atomic<uint32_t> g_ticks;

}  // namespace zel::engine
