// Saving and loading in a real window, with the keys a player presses: a
// saved game continued from the title's slot chooser, saved again from the
// system menu and left through it, then that save continued and the first
// one loaded from the system menu. Each key is held until the screen shows
// that the game took it.
#include "window_fixture.h"

#if defined(ZEL_DEMO_GAME) && defined(ZEL_HAVE_X11)

namespace {

// Picture spots: the main menu's box (the village's spots), the system
// menu beside it, the two boxes of the two-choice question. Entries, which
// change colour when selected: the main menu's last item (system), the
// system menu's last (quit) and its second (load), the question's second box.
const Spots kMainMenu = kVillage, kSystemMenu{{107, 95}}, kQuestion{{140, 112}, {230, 118}};
constexpr Spot kSystemItem{20, 110}, kQuitItem{60, 151}, kLoadItem{72, 95}, kSecondChoice{225, 111};

}  // namespace

TEST(WindowSaves, SavingAndLoadingFromTheSystemMenuAndTheTitle) {
    if (!on_path("Xvfb")) GTEST_SKIP() << "no Xvfb";
    OpenDisplay x;
    ASSERT_NE(x.d, nullptr) << "no virtual display came up";
    Display* d = x.d;
    TempFolder game(false), config(false);
    saved_demo(game.dir);
    std::string data = game.dir.string();
    // Opens the system menu from the world; `menu` is the main menu's inside.
    std::vector<unsigned long> menu;
    auto system_menu = [&](const GameScreen& g) {
        if (!hold_until_shown(g, XK_Escape, kMainMenu)) return "the main menu";
        menu = colours(g, kMainMenu);
        // Up from the first item: the last, system.
        if (!hold_until_changed(g, XK_Up, kSystemItem)) return "system";
        if (!hold_until_shown(g, XK_Return, kSystemMenu)) return "the system menu";
        return "";
    };
    // Answers the quit question with its second choice, which ends the game.
    auto quit = [&](const GameScreen& g) {
        if (!hold_until_changed(g, XK_Right, kSecondChoice)) return false;
        g.key(XK_Return, true);
        return true;
    };
    {
        Game game_run(x.name(), config.dir, {"--data", data, "--dump-state", data + "/first.json"});
        GameScreen g{d, game_run.pid};
        ASSERT_STREQ(continue_slot(g, false), "");
        ASSERT_STREQ(system_menu(g), "");
        ASSERT_TRUE(hold_until_shown(g, XK_Return, kChooser)) << "save: the slots";
        ASSERT_TRUE(hold_until_changed(g, XK_Down, kSecondSlot));
        ASSERT_TRUE(hold_until(g, XK_Return, [&] { return fs::exists(game.dir / "2.RPG"); }))
            << "saved in the second slot";
        // The menus closed, the village again.
        ASSERT_TRUE(wait_still(g, kMainMenu, 0, menu));
        ASSERT_STREQ(system_menu(g), "");
        // Up from the first item: the last, quit.
        ASSERT_TRUE(hold_until_changed(g, XK_Up, kQuitItem));
        ASSERT_TRUE(hold_until_shown(g, XK_Return, kQuestion)) << "the quit question";
        ASSERT_TRUE(quit(g));
        EXPECT_EQ(game_run.wait(30), 0) << "the system menu ended the game";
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
        Game game_run(x.name(), config.dir, {"--data", data, "--dump-state", data + "/second.json"});
        GameScreen g{d, game_run.pid};
        ASSERT_STREQ(continue_slot(g, true), "");
        // Load, the first slot.
        ASSERT_STREQ(system_menu(g), "");
        ASSERT_TRUE(hold_until_changed(g, XK_Down, kLoadItem));
        ASSERT_TRUE(hold_until_shown(g, XK_Return, kChooser)) << "load: the slots";
        ASSERT_TRUE(hold_until_changed(g, XK_Return, kChooser[0])) << "loading";
        // The menus gone and the loaded scene faded in whole.
        ASSERT_TRUE(wait_still(g, kMainMenu, 0, menu));
        ASSERT_TRUE(hold_until_shown(g, XK_q, kQuestion)) << "the quit question of the world";
        ASSERT_TRUE(quit(g));
        EXPECT_EQ(game_run.wait(30), 0) << "the quit question ended the game";
    }
    std::string second = read_text(game.dir / "second.json");
    EXPECT_EQ(dumped(second, "loaded_counter"), 1);
    EXPECT_EQ(dumped(second, "current_slot"), 1);
    EXPECT_EQ(dumped(second, "money"), 777);
    EXPECT_EQ(dumped(second, "current_scene"), 1);
}

#endif
