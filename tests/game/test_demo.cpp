// The demo game as the build compiles it: its sources survive a dump, and
// the game loads its tables as written.
#include "game_fixture.h"

#include <algorithm>
#include <cstring>
#include <map>

#include "engine/core/core.h"
#include "game/shell/shell.h"

#ifdef ZEL_DEMO_GAME

namespace {

int run(const std::string& cmd) {
    int s = std::system(cmd.c_str());
    return WIFEXITED(s) ? WEXITSTATUS(s) : -1;
}

}  // namespace

TEST(Demo, BuildDumpBuildGivesTheSameFolder) {
    TempFolder work(false);
    std::string zeltool = std::string(ZEL_BIN_DIR) + "/zeltool";
    fs::path src2 = work.dir / "src2", out2 = work.dir / "out2";
    ASSERT_EQ(run(zeltool + " dump '" + ZEL_DEMO_GAME + "' '" + src2.string() + "'"), 0);
    ASSERT_EQ(run(zeltool + " build '" + src2.string() + "' '" + out2.string() + "'"), 0);
    size_t files = 0;
    for (auto& e : fs::recursive_directory_iterator(ZEL_DEMO_GAME)) {
        if (!e.is_regular_file()) continue;
        files++;
        EXPECT_EQ(read_text(e.path()), read_text(out2 / fs::relative(e.path(), ZEL_DEMO_GAME))) << e.path();
    }
    size_t again = 0;
    for (auto& e : fs::recursive_directory_iterator(out2)) again += e.is_regular_file();
    EXPECT_EQ(files, again);
}

// Everything the demo names is built, and everything fits the game.
TEST(Demo, PassesItsOwnChecks) {
    std::string cmd = std::string(ZEL_BIN_DIR) + "/zeltool check '" + ZEL_DEMO_GAME + "' 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string out;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    int status = pclose(p);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << out;
    EXPECT_EQ(out, "");
}

TEST(Demo, TheGameLoadsTheTablesAsBuilt) {
    TempFolder work(false);
    work.write("keys.txt", std::string(kPastTitle) + kPastIntro);
    auto r = run_zel({"--headless", "--data", ZEL_DEMO_GAME, "--frames", "2", "--keys",
                      (work.dir / "keys.txt").string(), "--dump-state", (work.dir / "state.json").string()},
                     work.dir);
    ASSERT_EQ(r.status, 0) << r.err;
    std::string s = read_text(work.dir / "state.json");
    // Scene 1: map 1, object base 0, and its enter script, which has run
    // once and now resumes after its opening; scene 2 (the elder's house)
    // map 2 and base 16, its two objects before the forest road's base 18
    // (scene 3, map 3); after the inn (scene 6: map 2 again, base 38) the
    // end mark.
    const nlohmann::json scenes = dumped_at(s, "/tables/scenes");
    ASSERT_TRUE(scenes.is_array() && scenes.size() >= 7) << s.substr(0, 200);
    EXPECT_EQ(scenes[0][0], 1);
    EXPECT_NE(scenes[0][1], 0);
    EXPECT_EQ(scenes[0][2], 0);
    EXPECT_EQ(scenes[0][3], 0);
    EXPECT_EQ(scenes[1][0], 2);
    EXPECT_EQ(scenes[1][3], 16);
    EXPECT_EQ(scenes[2][0], 3);
    EXPECT_EQ(scenes[2][3], 18);
    EXPECT_EQ(scenes[5][0], 2);
    EXPECT_EQ(scenes[5][3], 38);
    EXPECT_EQ(scenes[6], nlohmann::json({0, 0, 0, 40}));
    // The herb: picture 1, price 10, its use and description scripts, flags
    // usable|consumed|sellable.
    const nlohmann::json objects = dumped_at(s, "/tables/objects");
    ASSERT_TRUE(objects.is_array());
    auto herb = std::find_if(objects.begin(), objects.end(),
                             [](const nlohmann::json& o) { return o.size() > 2 && o[0] == 1 && o[1] == 10; });
    ASSERT_NE(herb, objects.end());
    EXPECT_EQ(herb->back(), 41);
    // Role 0 starts at level 1 with 60 HP; word 63 is its name.
    const nlohmann::json role = dumped_at(s, "/tables/roles/0");
    ASSERT_TRUE(role.is_array() && role.size() >= 11);
    EXPECT_EQ(std::vector<int>(role.begin(), role.begin() + 11),
              (std::vector<int>{1, 0, 1, 63, 0, 0, 1, 60, 20, 60, 20}));
    EXPECT_EQ(dumped_at(s, "/tables/words/7"), "新的旅程");
    EXPECT_EQ(dumped_at(s, "/tables/words/63"), "林灯");
    // Scene 1's sixteen objects were taken from the store.
    EXPECT_EQ(dumped(s, "scene_object_count"), 16);
}

// Every sprite set counts, the way the game counts an object's frames,
// exactly the frames its source folder has: the table ends with a word
// that is not positive.
TEST(Demo, EverySpriteSetCountsTheFramesOfItsSource) {
    struct Kind {
        const char* archive;
        const char* folder;
        bool compressed;
    } kinds[] = {{"MGO.MKF", "sprites", true},
                 {"F.MKF", "fighters", true},
                 {"ABC.MKF", "enemies", true},
                 {"FIRE.MKF", "effects", true},
                 {"RGM.MKF", "portraits", false}};
    auto source_frames = [](const fs::path& dir) {
        int n = 0;
        while (fs::exists(dir / (std::string(3 - std::to_string(n).size(), '0') + std::to_string(n) + ".png"))) n++;
        return n;
    };
    auto count = [](const std::vector<uint8_t>& set) {
        std::vector<int16_t> words(set.size() / 2);
        std::memcpy(words.data(), set.data(), 2 * words.size());
        return zel::game::set_frame_count(words.data(), int32_t(words.size()));
    };
    const fs::path src = fs::path(ZEL_SOURCE_DIR) / "demo";
    int sets = 0;
    for (const Kind& k : kinds) {
        std::string bytes = read_text(fs::path(ZEL_DEMO_GAME) / k.archive);
        zel::common::MkfView mkf{reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()};
        for (size_t n = 0; n < mkf.count(); n++) {
            const uint8_t* p;
            size_t len;
            if (!mkf.entry(n, p, len) || len == 0) continue;
            std::vector<uint8_t> set(p, p + len);
            if (k.compressed) {
                ASSERT_GE(len, 4u);
                set.assign(zel::common::rd32(p), 0);
                ASSERT_EQ(zel::core::unpak_block(p, len, set.data(), set.size()), int32_t(set.size()));
            }
            char name[24];
            std::snprintf(name, sizeof name, "%03zu", n);
            EXPECT_EQ(count(set), source_frames(src / k.folder / name)) << k.archive << " entry " << n;
            sets++;
        }
    }
    std::string data = read_text(fs::path(ZEL_DEMO_GAME) / "DATA.MKF");
    zel::common::MkfView mkf{reinterpret_cast<const uint8_t*>(data.data()), data.size()};
    for (auto [entry, folder] : std::map<int, const char*>{{9, "ui"}, {10, "hit_effects"}, {12, "dialog_cursors"}}) {
        const uint8_t* p;
        size_t len;
        if (!mkf.entry(size_t(entry), p, len) || len == 0) continue;
        EXPECT_EQ(count(std::vector<uint8_t>(p, p + len)), source_frames(src / folder)) << "DATA.MKF entry " << entry;
        sets++;
    }
    // Tile sets end their table the same way; the map code never counts
    // them, and a large one has offsets past 32,767 words.
    std::string gop = read_text(fs::path(ZEL_DEMO_GAME) / "GOP.MKF");
    zel::common::MkfView tiles{reinterpret_cast<const uint8_t*>(gop.data()), gop.size()};
    for (size_t n = 0; n < tiles.count(); n++) {
        const uint8_t* p;
        size_t len;
        if (!tiles.entry(n, p, len) || len == 0) continue;
        char name[32];
        std::snprintf(name, sizeof name, "%03zu.tsx", n);
        std::string tsx = read_text(src / "tiles" / name);
        size_t at = tsx.find("tilecount=\"");
        ASSERT_NE(at, std::string::npos) << name;
        size_t tile_count = std::stoul(tsx.substr(at + 11));
        ASSERT_LT(2 * tile_count + 1, len) << name;
        EXPECT_EQ(zel::common::rd16(p + 2 * tile_count), 0) << name;
        for (size_t i = 0; i < tile_count; i++) ASSERT_NE(zel::common::rd16(p + 2 * i), 0) << name << " tile " << i;
        sets++;
    }
    EXPECT_GE(sets, 10);
}

#endif

#ifdef ZEL_DEMO_GAME

namespace {

struct TitleRun {
    RunResult result;
    std::string state;
};

TitleRun run_demo(const std::string& keys, const std::string& frames) {
    TempFolder work(false);
    work.write("keys.txt", keys);
    TitleRun t;
    t.result = run_zel({"--headless", "--data", ZEL_DEMO_GAME, "--frames", frames, "--keys",
                        (work.dir / "keys.txt").string(), "--dump-state", (work.dir / "state.json").string()},
                       work.dir);
    t.state = read_text(work.dir / "state.json");
    return t;
}

}  // namespace

TEST(Title, EveryChoiceOfTheTitleMenuStartsANewGameInSceneOne) {
    // The first item, cancel, and the second item with its slot chooser
    // cancelled, which comes back to the title.
    for (std::string keys : {"t300 tap Return\n", "t300 tap Escape\n",
                             "t300 tap Down\nt320 tap Return\nt340 tap Escape\nt400 tap Return\n"}) {
        keys += kPastIntro;
        TitleRun t = run_demo(keys, "5");
        ASSERT_EQ(t.result.status, 0) << keys << t.result.err;
        EXPECT_EQ(dumped(t.state, "world_frames"), 5) << keys;
        EXPECT_EQ(dumped(t.state, "current_scene"), 1) << keys;
        // The experience table was initialised: kind 0 of role 0 at the
        // role's level 1 with 0 points, kinds 1 to 7 two to four levels up.
        const nlohmann::json first = dumped_at(t.state, "/working/experience/0");
        EXPECT_TRUE(first.is_array() && first.size() >= 2 && first[0] == 0 && first[1] == 1) << keys << first;
    }
}

TEST(Title, TheQuitQuestionEndsTheGameOnlyOnTheSecondChoice) {
    // Q in the world, then the first choice (word 19): the game goes on.
    TitleRun stay = run_demo(std::string(kPastTitle) + kPastIntro + "f3 tap Q\n+30 tap Return\n", "20");
    ASSERT_EQ(stay.result.status, 0) << stay.result.err;
    EXPECT_EQ(dumped(stay.state, "world_frames"), 20);
    // Cancelling the question goes on too.
    TitleRun cancel = run_demo(std::string(kPastTitle) + kPastIntro + "f3 tap Q\n+30 tap Escape\n", "20");
    EXPECT_EQ(dumped(cancel.state, "world_frames"), 20);
    // The second choice (word 20) shuts the game down at once.
    TitleRun quit = run_demo(std::string(kPastTitle) + kPastIntro + "f3 tap Q\n+30 tap Right\n+30 tap Return\n", "20");
    ASSERT_EQ(quit.result.status, 0) << quit.result.err;
    EXPECT_EQ(dumped(quit.state, "world_frames"), 3) << quit.state.substr(0, 300);
}

#endif
