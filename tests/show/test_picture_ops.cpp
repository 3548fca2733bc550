// Pictures from scripts: full-screen pictures, the map view's still and
// dissolving backgrounds, the dissolve into the scene, animations from
// RNG.MKF, scrolling pictures, the shake and the wave, checked on the
// captured frames.
#include "show_fixture.h"

using namespace zel::game;

namespace {

class PictureOps : public ShowTest {
  protected:
    // The frame the map view shows now, without presenting it.
    static Screen world_frame() {
        Screen f(64000);
        zel::abi::nipwseg(f.data());
        draw_world_frame(0);
        zel::abi::nipwseg(nullptr);
        return f;
    }
    // A picture with an 8 x 8 square of `colour` at the top-left corner.
    static Screen with_corner(Screen s, uint8_t colour) {
        for (int y = 0; y < 8; y++)
            for (int x = 0; x < 8; x++) s[size_t(y * 320 + x)] = colour;
        return s;
    }
};

TEST_F(PictureOps, PicturesShowAtOnceOrDissolveAndLeaveTheSceneImageAlone) {
    const Screen scene = scene_image();
    run("start:\n show_picture 3, 0\n stop\n");
    EXPECT_EQ(screen(), test_picture(3));
    EXPECT_EQ(frames().size(), 1u);
    EXPECT_EQ(scene_image(), scene);

    run("start:\n show_picture -1, 0\n stop\n");
    EXPECT_EQ(screen(), Screen(64000, 0)) << "a negative picture is black";

    clear_frames();
    long t0 = ticks();
    run("start:\n show_picture 2, 1\n stop\n");
    EXPECT_EQ(screen(), test_picture(2));
    EXPECT_GE(frames().size(), 16u) << "dissolving, step by step";
    EXPECT_GE(ticks() - t0, 96 - 1) << "96 steps of a tick";
    EXPECT_EQ(scene_image(), scene);
}

TEST_F(PictureOps, AStillPictureBackgroundShowsAtOnceAndTheMapComesBack) {
    const Screen map = world_frame();
    run("start:\n set_view 1, 3, 0\n stop\n");
    EXPECT_EQ(map_view.view_state, kViewStill);
    EXPECT_EQ(world_frame(), test_picture(3));
    run("start:\n set_view 0, 0, 0\n stop\n");
    EXPECT_EQ(map_view.view_state, kViewMap);
    EXPECT_EQ(globals.loaded_map, 1) << "the map was read again";
    EXPECT_EQ(world_frame(), map);
}

// 155 with 2 and speed 0: a dissolve step every second world frame, 96
// steps, the still picture from then on.
TEST_F(PictureOps, ADissolvingBackgroundReachesItsPictureAfter192Frames) {
    load(
        "start:\n set_view 2, 4, 0\n stop\n"
        "frames:\n wait_frames 192\n stop\n"
        "one:\n wait_frames 1\n stop\n");
    run_at("start");
    EXPECT_EQ(map_view.dissolve_speed, 2);
    EXPECT_EQ(globals.loaded_map, 0) << "the tile set holds the picture now";
    EXPECT_EQ(Screen(buffers.tiles, buffers.tiles + 64000), test_picture(4));
    run_at("frames");
    EXPECT_EQ(map_view.view_state, kViewDissolve);
    EXPECT_EQ(scene_image(), test_picture(4));
    EXPECT_EQ(pixels_of(frames().back()), test_picture(4));
    run_at("one");
    EXPECT_EQ(map_view.view_state, kViewStill);
    EXPECT_EQ(scene_image(), test_picture(4));
}

TEST_F(PictureOps, TheMapItselfCanBeTheDissolveTarget) {
    const Screen map = scene_image();
    run("start:\n set_view 1, 5, 0\n set_view 2, -1, 3\n stop\n");
    EXPECT_EQ(Screen(buffers.tiles, buffers.tiles + 64000), map);
    EXPECT_EQ(scene_image(), test_picture(5)) << "the picture dissolves from where it is";
    EXPECT_EQ(map_view.dissolve_speed, 3);
    EXPECT_EQ(globals.loaded_map, 0);
    run("start:\n wait_frames 300\n stop\n");
    EXPECT_EQ(map_view.view_state, kViewStill);
    EXPECT_EQ(scene_image(), map);
}

TEST_F(PictureOps, DissolveIntoTheSceneFromThePictureShown) {
    const Screen map = world_frame();
    run("start:\n show_picture 3, 0\n stop\n");
    long t0 = ticks();
    run("start:\n dissolve 0, 0\n stop\n");
    EXPECT_GE(frames().size(), 16u) << "dissolving, step by step";
    EXPECT_GE(ticks() - t0, 89 - 1) << "steps 0 to 88, a tick each";
    EXPECT_EQ(screen(), map);
    EXPECT_EQ(scene_image(), map) << "the background redrawn";
}

TEST_F(PictureOps, AnAnimationStopsAtItsEmptyFrameWhateverTheLastFrameAsked) {
    const Screen scene = scene_image();
    long t0 = ticks();
    run("start:\n load_animation 0\n play_animation 0, 50, 10\n stop\n");
    EXPECT_EQ(globals.reload_flags & 16, 16) << "the scene is drawn again after this frame";
    EXPECT_EQ(pictures(), (std::vector<Screen>{test_picture(4), test_picture(5), test_picture(6)}));
    EXPECT_GE(ticks() - t0, 30 - 10);
    EXPECT_LE(ticks() - t0, 30 + 1);
    EXPECT_EQ(scene_image(), scene) << "the scene image is put back";

    // From frame 1 to frame 1, at speed 40: 100 / 40 = 2.5 ticks, 2.
    run("start:\n show_picture 4, 0\n stop\n");
    t0 = ticks();
    run("start:\n play_animation 1, 1, 40\n stop\n");
    EXPECT_EQ(pictures(), std::vector<Screen>{test_picture(5)});
    EXPECT_EQ(ticks() - t0, 2);

    // Without its empty frame an animation ends where its offsets run out.
    run("start:\n load_animation 1\n play_animation 0, 0, 0\n stop\n");
    EXPECT_EQ(pictures(), (std::vector<Screen>{test_picture(4), test_picture(5)}));

    // A missing animation plays nothing.
    run("start:\n load_animation 9\n play_animation 0, 0, 0\n stop\n");
    EXPECT_TRUE(frames().empty());
}

TEST_F(PictureOps, AnAnimationFadesInAfterItsFirstFrame) {
    run("start:\n fade_out 0\n load_animation 0\n stop\n");
    clear_frames();
    run("start:\n play_animation 0, 0, 0\n stop\n");
    auto shown = frames();
    // The first frame, the fade's 58 steps, the two frames after it: the
    // whole palette loaded at the fade's end shows with the first of them.
    ASSERT_EQ(shown.size(), 1u + 58u + 2u);
    EXPECT_EQ(palette_of(shown[0]), std::vector<uint8_t>(768, 0)) << "the first frame, still faded out";
    EXPECT_EQ(palette_of(shown.back()), palette(current_palette()));
    EXPECT_FALSE(globals.screen_faded);
}

// 164: pictures p and p + 1 as one tall picture, 200 frames from its lower
// half up to its top, the sprite's frames cycling at the corner, fading in
// over 65 frames when the screen was faded out.
TEST_F(PictureOps, AScrollingPictureRisesToItsTopWithItsSprite) {
    run("start:\n fade_out 0\n stop\n");
    clear_frames();
    long t0 = ticks();
    run("start:\n scroll_picture 2, 1, 50\n stop\n");
    EXPECT_GE(ticks() - t0, 200 * 2 - 2);
    auto shown = frames();
    EXPECT_EQ(palette_of(shown[0]), std::vector<uint8_t>(768, 0)) << "faded in from black";
    EXPECT_EQ(palette_of(shown.back()), palette(current_palette()));
    EXPECT_EQ(palettes().size(), 64u) << "black, then 63 more steps to the palette";

    // Frame k shows the tall picture from row 199 - k with the sprite's
    // frame k mod 3.
    Screen tall = test_picture(2), lower = test_picture(3);
    tall.insert(tall.end(), lower.begin(), lower.end());
    std::vector<Screen> expect;
    for (int k = 0; k < 200; k++)
        expect.push_back(
            with_corner(Screen(tall.begin() + 320 * (199 - k), tall.begin() + 320 * (399 - k)), uint8_t(250 + k % 3)));
    EXPECT_TRUE(pictures() == expect);
    EXPECT_EQ(screen(), with_corner(test_picture(2), 250 + 199 % 3)) << "the top";
    EXPECT_FALSE(globals.screen_faded);
    EXPECT_EQ(globals.reload_flags & 2, 2) << "the scene music starts again";
    EXPECT_EQ(globals.loaded_map, 0) << "the map is read again";
}

TEST_F(PictureOps, APictureWithAnAnimationDissolvesInWithItsSprite) {
    long t0 = ticks();
    run("start:\n animated_picture 5, 1, 0\n stop\n");
    auto shown = pictures();
    ASSERT_EQ(shown.size(), 100u) << "the sprite's frame changes every frame";
    EXPECT_GE(ticks() - t0, 100 * 10 - 10);
    EXPECT_EQ(shown.back(), with_corner(test_picture(5), 250 + 99 % 3));
    EXPECT_NE(shown[10], with_corner(test_picture(5), 250 + 10 % 3)) << "still dissolving";
    EXPECT_EQ(map_view.view_state, kViewStill);
    EXPECT_EQ(globals.loaded_map, 0);
}

TEST_F(PictureOps, CaptureScreenKeepsTheScreenAsTheScenePicture) {
    Screen p = test_picture(7);
    zel::abi::popscr(p.data());
    run("start:\n capture_screen\n stop\n");
    EXPECT_EQ(scene_image(), p);
}

// The shake moves every other world frame down by its amplitude (up when
// it is negative); over the last 16 counts the amplitude falls by 15/16.
TEST_F(PictureOps, TheShakeMovesEveryOtherFrameByItsFallingAmplitude) {
    run("start:\n set_view 1, 3, 0\n wait_frames 1\n stop\n");
    const Screen still = world_frame();
    ASSERT_EQ(still, test_picture(3));
    struct Case {
        int frames, amplitude;
    };
    for (Case c : {Case{40, 6}, Case{5, 0}, Case{3, -5}}) {
        SCOPED_TRACE(c.amplitude);
        clear_frames();
        run("start:\n shake_screen " + std::to_string(c.frames) + ", " + std::to_string(c.amplitude) +
            "\n wait_frames " + std::to_string(c.frames + 4) + "\n stop\n");
        std::vector<Screen> expect;
        int timer = c.frames, amplitude = c.amplitude == 0 ? 4 : c.amplitude;
        for (int i = 0; i < c.frames + 4; i++) {
            int rows = timer > 0 && timer % 2 ? amplitude : 0;
            Screen f = still;
            if (rows > 0) std::memcpy(f.data() + 320 * rows, still.data(), size_t(320 * (200 - rows)));
            if (rows < 0) std::memcpy(f.data(), still.data() - 320 * rows, size_t(320 * (200 + rows)));
            expect.push_back(f);
            if (timer > 0) {
                timer--;
                if (timer < 16) amplitude = amplitude * 15 / 16;
            }
        }
        auto shown = pictures();
        const Screen* before = &still;
        auto expected = distinct(expect, before);
        ASSERT_EQ(shown.size(), expected.size());
        for (size_t i = 0; i < shown.size(); i++) ASSERT_TRUE(shown[i] == expected[i]) << "frame " << i;
        EXPECT_EQ(map_view.shake_timer, 0);
    }
}

TEST_F(PictureOps, TheWaveIsSetForTheFramesToCome) {
    run("start:\n set_view 1, 3, 0\n stop\n");
    const Screen still = world_frame();
    run("start:\n set_wave 20, 1\n wait_frames 1\n stop\n");
    EXPECT_EQ(globals.wave_level, 21);
    EXPECT_NE(pixels_of(frames().back()), still);
}

TEST_F(PictureOps, TheCutSceneRunsItsFourHundredFramesWithWhateverItFinds) {
    run("start:\n fade_out 0\n stop\n");
    clear_frames();
    long t0 = ticks();
    run("start:\n cutscene\n stop\n");
    EXPECT_GE(ticks() - t0, 400 * 5 - 5) << "400 frames of 5 ticks";
    EXPECT_FALSE(globals.screen_faded);
    EXPECT_EQ(globals.reload_flags & 2, 2);
    EXPECT_EQ(globals.loaded_map, 0);
}

}  // namespace
