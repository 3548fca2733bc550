// The game in a real window on a virtual X display: the mouse pointer is
// hidden over the game's window, in a window and in full screen, and shows
// over everything else and once the game has ended; the opening's clips
// without a sound device.
#include "window_fixture.h"

#if defined(ZEL_DEMO_GAME) && defined(ZEL_HAVE_X11)

#include <X11/extensions/Xfixes.h>

namespace {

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

// Asks the game's window to close, as a desktop's close button does.
void close_window(Display* d, Window win) {
    XEvent e = {};
    e.xclient.type = ClientMessage;
    e.xclient.window = win;
    e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = long(XInternAtom(d, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(d, win, False, NoEventMask, &e);
    XFlush(d);
}

}  // namespace

// A machine without a sound device (a server, a virtual display) still
// gets through the opening: each clip ends when its pictures do and the
// title comes up by itself, so the one key, pressed well after the clips'
// six and a half seconds, starts a new game and its clip.
TEST(Window, WithoutASoundDeviceTheClipsEndByThemselves) {
    if (!on_path("Xvfb")) GTEST_SKIP() << "no Xvfb";
    OpenDisplay x;
    Display* d = x.d;
    ASSERT_NE(d, nullptr) << "no virtual display came up";
    TempFolder work(false);
    fs::path disc = fs::canonical(fs::path(ZEL_DEMO_GAME) / ".." / "disc");
    fs::path state = work.dir / "state.json";
    work.write("keys.txt", "t2000 tap Return\n");
    Game game(x.name(), work.dir,
              {"--data", ZEL_DEMO_GAME, "--disc", disc.string(), "--keys", (work.dir / "keys.txt").string(),
               "--dump-state", state.string()},
              "no-such-sound-driver");
    // A loaded machine may start the game or the clips late: the key comes
    // twenty seconds in, the window is closed ten after it. Meanwhile the
    // window keeps the keyboard's focus, without which the game pauses.
    GameScreen g{d, game.pid};
    Window win = 0;
    for (int i = 0; i < 300; i++) {
        if (Window w = g.window()) win = w;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ASSERT_NE(win, 0u);
    close_window(d, win);
    EXPECT_EQ(game.wait(20), 0);
    std::string all;
    for (const auto& c : media_commands(read_text(state))) all += c + "\n";
    EXPECT_NE(all.find("3.avi alias avi"), std::string::npos) << all;
}

TEST(Window, ThePointerIsHiddenOverTheGameWindowOnly) {
    if (!on_path("Xvfb")) GTEST_SKIP() << "no Xvfb";
    OpenDisplay x;
    Display* d = x.d;
    ASSERT_NE(d, nullptr) << "no virtual display came up";
    int event_base, error_base;
    ASSERT_TRUE(XFixesQueryExtension(d, &event_base, &error_base));
    TempFolder config(false);
    EXPECT_TRUE(pointer_visible_at(d, DefaultRootWindow(d), 600, 500)) << "the desktop's pointer shows";

    for (bool fullscreen : {false, true}) {
        std::vector<std::string> args = {"--data", ZEL_DEMO_GAME};
        if (fullscreen) args.push_back("--fullscreen");
        Game game(x.name(), config.dir, args);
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
}

#endif
