// Keyboard input, key configuration and the 10 ms clock.
#include <cstdio>
#include <cstring>

#include "common/common.h"
#include "engine/internal.h"
#include "engine/platform/platform.h"
#include "engine/zel.h"

namespace zel::engine {

std::atomic<uint32_t> g_ticks{0};

static bool g_keyboard_open = false;
static uint8_t g_raw[256];
static std::atomic<uint32_t> g_cycle_counter{0};

// Scan code -> command, in the order commands are looked for.
static const uint8_t kCommandKeys[27][2] = {
    {0x01, 1}, {0x52, 1}, {0x38, 1},  {0x1C, 2},  {0x39, 2},  {0x1D, 2},  {0x9C, 2},  {0x48, 3},  {0xC8, 3},
    {0x50, 4}, {0xD0, 4}, {0x4B, 5},  {0xCB, 5},  {0x4D, 6},  {0xCD, 6},  {0x49, 7},  {0xC9, 7},  {0x51, 8},
    {0xD1, 8}, {0x13, 9}, {0x1E, 10}, {0x20, 11}, {0x12, 12}, {0x11, 13}, {0x10, 14}, {0x1F, 15}, {0x21, 16},
};

static void tick() { TimerProc(0, 0, 0, 0, 0); }

// A wait's tick count is a 16-bit value compared unsigned after sign
// extension, so a negative count would wait for most of 2^32 ticks: it
// returns at once instead. A stopped clock would never reach the count
// either, so a wait without a running clock does not wait.
static uint32_t wait_target(int32_t ticks) {
    int16_t t = int16_t(ticks);
    return t < 0 ? 0u : uint32_t(t);
}

// Every wait shows what was presented, a wait whose time has already
// passed (a frame that took longer than its length) too.
static void wait_ticks(uint32_t target) {
    service_display();
    while (g_ticks.load() < target && zel::platform::clock_running()) {
        zel::platform::clock_wait();
        service_display();
    }
}

}  // namespace zel::engine

using namespace zel::engine;

extern "C" {

int32_t InitInput(void* instance, void* window) {
    if (g_keyboard_open) return -1;
    if (!zel::platform::keyboard_open()) return 1;
    g_keyboard_open = true;
    std::memset(g_raw, 0, sizeof g_raw);
    // A game controller walks with the direction keys the player chose.
    uint8_t keys[4] = {0x48, 0x50, 0x4B, 0x4D};
    GetKeyDefine(keys);
    zel::platform::gamepad_set_direction_keys(keys);
    return 0;
}

void ShutDownInput(void) {
    if (!g_keyboard_open) return;
    zel::platform::keyboard_close();
    g_keyboard_open = false;
}

void ReadKey(uint8_t* states) {
    // A failed read keeps the previous raw state.
    if (g_keyboard_open) zel::platform::keyboard_read(g_raw);
    service_display();
    for (int i = 0; i < 256; i++) {
        bool down = g_raw[i] != 0;
        uint8_t s = states[i];
        if (s <= 1) states[i] = down ? 2 : 0;
        else states[i] = down ? 3 : 1;
    }
}

int32_t CKey(uint8_t* states) {
    ReadKey(states);
    for (const auto& k : kCommandKeys)
        if (states[k[0]] == 2) return k[1];
    return 0;
}

void GetKeyDefine(uint8_t* keys) {
    FILE* f = zel::common::open_file("ZEL.INI", "rb");
    if (!f) {
        static const uint8_t defaults[4] = {0x48, 0x50, 0x4B, 0x4D};
        std::memcpy(keys, defaults, 4);
        return;
    }
    // A short file leaves the remaining bytes as they were.
    size_t got = std::fread(keys, 1, 4, f);
    (void)got;
    std::fclose(f);
}

void settimer(void) {
    if (zel::platform::clock_running()) return;
    zel::platform::clock_start(tick);
}

void killtimer(void) { zel::platform::clock_stop(); }

void TimerProc(int32_t timer, int32_t message, int32_t user, int32_t reserved1, int32_t reserved2) {
    g_ticks.fetch_add(1);
    if (g_palette_ready.load()) {
        uint32_t noted = g_cycle_counter.fetch_add(1);
        if (noted >= 10 && g_display.surfaces) {
            g_cycle_counter = 0;
            cycle_palette();
        }
    }
    poll_clip();
}

void wtime(int32_t ticks) {
    wait_ticks(wait_target(ticks));
    g_ticks = 0;
}

void delay1(int32_t ticks) {
    g_ticks = 0;
    wait_ticks(wait_target(ticks));
}

void StopApp(int32_t flag) {
    if (int16_t(flag) != 0) {
        zel::platform::clock_stop();
        return;
    }
    present_all();
    zel::platform::clock_start(tick);
}

}  // extern "C"
