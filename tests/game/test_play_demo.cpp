// The demo played from keys as a player would: the chest's herb and coins,
// a herb bought in the shop, Qiu joining the party, the game saved from the
// system menu and continued from the title.
#include <functional>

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
    s.key("Return", 30);  // talk
    s.key("Right", 90);   // "buy?" yes
    s.key("Return", 30);  // the shop
    s.key("Return", 70);  // the herb
    s.key("Right", 50);   // yes
    s.key("Return", 30);  // bought
    s.key("Escape", 70);  // leave the shop
    s.key("Return", 70);  // farewell
    // To Qiu by the purple house.
    s.walk("Left", 11);
    s.walk("Down", 12);
    s.walk("Left", 1);
    for (int i = 0; i < 5; i++) s.key("Return", 40);  // her lines, and she joins
    return s;
}

// Record n (from 0) of a dumped table of records ("/tables/roles",
// "/working/scene_objects"); none when it is not there.
std::vector<long> dumped_record(const std::string& state, const std::string& table, size_t n) {
    std::vector<std::vector<long>> records = dumped_records(state, table);
    return n < records.size() ? records[n] : std::vector<long>{};
}

int herbs(const std::string& state) {
    // The inventory's first record holds the herbs: [70,N,0].
    std::vector<long> first = dumped_record(state, "/working/inventory", 0);
    return first.size() >= 2 && first[0] == 70 ? int(first[1]) : -1;
}

// The adventure from the title to the ending, one key script a stretch.
// Each stretch is played from the title with the keys of those before it,
// and the dumped state is checked where it ends.
struct Stretch {
    const char* name;
    std::function<void(Script&)> keys;
    int frames;  // world frames by which it is over
};

void down_the_lane_to_the_blobs(Script& s) {
    s.walk("Down", 3);
    s.walk("Right", 14);
    for (int i = 0; i < 80; i++) s.key("Return", 40);  // attack every round
}

void up_the_road_to_the_warden(Script& s) {
    s.walk("Left", 8);
    s.walk("Up", 46);
    for (int i = 0; i < 150; i++) s.key("Return", 40);
}

void on_to_the_road_end(Script& s) {
    s.walk("Right", 18);
    s.walk("Up", 21);
    for (int i = 0; i < 10; i++) s.key("Return", 100);  // Lin's words; the clips take no key
}

// Scene object records of the village (scene-local numbers from 1).
constexpr size_t kBlobs = 7, kWarden = 9, kCastleRoad = 15;
constexpr int kObjectState = 6, kRoleLevel = 6;

}  // namespace

TEST(PlayDemo, FromTheTitleToTheEndingStretchByStretch) {
    const Stretch stretches[] = {
        {"village: chest, shop, Qiu", [](Script& s) { s = play_the_village(); }, 400},
        {"the south lane: the blobs", down_the_lane_to_the_blobs, 700},
        {"the castle road: the warden", up_the_road_to_the_warden, 1200},
        {"the road's end: the ending", on_to_the_road_end, 4000},
    };
    TempFolder game(false);
    fs::copy(ZEL_DEMO_GAME, game.dir, fs::copy_options::recursive);
    Script keys;
    for (size_t k = 0; k < std::size(stretches); k++) {
        const Stretch& stretch = stretches[k];
        SCOPED_TRACE(std::string("stretch ") + std::to_string(k + 1) + ", " + stretch.name);
        stretch.keys(keys);
        game.write("keys.txt", keys.text);
        auto r = run_zel(
            {"--headless", "--data", game.dir.string(), "--seed", "8", "--frames", std::to_string(stretch.frames),
             "--keys", (game.dir / "keys.txt").string(), "--dump-state", (game.dir / "state.json").string()},
            game.dir);
        ASSERT_EQ(r.status, 0) << r.err;
        std::string state = read_text(game.dir / "state.json");
        auto object_state = [&](size_t n) {
            auto o = dumped_record(state, "/working/scene_objects", n - 1);
            return o.size() > size_t(kObjectState) ? o[kObjectState] : -99999;
        };
        auto level = [&]() {
            auto role = dumped_record(state, "/tables/roles", 0);
            return role.size() > size_t(kRoleLevel) ? role[kRoleLevel] : -99999;
        };
        EXPECT_EQ(dumped(state, "current_scene"), 1);
        EXPECT_EQ(dumped(state, "party_last"), 1) << "Lin and Qiu";
        EXPECT_EQ(herbs(state), 2);
        switch (k) {
        case 0:
            EXPECT_EQ(dumped(state, "money"), 40);
            EXPECT_EQ(level(), 1);
            EXPECT_EQ(object_state(kBlobs), 2);
            break;
        case 1:
            EXPECT_EQ(dumped(state, "money"), 48) << "eight from the blobs";
            EXPECT_EQ(level(), 2);
            EXPECT_EQ(object_state(kBlobs), 0) << "the blobs are gone";
            EXPECT_EQ(object_state(kWarden), 2);
            break;
        case 2:
            EXPECT_EQ(dumped(state, "money"), 82);
            EXPECT_EQ(level(), 3);
            EXPECT_EQ(object_state(kWarden), 0) << "the warden is beaten";
            EXPECT_EQ(object_state(kCastleRoad), 1) << "the road's end can be reached";
            break;
        default: {
            // The ending: the title's tune from the disc, the three closing
            // clips, and the game ended by itself before its frames ran out.
            EXPECT_LT(dumped(state, "world_frames"), stretch.frames);
            std::string media;
            for (const auto& c : media_commands(state)) media += c + "\n";
            EXPECT_NE(media.find("play cdtrack from 3"), std::string::npos) << media;
            for (const char* clip : {"4.avi", "5.avi", "6.avi"})
                EXPECT_NE(media.find(clip), std::string::npos) << clip << "\n" << media;
            break;
        }
        }
    }
}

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
    r = run_zel({"--headless", "--data", game.dir.string(), "--frames", "5", "--keys", (game.dir / "keys.txt").string(),
                 "--dump-state", (game.dir / "second.json").string()},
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
