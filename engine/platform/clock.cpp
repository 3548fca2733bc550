// The 10 ms clock: a thread that calls the tick handler every 10 ms, or in
// headless runs a virtual clock that advances only while the game waits, so
// a scripted run is deterministic and as fast as the machine allows.
#include <atomic>
#include <chrono>
#include <thread>

#include "engine/platform/platform_internal.h"

namespace zel::platform {

static std::thread g_thread;
static std::atomic<bool> g_running{false};
static std::atomic<bool> g_stop{false};
static void (*g_tick)() = nullptr;
static uint64_t g_virtual_ms = 0;
static std::chrono::steady_clock::time_point g_start;

void clock_reset() {
    g_virtual_ms = 0;
    g_start = std::chrono::steady_clock::now();
}

uint64_t clock_ms() {
    if (config().headless) return g_virtual_ms;
    auto d = std::chrono::steady_clock::now() - g_start;
    return uint64_t(std::chrono::duration_cast<std::chrono::milliseconds>(d).count());
}

static void thread_main() {
    auto next = std::chrono::steady_clock::now();
    while (!g_stop.load()) {
        next += std::chrono::milliseconds(10);
        std::this_thread::sleep_until(next);
        if (g_stop.load()) break;
        g_tick();
        // After a long stall (a suspended machine) do not fire a burst.
        auto now = std::chrono::steady_clock::now();
        if (now - next > std::chrono::milliseconds(200)) next = now;
    }
}

void clock_start(void (*tick)()) {
    if (g_running.load()) return;
    g_tick = tick;
    g_running = true;
    if (config().headless) return;
    g_stop = false;
    g_thread = std::thread(thread_main);
}

void clock_stop() {
    if (!g_running.load()) return;
    g_running = false;
    if (g_thread.joinable()) {
        g_stop = true;
        g_thread.join();
    }
}

bool clock_running() { return g_running.load(); }

void clock_advance_virtual() {
    g_virtual_ms += 10;
    audio_advance_virtual();
    if (g_running.load() && g_tick) g_tick();
}

void clock_wait() {
    end_if_signalled();
    if (config().headless) {
        clock_advance_virtual();
        keyscript_run();
        return;
    }
    std::this_thread::sleep_for(std::chrono::microseconds(500));
}

}  // namespace zel::platform
