// Saving and loading in a real window, with the keys a player presses: a
// saved game continued from the title's slot chooser, saved again from the
// system menu and left through it, then that save continued and the first
// one loaded from the system menu. Each key is held until the screen shows
// that the game took it.
// The game's headers before X11's, whose macros (None...) they would meet.
#include "game/shell/shell.h"
#include "game/state.h"
#include "window_fixture.h"

#if defined(ZEL_DEMO_GAME) && defined(ZEL_HAVE_X11)

namespace {

// Picture spots. Screens, two far-apart spots inside each where the world
// shows below: the title's letters; the main menu's box (grass and the
// house's wall in the village), the system menu beside it, the fifth slot
// of the chooser, the two boxes of the two-choice question. Entries, which
// change colour when selected: the title's second item, the chooser's
// second slot, the main menu's last item (system), the system menu's last
// (quit) and its second (load), the question's second box.
const Spots kTitle{{160, 60}}, kMainMenu{{13, 88}, {60, 50}}, kSystemMenu{{107, 95}}, kChooser{{250, 165}},
    kQuestion{{140, 112}, {230, 118}};
constexpr Spot kContinueItem{137, 120}, kSecondSlot{205, 54}, kSystemItem{20, 110}, kQuitItem{60, 151},
    kLoadItem{72, 95}, kSecondChoice{225, 111};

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
    // Continues a slot from the title: slot 1, or 2 with `second`.
    auto continue_slot = [&](const GameScreen& g, bool second) {
        // The title, faded in whole.
        if (!wait_still(g, kTitle, 0)) return "the title";
        if (!hold_until_changed(g, XK_Down, kContinueItem)) return "the title's second item";
        if (!hold_until_shown(g, XK_Return, kChooser)) return "the slots";
        if (second && !hold_until_changed(g, XK_Down, kSecondSlot)) return "the second slot";
        if (!hold_until_changed(g, XK_Return, kChooser[0])) return "loading";
        // The loaded scene, faded in whole.
        if (!wait_still(g, kMainMenu, 0)) return "the loaded scene";
        return "";
    };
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
