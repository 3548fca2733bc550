// Run-length sprites, frame deltas, rectangle tints and the dissolve steps.
//
// A sprite is width, height (16-bit each) and then one run stream per row:
// a byte of 128..255 skips (byte & 127) pixels, a byte n of 0..127 is
// followed by n colour indices. Every routine here trusts nothing in the
// data: it reads at most the size it is given and writes only inside the
// 320x200 target.
#include <algorithm>
#include <cstring>

#include "common/common.h"
#include "engine/core/core.h"

namespace zel::core {

static const Rect kNothing = {0, 0, 0, 0};

// Walks one row's runs (width w), handing each opaque run to
// opaque(column, pixels, count). False when the data ends before the row.
template <class Opaque>
static bool walk_row(const uint8_t*& p, const uint8_t* end, int32_t w, Opaque opaque) {
    int col = 0;
    while (col < w) {
        if (p >= end) return false;
        int c = *p++;
        if (c & 0x80) {
            col += c & 0x7f;
            continue;
        }
        if (end - p < c) return false;
        opaque(col, p, c);
        p += c;
        col += c;
    }
    return true;
}

bool skip_sprite_row(const uint8_t*& p, const uint8_t* end, int32_t w) {
    return walk_row(p, end, w, [](int, const uint8_t*, int) {});
}

// Expands one row into line[0..w), which the caller has filled with 255.
// A run that reaches past the width still consumes its bytes, but only the
// pixels inside the width land in the line.
static bool expand_row(const uint8_t*& p, const uint8_t* end, uint8_t* line, int w) {
    return walk_row(p, end, w, [&](int col, const uint8_t* px, int n) {
        std::memcpy(line + col, px, size_t(n < w - col ? n : w - col));
    });
}

// Copies one row's opaque pixels that fall in columns skip .. skip +
// visible - 1 to dst (which is column skip's place), colour 255 left out;
// the same as expanding the row and copying, without the line.
static bool copy_row(const uint8_t*& p, const uint8_t* end, uint8_t* dst, int w, int skip, int visible) {
    const int last = skip + visible < w ? skip + visible : w;
    return walk_row(p, end, w, [&](int col, const uint8_t* px, int n) {
        int from = col > skip ? col : skip, to = col + n < last ? col + n : last;
        for (int x = from; x < to; x++)
            if (px[x - col] != 255) dst[x - skip] = px[x - col];
    });
}

// The pixel operations. s is the line pixel, never 255 here.
static inline uint8_t brighten(uint8_t s, uint8_t level) {
    int8_t b = int8_t(uint8_t((s & 15) + level));
    if (b < 0) b = 0;
    if (b > 15) b = 15;
    return uint8_t((s & 240) | b);
}

static inline uint8_t recolour(uint8_t s, uint8_t level) {
    int low = s & 15, l = level & 15;
    return low > l ? uint8_t((low - l) | (level & 240)) : 0;
}

static void draw_line(uint8_t* dst, const uint8_t* src, int n, int mode, uint8_t level) {
    switch (mode) {
    case 0:
        for (int i = 0; i < n; i++)
            if (src[i] != 255) dst[i] = src[i];
        break;
    case 1:
        for (int i = 0; i < n; i++)
            if (src[i] != 255) dst[i] = brighten(src[i], level);
        break;
    case 2:
        for (int i = 0; i < n; i++)
            if (src[i] != 255) dst[i] = recolour(src[i], level);
        break;
    case 3:
        for (int i = 0; i < n; i++)
            if (src[i] != 255) dst[i] = uint8_t((dst[i] & 240) | ((dst[i] & 15) >> 1));
        break;
    }
}

// The part of a sprite's rows that shows: `visible` pixels from `skip` on,
// of `h` rows.
struct SpriteCut {
    int w;
    int64_t skip, visible, h;
};

// Draws the rows from the runs at p to the screen at `at`; returns how many
// it drew before the data ran out.
static int64_t draw_rows(uint8_t* at, const uint8_t* p, const uint8_t* end, const SpriteCut& cut, int mode,
                         uint8_t level) {
    uint8_t line[kScreenW];
    int64_t rows = 0;
    for (; rows < cut.h; rows++, at += kScreenW) {
        if (mode == 0) {
            // Copies straight from the runs: the map's tiles are drawn this
            // way, many of them cut by the clip window.
            if (!copy_row(p, end, at, cut.w, int(cut.skip), int(cut.visible))) break;
            continue;
        }
        std::memset(line, 255, size_t(cut.w));
        if (!expand_row(p, end, line, cut.w)) break;
        draw_line(at, line + cut.skip, int(cut.visible), mode, level);
    }
    return rows;
}

// Mode 0 clips to `clip` (itself limited to the screen); the other modes to
// the whole screen. A mode outside 0..3 and a sprite wider than the line
// buffer draw nothing. A row cut short by the end of the data ends the
// sprite; the rows before it stay drawn.
Rect draw_sprite(uint8_t* target, int32_t x, int32_t y, const uint8_t* sprite, size_t sprite_size, int32_t level,
                 int32_t mode, const Rect& clip) {
    if (!target || !sprite || sprite_size < 4 || mode < 0 || mode > 3) return kNothing;

    int64_t left = 0, top = 0, right = kScreenW, bottom = kScreenH;
    if (mode == 0) {
        left = std::max<int64_t>(left, clip.left);
        top = std::max<int64_t>(top, clip.top);
        right = std::min<int64_t>(right, clip.right);
        bottom = std::min<int64_t>(bottom, clip.bottom);
    }
    if (left >= right || top >= bottom) return kNothing;

    const int w = zel::common::rd16(sprite);
    int64_t h = zel::common::rd16(sprite + 2);
    if (w == 0 || h == 0 || w > kScreenW) return kNothing;

    // Everything that can be decided without reading rows comes first.
    int64_t px = x, py = y;
    if (py >= bottom || py + h <= top || px >= right || px + w <= left) return kNothing;

    const uint8_t* p = sprite + 4;
    const uint8_t* end = sprite + sprite_size;
    if (py < top) {
        for (int64_t i = py; i < top; i++)
            if (!skip_sprite_row(p, end, w)) return kNothing;
        h -= top - py;
        py = top;
    }
    if (py + h > bottom) h = bottom - py;

    int64_t skip = 0, visible = w;
    if (px < left) {
        skip = left - px;
        visible = w - skip;
        px = left;
    }
    if (px + visible > right) visible = right - px;
    if (h <= 0 || visible <= 0) return kNothing;

    int64_t rows = draw_rows(target + py * kScreenW + px, p, end, SpriteCut{w, skip, visible, h}, mode, uint8_t(level));
    if (rows == 0) return kNothing;
    return Rect{int32_t(px), int32_t(py), int32_t(px + visible), int32_t(py + rows)};
}

namespace {

enum class DeltaOp { Skip, Copy, Fill };

// A count of words in the next 1 or 2 bytes, less one.
bool read_count(const uint8_t*& p, const uint8_t* end, int bytes, size_t& n) {
    if (end - p < bytes) return false;
    n = (bytes == 1 ? size_t(p[0]) : size_t(zel::common::rd16(p))) + 1;
    p += bytes;
    return true;
}

// What a delta code does and to how many words; false for a code that ends
// the delta (0, 19 and the codes above 19, which are not in the format) or
// that runs out of operands.
bool read_delta_code(int code, const uint8_t*& p, const uint8_t* end, DeltaOp& op, size_t& n) {
    switch (code) {
    case 1:
    case 5: op = DeltaOp::Skip, n = 0; return true;
    case 2: op = DeltaOp::Skip, n = 1; return true;
    case 3: op = DeltaOp::Skip; return read_count(p, end, 1, n);
    case 4: op = DeltaOp::Skip; return read_count(p, end, 2, n);
    case 6:
    case 7:
    case 8:
    case 9:
    case 10: op = DeltaOp::Copy, n = size_t(code - 5); return true;
    case 11: op = DeltaOp::Copy; return read_count(p, end, 1, n);
    case 12: op = DeltaOp::Copy; return read_count(p, end, 2, n);
    case 13:
    case 14:
    case 15:
    case 16: op = DeltaOp::Fill, n = size_t(code - 11); return true;
    case 17: op = DeltaOp::Fill; return read_count(p, end, 1, n);
    case 18: op = DeltaOp::Fill; return read_count(p, end, 2, n);
    default: return false;
    }
}

// Copies the whole words that are there, up to `room`; false when the data
// or the screen ran out.
bool copy_words(uint8_t* q, const uint8_t*& p, const uint8_t* end, size_t n, size_t room) {
    size_t have = size_t(end - p) / 2;
    size_t k = n;
    if (k > have) k = have;
    if (k > room) k = room;
    std::memcpy(q, p, 2 * k);
    if (k < n) return false;
    p += 2 * n;
    return true;
}

// Fills with the word that follows; false when it is missing.
bool fill_words(uint8_t* q, const uint8_t*& p, const uint8_t* end, size_t n, size_t room) {
    if (end - p < 2) return false;
    const uint8_t lo = p[0], hi = p[1];
    p += 2;
    size_t k = n < room ? n : room;
    // Eight bytes at a time: long fills flash whole screens.
    const uint8_t pat[8] = {lo, hi, lo, hi, lo, hi, lo, hi};
    for (; k >= 4; k -= 4, q += 8) std::memcpy(q, pat, 8);
    for (; k > 0; k--, q += 2) {
        q[0] = lo;
        q[1] = hi;
    }
    return true;
}

}  // namespace

// The delta edits the screen as 32000 pixel pairs; a word is two bytes
// copied in their stored order. Any code that runs out of operands, runs
// off the screen, or is not a known code ends the delta.
void apply_delta(uint8_t* screen, const uint8_t* delta, size_t delta_size) {
    if (!screen || !delta) return;
    const size_t kWords = kScreenBytes / 2;
    const uint8_t* p = delta;
    const uint8_t* end = delta + delta_size;
    size_t pos = 0;  // in words

    while (p < end && pos < kWords) {
        DeltaOp op = DeltaOp::Skip;
        size_t n = 0;  // words the code covers
        int code = *p++;
        if (!read_delta_code(code, p, end, op, n)) return;
        size_t room = kWords - pos;
        if (op == DeltaOp::Copy && !copy_words(screen + 2 * pos, p, end, n, room)) return;
        if (op == DeltaOp::Fill && !fill_words(screen + 2 * pos, p, end, n, room)) return;
        pos += n;
    }
}

Rect tint_rect(uint8_t* screen, int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t hue) {
    if (!screen) return kNothing;
    int64_t left = x0 < 0 ? 0 : x0, top = y0 < 0 ? 0 : y0;
    int64_t right = int64_t(x1) + 1, bottom = int64_t(y1) + 1;
    if (right > kScreenW) right = kScreenW;
    if (bottom > kScreenH) bottom = kScreenH;
    if (left >= right || top >= bottom) return kNothing;
    const uint8_t h = uint8_t(hue);
    for (int64_t y = top; y < bottom; y++) {
        uint8_t* row = screen + y * kScreenW;
        for (int64_t x = left; x < right; x++) row[x] = uint8_t((row[x] & 15) | h);
    }
    return Rect{int32_t(left), int32_t(top), int32_t(right), int32_t(bottom)};
}

void dissolve_hue(uint8_t* dst, const uint8_t* src, uint32_t count, uint32_t offset) {
    if (!dst || !src) return;
    for (uint64_t i = 0, pos = offset; i < count && pos < uint64_t(kScreenBytes); i++, pos += 6)
        dst[pos] = uint8_t((src[pos] & 240) | (dst[pos] & 15));
}

// Each pixel moves one index toward the source; the direction is the sign of
// the 8-bit difference, so 10 toward 200 goes down (190 is -66 in 8 bits).
void dissolve_step(uint8_t* dst, const uint8_t* src, uint32_t count, uint32_t offset) {
    if (!dst || !src) return;
    for (uint64_t i = 0, pos = offset; i < count && pos < uint64_t(kScreenBytes); i++, pos += 6) {
        int8_t diff = int8_t(uint8_t(src[pos] - dst[pos]));
        if (diff == -128 || diff == 0) continue;
        dst[pos] = uint8_t(diff < 0 ? dst[pos] - 1 : dst[pos] + 1);
    }
}

}  // namespace zel::core
