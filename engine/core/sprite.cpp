// Run-length sprites, frame deltas, rectangle tints and the dissolve steps.
//
// A sprite is width, height (16-bit each) and then one run stream per row:
// a byte of 128..255 skips (byte & 127) pixels, a byte n of 0..127 is
// followed by n colour indices. Every routine here trusts nothing in the
// data: it reads at most the size it is given and writes only inside the
// 320x200 target.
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

// Mode 0 clips to `clip` (itself limited to the screen); the other modes to
// the whole screen. A mode outside 0..3 and a sprite wider than the line
// buffer draw nothing. A row cut short by the end of the data ends the
// sprite; the rows before it stay drawn.
Rect draw_sprite(uint8_t* target, int32_t x, int32_t y, const uint8_t* sprite, size_t sprite_size, int32_t level,
                 int32_t mode, const Rect& clip) {
    if (!target || !sprite || sprite_size < 4 || mode < 0 || mode > 3) return kNothing;

    int64_t left = 0, top = 0, right = kScreenW, bottom = kScreenH;
    if (mode == 0) {
        if (clip.left > left) left = clip.left;
        if (clip.top > top) top = clip.top;
        if (clip.right < right) right = clip.right;
        if (clip.bottom < bottom) bottom = clip.bottom;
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

    uint8_t line[kScreenW];
    const uint8_t lvl = uint8_t(level);
    int64_t rows = 0;
    for (; rows < h; rows++) {
        if (mode == 0) {
            // Copies straight from the runs: the map's tiles are drawn this
            // way, many of them cut by the clip window.
            if (!copy_row(p, end, target + (py + rows) * kScreenW + px, w, int(skip), int(visible))) break;
            continue;
        }
        std::memset(line, 255, size_t(w));
        if (!expand_row(p, end, line, w)) break;
        draw_line(target + (py + rows) * kScreenW + px, line + skip, int(visible), mode, lvl);
    }
    if (rows == 0) return kNothing;
    return Rect{int32_t(px), int32_t(py), int32_t(px + visible), int32_t(py + rows)};
}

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
        int code = *p++;
        size_t n = 0;  // words the code covers
        bool copy = false, fill = false;
        switch (code) {
        case 1:
        case 5: continue;
        case 2: n = 1; break;
        case 3:
            if (end - p < 1) return;
            n = size_t(p[0]) + 1;
            p += 1;
            break;
        case 4:
            if (end - p < 2) return;
            n = size_t(zel::common::rd16(p)) + 1;
            p += 2;
            break;
        case 6:
        case 7:
        case 8:
        case 9:
        case 10:
            n = size_t(code - 5);
            copy = true;
            break;
        case 11:
            if (end - p < 1) return;
            n = size_t(p[0]) + 1;
            p += 1;
            copy = true;
            break;
        case 12:
            if (end - p < 2) return;
            n = size_t(zel::common::rd16(p)) + 1;
            p += 2;
            copy = true;
            break;
        case 13:
        case 14:
        case 15:
        case 16:
            n = size_t(code - 11);
            fill = true;
            break;
        case 17:
            if (end - p < 1) return;
            n = size_t(p[0]) + 1;
            p += 1;
            fill = true;
            break;
        case 18:
            if (end - p < 2) return;
            n = size_t(zel::common::rd16(p)) + 1;
            p += 2;
            fill = true;
            break;
        default:  // 0 and 19 end the delta; codes above 19 are not in the format
            return;
        }

        size_t room = kWords - pos;
        if (copy) {
            // Copy the whole words that are there, then stop if the data or
            // the screen ran out.
            size_t have = size_t(end - p) / 2;
            size_t k = n;
            if (k > have) k = have;
            if (k > room) k = room;
            std::memcpy(screen + 2 * pos, p, 2 * k);
            if (k < n) return;
            p += 2 * n;
        } else if (fill) {
            if (end - p < 2) return;
            const uint8_t lo = p[0], hi = p[1];
            p += 2;
            size_t k = n < room ? n : room;
            // Eight bytes at a time: long fills flash whole screens.
            const uint8_t pat[8] = {lo, hi, lo, hi, lo, hi, lo, hi};
            uint8_t* q = screen + 2 * pos;
            for (; k >= 4; k -= 4, q += 8) std::memcpy(q, pat, 8);
            for (; k > 0; k--, q += 2) {
                q[0] = lo;
                q[1] = hi;
            }
        }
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
