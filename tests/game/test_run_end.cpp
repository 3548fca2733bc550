// How whole runs of the zel program end: on SIGINT and SIGTERM, when a
// headless run waits for a key its script will never press, and on errors
// that must not pass for success. And the state dump of two runs with the
// same keys is the same, byte for byte.
#include <fcntl.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "game_fixture.h"
#include "window_fixture.h"
#include "tools/blockpack.h"

namespace {

// Palette 0 and the title picture: a game that reaches its title menu and,
// past it, world frames in an empty scene.
void write_title_game(const TempFolder& f) {
    std::vector<uint8_t> pal(1536, 0);
    for (int i = 0; i < 256; i++)
        for (int c = 0; c < 3; c++) pal[size_t(3 * i + c)] = pal[size_t(768 + 3 * i + c)] = uint8_t(i);
    f.write("PAT.MKF", zel::common::mkf_build({pal}));
    std::vector<uint8_t> pic(64000);
    for (size_t i = 0; i < pic.size(); i++) pic[i] = uint8_t(i / 320);
    f.write("FBP.MKF", zel::common::mkf_build({{}, {}, zel::tools::compress_block(pic.data(), pic.size())}));
}

// zel started in the background, its stderr in a file.
struct Child {
    pid_t pid = -1;
    fs::path err;
};

Child spawn_zel(const std::vector<std::string>& args, const fs::path& work) {
    Child c;
    c.err = work / "stderr.txt";
    std::vector<std::string> all = {std::string(ZEL_BIN_DIR) + "/zel", "--disc", stub_disc()};
    all.insert(all.end(), args.begin(), args.end());
    c.pid = spawn_program(all, c.err.string());
    return c;
}

// Waits up to `seconds` for the child; its exit status, or -1 when it had
// to be killed (or ended by a signal).
int wait_for(const Child& c, double seconds) {
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    int s = 0;
    while (waitpid(c.pid, &s, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > end) {
            kill(c.pid, SIGKILL);
            waitpid(c.pid, &s, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return WIFEXITED(s) ? WEXITSTATUS(s) : -1;
}

// Waits until the file exists (the run has got that far); false after a minute.
bool wait_until_exists(const fs::path& p) {
    for (int i = 0; i < 6000; i++) {
        if (fs::exists(p)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

}  // namespace

// A run that waits in the title menu for a key due in a million ticks is
// not stuck: it waits, at full speed, until a signal ends it. The shell's
// statuses, and nothing written on the way out.
TEST(RunEnd, SigintAndSigtermEndAHeadlessRunThatWaits) {
    TempFolder game(false);
    write_title_game(game);
    game.write("keys.txt", "t1000000 tap Return\n");
    for (auto [sig, status] : {std::pair{SIGTERM, 143}, std::pair{SIGINT, 130}}) {
        TempFolder work(false);
        Child c =
            spawn_zel({"--headless", "--data", game.dir.string(), "--keys", (game.dir / "keys.txt").string(),
                       "--capture", (work.dir / "frames").string(), "--dump-state", (work.dir / "state.json").string()},
                      work.dir);
        ASSERT_GT(c.pid, 0);
        // The title picture has been shown: the menu waits.
        ASSERT_TRUE(wait_until_exists(work.dir / "frames" / "frame_000040.png")) << read_text(c.err);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        kill(c.pid, sig);
        EXPECT_EQ(wait_for(c, 20), status) << read_text(c.err);
        EXPECT_NE(read_text(c.err).find(sig == SIGINT ? "ended by SIGINT" : "ended by SIGTERM"), std::string::npos);
        EXPECT_FALSE(fs::exists(work.dir / "state.json"));
    }
}

// A headless run that waits for what its key script can no longer give
// ends at once: its own status and a message that says where it stopped.
TEST(RunEnd, AHeadlessRunThatWouldWaitForEverEndsAndSaysWhere) {
    struct Case {
        const char* keys;    // nullptr: no key script
        const char* frames;  // nullptr: no --frames
        std::vector<std::string> said;
    } cases[] = {
        // No script, nothing to end the title menu.
        {nullptr, nullptr, {"vertical_menu (a menu) waits for a key on the title screen", "has nothing more to press"}},
        {nullptr, "100", {"vertical_menu (a menu) waits for a key on the title screen"}},
        // Pressed before the menu reads the keyboard.
        {"t5 tap Return\n", nullptr, {"at tick ", "after 0 world frames", "vertical_menu"}},
        // Tied to a world frame, which the title menu never reaches.
        {"f3 tap Return\n", "100", {"waits for world frame 3, which cannot start while the game waits"}},
        // Pictures taken for ever answer nothing.
        {"*50 capture title\n", nullptr, {"vertical_menu (a menu) waits for a key"}},
        // Away from the window in the world, and never back.
        {"t300 tap Return\nt500 focus-out\n",
         "100",
         {"the game waits for its window to come back in scene", "has nothing more to press"}},
    };
    TempFolder game(false);
    write_title_game(game);
    for (const Case& c : cases) {
        TempFolder work(false);
        std::vector<std::string> args = {"--headless",
                                         "--data",
                                         game.dir.string(),
                                         "--capture",
                                         (work.dir / "frames").string(),
                                         "--dump-state",
                                         (work.dir / "state.json").string()};
        if (c.keys) {
            work.write("keys.txt", c.keys);
            args.insert(args.end(), {"--keys", (work.dir / "keys.txt").string()});
        }
        if (c.frames) args.insert(args.end(), {"--frames", c.frames});
        auto r = run_zel(args, work.dir);
        std::string what = c.keys ? c.keys : "(no keys)";
        EXPECT_EQ(r.status, 3) << what << r.err;
        EXPECT_NE(r.err.find("zel: stuck at tick "), std::string::npos) << what << r.err;
        for (const auto& s : c.said) EXPECT_NE(r.err.find(s), std::string::npos) << what << ": " << s << "\n" << r.err;
        // At once: not an hour of frames later.
        size_t frames = 0;
        for ([[maybe_unused]] auto& e : fs::directory_iterator(work.dir / "frames")) frames++;
        EXPECT_LT(frames, 400u) << what;
        // The state as it stopped, to see why.
        EXPECT_NE(dumped(read_text(work.dir / "state.json"), "world_frames"), -99999) << what;
    }
}

// Keys still to come, or a world that runs on its own, are not stuck.
TEST(RunEnd, RunsThatWaitForKeysStillToComeAreNotStuck) {
    TempFolder game(false);
    write_title_game(game);
    for (const char* keys : {"t3000 tap Return\n", "*400 tap Return\n",
                             "t300 tap Return\nt500 focus-out\n"
                             "t5000 focus-in\n"}) {
        TempFolder work(false);
        work.write("keys.txt", keys);
        auto r = run_zel({"--headless", "--data", game.dir.string(), "--keys", (work.dir / "keys.txt").string(),
                          "--frames", "30", "--dump-state", (work.dir / "state.json").string()},
                         work.dir);
        EXPECT_EQ(r.status, 0) << keys << r.err;
        EXPECT_EQ(dumped(read_text(work.dir / "state.json"), "world_frames"), 30) << keys;
    }
}

#ifdef ZEL_DEMO_GAME
// The demo's new game: the opening night, then a dialog in the village as
// the scene is entered. A script that stops after the title leaves it there.
TEST(RunEnd, ADemoRunWhoseKeysEndInTheOpeningDialogSaysSo) {
    TempFolder work(false);
    work.write("keys.txt", kPastTitle);
    auto r = run_zel({"--headless", "--data", ZEL_DEMO_GAME, "--keys", (work.dir / "keys.txt").string()}, work.dir);
    EXPECT_EQ(r.status, 3) << r.err;
    EXPECT_NE(r.err.find("(a dialog) waits for a key at the entry of scene 1"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("in the script at address"), std::string::npos) << r.err;
}

#ifdef ZEL_DEMO_DISC
// With the real disc its clips play; the media command log names the
// clip's window by a token, not by its address, so the dumps of two runs
// of the same keys and seed are the same bytes.
TEST(RunEnd, TwoRunsOfTheSameKeysAndSeedDumpTheSameBytes) {
    TempFolder work(false);
    work.write("keys.txt", "t1000 tap Return\n+2800 tap Return\n+100 down Right\n+40 up Right\n");
    std::string dumps[2];
    for (int run = 0; run < 2; run++) {
        fs::path dump = work.dir / ("state" + std::to_string(run) + ".json");
        auto r = run_zel({"--headless", "--data", ZEL_DEMO_GAME, "--disc", ZEL_DEMO_DISC, "--seed", "7", "--keys",
                          (work.dir / "keys.txt").string(), "--frames", "30", "--dump-state", dump.string()},
                         work.dir);
        ASSERT_EQ(r.status, 0) << r.err;
        dumps[run] = read_text(dump);
    }
    const std::vector<std::string> sent = media_commands(dumps[0]);
    EXPECT_NE(std::find(sent.begin(), sent.end(), "window avi handle game-window"), sent.end());
    EXPECT_EQ(dumps[0], dumps[1]);
}
#endif
#endif

// Output that was asked for and cannot be written, an engine that cannot
// be loaded, a folder with no game: each is a message and status 1, before
// anything is played.
TEST(RunEnd, FailuresEndWithAMessageAndStatusOne) {
    TempFolder game(false), work(false);
    write_title_game(game);
    work.write("file", "");
    std::string blocked = (work.dir / "file" / "below").string();  // a folder inside a plain file
    struct Case {
        std::vector<std::string> args;
        std::string said;
    } cases[] = {
        {{"--dump-state", blocked}, "cannot write the state dump " + blocked},
        {{"--dump-state", work.dir.string()}, "cannot write the state dump " + work.dir.string() + ": it is a folder"},
        {{"--capture", blocked}, "cannot write frames to " + blocked},
        {{"--capture-audio", blocked + "/heard.wav"}, "cannot write the sound to " + blocked},
        {{"--engine", "/nowhere/libzel.so"}, "cannot load the engine library /nowhere/libzel.so"},
    };
    game.write("keys.txt", kPastTitle);
    for (const Case& c : cases) {
        std::vector<std::string> args = {
            "--headless", "--data", game.dir.string(), "--frames", "3", "--keys", (game.dir / "keys.txt").string()};
        args.insert(args.end(), c.args.begin(), c.args.end());
        auto r = run_zel(args, work.dir);
        EXPECT_EQ(r.status, 1) << c.said << "\n" << r.err;
        EXPECT_NE(r.err.find(c.said), std::string::npos) << c.said << "\n" << r.err;
        EXPECT_EQ(r.err.find("zel: cannot read"), std::string::npos) << "it played: " << r.err;
    }
}

TEST(RunEnd, AFolderWithoutTheGameNamesDataAndDemo) {
    TempFolder empty(false);
    empty.write("notes.txt", "not a game\n");
    auto r = run_zel(
        {"--headless", "--data", empty.dir.string(), "--frames", "3", "--capture", (empty.dir / "frames").string()},
        empty.dir);
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find("there is no game in " + fs::canonical(empty.dir).string()), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("--data DIR"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("--demo"), std::string::npos) << r.err;
    // Nothing was played.
    EXPECT_TRUE(fs::is_empty(empty.dir / "frames"));
}

// Without a display, and without --headless, SDL would play to an invisible
// screen of its own.
TEST(RunEnd, WithoutADisplayTheWindowedGameSaysSoAndFails) {
    TempFolder game(false);
    write_title_game(game);
    fs::path err = game.dir / "stderr.txt";
    std::string cmd = "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER '" + std::string(ZEL_BIN_DIR) +
                      "/zel' --disc '" + stub_disc() + "' --data '" + game.dir.string() + "' --frames 3 2>'" +
                      err.string() + "' >/dev/null";
    int s = std::system(cmd.c_str());
    EXPECT_EQ(WIFEXITED(s) ? WEXITSTATUS(s) : -1, 1) << read_text(err);
    EXPECT_NE(read_text(err).find("no display to show the game on"), std::string::npos) << read_text(err);
    EXPECT_NE(read_text(err).find("--headless"), std::string::npos) << read_text(err);
}

#if defined(ZEL_DEMO_GAME) && defined(ZEL_HAVE_X11)
// In a window too: Ctrl+C in the terminal ends the game, as SIGINT does
// any program.
TEST(RunEnd, SigintEndsAGameInAWindow) {
    if (!on_path("Xvfb")) GTEST_SKIP() << "no Xvfb";
    OpenDisplay x;
    ASSERT_NE(x.d, nullptr) << "no virtual display came up";
    TempFolder work(false);
    Game game(x.name(), work.dir, {"--data", ZEL_DEMO_GAME, "--dump-state", (work.dir / "state.json").string()});
    int w = 0, h = 0;
    // Seen once is enough: the window may be unmapped for a moment while the
    // game sets its display mode, and the signal must end the game either way.
    Window seen = 0;
    for (int i = 0; i < 600 && !(seen = game_window(x.d, w, h)); i++)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_NE(seen, 0u) << "the game's window did not come up";
    kill(game.pid, SIGINT);
    EXPECT_EQ(game.wait(20), 130);
    EXPECT_FALSE(fs::exists(work.dir / "state.json"));
}
#endif
