// Games in real windows on a virtual X display (Xvfb), for the tests that
// need a window: the display, the game's process and its window, keys
// sent to it as a player would press them.
#pragma once
#include "game_fixture.h"
#include "demo_copy.h"
#include "virtual_display.h"
// The game's headers before X11's, whose macros (None...) they would meet.
#include "game/shell/shell.h"
#include "game/core/state.h"

#if defined(ZEL_DEMO_GAME) && defined(ZEL_HAVE_X11)

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <cstdlib>
#include <memory>
#include <thread>

// Waits up to `seconds` for `done`; false when it never held.
template <class Done>
bool within(int seconds, Done done) {
    for (int i = 0; i < seconds * 10; i++) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return done();
}

inline bool on_path(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    size_t a = 0;
    while (a <= dirs.size()) {
        size_t b = dirs.find(':', a);
        if (b == std::string::npos) b = dirs.size();
        if (access((dirs.substr(a, b - a) + "/" + program).c_str(), X_OK) == 0) return true;
        a = b + 1;
    }
    return false;
}

// A display, with a connection to it; a loaded machine may be slow to bring
// one up, so a few tries. `d` stays null when none came up.
struct OpenDisplay {
    std::unique_ptr<VirtualDisplay> server;
    Display* d = nullptr;
    OpenDisplay() {
        // A request on a window that went away must not end the test
        // program (Xlib's own handler exits), leaving games and displays behind.
        XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
        for (int attempt = 0; attempt < 3 && !d; attempt++) {
            server.reset();
            server = std::make_unique<VirtualDisplay>();
            for (int tries = 0; tries < 200 && !d && !server->name.empty(); tries++) {
                d = XOpenDisplay(server->name.c_str());
                if (!d) std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
        }
    }
    ~OpenDisplay() {
        if (d) XCloseDisplay(d);
    }
    const std::string& name() const { return server->name; }
};

// A window manager (openbox) on the display, for as long as it lives; up
// once it has named itself on the root window. `up` stays false when it
// never came.
struct WindowManager {
    pid_t pid = -1;
    bool up = false;
    WindowManager(Display* d, const std::string& display) {
        pid = fork();
        if (pid == 0) {
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            setenv("DISPLAY", display.c_str(), 1);
            int null = ::open("/dev/null", O_WRONLY);
            dup2(null, 1);
            dup2(null, 2);
            execlp("openbox", "openbox", "--sm-disable", nullptr);
            _exit(127);
        }
        Atom check = XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", False);
        for (int i = 0; i < 400 && !up && pid > 0; i++) {
            Atom type;
            int format;
            unsigned long count = 0, after;
            unsigned char* data = nullptr;
            up = XGetWindowProperty(d, DefaultRootWindow(d), check, 0, 1, False, XA_WINDOW, &type, &format, &count,
                                    &after, &data) == Success &&
                 data && count == 1;
            if (data) XFree(data);
            if (!up) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
    ~WindowManager() {
        if (pid <= 0) return;
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
    }
};

// zel on that display with the arguments (and the stub disc when they name
// none), ended when the test is done with it.
struct Game {
    pid_t pid = -1;
    // `audio_driver` is SDL's: "dummy" plays into nothing, a name SDL does
    // not know leaves the game without a sound device.
    Game(const std::string& display, const fs::path& config, std::vector<std::string> args,
         const char* audio_driver = "dummy") {
        if (std::find(args.begin(), args.end(), "--disc") == args.end())
            args.insert(args.end(), {"--disc", stub_disc()});
        pid = fork();
        if (pid == 0) {
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            setenv("DISPLAY", display.c_str(), 1);
            setenv("XDG_CONFIG_HOME", config.c_str(), 1);
            setenv("SDL_AUDIODRIVER", audio_driver, 1);
            // A real window brings in the desktop's libraries (D-Bus, udev),
            // which keep memory for the whole process and are partly unloaded
            // before a sanitized build's leak check, so their leftovers cannot
            // be told from ours: windowed games skip that check (headless runs
            // keep it); memory errors are still caught.
            const char* asan = std::getenv("ASAN_OPTIONS");
            setenv("ASAN_OPTIONS", ((asan ? std::string(asan) + ":" : std::string()) + "detect_leaks=0").c_str(), 1);
            std::string zel = std::string(ZEL_BIN_DIR) + "/zel";
            std::vector<char*> argv = {const_cast<char*>("zel")};
            for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            execv(zel.c_str(), argv.data());
            _exit(127);
        }
    }
    // Waits up to `seconds` for the game to end by itself, calling
    // `meanwhile` (if given) every 50 ms; its exit status, or -1 when it had
    // to be stopped.
    int wait(int seconds, const std::function<void()>& meanwhile = {}) {
        for (int i = 0; i < seconds * 20 && pid > 0; i++) {
            int status;
            if (waitpid(pid, &status, WNOHANG) == pid) {
                pid = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            if (meanwhile) meanwhile();
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        end();
        return -1;
    }
    void end() {
        if (pid <= 0) return;
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
        pid = -1;
    }
    ~Game() { end(); }
};

// The largest mapped window on the screen: the game's, when it is up.
inline Window game_window(Display* d, int& w, int& h) {
    Window root_back, parent, *children = nullptr, found = 0;
    unsigned n = 0;
    w = h = 0;
    if (!XQueryTree(d, DefaultRootWindow(d), &root_back, &parent, &children, &n)) return 0;
    for (unsigned i = 0; i < n; i++) {
        XWindowAttributes a;
        if (XGetWindowAttributes(d, children[i], &a) && a.map_state == IsViewable && a.c_class == InputOutput &&
            a.width * a.height > w * h) {
            found = children[i];
            w = a.width;
            h = a.height;
        }
    }
    if (children) XFree(children);
    return found;
}

// The colour of picture pixel (x, y) of the game (320 x 200, scaled to
// the window).
inline unsigned long game_pixel(Display* d, Window win, int x, int y) {
    XWindowAttributes a;
    if (!XGetWindowAttributes(d, win, &a) || a.width < 320 || a.height < 200) return ~0ul;
    int sx = a.width / 320, sy = a.height / 200;
    XImage* img = XGetImage(d, win, x * sx + sx / 2, y * sy + sy / 2, 1, 1, AllPlanes, ZPixmap);
    if (!img) return ~0ul;
    unsigned long v = XGetPixel(img, 0, 0);
    XDestroyImage(img);
    return v;
}

// A spot of the game's picture (320 x 200).
struct Spot {
    int x, y;
};

// The screen of one game: its window looked up anew at every use, since
// the game may replace its window and the display may give the next game's
// window the number of the last one's; the window keeps the keyboard's focus. The window is the largest viewable
// one that names the game's process in _NET_WM_PID (SDL sets it).
struct GameScreen {
    Display* d;
    pid_t pid;

    // The largest viewable window under `parent` (and, with a window
    // manager, inside its frames) that names the game's process.
    void find_ours(Window parent_window, int depth, Window& found, long& area) const {
        Atom net_pid = XInternAtom(d, "_NET_WM_PID", False);
        Window root_back, parent, *children = nullptr;
        unsigned n = 0;
        if (!XQueryTree(d, parent_window, &root_back, &parent, &children, &n)) return;
        for (unsigned i = 0; i < n; i++) {
            XWindowAttributes a;
            if (!XGetWindowAttributes(d, children[i], &a) || a.map_state != IsViewable) continue;
            if (depth > 0) find_ours(children[i], depth - 1, found, area);
            if (long(a.width) * a.height <= area) continue;
            Atom type;
            int format;
            unsigned long count, after;
            unsigned char* data = nullptr;
            bool ours = XGetWindowProperty(d, children[i], net_pid, 0, 1, False, XA_CARDINAL, &type, &format, &count,
                                           &after, &data) == Success &&
                        data && format == 32 && count == 1 && pid_t(*reinterpret_cast<long*>(data)) == pid;
            if (data) XFree(data);
            if (ours) found = children[i], area = long(a.width) * a.height;
        }
        if (children) XFree(children);
    }

    Window window() const {
        Window found = 0;
        long area = 0;
        find_ours(DefaultRootWindow(d), 2, found, area);
        // The game pauses while its window is without the keyboard's focus:
        // it gets the focus back whenever it lost it (or was not yet
        // viewable when it was given it).
        Window focus = 0;
        int revert = 0;
        XGetInputFocus(d, &focus, &revert);
        if (found && focus != found) {
            XSetInputFocus(d, found, RevertToParent, CurrentTime);
            XSync(d, False);
        }
        return found;
    }
    // The spot's colour; ~0 while there is no window.
    unsigned long pixel(Spot s) const {
        Window w = window();
        return w ? game_pixel(d, w, s.x, s.y) : ~0ul;
    }
    // A key going down or up on the window. Each event carries its own
    // time: SDL takes a release followed by a press of the same key at the
    // same time for the keyboard's auto-repeat and drops both.
    void key(KeySym key, bool down) const {
        static const auto start = std::chrono::steady_clock::now();
        Window w = window();
        if (!w) return;
        XKeyEvent e = {};
        e.display = d;
        e.window = w;
        e.root = DefaultRootWindow(d);
        e.same_screen = True;
        e.keycode = XKeysymToKeycode(d, key);
        e.type = down ? KeyPress : KeyRelease;
        e.time = Time(
            1000 +
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count());
        XSendEvent(d, w, True, down ? KeyPressMask : KeyReleaseMask, reinterpret_cast<XEvent*>(&e));
        XFlush(d);
    }
};

using Spots = std::vector<Spot>;

inline std::vector<unsigned long> colours(const GameScreen& g, const Spots& spots) {
    std::vector<unsigned long> c;
    for (Spot s : spots) c.push_back(g.pixel(s));
    return c;
}

// Every spot's colour differs from its colour in `before`.
inline bool all_changed(const GameScreen& g, const Spots& spots, const std::vector<unsigned long>& before) {
    std::vector<unsigned long> now = colours(g, spots);
    for (size_t i = 0; i < now.size(); i++)
        if (now[i] == before[i]) return false;
    return true;
}

// Waits up to `seconds` until the spots have kept their colours for
// `still` milliseconds, none of them the colour `unlike` (or its colour in
// `before`, when given): a screen drawn whole, a fade ended. Without a
// window there is no colour. False when they never settled.
inline bool wait_still(const GameScreen& g, const Spots& spots, unsigned long unlike = ~0ul,
                       const std::vector<unsigned long>& before = {}, int still = 1000, int seconds = 60) {
    std::vector<unsigned long> last = colours(g, spots);
    int same = 0;
    for (int i = 0; i < seconds * 10; i++) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        std::vector<unsigned long> now = colours(g, spots);
        bool settled = now == last;
        for (size_t k = 0; k < now.size(); k++)
            settled = settled && now[k] != unlike && now[k] != ~0ul && (before.empty() || now[k] != before[k]);
        same = settled ? same + 100 : 0;
        last = now;
        if (same >= still) return true;
    }
    return false;
}

// Holds the key down, as a player holds it until something happens, until
// `done` says the game acted on it, then lets it go. The game only sees the
// keyboard as it is when it looks (between drawing, and not at all during a
// fade or on a machine too busy to run it), so a key pressed and let go in
// between would be missed; one held is seen once, as a new press, however
// late. When nothing happened after a few seconds the key is let go and
// pressed again, in case a release and the press after it reached the game
// together and it took the key for never let go. False when `done` never
// held.
template <class Done>
bool hold_until(const GameScreen& g, KeySym key, Done done, int seconds = 60) {
    bool ok = false;
    for (int tries = 0; tries * 8 < seconds && !ok; tries++) {
        g.key(key, true);
        for (int i = 0; i < 80 && !(ok = done()); i++) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        g.key(key, false);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
    return ok;
}

// Holds the key until the spot changes: a list entry selected.
inline bool hold_until_changed(const GameScreen& g, KeySym key, Spot s) {
    unsigned long before = g.pixel(s);
    return hold_until(g, key, [&] { return g.pixel(s) != before; });
}

// Holds the key until every spot changes, then waits for them to keep
// their new colours: a screen opened or closed and drawn whole. Spots far
// apart tell a screen from someone walking by in the world below.
inline bool hold_until_shown(const GameScreen& g, KeySym key, const Spots& spots) {
    std::vector<unsigned long> before = colours(g, spots);
    return hold_until(g, key, [&] { return all_changed(g, spots, before); }) && wait_still(g, spots, ~0ul, before);
}

// A copy of the demo with a game saved in slot 1: the party in the
// village, money 777. Continuing it enters the village without its
// opening dialog, so every key after that goes to a screen that is waiting.
inline void saved_demo(const fs::path& dir) {
    copy_demo_with_tables(dir);
    zel::game::globals.current_scene = zel::game::globals.next_scene = 1;
    zel::game::globals.party_last = 0;
    zel::game::working.party[0].role = 0;
    zel::game::globals.viewport_x = 576 - 160, zel::game::globals.viewport_y = 608 - 112;
    zel::game::globals.money = 777;
    zel::game::globals.scene_music = 1;
    zel::game::globals.chase_factor = 1;
    zel::game::globals.screen_faded = true;
    zel::game::save_folder = dir.string();
    zel::game::save_counter = 0;
    ASSERT_EQ(zel::game::save_game(1), 0);
}

// Picture spots of the title and the slot chooser, and two far-apart spots
// of the village where the saved game's party stands (grass and the
// house's wall), which the main menu covers. Entries, which change colour
// when selected: the title's second item, the chooser's second slot.
const Spots kTitle{{160, 60}}, kChooser{{250, 165}}, kVillage{{13, 88}, {60, 50}};
constexpr Spot kContinueItem{137, 120}, kSecondSlot{205, 54};

// Continues a game from the title: slot 1, or 2 with `second`. What did
// not come, "" once the loaded scene has faded in whole.
inline const char* continue_slot(const GameScreen& g, bool second) {
    if (!wait_still(g, kTitle, 0)) return "the title";
    if (!hold_until_changed(g, XK_Down, kContinueItem)) return "the title's second item";
    if (!hold_until_shown(g, XK_Return, kChooser)) return "the slots";
    if (second && !hold_until_changed(g, XK_Down, kSecondSlot)) return "the second slot";
    if (!hold_until_changed(g, XK_Return, kChooser[0])) return "loading";
    if (!wait_still(g, kVillage, 0)) return "the loaded scene";
    return "";
}

#endif
