// The port's options overlay in headless runs, driven by the key script:
// opened with F10 or with Back and Start on a virtual controller, it lowers
// the music (the captured sound's level falls, and stays down after a
// restart, from zel.ini); a walk key bound to another key walks the party
// and the old one no longer does (ZEL.INI changes, as the installer would
// have written it); the game's captured frames are the same whether the
// overlay was open or not; everything it changed is in effect after a
// restart.
#include <cmath>

#include "game_fixture.h"

#ifdef ZEL_DEMO_GAME

namespace {

// The overlay's rows, from the one chosen when it opens: the music volume,
// then sound effects, CD, full screen, scale, shape, language, speech, and
// after the Keys heading the four walk keys.
constexpr int kRowsToWalkUp = 8;

std::string repeat(const std::string& line, int times) {
    std::string out;
    for (int i = 0; i < times; i++) out += line;
    return out;
}

// A run of the demo with its own settings folder (XDG_CONFIG_HOME).
struct Player {
    TempFolder work{false};
    fs::path config = work.dir / "config";
    fs::path game;  // a copy of the demo when walk keys may be written

    explicit Player(bool own_game = false) {
        fs::create_directories(config);
        if (own_game) {
            game = work.dir / "game";
            fs::copy(ZEL_DEMO_GAME, game, fs::copy_options::recursive);
        }
    }
    RunResult run(const std::string& keys, std::vector<std::string> extra, const std::string& name = "run") {
        work.write(name + ".keys", keys);
        std::vector<std::string> args = {"--headless",
                                         "--data",
                                         game.empty() ? ZEL_DEMO_GAME : game.string(),
                                         "--seed",
                                         "8",
                                         "--keys",
                                         (work.dir / (name + ".keys")).string(),
                                         "--dump-state",
                                         (work.dir / (name + ".json")).string()};
        args.insert(args.end(), extra.begin(), extra.end());
        const char* old = std::getenv("XDG_CONFIG_HOME");
        const std::string kept = old ? old : "";
        setenv("XDG_CONFIG_HOME", config.c_str(), 1);
        RunResult r = run_zel(args, work.dir);
        if (old) setenv("XDG_CONFIG_HOME", kept.c_str(), 1);
        else unsetenv("XDG_CONFIG_HOME");
        return r;
    }
    std::string settings() const { return read_text(config / "zel" / "zel.ini"); }
    std::string state(const std::string& name = "run") const { return read_text(work.dir / (name + ".json")); }
};

// The loudness (RMS of the samples) of a captured WAV between two times.
double loudness(const fs::path& wav, double from_s, double to_s) {
    std::vector<uint8_t> bytes;
    if (!zel::common::read_whole_file(wav.string(), bytes) || bytes.size() < zel::common::kWaveHeaderBytes) return -1;
    size_t first = zel::common::kWaveHeaderBytes + size_t(from_s * 44100) * 4;
    size_t last = std::min(bytes.size(), zel::common::kWaveHeaderBytes + size_t(to_s * 44100) * 4);
    double sum = 0;
    size_t n = 0;
    for (size_t at = first; at + 1 < last; at += 2, n++) {
        double v = zel::common::rds16(bytes.data() + at);
        sum += v * v;
    }
    return n ? std::sqrt(sum / double(n)) : -1;
}

// The title with its music for eight seconds, then the window closed; the
// overlay opens after three.
const char kTitleEnd[] = "t800 close\n";

// Music volume to 0 in ten steps, from the keyboard and from the pad.
const std::string kKeysMute = "t300 tap F10\n" + repeat("+15 tap Left\n", 10) + "+15 tap Escape\n";
const std::string kPadMute = "t300 pad-down back\n+5 pad-down start\n+30 pad-up start\n+0 pad-up back\n" +
                             repeat("+15 pad-tap dpleft\n", 10) + "+15 pad-tap b\n";

TEST(OptionsOverlay, TheMusicVolumeFallsFromKeysAndFromAPadAndStaysDownAfterARestart) {
    Player heard;
    ASSERT_EQ(heard.run(kTitleEnd, {"--capture-audio", (heard.work.dir / "a.wav").string()}).status, 0);
    const double usual = loudness(heard.work.dir / "a.wav", 4, 8);
    ASSERT_GT(usual, 100) << "the title's music is heard";
    for (const std::string& opening : {kKeysMute, kPadMute}) {
        SCOPED_TRACE(opening.substr(0, 20));
        Player p;
        const fs::path muted = p.work.dir / "muted.wav", again = p.work.dir / "again.wav";
        // The sound volume of the command line is for this run only.
        RunResult r = p.run(opening + kTitleEnd, {"--capture-audio", muted.string(), "--sound-volume", "40"});
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_GT(loudness(muted, 1, 3), 100) << "the music plays until the overlay opens";
        EXPECT_LT(loudness(muted, 6, 8), 1) << "and not after it was turned down";
        const std::string ini = p.settings();
        EXPECT_NE(ini.find("music-volume = 0\n"), std::string::npos) << ini;
        EXPECT_EQ(ini.find("sound-volume"), std::string::npos) << ini;
        // Restarted, the game plays silent from the start.
        ASSERT_EQ(p.run(kTitleEnd, {"--capture-audio", again.string()}).status, 0);
        EXPECT_LT(loudness(again, 0, 8), 1);
    }
}

// Past the title and the opening dialog, the overlay opens at world frame
// 3; the walk-up key is bound (a conflicting key first, which is refused);
// the key is held from frame 5 to 8, three steps up (16, -8 each).
std::string bind_walk_up(const std::string& first_try, const std::string& key) {
    std::string keys = std::string(kPastTitle) + kPastIntro + "f3 tap F10\n" + repeat("+15 tap Down\n", kRowsToWalkUp);
    if (!first_try.empty()) keys += "+15 tap Return\n+15 tap " + first_try + "\n";
    return keys + "+15 tap Return\n+15 tap " + key + "\n+15 tap Escape\n";
}

std::string hold(const std::string& key) { return "f5 down " + key + "\nf8 up " + key + "\n"; }

TEST(OptionsOverlay, ABoundWalkKeyWalksTheOldOneNoLongerAndZelIniKeepsIt) {
    Player still(true);
    ASSERT_EQ(still.run(std::string(kPastTitle) + kPastIntro, {"--frames", "12"}).status, 0);
    const long x0 = dumped(still.state(), "party_x"), y0 = dumped(still.state(), "party_y");
    ASSERT_NE(x0, -99999);

    Player p(true);
    // E is the items key: refused. I is free.
    RunResult r = p.run(bind_walk_up("E", "I") + hold("I"), {"--frames", "12"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(dumped(p.state(), "party_x"), x0 + 48);
    EXPECT_EQ(dumped(p.state(), "party_y"), y0 - 24);
    std::vector<uint8_t> ini;
    ASSERT_TRUE(zel::common::read_whole_file((p.game / "ZEL.INI").string(), ini));
    EXPECT_EQ(ini, bytes_of({0x17, 0x50, 0x4B, 0x4D}));  // I, then the keypad's down, left, right

    // After a restart, from ZEL.INI: I walks, neither Up nor keypad 8 does.
    ASSERT_EQ(p.run(std::string(kPastTitle) + kPastIntro + hold("I"), {"--frames", "12"}, "i").status, 0);
    EXPECT_EQ(dumped(p.state("i"), "party_x"), x0 + 48);
    for (const char* old : {"Up", "Keypad 8"}) {
        ASSERT_EQ(p.run(std::string(kPastTitle) + kPastIntro + hold(old), {"--frames", "12"}, "old").status, 0);
        EXPECT_EQ(dumped(p.state("old"), "party_x"), x0) << old;
        EXPECT_EQ(dumped(p.state("old"), "party_y"), y0) << old;
    }
}

// A game key other than a walk key: search bound to K, in the bindings
// setting; Return no longer searches (the opening dialog of the village
// is ended by K).
TEST(OptionsOverlay, ABoundCommandKeyIsRememberedInTheSettings) {
    Player p;
    const std::string bind =
        "t100 tap F10\n" + repeat("+15 tap Down\n", kRowsToWalkUp + 5) + "+15 tap Return\n+15 tap K\n+15 tap Escape\n";
    // The title's menu is confirmed with K now, and the opening dialog too.
    RunResult r = p.run(bind + "+40 tap K\n+2400 tap K\n", {"--frames", "4"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(dumped(p.state(), "world_frames"), 4);
    EXPECT_NE(p.settings().find("bindings = search:K\n"), std::string::npos) << p.settings();
    // Restarted, Return does nothing on the title: the run is stuck there.
    r = p.run("t300 tap Return\n", {"--frames", "4"}, "return");
    EXPECT_EQ(r.status, 3) << r.err;
}

// The captured frames of a run, without a frame repeated right after itself
// (the game shows its picture again when it goes on after a pause).
std::vector<std::string> frames(const fs::path& dir) {
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(dir)) files.push_back(e.path());
    std::sort(files.begin(), files.end());
    std::vector<std::string> out;
    for (const auto& f : files) {
        std::string png = read_text(f);
        if (out.empty() || out.back() != png) out.push_back(png);
    }
    return out;
}

TEST(OptionsOverlay, TheGameFramesAreTheSameWhetherItWasOpenOrNot) {
    Player plain;
    const std::string walk = "f6 down Up\nf9 up Up\n";
    ASSERT_EQ(plain
                  .run(std::string(kPastTitle) + kPastIntro + walk,
                       {"--frames", "12", "--capture", (plain.work.dir / "f").string()})
                  .status,
              0);
    std::vector<std::string> a = frames(plain.work.dir / "f");
    ASSERT_GT(a.size(), 10u);
    // Opened and worked from the keys, and from the pad (Back and Start).
    const std::string visits[] = {
        "f3 tap F10\n+15 tap Down\n+15 tap Down\n+15 tap Right\n+15 tap Up\n+15 tap Escape\n",
        "f3 pad-down back\n+5 pad-down start\n+30 pad-up start\n+0 pad-up back\n+15 pad-tap dpdown\n+15 pad-tap "
        "dpdown\n+15 pad-tap dpright\n+15 pad-tap dpup\n+15 pad-tap b\n",
    };
    for (const std::string& visit : visits) {
        SCOPED_TRACE(visit.substr(0, 20));
        Player opened;
        RunResult r = opened.run(std::string(kPastTitle) + kPastIntro + visit + walk,
                                 {"--frames", "12", "--capture", (opened.work.dir / "f").string()});
        ASSERT_EQ(r.status, 0) << r.err;
        std::vector<std::string> b = frames(opened.work.dir / "f");
        EXPECT_EQ(a.size(), b.size());
        EXPECT_TRUE(a == b);
        EXPECT_EQ(dumped(plain.state(), "party_x"), dumped(opened.state(), "party_x"));
    }
}

// Everything the overlay changes at once, from the keys and from the pad,
// then the game closed and started again: the music plays as at volume
// 50, the new key or button confirms and the old one does nothing,
// zel's words are Chinese, and zel.ini holds each of them.
struct Remembered {
    const char* name;
    std::string changes;  // from the title, the overlay opened and closed
    const char* setting;  // the binding's line in zel.ini
    std::string bound;    // the new key or button: the title's choice, then the opening dialog
    std::string old;      // the old one, on the title
};

// From the music volume: down to the shape (5 rows), the language (1), the
// search key (7, past the speech, the Keys heading and five game keys).
std::vector<Remembered> remembered_cases() {
    const std::string keys = "t300 tap F10\n" + repeat("+15 tap Left\n", 5) + repeat("+15 tap Down\n", 5) +
                             "+15 tap Right\n+15 tap Down\n+15 tap Right\n+15 tap Right\n" +
                             repeat("+15 tap Down\n", 7) + "+15 tap Return\n+15 tap K\n+15 tap Escape\n";
    // Y is the magic button: refused; the right stick is free.
    const std::string pad = "t300 pad-down back\n+5 pad-down start\n+30 pad-up start\n+0 pad-up back\n" +
                            repeat("+15 pad-tap dpleft\n", 5) + repeat("+15 pad-tap dpdown\n", 5) +
                            "+15 pad-tap dpright\n+15 pad-tap dpdown\n+15 pad-tap dpright\n+15 pad-tap dpright\n" +
                            repeat("+15 pad-tap dpdown\n", 7) +
                            "+15 pad-tap a\n+15 pad-tap y\n+15 pad-tap a\n+15 pad-tap rightstick\n+15 pad-tap b\n";
    return {
        {"keys", keys, "bindings = search:K\n", "t300 tap K\n+2400 tap K\n", "t300 tap Return\n"},
        {"pad", pad, "rightstick:Return", "t300 pad-tap rightstick\n+2400 pad-tap rightstick\n", "t300 pad-tap a\n"},
    };
}

// `zel --help` in the C locale, with the player's settings folder.
std::string help_text(const Player& p) {
    const fs::path out = p.work.dir / "help.txt";
    std::string cmd = "env -u LANGUAGE -u LC_ALL -u LC_MESSAGES LANG=C XDG_CONFIG_HOME='" + p.config.string() + "' '" +
                      ZEL_BIN_DIR + "/zel' --help >'" + out.string() + "' 2>&1";
    EXPECT_EQ(std::system(cmd.c_str()), 0);
    return read_text(out);
}

TEST(OptionsOverlay, VolumeBindingShapeAndLanguageAreRememberedAfterARestart) {
    // The music at 50 for one run, from the command line.
    Player heard;
    ASSERT_EQ(
        heard.run(kTitleEnd, {"--capture-audio", (heard.work.dir / "a.wav").string(), "--music-volume", "50"}).status,
        0);
    const double half = loudness(heard.work.dir / "a.wav", 4, 8);
    ASSERT_GT(half, 100);
    for (const Remembered& c : remembered_cases()) {
        SCOPED_TRACE(c.name);
        Player p;
        RunResult r = p.run(c.changes + kTitleEnd, {});
        ASSERT_EQ(r.status, 0) << r.err;
        const std::string ini = p.settings();
        for (const char* line : {"music-volume = 50\n", "shape = 4:3\n", "language = zh_CN\n", c.setting})
            EXPECT_NE(ini.find(line), std::string::npos) << line << " in\n" << ini;
        EXPECT_EQ(ini.find("y:Return"), std::string::npos) << "the refused button is not bound\n" << ini;

        // Started again.
        const fs::path again = p.work.dir / "again.wav";
        ASSERT_EQ(p.run(kTitleEnd, {"--capture-audio", again.string()}, "again").status, 0);
        EXPECT_NEAR(loudness(again, 4, 8), half, 1);
        r = p.run(c.bound, {"--frames", "4"}, "bound");
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(dumped(p.state("bound"), "world_frames"), 4);
        r = p.run(c.old, {"--frames", "4"}, "old");
        EXPECT_EQ(r.status, 3) << "the old key or button no longer confirms\n" << r.err;
        EXPECT_EQ(help_text(p).rfind("用法：zel [选项]", 0), 0u);
        // Nothing of this was written again by the runs after.
        EXPECT_EQ(p.settings(), ini);
    }
}

}  // namespace

#endif
