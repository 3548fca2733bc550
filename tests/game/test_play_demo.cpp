// The demo played from keys as a player would: the chest's herb and coins,
// a herb bought in the shop, Qiu joining the party, the game saved from the
// system menu and continued from the title.
#include "game_fixture.h"

#ifdef ZEL_DEMO_GAME

namespace {

struct Script {
    std::string text;
    void key(const std::string& k, int after) { text += "+" + std::to_string(after) + " tap " + k + "\n"; }
    void walk(const std::string& k, int steps) {
        for (int i = 0; i < steps; i++) key(k, 20);
    }
};

// From the title through the village: the chest, the shop, Qiu.
Script play_the_village() {
    Script s;
    s.text = "t300 tap Return\nt2800 tap Return\n";  // a new game; after the opening night, the waking lines
    for (int i = 0; i < 5; i++) s.key("Return", 30);
    // To the chest north of the plaza, facing it.
    s.walk("Left", 4);
    s.walk("Up", 8);
    s.walk("Left", 5);
    s.walk("Up", 1);
    s.key("Return", 30);  // search: the chest opens
    s.key("Return", 60);
    s.key("Return", 60);
    // To the shopkeeper before the stone house, round the chest.
    s.walk("Right", 1);
    s.walk("Up", 1);
    s.walk("Right", 15);
    s.key("Return", 30);   // talk
    s.key("Right", 90);    // "buy?" yes
    s.key("Return", 30);   // the shop
    s.key("Return", 70);   // the herb
    s.key("Right", 50);    // yes
    s.key("Return", 30);   // bought
    s.key("Escape", 70);   // leave the shop
    s.key("Return", 70);   // farewell
    // To Qiu by the purple house.
    s.walk("Left", 11);
    s.walk("Down", 12);
    s.walk("Left", 1);
    for (int i = 0; i < 5; i++) s.key("Return", 40);  // her lines, and she joins
    return s;
}

int herbs(const std::string& state) {
    // The inventory's first record holds the herbs: [70,N,0].
    const std::string first = "\"inventory\":[[70,";
    size_t at = state.find(first);
    return at == std::string::npos ? -1 : std::stoi(state.substr(at + first.size()));
}

}  // namespace

TEST(PlayDemo, ChestShopNewMemberThenSaveAndContinue) {
    TempFolder game(false);
    fs::copy(ZEL_DEMO_GAME, game.dir, fs::copy_options::recursive);
    Script s = play_the_village();
    // Save in the first slot from the system menu.
    s.key("Escape", 60);
    s.key("Up", 30);
    s.key("Return", 30);
    s.key("Return", 30);
    s.key("Return", 60);
    game.write("keys.txt", s.text);
    auto r = run_zel({"--headless", "--data", game.dir.string(), "--frames", "240", "--keys",
                      (game.dir / "keys.txt").string(), "--dump-state", (game.dir / "first.json").string()},
                     game.dir);
    ASSERT_EQ(r.status, 0) << r.err;
    std::string first = read_text(game.dir / "first.json");
    EXPECT_EQ(dumped(first, "money"), 40) << "fifty from the chest, ten for a herb";
    EXPECT_EQ(herbs(first), 2) << "one from the chest, one bought";
    EXPECT_EQ(dumped(first, "party_last"), 1) << "Qiu joined";
    EXPECT_EQ(dumped(first, "save_counter"), 1);
    ASSERT_TRUE(fs::exists(game.dir / "1.RPG"));

    // A new run continues the saved game from the title.
    game.write("keys.txt", "t300 tap Down\nt320 tap Return\nt360 tap Return\n");
    r = run_zel({"--headless", "--data", game.dir.string(), "--frames", "5", "--keys",
                 (game.dir / "keys.txt").string(), "--dump-state", (game.dir / "second.json").string()},
                game.dir);
    ASSERT_EQ(r.status, 0) << r.err;
    std::string second = read_text(game.dir / "second.json");
    EXPECT_EQ(dumped(second, "loaded_counter"), 1);
    EXPECT_EQ(dumped(second, "money"), 40);
    EXPECT_EQ(herbs(second), 2);
    EXPECT_EQ(dumped(second, "party_last"), 1);
    EXPECT_EQ(dumped(second, "party_x"), dumped(first, "party_x"));
    EXPECT_EQ(dumped(second, "party_y"), dumped(first, "party_y"));
}

#endif
