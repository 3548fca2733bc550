// The demo's ending, played headless from a saved game in the castle's
// tower past the beaten shadow lord: the lantern taken, Lin's words, the
// tower fading out with the world running, Vantaro at dawn dissolving in with its birds to the
// title's tune, the closing clips 4, 5 and 6 of the demo disc, which no
// key skips, and the game ending by itself.
#include "game_fixture.h"
#include "demo_copy.h"

#include <algorithm>
#include <cstring>

#include "common/common.h"
#include "game/script/script.h"
#include "game/shell/saves.h"
#include "game/shell/shell.h"
#include "game/core/state.h"
#include "tools/png_io.h"
// Last: X11's names would clash with the game's.
#include "window_fixture.h"

#if defined(ZEL_DEMO_GAME) && defined(ZEL_DEMO_DISC)

namespace {

fs::path demo_source(const std::string& rel) { return fs::path(ZEL_SOURCE_DIR) / "demo" / rel; }

// The tower (scene 5) and its objects (store records 37 and 38).
constexpr int kTower = 5, kShadow = 37, kLantern = 38;

// A copy of the demo with a game saved in slot 1 after the shadow lord's
// fight: the lord gone, the lantern there to be taken, Lin in the hall one
// step short of its reach (step 41 up the hall), the opening long past.
struct EndingDemo {
    TempFolder game{false};
    EndingDemo() {
        copy_demo_with_tables(game.dir);
        // The closing clips beside the game, where they are looked for
        // first; the disc is the stub, whose opening clips do not play.
        for (const char* clip : {"4.avi", "5.avi", "6.avi"}) fs::copy(fs::path(ZEL_DEMO_DISC) / clip, game.dir / clip);
        zel::game::globals.current_scene = kTower;
        zel::game::globals.viewport_x = 784, zel::game::globals.viewport_y = 1160;  // Lin at (944, 1272)
        zel::game::tables.store[kShadow - 1].state = 0;
        zel::game::tables.store[kLantern - 1].state = 2;
        // The village's enter script as the opening leaves it: past its
        // stop_advance.
        uint16_t& enter = zel::game::tables.scenes[1].enter_script;
        for (int n = 0; n < 200 && zel::game::script_entry(enter).op != 1; n++) enter++;
        EXPECT_EQ(zel::game::script_entry(enter).op, 1) << "the opening ends in a stop_advance";
        enter++;
        zel::game::save_folder = game.dir.string();
        zel::game::save_counter = 0;
        EXPECT_EQ(zel::game::save_game(1), 0);
    }
    struct Ending {
        RunResult run;
        std::string state;
    };
    // Continues slot 1 from the title, steps up within reach of the
    // lantern, ends its box and Lin's words, then the keys `more`. A late close
    // ends a run in which the ending never came.
    Ending play(const std::string& more, const std::string& capture = "") {
        game.write("keys.txt",
                   "t300 tap Down\nt320 tap Return\nt340 tap Return\nf3 tap Up\n"
                   "+200 tap Return\n+200 tap Return\n" +
                       more + "t20000 close\n");
        std::vector<std::string> args = {"--headless",
                                         "--data",
                                         game.dir.string(),
                                         "--keys",
                                         (game.dir / "keys.txt").string(),
                                         "--dump-state",
                                         (game.dir / "state.json").string()};
        if (!capture.empty()) {
            args.push_back("--capture");
            args.push_back((game.dir / capture).string());
        }
        Ending e;
        e.run = run_zel(args, game.dir);
        e.state = read_text(game.dir / "state.json");
        return e;
    }
};

zel::tools::IndexedImage picture(const fs::path& png) {
    zel::tools::IndexedImage img;
    std::string error;
    EXPECT_TRUE(zel::tools::read_indexed_png(png.string(), img, nullptr, error)) << error;
    return img;
}

// The clips' files as the game opened them, in order, from the first
// closing clip on (the stub disc's opening clips are opened and fail).
std::vector<std::string> clips_opened(const std::string& state) {
    std::vector<std::string> clips;
    for (const std::string& c : media_commands(state))
        if (c.rfind("open avivideo!", 0) == 0) clips.push_back(fs::path(c.substr(14, c.size() - 14 - 10)).filename());
    clips.erase(clips.begin(),
                std::find_if(clips.begin(), clips.end(), [](const std::string& c) { return c > "2.avi"; }));
    return clips;
}

}  // namespace

TEST(DemoEnding, TheCastleAtDawnThenTheClosingClipsAndTheGameEnds) {
    EndingDemo demo;
    auto e = demo.play("", "frames");
    ASSERT_EQ(e.run.status, 0) << e.run.err;
    EXPECT_LT(dumped(e.state, "clock_ms"), 190000) << "the game ended by itself, not by the late close";
    EXPECT_EQ(clips_opened(e.state), (std::vector<std::string>{"4.avi", "5.avi", "6.avi"}));
    std::vector<std::string> got = media_commands(e.state);
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got.back(), "close avi wait") << "nothing after the last clip";
    EXPECT_EQ(std::count(got.begin(), got.end(), "play avi window from 0"), 3);

    // Vantaro at dawn, the birds over it, in the day palette: the dissolve
    // reached the picture whole.
    std::vector<uint8_t> dawn = picture(demo_source("pictures/022.png")).pixels;
    std::vector<std::vector<uint8_t>> with_birds;
    for (auto& f : fs::directory_iterator(demo_source("sprites/034"))) {
        zel::tools::IndexedImage b = picture(f.path());
        ASSERT_EQ(b.pixels.size(), dawn.size());
        std::vector<uint8_t> shown = dawn;
        for (size_t i = 0; i < shown.size(); i++)
            if (b.pixels[i] != 255) shown[i] = b.pixels[i];
        with_birds.push_back(shown);
    }
    zel::tools::Palette day;
    std::string error;
    ASSERT_TRUE(zel::tools::parse_gpl(read_text(demo_source("palettes/000-day.gpl")), day, error)) << error;
    std::vector<fs::path> files;
    for (auto& f : fs::directory_iterator(demo.game.dir / "frames")) files.push_back(f.path());
    std::sort(files.begin(), files.end());
    size_t at_dawn = 0;
    for (const fs::path& f : files) {
        zel::tools::IndexedImage img;
        zel::tools::Palette p;
        // The clips' pictures are in true colour.
        if (!zel::tools::read_indexed_png(f.string(), img, &p, error)) continue;
        if (std::find(with_birds.begin(), with_birds.end(), img.pixels) != with_birds.end() &&
            std::memcmp(p.rgb, day.rgb, 240 * 3) == 0)
            at_dawn++;
    }
    EXPECT_GT(at_dawn, 3u) << "the castle at dawn with its birds, fully in";

    // The title's tune over it: the stub disc has no CD audio, so its MIDI.
    bool tune = false;
    for (const std::string& c : got) tune = tune || c.find("004.MID") != std::string::npos;
    EXPECT_TRUE(tune);
}

TEST(DemoEnding, NoKeySkipsTheClosingClips) {
    EndingDemo demo;
    auto quiet = demo.play("");
    ASSERT_EQ(quiet.run.status, 0) << quiet.run.err;
    const long end = dumped(quiet.state, "clock_ms");
    // The clips take the last eleven and a half seconds: keys and clicks
    // from ten seconds before the end on.
    std::string keys = "t" + std::to_string(end / 10 - 1000) + " tap Return\n*25 tap Escape\n";
    auto pressed = demo.play(keys);
    ASSERT_EQ(pressed.run.status, 0) << pressed.run.err;
    EXPECT_EQ(clips_opened(pressed.state), (std::vector<std::string>{"4.avi", "5.avi", "6.avi"}));
    EXPECT_EQ(dumped(pressed.state, "clock_ms"), end);
}

#ifdef ZEL_HAVE_X11

// In a window on a machine with no sound device the clips are shown
// silent and end with their pictures, so the ending ends the game.
TEST(DemoEnding, WithoutASoundDeviceTheClipsEndAndSoDoesTheGame) {
    if (!on_path("Xvfb")) GTEST_SKIP() << "no Xvfb";
    OpenDisplay x;
    ASSERT_NE(x.d, nullptr) << "no virtual display came up";
    EndingDemo demo;
    TempFolder config(false);
    // In real time, on a loaded machine, the title and the slot chooser may
    // take seconds to come up; both wait for their keys, so these come late.
    demo.game.write(
        "keys.txt",
        "t1000 tap Down\nt1100 tap Return\nt1600 tap Return\nf3 tap Up\n+200 tap Return\n+200 tap Return\n");
    Game game(x.name(), config.dir,
              {"--data", demo.game.dir.string(), "--keys", (demo.game.dir / "keys.txt").string(), "--dump-state",
               (demo.game.dir / "state.json").string()},
              "no-such-driver");
    // The game pauses while its window is without the keyboard's focus, so
    // the window keeps it.
    GameScreen g{x.d, game.pid};
    EXPECT_EQ(game.wait(180, [&] { g.window(); }), 0) << "the game ended by itself";
    EXPECT_EQ(clips_opened(read_text(demo.game.dir / "state.json")),
              (std::vector<std::string>{"4.avi", "5.avi", "6.avi"}));
}

#endif

#endif
