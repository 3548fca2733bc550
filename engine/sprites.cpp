// Sprite and direct-drawing exports: thin wrappers that pick the target,
// take the arguments' stated widths and show what changed.
#include "engine/internal.h"
#include "engine/zel.h"

namespace zeng {
zcore::Rect g_clip_window = {0, 0, zcore::kScreenW, zcore::kScreenH};
}

static bool rect_empty(const zcore::Rect& r) { return r.left >= r.right || r.top >= r.bottom; }

extern "C" {

void putp(int32_t x, int32_t y, const uint8_t* sprite, uint8_t* target, int32_t level,
          int32_t mode, int32_t sprite_size) {
    size_t size = sprite && sprite_size > 0 ? size_t(sprite_size) : 0;
    zcore::Rect clip = zeng::g_clip_window;
    if (target) {
        zcore::draw_sprite(target, x, y, sprite, size, level, mode, clip);
        return;
    }
    uint8_t* back = zeng::lock_back_surface();
    zcore::Rect drawn = zcore::draw_sprite(back, x, y, sprite, size, level, mode, clip);
    zeng::unlock_back_surface();
    if (!rect_empty(drawn)) zeng::present_rect(drawn);
}

// The game passes inclusive right and bottom; the window keeps them
// exclusive. Saturate so that a huge value cannot overflow.
void vwindow(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    zeng::g_clip_window.left = left;
    zeng::g_clip_window.top = top;
    zeng::g_clip_window.right = right == INT32_MAX ? right : right + 1;
    zeng::g_clip_window.bottom = bottom == INT32_MAX ? bottom : bottom + 1;
}

void rngput(const uint8_t* delta, int32_t delta_size) {
    uint8_t* back = zeng::lock_back_surface();
    if (delta && delta_size > 0) zcore::apply_delta(back, delta, size_t(delta_size));
    zeng::unlock_back_surface();
    zeng::present_all();
}

// Corners are 16-bit unsigned, the hue its low 8 bits.
void rblk(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t hue) {
    uint8_t* back = zeng::lock_back_surface();
    zcore::Rect r = zcore::tint_rect(back, uint16_t(x0), uint16_t(y0), uint16_t(x1), uint16_t(y1),
                                     uint8_t(hue));
    zeng::unlock_back_surface();
    if (!rect_empty(r)) zeng::present_rect(r);
}

void adpic0(uint8_t* dst, const uint8_t* src, int32_t count, int32_t offset) {
    zcore::dissolve_hue(dst, src, uint16_t(count), uint16_t(offset));
}

void adpic(uint8_t* dst, const uint8_t* src, int32_t count, int32_t offset) {
    zcore::dissolve_step(dst, src, uint16_t(count), uint16_t(offset));
}

}  // extern "C"
