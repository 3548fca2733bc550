// What a player waits for, in a real window with vertical sync on a
// virtual X display (Xvfb): from the moment the game takes the key (or the
// battle round starts) to the moment the whole screen it asks for is in the
// window. The game's own routines run in this process on the demo's data;
// a second thread watches the window's pixels. Each time is also given in
// display refreshes (`refreshes`, at 60 Hz, Xvfb's rate).
//
// The whole screen is learnt once, before the timed runs: the pixels that
// the screen changes and that then keep still for most of a second (the
// animated, blinking and cycling ones left out); a timed run ends when all
// of them show it.
// The game's headers before X11's, whose macros (None...) they would meet.
#include "game/battle/battle.h"
#include "game/battle/frames.h"
#include "game/core/battle_state.h"
#include "game/core/archives.h"
#include "game/core/engine.h"
#include "game/core/menus.h"
#include "game/core/view.h"
#include "game/shell/main_menu.h"
#include "game/shell/world.h"
#include "game/core/state.h"
#include "tests/virtual_display.h"
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace zel::game;
using Clock = std::chrono::steady_clock;

namespace {

constexpr double kRefreshMs = 1000.0 / 60;

// The game's window, 320 x 200 picture pixels sampled from it as it is now.
struct Watcher {
    Display* d = nullptr;
    Window win = 0;
    bool find() {
        if (!d) return false;
        Atom net_pid = XInternAtom(d, "_NET_WM_PID", False);
        Window root_back, parent, *children = nullptr;
        unsigned n = 0;
        if (!XQueryTree(d, DefaultRootWindow(d), &root_back, &parent, &children, &n)) return false;
        for (unsigned i = 0; i < n && !win; i++) {
            Atom type;
            int format;
            unsigned long count, after;
            unsigned char* data = nullptr;
            if (XGetWindowProperty(d, children[i], net_pid, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after,
                                   &data) == Success &&
                data && format == 32 && count == 1 && pid_t(*reinterpret_cast<long*>(data)) == getpid())
                win = children[i];
            if (data) XFree(data);
        }
        if (children) XFree(children);
        return win != 0;
    }
    bool grab(std::vector<uint32_t>& out) {
        XWindowAttributes a;
        if (!win || !XGetWindowAttributes(d, win, &a) || a.width < 320 || a.height < 200) return false;
        XImage* img = XGetImage(d, win, 0, 0, unsigned(a.width), unsigned(a.height), AllPlanes, ZPixmap);
        if (!img) return false;
        int sx = a.width / 320, sy = a.height / 200;
        out.resize(64000);
        for (int y = 0; y < 200; y++)
            for (int x = 0; x < 320; x++) out[size_t(y * 320 + x)] = uint32_t(XGetPixel(img, x * sx, y * sy));
        XDestroyImage(img);
        return true;
    }
};

// The game in this process, in a window on its own virtual display.
struct WindowedGame {
    VirtualDisplay server;
    Watcher watcher;
    void* form = nullptr;
    bool ok = false;
    std::string error;

    WindowedGame() {
        if (server.name.empty()) {
            error = "no Xvfb";
            return;
        }
        setenv("DISPLAY", server.name.c_str(), 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        for (int i = 0; i < 100 && !watcher.d; i++) {
            watcher.d = XOpenDisplay(server.name.c_str());
            if (!watcher.d) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        if (!zel::abi::load_library() || chdir(ZEL_DEMO_DIR) != 0) {
            error = "no engine library or demo game";
            return;
        }
        ZelHostConfig c = {};
        c.scale = 2;
        if (zel::abi::zel_host_open(&c) != 0) {
            error = zel::abi::zel_host_error();
            return;
        }
        form = zel::abi::zel_form_create("bench");
        zel::abi::zel_form_show(form);
        if (!form || zel::abi::SetMode(form) != 0 || zel::abi::InitInput(nullptr, form) != 0) {
            error = "no window";
            return;
        }
        zel::abi::settimer();
        const char* names[5] = {"M.MSG", "RNG.MKF", "MGO.MKF", "F.MKF", "ABC.MKF"};
        int* kept[5] = {&handles.msg, &handles.rng, &handles.mgo, &handles.f, &handles.abc};
        for (int i = 0; i < 5; i++) *kept[i] = open_game_file(names[i], false);
        load_tables();
        load_palette(0);
        zel::abi::intpate(current_palette());
        // Lin and Qiu in the village, as a new game has them.
        globals.party_last = 1;
        working.party[0].role = 0;
        working.party[1].role = 1;
        globals.money = 777;
        globals.current_scene = globals.next_scene = 1;
        globals.loaded_map = 0;
        load_scene_map(1);
        globals.viewport_x = 576 - 160, globals.viewport_y = 608 - 112;
        redraw_background();
        for (int i = 0; i < 100 && !watcher.find(); i++) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        ok = watcher.win != 0;
        if (!ok) error = "the window never showed";
    }

    ~WindowedGame() {
        // The clock's thread and the window go before the display does.
        if (form) zel::abi::zel_host_close();
        if (watcher.d) XCloseDisplay(watcher.d);
    }

    // Lets the window show what was drawn, as the game does between frames.
    void settle(int ms) {
        auto end = Clock::now() + std::chrono::milliseconds(ms);
        while (Clock::now() < end) zel::abi::ReadKey(key_states);
    }

    // Keys from now on (a key script's lines).
    void keys(const std::string& script) {
        std::string path = "/tmp/zel-bench-window-" + std::to_string(getpid()) + ".txt";
        std::ofstream(path) << script;
        zel::abi::zel_host_keys(path.c_str());
        std::remove(path.c_str());
    }
};

WindowedGame& game() {
    static WindowedGame g;
    return g;
}

// What one screen looks like whole: the pixels it changes and that keep
// still afterwards, with their colours.
struct Whole {
    std::vector<int> at;
    std::vector<uint32_t> colour;
    bool shows(const std::vector<uint32_t>& picture) const {
        for (size_t i = 0; i < at.size(); i++)
            if (picture[size_t(at[i])] != colour[i]) return false;
        return true;
    }
};

// Runs `open` (which draws the screen and waits for its keys, given by
// `keys`, the first 1.2 s in) once to learn the whole screen, then `runs`
// times to time it:
// milliseconds from the call to the first picture in the window that
// shows it whole.
std::vector<double> time_screen(const std::function<void()>& before, const std::string& keys,
                                const std::function<void()>& open, int runs, std::string& error) {
    WindowedGame& g = game();
    std::vector<double> times;
    std::atomic<bool> watching{false};
    std::atomic<int> phase{0};
    Whole whole;
    std::vector<uint32_t> shot, first, earlier;
    std::vector<bool> moving;  // pixels that change while the screen waits
    int seen = 0;
    std::atomic<int64_t> shown_at{-1};
    Clock::time_point start;
    std::mutex lock;
    // The watcher: learning, it keeps the picture the screen shows while it
    // waits for its keys and notes the pixels that change meanwhile (the
    // picture before it is taken by the game's thread); timing, it looks
    // for the whole screen.
    std::thread watch([&] {
        while (phase.load() >= 0) {
            if (!watching.load()) {
                std::this_thread::sleep_for(std::chrono::microseconds(200));
                continue;
            }
            if (!g.watcher.grab(shot)) continue;
            auto now = Clock::now();
            std::lock_guard<std::mutex> hold(lock);
            if (phase.load() == 1) {
                double ms = std::chrono::duration<double, std::milli>(now - start).count();
                if (ms > 300 && ms < 1100) {
                    if (first.empty()) {
                        first = shot;
                        moving.assign(first.size(), false);
                    }
                    for (size_t i = 0; i < shot.size(); i++) moving[i] = moving[i] || shot[i] != first[i];
                    seen++;
                }
            } else if (phase.load() == 2 && shown_at.load() < 0 && whole.shows(shot)) {
                shown_at = std::chrono::duration_cast<std::chrono::microseconds>(now - start).count();
            }
        }
    });
    auto one = [&](int p) {
        before();
        g.settle(150);
        if (p == 1 && !g.watcher.grab(earlier)) return false;
        {
            std::lock_guard<std::mutex> hold(lock);
            phase = p;
            shown_at = -1;
            start = Clock::now();
        }
        watching = true;
        g.keys(keys);
        open();
        watching = false;
        return true;
    };
    if (!one(1) || seen < 10) {
        error = "the screen was never seen";
    } else {
        for (int i = 0; i < 64000; i++)
            if (first[size_t(i)] != earlier[size_t(i)] && !moving[size_t(i)]) {
                whole.at.push_back(i);
                whole.colour.push_back(first[size_t(i)]);
            }
        for (int r = 0; r < runs && error.empty(); r++) {
            one(2);
            if (shown_at.load() < 0) error = "the whole screen never showed";
            else times.push_back(double(shown_at.load()) / 1000.0);
        }
    }
    phase = -1;
    watch.join();
    return times;
}

void report(benchmark::State& state, const std::vector<double>& times, const std::string& error) {
    if (!error.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    size_t i = 0;
    double worst = 0, sum = 0;
    for (auto _ : state) {
        double t = times[i++ % times.size()];
        state.SetIterationTime(t / 1000.0);
        sum += t;
        worst = std::max(worst, t);
    }
    state.counters["refreshes"] = sum / double(i) / kRefreshMs;
    state.counters["worst_refreshes"] = worst / kRefreshMs;
}

constexpr int kRuns = 8;

// The main menu over the village: from Escape taken (the world calls the
// menu as soon as it reads the key) to the whole menu and money box.
void BM_EscapeToMainMenu(benchmark::State& state) {
    WindowedGame& g = game();
    std::string error = g.error;
    std::vector<double> times;
    if (g.ok) {
        times = time_screen([] { zel::abi::popscr(buffers.picture); }, "+120 tap Escape\n", [] { main_menu(); }, kRuns,
                            error);
    }
    report(state, times, error);
}
BENCHMARK(BM_EscapeToMainMenu)->Iterations(kRuns)->UseManualTime()->Unit(benchmark::kMillisecond);

// The battle command screen against the demo's blobs: from the round's
// start (its round scripts, then the screen) to the whole screen, both
// members' commands then confirmed.
void BM_RoundStartToCommandScreen(benchmark::State& state) {
    WindowedGame& g = game();
    std::string error = g.error;
    std::vector<double> times;
    if (g.ok) {
        set_up_battle(1, 1);
        show_battle_field();
        // The whole battle field first, without the last run's icons and
        // status bar below it.
        auto field = [] {
            battle_state.view_height = 200;
            draw_battle_frames(1, 0);
        };
        times = time_screen(
            field, "+120 tap Return\n+30 tap Return\n+30 tap Return\n+30 tap Return\n", [] { start_round(); }, kRuns,
            error);
        end_battle(kNoBattle);
    }
    report(state, times, error);
}
BENCHMARK(BM_RoundStartToCommandScreen)->Iterations(kRuns)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
