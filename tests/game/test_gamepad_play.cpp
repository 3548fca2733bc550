// The demo played with a game controller only: SDL's virtual controller,
// driven by the key script, starts the game from the title, opens the quit
// question with Back, moves its cursor with the d-pad and the stick,
// answers with A and cancels with B.
#include "game_fixture.h"

#ifdef ZEL_DEMO_GAME

namespace {

struct PadRun {
    RunResult result;
    std::string state;
};

PadRun play(const std::string& keys, const char* frames, const char* gamepad = nullptr) {
    TempFolder work(false);
    work.write("keys.txt", keys);
    std::vector<std::string> args = {"--headless", "--data", ZEL_DEMO_GAME, "--frames", frames, "--keys",
                                     (work.dir / "keys.txt").string(), "--dump-state",
                                     (work.dir / "state.json").string()};
    if (gamepad) args.insert(args.end(), {"--gamepad", gamepad});
    PadRun r;
    r.result = run_zel(args, work.dir);
    r.state = read_text(work.dir / "state.json");
    return r;
}

bool has(const PadRun& r, const std::string& what) { return r.state.find(what) != std::string::npos; }

TEST(GamepadPlay, APadAloneStartsTheGameAndAnswersTheQuitQuestion) {
    struct Case {
        const char* name;
        const char* keys;
        const char* gamepad;
        const char* frames_run;  // the world frames when the run ended
    } cases[] = {
        {"A starts, Back asks, B cancels", "t300 pad-tap a\n+2400 pad-tap a\nf3 pad-tap back\n+30 pad-tap b\n", nullptr,
         "\"world_frames\":20"},
        {"A starts, Back asks, A keeps playing", "t300 pad-tap a\n+2400 pad-tap a\nf3 pad-tap back\n+30 pad-tap a\n", nullptr,
         "\"world_frames\":20"},
        {"d-pad to the second answer quits", "t300 pad-tap a\n+2400 pad-tap a\nf3 pad-tap back\n+30 pad-tap dpright\n+30 pad-tap a\n",
         nullptr, "\"world_frames\":3"},
        {"the stick does as the d-pad",
         "t300 pad-tap a\n+2400 pad-tap a\nf3 pad-tap back\n+30 pad-axis leftx 32000\n+10 pad-axis leftx 0\n+30 pad-tap a\n", nullptr,
         "\"world_frames\":3"},
        {"rebound: Y quits, X confirms", "t300 pad-tap x\n+2400 pad-tap x\nf3 pad-tap y\n+30 pad-tap dpright\n+30 pad-tap x\n",
         "x:Return, y:Q", "\"world_frames\":3"},
        {"off: the pad does nothing", "t300 pad-tap a\nt400 tap Return\n+2400 tap Return\nf3 pad-tap back\n+30 pad-tap dpright\n+30 pad-tap a\n",
         "off", "\"world_frames\":20"},
    };
    // After the start and the opening night, a second press ends the opening
    // dialog of the village.
    for (const auto& c : cases) {
        PadRun r = play(c.keys, "20", c.gamepad);
        ASSERT_EQ(r.result.status, 0) << c.name << ": " << r.result.err;
        EXPECT_TRUE(has(r, "\"current_scene\":1")) << c.name;
        EXPECT_TRUE(has(r, c.frames_run)) << c.name << ": " << r.state.substr(0, 120);
    }
}

}  // namespace

#endif
