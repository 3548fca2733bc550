// File calls that fail part-way, made to fail by a small library loaded into
// zel (fail_io.c): the demo's reads failing at the Nth call, and a save whose
// creation, write, flush, close or rename fails. The game says what went
// wrong, loses nothing and goes on.
#include "game_fixture.h"
#include "demo_copy.h"

#include "game/shell/saves.h"
#include "game/shell/shell.h"
#include "game/core/state.h"

#if defined(ZEL_DEMO_GAME) && defined(ZEL_FAULTS_LIB)

namespace {

// A copy of the demo with a save in slot 2 (money 777).
struct FaultyDemo {
    TempFolder game{false}, work{false};  // the game; the keys, state and messages
    fs::path dir;
    FaultyDemo() {
        copy_demo_with_tables(game.dir);
        dir = fs::canonical(game.dir);
        zel::game::globals.current_scene = 1;
        zel::game::globals.money = 777;
        zel::game::save_folder = dir.string();
        zel::game::save_counter = 3;
        EXPECT_EQ(zel::game::save_game(2), 0);
    }
    // A headless run of `frames` world frames with ZEL_FAIL set to `fault`.
    // `env` gives more variables, as NAME='VALUE' words.
    RunResult play(const std::string& keys, int frames, const std::string& fault, const std::string& env_more = "") {
        work.write("keys.txt", keys);
        // The sanitizers' runtime need not come first when this library does.
        std::string env = env_more + " ZEL_FAIL='" + fault +
                          "' LD_PRELOAD='" ZEL_FAULTS_LIB
                          "' ASAN_OPTIONS=\"${ASAN_OPTIONS}${ASAN_OPTIONS:+:}verify_asan_link_order=0\" ";
        std::string cmd = env + ZEL_BIN_DIR "/zel --disc '" + stub_disc() + "' --headless --data '" + dir.string() +
                          "' --frames " + std::to_string(frames) + " --keys '" + (work.dir / "keys.txt").string() +
                          "' --dump-state '" + (work.dir / "state.json").string() + "' 2>'" +
                          (work.dir / "err.txt").string() + "' >/dev/null";
        int s = std::system(cmd.c_str());
        RunResult r;
        r.status = WIFEXITED(s) ? WEXITSTATUS(s) : -1;
        r.err = read_text(work.dir / "err.txt");
        return r;
    }
};

bool says(const std::string& err, const std::string& what) { return err.find(what) != std::string::npos; }

// A new game, the system menu, save in slot 2; the notice of a failed
// save is taken away with Return.
std::string save_keys() {
    std::string keys = std::string(kPastTitle) + kPastIntro + "f3 tap Escape\n";
    for (const char* k : {"Down", "Down", "Down", "Return", "Return", "Down", "Return"})
        keys += "+25 tap " + std::string(k) + "\n";
    return keys + "+60 tap Return\n";
}

}  // namespace

// Each step of a save fails in turn: the slot keeps its old save, no
// temporary file is left, the player is told why, and the game goes on.
TEST(Faults, ASaveThatFailsAtAnyStepKeepsTheOldSave) {
    struct Case {
        const char* fault;  // with the prefix of the save's temporary file
        const char* said;
    } cases[] = {
        {"create 1 EROFS", "Read-only file system"},  // a folder that cannot be written
        {"create 1 EACCES", "Permission denied"},     // nor by this player
        {"write 1 ENOSPC", "No space left on device"},
        {"full 1 ENOSPC", "No space left on device"},  // half written, then the disk is full
        {"fsync 1 EIO", "Input/output error"},
        {"fsync 1 ENOSPC", "No space left on device"},  // space that runs out on the flush
        {"close 1 EIO", "Input/output error"},
        {"rename 1 EIO", "Input/output error"},
    };
    for (const Case& c : cases) {
        FaultyDemo demo;
        const std::string old_slot = read_text(demo.dir / "2.RPG");
        RunResult r = demo.play(save_keys(), 14, std::string(c.fault) + " " + (demo.dir / ".2.RPG.").string());
        ASSERT_EQ(r.status, 0) << c.fault << "\n" << r.err;
        EXPECT_TRUE(says(r.err, "zel-faults:")) << c.fault << ": the fault never happened\n" << r.err;
        EXPECT_TRUE(says(r.err, "cannot save the game in " + (demo.dir / "2.RPG").string())) << c.fault << "\n"
                                                                                             << r.err;
        EXPECT_TRUE(says(r.err, c.said)) << c.fault << "\n" << r.err;
        EXPECT_TRUE(read_text(demo.dir / "2.RPG") == old_slot) << c.fault;
        const std::string s = read_text(demo.work.dir / "state.json");
        EXPECT_EQ(dumped(s, "world_frames"), 14) << c.fault;
        for (auto& e : fs::directory_iterator(demo.dir))
            EXPECT_NE(e.path().filename().string().rfind(".2.RPG.", 0), 0u) << c.fault << ": " << e.path();
    }
    // Without a fault the same keys save.
    FaultyDemo demo;
    RunResult r = demo.play(save_keys(), 14, "none 1 EIO /");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(dumped(read_text(demo.work.dir / "state.json"), "save_counter"), 5);
}

// A game folder that cannot be written at all (a read-only mount): the
// saves go to the player's data folder and the game folder is left as it
// was; when that cannot be written either, the player is told at the start
// and again when saving, the old save is kept and the game goes on.
TEST(Faults, AReadOnlySaveFolderKeepsTheOldSave) {
    {
        FaultyDemo demo;
        TempFolder data{false};
        const std::string old_slot = read_text(demo.dir / "2.RPG");
        RunResult r = demo.play(save_keys(), 14, "readonly 1+ EROFS " + demo.dir.string() + "/",
                                "XDG_DATA_HOME='" + data.dir.string() + "'");
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_TRUE(says(r.err, "zel-faults: readonly")) << r.err;
        EXPECT_FALSE(says(r.err, "cannot save")) << r.err;
        EXPECT_TRUE(read_text(demo.dir / "2.RPG") == old_slot);
        const fs::path saved = data.dir / "zel" / demo.dir.filename() / "2.RPG";
        ASSERT_TRUE(fs::exists(saved)) << r.err;
        EXPECT_EQ(dumped(read_text(demo.work.dir / "state.json"), "world_frames"), 14);
    }
    {
        // The player's data folder inside the read-only one.
        FaultyDemo demo;
        const std::string old_slot = read_text(demo.dir / "2.RPG");
        RunResult r = demo.play(save_keys(), 14, "readonly 1+ EROFS " + demo.dir.string() + "/",
                                "XDG_DATA_HOME='" + (demo.dir / "home").string() + "'");
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_TRUE(says(r.err, "no folder for the saved games")) << r.err;
        EXPECT_TRUE(says(r.err, "cannot save the game in " + (demo.dir / "2.RPG").string() + ": Read-only file system"))
            << r.err;
        EXPECT_TRUE(read_text(demo.dir / "2.RPG") == old_slot);
        const std::string s = read_text(demo.work.dir / "state.json");
        EXPECT_EQ(dumped(s, "save_counter"), 4);  // as it was
        EXPECT_EQ(dumped(s, "world_frames"), 14);
        EXPECT_FALSE(fs::exists(demo.dir / "home"));
    }
}

// A read of the game folder fails, the Nth one for N from the first read on
// through a new game's first steps: the game names the file it could not
// read and plays on (or ends with a message), never a crash or a finding
// of the sanitizers.
TEST(Faults, AReadOfTheGameFolderThatFailsIsToldAndSurvived) {
    FaultyDemo demo;
    const std::string keys =
        std::string(kPastTitle) + kPastIntro + "f3 down Right\n+40 up Right\nf8 down Down\n+40 up Down\n";
    for (const char* nth : {"1", "2", "3", "5", "8", "13", "21", "34", "55", "89", "144", "233", "20+"}) {
        RunResult r = demo.play(keys, 12, std::string("read ") + nth + " EIO " + demo.dir.string() + "/");
        SCOPED_TRACE(std::string("read ") + nth);
        EXPECT_TRUE(r.status == 0 || r.status == 1) << r.status << "\n" << r.err;
        EXPECT_FALSE(says(r.err, "Sanitizer") || says(r.err, "runtime error")) << r.err;
        if (!says(r.err, "zel-faults:")) continue;  // fewer reads than that
        // Something after the failure tells the player about it.
        const std::string after = r.err.substr(r.err.find("zel-faults:"));
        EXPECT_NE(after.find("\nzel: "), std::string::npos) << r.err;
    }
}

// A key script whose read fails part-way is refused, not played cut short.
TEST(Faults, AKeyScriptThatCannotBeReadIsRefused) {
    FaultyDemo demo;
    RunResult r =
        demo.play(std::string(kPastTitle) + kPastIntro, 5, "read 1 EIO " + (demo.work.dir / "keys.txt").string());
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_TRUE(says(r.err, "cannot read the key script")) << r.err;
    EXPECT_TRUE(says(r.err, "Input/output error")) << r.err;
}

#endif
