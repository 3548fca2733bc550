// The 10 ms clock in a browser, which gives the game no thread of its own:
// the ticks that are due fire whenever the game looks at the clock or
// waits, and every wait hands the browser its turn (asyncify unwinds the
// game's stack meanwhile), so that the page draws, sounds and takes keys.
// Headless runs keep the virtual clock of the desktop build.
#include <emscripten.h>

#include <chrono>

#include "engine/platform/platform_internal.h"

namespace zel::platform {

static bool g_running = false;
static bool g_ticking = false;  // a tick handler runs: no tick inside it
static void (*g_tick)() = nullptr;
static uint64_t g_virtual_ms = 0;
static uint64_t g_ticked_ms = 0;  // real time up to which ticks have fired
static std::chrono::steady_clock::time_point g_start;

static uint64_t real_ms() {
    auto d = std::chrono::steady_clock::now() - g_start;
    return uint64_t(std::chrono::duration_cast<std::chrono::milliseconds>(d).count());
}

// Fires the ticks real time has reached; after a long stall (a hidden tab)
// at most a fifth of a second of them, not a burst.
static void fire_due_ticks(uint64_t now) {
    constexpr uint64_t kTickMs = 10, kMostMs = 200;
    if (!g_running || g_ticking || !g_tick) return;
    if (now > g_ticked_ms + kMostMs) g_ticked_ms = now - kMostMs;
    g_ticking = true;
    while (g_ticked_ms + kTickMs <= now && g_running) {
        g_ticked_ms += kTickMs;
        g_tick();
    }
    g_ticking = false;
}

void clock_reset() {
    g_virtual_ms = 0;
    g_start = std::chrono::steady_clock::now();
    g_ticked_ms = 0;
}

uint64_t clock_ms() {
    if (config().headless) return g_virtual_ms;
    uint64_t now = real_ms();
    fire_due_ticks(now);
    return now;
}

void clock_start(void (*tick)()) {
    if (g_running) return;
    g_tick = tick;
    g_running = true;
    g_ticked_ms = real_ms();
}

void clock_stop() { g_running = false; }

bool clock_running() { return g_running; }

void clock_advance_virtual() {
    g_virtual_ms += 10;
    audio_advance_virtual();
    if (g_running && g_tick) g_tick();
}

void clock_wait() {
    end_if_signalled();
    if (config().headless) {
        clock_advance_virtual();
        keyscript_run();
        return;
    }
    emscripten_sleep(1);
    fire_due_ticks(real_ms());
}

}  // namespace zel::platform
