// What the demo's art generators share: the palette layout, drawing on an
// indexed canvas, and writing the results into the demo's source folders.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "tools/png_io.h"

namespace art {

namespace fs = std::filesystem;
using zel::tools::IndexedImage;
using zel::tools::Palette;

// ============================================================================
// Colours
// ============================================================================
// Colour index = ramp x 16 + level; level 0 is the darkest. The game's
// brightness effects only change the level, so every ramp runs from near
// black to its brightest tint.
enum Ramp : int {
    kGrey,
    kSlate,
    kGold,
    kSkin,
    kCream,
    kWood,
    kHair,
    kGrass,
    kSky,
    kWater,
    kFire,
    kJade,
    kCrimson,
    kViolet,
    kSteel,
    kCycle
};

constexpr uint8_t kClear = 255;     // transparent in sprites
constexpr uint8_t kShimmer0 = 240;  // 240..245 rotate: water shimmer
constexpr uint8_t kFlicker0 = 246;  // 246..248 rotate: fire flicker
constexpr uint8_t kGlow0 = 249;     // 249..254 rotate: magic glow

inline uint8_t C(int ramp, int level) { return uint8_t(ramp * 16 + std::clamp(level, 0, 15)); }
inline int ramp_of(uint8_t c) { return c >> 4; }
inline int level_of(uint8_t c) { return c & 15; }

// ============================================================================
// Drawing helpers
// ============================================================================
// 4x4 ordered dither: a fraction t of the pixels of any area take the
// second choice, in a fixed, even pattern.
inline constexpr int kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
inline bool dither(int x, int y, double t) { return t * 16.0 > kBayer[y & 3][x & 3] + 0.5; }

inline uint8_t shade(int ramp, double level, int x, int y) {
    double f = std::floor(level);
    return C(ramp, int(f) + (dither(x, y, level - f) ? 1 : 0));
}
inline uint8_t mix(uint8_t a, uint8_t b, double t, int x, int y) { return dither(x, y, t) ? b : a; }

// A colour index, or -1 for "leave the pixel alone".
using Shader = std::function<int(int x, int y)>;
inline Shader solid(uint8_t c) {
    return [c](int, int) { return int(c); };
}

inline bool in_ellipse(int x, int y, double cx, double cy, double rx, double ry) {
    double dx = (x + 0.5 - cx) / rx, dy = (y + 0.5 - cy) / ry;
    return dx * dx + dy * dy <= 1.0;
}

struct Pt {
    double x, y;
};
inline bool in_polygon(int px, int py, const std::vector<Pt>& poly) {
    double x = px + 0.5, y = py + 0.5;
    bool in = false;
    for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        const Pt& a = poly[i];
        const Pt& b = poly[j];
        if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x) in = !in;
    }
    return in;
}

struct Canvas {
    int w = 0, h = 0;
    std::vector<uint8_t> px;

    Canvas() = default;
    Canvas(int width, int height, uint8_t fill = kClear)
        : w(width), h(height), px(size_t(width) * size_t(height), fill) {}

    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < w && y < h; }
    uint8_t at(int x, int y) const { return inside(x, y) ? px[size_t(y) * size_t(w) + size_t(x)] : kClear; }
    void put(int x, int y, int c) {
        if (c >= 0 && inside(x, y)) px[size_t(y) * size_t(w) + size_t(x)] = uint8_t(c);
    }
    void rect(int x, int y, int rw, int rh, const Shader& s) {
        for (int j = y; j < y + rh; j++)
            for (int i = x; i < x + rw; i++) put(i, j, s(i, j));
    }
    void rect(int x, int y, int rw, int rh, uint8_t c) { rect(x, y, rw, rh, solid(c)); }
    void ellipse(double cx, double cy, double rx, double ry, const Shader& s) {
        for (int j = int(std::floor(cy - ry)) - 1; j <= int(std::ceil(cy + ry)); j++)
            for (int i = int(std::floor(cx - rx)) - 1; i <= int(std::ceil(cx + rx)); i++)
                if (in_ellipse(i, j, cx, cy, rx, ry)) put(i, j, s(i, j));
    }
    void ellipse(double cx, double cy, double rx, double ry, uint8_t c) { ellipse(cx, cy, rx, ry, solid(c)); }
    void polygon(const std::vector<Pt>& poly, const Shader& s) {
        double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
        for (const Pt& p : poly) {
            x0 = std::min(x0, p.x);
            y0 = std::min(y0, p.y);
            x1 = std::max(x1, p.x);
            y1 = std::max(y1, p.y);
        }
        for (int j = int(std::floor(y0)); j <= int(std::ceil(y1)); j++)
            for (int i = int(std::floor(x0)); i <= int(std::ceil(x1)); i++)
                if (in_polygon(i, j, poly)) put(i, j, s(i, j));
    }
    void polygon(const std::vector<Pt>& poly, uint8_t c) { polygon(poly, solid(c)); }
    // A line of square pens of the given size (Bresenham on the pen's corner).
    void line(int x0, int y0, int x1, int y1, const Shader& s, int pen = 1) {
        int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
        int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1, err = dx + dy;
        for (;;) {
            rect(x0, y0, pen, pen, s);
            if (x0 == x1 && y0 == y1) break;
            int e2 = 2 * err;
            if (e2 >= dy) {
                err += dy;
                x0 += sx;
            }
            if (e2 <= dx) {
                err += dx;
                y0 += sy;
            }
        }
    }
    void line(int x0, int y0, int x1, int y1, uint8_t c, int pen = 1) { line(x0, y0, x1, y1, solid(c), pen); }
    void blit(const Canvas& src, int dx, int dy) {
        for (int y = 0; y < src.h; y++)
            for (int x = 0; x < src.w; x++)
                if (src.at(x, y) != kClear) put(dx + x, dy + y, src.at(x, y));
    }
    Canvas crop(int x, int y, int cw, int ch) const {
        Canvas out(cw, ch);
        for (int j = 0; j < ch; j++)
            for (int i = 0; i < cw; i++) out.put(i, j, at(x + i, y + j));
        return out;
    }
    Canvas mirrored() const {
        Canvas out(w, h);
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++) out.put(w - 1 - x, y, at(x, y));
        return out;
    }
    IndexedImage image() const {
        IndexedImage img;
        img.width = w;
        img.height = h;
        img.pixels = px;
        return img;
    }
};

// Rings every figure with a dark edge: each transparent pixel next to an
// opaque one takes the darkest shade of that neighbour's ramp, so the edge
// keeps the colour of what it outlines. `fixed` forces one colour instead.
inline void outline(Canvas& c, int fixed = -1) {
    Canvas src = c;
    const int nx[4] = {0, 1, 0, -1}, ny[4] = {1, 0, -1, 0};
    for (int y = 0; y < c.h; y++)
        for (int x = 0; x < c.w; x++) {
            if (src.at(x, y) != kClear) continue;
            for (int k = 0; k < 4; k++) {
                uint8_t n = src.at(x + nx[k], y + ny[k]);
                if (n == kClear) continue;
                int ramp = ramp_of(n);
                c.put(x, y, fixed >= 0 ? fixed : ramp == kCycle ? C(kGrey, 1) : C(ramp, 1));
                break;
            }
        }
}

// Darkens (negative) or brightens the pixels of an area within their ramps,
// like the game's brightness operations; cycling colours are left alone.
inline void shift_level(Canvas& c, int x, int y, double amount) {
    uint8_t p = c.at(x, y);
    if (p == kClear || p >= 240) return;
    double l = level_of(p) + amount;
    double f = std::floor(l);
    c.put(x, y, C(ramp_of(p), int(f) + (dither(x, y, l - f) ? 1 : 0)));
}

// Repeatable pseudo-random numbers for star fields and reeds.
struct Lcg {
    uint32_t s;
    uint32_t next() {
        s = s * 1664525u + 1013904223u;
        return s >> 8;
    }
    int below(int n) { return int(next() % uint32_t(n)); }
};

// ============================================================================
// Output
// ============================================================================
struct Output {
    fs::path root;
    Palette palette;
    std::vector<std::string> errors;

    void png(const fs::path& rel, const Canvas& c, bool transparent) {
        fs::path p = root / rel;
        fs::create_directories(p.parent_path());
        std::string error;
        if (!zel::tools::write_indexed_png(p.string(), c.image(), palette, error, transparent)) errors.push_back(error);
    }
    void text(const fs::path& rel, const std::string& body) {
        fs::path p = root / rel;
        fs::create_directories(p.parent_path());
        std::ofstream out(p, std::ios::binary);
        out << body;
        if (!out) errors.push_back(p.string() + ": cannot write");
    }
    // Removes the PNG frames of a folder the generator owns, so that a
    // shorter set leaves no stale frames behind.
    void clear_pngs(const fs::path& rel) {
        std::error_code ec;
        fs::path dir = root / rel;
        if (!fs::is_directory(dir, ec)) return;
        for (const auto& e : fs::directory_iterator(dir, ec))
            if (e.path().extension() == ".png") fs::remove(e.path(), ec);
    }
};

inline std::string num3(size_t n) {
    char buf[24];
    std::snprintf(buf, sizeof buf, "%03zu", n);
    return buf;
}

// Draws the demo's maps and tile sets (gen_maps.cpp) into the output's
// maps/ and tiles/ folders; false (with the reasons in out.errors) when a
// map needs more tiles or tile-set bytes than the game has room for.
bool write_maps(Output& out);

// Draws the battle fields, enemies, fighters' poses and effects
// (gen_battle.cpp).
void write_battle_art(Output& out);

// Draws the opening's pictures, its rain and the lightning animation
// (gen_story.cpp).
void write_story_art(Output& out);

}  // namespace art
