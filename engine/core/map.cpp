// Isometric maps: cell geometry, drawing the visible cells, and the tiles
// that stand in front of figures.
//
// Cells are diamonds 32 pixels wide and 16 high; cell (x, y, h) is centred
// at (32x + 16h, 16y + 8h), so the h = 1 cells fill the gaps between the
// h = 0 cells. A tile's sprite is drawn with its top-left corner 16 pixels
// left of and 8 above the centre. Maps and tile sets come from data files:
// cells outside the map and tiles outside their set draw nothing.
#include <cstring>

#include "common/common.h"
#include "engine/core/core.h"

namespace zel::core {

bool map_cell(const uint8_t* map, int32_t x, int32_t y, int32_t h, uint16_t& lower, uint16_t& upper) {
    lower = upper = 0;
    if (!map || !cell_inside(x, y, h)) return false;
    const uint8_t* p = map + 512 * y + 8 * x + 4 * h;
    lower = zel::common::rd16(p);
    upper = zel::common::rd16(p + 2);
    return true;
}

bool set_sprite(const uint8_t* set, size_t set_size, int32_t n, const uint8_t*& sprite, size_t& sprite_size) {
    sprite = nullptr;
    sprite_size = 0;
    if (!set || n < 0 || size_t(n) * 2 + 2 > set_size) return false;
    size_t offset = size_t(zel::common::rd16(set + 2 * size_t(n))) * 2;
    if (offset >= set_size) return false;
    sprite = set + offset;
    sprite_size = set_size - offset;
    return true;
}

MapCell pixel_to_cell(int32_t px, int32_t py) {
    if (px < 0 || py < 0) return MapCell{0, 0, 0};
    int32_t tx = px / 32, rx = px % 32, ty = py / 16, ry = py % 16;
    MapCell c{tx, ty, 0};
    int32_t t = rx + 2 * ry;
    if (t < 16) {
        c = MapCell{tx, ty, 0};
    } else if (t >= 48) {
        c = MapCell{tx + 1, ty + 1, 0};
    } else {
        int32_t u = (32 - rx) + 2 * ry;
        if (u < 16) c = MapCell{tx + 1, ty, 0};
        else if (u < 48) c = MapCell{tx, ty, 1};
        else c = MapCell{tx, ty + 1, 0};
    }
    if (c.x > kMapColumns - 1) c.x = kMapColumns - 1;
    if (c.y > kMapRows - 1) c.y = kMapRows - 1;
    return c;
}

static void draw_tile(const uint8_t* tiles, size_t tiles_size, int32_t n, int32_t sx, int32_t sy, uint8_t* target,
                      const Rect& clip) {
    const uint8_t* sprite;
    size_t size;
    if (set_sprite(tiles, tiles_size, n, sprite, size)) draw_sprite(target, sx, sy, sprite, size, 0, 0, clip);
}

void draw_map_view(int32_t x0, int32_t y0, int32_t h0, const uint8_t* map, const uint8_t* tiles, size_t tiles_size,
                   uint8_t* target, const Rect& clip) {
    const int32_t start_x = h0 == 0 ? -16 : -32;
    int32_t sy = h0 == 0 ? -8 : -16;
    const int32_t rows = h0 == 0 ? 13 : 14;
    for (int32_t y = y0; y < y0 + rows; y++) {
        for (int32_t h = 0; h < 2; h++, sy += 8) {
            for (int32_t x = x0; x <= x0 + 10; x++) {
                uint16_t lower, upper;
                if (!map_cell(map, x, y, h, lower, upper)) continue;
                int32_t sx = start_x + 16 * h + 32 * (x - x0);
                draw_tile(tiles, tiles_size, tile_field(lower), sx, sy, target, clip);
                if (tile_field(upper) != 0) draw_tile(tiles, tiles_size, tile_field(upper) - 1, sx, sy, target, clip);
            }
        }
    }
}

void mark_covering_tiles(int16_t base, int32_t h, int32_t x, int32_t y, const uint8_t* map, uint8_t* marks) {
    uint16_t words[2];
    if (!marks || !map_cell(map, x, y, h, words[0], words[1])) return;
    for (int layer = 0; layer < 2; layer++) {
        int32_t k = tile_height(words[layer]);
        if (k != 0 && int16_t(16 * (y + k) + 8 * h + 8) >= base) marks[128 * y + 2 * x + h] |= uint8_t(1 << layer);
    }
}

void queue_marked_tiles(Compositor& c, int16_t vx, int16_t vy, const uint8_t* map, const uint8_t* marks,
                        const uint8_t* tiles, size_t tiles_size) {
    if (!map || !marks) return;
    for (uint32_t i = 0; i < kCellMarkBytes; i++) {
        // Most of the table is clear: pass over it eight bytes at a time.
        if (i % 8 == 0 && i + 8 <= kCellMarkBytes) {
            uint64_t eight;
            std::memcpy(&eight, marks + i, 8);
            if (eight == 0) {
                i += 7;
                continue;
            }
        }
        uint8_t mark = marks[i];
        if (mark == 0) continue;
        int32_t y = int32_t(i / 128), x = int32_t(i % 128) / 2, h = int32_t(i % 2);
        uint16_t lower, upper;
        map_cell(map, x, y, h, lower, upper);
        int16_t sx = int16_t(32 * x + 16 * h - 16 - vx);
        int16_t sy = int16_t(16 * y + 8 * h + 7 - vy);
        const uint8_t* sprite;
        size_t size;
        if ((mark & 1) && set_sprite(tiles, tiles_size, tile_field(lower), sprite, size)) {
            int16_t k8 = int16_t(8 * tile_height(lower));
            queue_add(c, sx, int16_t(sy + k8), k8, sprite, size);
        }
        // An upper field of 0 is no tile, whatever its height says.
        if ((mark & 2) && tile_field(upper) != 0 &&
            set_sprite(tiles, tiles_size, tile_field(upper) - 1, sprite, size)) {
            int16_t k8 = int16_t(8 * tile_height(upper) + 1);
            queue_add(c, sx, int16_t(sy + k8), k8, sprite, size);
        }
    }
}

}  // namespace zel::core
