// Full screen and back in a real window, on a display with a window manager
// and on one without: F11 pressed twice, and Alt+Enter pressed twice, give
// back the window at its size with the picture where it was; Alt+Enter
// never reaches the game, though Alt alone opens its menu.
#include "window_fixture.h"

#if defined(ZEL_DEMO_GAME) && defined(ZEL_HAVE_X11)

namespace {

// Spots of the village all over the picture: an offset or scaled picture
// shows other colours at nearly all of them.
const Spots kAllOver{{13, 88}, {60, 50}, {300, 20}, {20, 180}, {300, 180}, {160, 30}, {250, 120}};

struct Size {
    int w = 0, h = 0;
    bool operator==(const Size&) const = default;
};

Size window_size(const GameScreen& g) {
    XWindowAttributes a;
    Window w = g.window();
    if (!w || !XGetWindowAttributes(g.d, w, &a)) return {};
    return {a.width, a.height};
}

// Presses and lets go of a key, with `modifier` (if not 0) held around it.
void press(const GameScreen& g, KeySym key, KeySym modifier = 0) {
    if (modifier) g.key(modifier, true);
    g.key(key, true);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    g.key(key, false);
    if (modifier) g.key(modifier, false);
}

// Switches to full screen and back with the key (and modifier); with a
// window manager, the window must fill the screen in between.
void twice(const GameScreen& g, bool manager, KeySym key, KeySym modifier, const Size& windowed) {
    press(g, key, modifier);
    if (manager) EXPECT_TRUE(within(20, [&] { return window_size(g) == Size{1280, 1024}; })) << "full screen";
    else std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    press(g, key, modifier);
    EXPECT_TRUE(within(20, [&] { return window_size(g) == windowed; })) << "the window's size given back";
}

void run(bool manager) {
    OpenDisplay x;
    ASSERT_NE(x.d, nullptr) << "no virtual display came up";
    std::unique_ptr<WindowManager> wm;
    if (manager) {
        wm = std::make_unique<WindowManager>(x.d, x.name());
        ASSERT_TRUE(wm->up) << "openbox did not come up";
    }
    TempFolder game(false), config(false);
    saved_demo(game.dir);
    Game game_run(x.name(), config.dir, {"--data", game.dir.string(), "--scale", "2"});
    GameScreen g{x.d, game_run.pid};
    ASSERT_STREQ(continue_slot(g, false), "");
    const Size windowed = window_size(g);
    ASSERT_EQ(windowed, (Size{640, 400}));
    const std::vector<unsigned long> village = colours(g, kAllOver);
    // Someone walking by a spot moves on: the picture is where it was once
    // every spot shows its colour again.
    auto as_before = [&] { return within(20, [&] { return colours(g, kAllOver) == village; }); };

    twice(g, manager, XK_F11, 0, windowed);
    EXPECT_TRUE(as_before()) << "F11 twice: the picture where it was";

    twice(g, manager, XK_Return, XK_Alt_L, windowed);
    EXPECT_TRUE(as_before()) << "Alt+Enter twice: the picture where it was, no menu over it";
    // Still none a while later.
    std::this_thread::sleep_for(std::chrono::seconds(2));
    EXPECT_TRUE(as_before()) << "Alt+Enter opened a menu";

    // Alt alone is still the menu key: the menu covers the village's spots.
    const std::vector<unsigned long> before = colours(g, kVillage);
    press(g, XK_Alt_L);
    EXPECT_TRUE(within(20, [&] { return all_changed(g, kVillage, before); })) << "Alt opens the main menu";
}

}  // namespace

TEST(WindowFullScreen, SwitchesBackCleanlyWithoutAWindowManager) {
    if (!on_path("Xvfb")) GTEST_SKIP() << "no Xvfb";
    run(false);
}

TEST(WindowFullScreen, SwitchesBackCleanlyUnderAWindowManager) {
    if (!on_path("Xvfb")) GTEST_SKIP() << "no Xvfb";
    if (!on_path("openbox")) GTEST_SKIP() << "no openbox";
    run(true);
}

#endif
