// Span-list compositor and draw queue exports: the library-wide compositor
// state, the drawing target, and the 16-bit widths of the arguments.
#include "engine/internal.h"
#include "engine/zel.h"

namespace zel::engine {
zel::core::Compositor g_compositor;
// Null makes compose draw to the back surface and present it; nipwseg points it at a caller's
// frame instead, which is drawn into without presenting.
static uint8_t* g_target = nullptr;  // null: the screen
}  // namespace zel::engine

using zel::engine::g_compositor;

extern "C" {

// Each argument is cut to 16 bits before the span list is built; a negative capacity counts as an
// empty list buffer.
void clripna(int32_t x_offset, int32_t y_offset, int32_t rows, int32_t stride, int32_t height, const uint8_t* image,
             uint8_t* list, int32_t list_capacity) {
    zel::core::span_build(g_compositor, uint16_t(x_offset), uint16_t(y_offset), uint16_t(rows), uint16_t(stride),
                          uint16_t(height), image, list, list_capacity > 0 ? size_t(list_capacity) : 0);
}

void putipna(int32_t x, int32_t y, int32_t two_nodes, int32_t row_limit, const uint8_t* sprite, uint8_t* list,
             int32_t sprite_size) {
    zel::core::span_insert(g_compositor, int16_t(x), int16_t(y), int16_t(row_limit), sprite,
                           sprite_size > 0 ? size_t(sprite_size) : 0, list);
}

// With no target set, it locks the back surface, composes, unlocks and then presents the composed
// rows across the full width.
static void compose(int32_t first, int32_t rows, const uint8_t* list, int32_t level) {
    // A negative first row wraps to 65535, past the screen, so span_compose draws nothing and no
    // rect is presented.
    uint32_t f = uint16_t(first), n = uint16_t(rows);
    if (zel::engine::g_target) {
        zel::core::span_compose(g_compositor, zel::engine::g_target, f, n, list, level);
        return;
    }
    zel::core::span_compose(g_compositor, zel::engine::lock_back_surface(), f, n, list, level);
    zel::engine::unlock_back_surface();
    if (f < uint32_t(zel::core::kScreenH) && n > 0)
        zel::engine::present_rect({0, int32_t(f), zel::core::kScreenW, int32_t(f + n)});
}

void nipwa(int32_t first_row, int32_t rows, const uint8_t* list) { compose(first_row, rows, list, 0); }

// The level is narrowed to a signed byte, so 255 becomes -1 and darkens each pixel one step within
// its ramp of 16.
void nipwb(int32_t level, int32_t rows, const uint8_t* list) { compose(0, rows, list, int8_t(level)); }

void nipwseg(uint8_t* frame) { zel::engine::g_target = frame; }

void rripa(int32_t rows, int32_t amplitude, uint8_t* list) {
    zel::core::span_wave(g_compositor, uint16_t(rows), uint8_t(amplitude), list);
}

// Steps the wave phase back one, so the next rripa repeats the same offsets.
void rripafreeze(void) { zel::core::span_wave_hold(g_compositor); }

void addtre(int32_t x, int32_t y, int32_t lift, const uint8_t* sprite, int32_t sprite_size) {
    zel::core::queue_add(g_compositor, int16_t(x), int16_t(y), int16_t(lift), sprite,
                         sprite_size > 0 ? size_t(sprite_size) : 0);
}

// Inserts the queued sprites in order of rising y, so lower sprites cover higher ones, then
// empties the queue.
void ntre(int32_t two_nodes, uint8_t* list) { zel::core::queue_insert_all(g_compositor, list); }

void cleartre(void) { zel::core::queue_clear(g_compositor); }

// Bounds the rows that ntre's inserts may reach.
void exmyll(int32_t row_limit) { g_compositor.row_limit = int16_t(row_limit); }

}  // extern "C"
