// The map view on the demo village, in this process: scrolling against full
// redraws across the whole map, the edges of the viewport, figures covered
// by the tiles in front of them, objects at the screen's edges, the
// background dissolve and the wave.
#include "game_fixture.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "game/core/archives.h"
#include "game/core/engine.h"
#include "game/core/objects.h"
#include "game/core/view.h"
#include "game/core/state.h"
#include "sprite_fixture.h"

#ifdef ZEL_DEMO_GAME

using namespace zel::game;

namespace {

class MapViewTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(zel::abi::load_library());
        ZelHostConfig c = {};
        c.headless = 1;
        ASSERT_EQ(zel::abi::zel_host_open(&c), 0) << zel::abi::zel_host_error();
        zel::abi::settimer();
    }
    void SetUp() override {
        old_ = fs::current_path();
        fs::current_path(ZEL_DEMO_GAME);
        load_tables();
        handles.mgo = open_game_file("MGO.MKF", false);
        map_view = MapView{};
        globals.loaded_map = 0;
        load_scene_map(1);
        globals.party_last = globals.follower_count = 0;
        globals.party_layer = 0;
        globals.scene_object_count = 0;
        globals.viewport_x = globals.viewport_y = 0;
        redraw_background();
    }
    void TearDown() override {
        close_game_file(handles.mgo);
        fs::current_path(old_);
    }

    // The frame a world frame presents now, with whatever is queued.
    static std::vector<uint8_t> present() {
        std::vector<uint8_t> f(64000);
        zel::abi::nipwseg(f.data());
        present_world_frame(0);
        zel::abi::nipwseg(nullptr);
        return f;
    }
    // A whole frame of the scene as the world loop draws it.
    static std::vector<uint8_t> world_frame_now() {
        zel::abi::clsmen(buffers.work, kCellMarkBytes / 2);
        zel::abi::cleartre();
        add_party_figures();
        add_object_figures();
        queue_covering_tiles();
        return present();
    }
    static void view_at(int x, int y) {
        globals.viewport_x = int16_t(x);
        globals.viewport_y = int16_t(y);
        redraw_background();
    }

    // A step of the view, scrolled, then checked against a full redraw; the
    // scrolled picture (not the redrawn one) goes on to the next step.
    static void step_and_check(int dx, int dy, int n) {
        map_view.prev_viewport_x = globals.viewport_x;
        map_view.prev_viewport_y = globals.viewport_y;
        globals.viewport_x = int16_t(globals.viewport_x + dx);
        globals.viewport_y = int16_t(globals.viewport_y + dy);
        scroll_background();
        std::vector<uint8_t> scrolled = present();
        std::vector<uint8_t> picture(buffers.picture, buffers.picture + 64000);
        const int16_t wx = map_view.wrap_x, wy = map_view.wrap_y;
        redraw_background();
        std::vector<uint8_t> full = present();
        std::memcpy(buffers.picture, picture.data(), 64000);
        map_view.wrap_x = wx;
        map_view.wrap_y = wy;
        if (scrolled != full) {
            size_t i = 0;
            while (scrolled[i] == full[i]) i++;
            FAIL() << "step " << n << " by (" << dx << ", " << dy << ") to (" << globals.viewport_x << ", "
                   << globals.viewport_y << "), origin (" << wx << ", " << wy << "): first difference at screen "
                   << i % 320 << "," << i / 320;
        }
    }

    fs::path old_;
};

}  // namespace

// Across the whole village in every direction, from corner to corner and
// along every edge: each scrolled frame equals a full redraw.
TEST_F(MapViewTest, ScrollingAcrossTheWholeVillageEqualsRedrawingEveryFrame) {
    int n = 0;
    auto step = [&](int dx, int dy) {
        step_and_check(dx, dy, n++);
        return !HasFatalFailure();
    };
    // Odd moves first: across, down, both, and long ones over the wrap lines.
    for (auto [dx, dy] : std::vector<std::pair<int, int>>{
             {32, 0}, {0, 16}, {64, 32}, {160, 96}, {-96, -48}, {288, 176}, {-288, -176}, {-160, -96}})
        if (!step(dx, dy)) return;
    ASSERT_EQ(globals.viewport_x, 0);
    ASSERT_EQ(globals.viewport_y, 0);
    // Bands 200 pixels high, right and left in turn, with the party's
    // diagonal steps; then down to the next band, and at the end back up.
    int direction = 1;
    while (true) {
        const int base = globals.viewport_y, first = base + 8 <= kViewportMaxY ? 8 : -8;
        for (int k = 0;
             globals.viewport_x + 16 * direction >= 0 && globals.viewport_x + 16 * direction <= kViewportMaxX; k++)
            if (!step(16 * direction, k % 2 ? -first : first)) return;
        if (globals.viewport_y != base && !step(-16 * direction, base - globals.viewport_y)) return;
        if (globals.viewport_y >= kViewportMaxY) break;
        const int away = globals.viewport_x < kViewportMaxX / 2 ? 16 : -16;
        for (int k = 0; k < 25 && globals.viewport_y < kViewportMaxY; k++)
            if (!step(k % 2 ? -away : away, 8)) return;
        direction = -direction;
    }
    while (globals.viewport_y > 0)
        if (!step(globals.viewport_x >= 16 ? -16 : 16, -8)) return;
    EXPECT_GT(n, 1500);
}

TEST_F(MapViewTest, ATeleportRedrawsNothingUntilTheBackgroundIsRedrawn) {
    view_at(320, 400);
    std::vector<uint8_t> picture(buffers.picture, buffers.picture + 64000);
    map_view.prev_viewport_x = globals.viewport_x;
    map_view.prev_viewport_y = globals.viewport_y;
    globals.viewport_x = int16_t(globals.viewport_x + 320);
    scroll_background();
    EXPECT_EQ(std::memcmp(buffers.picture, picture.data(), 64000), 0);
    std::vector<uint8_t> stale = present();
    redraw_background();
    EXPECT_NE(present(), stale);
    EXPECT_EQ(map_view.wrap_x, 0);
}

TEST_F(MapViewTest, AStepAtTheEdgeScrollsNeitherAxis) {
    for (auto [x, y] : {std::pair<int, int>{kViewportMaxX, 800}, {800, kViewportMaxY}}) {
        view_at(x, y);
        std::vector<uint8_t> picture(buffers.picture, buffers.picture + 64000);
        map_view.prev_viewport_x = globals.viewport_x;
        map_view.prev_viewport_y = globals.viewport_y;
        step_viewport(16, 8);
        EXPECT_EQ(globals.viewport_x, x);
        EXPECT_EQ(globals.viewport_y, y);
        scroll_background();
        EXPECT_EQ(map_view.wrap_x, 0);
        EXPECT_EQ(map_view.wrap_y, 0);
        EXPECT_EQ(std::memcmp(buffers.picture, picture.data(), 64000), 0);
    }
    view_at(800, 800);
    step_viewport(-16, 8);
    EXPECT_EQ(globals.viewport_x, 784);
    EXPECT_EQ(globals.viewport_y, 808);
}

// The elder's house stands with its top corner at (576, 328) and its front
// corner at (592, 384). Lin behind it is hidden where the house is, in
// front of it she stands over it, and lifted above 71 nothing covers her.
TEST_F(MapViewTest, TallTilesCoverThePartyBehindThemAndNotInFront) {
    working.party[0].role = 0;
    working.party[0].frame = 0;
    load_party_sprites();
    const int vx = 432, vy = 216;
    view_at(vx, vy);
    std::vector<uint8_t> empty_scene = world_frame_now();
    // Where the houses and trees are: the frame against one of the ground alone.
    std::vector<uint8_t> map(buffers.map, buffers.map + kMapBytes);
    for (int i = 0; i < 16384; i++) buffers.map[4 * i + 2] = buffers.map[4 * i + 3] = 0;
    redraw_background();
    std::vector<uint8_t> ground = world_frame_now();
    std::memcpy(buffers.map, map.data(), kMapBytes);
    redraw_background();

    struct Case {
        int foot_x, foot_y, lift;
        bool covered;
    } cases[] = {{576, 290, 0, true}, {592, 400, 0, false}, {576, 290, 72, false}, {600, 300, 8, true}};
    for (const Case& c : cases) {
        working.party[0].x = int16_t(c.foot_x - vx);
        working.party[0].y = int16_t(c.foot_y - vy);
        globals.party_layer = int16_t(c.lift);
        std::vector<uint8_t> with = world_frame_now();
        // The figure's box: 24 x 40 standing on the foot, bottom edge at foot + 4.
        int x0 = working.party[0].x - 12, y1 = working.party[0].y + 4, y0 = y1 - 40;
        int house = 0, shown_on_house = 0, shown = 0;
        for (int y = std::max(0, y0); y < std::min(200, y1); y++)
            for (int x = std::max(0, x0); x < std::min(320, x0 + 24); x++) {
                size_t i = size_t(y * 320 + x);
                bool upper = empty_scene[i] != ground[i];
                bool figure = with[i] != empty_scene[i];
                house += upper;
                shown += figure;
                shown_on_house += upper && figure;
            }
        ASSERT_GT(house, 100) << "the figure at " << c.foot_x << "," << c.foot_y << " is not near the house";
        if (c.covered) {
            EXPECT_EQ(shown_on_house, 0) << c.foot_x << "," << c.foot_y << " lift " << c.lift;
        } else {
            EXPECT_GT(shown_on_house, 50) << c.foot_x << "," << c.foot_y << " lift " << c.lift;
            EXPECT_GT(shown, 300);
        }
    }
}

// A scene object is drawn when its feet are on screen rows 0 to 328 and
// not above: a 200-row sprite shows it.
TEST_F(MapViewTest, ObjectsJustAboveTheScreenAreNotDrawnAndThoseFarBelowAre) {
    view_at(800, 800);
    // A sprite set of one frame, 8 x 200 in colour 0xD3, as object 1's sprite.
    std::vector<uint8_t> set = {2, 0, 0, 0, 8, 0, 200, 0};
    for (int r = 0; r < 200; r++) {
        set.push_back(8);
        set.insert(set.end(), 8, 0xD3);
    }
    std::memcpy(buffers.scene_sprites, set.data(), set.size());
    SceneObject& o = buffers.scene_objects[1];
    o = SceneObject{};
    o.state = 2;
    o.sprite = 1;
    o.frames_per_direction = 1;
    o.sprite_offset = 0;
    globals.scene_object_count = 1;
    auto count = [](const std::vector<uint8_t>& f) { return std::count(f.begin(), f.end(), uint8_t(0xD3)); };
    const std::vector<uint8_t> none = world_frame_now();
    struct Case {
        int y;
        long pixels;
    } cases[] = {{-1, 0}, {0, 8 * 7}, {328, 8 * (200 - 135)}, {329, 0}};
    for (const Case& c : cases) {
        o.x = int16_t(800 + 100);
        o.y = int16_t(800 + c.y);
        EXPECT_EQ(count(world_frame_now()) - count(none), c.pixels) << "screen y " << c.y;
    }
}

// An object turned to a direction its set has no frames for (a chest of two
// frames, closed and open, turned by the search to face the party) shows
// nothing there, not the bytes after the set's offset table.
TEST_F(MapViewTest, AFrameBeyondTheObjectsSpriteSetDrawsNothing) {
    view_at(800, 800);
    std::vector<uint8_t> set = sprite_set({flat_sprite(8, 8, 0xD3), flat_sprite(8, 8, 0xC5)});
    // What follows the set in the pool: a block of an eye-catching colour.
    set.resize(set.size() + 512, 0xE7);
    std::memcpy(buffers.scene_sprites, set.data(), set.size());
    SceneObject& o = buffers.scene_objects[1];
    o = SceneObject{};
    o.state = 2;
    o.sprite = 1;
    o.frames_per_direction = 1;
    o.x = 900, o.y = 900;
    globals.scene_object_count = 0;
    const std::vector<uint8_t> none = world_frame_now();
    globals.scene_object_count = 1;
    struct Case {
        int direction;
        long first, second;  // pixels of frame 0's and frame 1's colour
    } cases[] = {{0, 64, 0}, {1, 0, 64}, {2, 0, 0}, {3, 0, 0}};
    for (const Case& c : cases) {
        o.direction = int16_t(c.direction);
        const std::vector<uint8_t> f = world_frame_now();
        auto added = [&](uint8_t colour) {
            return std::count(f.begin(), f.end(), colour) - std::count(none.begin(), none.end(), colour);
        };
        EXPECT_EQ(added(0xD3), c.first) << "direction " << c.direction;
        EXPECT_EQ(added(0xC5), c.second) << "direction " << c.direction;
        if (c.first == 0 && c.second == 0) {
            EXPECT_EQ(f, none) << "direction " << c.direction << " drew something";
        }
    }
}

TEST_F(MapViewTest, TheDissolveTakes192FramesAtSpeedTwoAndThenStandsStill) {
    view_at(600, 500);
    for (int i = 0; i < 64000; i++) buffers.tiles[i] = uint8_t(i % 200);
    std::vector<uint8_t> before(buffers.picture, buffers.picture + 64000);
    map_view.view_state = kViewDissolve;
    map_view.dissolve_speed = 2;
    map_view.dissolve_counter = 0;
    for (int frame = 0; frame < 192; frame++) {
        queue_covering_tiles();
        ASSERT_EQ(map_view.view_state, kViewDissolve) << frame;
    }
    queue_covering_tiles();
    EXPECT_EQ(map_view.view_state, kViewStill);
    EXPECT_NE(std::memcmp(buffers.picture, before.data(), 64000), 0);
    // A still background is not redrawn by scrolling: only its origin moves.
    std::vector<uint8_t> still(buffers.picture, buffers.picture + 64000);
    map_view.prev_viewport_x = globals.viewport_x;
    map_view.prev_viewport_y = globals.viewport_y;
    globals.viewport_x = int16_t(globals.viewport_x + 16);
    globals.viewport_y = int16_t(globals.viewport_y + 8);
    scroll_background();
    EXPECT_EQ(std::memcmp(buffers.picture, still.data(), 64000), 0);
    EXPECT_EQ(map_view.wrap_x, 16);
    EXPECT_EQ(map_view.wrap_y, 8);
}

TEST_F(MapViewTest, TheWaveRipplesTheFrameAndStopsOutsideItsRange) {
    view_at(600, 500);
    globals.wave_level = globals.wave_speed = 0;
    std::vector<uint8_t> calm = world_frame_now();
    globals.wave_speed = 40;
    std::vector<uint8_t> wavy = world_frame_now();
    EXPECT_EQ(globals.wave_level, 40);
    EXPECT_NE(wavy, calm);
    globals.wave_level = 250;
    globals.wave_speed = 10;
    EXPECT_EQ(world_frame_now(), calm);
    EXPECT_EQ(globals.wave_level, 0);
    EXPECT_EQ(globals.wave_speed, 0);
}

// A sprite whose header claims 65535 x 65535 (one damaged word in the
// sprite archive, or a save pointing an object at garbage) marks the same
// cells as one just wide and tall enough to span the whole map, and its
// frame is drawn (bench_view's BM_WorldFrameHugeSprite times it).
TEST_F(MapViewTest, AHugeSpriteHeaderMarksOnlyTheMapsCells) {
    view_at(800, 800);
    SceneObject& o = buffers.scene_objects[1];
    o = SceneObject{};
    o.state = 2;
    o.sprite = 1;
    o.frames_per_direction = 1;
    o.x = int16_t(800 + 160);
    o.y = int16_t(800 + 150);
    globals.scene_object_count = 1;
    auto marks_of = [](int width, int height) {
        const uint8_t set[] = {2, 0, 0, 0, uint8_t(width), uint8_t(width >> 8), uint8_t(height), uint8_t(height >> 8)};
        std::memset(buffers.scene_sprites, 0, 64);
        std::memcpy(buffers.scene_sprites, set, sizeof set);
        zel::abi::clsmen(buffers.work, kCellMarkBytes / 2);
        zel::abi::cleartre();
        add_object_figures();
        return std::vector<uint8_t>(buffers.work, buffers.work + kCellMarkBytes);
    };
    const std::vector<uint8_t> spanning = marks_of(64 * kMapColumns, 16 * kMapRows);
    EXPECT_GT(std::count_if(spanning.begin(), spanning.end(), [](uint8_t m) { return m != 0; }), 100);
    EXPECT_EQ(marks_of(65535, 65535), spanning);
    world_frame_now();
}

#endif
