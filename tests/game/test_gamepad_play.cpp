// The demo played with a game controller only: SDL's virtual controller,
// driven by the key script, starts the game from the title, opens the quit
// question with Back, moves its cursor with the d-pad and the stick,
// answers with A and cancels with B; walks the party with the d-pad and
// the stick, and opens the main menu with Start or B and works it.
#include "game_fixture.h"

#ifdef ZEL_DEMO_GAME

namespace {

struct PadRun {
    RunResult result;
    std::string state;
};

// Runs the demo for `frames` world frames with a fixed seed (the villagers
// walk by random numbers and could stand in the party's way). With a
// capture folder, the script's `capture NAME` pictures go there (and the
// first frame, no others).
PadRun play(const std::string& keys, const char* frames, const char* gamepad = nullptr, const fs::path& capture = {}) {
    TempFolder work(false);
    work.write("keys.txt", keys);
    std::vector<std::string> args = {"--headless",
                                     "--data",
                                     ZEL_DEMO_GAME,
                                     "--frames",
                                     frames,
                                     "--seed",
                                     "8",
                                     "--keys",
                                     (work.dir / "keys.txt").string(),
                                     "--dump-state",
                                     (work.dir / "state.json").string()};
    if (gamepad) args.insert(args.end(), {"--gamepad", gamepad});
    if (!capture.empty()) args.insert(args.end(), {"--capture", capture.string(), "--capture-every", "1000000"});
    PadRun r;
    r.result = run_zel(args, work.dir);
    r.state = read_text(work.dir / "state.json");
    return r;
}

// The pad's A starts a new game from the title and ends the opening dialog;
// the village's world frames follow.
const char kPadPastIntro[] = "t300 pad-tap a\n+2400 pad-tap a\n";

TEST(GamepadPlay, APadAloneStartsTheGameAndAnswersTheQuitQuestion) {
    struct Case {
        const char* name;
        const char* keys;
        const char* gamepad;
        long frames_run;  // the world frames when the run ended
    } cases[] = {
        {"A starts, Back asks, B cancels", "t300 pad-tap a\n+2400 pad-tap a\nf3 pad-tap back\n+30 pad-tap b\n", nullptr,
         20},
        {"A starts, Back asks, A keeps playing", "t300 pad-tap a\n+2400 pad-tap a\nf3 pad-tap back\n+30 pad-tap a\n",
         nullptr, 20},
        // Back gives its key when let go (with Start it opens zel's options).
        {"d-pad to the second answer quits",
         "t300 pad-tap a\n+2400 pad-tap a\nf3 pad-tap back\n+30 pad-tap dpright\n+30 pad-tap a\n", nullptr, 4},
        {"the stick does as the d-pad",
         "t300 pad-tap a\n+2400 pad-tap a\nf3 pad-tap back\n+30 pad-axis leftx 32000\n+10 pad-axis leftx 0\n+30 "
         "pad-tap a\n",
         nullptr, 4},
        {"rebound: Y quits, X confirms",
         "t300 pad-tap x\n+2400 pad-tap x\nf3 pad-tap y\n+30 pad-tap dpright\n+30 pad-tap x\n", "x:Return, y:Q", 3},
        {"off: the pad does nothing",
         "t300 pad-tap a\nt400 tap Return\n+2400 tap Return\nf3 pad-tap back\n+30 pad-tap dpright\n+30 pad-tap a\n",
         "off", 20},
    };
    // After the start and the opening night, a second press ends the opening
    // dialog of the village.
    for (const auto& c : cases) {
        PadRun r = play(c.keys, "20", c.gamepad);
        ASSERT_EQ(r.result.status, 0) << c.name << ": " << r.result.err;
        EXPECT_EQ(dumped(r.state, "current_scene"), 1) << c.name;
        EXPECT_EQ(dumped(r.state, "world_frames"), c.frames_run) << c.name << ": " << r.state.substr(0, 120);
    }
}

// The party walks one step (a diagonal of the map) each world frame while a
// direction is held: Up (16, -8), Down (-16, 8), Left (-16, -8), Right
// (16, 8). The d-pad and the stick are held from world frame 3 to 6 and the
// run goes on to frame 12: three steps, then the released pad stands.
TEST(GamepadPlay, TheDpadAndTheStickWalkTheParty) {
    PadRun still = play(kPadPastIntro, "12");
    ASSERT_EQ(still.result.status, 0) << still.result.err;
    ASSERT_EQ(dumped(still.state, "current_scene"), 1);
    const long x0 = dumped(still.state, "party_x"), y0 = dumped(still.state, "party_y");
    // Untouched, the pad moves nobody: where the party stood at frame 3.
    PadRun at3 = play(kPadPastIntro, "3");
    EXPECT_EQ(dumped(at3.state, "party_x"), x0);
    EXPECT_EQ(dumped(at3.state, "party_y"), y0);

    struct Case {
        const char* hold;     // from frame 3
        const char* release;  // from frame 6
        int dx, dy;           // one step
    } cases[] = {
        {"pad-down dpup", "pad-up dpup", 16, -8},
        {"pad-down dpdown", "pad-up dpdown", -16, 8},
        {"pad-down dpleft", "pad-up dpleft", -16, -8},
        {"pad-down dpright", "pad-up dpright", 16, 8},
        // The stick let go comes back near the middle, not onto it.
        {"pad-axis lefty -32768", "pad-axis lefty -5000", 16, -8},
        {"pad-axis lefty 32767", "pad-axis lefty 3000", -16, 8},
        {"pad-axis leftx -32768", "pad-axis leftx -4000", -16, -8},
        {"pad-axis leftx 32767", "pad-axis leftx 6000", 16, 8},
        // Pushed aslant, the stick goes the way it leans most.
        {"pad-axis leftx 20000\n+0 pad-axis lefty -28000", "pad-axis leftx 0\n+0 pad-axis lefty 0", 16, -8},
        {"pad-axis leftx -30000\n+0 pad-axis lefty 22000", "pad-axis leftx 0\n+0 pad-axis lefty 0", -16, -8},
        // A slight push is no step.
        {"pad-axis leftx 12000", "pad-axis leftx 0", 0, 0},
    };
    for (const auto& c : cases) {
        std::string keys = std::string(kPadPastIntro) + "f3 " + c.hold + "\nf6 " + c.release + "\n";
        PadRun r = play(keys, "12");
        ASSERT_EQ(r.result.status, 0) << c.hold << ": " << r.result.err;
        EXPECT_EQ(dumped(r.state, "world_frames"), 12) << c.hold;
        EXPECT_EQ(dumped(r.state, "party_x"), x0 + 3 * c.dx) << c.hold;
        EXPECT_EQ(dumped(r.state, "party_y"), y0 + 3 * c.dy) << c.hold;
    }
}

// Start and B open the main menu as Esc does: the same picture, and the
// world stands while it is open (the run is closed from inside it).
TEST(GamepadPlay, StartAndBOpenTheMainMenu) {
    TempFolder pictures(false);
    // Start gives its key when let go, a frame later than a press.
    auto menu_of = [&](const std::string& press, const std::string& name, long frames = 3) {
        fs::path dir = pictures.dir / name;
        PadRun r =
            play(std::string(kPadPastIntro) + "f3 " + press + "\n+50 capture menu\n+1 close\n", "12", nullptr, dir);
        EXPECT_EQ(r.result.status, 0) << press << ": " << r.result.err;
        EXPECT_EQ(dumped(r.state, "world_frames"), frames) << press << ": the world went on";
        return read_text(dir / "menu.png");
    };
    const std::string by_key = menu_of("tap Escape", "key");
    ASSERT_FALSE(by_key.empty());
    EXPECT_EQ(menu_of("pad-tap start", "start", 4), by_key);
    EXPECT_EQ(menu_of("pad-tap b", "b"), by_key);
}

// The pad works the menus through: Start, down to the system menu, A, down
// to the music, A, left to "off", A. The music is off, the world goes on,
// and the presses made in the menus left the party where it stood.
TEST(GamepadPlay, ThePadWorksTheMenusThrough) {
    PadRun still = play(kPadPastIntro, "3");
    std::string keys = std::string(kPadPastIntro) + "f3 pad-tap start\n";
    for (const char* b : {"dpdown", "dpdown", "dpdown", "a", "dpdown", "dpdown", "a", "dpleft", "a"})
        keys += std::string("+30 pad-tap ") + b + "\n";
    PadRun r = play(keys, "8");
    ASSERT_EQ(r.result.status, 0) << r.result.err;
    EXPECT_EQ(dumped_at(r.state, "/globals/music_on"), false);
    EXPECT_EQ(dumped_at(still.state, "/globals/music_on"), true);
    EXPECT_EQ(dumped(r.state, "world_frames"), 8);
    EXPECT_EQ(dumped(r.state, "party_x"), dumped(still.state, "party_x"));
    EXPECT_EQ(dumped(r.state, "party_y"), dumped(still.state, "party_y"));
}

}  // namespace

#endif
