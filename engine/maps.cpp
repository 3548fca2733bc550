// Map exports: drawing the visible cells, the covering tiles, and the small
// geometric services of the game's movement code.
#include <cstdlib>

#include "common/common.h"
#include "engine/internal.h"
#include "engine/zel.h"

extern "C" {

// The view is drawn into target inside the sprite clip window; a tiles_size of zero or less is
// passed on as 0.
void vmap(int32_t x0, int32_t y0, int32_t h0, const uint8_t* map, const uint8_t* tiles, uint8_t* target,
          int32_t tiles_size) {
    zel::core::draw_map_view(int16_t(x0), int16_t(y0), int16_t(h0), map, tiles, tiles_size > 0 ? size_t(tiles_size) : 0,
                             target, zel::engine::g_clip_window);
}

void exbb(int32_t base, int32_t h, int32_t x, int32_t y, const uint8_t* map, uint8_t* marks) {
    zel::core::mark_covering_tiles(int16_t(base), int16_t(h), int16_t(x), int16_t(y), map, marks);
}

void exmap(int32_t view_x, int32_t view_y, const uint8_t* map, const uint8_t* marks, const uint8_t* tiles,
           int32_t tiles_size) {
    // Queues the tiles flagged in marks (as set by exbb) on the compositor shared with the other
    // draw exports.
    zel::core::queue_marked_tiles(zel::engine::g_compositor, int16_t(view_x), int16_t(view_y), map, marks, tiles,
                                  tiles_size > 0 ? size_t(tiles_size) : 0);
}

void exgop(const uint8_t* map, int32_t h, int32_t x, int32_t y, int32_t* lower, int32_t* upper) {
    uint16_t lo, up;
    zel::core::map_cell(map, int16_t(x), int16_t(y), int16_t(h), lo, up);
    *lower = zel::core::tile_field(lo);
    *upper = zel::core::tile_field(up);
}

// -1 when the cell holding the point is free, 0 when it is blocked.
void exgm1(int32_t x, int32_t y, const uint8_t* map, int16_t* result) {
    zel::core::MapCell c = zel::core::pixel_to_cell(int16_t(x), int16_t(y));
    uint16_t lower, upper;
    zel::core::map_cell(map, c.x, c.y, c.h, lower, upper);
    *result = (lower & 0x2000) ? 0 : -1;
}

// Scene object records are 32 bytes: x at byte 2, y at 4, state at 12.
void exgm2(int32_t count, int32_t own, int32_t x, int32_t y, const uint8_t* records, int16_t* result) {
    int16_t n = int16_t(count), self = int16_t(own), px = int16_t(x), py = int16_t(y);
    // Records are numbered from 1, and the caller's own record is skipped; result is left
    // untouched when nothing is near, so the caller sets it first.
    for (int32_t i = 1; i <= n; i++) {
        if (i == self) continue;
        const uint8_t* r = records + 32 * (i - 1);
        // Records whose state is 0 or 1 never block.
        if (zel::common::rds16(r + 12) <= 1) continue;
        // Vertical distance counts double: dx 5 and dy 5 give 5 + 10 = 15, under 16, so the point
        // is blocked.
        if (std::abs(zel::common::rds16(r + 2) - px) + 2 * std::abs(zel::common::rds16(r + 4) - py) < 16) {
            *result = 0;
            return;
        }
    }
}

void exrij(int16_t* h, int16_t* x, int16_t* y) {
    // The pixel position is replaced in place by its cell and height.
    zel::core::MapCell c = zel::core::pixel_to_cell(*x, *y);
    *x = int16_t(c.x);
    *y = int16_t(c.y);
    *h = int16_t(c.h);
}

void ffxy(int16_t* x, int16_t* y, int32_t max_x, int32_t max_y) {
    int16_t mx = int16_t(max_x), my = int16_t(max_y);
    if (*x < 0) *x = 0;
    if (*x > mx) *x = mx;
    if (*y < 0) *y = 0;
    if (*y > my) *y = my;
}

void extf(int16_t* direction, int32_t dx, int32_t dy) {
    int16_t sx = int16_t(dx), sy = int16_t(dy);
    // A zero step keeps the old direction; dx -2, dy 3 gives 0, and dx 0, dy -1 gives 2.
    if (sx == 0 && sy == 0) return;
    if (sy < 0) *direction = sx < 0 ? 1 : 2;
    else if (sy == 0) *direction = sx < 0 ? 1 : 3;
    else *direction = sx > 0 ? 3 : 0;
}

// Records 0..3 move to 1..4; record 0 stays for the caller to overwrite.
void rhrff(int16_t* trail) {
    // Copying from the end keeps each record from being overwritten before it moves; trail holds
    // 15 values.
    for (int i = 4; i >= 1; i--)
        for (int k = 0; k < 3; k++) trail[3 * i + k] = trail[3 * (i - 1) + k];
}

}  // extern "C"
