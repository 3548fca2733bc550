// Saving and loading in a real window, with the keys a player presses: a
// saved game continued from the title's slot chooser, saved again from the
// system menu and left through it, then that save continued. Each key that
// opens or closes a screen waits until the screen shows it.
// The game's headers before X11's, whose macros (None...) they would meet.
#include "game/shell/shell.h"
#include "game/state.h"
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

// Picture pixels that change when a screen opens or closes: inside the
// main menu, inside the system menu beside it, in the fifth slot of the
// chooser, in the first box of the two-choice question; the title.
struct Spot {
    int x, y;
};
constexpr Spot kMainMenu{20, 60}, kSystemMenu{100, 90}, kChooser{250, 165}, kQuestion{140, 112}, kTitle{160, 60};

// Presses the key and waits until the spot changes; false when it never did.
bool press_until(Display* d, Window win, KeySym key, Spot spot, int seconds = 20) {
    unsigned long before = game_pixel(d, win, spot.x, spot.y);
    press(d, win, key, 0);
    return wait_change(d, win, spot.x, spot.y, before, seconds);
}

// A copy of the demo with a game saved in slot 1: the party in the
// village, money 777. Continuing it enters the village without its
// opening dialog, so every key below goes to a screen that is waiting.
void saved_demo(const fs::path& dir) {
    fs::copy(ZEL_DEMO_GAME, dir, fs::copy_options::recursive);
    fs::path old = fs::current_path();
    fs::current_path(dir);
    zg::load_tables();
    fs::current_path(old);
    zg::G.current_scene = zg::G.next_scene = 1;
    zg::G.party_last = 0;
    zg::W.party[0].role = 0;
    zg::G.viewport_x = 576 - 160, zg::G.viewport_y = 608 - 112;
    zg::G.money = 777;
    zg::G.scene_music = 1;
    zg::G.chase_factor = 1;
    zg::G.screen_faded = true;
    zg::save_folder = dir.string();
    zg::save_counter = 0;
    ASSERT_EQ(zg::save_game(1), 0);
}

}  // namespace

TEST(WindowSaves, SavingAndLoadingFromTheSystemMenuAndTheTitle) {
    if (!on_path("Xvfb")) GTEST_SKIP() << "no Xvfb";
    OpenDisplay x;
    ASSERT_NE(x.d, nullptr) << "no virtual display came up";
    Display* d = x.d;
    TempFolder game(false), config(false);
    saved_demo(game.dir);
    std::string data = game.dir.string();
    // Continues slot 1 from the title.
    auto continue_slot = [&](Window win, int downs) {
        // The title, faded in whole.
        if (!wait_change(d, win, kTitle.x, kTitle.y, 0) || !wait_still(d, win, kTitle.x, kTitle.y)) return false;
        press(d, win, XK_Down, 1500);
        if (!press_until(d, win, XK_Return, kChooser)) return false;
        for (int i = 0; i < downs; i++) press(d, win, XK_Down, 1500);
        if (!press_until(d, win, XK_Return, kChooser)) return false;
        // The loaded scene, faded in whole.
        return wait_still(d, win, kMainMenu.x, kMainMenu.y);
    };
    {
        Game g(x.name(), config.dir, {"--data", data, "--dump-state", data + "/first.json"});
        Window win = focused_window(d);
        ASSERT_NE(win, 0u);
        ASSERT_TRUE(continue_slot(win, 0)) << "the title's chooser, slot 1";
        ASSERT_TRUE(press_until(d, win, XK_Escape, kMainMenu)) << "the main menu";
        press(d, win, XK_Up, 1500);  // up from the first item: the last, system
        ASSERT_TRUE(press_until(d, win, XK_Return, kSystemMenu)) << "the system menu";
        ASSERT_TRUE(press_until(d, win, XK_Return, kChooser)) << "save: the slots";
        press(d, win, XK_Down, 1500);
        press(d, win, XK_Return, 0);  // the second slot
        for (int i = 0; i < 200 && !fs::exists(game.dir / "2.RPG"); i++)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        ASSERT_TRUE(fs::exists(game.dir / "2.RPG")) << "saved in the second slot";
        std::this_thread::sleep_for(std::chrono::seconds(2));
        ASSERT_TRUE(press_until(d, win, XK_Escape, kMainMenu));
        press(d, win, XK_Up, 1500);
        ASSERT_TRUE(press_until(d, win, XK_Return, kSystemMenu));
        press(d, win, XK_Up, 1500);  // the last item, quit
        ASSERT_TRUE(press_until(d, win, XK_Return, kQuestion)) << "the quit question";
        press(d, win, XK_Right, 1500);
        press(d, win, XK_Return, 0);
        EXPECT_EQ(g.wait(30), 0) << "the system menu ended the game";
    }
    std::string first = read_text(game.dir / "first.json");
    EXPECT_EQ(dumped(first, "loaded_counter"), 1);
    EXPECT_EQ(dumped(first, "save_counter"), 2);
    EXPECT_EQ(dumped(first, "current_slot"), 2);
    std::string slot = read_text(game.dir / "2.RPG");
    ASSERT_GE(slot.size(), 14064u);
    EXPECT_EQ(zc::rds16(reinterpret_cast<const uint8_t*>(slot.data())), 2);
    EXPECT_EQ(zc::rds32(reinterpret_cast<const uint8_t*>(slot.data()) + 40), 777);
    {
        Game g(x.name(), config.dir, {"--data", data, "--dump-state", data + "/second.json"});
        Window win = focused_window(d);
        ASSERT_NE(win, 0u);
        ASSERT_TRUE(continue_slot(win, 1)) << "the title's chooser, slot 2";
        ASSERT_TRUE(press_until(d, win, XK_q, kQuestion)) << "the quit question of the world";
        press(d, win, XK_Right, 1500);
        press(d, win, XK_Return, 0);
        EXPECT_EQ(g.wait(30), 0) << "the quit question ended the game";
    }
    std::string second = read_text(game.dir / "second.json");
    EXPECT_EQ(dumped(second, "loaded_counter"), 2);
    EXPECT_EQ(dumped(second, "current_slot"), 2);
    EXPECT_EQ(dumped(second, "money"), 777);
    EXPECT_EQ(dumped(second, "current_scene"), 1);
}

#endif
