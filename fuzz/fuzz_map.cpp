// Draws a hostile map with a hostile tile set: the visible cells at a
// fuzzed view, the tiles covering a few figures, and the frame composed
// from them.
//
// Input: a 16-bit tile set length n, then n bytes of tile set (an exact-size
// copy, so the sanitizer sees any step outside it), then a pattern that is
// repeated to fill the 65536-byte map (a zero map when empty). The view and
// the figures are taken from the map's first bytes.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "common/common.h"
#include "engine/core/core.h"

static zel::core::Compositor compositor;

// The buffers of every input, allocated once: a fresh 64 KB allocation per
// input costs the sanitizer's allocator new pages each time, which was most
// of this target's time.
static std::vector<uint8_t> map(zel::core::kMapBytes), picture(zel::core::kScreenBytes),
    marks(zel::core::kCellMarkBytes), list(64000), frame(zel::core::kScreenBytes);

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    size_t n = zel::common::rd16(data);
    if (n > size - 2) n = size - 2;
    std::vector<uint8_t> tiles(data + 2, data + 2 + n);
    const uint8_t* pattern = data + 2 + n;
    size_t pattern_size = size - 2 - n;
    // The pattern once, then doubled until the map is full.
    if (pattern_size == 0) {
        std::fill(map.begin(), map.end(), uint8_t(0));
    } else {
        size_t filled = std::min(pattern_size, map.size());
        std::memcpy(map.data(), pattern, filled);
        while (filled < map.size()) {
            size_t more = std::min(filled, map.size() - filled);
            std::memcpy(map.data() + filled, map.data(), more);
            filled += more;
        }
    }

    // The view: anywhere over the map, on the cell lattice or not.
    int32_t vx = map[0] * 8 + map[1] % 16, vy = map[2] * 8 + map[3] % 8;
    zel::core::MapCell c = zel::core::pixel_to_cell(vx, vy);
    if (!zel::core::cell_inside(c.x, c.y, c.h)) std::abort();

    std::fill(picture.begin(), picture.end(), uint8_t(0));
    zel::core::Rect clip = {int8_t(map[4]), int8_t(map[5]), 320 - map[6] % 64, 200 - map[7] % 64};
    zel::core::draw_map_view(c.x, c.y, c.h, map.data(), tiles.data(), tiles.size(), picture.data(), clip);
    // Now and then a second view at any cell, at the cost of another frame.
    if (map[10] & 0x80)
        zel::core::draw_map_view(map[8] % 70, map[9] % 135, map[10] % 2, map.data(), tiles.data(), tiles.size(),
                                 picture.data(), {0, 0, 320, 200});

    // Figures around the view mark the cells that cover them, as the game
    // does, reaching past the map's edges.
    std::fill(marks.begin(), marks.end(), uint8_t(0));
    for (int f = 0; f < 6; f++) {
        int32_t fx = vx + map[size_t(11 + f)] * 2 - 64, fy = vy + map[size_t(17 + f)] - 16;
        zel::core::MapCell foot = zel::core::pixel_to_cell(fx, fy);
        for (int i = foot.y - 4; i <= foot.y + 1; i++)
            for (int j = foot.x - 2; j <= foot.x + 2; j++)
                for (int h = 0; h < 2; h++)
                    zel::core::mark_covering_tiles(int16_t(fy), h, j, i, map.data(), marks.data());
    }

    std::fill(list.begin(), list.end(), uint8_t(0));
    compositor.row_limit = 200;
    zel::core::span_build(compositor, uint32_t(vx) % 320, uint32_t(vy) % 200, 200, 320, 200, picture.data(),
                          list.data(), list.size());
    zel::core::queue_clear(compositor);
    zel::core::queue_marked_tiles(compositor, int16_t(vx), int16_t(vy), map.data(), marks.data(), tiles.data(),
                                  tiles.size());
    zel::core::queue_insert_all(compositor, list.data());
    zel::core::span_compose(compositor, frame.data(), 0, 200, list.data(), 0);
    return 0;
}
