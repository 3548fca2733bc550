// Text output: DrawString lays a line of the game's text (GBK, or Big5)
// out on the 320x20 text surface, as a black shadow one pixel right of and
// below the glyphs and the glyphs in the requested colour, and copies it
// with 255 as the transparent colour into a frame buffer or onto the
// screen.
//
// A byte below 129 is a one-byte character 8 pixels wide; a byte from 129
// up starts a two-byte character 16 pixels wide, as the typing code of the
// dialogs counts them. Each character is decoded and rasterised once and
// kept in a cache indexed by its bytes, so a line costs only the copying.
// Bytes the code page does not know draw a box, so damaged text shows as
// damaged rather than as garbage.
#include <iconv.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "common/textcode.h"
#include "engine/internal.h"
#include "engine/platform/platform.h"
#include "engine/testing.h"
#include "engine/zel.h"

namespace zel::engine {

namespace {

constexpr int kSurfaceW = 320, kSurfaceH = 20;
constexpr int kLoneLead = 0x80 << 8;  // cache key of a lead byte at the end of the text

// Cells by key: one-byte characters at their byte, two-byte characters at
// lead * 256 + trail (lead >= 0x81, so the two never meet).
uint16_t g_cells[65536][16];
uint8_t g_known[65536];
bool g_font_tried = false;
bool g_font_ok = false;
// iconv_open's failure value, which the library defines as a pointer made from -1.
const iconv_t kNoConverter = iconv_t(-1);  // NOLINT(performance-no-int-to-ptr)
iconv_t g_decoder = kNoConverter;
// The columns and rows of the text surface the last line drew on: the copy
// need not walk the rest, which holds only the transparent colour.
int g_laid_w = 0, g_laid_h = 0;
std::string g_font_setting, g_codepage_setting;

void replacement_cell(uint16_t cell[16], int width) {
    // A hollow box inside the character's cell.
    int right = width - 2;
    uint16_t edge = 0, sides = uint16_t((0x8000u >> 1) | (0x8000u >> right));
    for (int c = 1; c <= right; c++) edge = uint16_t(edge | (0x8000u >> c));
    for (int r = 0; r < 16; r++) cell[r] = 0;
    cell[2] = cell[14] = edge;
    for (int r = 3; r < 14; r++) cell[r] = sides;
}

void open_decoder() {
    const zel::platform::Config& c = zel::platform::config();
    std::string codepage =
        zel::common::canonical_codepage(g_codepage_setting.empty() ? c.codepage : g_codepage_setting);
    if (g_decoder != kNoConverter) iconv_close(g_decoder);
    g_decoder = iconv_open("UTF-32LE", codepage.c_str());
    if (g_decoder == kNoConverter) {
        std::fprintf(stderr, "zel: the code page %s is unknown; GBK is used\n", codepage.c_str());
        g_decoder = iconv_open("UTF-32LE", "GBK");
    }
}

void open_font() {
    g_font_tried = true;
    const zel::platform::Config& c = zel::platform::config();
    std::string file = g_font_setting.empty() ? c.font_file : g_font_setting;
    std::string error;
    g_font_ok = zel::platform::font_open(file, error);
    if (!g_font_ok) std::fprintf(stderr, "zel: %s; texts show as boxes\n", error.c_str());
    open_decoder();
}

// The character of 1 or 2 bytes in the code page; false when it has none.
bool decode(const uint8_t* bytes, size_t n, uint32_t& codepoint) {
    if (n == 1 && bytes[0] < 0x80) {
        codepoint = bytes[0];
        return true;
    }
    if (g_decoder == kNoConverter) return false;
    iconv(g_decoder, nullptr, nullptr, nullptr, nullptr);
    char in[2] = {char(bytes[0]), char(n > 1 ? bytes[1] : 0)};
    char out[8];
    char* src = in;
    char* dst = out;
    size_t left = n, room = sizeof out;
    if (iconv(g_decoder, &src, &left, &dst, &room) == size_t(-1) || left != 0 || dst - out != 4) return false;
    codepoint = uint32_t(uint8_t(out[0])) | uint32_t(uint8_t(out[1])) << 8 | uint32_t(uint8_t(out[2])) << 16 |
                uint32_t(uint8_t(out[3])) << 24;
    return true;
}

const uint16_t* cell_of(int key, int width) {
    if (g_known[key]) return g_cells[key];
    uint16_t* cell = g_cells[key];
    g_known[key] = 1;
    uint8_t bytes[2] = {uint8_t(key >> 8), uint8_t(key)};
    uint32_t cp = 0;
    bool ok = key == kLoneLead ? false : key < 256 ? decode(bytes + 1, 1, cp) : decode(bytes, 2, cp);
    if (ok && (cp < 0x20 || cp == 0x7F)) {
        std::memset(cell, 0, 16 * sizeof(uint16_t));  // control characters take room, show nothing
        return cell;
    }
    if (ok && cp == ' ') {
        std::memset(cell, 0, 16 * sizeof(uint16_t));
        return cell;
    }
    if (!ok || !zel::platform::font_glyph(cp, cell)) replacement_cell(cell, width);
    return cell;
}

struct Placed {
    const uint16_t* cell;
    int x;
};

// Places the line's characters along it, as far as the surface reaches;
// returns how many.
int place_text(const uint8_t* text, Placed* placed) {
    int count = 0, pen = 0;
    const uint8_t* p = text;
    while (*p && pen < kSurfaceW) {
        int key, width;
        if (p[0] < 0x81) {
            key = p[0], width = 8, p += 1;
        } else if (p[1] == 0) {
            key = kLoneLead, width = 8, p += 1;
        } else {
            key = p[0] << 8 | p[1], width = 16, p += 2;
        }
        placed[count++] = {cell_of(key, width), pen};
        pen += width;
    }
    return count;
}

// The part of the surface a line of `count` characters draws on: a cell is
// 16 wide whatever the character's width, and the shadow one more to the
// right and below.
void note_extent(const Placed* placed, int count) {
    if (count == 0) return;
    g_laid_w = placed[count - 1].x + 17 < kSurfaceW ? placed[count - 1].x + 17 : kSurfaceW;
    g_laid_h = 17;
}

// Sets the lit pixels of the placed glyphs, moved down and right by `offset`.
void draw_placed(const Placed* placed, int count, int offset, uint8_t value) {
    uint8_t* surface = g_display.text;
    for (int i = 0; i < count; i++) {
        for (int r = 0; r < 16; r++) {
            uint16_t bits = placed[i].cell[r];
            if (!bits) continue;
            uint8_t* row = surface + (r + offset) * kSurfaceW;
            for (int c = 0; c < 16; c++) {
                int sx = placed[i].x + c + offset;
                if ((bits & (0x8000u >> c)) && sx < kSurfaceW) row[sx] = value;
            }
        }
    }
}

// Draws the line on the text surface: all shadows first, then all glyphs.
void lay_out(const uint8_t* text, bool shadow, uint8_t colour) {
    std::memset(g_display.text, 255, kSurfaceW * kSurfaceH);
    g_laid_w = g_laid_h = 0;
    if (!text) return;
    if (!g_font_tried) open_font();
    Placed placed[kSurfaceW / 8 + 1];
    int count = place_text(text, placed);
    note_extent(placed, count);
    if (shadow) draw_placed(placed, count, 1, 0);
    draw_placed(placed, count, 0, colour);
}

// Copies the text surface to (x, y) of a 320x200 picture, 255 transparent.
// Returns the rows written (clipped to the picture).
zel::core::Rect copy_surface(uint8_t* target, int x, int y) {
    zel::core::Rect r = {x < 0 ? 0 : x, y < 0 ? 0 : y, x + kSurfaceW, y + kSurfaceH};
    if (r.right > zel::core::kScreenW) r.right = zel::core::kScreenW;
    if (r.bottom > zel::core::kScreenH) r.bottom = zel::core::kScreenH;
    if (r.left >= r.right || r.top >= r.bottom) return {0, 0, 0, 0};
    // The whole strip is the rectangle shown; only the part drawn on is
    // walked.
    const int right = x + g_laid_w < r.right ? x + g_laid_w : r.right;
    const int bottom = y + g_laid_h < r.bottom ? y + g_laid_h : r.bottom;
    for (int ty = r.top; ty < bottom; ty++) {
        const uint8_t* src = g_display.text + (ty - y) * kSurfaceW;
        uint8_t* dst = target + ty * zel::core::kScreenW;
        for (int tx = r.left; tx < right; tx++) {
            uint8_t v = src[tx - x];
            if (v != 255) dst[tx] = v;
        }
    }
    return r;
}

}  // namespace

void text_use_font(const std::string& file, const std::string& codepage) {
    // Another code page over the same font needs only another decoder:
    // opening a font (and asking fontconfig for it) costs far more.
    const bool same_font = g_font_tried && file == g_font_setting;
    g_font_setting = file;
    g_codepage_setting = codepage;
    std::memset(g_known, 0, sizeof g_known);
    if (same_font) open_decoder();
    else g_font_tried = false;
}

}  // namespace zel::engine

using namespace zel::engine;

extern "C" {

void DrawString(const char* text, int32_t x, int32_t y, int32_t no_shadow, int32_t colour, uint8_t* target) {
    int16_t sx = int16_t(x), sy = int16_t(y);
    lay_out(reinterpret_cast<const uint8_t*>(text), int16_t(no_shadow) == 0, uint8_t(colour));
    if (target) {
        copy_surface(target, sx, sy);
        return;
    }
    zel::core::Rect r = copy_surface(lock_back_surface(), sx, sy);
    unlock_back_surface();
    if (r.left < r.right) present_rect(r);
}

}  // extern "C"
