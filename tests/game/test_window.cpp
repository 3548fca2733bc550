// The game in a real window on a virtual X display: the mouse pointer is
// hidden over the game's window, in a window and in full screen, and shows
// over everything else and once the game has ended.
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

}  // namespace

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
