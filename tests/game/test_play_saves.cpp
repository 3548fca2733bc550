// Saved games played from keys: the title's second item opens the slot
// chooser; a saved slot continues that game, an empty one starts a new
// game, and cancelling goes back to the title.
#include "game_fixture.h"
#include "demo_copy.h"

#include "game/shell/shell.h"
#include "game/core/state.h"

#ifdef ZEL_DEMO_GAME

namespace {

// A copy of the demo game with a save in slot 2: money 777, viewport
// (96, 48), counter 4.
struct SavedDemo {
    TempFolder game{false};
    SavedDemo() {
        copy_demo_with_tables(game.dir);
        zel::game::globals.current_scene = 1;
        zel::game::globals.money = 777;
        zel::game::globals.viewport_x = 96, zel::game::globals.viewport_y = 48;
        zel::game::save_folder = game.dir.string();
        zel::game::save_counter = 3;
        EXPECT_EQ(zel::game::save_game(2), 0);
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

// A new game, then the keys one after another, 25 ticks apart, from the
// third world frame on.
std::string new_game_then(const std::vector<std::string>& keys) {
    std::string script = std::string(kPastTitle) + kPastIntro + "f3 tap " + keys.front() + "\n";
    for (size_t i = 1; i < keys.size(); i++) script += "+25 tap " + keys[i] + "\n";
    return script;
}

// The main menu's fourth item, the system menu.
const std::vector<std::string> kSystemMenu = {"Escape", "Down", "Down", "Down", "Return"};

std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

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
    std::string s = demo.play(std::string(kContinue) + "t340 tap Down\nt360 tap Down\nt380 tap Return\n" + kPastIntro);
    EXPECT_EQ(dumped(s, "loaded_counter"), 0);
    EXPECT_EQ(dumped(s, "current_slot"), 3);
    EXPECT_EQ(dumped(s, "money"), 0);
    EXPECT_EQ(dumped(s, "world_frames"), 5);
    // Cancelled: the title again, whose first item starts a new game.
    s = demo.play(std::string(kContinue) + "t340 tap Escape\nt400 tap Return\n" + kPastIntro);
    EXPECT_EQ(dumped(s, "loaded_counter"), 0);
    EXPECT_EQ(dumped(s, "current_slot"), 0);
    EXPECT_EQ(dumped(s, "money"), 0);
    EXPECT_EQ(dumped(s, "world_frames"), 5);
}

TEST(PlaySaves, TheSystemMenuSavesAboveEveryExistingSlot) {
    SavedDemo demo;
    // Save, the second slot.
    std::string s = demo.play(new_game_then(kSystemMenu + std::vector<std::string>{"Return", "Down", "Return"}), 12);
    EXPECT_EQ(dumped(s, "world_frames"), 12);
    EXPECT_EQ(dumped(s, "save_counter"), 5);
    EXPECT_EQ(dumped(s, "current_slot"), 2);
    std::string slot = read_text(demo.game.dir / "2.RPG");
    ASSERT_EQ(slot.size(), 14064u + 32 * size_t(zel::game::tables.store_count));
    EXPECT_EQ(zel::common::rds16(reinterpret_cast<const uint8_t*>(slot.data())), 5);
    EXPECT_EQ(zel::common::rds32(reinterpret_cast<const uint8_t*>(slot.data()) + 40), 0);  // the new game's money
}

TEST(PlaySaves, TheSystemMenuLoadsAGameAndTheWorldEntersItsScene) {
    SavedDemo demo;
    // Load, the second slot.
    std::string s =
        demo.play(new_game_then(kSystemMenu + std::vector<std::string>{"Down", "Return", "Down", "Return"}), 12);
    EXPECT_EQ(dumped(s, "world_frames"), 12);
    EXPECT_EQ(dumped(s, "loaded_counter"), 4);
    EXPECT_EQ(dumped(s, "money"), 777);
    EXPECT_EQ(dumped(s, "viewport_x"), 96);
    EXPECT_EQ(dumped(s, "current_scene"), 1);
    EXPECT_EQ(dumped(s, "next_scene"), 1);
    // An empty slot loads nothing.
    s = demo.play(new_game_then(kSystemMenu + std::vector<std::string>{"Down", "Return", "Down", "Down", "Return"}),
                  12);
    EXPECT_EQ(dumped(s, "loaded_counter"), 0);
    EXPECT_EQ(dumped(s, "money"), 0);
}

// A real full disk: the game folder on a small memory file system (in a
// user and mount namespace of its own), nearly filled before the game saves.
TEST(PlaySaves, AFullDiskKeepsTheOldSaveAndTellsThePlayer) {
    SavedDemo demo;
    if (std::system("unshare -rm true 2>/dev/null") != 0) GTEST_SKIP() << "no mount namespaces here";
    demo.game.write("keys.txt", new_game_then(kSystemMenu + std::vector<std::string>{"Return", "Down", "Return"}) +
                                    "+60 tap Return\n");
    fs::path small = demo.game.dir / "small";
    fs::create_directory(small);
    std::string old_slot = read_text(demo.game.dir / "2.RPG");
    std::string g = demo.game.dir.string(), m = small.string();
    demo.game.write("full.sh",
                    "set -e\n"
                    "mount -t tmpfs -o size=2m tmpfs '" +
                        m +
                        "'\n"
                        "cd '" +
                        g +
                        "'\n"
                        "cp *.MKF *.mkf *.DAT *.MSG 2.RPG '" +
                        m +
                        "'\n"
                        "free=$(df -k --output=avail '" +
                        m +
                        "' | tail -1)\n"
                        "dd if=/dev/zero of='" +
                        m +
                        "/filler' bs=1k count=$((free - 8)) 2>/dev/null || true\n"
                        "'" ZEL_BIN_DIR "/zel' --headless --data '" +
                        m + "' --disc '" + stub_disc() +
                        "' --frames 12 --keys keys.txt"
                        " --dump-state state.json 2>err.txt\n"
                        "cp '" +
                        m +
                        "/2.RPG' after.RPG\n"
                        "ls -a '" +
                        m + "' > files.txt\n");
    ASSERT_EQ(std::system(("unshare -rm sh '" + g + "/full.sh'").c_str()), 0) << read_text(demo.game.dir / "err.txt");
    std::string err = read_text(demo.game.dir / "err.txt");
    EXPECT_NE(err.find("No space left on device"), std::string::npos) << err;
    EXPECT_TRUE(read_text(demo.game.dir / "after.RPG") == old_slot);
    std::string s = read_text(demo.game.dir / "state.json");
    EXPECT_EQ(dumped(s, "world_frames"), 12);
    EXPECT_EQ(dumped(s, "save_counter"), 4);  // as the chooser found it
    // No temporary file was left on the full disk.
    std::string files = read_text(demo.game.dir / "files.txt");
    EXPECT_EQ(files.find(".2.RPG"), std::string::npos) << files;
}

#endif
