// Sprite and direct-drawing exports: thin wrappers that pick the target,
// take the arguments' stated widths and show what changed.
#include "engine/internal.h"
#include "engine/zel.h"

namespace zel::engine {
zel::core::Rect g_clip_window = {0, 0, zel::core::kScreenW, zel::core::kScreenH};
}

static bool rect_empty(const zel::core::Rect& r) { return r.left >= r.right || r.top >= r.bottom; }

extern "C" {

void putp(int32_t x, int32_t y, const uint8_t* sprite, uint8_t* target, int32_t level, int32_t mode,
          int32_t sprite_size) {
    size_t size = sprite && sprite_size > 0 ? size_t(sprite_size) : 0;
    zel::core::Rect clip = zel::engine::g_clip_window;
    if (target) {
        zel::core::draw_sprite(target, x, y, sprite, size, level, mode, clip);
        return;
    }
    uint8_t* back = zel::engine::lock_back_surface();
    zel::core::Rect drawn = zel::core::draw_sprite(back, x, y, sprite, size, level, mode, clip);
    zel::engine::unlock_back_surface();
    if (!rect_empty(drawn)) zel::engine::present_rect(drawn);
}

// The game passes inclusive right and bottom; the window keeps them
// exclusive. Saturate so that a huge value cannot overflow.
void vwindow(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    zel::engine::g_clip_window.left = left;
    zel::engine::g_clip_window.top = top;
    zel::engine::g_clip_window.right = right == INT32_MAX ? right : right + 1;
    zel::engine::g_clip_window.bottom = bottom == INT32_MAX ? bottom : bottom + 1;
}

void rngput(const uint8_t* delta, int32_t delta_size) {
    uint8_t* back = zel::engine::lock_back_surface();
    if (delta && delta_size > 0) zel::core::apply_delta(back, delta, size_t(delta_size));
    zel::engine::unlock_back_surface();
    zel::engine::present_all();
}

// Corners are 16-bit unsigned, the hue its low 8 bits.
void rblk(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t hue) {
    uint8_t* back = zel::engine::lock_back_surface();
    zel::core::Rect r =
        zel::core::tint_rect(back, uint16_t(x0), uint16_t(y0), uint16_t(x1), uint16_t(y1), uint8_t(hue));
    zel::engine::unlock_back_surface();
    if (!rect_empty(r)) zel::engine::present_rect(r);
}

void adpic0(uint8_t* dst, const uint8_t* src, int32_t count, int32_t offset) {
    zel::core::dissolve_hue(dst, src, uint16_t(count), uint16_t(offset));
}

void adpic(uint8_t* dst, const uint8_t* src, int32_t count, int32_t offset) {
    zel::core::dissolve_step(dst, src, uint16_t(count), uint16_t(offset));
}

}  // extern "C"
