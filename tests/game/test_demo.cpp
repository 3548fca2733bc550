// The demo game as the build compiles it: its sources survive a dump, and
// the game loads its tables as written.
#include "game_fixture.h"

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
    for (auto& e : fs::directory_iterator(ZEL_DEMO_GAME)) {
        files++;
        EXPECT_EQ(read_text(e.path()), read_text(out2 / e.path().filename())) << e.path();
    }
    size_t again = 0;
    for (auto& e : fs::directory_iterator(out2)) again += e.is_regular_file();
    EXPECT_EQ(files, again);
}

TEST(Demo, TheGameLoadsTheTablesAsBuilt) {
    TempFolder work(false);
    auto r = run_zel({"--headless", "--data", ZEL_DEMO_GAME, "--frames", "2", "--dump-state",
                      (work.dir / "state.json").string()},
                     work.dir);
    ASSERT_EQ(r.status, 0) << r.err;
    std::string s = read_text(work.dir / "state.json");
    // Scene 1: map 1, its enter script, object base 0; the next scene's base 2.
    EXPECT_NE(s.find("\"scenes\":[[1,1,0,0],[1,0,0,2]"), std::string::npos);
    // The herb: picture 0, price 10, its use script, flags usable|consumed|sellable.
    EXPECT_NE(s.find("[0,10,"), std::string::npos);
    EXPECT_NE(s.find(",0,0,0,41]"), std::string::npos);
    // Role 0 starts at level 1 with 60 HP; word 60 is its name.
    EXPECT_NE(s.find("\"roles\":[[1,0,1,60,0,0,1,60,20,60,20,"), std::string::npos);
    EXPECT_NE(s.find("\"新的旅程\""), std::string::npos);
    EXPECT_NE(s.find("\"林灯\""), std::string::npos);
    // Scene 1's two objects were taken from the store.
    EXPECT_NE(s.find("\"scene_object_count\":2"), std::string::npos);
}

#endif
