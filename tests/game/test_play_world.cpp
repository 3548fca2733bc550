// The demo village played from scripted keys, headless: reading the sign,
// a boy who follows the party, the chest, the elder's door into the house
// and back out (the village keeps the opened chest), and the guard of the
// fields. The state dump is checked after each part, and the same keys
// and seed give the same state and the same frames every time.
#include <algorithm>
#include <string>
#include <vector>

#include "game_fixture.h"

#ifdef ZEL_DEMO_GAME

namespace {

// The demo's scene objects (tables/scene_objects.txt), scene-local.
constexpr int kChest = 2, kAfu = 13, kGuard = 12;

// Key events by world frame: a walk holds a direction key for one frame a
// step; a search taps Return; keys for dialogs follow the tap that opened
// them by a number of ticks (frames do not count while a script runs).
struct Route {
    std::string keys = std::string(kPastTitle) + kPastIntro;
    int frame = 3;

    Route& walk(const char* key, int steps) {
        keys += "f" + std::to_string(frame) + " down " + key + "\n";
        frame += steps;
        keys += "f" + std::to_string(frame) + " up " + key + "\n";
        return *this;
    }
    Route& search() {
        keys += "f" + std::to_string(frame++) + " tap Return\n";
        return *this;
    }
    Route& key_after(int ticks) {
        keys += "+" + std::to_string(ticks) + " tap Return\n";
        return *this;
    }
    Route& wait(int frames) {
        frame += frames;
        return *this;
    }
};

struct Played {
    RunResult result;
    std::string state, trace;
};

Played play(const Route& route, int frames, const fs::path& capture = {}) {
    TempFolder work(false);
    work.write("keys.txt", route.keys);
    // A fixed seed: the new game's experience and the guard's chase draw
    // random numbers.
    std::vector<std::string> args = {"--headless",
                                     "--data",
                                     ZEL_DEMO_GAME,
                                     "--frames",
                                     std::to_string(frames),
                                     "--seed",
                                     "8",
                                     "--keys",
                                     (work.dir / "keys.txt").string(),
                                     "--dump-state",
                                     (work.dir / "state.json").string(),
                                     "--trace-scripts",
                                     (work.dir / "trace.txt").string()};
    if (!capture.empty()) {
        args.push_back("--capture");
        args.push_back(capture.string());
    }
    Played p;
    p.result = run_zel(args, work.dir);
    p.state = read_text(work.dir / "state.json");
    p.trace = read_text(work.dir / "trace.txt");
    return p;
}

// The records of a dumped table of int16 records ("scene_objects", "party"...).
std::vector<std::vector<long>> records(const std::string& s, const std::string& name) {
    return dumped_records(s, "/working/" + name);
}

// Scene object record fields (words of the 32-byte record).
enum Field { kX = 1, kY = 2, kTrigger = 4, kState = 6, kMode = 7, kDirection = 10, kFrame = 11 };

long field(const std::string& state, int object, Field f) {
    auto objs = records(state, "scene_objects");
    return object >= 1 && size_t(object) <= objs.size() ? objs[size_t(object) - 1][f] : -99999;
}

long distance_to_party(const std::string& s, int object) {
    return std::labs(field(s, object, kX) - dumped(s, "party_x")) +
           2 * std::labs(field(s, object, kY) - dumped(s, "party_y"));
}

// The route, part by part; each part ends at the frame it returns.
struct Parts {
    Route r;
    Route at_chest;  // the route up to the opened chest
    int sign, afu, chest, house, back, guard_met, guard;
    Parts() {
        // South-west of the well to the lantern post, facing it.
        r.walk("Right", 1).walk("Down", 3).search().key_after(60);
        sign = r.frame;
        // Round the post down to Afu: he follows the party.
        r.wait(2).walk("Left", 1).walk("Down", 6).walk("Right", 2).search().key_after(200).key_after(60);
        afu = r.frame;
        // Round the plaza to the chest, facing it.
        r.wait(2).walk("Left", 7).walk("Up", 8).walk("Left", 1).walk("Up", 2).walk("Left", 3).walk("Up", 8);
        r.search().key_after(60);
        chest = r.frame;
        at_chest = r;
        // Onto the elder's door: the house.
        r.wait(2).walk("Left", 7).walk("Up", 5);
        house = r.frame + 3;
        // Onto the mat inside: the village again.
        r.wait(20).walk("Down", 1);
        back = r.frame + 3;
        // Round the purple house to the south-west road, until the guard of
        // the fields stops the party.
        r.wait(20).walk("Down", 24).walk("Right", 12);
        r.key_after(150).key_after(500);
        guard_met = r.frame + 30;
        guard = r.frame + 120;
    }
};

}  // namespace

TEST(PlayWorld, TheVillageFromSignToGuard) {
    Parts parts;
    const Route& r = parts.r;

    // The sign is found by the search: its script ran, the party faces it.
    Played p = play(r, parts.sign);
    ASSERT_EQ(p.result.status, 0) << p.result.err;
    EXPECT_EQ(dumped(p.state, "party_x"), 544);
    EXPECT_EQ(dumped(p.state, "party_y"), 640);
    EXPECT_EQ(dumped(p.state, "party_direction"), 0);
    EXPECT_NE(p.trace.find("obj 3: text 13\n"), std::string::npos) << p.trace.substr(0, 2000);

    // Afu leaves the scene's objects and walks on the trail as a follower.
    p = play(r, parts.afu + 4);
    EXPECT_EQ(dumped(p.state, "follower_count"), 1);
    EXPECT_EQ(field(p.state, kAfu, kState), 0);
    auto party = records(p.state, "party");
    ASSERT_GE(party.size(), 2u);
    EXPECT_EQ(party[1][0], 31);  // the follower record holds his sprite

    // The chest: opened, and its script now the empty chest's.
    Played before_chest = play(r, parts.chest - 3);
    p = play(r, parts.chest);
    EXPECT_EQ(field(p.state, kChest, kFrame), 1);
    EXPECT_NE(field(p.state, kChest, kTrigger), field(before_chest.state, kChest, kTrigger));
    // Searched again, the open chest (two frames, no directions) stays as
    // it is: the search does not turn it to a frame its set lacks.
    Route again = parts.at_chest;
    again.wait(2).search().key_after(60);
    Played searched_again = play(again, again.frame + 2);
    auto chest_texts = [](const std::string& trace) {
        size_t n = 0;
        for (size_t at = trace.find("obj 2: text"); at != std::string::npos; at = trace.find("obj 2: text", at + 1))
            n++;
        return n;
    };
    EXPECT_GT(chest_texts(searched_again.trace), chest_texts(p.trace)) << "the empty chest's script ran";
    EXPECT_EQ(field(searched_again.state, kChest, kDirection), field(p.state, kChest, kDirection));
    EXPECT_EQ(field(searched_again.state, kChest, kFrame), 1);
    // The follower kept up: he stands on the trail, two records back.
    auto trail = records(p.state, "trail");
    party = records(p.state, "party");
    EXPECT_EQ(party[1][1] + dumped(p.state, "viewport_x"), trail[3][0]);

    // Through the elder's door: the house, the party walked in off the mat.
    p = play(r, parts.house);
    EXPECT_EQ(dumped(p.state, "current_scene"), 2);
    EXPECT_EQ(dumped(p.state, "party_x"), 496);
    EXPECT_EQ(dumped(p.state, "party_y"), 312);
    EXPECT_EQ(dumped(p.state, "scene_object_count"), 2) << "the doorway and the elder's wife";
    EXPECT_NE(p.trace.find("scene 1 -> 2\n"), std::string::npos);

    // Back out: the village, the party walked out of the doorway, and the
    // chest still open with its new script.
    p = play(r, parts.back);
    EXPECT_EQ(dumped(p.state, "current_scene"), 1);
    EXPECT_EQ(dumped(p.state, "party_x"), 576);
    EXPECT_EQ(dumped(p.state, "party_y"), 384);
    EXPECT_EQ(field(p.state, kChest, kFrame), 1);
    EXPECT_NE(field(p.state, kChest, kTrigger), field(before_chest.state, kChest, kTrigger));
    EXPECT_EQ(dumped(p.state, "follower_count"), 1);

    // The guard: he stopped the party, showed it the lake, walked up to it
    // and stands in its way; then he goes back to his post and is only
    // spoken to.
    p = play(r, parts.guard_met);
    EXPECT_NE(p.trace.find("obj 12: move_camera -6, 3, 30\n"), std::string::npos);
    EXPECT_EQ(field(p.state, kGuard, kMode), 1);
    EXPECT_LT(distance_to_party(p.state, kGuard), 48) << p.state.substr(0, 400);
    p = play(r, parts.guard);
    EXPECT_EQ(field(p.state, kGuard, kX), 384);
    EXPECT_EQ(field(p.state, kGuard, kY), 704);
    EXPECT_EQ(dumped(p.state, "party_screen_x"), 160);  // the camera came back
}

TEST(PlayWorld, TheSameKeysGiveTheSameStateAndFrames) {
    Parts parts;
    TempFolder frames(false);
    Played a = play(parts.r, parts.guard, frames.dir / "a");
    Played b = play(parts.r, parts.guard, frames.dir / "b");
    ASSERT_EQ(a.result.status, 0) << a.result.err;
    EXPECT_EQ(a.state, b.state);
    std::vector<fs::path> fa, fb;
    for (auto& e : fs::directory_iterator(frames.dir / "a")) fa.push_back(e.path());
    for (auto& e : fs::directory_iterator(frames.dir / "b")) fb.push_back(e.path());
    ASSERT_EQ(fa.size(), fb.size());
    ASSERT_GT(fa.size(), 200u);
    std::sort(fa.begin(), fa.end());
    std::sort(fb.begin(), fb.end());
    for (size_t i = 0; i < fa.size(); i++) ASSERT_EQ(read_text(fa[i]), read_text(fb[i])) << fa[i];
}

#endif
