// The game in a real window on a virtual X display: the mouse pointer is
// hidden over the game's window, in a window and in full screen, and shows
// over everything else and once the game has ended.
#include "game_fixture.h"

#if defined(ZEL_DEMO_GAME) && defined(ZEL_HAVE_X11)

#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>
#include <fcntl.h>
#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>

namespace {

bool on_path(const std::string& program) {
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

// Xvfb on a display number of its own choosing, for as long as it lives.
struct VirtualDisplay {
    pid_t pid = -1;
    std::string name;
    VirtualDisplay() {
        int fds[2];
        if (pipe(fds) != 0) return;
        pid = fork();
        if (pid == 0) {
            close(fds[0]);
            std::string fd = std::to_string(fds[1]);
            int null = ::open("/dev/null", O_WRONLY);
            dup2(null, 2);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
                   nullptr);
            _exit(127);
        }
        close(fds[1]);
        char buf[16];
        ssize_t n = pid > 0 ? read(fds[0], buf, sizeof buf - 1) : -1;
        close(fds[0]);
        if (n > 0) {
            buf[n] = 0;
            name = ":" + std::to_string(std::atoi(buf));
        }
    }
    ~VirtualDisplay() {
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
    }
};

// zel on that display, ended when the test is done with it.
struct Game {
    pid_t pid = -1;
    Game(const std::string& display, const fs::path& config, bool fullscreen) {
        pid = fork();
        if (pid == 0) {
            setenv("DISPLAY", display.c_str(), 1);
            setenv("XDG_CONFIG_HOME", config.c_str(), 1);
            setenv("SDL_AUDIODRIVER", "dummy", 1);
            std::string zel = std::string(ZEL_BIN_DIR) + "/zel";
            if (fullscreen)
                execl(zel.c_str(), "zel", "--data", ZEL_DEMO_GAME, "--fullscreen", nullptr);
            else
                execl(zel.c_str(), "zel", "--data", ZEL_DEMO_GAME, nullptr);
            _exit(127);
        }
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
Window game_window(Display* d, int& w, int& h) {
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

// Whether the pointer, moved to (x, y) of the window, shows any pixel.
bool pointer_visible_at(Display* d, Window win, int x, int y) {
    XWarpPointer(d, None, win, 0, 0, 0, 0, x, y);
    XSync(d, False);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    XFixesCursorImage* c = XFixesGetCursorImage(d);
    if (!c) return true;
    bool visible = false;
    for (int i = 0; i < int(c->width) * int(c->height); i++) visible |= (c->pixels[i] >> 24) != 0;
    XFree(c);
    return visible;
}

}  // namespace

TEST(Window, ThePointerIsHiddenOverTheGameWindowOnly) {
    if (!on_path("Xvfb")) GTEST_SKIP() << "no Xvfb";
    // A loaded machine may be slow to bring a display up: a few tries.
    std::unique_ptr<VirtualDisplay> server;
    Display* d = nullptr;
    for (int attempt = 0; attempt < 3 && !d; attempt++) {
        server.reset();
        server = std::make_unique<VirtualDisplay>();
        for (int tries = 0; tries < 200 && !d && !server->name.empty(); tries++) {
            d = XOpenDisplay(server->name.c_str());
            if (!d) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
    ASSERT_NE(d, nullptr) << "no virtual display came up";
    const VirtualDisplay& x = *server;
    int event_base, error_base;
    ASSERT_TRUE(XFixesQueryExtension(d, &event_base, &error_base));
    TempFolder config(false);
    EXPECT_TRUE(pointer_visible_at(d, DefaultRootWindow(d), 600, 500)) << "the desktop's pointer shows";

    for (bool fullscreen : {false, true}) {
        Game game(x.name, config.dir, fullscreen);
        // The pointer hides once the game's display is up.
        bool hidden = false;
        Window win = 0;
        int w = 0, h = 0;
        for (int tries = 0; tries < 200 && !hidden; tries++) {
            win = game_window(d, w, h);
            hidden = win && !pointer_visible_at(d, win, w / 2, h / 2);
            if (!hidden) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        EXPECT_TRUE(hidden) << (fullscreen ? "full screen" : "window");
        if (!fullscreen && w < 1280) {
            EXPECT_TRUE(pointer_visible_at(d, DefaultRootWindow(d), 2, 2)) << "beside the game's window";
            EXPECT_FALSE(pointer_visible_at(d, win, w / 3, h / 3)) << "back over it";
        }
        game.end();
        XSync(d, False);
        EXPECT_TRUE(pointer_visible_at(d, DefaultRootWindow(d), 600, 500)) << "after the game has ended";
    }
    XCloseDisplay(d);
}

#endif
