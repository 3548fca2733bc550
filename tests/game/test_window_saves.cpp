// Saving and loading in a real window, with the keys a player presses:
// a new game saved from the system menu and left through it, then the
// same game continued from the title's slot chooser.
#include "window_fixture.h"

#if defined(ZEL_DEMO_GAME) && defined(ZEL_HAVE_X11)

namespace {

// The game's window once it is up, with the keyboard's focus.
Window focused_window(Display* d) {
    int w = 0, h = 0;
    Window win = 0;
    for (int tries = 0; tries < 200 && !win; tries++) {
        win = game_window(d, w, h);
        if (!win) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (win) {
        XSetInputFocus(d, win, RevertToParent, CurrentTime);
        XSync(d, False);
    }
    return win;
}

}  // namespace

TEST(WindowSaves, SavingAndLoadingFromTheSystemMenuAndTheTitle) {
    if (!on_path("Xvfb")) GTEST_SKIP() << "no Xvfb";
    OpenDisplay x;
    ASSERT_NE(x.d, nullptr) << "no virtual display came up";
    Display* d = x.d;
    TempFolder game(false), config(false);
    fs::copy(ZEL_DEMO_GAME, game.dir, fs::copy_options::recursive);
    std::string data = game.dir.string();
    {
        Game g(x.name(), config.dir, {"--data", data, "--dump-state", data + "/first.json"});
        Window win = focused_window(d);
        ASSERT_NE(win, 0u);
        std::this_thread::sleep_for(std::chrono::seconds(4));  // the title fades in
        press(d, win, XK_Return, 2500);                       // a new game
        press(d, win, XK_Escape, 1200);                       // the main menu
        for (int i = 0; i < 3; i++) press(d, win, XK_Down, 400);
        press(d, win, XK_Return, 1200);                       // system
        press(d, win, XK_Return, 2500);                       // save: the slots
        press(d, win, XK_Down, 800);
        press(d, win, XK_Return, 2500);                       // the second slot
        press(d, win, XK_Escape, 1200);
        for (int i = 0; i < 3; i++) press(d, win, XK_Down, 400);
        press(d, win, XK_Return, 1200);
        for (int i = 0; i < 4; i++) press(d, win, XK_Down, 400);
        press(d, win, XK_Return, 1200);                       // quit: the question
        press(d, win, XK_Right, 600);
        press(d, win, XK_Return, 500);
        EXPECT_EQ(g.wait(20), 0) << "the system menu ended the game";
    }
    std::string first = read_text(game.dir / "first.json");
    EXPECT_EQ(dumped(first, "save_counter"), 1);
    EXPECT_EQ(dumped(first, "current_slot"), 2);
    std::string slot = read_text(game.dir / "2.RPG");
    ASSERT_GE(slot.size(), 14064u);
    EXPECT_EQ(zc::rds16(reinterpret_cast<const uint8_t*>(slot.data())), 1);
    {
        Game g(x.name(), config.dir, {"--data", data, "--dump-state", data + "/second.json"});
        Window win = focused_window(d);
        ASSERT_NE(win, 0u);
        std::this_thread::sleep_for(std::chrono::seconds(4));
        press(d, win, XK_Down, 600);
        press(d, win, XK_Return, 2500);  // continue: the slots
        press(d, win, XK_Down, 800);
        press(d, win, XK_Return, 3000);  // the second slot, loaded
        press(d, win, XK_q, 1200);       // the quit question of the world
        press(d, win, XK_Right, 600);
        press(d, win, XK_Return, 500);
        EXPECT_EQ(g.wait(20), 0) << "the quit question ended the game";
    }
    std::string second = read_text(game.dir / "second.json");
    EXPECT_EQ(dumped(second, "loaded_counter"), 1);
    EXPECT_EQ(dumped(second, "current_slot"), 2);
    EXPECT_EQ(dumped(second, "current_scene"), 1);
}

#endif
