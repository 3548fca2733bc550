// The map view of the game program in the demo village, through the engine
// library as the game loads it: a whole world frame with 40 figures and the
// tiles that cover them against a plain 64,000-byte copy, and a scroll step
// of the background against a full redraw.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <vector>

#include "game/core/archives.h"
#include "game/core/engine.h"
#include "game/core/objects.h"
#include "game/core/view.h"
#include "game/core/state.h"

using namespace zel::game;

namespace {

// The village around the plaza, with 40 villagers among the houses and
// trees: some behind houses, some in front, some under trees.
bool set_up_village() {
    static bool ready = false, ok = false;
    if (ready) return ok;
    ready = true;
    if (!zel::abi::load_library() || chdir(ZEL_DEMO_DIR) != 0) return false;
    ZelHostConfig c = {};
    c.headless = 1;
    if (zel::abi::zel_host_open(&c) != 0) return false;
    load_tables();
    handles.mgo = open_game_file("MGO.MKF", false);
    globals.loaded_map = 0;
    load_scene_map(1);
    globals.viewport_x = 432;
    globals.viewport_y = 380;
    globals.scene_object_count = 40;
    for (int i = 1; i <= 40; i++) {
        SceneObject& o = buffers.scene_objects[i];
        o = SceneObject{};
        o.state = 2;
        o.sprite = int16_t(1 + i % 4);
        o.frames_per_direction = 3;
        o.direction = int16_t(i % 4);
        o.frame = int16_t(i % 3);
        o.x = int16_t(globals.viewport_x + 12 + (i * 37) % 296);
        o.y = int16_t(globals.viewport_y + 40 + (i * 53) % 170);
    }
    load_object_sprites();
    redraw_background();
    ok = map_view.tile_set_bytes > 0;
    return ok;
}

void BM_PlainCopy64000(benchmark::State& state) {
    std::vector<uint8_t> a(64000, 7), b(64000);
    for (auto _ : state) {
        std::memcpy(b.data(), a.data(), a.size());
        benchmark::DoNotOptimize(b.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * 64000);
}
BENCHMARK(BM_PlainCopy64000);

// What present_world_frame does apart from waiting for the frame time: the
// cell marks cleared, the figures queued and their cells marked, the
// covering tiles queued, the background's span list built, everything
// inserted in depth order and the frame composed. With 40 figures, and with
// 6 (a party of three and three villagers, a usual frame).
void BM_WorldFrame(benchmark::State& state) {
    if (!set_up_village()) {
        state.SkipWithError("the demo village could not be loaded");
        return;
    }
    globals.scene_object_count = int16_t(state.range(0));
    std::vector<uint8_t> frame(64000);
    zel::abi::nipwseg(frame.data());
    for (auto _ : state) {
        zel::abi::clsmen(buffers.work, kCellMarkBytes / 2);
        zel::abi::cleartre();
        add_object_figures();
        queue_covering_tiles();
        zel::abi::clripna(map_view.wrap_x, map_view.wrap_y, 200, 320, 200, buffers.picture, buffers.work, kWorkBytes);
        zel::abi::ntre(map_view.wrap_x, buffers.work);
        zel::abi::nipwa(0, 200, buffers.work);
        benchmark::DoNotOptimize(frame.data());
    }
    zel::abi::nipwseg(nullptr);
    globals.scene_object_count = 40;
}
BENCHMARK(BM_WorldFrame)->Arg(40)->Arg(6);

// The usual frame of 6 figures, the first with a sprite whose header claims
// 65535 x 65535 (a damaged sprite archive or save): its covering cells are
// looked for on the map only, not over the 2,048 x 4,096 cells it claims.
void BM_WorldFrameHugeSprite(benchmark::State& state) {
    if (!set_up_village()) {
        state.SkipWithError("the demo village could not be loaded");
        return;
    }
    globals.scene_object_count = 6;
    const SceneObject& o = buffers.scene_objects[1];
    static const int16_t kThreeFrameWalk[4] = {0, 1, 0, 2};
    const int set = o.sprite_offset, frame = o.direction * 3 + kThreeFrameWalk[o.frame];
    uint8_t* header =
        reinterpret_cast<uint8_t*>(buffers.scene_sprites) + 2 * set + 2 * uint16_t(buffers.scene_sprites[set + frame]);
    uint8_t kept[4];
    std::memcpy(kept, header, 4);
    std::memset(header, 0xFF, 4);
    std::vector<uint8_t> picture(64000);
    zel::abi::nipwseg(picture.data());
    for (auto _ : state) {
        zel::abi::clsmen(buffers.work, kCellMarkBytes / 2);
        zel::abi::cleartre();
        add_object_figures();
        queue_covering_tiles();
        benchmark::DoNotOptimize(buffers.work);
    }
    zel::abi::nipwseg(nullptr);
    std::memcpy(header, kept, 4);
    globals.scene_object_count = 40;
}
BENCHMARK(BM_WorldFrameHugeSprite);

void BM_RedrawBackground(benchmark::State& state) {
    if (!set_up_village()) {
        state.SkipWithError("the demo village could not be loaded");
        return;
    }
    for (auto _ : state) redraw_background();
}
BENCHMARK(BM_RedrawBackground);

// A step of the party, (16, 8) and back: a 16-pixel column strip and an
// 8-pixel row strip each time, cut in two where they cross the wrap lines.
void BM_ScrollStep(benchmark::State& state) {
    if (!set_up_village()) {
        state.SkipWithError("the demo village could not be loaded");
        return;
    }
    redraw_background();
    int k = 0;
    for (auto _ : state) {
        map_view.prev_viewport_x = globals.viewport_x;
        map_view.prev_viewport_y = globals.viewport_y;
        int s = (k++ / 7) % 2 ? -1 : 1;
        globals.viewport_x = int16_t(globals.viewport_x + 16 * s);
        globals.viewport_y = int16_t(globals.viewport_y + 8 * s);
        scroll_background();
    }
}
BENCHMARK(BM_ScrollStep);

}  // namespace
