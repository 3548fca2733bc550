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
    EXPECT_EQ(zel::common::rds16(reinterpret_cast<const uint8_t*>(slot.data())), 2);
    EXPECT_EQ(zel::common::rds32(reinterpret_cast<const uint8_t*>(slot.data()) + 40), 777);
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

namespace {

// The picture of a rectangle of the game's screen (320 x 200 coordinates),
// pixel by pixel; empty while there is no window.
std::vector<unsigned long> block(const GameScreen& g, int x0, int y0, int x1, int y1) {
    std::vector<unsigned long> v;
    Window w = g.window();
    XWindowAttributes a;
    if (!w || !XGetWindowAttributes(g.d, w, &a) || a.width < 320 || a.height < 200) return v;
    int sx = a.width / 320, sy = a.height / 200;
    XImage* img =
        XGetImage(g.d, w, x0 * sx, y0 * sy, unsigned((x1 - x0) * sx), unsigned((y1 - y0) * sy), AllPlanes, ZPixmap);
    if (!img) return v;
    for (int y = 0; y < y1 - y0; y++)
        for (int x = 0; x < x1 - x0; x++) v.push_back(XGetPixel(img, x * sx + sx / 2, y * sy + sy / 2));
    XDestroyImage(img);
    return v;
}

// A player's quick taps of one key through the X test extension, as a
// keyboard makes them: each held 25 ms, 25 ms apart.
bool quick_taps(const std::string& display, const char* key, int taps) {
    std::string command = "DISPLAY=" + display + " xdotool";
    for (int i = 0; i < taps; i++)
        command += std::string(i ? " sleep 0.025" : "") + " keydown " + key + " sleep 0.025 keyup " + key;
    return std::system(command.c_str()) == 0;
}

// Entry rectangles: a slot of the chooser (its name), an item of the main
// menu (its word).
struct Entry {
    int x0, y0, x1, y1;
};
Entry slot_entry(int i) { return {190, 4 + 38 * i + 6, 250, 4 + 38 * i + 28}; }
Entry menu_entry(int i) { return {14, 48 + 18 * i, 62, 64 + 18 * i}; }

// The pictures of entries 0 to count - 1.
std::vector<std::vector<unsigned long>> entries(const GameScreen& g, Entry (*entry_of)(int), int count) {
    std::vector<std::vector<unsigned long>> v;
    for (int i = 0; i < count; i++) {
        Entry e = entry_of(i);
        v.push_back(block(g, e.x0, e.y0, e.x1, e.y1));
    }
    return v;
}

// Of the entries, exactly `want` looks unlike its unselected picture: the
// cursor there and nowhere else.
bool selected_now(const GameScreen& g, Entry (*entry_of)(int),
                  const std::vector<std::vector<unsigned long>>& unselected, int want) {
    auto now = entries(g, entry_of, int(unselected.size()));
    bool ok = true;
    for (size_t k = 0; k < now.size(); k++) ok = ok && ((now[k] != unselected[k]) == (int(k) == want));
    return ok;
}

// Waits up to three seconds for the cursor to be at `want`.
bool selected_is(const GameScreen& g, Entry (*entry_of)(int), const std::vector<std::vector<unsigned long>>& unselected,
                 int want) {
    for (int i = 0; i < 30; i++) {
        if (selected_now(g, entry_of, unselected, want)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

// Two quick taps of `key` move the cursor from `from` to `to`. A machine
// too busy to look at the keyboard while a key was down misses it (the
// game sees only keys down when it looks), so up to three tries, the
// cursor put back with `back` held in between; a game that drops the
// second tap while it draws drops it every time.
bool double_tap_moves(const GameScreen& g, const std::string& display, const char* key, KeySym back,
                      Entry (*entry_of)(int), const std::vector<std::vector<unsigned long>>& unselected, int from,
                      int to) {
    for (int tries = 0; tries < 3; tries++) {
        if (!selected_now(g, entry_of, unselected, from) &&
            !hold_until(
                g, back, [&] { return selected_now(g, entry_of, unselected, from); }, 10))
            return false;
        if (!quick_taps(display, key, 2)) return false;
        if (selected_is(g, entry_of, unselected, to)) return true;
    }
    return false;
}

}  // namespace

// Two quick presses of Down, each shorter than a screen took to come up
// before screens were shown whole, move the cursor twice: in the title's
// slot chooser, and in the main menu of the world.
TEST(WindowSaves, QuickDoublePressesAreBothTaken) {
    if (!on_path("Xvfb")) GTEST_SKIP() << "no Xvfb";
    if (!on_path("xdotool")) GTEST_SKIP() << "no xdotool";
    OpenDisplay x;
    ASSERT_NE(x.d, nullptr) << "no virtual display came up";
    TempFolder game(false), config(false);
    saved_demo(game.dir);
    std::string data = game.dir.string();
    Game run(x.name(), config.dir, {"--data", data, "--dump-state", data + "/state.json"});
    GameScreen g{x.d, run.pid};
    ASSERT_TRUE(wait_still(g, kTitle, 0)) << "the title";
    ASSERT_TRUE(hold_until_changed(g, XK_Down, kContinueItem));
    ASSERT_TRUE(hold_until_shown(g, XK_Return, kChooser)) << "the slots";

    // The slots, the first selected; the second's and third's look now is
    // their unselected one. The first's comes once the cursor has left it.
    auto slots = entries(g, slot_entry, 3);
    // The first slot's unselected look, once the cursor has left it.
    ASSERT_TRUE(hold_until(g, XK_Down, [&] { return entries(g, slot_entry, 1)[0] != slots[0]; }));
    ASSERT_TRUE(wait_still(g, {{220, 13}}));
    std::vector<std::vector<unsigned long>> unselected = {entries(g, slot_entry, 1)[0], slots[1], slots[2]};
    ASSERT_TRUE(hold_until(g, XK_Up, [&] { return selected_now(g, slot_entry, unselected, 0); }));
    EXPECT_TRUE(double_tap_moves(g, x.name(), "Down", XK_Up, slot_entry, unselected, 0, 2))
        << "two presses of Down: the third slot";
    EXPECT_TRUE(double_tap_moves(g, x.name(), "Up", XK_Down, slot_entry, unselected, 2, 0))
        << "two presses of Up: the first slot again";
    // The first slot is loaded: the village, then its main menu.
    ASSERT_TRUE(hold_until(g, XK_Up, [&] { return selected_now(g, slot_entry, unselected, 0); }));
    ASSERT_TRUE(hold_until_changed(g, XK_Return, kChooser[0])) << "loading";
    ASSERT_TRUE(wait_still(g, kMainMenu, 0)) << "the loaded scene";
    ASSERT_TRUE(hold_until_shown(g, XK_Escape, kMainMenu)) << "the main menu";

    auto items = entries(g, menu_entry, 3);
    ASSERT_TRUE(hold_until(g, XK_Down, [&] { return entries(g, menu_entry, 1)[0] != items[0]; }));
    ASSERT_TRUE(wait_still(g, {{30, 55}}));
    std::vector<std::vector<unsigned long>> plain = {entries(g, menu_entry, 1)[0], items[1], items[2]};
    ASSERT_TRUE(hold_until(g, XK_Up, [&] { return selected_now(g, menu_entry, plain, 0); }));
    EXPECT_TRUE(double_tap_moves(g, x.name(), "Down", XK_Up, menu_entry, plain, 0, 2))
        << "two presses of Down: the third item";

    // Closed, and the game left through the quit question.
    ASSERT_TRUE(hold_until(g, XK_Escape, [&] { return entries(g, menu_entry, 1)[0] != plain[0]; }));
    ASSERT_TRUE(hold_until_shown(g, XK_q, kQuestion)) << "the quit question";
    ASSERT_TRUE(hold_until_changed(g, XK_Right, kSecondChoice));
    g.key(XK_Return, true);
    EXPECT_EQ(run.wait(30), 0);
}

#endif
