// Saved games played from keys: the title's second item opens the slot
// chooser; a saved slot continues that game, an empty one starts a new
// game, and cancelling goes back to the title.
#include "game_fixture.h"

#include "game/shell/shell.h"
#include "game/state.h"

#ifdef ZEL_DEMO_GAME

namespace {

// The number after "name": in a state dump; -99999 when it is not there.
long dumped(const std::string& s, const std::string& name) {
    size_t at = s.find("\"" + name + "\":");
    return at == std::string::npos ? -99999 : std::stol(s.substr(at + name.size() + 3));
}

// A copy of the demo game with a save in slot 2: money 777, viewport
// (96, 48), counter 4.
struct SavedDemo {
    TempFolder game{false};
    SavedDemo() {
        fs::copy(ZEL_DEMO_GAME, game.dir, fs::copy_options::recursive);
        fs::path old = fs::current_path();
        fs::current_path(game.dir);
        zg::load_tables();
        fs::current_path(old);
        zg::G.current_scene = 1;
        zg::G.money = 777;
        zg::G.viewport_x = 96, zg::G.viewport_y = 48;
        zg::save_folder = game.dir.string();
        zg::save_counter = 3;
        EXPECT_EQ(zg::save_game(2), 0);
    }
    std::string play(const std::string& keys, int frames = 5) {
        game.write("keys.txt", keys);
        auto r = run_zel({"--headless", "--data", game.dir.string(), "--frames", std::to_string(frames), "--keys",
                          (game.dir / "keys.txt").string(), "--dump-state", (game.dir / "state.json").string()},
                         game.dir);
        EXPECT_EQ(r.status, 0) << r.err;
        return read_text(game.dir / "state.json");
    }
};

// The title menu's second item, then the chooser.
const char kContinue[] = "t300 tap Down\nt320 tap Return\n";

}  // namespace

TEST(PlaySaves, TheTitleContinuesASavedGame) {
    SavedDemo demo;
    std::string s = demo.play(std::string(kContinue) + "t340 tap Down\nt360 tap Return\n");
    EXPECT_EQ(dumped(s, "loaded_counter"), 4);
    EXPECT_EQ(dumped(s, "current_slot"), 2);
    EXPECT_EQ(dumped(s, "money"), 777);
    EXPECT_EQ(dumped(s, "viewport_x"), 96);
    EXPECT_EQ(dumped(s, "current_scene"), 1);
    EXPECT_EQ(dumped(s, "world_frames"), 5);
    // The chooser raised the counter to the newest slot.
    EXPECT_EQ(dumped(s, "save_counter"), 4);
}

TEST(PlaySaves, AnEmptySlotStartsANewGameAndCancelGoesBackToTheTitle) {
    SavedDemo demo;
    // Slot 3 is empty.
    std::string s = demo.play(std::string(kContinue) + "t340 tap Down\nt360 tap Down\nt380 tap Return\n");
    EXPECT_EQ(dumped(s, "loaded_counter"), 0);
    EXPECT_EQ(dumped(s, "current_slot"), 3);
    EXPECT_EQ(dumped(s, "money"), 0);
    EXPECT_EQ(dumped(s, "world_frames"), 5);
    // Cancelled: the title again, whose first item starts a new game.
    s = demo.play(std::string(kContinue) + "t340 tap Escape\nt400 tap Return\n");
    EXPECT_EQ(dumped(s, "loaded_counter"), 0);
    EXPECT_EQ(dumped(s, "current_slot"), 0);
    EXPECT_EQ(dumped(s, "money"), 0);
    EXPECT_EQ(dumped(s, "world_frames"), 5);
}

#endif
