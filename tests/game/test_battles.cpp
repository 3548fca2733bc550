// The demo's battles played from keys with a fixed seed: the blobs on the
// south lane are beaten (Lin rises a level and learns the flare), the crabs
// by the lake are fled from or fought (their venom), the stone warden beats
// a lone Lin of level 1 and is burnt down by Lin of level 2; each time the
// script goes on where the result sends it, and the dumped state shows what
// the battle left.
#include "game_fixture.h"

#include <algorithm>
#include <cstring>
#include <vector>

#ifdef ZEL_DEMO_GAME

namespace {

struct Played {
    RunResult run;
    std::string state;
};

// Lin walks from the plaza (576, 608): Right steps (16, 8), Down (-16, 8),
// Up (16, -8), one step a world frame while the key is held.
const char kToBlobs[] = "f2 down Right\n+90 up Right\n+10 down Down\n+60 up Down\n";
const char kToCrabs[] = "f2 down Right\n+410 up Right\n+10 down Down\n+90 up Down\n";
const char kToWarden[] = "f2 down Up\n+400 up Up\n";
// Back from the blobs to the plaza: Up four steps, Left nine.
const char kBlobsToPlaza[] = "+100 down Up\n+40 up Up\n+10 down Left\n+90 up Left\n+10 down Up\n+400 up Up\n";

std::string repeat(const std::string& event, int n) {
    std::string s;
    for (int i = 0; i < n; i++) s += event;
    return s;
}

Played play(const TempFolder& work, const std::string& keys, const std::string& capture = "") {
    work.write("keys.txt", std::string(kPastTitle) + kPastIntro + keys + "+200 close\n");
    std::vector<std::string> args = {"--headless",
                                     "--data",
                                     ZEL_DEMO_GAME,
                                     "--seed",
                                     "11",
                                     "--keys",
                                     (work.dir / "keys.txt").string(),
                                     "--dump-state",
                                     (work.dir / "state.json").string()};
    if (!capture.empty()) {
        fs::create_directories(work.dir / capture);
        args.push_back("--capture");
        args.push_back((work.dir / capture).string());
    }
    Played p;
    p.run = run_zel(args, work.dir);
    p.state = read_text(work.dir / "state.json");
    return p;
}

// The number `key` of the dump, at its top level or among its globals.
long number(const std::string& s, const std::string& key) { return dumped(s, key); }

// A number of a section of the dump; -99999 when it is not there.
long number(const nlohmann::json& section, const std::string& key) {
    return section.is_object() && section.contains(key) && section[key].is_number() ? section[key].get<long>() : -99999;
}

// The battle section of the dump: in_battle, result, auto_mode, previous_actions.
nlohmann::json battle_of(const std::string& s) { return dumped_at(s, "/battle"); }

// Field `field` (0: countdown, 6: state...) of scene object n (1-based)
// as the scene holds it now.
long scene_object_field(const std::string& s, int n, int field) {
    nlohmann::json v = dumped_at(s, "/working/scene_objects/" + std::to_string(n - 1) + "/" + std::to_string(field));
    return v.is_number() ? v.get<long>() : -99999;
}

// The numbers of the n-th (0-based) list of the list at `path`, e.g.
// ("/working/experience", 2) = [points, level, count] of role 0's kind 2.
std::vector<long> nth_list(const std::string& s, const std::string& path, int n) {
    nlohmann::json v = dumped_at(s, path + "/" + std::to_string(n));
    return v.is_array() ? v.get<std::vector<long>>() : std::vector<long>{};
}

// The action type of party slot 0's previous action.
long first_previous_type(const nlohmann::json& battle) {
    nlohmann::json::json_pointer at("/previous_actions/0/1");
    return battle.contains(at) && battle[at].is_number() ? battle[at].get<long>() : -99999;
}

constexpr int kBlobs = 7, kCrabs = 8, kWarden = 9, kState = 6;

}  // namespace

TEST(DemoBattles, TheBlobsAreBeatenAndGoAway) {
    TempFolder work(false);
    // Attack: confirm the icon, then the target.
    Played p = play(work, std::string(kToBlobs) + repeat("+40 tap Return\n", 16));
    ASSERT_EQ(p.run.status, 0) << p.run.err;
    nlohmann::json b = battle_of(p.state);
    EXPECT_EQ(number(b, "result"), 3) << b;
    // The world cleared the in-battle flag when it entered the scene again.
    EXPECT_EQ(b["in_battle"], false) << b;
    EXPECT_EQ(number(p.state, "money"), 8);  // two blobs of 4
    EXPECT_EQ(scene_object_field(p.state, kBlobs, kState), 0);
    EXPECT_EQ(scene_object_field(p.state, kCrabs, kState), 2);
    // Lin's last action was an attack; the repeat of the next battle starts there.
    EXPECT_EQ(first_previous_type(b), 0) << b;
    EXPECT_EQ(number(p.state, "current_scene"), 1);

    // The rewards: 18 points, two blobs of 9. Lin's main level had 0 of the
    // 16 points that level 1 needs: level 2 with 2 over. The kinds share
    // twice the reward by their counts: two strikes counted 2 for HP (kind 1,
    // round(2r) each) and 2 for attack (kind 3), so each got 36 / 4 x 2 = 18:
    // HP 15 + 18 = 33 passes level 3's 32 (level 4, 1 over); attack
    // 6 + 18 = 24 stays below 32. The other kinds had no count and keep
    // what a new game gave them.
    using V = std::vector<long>;
    EXPECT_EQ(nth_list(p.state, "/working/experience", 0), (V{2, 2, 0}));
    EXPECT_EQ(nth_list(p.state, "/working/experience", 1), (V{1, 4, 2}));
    EXPECT_EQ(nth_list(p.state, "/working/experience", 2), (V{14, 4, 0}));
    EXPECT_EQ(nth_list(p.state, "/working/experience", 3), (V{24, 3, 2}));
    EXPECT_EQ(nth_list(p.state, "/working/experience", 7), (V{8, 5, 0}));
    std::vector<long> lin = nth_list(p.state, "/tables/roles", 0);
    ASSERT_EQ(lin.size(), 75u);
    EXPECT_EQ(lin[6], 2);            // level
    EXPECT_GE(lin[7], 60 + 10 + 1);  // maximum HP: the level's 10..17, the kind's 1 or 2
    EXPECT_EQ(lin[9], lin[7]);       // the level restored HP
    EXPECT_GE(lin[17], 12 + 4);      // attack
    EXPECT_EQ(lin[32], 82);          // the flare, learned at level 2
}

TEST(DemoBattles, LinBurnsTheWardenWithTheFlareLearnedFromTheBlobs) {
    TempFolder work(false);
    // The blobs, back to the plaza, up to the warden; its words; then the
    // flare: the magic icon, the list's first magic (every enemy: no target).
    std::string keys = std::string(kToBlobs) + repeat("+40 tap Return\n", 20) + kBlobsToPlaza + "+60 tap Return\n" +
                       repeat("+50 tap Left\n+10 tap Return\n+20 tap Return\n", 25) + repeat("+60 tap Return\n", 20);
    Played p = play(work, keys, "a");
    ASSERT_EQ(p.run.status, 0) << p.run.err;
    nlohmann::json b = battle_of(p.state);
    EXPECT_EQ(number(b, "result"), 3) << b;
    EXPECT_EQ(scene_object_field(p.state, kWarden, kState), 0);  // the road is free
    // Blobs 8, the warden 30, and the blob it called to its side 4.
    EXPECT_EQ(number(p.state, "money"), 42);
    // Lin's last action: magic (2) on the enemies, the flare.
    const std::vector<long> last = nth_list(p.state, "/battle/previous_actions", 0);
    ASSERT_GE(last.size(), 4u) << b;
    EXPECT_EQ(std::vector<long>(last.begin(), last.begin() + 4), (std::vector<long>{0, 2, 82, 0})) << b;
    std::vector<long> lin = nth_list(p.state, "/tables/roles", 0);
    ASSERT_EQ(lin.size(), 75u);
    EXPECT_EQ(lin[6], 3);  // the warden's 44 points: a second rise

    // The same keys and seed play the whole road again to the same frames.
    Played again = play(work, keys, "b");
    ASSERT_EQ(again.run.status, 0) << again.run.err;
    EXPECT_EQ(again.state, p.state);
    std::vector<fs::path> frames;
    for (auto& e : fs::directory_iterator(work.dir / "a")) frames.push_back(e.path().filename());
    ASSERT_GT(frames.size(), 2000u);
    EXPECT_EQ(frames.size(), size_t(std::distance(fs::directory_iterator(work.dir / "b"), fs::directory_iterator())));
    int differ = 0;
    for (const fs::path& f : frames) differ += read_text(work.dir / "a" / f) != read_text(work.dir / "b" / f);
    EXPECT_EQ(differ, 0);
}

TEST(DemoBattles, TheCrabsClawsLeaveVenom) {
    TempFolder work(false);
    Played p = play(work, std::string(kToCrabs) + repeat("+60 tap Return\n", 14));
    ASSERT_EQ(p.run.status, 0) << p.run.err;
    // Still fighting when the keys end; a claw has poisoned Lin: party slot
    // 0's first poison slot holds the venom (84).
    EXPECT_EQ(battle_of(p.state)["in_battle"], true);
    std::vector<long> slot = nth_list(p.state, "/working/poison", 0);
    ASSERT_EQ(slot.size(), 2u);
    EXPECT_EQ(slot[0], 84);
}

TEST(DemoBattles, TheCrabsAreFledFrom) {
    TempFolder work(false);
    Played p = play(work, std::string(kToCrabs) + repeat("+100 tap Q\n", 6));
    ASSERT_EQ(p.run.status, 0) << p.run.err;
    nlohmann::json b = battle_of(p.state);
    EXPECT_EQ(number(b, "result"), 2) << b;
    // The script's flight branch put the party back up the lane.
    EXPECT_EQ(number(p.state, "party_x"), 1056);
    EXPECT_EQ(number(p.state, "party_y"), 944);
    EXPECT_EQ(scene_object_field(p.state, kCrabs, kState), 2);  // still there
    EXPECT_EQ(number(p.state, "money"), 0);
    EXPECT_EQ(first_previous_type(b), 8) << b;
}

TEST(DemoBattles, TheWardenBeatsALoneLinAndTheDefeatBranchRuns) {
    TempFolder work(false);
    Played p = play(work, std::string(kToWarden) + repeat("+60 tap Return\n", 80));
    ASSERT_EQ(p.run.status, 0) << p.run.err;
    nlohmann::json b = battle_of(p.state);
    EXPECT_EQ(number(b, "result"), 1) << b;
    // The defeat branch woke the party on the plaza; the warden still bars the road.
    EXPECT_EQ(number(p.state, "party_x"), 576);
    EXPECT_EQ(number(p.state, "party_y"), 608);
    EXPECT_EQ(scene_object_field(p.state, kWarden, kState), 2);
    EXPECT_EQ(number(p.state, "money"), 0);
}

TEST(DemoBattles, TheSameKeysAndSeedGiveTheSameFrames) {
    TempFolder work(false);
    std::string keys = std::string(kToBlobs) + repeat("+40 tap Return\n", 16);
    Played a = play(work, keys, "a");
    Played b = play(work, keys, "b");
    ASSERT_EQ(a.run.status, 0) << a.run.err;
    ASSERT_EQ(b.run.status, 0) << b.run.err;
    std::vector<fs::path> frames;
    for (auto& e : fs::directory_iterator(work.dir / "a")) frames.push_back(e.path().filename());
    std::sort(frames.begin(), frames.end());
    size_t count_b = std::distance(fs::directory_iterator(work.dir / "b"), fs::directory_iterator());
    ASSERT_GT(frames.size(), 200u);
    EXPECT_EQ(frames.size(), count_b);
    int differ = 0;
    for (const fs::path& f : frames) differ += read_text(work.dir / "a" / f) != read_text(work.dir / "b" / f);
    EXPECT_EQ(differ, 0);
    EXPECT_EQ(battle_of(a.state), battle_of(b.state));
}

#endif
