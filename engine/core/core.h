// The engine's pure routines: formats and pixel work over plain buffers,
// with no display, clock or device behind them. libzel.so's exports wrap
// them, and zeltool links them directly.
//
// Every routine here is safe on any input: sizes are explicit, nothing is
// read or written outside the buffers it is given.
#pragma once
#include <cstddef>
#include <cstdint>

namespace zcore {

constexpr int kScreenW = 320;
constexpr int kScreenH = 200;
constexpr int kScreenBytes = kScreenW * kScreenH;

// ---- compressed blocks ----------------------------------------------------
// Expands a block (32-bit size field, then the bit stream). Stops at the end
// marker, at the end of the source (missing bits read as 0), at a copy that
// reaches before the start of the output, or when dst_cap bytes are written.
// Returns the count of bytes written.
int32_t unpak_block(const uint8_t* block, size_t block_size, uint8_t* dst, size_t dst_cap);
// The size field arithmetically shifted right by one (0 for a short block).
int32_t pak_size(const uint8_t* block, size_t block_size);

// ---- sprites --------------------------------------------------------------
struct Rect {
    int32_t left, top, right, bottom;  // right and bottom exclusive
};

// Draws a run-length sprite into a 320x200 frame buffer with one of the four
// pixel operations (0 copy, 1 brightness shift, 2 recolour, 3 shadow),
// clipped to `clip` in mode 0 and to the whole screen in the others.
// Returns the rectangle drawn (empty when nothing).
Rect draw_sprite(uint8_t* target, int32_t x, int32_t y, const uint8_t* sprite,
                 size_t sprite_size, int32_t level, int32_t mode, const Rect& clip);

// Applies a frame delta to a 320x200 screen seen as 32000 pixel pairs.
void apply_delta(uint8_t* screen, const uint8_t* delta, size_t delta_size);

// Tints the inclusive rectangle of a screen: p = (p & 15) | hue.
// Returns the exclusive rectangle actually touched.
Rect tint_rect(uint8_t* screen, int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t hue);

// Dissolve steps on every sixth pixel from offset; positions at or past
// 64000 are not touched.
void dissolve_hue(uint8_t* dst, const uint8_t* src, uint32_t count, uint32_t offset);
void dissolve_step(uint8_t* dst, const uint8_t* src, uint32_t count, uint32_t offset);

// ---- sound entries ----------------------------------------------------------
// The wave format of a sound entry, as stored (bytes 20..35).
struct WaveFormat {
    uint16_t tag, channels;
    uint32_t rate, byte_rate;
    uint16_t block_align, bits;
};

// Reads a RIFF wave entry: "RIFF" at 0, the format at 20..35, the format
// chunk's size F at 16, then chunks from 20 + F, each skipped by 8 + its
// size (no padding) until the "data" chunk. False when the entry is not a
// wave: no "RIFF", too short for the format, no "data" chunk before the end,
// or a "data" chunk that runs past the end. Never reads outside the entry.
bool parse_wave(const uint8_t* entry, size_t size, WaveFormat& format, size_t& data_offset,
                size_t& data_size);

}  // namespace zcore
