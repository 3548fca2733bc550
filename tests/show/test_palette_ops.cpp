// Palette operations from scripts: fades, day and night, the flash to a
// colour, the ramp tint and palette loads, checked on the palettes shown
// with every captured frame.
#include "show_fixture.h"

using namespace zel::game;

namespace {

// Each test starts from ShowTest's SetUp: tables and globals zeroed, palette 0 loaded and
// presented, and the frame captures cleared.
class PaletteOps : public ShowTest {};

// day() is the first 768 bytes of working.palettes and night() the next 768; the tests compare
// them with the halves of test_palettes.
const uint8_t* day() { return working.palettes; }
const uint8_t* night() { return working.palettes + 768; }

// screen_faded gates both directions: fade_in with nothing faded shows no frame, and a second
// fade_out shows none and takes no ticks.
TEST_F(PaletteOps, FadeOutTwiceFadesOnceAndFadeInWithoutOneDoesNothing) {
    run("start:\n fade_in 2\n stop\n");
    EXPECT_TRUE(frames().empty()) << "nothing was faded out";

    long t0 = ticks();
    run("start:\n fade_out 3\n stop\n");
    auto shown = frames();
    // The 59 steps scale the day palette from 63 down to 5, one level a step, and the black
    // palette follows, giving 60 frames.
    ASSERT_EQ(shown.size(), 60u) << "59 steps and black";
    EXPECT_EQ(palette_of(shown[0]), scaled(day(), 63));
    EXPECT_EQ(palette_of(shown[58]), scaled(day(), 5));
    EXPECT_EQ(palette_of(shown.back()), std::vector<uint8_t>(768, 0));
    // Each step waits the operand's 3 ticks, so 59 * 3 = 177 ticks, with 3 ticks of slack either
    // way.
    EXPECT_GE(ticks() - t0, 59 * 3 - 3);
    EXPECT_LE(ticks() - t0, 59 * 3 + 3);
    EXPECT_TRUE(globals.screen_faded);
    t0 = ticks();
    run("start:\n fade_out 3\n stop\n");
    EXPECT_TRUE(frames().empty()) << "the second fade-out does nothing";
    EXPECT_EQ(ticks(), t0);

    // Fade-in runs the 58 levels 6 to 63 and then the full palette, giving 59 frames.
    run("start:\n fade_in 0\n stop\n");  // 0 ticks count as 1
    shown = frames();
    ASSERT_EQ(shown.size(), 59u);
    EXPECT_EQ(palette_of(shown[0]), scaled(day(), 6));
    EXPECT_EQ(palette_of(shown.back()), palette(day()));
    EXPECT_FALSE(globals.screen_faded);
}

// A redraw after a fade-out brings the picture back step by step, its
// ticks a step (0 counting as 1), never in one go.
TEST_F(PaletteOps, RedrawFadesBackInWithItsTicksAndZeroCountsAsOne) {
    for (int ticks_operand : {0, 3}) {
        SCOPED_TRACE(ticks_operand);
        run("start:\n fade_out 0\n stop\n");
        // An operand of 0 waits one tick a step, so the 58 steps take at least 58 ticks; an
        // operand of 3 takes at least 174.
        const int per_step = ticks_operand == 0 ? 1 : ticks_operand;
        long t0 = ticks();
        run("start:\n redraw 0, " + std::to_string(ticks_operand) + ", 0\n stop\n");
        const std::vector<uint8_t> black(768, 0);
        std::vector<std::vector<uint8_t>> expect;
        // Both the captured palettes and this list pass through distinct, so repeated palettes on
        // either side do not affect the comparison.
        for (int n = 6; n <= 63; n++) expect.push_back(scaled(day(), n));
        expect.push_back(palette(day()));
        auto shown = palettes();
        // The redraw's own frame can still show the black palette before the first step.
        if (!shown.empty() && shown[0] == black) shown.erase(shown.begin());  // the frame itself, still black
        EXPECT_EQ(shown, distinct(expect, &black));
        EXPECT_GE(ticks() - t0, 58 * per_step);
        EXPECT_FALSE(globals.screen_faded);
    }
}

// set_night only sets the flag and shows nothing; the next load_palette presents the night half of
// entry 0.
TEST_F(PaletteOps, DayAndNightTakeEffectWhenThePaletteIsNextSet) {
    run("start:\n set_night\n stop\n");
    EXPECT_NE(globals.night, 0);
    EXPECT_TRUE(frames().empty());
    run("start:\n load_palette 0\n stop\n");
    ASSERT_EQ(frames().size(), 1u);
    EXPECT_EQ(palette_of(frames()[0]), palette(night()));

    clear_frames();
    run("start:\n set_day\n fade_out 0\n fade_in 0\n stop\n");
    EXPECT_EQ(globals.night, 0);
    EXPECT_EQ(palette_of(frames().back()), palette(day()));
}

// While faded, load_palette replaces working.palettes without presenting it, and the fade-in then
// shows the new day half.
TEST_F(PaletteOps, LoadingAPaletteWhileFadedOutShowsNothingUntilTheFadeIn) {
    run("start:\n fade_out 0\n stop\n");
    clear_frames();
    run("start:\n load_palette 1\n stop\n");
    EXPECT_TRUE(frames().empty());
    const std::vector<uint8_t> second = test_palettes(1);
    EXPECT_EQ(palette(day()), std::vector<uint8_t>(second.begin(), second.begin() + 768));
    run("start:\n fade_in 0\n stop\n");
    EXPECT_EQ(palette_of(frames().back()), palette(day()));
}

// The palettes a number of steps of `from` toward `to` show, one a step.
std::vector<std::vector<uint8_t>> steps_toward(std::vector<uint8_t> from, const uint8_t* to, int n) {
    std::vector<std::vector<uint8_t>> out;
    for (int i = 0; i < n; i++) {
        zel::abi::cvpate(from.data(), to);
        out.push_back(from);
    }
    return out;
}

// 128 with ticks: 32 palette steps toward the other palette, no world
// frames; with 0 the world runs a frame for each step.
TEST_F(PaletteOps, DayNightFadeWithZeroKeepsTheWorldMoving) {
    // Object 1's auto script moves it one unit in x each time it runs, so its x counts the world
    // frames: 32 steps give 432.
    globals.scene_object_count = 1;
    SceneObject& o = buffers.scene_objects[1];
    o.state = 1;
    o.x = 400;
    o.y = 300;
    load(
        "start:\n day_night_fade 0\n stop\n"
        "timed:\n day_night_fade 2\n stop\n"
        "walk:\n move_object 0, 1, 0\n jump walk\n");
    o.auto_script = at("walk");
    // Expected palettes are 32 cvpate steps toward night, then night exactly.
    auto to_night = steps_toward(palette(day()), night(), 32);
    to_night.push_back(palette(night()));
    const auto before = palette(day());

    const uint32_t presented = frames_presented;
    run_at("start");
    EXPECT_EQ(frames_presented - presented, 32u) << "a world frame a step";
    EXPECT_EQ(o.x, 400 + 32) << "the object's auto script ran every frame";
    EXPECT_NE(globals.night, 0);
    EXPECT_FALSE(globals.screen_faded);
    EXPECT_EQ(palettes(), distinct(to_night, &before));

    auto to_day = steps_toward(palette(night()), day(), 32);
    to_day.push_back(palette(day()));
    const auto night_before = palette(night());
    long t0 = ticks();
    // With 2 ticks the object stays where it was, and the 32 steps take at least 62 ticks.
    run_at("timed");
    EXPECT_EQ(o.x, 400 + 32) << "the world stood still";
    EXPECT_GE(ticks() - t0, 32 * 2 - 2);
    EXPECT_EQ(globals.night, 0);
    EXPECT_EQ(palettes(), distinct(to_day, &night_before));
}

// 147: c from 0 up by the step while c <= 64, or from 64 down while c >= 0;
// a palette and a world frame for each.
TEST_F(PaletteOps, FadeWithTheWorldRunningStepsByItsOperand) {
    struct Case {
        int step;
        size_t steps;
        bool faded;
    };
    // For step 3 the levels run 0, 3 … 63 (22 steps); for -3 they run 64, 61 … 1 (22 steps). An
    // operand of 0 counts as 1, giving 0 … 64 (65 steps). Only the downward fade leaves
    // screen_faded set.
    for (const Case& c : {Case{3, 22, false}, Case{-3, 22, true}, Case{0, 65, false}}) {
        SCOPED_TRACE(c.step);
        // SetUp runs again so each case starts from the day palette with cleared frames.
        SetUp();
        std::vector<std::vector<uint8_t>> expect;
        int step = c.step == 0 ? 1 : c.step;
        for (int f = step > 0 ? 0 : 64; f >= 0 && f <= 64; f += step) expect.push_back(scaled(day(), f));
        ASSERT_EQ(expect.size(), c.steps);
        const auto before = palette(day());
        const uint32_t presented = frames_presented;
        run("start:\n fade_world " + std::to_string(c.step) + "\n stop\n");
        EXPECT_EQ(frames_presented - presented, c.steps);
        EXPECT_EQ(globals.screen_faded, c.faded);
        EXPECT_EQ(palettes(), distinct(expect, &before));
    }
    // These loops show that neither direction lands exactly on 64 or 0: upward ends at 63,
    // downward at 1.
    std::vector<int> up, down;
    for (int f = 0; f <= 64; f += 3) up.push_back(f);
    for (int f = 64; f >= 0; f -= 3) down.push_back(f);
    EXPECT_EQ(up.back(), 63);
    EXPECT_EQ(down.back(), 1);
}

TEST_F(PaletteOps, FlashToAColourAndBack) {
    std::vector<uint8_t> all(768);
    // `all` is the day palette with every entry set to entry 15's colour.
    for (int i = 0; i < 256; i++) std::memcpy(all.data() + 3 * i, day() + 3 * 15, 3);
    const auto before = palette(day());

    run("start:\n flash_colour 15, 0, 0\n stop\n");
    EXPECT_EQ(palettes(), distinct(steps_toward(palette(day()), all.data(), 63), &before));
    EXPECT_EQ(palettes().back(), all) << "the screen in one colour";

    long t0 = ticks();
    // With a third operand of 1, the flash starts from the single colour and takes 63 steps back
    // to day, each waiting 2 ticks (at least 124).
    run("start:\n flash_colour 15, 2, 1\n stop\n");
    EXPECT_EQ(palettes(), distinct(steps_toward(all, day(), 63), &all));
    EXPECT_EQ(palettes().back(), palette(day())) << "back to the palette";
    EXPECT_GE(ticks() - t0, 63 * 2 - 2);
    const std::vector<uint8_t> table = test_palettes(0);
    EXPECT_EQ(palette(day()), std::vector<uint8_t>(table.begin(), table.begin() + 768))
        << "the day palette itself is kept";
}

TEST_F(PaletteOps, TintMakesThePaletteOneRampOrFadesToTheSlateRamp) {
    // ramp3 repeats entries 48 to 95 of test palette 0 (the fourth group of 16 colours) in all 16
    // groups.
    std::vector<uint8_t> ramp3(768);
    for (int k = 0; k < 16; k++) std::memcpy(ramp3.data() + 48 * k, test_palettes(0).data() + 48 * 3, 48);
    run("start:\n tint_palette 4\n stop\n");
    ASSERT_EQ(frames().size(), 1u);
    EXPECT_EQ(palette_of(frames()[0]), ramp3);
    EXPECT_EQ(palette(day()), ramp3) << "the day palette itself changed";

    SetUp();
    Screen s = screen();
    long t0 = ticks();
    run("start:\n tint_palette 0\n stop\n");
    auto shown = frames();
    // 25 steps of 8 ticks, at least 192 ticks.
    EXPECT_GE(ticks() - t0, 25 * 8 - 8);
    ASSERT_GE(shown.size(), 26u) << "25 steps, the recoloured screen, the palette";
    EXPECT_EQ(palette_of(shown.back()), palette(day()));
    Screen tinted = screen();
    // Each pixel is remapped to its low four bits in entries 16 to 31; pixel 37 becomes (37 & 15)
    // | 16 = 21.
    for (size_t i = 0; i < s.size(); i++) ASSERT_EQ(tinted[i], uint8_t((s[i] & 15) | 16)) << i;
}

}  // namespace
