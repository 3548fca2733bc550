// The demo played from keys as a player would: the whole adventure from the
// title to the ending, stretch by stretch; and the chest's herb and coins, a
// herb bought in the shop, Qiu joining the party, the game saved from the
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
// and the dumped state is checked where it ends. Places on the forest road
// and in the castle are steps up the road (the Up key's step) from where
// the party enters.
struct Stretch {
    const char* name;
    std::function<void(Script&)> keys;
    int frames;  // world frames by which it is over
};

void fight(Script& s, int keys) {
    for (int i = 0; i < keys; i++) s.key("Return", 40);  // attack every round
}

void down_the_lane_to_the_blobs(Script& s) {
    s.walk("Down", 3);
    s.walk("Right", 14);
    fight(s, 80);
}

void up_the_road_to_the_warden(Script& s) {
    s.walk("Left", 8);
    s.walk("Up", 46);
    fight(s, 150);
}

void on_to_the_road_end(Script& s) {
    s.walk("Right", 18);
    s.walk("Up", 21);
    for (int i = 0; i < 4; i++) s.key("Return", 100);  // Lin's words, then the forest road
}

void the_forest_road(Script& s) {
    for (int i = 0; i < 3; i++) s.key("Return", 60);  // Lin's first words in the woods
    s.walk("Up", 4);                                  // the hermit calls; Shi joins
    for (int i = 0; i < 10; i++) s.key("Return", 60);
    s.walk("Up", 17);  // the bandit and the witch (step 22)
    fight(s, 100);
    s.walk("Up", 8);  // dusk (step 30)
    s.key("Return", 80);
    s.walk("Up", 7);  // the chest two places left of step 36
    s.walk("Left", 2);
    for (int i = 0; i < 3; i++) s.key("Return", i ? 60 : 30);
    s.walk("Right", 1);
    s.walk("Up", 7);  // the green jelly (step 44)
    fight(s, 100);
    s.walk("Up", 14);  // the goblin drummer (step 58)
    fight(s, 100);
    s.walk("Up", 21);  // the gate (step 80)
    s.key("Return", 100);
    for (int i = 0; i < 3; i++) s.key("Return", 60);  // into the castle: Lin's first words there
}

void the_castle_hall(Script& s) {
    s.walk("Up", 7);  // bats (step 8)
    fight(s, 100);
    s.walk("Up", 9);  // the key's chest, left of step 16
    s.walk("Left", 2);
    for (int i = 0; i < 3; i++) s.key("Return", i ? 60 : 30);
    s.walk("Right", 1);
    s.walk("Up", 13);  // the iron door (step 30)
    for (int i = 0; i < 3; i++) s.key("Return", i ? 60 : 30);
    s.walk("Up", 14);  // the bone sorcerer (step 44)
    fight(s, 120);
    s.walk("Up", 7);  // the ghost (beside step 52)
    for (int i = 0; i < 5; i++) s.key("Return", 60);
    s.walk("Up", 9);  // the stairs (step 60)
    for (int i = 0; i < 3; i++) s.key("Return", 60);
}

void the_tower(Script& s) {
    s.walk("Up", 4);  // the crystal beside step 4
    s.key("Left", 30);
    for (int i = 0; i < 4; i++) s.key("Return", 60);
    s.walk("Up", 9);  // the tower's guards (step 14)
    fight(s, 120);
}

void the_shadow_lord(Script& s) {
    s.walk("Up", 26);  // his hall (step 40)
    for (int i = 0; i < 3; i++) s.key("Return", 60);
    fight(s, 300);
}

void the_lantern_and_the_ending(Script& s) {
    s.walk("Up", 3);
    for (int i = 0; i < 6; i++) s.key("Return", 100);  // the lantern, Lin's words; the clips take no key
}

// Scene object records (numbered through the store from 1).
constexpr size_t kBlobs = 7, kWarden = 9, kCastleRoad = 15, kHighway = 19, kShi = 21, kJelly = 25, kGoblins = 26,
                 kBats = 29, kDoor = 31, kSorcerer = 32, kGuards = 36, kShadow = 37, kLantern = 38;
constexpr int kObjectState = 6, kRoleLevel = 6;
constexpr int kVillage = 1, kForest = 3, kCastle = 4, kTower = 5, kInn = 6;
constexpr int kMail = 104, kIronSword = 101, kLanternItem = 110, kHerb = 70;

// The amount of an object in the dumped inventory; 0 when it is not there.
long held(const nlohmann::json& state, int object) {
    for (const auto& slot : state["working"]["inventory"])
        if (slot[0] == object) return slot[1].get<long>();
    return 0;
}

// The state of a scene object: the current scene's live copy when it is
// one of the scene's, otherwise the store's.
long object_state(const nlohmann::json& state, size_t n) {
    const auto& scenes = state["tables"]["scenes"];
    long scene = state["globals"]["current_scene"].get<long>();
    // The dump's scene list starts with scene 1; word 3 is the object base.
    long first = scenes[size_t(scene) - 1][3].get<long>(), last = scenes[size_t(scene)][3].get<long>();
    if (long(n) > first && long(n) <= last)
        return state["working"]["scene_objects"][n - size_t(first) - 1][kObjectState].get<long>();
    return state["tables"]["store"][n - 1][kObjectState].get<long>();
}

}  // namespace

TEST(PlayDemo, FromTheTitleToTheEndingStretchByStretch) {
    struct Expect {
        int scene;
        int party_last;
        int level;  // Lin's
        long money;
        std::vector<std::pair<size_t, int>> states;  // scene object, state
        std::vector<std::pair<int, long>> items;     // object, amount
    };
    const std::pair<Stretch, Expect> stretches[] = {
        {{"village: chest, shop, Qiu", [](Script& s) { s = play_the_village(); }, 400},
         {kVillage, 1, 1, 40, {{kBlobs, 2}}, {{kHerb, 2}}}},
        {{"the south lane: the blobs", down_the_lane_to_the_blobs, 700},
         {kVillage, 1, 2, 48, {{kBlobs, 0}, {kWarden, 2}}, {}}},
        {{"the castle road: the warden", up_the_road_to_the_warden, 1200},
         {kVillage, 1, 3, 82, {{kWarden, 0}, {kCastleRoad, 1}}, {}}},
        {{"the road's end: on to the forest", on_to_the_road_end, 1500}, {kForest, 1, 3, 82, {{kHighway, 2}}, {}}},
        {{"the forest road: Shi, the bandits, the chest, the jelly, the goblins", the_forest_road, 60000},
         {kCastle, 2, 6, 159, {{kShi, 0}, {kHighway, 0}, {kJelly, 0}, {kGoblins, 0}}, {{kMail, 1}}}},
        {{"the castle's hall: bats, the key, the door, the sorcerer", the_castle_hall, 60000},
         {kTower, 2, 8, 249, {{kBats, 0}, {kDoor, 1}, {kSorcerer, 0}}, {{kIronSword, 1}}}},
        {{"the tower: the crystal, the guards", the_tower, 60000},
         {kTower, 2, 8, 277, {{kGuards, 0}, {kShadow, 2}}, {}}},
        {{"the shadow lord", the_shadow_lord, 60000},
         {kTower, 2, 9, 577, {{kShadow, 0}, {kLantern, 2}}, {{kLanternItem, 0}}}},
        {{"the lantern: the ending", the_lantern_and_the_ending, 100000}, {kTower, 2, 9, 577, {}, {{kLanternItem, 1}}}},
    };
    TempFolder game(false);
    fs::copy(ZEL_DEMO_GAME, game.dir, fs::copy_options::recursive);
    Script keys;
    for (size_t k = 0; k < std::size(stretches); k++) {
        const auto& [stretch, expect] = stretches[k];
        SCOPED_TRACE(std::string("stretch ") + std::to_string(k + 1) + ", " + stretch.name);
        stretch.keys(keys);
        game.write("keys.txt", keys.text);
        auto r = run_zel(
            {"--headless", "--data", game.dir.string(), "--seed", "8", "--frames", std::to_string(stretch.frames),
             "--keys", (game.dir / "keys.txt").string(), "--dump-state", (game.dir / "state.json").string()},
            game.dir);
        ASSERT_EQ(r.status, 0) << r.err;
        std::string text = read_text(game.dir / "state.json");
        nlohmann::json state = parsed_state(text);
        ASSERT_TRUE(state.is_object());
        EXPECT_EQ(dumped(text, "current_scene"), expect.scene);
        EXPECT_EQ(dumped(text, "party_last"), expect.party_last) << "Lin and Qiu, then Shi";
        EXPECT_EQ(state["tables"]["roles"][0][kRoleLevel].get<long>(), expect.level);
        EXPECT_EQ(dumped(text, "money"), expect.money);
        for (auto [object, wanted] : expect.states)
            EXPECT_EQ(object_state(state, object), wanted) << "object " << object;
        for (auto [object, amount] : expect.items) EXPECT_EQ(held(state, object), amount) << "object " << object;
        if (k + 1 == std::size(stretches)) {
            // The ending: the title's tune from the disc, the three closing
            // clips, and the game ended by itself before its frames ran out.
            EXPECT_LT(dumped(text, "world_frames"), stretch.frames);
            std::string media;
            for (const auto& c : media_commands(text)) media += c + "\n";
            EXPECT_NE(media.find("play cdtrack from 3"), std::string::npos) << media;
            for (const char* clip : {"4.avi", "5.avi", "6.avi"})
                EXPECT_NE(media.find(clip), std::string::npos) << clip << "\n" << media;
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

// The inn in the thatched house north-east of the plaza: through its door,
// a night's rest for ten coins (night falls and morning comes), and out
// again onto the grass before the door.
TEST(PlayDemo, TheInnGivesANightsRestForTenCoins) {
    TempFolder game(false);
    fs::copy(ZEL_DEMO_GAME, game.dir, fs::copy_options::recursive);
    Script s = play_the_village();
    s.walk("Left", 3);
    s.walk("Up", 26);
    s.walk("Left", 2);  // onto the inn's door
    s.walk("Up", 4);    // round the table to the innkeeper by the hearth
    s.walk("Left", 2);
    s.walk("Up", 2);
    s.key("Return", 30);  // talk
    s.key("Right", 90);   // "stay the night?" yes
    s.key("Return", 30);
    for (int i = 0; i < 2; i++) s.key("Return", 150);
    auto play = [&](const std::string& name) {
        game.write("keys.txt", s.text);
        auto r = run_zel({"--headless", "--data", game.dir.string(), "--seed", "8", "--frames", "60000", "--keys",
                          (game.dir / "keys.txt").string(), "--dump-state", (game.dir / name).string()},
                         game.dir);
        EXPECT_EQ(r.status, 0) << r.err;
        return read_text(game.dir / name);
    };
    std::string rested = play("rested.json");
    EXPECT_EQ(dumped(rested, "current_scene"), kInn);
    EXPECT_EQ(dumped(rested, "money"), 30) << "ten coins for the night";
    EXPECT_EQ(dumped(rested, "night"), 0) << "morning again";

    s.walk("Left", 1);  // round the table back to the mat by the door
    s.walk("Down", 6);
    s.walk("Right", 2);
    s.walk("Down", 1);
    std::string out = play("out.json");
    EXPECT_EQ(dumped(out, "current_scene"), kVillage);
    EXPECT_EQ(dumped(out, "party_x"), 864) << "a step off the inn's door";
    EXPECT_EQ(dumped(out, "party_y"), 368);
}

#endif
