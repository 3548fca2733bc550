// Whole runs of the zel program, headless: frames, determinism, pausing on
// focus loss, and a game folder that is missing files.
#include <algorithm>

#include "game_fixture.h"
#include "smf_fixture.h"
#include "game/shell/options.h"
#include "tools/blockpack.h"

namespace {

// A small game folder: palette 0 with a grey ramp and full-screen picture 2
// with diagonal stripes, enough for the title picture to show.
void write_small_game(const TempFolder& f) {
    std::vector<uint8_t> pal(1536, 0);
    for (int i = 0; i < 256; i++)
        for (int c = 0; c < 3; c++) pal[size_t(3 * i + c)] = pal[size_t(768 + 3 * i + c)] = uint8_t((i & 15) * 4);
    f.write("PAT.MKF", zel::common::mkf_build({pal}));
    std::vector<uint8_t> pic(64000);
    for (int y = 0; y < 200; y++)
        for (int x = 0; x < 320; x++) pic[size_t(y * 320 + x)] = uint8_t(((x + y) / 8) & 15);
    auto block = zel::tools::compress_block(pic.data(), pic.size());
    f.write("FBP.MKF", zel::common::mkf_build({{}, {}, block}));
}

std::vector<fs::path> frames_in(const fs::path& dir) {
    std::vector<fs::path> out;
    if (!fs::exists(dir)) return out;
    for (auto& e : fs::directory_iterator(dir)) out.push_back(e.path());
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace

TEST(Run, HeadlessFramesAreCapturedAndRepeatExactly) {
    TempFolder game(false);
    write_small_game(game);
    TempFolder work(false);
    game.write("keys.txt", kPastTitle);
    for (const char* run : {"a", "b"}) {
        auto r = run_zel({"--headless", "--data", game.dir.string(), "--frames", "100", "--keys",
                          (game.dir / "keys.txt").string(), "--capture", (work.dir / run).string()},
                         work.dir);
        ASSERT_EQ(r.status, 0) << r.err;
    }
    auto a = frames_in(work.dir / "a"), b = frames_in(work.dir / "b");
    ASSERT_GT(a.size(), 100u);
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); i++) ASSERT_EQ(read_text(a[i]), read_text(b[i])) << a[i];
    // The title picture was shown: some frame differs from the first.
    EXPECT_NE(read_text(a.front()), read_text(a[a.size() / 2]));
}

// Capture stops at its limit of pictures or of megabytes, says so once,
// and the run goes on to its end. The title picture is noise, so that each
// frame's PNG is large (its upper half).
TEST(Run, CaptureStopsAtItsLimitsAndTheGameGoesOn) {
    TempFolder game(false);
    write_small_game(game);
    std::vector<uint8_t> noise(64000);
    uint32_t r = 12345;
    for (size_t i = 0; i < noise.size() / 2; i++) noise[i] = uint8_t((r = r * 1103515245u + 12345u) >> 24);
    game.write("FBP.MKF", zel::common::mkf_build({{}, {}, zel::tools::compress_block(noise.data(), noise.size())}));
    game.write("keys.txt", kPastTitle);
    struct Case {
        const char* option;
        const char* value;
        const char* message;
    } cases[] = {{"--capture-max-frames", "5", "limit of 5 pictures (--capture-max-frames)"},
                 {"--capture-max-mb", "1", "limit of 1 MB (--capture-max-mb)"}};
    for (const Case& c : cases) {
        TempFolder work(false);
        auto run =
            run_zel({"--headless", "--data", game.dir.string(), "--frames", "100", "--keys",
                     (game.dir / "keys.txt").string(), "--capture", (work.dir / "frames").string(), c.option, c.value},
                    work.dir);
        ASSERT_EQ(run.status, 0) << c.option << ": " << run.err;
        EXPECT_EQ(run.err.find(c.message), run.err.rfind(c.message)) << run.err;
        ASSERT_NE(run.err.find(c.message), std::string::npos) << run.err;
        auto frames = frames_in(work.dir / "frames");
        uintmax_t bytes = 0;
        for (const auto& f : frames) bytes += fs::file_size(f);
        if (std::string(c.option) == "--capture-max-frames") {
            EXPECT_EQ(frames.size(), 5u);
        } else {
            // The picture that reached the megabyte is the last one kept.
            EXPECT_GE(bytes, uintmax_t(1) << 20);
            EXPECT_LT(bytes - fs::file_size(frames.back()), uintmax_t(1) << 20);
        }
    }
    EXPECT_EQ(run_zel({"--capture-max-frames", "0"}, game.dir).status, 2);
}

// A settings file that is mostly not settings (a picture saved over it)
// gives its good settings and the first ten warnings, then a count.
TEST(Settings, TheFirstTenBadLinesAreToldAndTheRestCounted) {
    TempFolder home(false);
    fs::create_directories(home.dir / "zel");
    std::string ini = "mode = 2\n";
    for (int i = 0; i < 30; i++) ini += "\x89PNG junk " + std::to_string(i) + "\n";
    home.write("zel/zel.ini", ini + "scale = 3\n");
    const char* old = std::getenv("XDG_CONFIG_HOME");
    const std::string kept = old ? old : "";
    setenv("XDG_CONFIG_HOME", home.dir.c_str(), 1);
    zel::game::options = zel::game::Options{};
    char arg0[] = "zel";
    char* argv[] = {arg0, nullptr};
    testing::internal::CaptureStderr();
    const int result = zel::game::parse_options(1, argv);
    const std::string err = testing::internal::GetCapturedStderr();
    if (old) setenv("XDG_CONFIG_HOME", kept.c_str(), 1);
    else unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(result, -1);
    EXPECT_EQ(zel::game::options.mode, 2);
    EXPECT_EQ(zel::game::options.scale, 3);
    size_t told = 0;
    for (size_t at = err.find("(ignored)"); at != std::string::npos; at = err.find("(ignored)", at + 1)) told++;
    EXPECT_EQ(told, 10u) << err;
    EXPECT_NE(err.find("zel.ini:11: expected name = value (ignored)"), std::string::npos) << err;
    EXPECT_NE(err.find("20 more lines ignored"), std::string::npos) << err;
    zel::game::options = zel::game::Options{};
}

// Losing the focus or being minimised pauses the game at its next key
// poll; getting it back, or being restored, resumes it.
TEST(Run, FocusLossAndMinimisingPauseAndComingBackResumes) {
    TempFolder game(false);
    write_small_game(game);
    TempFolder work(false);
    game.write("title.txt", kPastTitle);
    auto plain = run_zel({"--headless", "--data", game.dir.string(), "--frames", "40", "--keys",
                          (game.dir / "title.txt").string(), "--dump-state", (work.dir / "plain.json").string()},
                         work.dir);
    ASSERT_EQ(plain.status, 0) << plain.err;
    std::string p = read_text(work.dir / "plain.json");
    EXPECT_EQ(dumped(p, "pauses"), 0);
    EXPECT_EQ(dumped(p, "resumes"), 0);
    for (auto [away, back] : {std::pair{"focus-out", "focus-in"}, std::pair{"minimise", "restore"}}) {
        // After the title menu, during the world frames.
        game.write("keys.txt", std::string(kPastTitle) + "t450 " + away + "\nt1200 " + back + "\n");
        auto paused = run_zel({"--headless", "--data", game.dir.string(), "--frames", "40", "--keys",
                               (game.dir / "keys.txt").string(), "--dump-state", (work.dir / "paused.json").string()},
                              work.dir);
        ASSERT_EQ(paused.status, 0) << paused.err;
        std::string q = read_text(work.dir / "paused.json");
        EXPECT_EQ(dumped(q, "pauses"), 1) << away;
        EXPECT_EQ(dumped(q, "resumes"), 1) << away;
        // The game stood still while paused: it needed the pause's length longer.
        EXPECT_GE(dumped(q, "clock_ms") - dumped(p, "clock_ms"), 500) << away;
        EXPECT_EQ(dumped(q, "world_frames"), 40) << away;
    }
}

// The party steps only for the configured direction keys: the cursor keys
// are alternates of the keypad's only while the keypad keys are configured.
TEST(Run, OnlyTheConfiguredDirectionKeysMoveTheParty) {
    struct Case {
        std::vector<uint8_t> ini;  // empty: no ZEL.INI
        const char* key;
        const char* step;
    } cases[] = {
        // The step as the frame turned it into a map step: up (1, -1),
        // down (-1, 1), right (1, 1).
        {{}, "Keypad 8", "[1,-1]"},
        {{}, "Up", "[1,-1]"},
        {{}, "Right", "[1,1]"},
        {{200, 208, 203, 205}, "Up", "[1,-1]"},
        {{200, 208, 203, 205}, "Keypad 8", "[0,0]"},
        {{200, 208, 203, 205}, "Keypad 6", "[0,0]"},
        {{0x11, 0x1F, 0x1E, 0x20}, "S", "[-1,1]"},
        {{0x11, 0x1F, 0x1E, 0x20}, "Down", "[0,0]"},
    };
    for (const Case& c : cases) {
        TempFolder game(false);
        write_small_game(game);
        if (!c.ini.empty()) game.write("ZEL.INI", c.ini);
        // S opens the status screen too, and Escape closes it again.
        std::string close_status = std::string(c.key) == "S" ? "+20 tap Escape\n" : "";
        game.write("keys.txt", std::string(kPastTitle) + "f3 down " + c.key + "\n" + close_status);
        auto r = run_zel({"--headless", "--data", game.dir.string(), "--frames", "8", "--keys",
                          (game.dir / "keys.txt").string(), "--dump-state", (game.dir / "s.json").string()},
                         game.dir);
        ASSERT_EQ(r.status, 0) << r.err;
        std::string s = read_text(game.dir / "s.json");
        EXPECT_EQ(dumped_at(s, "/party_step"), nlohmann::json::parse(c.step))
            << c.key << " with " << c.ini.size() << " bytes of ZEL.INI: " << s.substr(0, 120);
    }
}

TEST(Run, MissingFilesAreNamedAndTheGameStillRuns) {
    TempFolder game(false);
    // One file of the game, an empty one: the folder is a game with the
    // others missing (a folder with none of them is no game at all).
    game.write("GOP.MKF", "");
    game.write("ZEL.INI", bytes_of({0xC8}));  // short: keeps defaults for the rest
    game.write("keys.txt", kPastTitle);
    auto r = run_zel({"--headless", "--data", game.dir.string(), "--frames", "3", "--keys",
                      (game.dir / "keys.txt").string(), "--dump-state", (game.dir / "s.json").string()},
                     game.dir);
    EXPECT_EQ(r.status, 0);
    for (const char* name : {"SSS.MKF", "DATA.MKF", "WORD.DAT", "M.MSG", "PAT.MKF"})
        EXPECT_NE(r.err.find(name), std::string::npos) << name;
    // One line per missing file.
    EXPECT_EQ(r.err.find("SSS.MKF"), r.err.rfind("SSS.MKF"));
    std::string s = read_text(game.dir / "s.json");
    // Up from the file, the others default; the cursor keys have no alternates.
    EXPECT_EQ(dumped_at(s, "/direction_keys"), nlohmann::json({200, 80, 75, 77, 0, 208, 203, 205})) << s.substr(0, 200);
}

TEST(Run, BadOptionsAndScriptsAreRefused) {
    TempFolder work(false);
    work.write("bad.txt", "t10 press Return\n");
    auto r = run_zel({"--headless", "--keys", (work.dir / "bad.txt").string()}, work.dir);
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.err.find("bad.txt:1"), std::string::npos) << r.err;
    r = run_zel({"--mode", "7"}, work.dir);
    EXPECT_EQ(r.status, 2);
    r = run_zel({"--bogus"}, work.dir);
    EXPECT_EQ(r.status, 2);
}

TEST(Run, TheTitleMusicPausesWithTheWindowAndLoops) {
    TempFolder game(false);
    write_small_game(game);
    fs::create_directory(game.dir / "musics");
    game.write("musics/004.mid", make_smf(4));  // two seconds
    // Away from the window during the title screen; the title music ends
    // and starts again before a new game stops it.
    game.write("keys.txt", "t150 focus-out\nt400 focus-in\nt800 tap Return\n");
    TempFolder work(false);
    auto r = run_zel(
        {"--headless", "--data", game.dir.string(), "--frames", "60", "--keys", (game.dir / "keys.txt").string(),
         "--dump-state", (work.dir / "s.json").string(), "--capture-audio", (work.dir / "heard.wav").string()},
        work.dir);
    ASSERT_EQ(r.status, 0) << r.err;
    std::string s = read_text(work.dir / "s.json");
    std::string open = "open " + game.dir.string() + "\\MUSICS\\004.MID type sequencer alias midi";
    const std::vector<std::string> sent = media_commands(s);
    auto at = sent.begin();
    for (std::string c : {open, std::string("play midi"), std::string("stop midi"), std::string("play midi"),
                          std::string("status midi mode"), std::string("seek midi to start"), std::string("play midi"),
                          std::string("stop midi"), std::string("close midi")}) {
        auto found = std::find(at, sent.end(), c);
        ASSERT_NE(found, sent.end()) << c << " after " << (at - sent.begin()) << " in "
                                     << s.substr(s.find("media_commands"), 600);
        at = found + 1;
    }
    EXPECT_EQ(dumped(s, "pauses"), 1);
    EXPECT_EQ(dumped(s, "resumes"), 1);
    std::string heard = read_text(work.dir / "heard.wav");
    ASSERT_GT(heard.size(), 44u + 4 * 44100 * 5);  // the whole run was heard
    if (access("/usr/share/sounds/sf2/default-GM.sf2", R_OK) == 0) {
        int peak = 0;
        for (size_t i = 44; i + 1 < heard.size(); i += 2)
            peak = std::max(
                peak, std::abs(int(int16_t(zel::common::rd16(reinterpret_cast<const uint8_t*>(heard.data()) + i)))));
        EXPECT_GT(peak, 1000);
    }
}

TEST(Run, ASoundFontThatCannotBeReadLeavesTheMusicSilentAndSaysSo) {
    TempFolder game(false);
    write_small_game(game);
    fs::create_directories(game.dir / "MUSICS");
    game.write("MUSICS/004.MID", make_smf(2));
    game.write("keys.txt", kPastTitle);
    TempFolder work(false);
    auto r =
        run_zel({"--headless", "--data", game.dir.string(), "--frames", "3", "--keys", (game.dir / "keys.txt").string(),
                 "--soundfont", "/nowhere/gm.sf2", "--capture-audio", (work.dir / "heard.wav").string()},
                work.dir);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("the SoundFont /nowhere/gm.sf2 cannot be read"), std::string::npos) << r.err;
}
