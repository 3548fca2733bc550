// demo_artgen: draws all of the demo adventure's art from code and writes it
// as the demo's sources (palettes, pictures, interface sprites, figures,
// items, portraits). Run it by hand and commit what it writes:
//
//     demo_artgen demo
//
// Everything is drawn with shapes, ramps and ordered dithering, so the output
// is the same on every run; the PNG files stay the editable form of the art.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "demo/art/art.h"
#include "tools/png_io.h"
#include "tools/sprite_codec.h"

namespace fs = std::filesystem;
using zel::tools::IndexedImage;
using zel::tools::Palette;

namespace {

using namespace art;

struct Stop {
    int level, r, g, b;
};
struct RampDef {
    const char* name;
    const char* use;
    std::vector<Stop> stops;  // 8-bit colours at some levels; the rest interpolated
};

const std::vector<RampDef>& ramp_defs() {
    static const std::vector<RampDef> defs = {
        {"grey", "black to white; outlines, iron, smoke", {{0, 0, 0, 0}, {15, 252, 252, 252}}},
        {"slate", "cool stone, walls, disabled text", {{0, 8, 8, 16}, {8, 100, 100, 124}, {15, 216, 216, 236}}},
        {"gold", "gold, brass, highlights", {{0, 24, 12, 0}, {5, 120, 72, 8}, {10, 220, 164, 36}, {15, 252, 244, 176}}},
        {"skin", "faces and hands", {{0, 32, 12, 8}, {6, 140, 80, 56}, {11, 232, 164, 124}, {15, 252, 228, 204}}},
        {"cream",
         "parchment, linen, light text",
         {{0, 28, 20, 12}, {6, 128, 100, 64}, {11, 216, 192, 144}, {15, 252, 248, 228}}},
        {"wood", "wood, leather, earth", {{0, 16, 8, 4}, {6, 96, 56, 28}, {11, 172, 116, 64}, {15, 232, 196, 144}}},
        {"hair",
         "chestnut to blond hair, straw",
         {{0, 16, 8, 8}, {5, 84, 40, 24}, {10, 172, 100, 44}, {15, 248, 212, 124}}},
        {"grass", "grass and leaves", {{0, 4, 16, 8}, {6, 40, 96, 28}, {11, 108, 172, 48}, {15, 208, 236, 132}}},
        {"sky",
         "sky, light blue cloth, names",
         {{0, 8, 16, 40}, {6, 56, 96, 172}, {11, 124, 172, 236}, {15, 220, 240, 252}}},
        {"water", "deep water, night", {{0, 0, 8, 24}, {6, 16, 64, 120}, {11, 40, 136, 180}, {15, 156, 220, 236}}},
        {"fire", "embers, flames, sunset", {{0, 24, 0, 0}, {5, 148, 24, 8}, {10, 240, 120, 24}, {15, 252, 236, 140}}},
        {"jade",
         "green cloth, jade, labels",
         {{0, 0, 16, 16}, {6, 16, 96, 80}, {11, 64, 176, 140}, {15, 184, 244, 212}}},
        {"crimson",
         "red cloth, blood, lips",
         {{0, 20, 0, 4}, {6, 128, 20, 32}, {11, 216, 72, 72}, {15, 252, 176, 164}}},
        {"violet",
         "purple cloth, magic, dusk",
         {{0, 12, 0, 20}, {6, 80, 32, 120}, {11, 156, 92, 204}, {15, 232, 196, 252}}},
        {"steel",
         "steel, armour, blades",
         {{0, 8, 12, 16}, {6, 72, 84, 100}, {11, 160, 172, 188}, {15, 240, 244, 252}}},
    };
    return defs;
}

// The cycling colours rotate one place every 110 ms, so each group is laid
// out as a wave: rotating it moves a bright crest through the group.
const uint8_t kCycleDay[15][3] = {
    {20, 72, 140},  {32, 104, 172},  {64, 148, 208},  {148, 212, 240}, {72, 156, 212},
    {36, 112, 180}, {252, 160, 32},  {252, 220, 100}, {232, 96, 16},   {40, 176, 232},
    {64, 204, 248}, {112, 224, 252}, {64, 204, 248},  {40, 176, 232},  {32, 140, 220},
};
// The glow (249..254) is also the colour of a selected menu entry, so no
// step of its wave comes near the pale cream of the other entries.
const uint8_t kKeyColour[3] = {252, 0, 252};  // loud, so a stray transparent pixel shows

uint8_t to_8bit(double v) {
    // The game stores 6-bit components and shows 4 x component.
    return uint8_t(std::clamp(int(std::lround(v / 4.0)) * 4, 0, 252));
}

Palette day_palette() {
    Palette p;
    const auto& defs = ramp_defs();
    for (int r = 0; r < 15; r++) {
        const auto& stops = defs[size_t(r)].stops;
        for (int l = 0; l < 16; l++) {
            size_t k = 0;
            while (k + 1 < stops.size() && stops[k + 1].level < l) k++;
            const Stop& a = stops[k];
            const Stop& b = stops[std::min(k + 1, stops.size() - 1)];
            double t = b.level == a.level ? 0.0 : double(l - a.level) / double(b.level - a.level);
            p.rgb[r * 16 + l][0] = to_8bit(a.r + (b.r - a.r) * t);
            p.rgb[r * 16 + l][1] = to_8bit(a.g + (b.g - a.g) * t);
            p.rgb[r * 16 + l][2] = to_8bit(a.b + (b.b - a.b) * t);
        }
    }
    for (int i = 0; i < 15; i++)
        for (int c = 0; c < 3; c++) p.rgb[240 + i][c] = kCycleDay[i][c];
    for (int c = 0; c < 3; c++) p.rgb[255][c] = kKeyColour[c];
    return p;
}

// Night: the same layout, darker, greyer and bluer. Bright colours keep more
// of their light than dark ones, so lamps, text and highlights still read.
void night_colour(const uint8_t* day, uint8_t* night) {
    double r = day[0], g = day[1], b = day[2];
    double luma = 0.299 * r + 0.587 * g + 0.114 * b;
    double k = 0.30 + 0.42 * (luma / 252.0) * (luma / 252.0);
    r = 0.75 * r + 0.25 * luma;
    g = 0.75 * g + 0.25 * luma;
    b = 0.75 * b + 0.25 * luma;
    double nr = r * k * 0.80, ng = g * k * 0.92, nb = b * k * 1.15 + (luma > 0 ? 10.0 : 0.0);
    // Never brighter than by day.
    double nl = 0.299 * nr + 0.587 * ng + 0.114 * nb;
    if (nl > luma && nl > 0) {
        nr *= luma / nl;
        ng *= luma / nl;
        nb *= luma / nl;
    }
    night[0] = to_8bit(nr);
    night[1] = to_8bit(ng);
    night[2] = to_8bit(nb);
}

Palette night_palette(const Palette& day) {
    Palette p;
    for (int i = 0; i < 255; i++) night_colour(day.rgb[i], p.rgb[i]);
    // Lamps and magic keep their glow at night; the water shimmer darkens.
    for (int i = 246; i < 255; i++)
        for (int c = 0; c < 3; c++) p.rgb[i][c] = to_8bit(day.rgb[i][c] * (c == 2 ? 0.98 : 0.90));
    for (int c = 0; c < 3; c++) p.rgb[255][c] = kKeyColour[c];
    return p;
}

// ============================================================================
// Pixel lettering: our own 5x7 capitals and digits
// ============================================================================
const std::map<char, std::vector<const char*>>& glyphs() {
    static const std::map<char, std::vector<const char*>> g = {
        {'A', {".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
        {'B', {"####.", "#...#", "#...#", "####.", "#...#", "#...#", "####."}},
        {'C', {".###.", "#...#", "#....", "#....", "#....", "#...#", ".###."}},
        {'D', {"####.", "#...#", "#...#", "#...#", "#...#", "#...#", "####."}},
        {'E', {"#####", "#....", "#....", "####.", "#....", "#....", "#####"}},
        {'F', {"#####", "#....", "#....", "####.", "#....", "#....", "#...."}},
        {'G', {".###.", "#...#", "#....", "#.###", "#...#", "#...#", ".####"}},
        {'H', {"#...#", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
        {'I', {".###.", "..#..", "..#..", "..#..", "..#..", "..#..", ".###."}},
        {'J', {"..###", "...#.", "...#.", "...#.", "#..#.", "#..#.", ".##.."}},
        {'K', {"#...#", "#..#.", "#.#..", "##...", "#.#..", "#..#.", "#...#"}},
        {'L', {"#....", "#....", "#....", "#....", "#....", "#....", "#####"}},
        {'M', {"#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"}},
        {'N', {"#...#", "#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#"}},
        {'O', {".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
        {'P', {"####.", "#...#", "#...#", "####.", "#....", "#....", "#...."}},
        {'Q', {".###.", "#...#", "#...#", "#...#", "#.#.#", "#..#.", ".##.#"}},
        {'R', {"####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"}},
        {'S', {".####", "#....", "#....", ".###.", "....#", "....#", "####."}},
        {'T', {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."}},
        {'U', {"#...#", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
        {'V', {"#...#", "#...#", "#...#", "#...#", "#...#", ".#.#.", "..#.."}},
        {'W', {"#...#", "#...#", "#...#", "#.#.#", "#.#.#", "#.#.#", ".#.#."}},
        {'X', {"#...#", "#...#", ".#.#.", "..#..", ".#.#.", "#...#", "#...#"}},
        {'Y', {"#...#", "#...#", ".#.#.", "..#..", "..#..", "..#..", "..#.."}},
        {'Z', {"#####", "....#", "...#.", "..#..", ".#...", "#....", "#####"}},
        {'0',
         {".###.", "#...#", "#...#", "#...#", "#...#", "#...#",
          ".###."}},  // no slash: with the shadow a slashed 0 read as 9
        {'1', {"..#..", ".##..", "..#..", "..#..", "..#..", "..#..", ".###."}},
        {'2', {".###.", "#...#", "....#", "...#.", "..#..", ".#...", "#####"}},
        {'3', {"####.", "....#", "....#", ".###.", "....#", "....#", "####."}},
        {'4', {"...#.", "..##.", ".#.#.", "#..#.", "#####", "...#.", "...#."}},
        {'5', {"#####", "#....", "####.", "....#", "....#", "#...#", ".###."}},
        {'6', {"..##.", ".#...", "#....", "####.", "#...#", "#...#", ".###."}},
        {'7', {"#####", "....#", "...#.", "..#..", ".#...", ".#...", ".#..."}},
        {'8', {".###.", "#...#", "#...#", ".###.", "#...#", "#...#", ".###."}},
        {'9', {".###.", "#...#", "#...#", ".####", "....#", "...#.", ".##.."}},
        {':', {".....", "..#..", "..#..", ".....", "..#..", "..#..", "....."}},
    };
    return g;
}

// The lit cells of a text as a mask (1 lit, 0 not), each cell scale x scale.
struct Mask {
    int w = 0, h = 0;
    std::vector<uint8_t> on;
    bool at(int x, int y) const { return x >= 0 && y >= 0 && x < w && y < h && on[size_t(y * w + x)]; }
};

Mask text_mask(const std::string& text, int scale, int gap) {
    Mask m;
    m.w = int(text.size()) * (5 * scale + gap) - gap;
    m.h = 7 * scale;
    m.on.assign(size_t(m.w * m.h), 0);
    for (size_t i = 0; i < text.size(); i++) {
        auto it = glyphs().find(text[i]);
        if (it == glyphs().end()) continue;  // a space
        int ox = int(i) * (5 * scale + gap);
        for (int gy = 0; gy < 7; gy++)
            for (int gx = 0; gx < 5; gx++)
                if (it->second[size_t(gy)][gx] == '#')
                    for (int y = 0; y < scale; y++)
                        for (int x = 0; x < scale; x++) m.on[size_t((gy * scale + y) * m.w + ox + gx * scale + x)] = 1;
    }
    return m;
}

// Small text: one colour with a one-pixel shadow down and right.
void small_text(Canvas& c, int x, int y, const std::string& text, uint8_t ink, int shadow) {
    Mask m = text_mask(text, 1, 1);
    for (int j = 0; j < m.h; j++)
        for (int i = 0; i < m.w; i++)
            if (m.at(i, j)) {
                if (shadow >= 0 && !m.at(i + 1, j + 1)) c.put(x + i + 1, y + j + 1, shadow);
                c.put(x + i, y + j, ink);
            }
}

// ============================================================================
// Panels: the boxes of menus, lists and dialogs
// ============================================================================
struct PanelStyle {
    int radius;
    std::vector<std::pair<uint8_t, uint8_t>> border;  // outside in: (lit side, shaded side)
    uint8_t fill_a, fill_b;                           // checkered fill
};

// How far inside a rounded rectangle a pixel lies (0 = on the edge, -1 out).
int panel_depth(int x, int y, int w, int h, int r) {
    int d = std::min(std::min(x, y), std::min(w - 1 - x, h - 1 - y));
    int cx = x < r ? r - x : x > w - 1 - r ? x - (w - 1 - r) : 0;
    int cy = y < r ? r - y : y > h - 1 - r ? y - (h - 1 - r) : 0;
    if (cx > 0 && cy > 0) {
        double dist = std::hypot(cx - 0.5, cy - 0.5);
        int rd = int(std::floor(r - dist + 0.5));
        return rd < 0 ? -1 : rd;
    }
    return d;
}

void panel(Canvas& c, int x0, int y0, int w, int h, const PanelStyle& s) {
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            int d = panel_depth(x, y, w, h, s.radius);
            if (d < 0) continue;
            if (size_t(d) < s.border.size()) {
                // Light comes from the upper left.
                bool lit = std::min(x, y) <= std::min(w - 1 - x, h - 1 - y);
                c.put(x0 + x, y0 + y, lit ? s.border[size_t(d)].first : s.border[size_t(d)].second);
            } else {
                c.put(x0 + x, y0 + y, ((x + y) & 1) ? s.fill_b : s.fill_a);
            }
        }
}

// ============================================================================
// Figures: the party and the villager, 24 x 40, drawn facing left
// ============================================================================
enum class HairStyle { kShort, kLong, kCropped, kHat, kHood };
enum class Prop { kNone, kLantern, kBook, kSword, kStaff, kApron };

struct Look {
    const char* name;
    int skin_level;
    int hair, hair_level;
    HairStyle hair_style;
    int top, top_level;    // tunic, robe or breastplate
    int trim, trim_level;  // belt, collar, hems
    int legs, legs_level;
    int boots, boots_level;
    bool robe;  // a long robe hides the legs
    bool armour;
    bool cape;
    int cape_ramp;
    Prop prop;
    int backdrop;  // portrait background ramp
    int eye_ramp;
    bool beard = false;  // a long white beard over the collar
};

const Look kLantern = {"lantern-bearer",
                       10,
                       kHair,
                       7,
                       HairStyle::kShort,
                       kJade,
                       8,
                       kWood,
                       5,
                       kSlate,
                       6,
                       kWood,
                       4,
                       false,
                       false,
                       false,
                       0,
                       Prop::kLantern,
                       kFire,
                       kWood};
const Look kScholar = {"scholar", 11,    kHair, 3, HairStyle::kLong, kViolet, 7,    kGold, 10, kViolet, 4, kWood, 3,
                       true,      false, false, 0, Prop::kBook,      kViolet, kJade};
const Look kFighter = {
    "fighter", 9,    kHair, 12,       HairStyle::kCropped, kSteel,   9,   kCrimson, 7, kWood, 5, kWood, 3,
    false,     true, true,  kCrimson, Prop::kSword,        kCrimson, kSky};
const Look kVillager = {"villager", 10,    kGrey, 9,     HairStyle::kHat, kWood, 8, kCream,      11,     kSlate,
                        7,          kWood, 3,     false, false,           false, 0, Prop::kNone, kGrass, kWood};
// The people of the village: the guard on the lake road, a boy, a woman.
const Look kGuard = {"guard", 9,    kHair, 2,    HairStyle::kHat, kSteel, 7,    kSky, 9, kSlate, 5, kWood, 3,
                     false,   true, true,  kSky, Prop::kSword,    kSky,   kWood};
const Look kBoy = {"boy", 11,    kHair, 6, HairStyle::kShort, kGold,  10,   kWood, 6, kWood, 6, kWood, 3,
                   false, false, false, 0, Prop::kNone,       kGrass, kWood};
const Look kWoman = {"villager woman",
                     11,
                     kHair,
                     9,
                     HairStyle::kLong,
                     kCrimson,
                     9,
                     kCream,
                     12,
                     kCrimson,
                     5,
                     kWood,
                     3,
                     true,
                     false,
                     false,
                     0,
                     Prop::kNone,
                     kFire,
                     kWood};
// The elder with his white beard and stick, the shopkeeper in his apron,
// and the elder's wife in a hood: each his own figure, told apart at a
// glance from the villager in the straw hat.
const Look kElder = {"elder", 9,     kGrey, 13, HairStyle::kLong, kWater, 6,     kGold, 10, kWater, 4, kWood, 3,
                     true,    false, false, 0,  Prop::kStaff,     kWater, kWood, true};
const Look kKeeper = {"shopkeeper", 10,    kHair, 4, HairStyle::kCropped, kGrass, 7,    kCream, 13, kWood, 5, kWood, 3,
                      false,        false, false, 0, Prop::kApron,        kGrass, kWood};
const Look kOldWoman = {"old woman", 10,    kGrey, 11, HairStyle::kHood, kJade, 6,    kCream, 12, kJade, 4, kWood, 3,
                        true,        false, false, 0,  Prop::kNone,      kJade, kWood};
const Look kHoodedViolet = {"hooded traveller",
                            10,
                            kHair,
                            5,
                            HairStyle::kHood,
                            kViolet,
                            6,
                            kGold,
                            9,
                            kViolet,
                            4,
                            kWood,
                            3,
                            true,
                            false,
                            false,
                            0,
                            Prop::kNone,
                            kWater,
                            kViolet};
const Look kHoodedRed = {"hooded traveller",
                         8,
                         kHair,
                         4,
                         HairStyle::kHood,
                         kCrimson,
                         6,
                         kGold,
                         9,
                         kCrimson,
                         4,
                         kWood,
                         3,
                         true,
                         false,
                         false,
                         0,
                         Prop::kNone,
                         kSlate,
                         kWood};

// Pose 0 stands; poses 1 and 2 are the two strides of the walk.
Canvas draw_figure(const Look& L, bool back, int pose) {
    Canvas c(24, 40);
    const int bob = pose == 0 ? 0 : 1;  // the body dips on a stride
    const int hip = 27 + bob;

    // Column shading: lit on the left, shaded on the right.
    auto body_shade = [](int ramp, int base, int x0, int x1) -> Shader {
        return [=](int x, int y) {
            double t = x1 > x0 ? double(x - x0) / double(x1 - x0) : 0.5;
            return int(shade(ramp, base + 1.5 - 3.0 * t, x, y));
        };
    };

    // Cape, behind everything.
    if (L.cape) {
        int sway = pose == 1 ? 1 : pose == 2 ? -1 : 0;
        c.polygon({{7, 16.0 + bob}, {17, 16.0 + bob}, {19.0 + sway, 34}, {5.0 + sway, 34}},
                  body_shade(L.cape_ramp, back ? 7 : 5, 5, 19));
    }
    // Long hair hangs behind the shoulders.
    if (L.hair_style == HairStyle::kLong)
        c.polygon({{7, 8.0 + bob}, {17, 8.0 + bob}, {18, 21.0 + bob}, {back ? 6.0 : 12.0, 21.0 + bob}},
                  body_shade(L.hair, L.hair_level, 6, 18));

    // Legs or robe.
    auto boot = [&](int ax, int ay, int ramp, int level) {
        c.rect(ax - 1, ay, 4, 2, body_shade(ramp, level, ax - 1, ax + 2));
        c.rect(ax - 2, ay + 1, 5, 1, body_shade(ramp, level - 1, ax - 2, ax + 2));  // toe to the left
    };
    auto leg = [&](int hx, int ax, int ay) {
        for (int y = hip; y <= ay; y++) {
            double t = ay > hip ? double(y - hip) / double(ay - hip) : 0;
            int x = int(std::lround(hx + (ax - hx) * t));
            c.rect(x, y, 3, 1, body_shade(L.legs, L.legs_level, x, x + 2));
        }
        boot(ax, ay - 1, L.boots, L.boots_level);
    };
    if (L.robe) {
        // Feet peek out under the hem.
        if (pose == 0) {
            boot(8, 36, L.boots, L.boots_level);
            boot(13, 36, L.boots, L.boots_level);
        } else if (pose == 1) {
            boot(6, 37, L.boots, L.boots_level);
            boot(14, 35, L.boots, L.boots_level - 1);
        } else {
            boot(9, 37, L.boots, L.boots_level);
            boot(15, 35, L.boots, L.boots_level - 1);
        }
        int hem = pose == 1 ? -1 : pose == 2 ? 1 : 0;
        c.polygon({{7, 20.0 + bob}, {17, 20.0 + bob}, {19.0 + hem, 37}, {5.0 + hem, 37}},
                  body_shade(L.top, L.top_level - 1, 5, 19));
        c.rect(5 + hem, 36, 15, 1, body_shade(L.trim, L.trim_level, 5 + hem, 19 + hem));
    } else {
        // Front leg on the left (towards where the figure faces).
        if (pose == 0) {
            leg(12, 13, 38);
            leg(8, 8, 38);
        } else if (pose == 1) {
            leg(12, 14, 36);  // back foot lifted
            leg(8, 6, 38);    // front foot forward
        } else {
            leg(8, 9, 36);    // front foot lifted
            leg(12, 11, 38);  // back foot forward
        }
    }

    // Arms: the far arm (left in the picture) is drawn before the body, the
    // near one after it. A stride swings them against the legs.
    int swing = pose == 1 ? -1 : pose == 2 ? 1 : 0;
    auto arm = [&](int sx, int sy, int hx, int hy, int level) {
        c.line(sx, sy, hx, hy - 1, body_shade(L.armour ? L.trim : L.top, level, 4, 20), 3);
        c.rect(hx, hy + 1, 2, 2, body_shade(kSkin, L.skin_level, hx, hx + 1));
    };
    arm(6, 17 + bob, 5 - swing, 24 + bob, L.top_level - 2);

    // Body.
    c.polygon({{7, 16.0 + bob}, {17, 16.0 + bob}, {16, double(hip)}, {8, double(hip)}},
              body_shade(L.top, L.top_level, 7, 17));
    if (L.armour) {
        // Breastplate shine and shoulder plates.
        if (!back) c.line(9, 18 + bob, 10, 22 + bob, C(L.top, 14));
        c.ellipse(7.5, 17.5 + bob, 2.5, 2, body_shade(L.top, L.top_level + 1, 5, 10));
        c.ellipse(16.5, 17.5 + bob, 2.5, 2, body_shade(L.top, L.top_level, 14, 19));
    }
    if (L.cape && back)
        c.polygon({{7, 17.0 + bob}, {17, 17.0 + bob}, {18.0 - swing, 33}, {6.0 - swing, 33}},
                  body_shade(L.cape_ramp, 8, 6, 18));
    // Belt or sash.
    c.rect(8, hip - 3, 9, 2, body_shade(L.trim, L.trim_level, 8, 16));
    // Collar.
    if (!back) c.rect(9, 16 + bob, 5, 1, C(L.trim, L.trim_level + 1));

    // Neck and head.
    c.rect(10, 14 + bob, 3, 3, C(kSkin, L.skin_level - 2));
    const double hx = 11.5, hy = 9.0 + bob;
    auto skin_shade = [&](int x, int y) {
        double t = (x + 0.5 - (hx - 6)) / 12.0;
        return int(shade(kSkin, L.skin_level + 1.2 - 2.6 * t, x, y));
    };
    auto hair_shade = [&](int x, int y) {
        double t = (x + 0.5 - (hx - 7)) / 14.0 + (y - hy) / 20.0;
        return int(shade(L.hair, L.hair_level + 1.5 - 3.0 * t, x, y));
    };
    c.ellipse(hx, hy, 6.0, 6.5, back ? Shader(hair_shade) : Shader(skin_shade));

    switch (L.hair_style) {
    case HairStyle::kShort:
    case HairStyle::kLong:
    case HairStyle::kCropped: {
        int top = L.hair_style == HairStyle::kCropped ? 5 : 6;
        c.ellipse(hx + 0.3, hy - 0.6, 6.6, 6.8, [&](int x, int y) {
            if (back) return y <= hy + 4 || x >= 8 ? hair_shade(x, y) : -1;
            bool cap = y < hy - 9 + top;
            bool behind = x >= int(hx) + 3 && y < hy + 3;
            // A ragged fringe over the brow.
            bool fringe = y == int(hy - 9 + top) && ((x * 7 + 3) % 5 < 3);
            return cap || behind || fringe ? hair_shade(x, y) : -1;
        });
        if (L.hair_style == HairStyle::kCropped) {
            // A few spikes on top.
            for (int k = 0; k < 4; k++) c.put(7 + 3 * k, int(hy) - 7, C(L.hair, L.hair_level + 1));
        }
        if (back && L.hair_style != HairStyle::kLong) c.rect(10, int(hy) + 5, 3, 1, C(kSkin, L.skin_level - 2));
        break;
    }
    case HairStyle::kHat: {
        // Grey hair at the back, then a straw hat.
        c.ellipse(hx + 0.5, hy, 6.2, 6.2,
                  [&](int x, int y) { return back || (x >= int(hx) + 3 && y < hy + 3) ? hair_shade(x, y) : -1; });
        c.ellipse(hx + 0.5, hy - 5.0, 4.6, 3.4,
                  [&](int x, int y) { return int(shade(kHair, 13.5 - (x - hx + 4) * 0.35, x, y)); });
        c.rect(int(hx) - 4, int(hy) - 5, 10, 1, C(kCrimson, 7));  // hat band
        c.ellipse(hx + 0.5, hy - 3.0, 9.0, 2.2, [&](int x, int y) {
            return int(shade(kHair, 14.0 - (x - hx + 9) * 0.22 - (y - hy + 3) * 0.6, x, y));
        });
        break;
    }
    case HairStyle::kHood: {
        c.ellipse(hx + 0.5, hy - 0.5, 7.0, 7.6, [&](int x, int y) {
            if (back) return int(shade(L.top, L.top_level + 1.0 - (x - hx + 7) * 0.2, x, y));
            bool face = in_ellipse(x, y, hx - 1.2, hy + 1.2, 4.2, 4.6);
            return face ? -1 : int(shade(L.top, L.top_level + 1.0 - (x - hx + 7) * 0.2, x, y));
        });
        break;
    }
    }

    if (!back) {
        // Eyes look to the left; the far eye sits closer to the nose.
        c.rect(int(hx) - 4, int(hy) + 1, 1, 2, C(kGrey, 1));
        c.rect(int(hx), int(hy) + 1, 1, 2, C(kGrey, 1));
        c.put(int(hx) - 3, int(hy) + 4, C(kCrimson, 8));                                            // mouth
        if (L.hair_style == HairStyle::kHat) c.rect(int(hx) - 4, int(hy) + 4, 3, 1, C(kGrey, 11));  // moustache
        c.put(int(hx) + 3, int(hy) + 1, C(kSkin, L.skin_level - 3));                                // ear
        if (L.beard)
            c.polygon({{hx - 5, hy + 3}, {hx + 1, hy + 3}, {hx - 1, hy + 11}, {hx - 4, hy + 9}},
                      [&](int x, int y) { return int(shade(kGrey, 14.0 - (x - hx + 5) * 0.4, x, y)); });
    }

    // The near arm, and what it holds.
    arm(16, 17 + bob, 17 + swing, 25 + bob, L.top_level - 1);
    int hand_x = 17 + swing, hand_y = 26 + bob;
    switch (L.prop) {
    case Prop::kLantern: {
        int lx = hand_x - 1, ly = hand_y + 2;
        c.put(lx + 2, ly - 1, C(kGold, 6));  // handle
        c.rect(lx, ly, 5, 1, C(kGold, 9));
        c.rect(lx, ly + 1, 1, 4, C(kGold, 8));
        c.rect(lx + 4, ly + 1, 1, 4, C(kGold, 5));
        c.put(lx + 1, ly + 1, kFlicker0 + 0);
        c.put(lx + 2, ly + 1, kFlicker0 + 1);
        c.put(lx + 3, ly + 1, kFlicker0 + 2);
        c.put(lx + 1, ly + 2, kFlicker0 + 1);
        c.put(lx + 2, ly + 2, C(kFire, 15));
        c.put(lx + 3, ly + 2, kFlicker0 + 0);
        c.put(lx + 1, ly + 3, kFlicker0 + 2);
        c.put(lx + 2, ly + 3, kFlicker0 + 0);
        c.put(lx + 3, ly + 3, kFlicker0 + 1);
        c.rect(lx + 1, ly + 4, 3, 1, C(kGold, 7));
        c.rect(lx, ly + 5, 5, 1, C(kGold, 4));
        break;
    }
    case Prop::kBook:
        if (!back) {
            c.rect(12, 19 + bob, 6, 6, body_shade(kCrimson, 7, 12, 17));
            c.rect(13, 20 + bob, 4, 1, C(kGold, 11));
            c.rect(12, 24 + bob, 6, 1, C(kCream, 13));
        }
        break;
    case Prop::kSword:
        // Carried point down in the near hand.
        c.line(hand_x + 1, hand_y + 2, hand_x + 4, hand_y + 11, C(kSteel, 13));
        c.line(hand_x + 2, hand_y + 2, hand_x + 5, hand_y + 11, C(kSteel, 8));
        c.rect(hand_x - 1, hand_y + 1, 5, 1, C(kGold, 10));
        c.rect(hand_x, hand_y - 1, 2, 2, C(kWood, 5));
        break;
    case Prop::kStaff:
        // A walking stick, taller than the hand, planted on the ground.
        c.line(hand_x + 1, hand_y - 10, hand_x + 1, 39, C(kWood, 7));
        c.line(hand_x + 2, hand_y - 10, hand_x + 2, 39, C(kWood, 4));
        c.rect(hand_x, hand_y - 11, 4, 2, C(kWood, 9));
        break;
    case Prop::kApron:
        // A pale apron from the chest to the knees, with its strings.
        if (!back) {
            c.rect(8, 18 + bob, 8, 15, body_shade(kCream, 13, 8, 15));
            c.rect(8, 22 + bob, 8, 1, C(kCream, 9));
            c.rect(10, 27 + bob, 4, 3, C(kCream, 11));  // the pocket
        } else {
            c.rect(8, hip - 3, 9, 1, C(kCream, 12));
        }
        break;
    case Prop::kNone: break;
    }
    outline(c);
    return c;
}

// Frame = direction x 3 + step: step 0 stands, 1 and 2 are the strides.
// Directions: 0 down-left, 1 up-left, 2 up-right, 3 down-right.
std::vector<Canvas> walk_frames(const Look& look) {
    std::vector<Canvas> frames;
    for (int dir = 0; dir < 4; dir++)
        for (int step = 0; step < 3; step++) {
            bool back = dir == 1 || dir == 2;
            Canvas f = draw_figure(look, back, step);
            frames.push_back(dir >= 2 ? f.mirrored() : f);
        }
    return frames;
}

// ============================================================================
// Scene objects: a chest and a lantern post
// ============================================================================
Canvas draw_chest(bool open) {
    Canvas c(26, 22);
    auto wood = [](double base) {
        return [=](int x, int y) { return int(shade(kWood, base - x * 0.12 + ((y % 4 == 0) ? -1 : 0), x, y)); };
    };
    // Box body: a front face and a side face, seen from above.
    c.polygon({{2, 9}, {15, 13}, {15, 21}, {2, 17}}, wood(10));
    c.polygon({{15, 13}, {24, 9}, {24, 17}, {15, 21}}, wood(8));
    if (open) {
        // The inside and its gold, then the lid thrown back.
        c.polygon({{2, 9}, {11, 5}, {24, 9}, {15, 13}}, [](int x, int y) { return int(shade(kWood, 3.0, x, y)); });
        c.polygon({{5, 9}, {11, 6.5}, {21, 9}, {15, 11.5}}, [](int x, int y) {
            return int(dither(x, y, 0.35) ? C(kGold, 14) : shade(kGold, 10.0 - (y - 6) * 0.6, x, y));
        });
        c.put(11, 8, C(kGold, 15));
        c.put(15, 9, kGlow0 + 2);  // a gem that glints
        c.polygon({{2, 9}, {11, 5}, {11, 0}, {2, 4}}, wood(9));
        c.polygon({{11, 5}, {24, 9}, {24, 4}, {11, 0}}, wood(7));
        c.line(2, 4, 11, 0, C(kGold, 11));
        c.line(11, 0, 24, 4, C(kGold, 9));
    } else {
        // Closed lid with a curved top.
        c.polygon({{2, 9}, {15, 13}, {15, 9}, {2, 5}}, wood(12));
        c.polygon({{15, 13}, {24, 9}, {24, 5}, {15, 9}}, wood(10));
        c.polygon({{2, 5}, {11, 1}, {24, 5}, {15, 9}}, wood(13));
        // Gold bands and the lock.
        c.line(2, 5, 15, 9, C(kGold, 12));
        c.line(15, 9, 24, 5, C(kGold, 10));
        c.line(2, 9, 15, 13, C(kGold, 9));
        c.rect(7, 10, 3, 4, C(kGold, 11));
        c.put(8, 12, C(kGold, 3));
    }
    c.line(15, 13, 15, 21, C(kWood, 4));
    c.line(6, 10, 6, 18, C(kGold, 8));
    c.line(20, 11, 20, 19, C(kGold, 7));
    outline(c);
    return c;
}

Canvas draw_lantern_post() {
    Canvas c(16, 48);
    // Stone foot.
    c.polygon({{3, 42}, {13, 42}, {14, 47}, {2, 47}},
              [](int x, int y) { return int(shade(kSlate, 9.5 - x * 0.4, x, y)); });
    // Iron post and arm.
    c.rect(7, 10, 2, 33, [](int x, int y) { return int(C(kGrey, x == 7 ? 6 : 3)) + 0 * y; });
    c.rect(5, 40, 6, 2, C(kGrey, 4));
    c.rect(4, 8, 9, 2, C(kGrey, 5));
    c.put(12, 10, C(kGrey, 5));
    // Brass lantern with a flickering flame behind its panes.
    c.rect(4, 6, 9, 2, C(kGold, 10));
    c.put(8, 5, C(kGold, 12));
    c.rect(4, 18, 9, 2, C(kGold, 7));
    c.rect(5, 20, 7, 1, C(kGold, 4));
    for (int y = 10; y < 18; y++)
        for (int x = 4; x < 13; x++) {
            if (x == 4 || x == 12 || x == 8) {
                c.put(x, y, C(kGold, x == 4 ? 9 : 6));
                continue;
            }
            double d = std::hypot(x - 8.0, (y - 14.0) * 0.8);
            int ph = (x + 2 * y) % 3;
            c.put(x, y, d < 1.6 ? C(kFire, 15) : kFlicker0 + ph);
        }
    outline(c);
    return c;
}

// ============================================================================
// The forest and the castle: the hermit, the castle ghost, the save
// crystal and the door
// ============================================================================
// The hermit of the forest: a moss-green hood, a long white beard, a stick.
const Look kHermit = {"hermit", 8,     kGrey, 12, HairStyle::kHood, kGrass, 5,     kWood, 8, kGrass, 3, kWood, 3,
                      true,     false, false, 0,  Prop::kStaff,     kGrass, kWood, true};

// The castle ghost: a pale, half-seen figure whose robe trails off into a
// wisp instead of feet. Every other pixel of its body is left clear, so the
// castle shows through it. It floats: the strides only bob it and sway
// its tail.
Canvas draw_ghost(bool back, int pose) {
    Canvas c(24, 40);
    const double lift = pose == 1 ? -1 : pose == 2 ? -2 : 0, sway = pose == 1 ? 1.5 : pose == 2 ? -1.5 : 0;
    const double hx = 12, hy = 10 + lift;
    auto pale = [&](double base) {
        return [=](int x, int y) {
            if ((x + y) % 2 && y > hy + 8) return -1;  // see-through below the head
            return int(shade(kSky, base - (x - 4) * 0.18 + (y - hy) * 0.04, x, y));
        };
    };
    // The robe narrowing into a curling wisp.
    c.polygon({{6, hy + 5},
               {18, hy + 5},
               {19, hy + 18},
               {15 + sway, hy + 26},
               {12 + sway * 2, hy + 29},
               {14 + sway * 2.5, hy + 26},
               {9 + sway, hy + 20},
               {5, hy + 14}},
              pale(12.5));
    // Arms reaching out, hands drooping.
    c.line(6, int(hy + 8), 2, int(hy + 15), pale(11), 2);
    c.line(18, int(hy + 8), 21, int(hy + 14), pale(10), 2);
    // The head.
    c.ellipse(hx, hy, 6, 6.5, [&](int x, int y) { return int(shade(kSky, 14.5 - (x - 6) * 0.2, x, y)); });
    if (!back) {
        c.rect(int(hx) - 4, int(hy), 2, 3, C(kWater, 2));
        c.rect(int(hx), int(hy), 2, 3, C(kWater, 2));
        c.ellipse(hx - 1.5, hy + 4.5, 1.2, 1.6, C(kWater, 3));  // the moaning mouth
    }
    // A faint glow at its heart, in the magic colours.
    c.put(int(hx), int(hy + 11), kGlow0 + 2);
    outline(c, C(kSky, 6));
    return c;
}

std::vector<Canvas> ghost_frames() {
    std::vector<Canvas> frames;
    for (int dir = 0; dir < 4; dir++)
        for (int step = 0; step < 3; step++) {
            Canvas f = draw_ghost(dir == 1 || dir == 2, step);
            frames.push_back(dir >= 2 ? f.mirrored() : f);
        }
    return frames;
}

// The save crystal: a tall faceted crystal floating over a stone plinth,
// its glow swelling and fading over four frames.
Canvas draw_crystal(int frame) {
    Canvas c(28, 48);
    const double glow = 0.5 + 0.5 * std::sin(frame * 1.5708), lift = frame == 1 ? -1 : frame == 3 ? 1 : 0;
    // The plinth.
    c.polygon({{4, 40}, {14, 36}, {24, 40}, {14, 44}},
              [](int x, int y) { return int(shade(kSlate, 11.0 - x * 0.1, x, y)); });
    c.polygon({{4, 40}, {14, 44}, {14, 47}, {4, 43}}, [](int x, int y) { return int(shade(kSlate, 8.0, x, y)); });
    c.polygon({{14, 44}, {24, 40}, {24, 43}, {14, 47}}, [](int x, int y) { return int(shade(kSlate, 5.0, x, y)); });
    // A halo on the plinth that brightens with the glow.
    c.ellipse(14, 40, 7, 2.5,
              [&](int x, int y) { return dither(x, y, 0.3 + 0.5 * glow) ? int(kGlow0 + (x + frame) % 6) : -1; });
    // The crystal: a lit face and a shaded face.
    const double top = 6 + lift, mid = 20 + lift, bottom = 34 + lift;
    c.polygon({{14, top}, {8, mid}, {14, bottom}},
              [&](int x, int y) { return int(shade(kSky, 12.5 + glow * 2 - (y - top) * 0.05, x, y)); });
    c.polygon({{14, top}, {20, mid}, {14, bottom}},
              [&](int x, int y) { return int(shade(kSky, 8.5 + glow * 2 - (y - top) * 0.05, x, y)); });
    c.line(14, int(top), 14, int(bottom), C(kGrey, 15));
    c.line(8, int(mid), 20, int(mid), C(kSky, 13));
    // Motes rising around it.
    for (int k = 0; k < 4; k++) {
        int x = 5 + ((k * 7 + frame * 3) % 18), y = int(30 - ((k * 9 + frame * 5) % 26));
        c.put(x, y, kGlow0 + (k + frame) % 6);
    }
    outline(c);
    return c;
}

// A door of oak planks with iron bands, set in a stone frame, on a wall
// running down to the right (the front-left face of a building, as the
// houses' doors stand). Frame 0 closed, frame 1 open: the leaf swung in and
// the dark of the passage beyond.
Canvas draw_door(bool open) {
    Canvas c(38, 60);
    const double x0 = 6, x1 = 28, drop = 0.5, height = 36, y_base = 44;
    auto top_at = [&](double x) { return y_base + (x - x0) * drop - height; };
    // The stone frame, a little larger than the door.
    c.polygon({{x0 - 4, top_at(x0 - 4) - 5},
               {x1 + 4, top_at(x1 + 4) - 5},
               {x1 + 4, top_at(x1 + 4) + height},
               {x0 - 4, top_at(x0 - 4) + height}},
              [](int x, int y) {
                  bool joint = (y + (x / 6) * 3) % 7 == 0 || x % 6 == 0;
                  return int(joint ? C(kSlate, 5) : shade(kSlate, 9.5 - x * 0.08, x, y));
              });
    std::vector<Pt> doorway = {
        {x0, top_at(x0)}, {x1, top_at(x1)}, {x1, top_at(x1) + height}, {x0, top_at(x0) + height}};
    if (!open) {
        c.polygon(doorway, [&](int x, int y) {
            int plank = int(x - x0) / 4;
            bool band = std::fabs(y - top_at(x) - 8) < 1 || std::fabs(y - top_at(x) - 26) < 1;
            if (band) return int(C(kGrey, x % 3 ? 4 : 7));
            return int(shade(kWood, (plank % 2 ? 8.5 : 10) - (x - x0) * 0.08, x, y));
        });
        c.rect(int(x1) - 5, int(top_at(x1 - 5) + height * 0.55), 2, 2, C(kGold, 12));  // the ring pull
    } else {
        c.polygon(doorway, [&](int x, int y) { return int(shade(kGrey, 1.5 + (y - top_at(x)) * 0.03, x, y)); });
        // The leaf swung inwards, seen edge-on by the hinge.
        c.polygon(
            {{x0, top_at(x0)}, {x0 + 7, top_at(x0) - 3}, {x0 + 7, top_at(x0) - 3 + height}, {x0, top_at(x0) + height}},
            [&](int x, int y) { return int(shade(kWood, 6.5 + (x - x0) * 0.2, x, y)); });
    }
    // The step before it.
    c.polygon({{x0 - 4, top_at(x0 - 4) + height},
               {x1 + 4, top_at(x1 + 4) + height},
               {x1 + 8, top_at(x1 + 4) + height + 3},
               {x0, top_at(x0 - 4) + height + 3}},
              [](int x, int y) { return int(shade(kSlate, 7.0, x, y)); });
    outline(c);
    return c;
}

// ============================================================================
// Faces: portraits (56 x 56) and the small faces of the status bar
// ============================================================================
Canvas draw_bust(const Look& L, int S, bool small) {
    Canvas c(S, S);
    auto u = [S](double f) { return f * S; };
    const int border = small ? 1 : 2;
    PanelStyle frame{
        small ? 3 : 5,
        small ? std::vector<std::pair<uint8_t, uint8_t>>{{C(kGold, 2), C(kGold, 1)}, {C(kGold, 12), C(kGold, 7)}}
              : std::vector<std::pair<uint8_t, uint8_t>>{{C(kGold, 2), C(kGold, 1)},
                                                         {C(kGold, 13), C(kGold, 8)},
                                                         {C(kGold, 9), C(kGold, 5)}},
        0, 0};
    panel(c, 0, 0, S, S, frame);
    const int in = border + 1;
    // Backdrop: a soft glow behind the head.
    for (int y = in; y < S - in; y++)
        for (int x = in; x < S - in; x++) {
            if (c.at(x, y) != C(kGrey, 0)) continue;
            double d = std::hypot(x - u(0.5), y - u(0.42)) / S;
            c.put(x, y, shade(L.backdrop, std::max(1.0, 6.5 - d * 9.0), x, y));
        }
    Canvas f(S, S);  // the figure, clipped to the frame afterwards
    const double cx = u(0.5), cy = u(0.46), rx = u(0.235), ry = u(0.27);
    auto hair_shade = [&](int x, int y) {
        double t = (x - (cx - u(0.3))) / u(0.6) + (y - cy) / u(0.9);
        return int(shade(L.hair, L.hair_level + 1.8 - 3.2 * t, x, y));
    };
    auto skin_shade = [&](int x, int y) {
        double dx = (x + 0.5 - cx) / rx, dy = (y + 0.5 - cy) / ry;
        return int(shade(kSkin, L.skin_level + 1.0 - 1.6 * dx - 0.6 * dy - 1.2 * (dx * dx + dy * dy), x, y));
    };
    auto cloth = [&](int ramp, double base) {
        return [=](int x, int y) { return int(shade(ramp, base + 1.2 - 2.4 * (x - u(0.1)) / u(0.8), x, y)); };
    };

    // Hair behind the head.
    if (L.hair_style == HairStyle::kLong)
        f.polygon(
            {{cx - u(0.3), cy - u(0.1)}, {cx + u(0.3), cy - u(0.1)}, {cx + u(0.34), u(0.92)}, {cx - u(0.34), u(0.92)}},
            hair_shade);
    if (L.hair_style == HairStyle::kHood) f.ellipse(cx, cy + u(0.02), rx * 1.45, ry * 1.3, cloth(L.top, L.top_level));
    // Shoulders and clothes.
    f.ellipse(cx, u(1.02), u(0.44), u(0.26), cloth(L.armour ? L.trim : L.top, L.top_level));
    if (L.armour) {
        f.ellipse(cx - u(0.3), u(0.86), u(0.16), u(0.1), cloth(kSteel, 10));
        f.ellipse(cx + u(0.3), u(0.86), u(0.16), u(0.1), cloth(kSteel, 9));
        f.ellipse(cx, u(1.02), u(0.22), u(0.2), cloth(kSteel, 10));
    }
    // Neck, with a collar over it.
    f.rect(int(cx - u(0.08)), int(cy + ry * 0.6), int(u(0.16)) + 1, int(u(0.16)),
           [&](int x, int y) { return int(shade(kSkin, L.skin_level - 2.5, x, y)); });
    f.polygon({{cx - u(0.16), u(0.8)},
               {cx, u(0.88)},
               {cx + u(0.16), u(0.8)},
               {cx + u(0.12), u(0.86)},
               {cx, u(0.94)},
               {cx - u(0.12), u(0.86)}},
              cloth(L.trim, L.trim_level));
    // Head.
    f.ellipse(cx, cy, rx, ry, skin_shade);
    // Ears.
    f.ellipse(cx - rx, cy + u(0.02), u(0.035), u(0.06), C(kSkin, L.skin_level - 2));
    f.ellipse(cx + rx, cy + u(0.02), u(0.035), u(0.06), C(kSkin, L.skin_level - 3));

    // Hair on top.
    switch (L.hair_style) {
    case HairStyle::kShort:
    case HairStyle::kLong:
    case HairStyle::kCropped: {
        double low = L.hair_style == HairStyle::kCropped ? 0.30 : 0.36;
        f.ellipse(cx, cy - u(0.04), rx * 1.12, ry * 1.02, [&](int x, int y) {
            double yy = (y + 0.5) / S;
            // A fringe whose lower edge waves across the brow.
            double edge = low + 0.025 * std::sin((x + 0.5) / S * 40.0);
            bool sides = std::fabs(x + 0.5 - cx) > rx * 0.82 && yy < 0.48;
            return yy < edge || sides ? hair_shade(x, y) : -1;
        });
        if (L.hair_style == HairStyle::kCropped)
            for (int k = -2; k <= 2; k++)
                f.polygon({{cx + k * u(0.08) - u(0.04), cy - ry * 0.8},
                           {cx + k * u(0.08) + u(0.04), cy - ry * 0.8},
                           {cx + k * u(0.08) + u(0.02), cy - ry * 1.08}},
                          hair_shade);
        break;
    }
    case HairStyle::kHat:
        f.ellipse(cx, cy - u(0.02), rx * 1.06, ry * 0.95, [&](int x, int y) {
            double yy = (y + 0.5) / S;
            bool sides = std::fabs(x + 0.5 - cx) > rx * 0.84 && yy < 0.54;
            return yy < 0.30 || sides ? hair_shade(x, y) : -1;
        });
        f.ellipse(cx, cy - ry * 0.95, rx * 0.85, ry * 0.45,
                  [&](int x, int y) { return int(shade(kHair, 13.5 - (x - cx) / S * 6.0, x, y)); });
        f.rect(int(cx - rx * 0.85), int(cy - ry * 0.78), int(rx * 1.7), std::max(1, int(u(0.04))), C(kCrimson, 7));
        f.ellipse(cx, cy - ry * 0.62, rx * 1.65, ry * 0.16, [&](int x, int y) {
            return int(shade(kHair, 14.0 - (x - cx) / S * 5.0 - (y - (cy - ry * 0.62)) * 0.5, x, y));
        });
        break;
    case HairStyle::kHood:
        f.ellipse(cx, cy - u(0.02), rx * 1.4, ry * 1.25, [&](int x, int y) {
            bool face = in_ellipse(x, y, cx, cy + u(0.05), rx * 0.98, ry * 0.92);
            return face ? -1 : int(shade(L.top, L.top_level + 1.5 - (x - cx) / S * 6.0, x, y));
        });
        break;
    }

    // Eyes, brows, nose and mouth.
    const int ey = int(cy + u(0.03));
    const int ex[2] = {int(std::lround(cx - u(0.105))), int(std::lround(cx + u(0.105)))};
    const int ew = small ? 1 : std::max(2, int(std::lround(u(0.05))));
    const int eh = small ? 2 : std::max(2, int(std::lround(u(0.055))));
    for (int e = 0; e < 2; e++) {
        int x0 = ex[e] - ew / 2;
        if (small) {
            f.rect(x0, ey, ew, eh, C(kGrey, 1));
        } else {
            f.rect(x0 - 1, ey, ew + 2, eh, C(kGrey, 15));
            f.rect(x0, ey, ew, eh, C(L.eye_ramp, 5));
            f.put(x0, ey, C(kGrey, 1));
            f.rect(x0 - 1, ey - 1, ew + 2, 1, C(kGrey, 2));
            f.rect(x0 - 1, ey - 3, ew + 2, 1, C(L.hair, std::max(2, L.hair_level - 3)));
        }
    }
    if (!small) {
        f.put(int(cx) - 1 + 1, ey + int(u(0.09)), C(kSkin, L.skin_level - 3));
        f.put(int(cx) + 1, ey + int(u(0.09)) - 1, C(kSkin, L.skin_level - 2));
    }
    const int my = int(cy + u(0.16));
    f.rect(int(cx - u(0.05)), my, int(std::lround(u(0.1))), 1, C(kCrimson, small ? 7 : 8));
    if (!small) f.rect(int(cx - u(0.03)), my + 1, int(std::lround(u(0.06))), 1, C(kCrimson, 10));

    // What sets each of them apart.
    if (L.prop == Prop::kBook && !small) {
        // Round spectacles.
        for (int e = 0; e < 2; e++)
            for (int a = 0; a < 24; a++) {
                double t = a * 3.14159265 / 12.0;
                f.put(int(std::lround(ex[e] + std::cos(t) * u(0.06))),
                      int(std::lround(ey + 1 + std::sin(t) * u(0.055))), C(kGold, 11));
            }
        f.rect(ex[0] + int(u(0.06)), ey, ex[1] - ex[0] - 2 * int(u(0.06)), 1, C(kGold, 11));
    }
    if (L.prop == Prop::kBook && small) {
        f.rect(ex[0] - 1, ey - 1, 3, 1, C(kGold, 11));
        f.rect(ex[1] - 1, ey - 1, 3, 1, C(kGold, 11));
    }
    if (L.prop == Prop::kLantern) {
        // Freckles.
        int fy = ey + int(u(0.07));
        f.put(ex[0] - 1, fy, C(kSkin, L.skin_level - 2));
        f.put(ex[1] + 1, fy, C(kSkin, L.skin_level - 2));
        if (!small) {
            f.put(ex[0] + 1, fy + 1, C(kSkin, L.skin_level - 2));
            f.put(ex[1] - 1, fy + 1, C(kSkin, L.skin_level - 2));
        }
    }
    if (L.prop == Prop::kSword) {
        // A crimson headband and a scar across the cheek.
        f.rect(int(cx - rx * 1.05), int(cy - ry * 0.62), int(rx * 2.1) + 1, std::max(1, int(u(0.04))), C(kCrimson, 8));
        if (!small) f.line(ex[1] + 1, ey + 4, ex[1] + 4, ey + 7, C(kCrimson, 9));
    }
    if (L.hair_style == HairStyle::kHat) {
        // A grey moustache and short beard.
        f.ellipse(cx, my + u(0.05), u(0.13), u(0.07),
                  [&](int x, int y) { return int(shade(kGrey, 10.5 - (x - cx) / S * 8.0, x, y)); });
        f.rect(int(cx - u(0.05)), my, int(std::lround(u(0.1))), 1, C(kGrey, 12));
        f.put(int(cx), my + 1, C(kCrimson, 7));
    }
    if (L.beard) {
        // A long white beard from the moustache down over the collar.
        f.ellipse(cx, my + u(0.12), u(0.15), u(0.16),
                  [&](int x, int y) { return int(shade(kGrey, 14.0 - (x - cx) / S * 10.0, x, y)); });
        f.rect(int(cx - u(0.09)), my - 1, int(std::lround(u(0.18))), 2, C(kGrey, 13));
        f.put(int(cx), my + 1, C(kCrimson, 7));
    }
    outline(f, C(kGrey, 1));
    // Keep the figure inside the frame.
    for (int y = 0; y < S; y++)
        for (int x = 0; x < S; x++)
            if (f.at(x, y) != kClear && panel_depth(x, y, S, S, frame.radius) >= int(frame.border.size()))
                c.put(x, y, f.at(x, y));
    return c;
}

// ============================================================================
// Item pictures, 32 x 32
// ============================================================================
Canvas draw_herb() {
    Canvas c(32, 32);
    // Three stems tied together, each with leaves.
    c.line(15, 29, 10, 8, C(kGrass, 6));
    c.line(16, 29, 17, 5, C(kGrass, 7));
    c.line(17, 29, 23, 10, C(kGrass, 5));
    auto leaf = [&](double x, double y, double rx, double ry, double tilt) {
        for (int j = -10; j <= 10; j++)
            for (int i = -10; i <= 10; i++) {
                double u = i * std::cos(tilt) + j * std::sin(tilt), v = -i * std::sin(tilt) + j * std::cos(tilt);
                if ((u / rx) * (u / rx) + (v / ry) * (v / ry) <= 1.0) {
                    int px = int(std::lround(x + i)), py = int(std::lround(y + j));
                    double l = 11.5 - (i + j) * 0.25 + (std::fabs(v) < 0.6 ? 2.0 : 0.0);
                    c.put(px, py, shade(kGrass, l, px, py));
                }
            }
    };
    leaf(9, 8, 4.5, 2.2, -1.0);
    leaf(7, 15, 4.2, 2.0, 0.5);
    leaf(17, 5, 4.0, 2.0, 1.4);
    leaf(12, 13, 4.2, 2.0, -0.6);
    leaf(22, 10, 4.5, 2.2, 0.9);
    leaf(21, 17, 4.2, 2.0, -0.4);
    leaf(25, 14, 3.6, 1.8, 0.2);
    // Twine.
    c.rect(13, 23, 6, 2, [](int x, int y) { return int(C(kCream, ((x + y) & 1) ? 10 : 12)); });
    c.put(19, 25, C(kCream, 9));
    c.put(20, 26, C(kCream, 9));
    outline(c);
    return c;
}

Canvas draw_potion() {
    Canvas c(32, 32);
    // Round flask: glass, red draught, highlight, cork.
    c.ellipse(16, 20, 9.5, 9.0, [](int x, int y) { return int(shade(kSky, 12.5 - x * 0.12 - y * 0.05, x, y)); });
    c.ellipse(16, 21, 8.3, 7.5, [](int x, int y) {
        if (y < 17) return -1;
        return int(shade(kCrimson, 11.5 - (x - 8) * 0.3 - (y - 17) * 0.2, x, y));
    });
    c.rect(13, 17, 7, 1, C(kCrimson, 13));
    c.rect(13, 5, 6, 7, [](int x, int y) { return int(shade(kSky, 12.0 - (x - 13) * 0.5, x, y)); });
    c.rect(12, 10, 8, 2, C(kSky, 10));
    c.rect(13, 2, 6, 4, [](int x, int y) { return int(shade(kWood, 10.5 - (x - 13) * 0.6 - (y - 2) * 0.3, x, y)); });
    c.line(10, 15, 10, 20, C(kGrey, 15));
    c.line(11, 13, 12, 13, C(kGrey, 15));
    c.put(14, 7, C(kGrey, 15));
    c.put(14, 8, C(kGrey, 15));
    outline(c);
    return c;
}

Canvas draw_sword() {
    Canvas c(32, 32);
    // Blade from the lower left up to the upper right; two edges catch light differently.
    for (int i = 0; i < 19; i++) {
        int x = 9 + i, y = 22 - i;
        c.put(x, y, C(kSteel, 14));
        c.put(x + 1, y, C(kSteel, 10));
        c.put(x + 1, y + 1, C(kSteel, 7));
        c.put(x, y + 1, C(kSteel, 12));
    }
    c.put(28, 3, C(kSteel, 15));
    c.put(29, 2, C(kSteel, 13));
    // Cross-guard, grip and pommel.
    c.line(5, 19, 12, 26, C(kGold, 11), 2);
    c.line(6, 20, 12, 26, C(kGold, 8));
    c.line(4, 27, 8, 23, C(kCrimson, 7), 2);
    c.put(5, 26, C(kCrimson, 10));
    c.put(7, 24, C(kCrimson, 10));
    c.ellipse(3.5, 28.5, 1.8, 1.8, [](int x, int y) { return int(shade(kGold, 11.0 - (x + y - 28) * 0.8, x, y)); });
    outline(c);
    return c;
}

// A scholar's long staff of dark wood with a brass cap, lying across.
Canvas draw_staff() {
    Canvas c(32, 32);
    for (int i = 0; i < 26; i++) {
        int x = 3 + i, y = 28 - i;
        c.put(x, y, C(kWood, 10));
        c.put(x + 1, y, C(kWood, 7));
        c.put(x, y + 1, C(kWood, 5));
        if (i % 7 == 3) c.put(x + 1, y + 1, C(kWood, 12));  // knots in the grain
    }
    c.ellipse(28.5, 3.5, 2.6, 2.6, [](int x, int y) { return int(shade(kGold, 13.0 - (x + y - 30) * 0.7, x, y)); });
    c.ellipse(4.0, 28.0, 1.6, 1.6, [](int x, int y) { return int(shade(kGold, 9.0, x, y)); });
    outline(c);
    return c;
}

Canvas draw_robe() {
    Canvas c(32, 32);
    auto cloth = [](int x, int y) {
        return int(shade(kViolet, 9.5 - x * 0.12 - y * 0.04 + (((x + 2 * y) % 9 == 0) ? -1.0 : 0.0), x, y));
    };
    // Sleeves, body and a flared hem.
    c.polygon({{11, 4},
               {21, 4},
               {29, 10},
               {27, 15},
               {22, 12},
               {22, 13},
               {25, 29},
               {7, 29},
               {10, 13},
               {10, 12},
               {5, 15},
               {3, 10}},
              cloth);
    // Collar opening and gold trim down the front.
    c.polygon({{13, 4}, {19, 4}, {16, 9}}, C(kViolet, 3));
    c.line(16, 9, 16, 28, C(kGold, 11));
    c.line(13, 4, 16, 9, C(kGold, 12));
    c.line(19, 4, 16, 9, C(kGold, 10));
    c.line(7, 28, 25, 28, C(kGold, 10));
    c.line(3, 10, 5, 14, C(kGold, 9));
    c.line(29, 10, 27, 14, C(kGold, 8));
    // A sash.
    c.rect(10, 16, 13, 2, [](int x, int y) { return int(shade(kJade, 10.5 - (x - 10) * 0.3, x, y)); });
    outline(c);
    return c;
}

Canvas draw_oil() {
    Canvas c(32, 32);
    // A clay jug with a flame mark, stoppered, with a drop running down.
    c.ellipse(16, 20, 9.0, 9.5,
              [](int x, int y) { return int(shade(kWood, 11.5 - (x - 7) * 0.3 - (y - 11) * 0.12, x, y)); });
    c.rect(13, 6, 7, 6, [](int x, int y) { return int(shade(kWood, 11.0 - (x - 13) * 0.5, x, y)); });
    c.rect(12, 5, 9, 2, C(kWood, 12));
    c.rect(14, 2, 5, 3, [](int x, int y) { return int(shade(kCream, 12.0 - (x - 14) * 0.6, x, y)); });
    c.line(7, 14, 4, 17, C(kWood, 8), 2);  // handle
    c.line(4, 17, 7, 23, C(kWood, 7), 2);
    // The flame mark: in the flickering colours, so it glows in the game.
    c.polygon({{16, 13}, {19, 18}, {18, 23}, {14, 23}, {13, 18}},
              [](int x, int y) { return int(kFlicker0 + (x + y) % 3); });
    c.polygon({{16, 17}, {17.5, 20}, {16.8, 23}, {15.2, 23}, {14.6, 20}}, C(kFire, 15));
    c.rect(8, 27, 17, 1, C(kWood, 6));
    c.put(20, 7, C(kGold, 14));  // oil drop
    c.put(20, 8, C(kGold, 12));
    outline(c);
    return c;
}

Canvas draw_incense() {
    Canvas c(32, 32);
    // Three sticks in a bronze bowl, smoke curling up from the glowing tips.
    c.ellipse(16, 24, 10.0, 5.0,
              [](int x, int y) { return int(shade(kGold, 10.5 - (x - 6) * 0.25 - (y - 19) * 0.3, x, y)); });
    c.rect(8, 21, 17, 1, C(kGold, 13));
    for (int k = 0; k < 3; k++) {
        int x0 = 12 + 4 * k, top = 8 + (k == 1 ? -2 : 1);
        c.line(x0, 22, x0 + (k - 1), top, C(kCrimson, 6 + k));
        c.put(x0 + (k - 1), top - 1, C(kFire, 15));
    }
    // Smoke: dithered grey wisps.
    for (int y = 0; y < 7; y++) {
        int x = 16 + int(std::lround(2.5 * std::sin(y * 0.9)));
        c.put(x, y, C(kGrey, 10 + (y & 1) * 2));
        if (y % 3 == 0) c.put(x + 1, y, C(kGrey, 9));
    }
    outline(c);
    return c;
}

Canvas draw_charm() {
    Canvas c(32, 32);
    // A jade disc with a hole in the middle, hung from a red cord.
    c.line(16, 1, 16, 8, C(kCrimson, 9), 2);
    c.line(13, 2, 19, 2, C(kCrimson, 11));
    c.ellipse(16, 19, 10.0, 10.0, [](int x, int y) {
        double dx = x - 16, dy = y - 19;
        if (dx * dx + dy * dy < 12.0) return -1;
        return int(shade(kJade, 12.0 - (x - 6) * 0.25 - (y - 9) * 0.2 + ((x * 3 + y) % 7 == 0 ? -1.5 : 0.0), x, y));
    });
    c.put(11, 14, C(kJade, 15));
    c.put(12, 13, C(kJade, 15));
    outline(c);
    return c;
}

// A blade lying from the lower left to the upper right, in the given ramp
// and length, with a cross-guard, a wrapped grip and a pommel.
Canvas draw_blade(int ramp, int length, int width, int guard_ramp, int grip_ramp) {
    Canvas c(32, 32);
    const int x0 = 9, y0 = 22;
    for (int i = 0; i < length; i++) {
        int x = x0 + i, y = y0 - i;
        c.put(x, y, C(ramp, 14));
        c.put(x + 1, y, C(ramp, 10));
        c.put(x + 1, y + 1, C(ramp, 7));
        if (width > 1) {
            c.put(x, y + 1, C(ramp, 12));
            c.put(x + 2, y + 1, C(ramp, 6));
        }
        if (i > 2 && i < length - 3 && i % 2 == 0) c.put(x + 1, y, C(ramp, 12));  // the fuller
    }
    c.put(x0 + length, y0 - length, C(ramp, 15));
    c.line(5, 19, 12, 26, C(guard_ramp, 11), 2);
    c.line(6, 20, 12, 26, C(guard_ramp, 7));
    c.line(4, 27, 8, 23, C(grip_ramp, 6), 2);
    c.put(5, 26, C(grip_ramp, 10));
    c.put(7, 24, C(grip_ramp, 10));
    c.ellipse(3.5, 28.5, 1.8, 1.8,
              [=](int x, int y) { return int(shade(guard_ramp, 11.0 - (x + y - 28) * 0.8, x, y)); });
    outline(c);
    return c;
}

// A short bronze sword: warm metal, a leather grip.
Canvas draw_bronze_sword() { return draw_blade(kGold, 15, 1, kWood, kWood); }

// An iron sword: longer and broader, steel guard, a red grip.
Canvas draw_iron_sword() { return draw_blade(kSteel, 20, 2, kSteel, kCrimson); }

// An oak staff: a pale, knotted branch with two fresh leaves at its head.
Canvas draw_oak_staff() {
    Canvas c(32, 32);
    for (int i = 0; i < 25; i++) {
        int x = 4 + i, y = 29 - i + (i % 6 == 2 ? 1 : 0);
        c.put(x, y, C(kWood, 12));
        c.put(x + 1, y, C(kWood, 9));
        c.put(x, y + 1, C(kWood, 7));
        if (i % 6 == 2) c.put(x + 1, y + 1, C(kWood, 5));  // a knot
    }
    c.ellipse(27.5, 4.5, 3.2, 2.6, [](int x, int y) { return int(shade(kWood, 12.0 - (x + y - 30) * 0.6, x, y)); });
    c.ellipse(23, 3, 3, 1.6, [](int x, int y) { return int(shade(kGrass, 12.0 - (x - 20) * 0.3, x, y)); });
    c.ellipse(30, 9, 1.6, 3, [](int x, int y) { return int(shade(kGrass, 11.0 - (y - 6) * 0.3, x, y)); });
    outline(c);
    return c;
}

// A leather vest: brown, laced up the front, stitched at the hems.
Canvas draw_leather_vest() {
    Canvas c(32, 32);
    auto hide = [](int x, int y) {
        return int(shade(kWood, 10.0 - x * 0.12 - y * 0.05 + (((x * 5 + y * 3) % 11 == 0) ? -1.0 : 0.0), x, y));
    };
    c.polygon({{9, 4}, {14, 4}, {16, 8}, {18, 4}, {23, 4}, {27, 9}, {25, 28}, {7, 28}, {5, 9}}, hide);
    c.polygon({{5, 9}, {9, 4}, {10, 12}, {6, 14}}, C(kWood, 6));  // armholes in shadow
    c.polygon({{27, 9}, {23, 4}, {22, 12}, {26, 14}}, C(kWood, 4));
    c.line(16, 8, 16, 27, C(kWood, 3));
    for (int y = 11; y < 26; y += 4) {
        c.line(14, y, 18, y + 2, C(kCream, 12));
        c.line(18, y, 14, y + 2, C(kCream, 10));
    }
    for (int x = 8; x < 25; x += 2) c.put(x, 26, C(kCream, 9));
    outline(c);
    return c;
}

// Chain mail: a shirt of rings, drawn as a ring pattern in steel.
Canvas draw_chain_mail() {
    Canvas c(32, 32);
    auto rings = [](int x, int y) {
        int u = (x + (y / 2 % 2) * 1) % 3, v = y % 2;
        double l = 11.5 - x * 0.15 - y * 0.06;
        return int(u == 0 && v == 0 ? C(kSteel, int(l) - 4) : shade(kSteel, l + (v ? 1.5 : 0), x, y));
    };
    c.polygon({{10, 4}, {22, 4}, {30, 10}, {28, 17}, {23, 13}, {24, 29}, {8, 29}, {9, 13}, {4, 17}, {2, 10}}, rings);
    c.polygon({{13, 4}, {19, 4}, {16, 8}}, C(kSteel, 2));
    c.rect(8, 27, 17, 2, C(kSteel, 6));
    c.line(2, 10, 4, 16, C(kSteel, 13));
    outline(c);
    return c;
}

// A cap of quilted blue cloth with a leather brim.
Canvas draw_cap() {
    Canvas c(32, 32);
    c.ellipse(16, 19, 11, 10, [](int x, int y) {
        if (y > 20) return -1;
        return int(shade(kSky, 10.0 - (x - 5) * 0.22 - (y - 9) * 0.1 + ((x + y) % 6 == 0 ? -1.5 : 0.0), x, y));
    });
    c.ellipse(16, 21, 14, 4, [](int x, int y) {
        if (y < 20) return -1;
        return int(shade(kWood, 10.0 - (x - 2) * 0.2, x, y));
    });
    c.line(16, 9, 16, 20, C(kSky, 6));
    c.ellipse(16, 9, 1.6, 1.4, C(kGold, 12));  // the button
    outline(c);
    return c;
}

// A pair of travelling boots, one behind the other.
Canvas draw_boots() {
    Canvas c(32, 32);
    auto boot = [&](int x0, int y0, double base) {
        c.polygon({{x0 + 6.0, y0 + 0.0},
                   {x0 + 14.0, y0 + 0.0},
                   {x0 + 14.0, y0 + 16.0},
                   {x0 + 16.0, y0 + 19.0},
                   {x0 + 0.0, y0 + 21.0},
                   {x0 + 0.0, y0 + 16.0},
                   {x0 + 6.0, y0 + 14.0}},
                  [=](int x, int y) { return int(shade(kWood, base - (x - x0) * 0.2 - (y - y0) * 0.05, x, y)); });
        c.rect(x0 + 6, y0, 9, 2, C(kWood, int(base) + 2));  // the cuff
        c.rect(x0, y0 + 20, 17, 1, C(kGrey, 3));            // the sole
    };
    boot(12, 3, 8);
    boot(4, 8, 11);
    outline(c);
    return c;
}

// An antidote: a slim vial of green draught with a wax seal.
Canvas draw_antidote() {
    Canvas c(32, 32);
    c.rect(11, 9, 10, 19, [](int x, int y) { return int(shade(kSky, 12.5 - (x - 11) * 0.3, x, y)); });
    c.rect(12, 14, 8, 13, [](int x, int y) { return int(shade(kJade, 12.0 - (x - 12) * 0.5 - (y - 14) * 0.1, x, y)); });
    c.rect(12, 14, 8, 1, C(kJade, 14));
    c.rect(13, 4, 6, 5, [](int x, int y) { return int(shade(kWood, 10.0 - (x - 13) * 0.6, x, y)); });
    c.rect(12, 7, 8, 2, C(kCrimson, 8));  // the seal
    c.line(13, 11, 13, 25, C(kGrey, 15));
    c.put(17, 18, C(kJade, 15));
    c.put(16, 22, C(kJade, 15));
    outline(c);
    return c;
}

// The bell of clarity: a small bright bell on a sky-blue ribbon.
Canvas draw_bell() {
    Canvas c(32, 32);
    c.line(16, 1, 16, 7, C(kSky, 10), 2);
    c.polygon({{11, 3}, {16, 6}, {12, 7}}, C(kSky, 12));
    c.polygon({{21, 3}, {16, 6}, {20, 7}}, C(kSky, 9));
    c.polygon({{12, 10}, {20, 10}, {22, 20}, {26, 25}, {6, 25}, {10, 20}},
              [](int x, int y) { return int(shade(kGold, 13.0 - (x - 6) * 0.35 + (y - 10) * 0.05, x, y)); });
    c.ellipse(16, 10, 4.5, 3, [](int x, int y) { return int(shade(kGold, 14.0 - (x - 12) * 0.4, x, y)); });
    c.rect(6, 24, 21, 2, C(kGold, 7));
    c.ellipse(16, 28, 2.5, 2.2, C(kGold, 5));  // the clapper
    c.line(11, 13, 9, 22, C(kGold, 15));
    c.put(24, 17, kGlow0 + 1);  // a sparkle of its clear sound
    c.put(26, 15, kGlow0 + 3);
    c.put(27, 18, kGlow0 + 5);
    outline(c);
    return c;
}

// The castle key: a large old key of dark iron with a ring bow.
Canvas draw_castle_key() {
    Canvas c(32, 32);
    c.ellipse(8.5, 8.5, 6.5, 6.5, [](int x, int y) {
        double d = std::hypot(x + 0.5 - 8.5, y + 0.5 - 8.5);
        if (d < 3.6) return -1;
        return int(shade(kSteel, 10.0 - (x + y - 4) * 0.3, x, y));
    });
    for (int i = 0; i < 19; i++) {
        int x = 12 + i, y = 12 + i;
        c.put(x, y, C(kSteel, 11));
        c.put(x + 1, y, C(kSteel, 7));
        c.put(x, y + 1, C(kSteel, 5));
    }
    c.polygon({{22, 26}, {26, 22}, {29, 25}, {25, 29}}, C(kSteel, 8));  // the bit
    c.rect(24, 28, 2, 3, C(kSteel, 6));
    c.rect(12, 11, 3, 3, C(kGold, 9));  // a brass collar
    outline(c);
    return c;
}

// The lantern of Vantaro: a tall brass lantern with glass panes and a
// flame that flickers, a ring on top.
Canvas draw_the_lantern() {
    Canvas c(32, 32);
    c.ellipse(16, 3, 3, 2.5, [](int x, int y) {
        if (std::hypot(x + 0.5 - 16, y + 0.5 - 3) < 1.4) return -1;
        return int(C(kGold, 12));
    });
    c.polygon({{10, 9}, {22, 9}, {19, 5}, {13, 5}},
              [](int x, int y) { return int(shade(kGold, 13.0 - (x - 10) * 0.4, x, y)); });
    c.rect(9, 9, 14, 2, C(kGold, 10));
    for (int y = 11; y < 25; y++)
        for (int x = 10; x < 22; x++) {
            if (x == 10 || x == 21 || x == 15 || x == 16) {
                c.put(x, y, C(kGold, x < 16 ? 11 : 7));
                continue;
            }
            double d = std::hypot(x - 15.5, (y - 18.0) * 0.7);
            c.put(x, y,
                  d < 2.2   ? C(kFire, 15)
                  : d < 4.2 ? uint8_t(kFlicker0 + (x + 2 * y) % 3)
                            : C(kGold, 14 - int(d)));
        }
    c.rect(9, 25, 14, 2, C(kGold, 9));
    c.rect(11, 27, 10, 2, C(kGold, 6));
    outline(c);
    return c;
}

// ============================================================================
// The user-interface sprite set
// ============================================================================
struct UiFrame {
    Canvas art;
    std::string use;
};

const PanelStyle kMenuBox{
    4,
    {{C(kGold, 2), C(kGold, 1)}, {C(kGold, 13), C(kGold, 7)}, {C(kGold, 9), C(kGold, 5)}, {C(kWater, 1), C(kWater, 1)}},
    C(kWater, 3),
    C(kWater, 4)};
const PanelStyle kListBox{4,
                          {{C(kSteel, 2), C(kSteel, 1)},
                           {C(kSteel, 14), C(kSteel, 8)},
                           {C(kSteel, 10), C(kSteel, 6)},
                           {C(kSlate, 1), C(kSlate, 1)}},
                          C(kSlate, 3),
                          C(kSlate, 4)};
const PanelStyle kScrollBox{
    5,
    {{C(kWood, 2), C(kWood, 1)}, {C(kWood, 10), C(kWood, 6)}, {C(kWood, 7), C(kWood, 4)}, {C(kCream, 9), C(kCream, 8)}},
    C(kCream, 13),
    C(kCream, 14)};

// Nine tiles of a frame box: a 3 x 3 panel cut at 16-pixel columns and at
// rows 20 / 18 / 20 (the menu code steps 20 pixels below the top row, then 18
// for every further row). The right column may be wider: the list box's is,
// so that the level-up panel (ten tiles from x 72) holds a maximum of three
// digits ending at x 253.
std::vector<Canvas> box_tiles(const PanelStyle& style, int right = 16) {
    Canvas p(32 + right, 58);
    panel(p, 0, 0, 32 + right, 58, style);
    std::vector<Canvas> tiles;
    const int ys[3] = {0, 20, 38}, hs[3] = {20, 18, 20};
    for (int r = 0; r < 3; r++)
        for (int col = 0; col < 3; col++) tiles.push_back(p.crop(col * 16, ys[r], col == 2 ? right : 16, hs[r]));
    return tiles;
}

// Digits 0..9 for numbers set 6 pixels apart: 5 x 7 figures with a shadow.
std::vector<Canvas> digit_set(int ramp, int top, int bottom) {
    std::vector<Canvas> out;
    for (int d = 0; d < 10; d++) {
        Canvas c(6, 8);
        const auto& g = glyphs().at(char('0' + d));
        for (int y = 0; y < 7; y++)
            for (int x = 0; x < 5; x++)
                if (g[size_t(y)][x] == '#') {
                    if (c.at(x + 1, y + 1) == kClear) c.put(x + 1, y + 1, C(kGrey, 1));
                    c.put(x, y, C(ramp, top + (bottom - top) * y / 6));
                }
        out.push_back(c);
    }
    return out;
}

Canvas medallion(int ramp, const std::function<void(Canvas&)>& emblem) {
    Canvas c(27, 28);
    c.ellipse(13.5, 14, 13.3, 13.8, [](int x, int y) { return int(shade(kGold, 12.0 - (x + y - 27) * 0.18, x, y)); });
    c.ellipse(13.5, 14, 11.2, 11.7, [ramp](int x, int y) { return int(shade(ramp, 8.5 - (x + y - 27) * 0.12, x, y)); });
    emblem(c);
    outline(c, C(kGold, 1));
    return c;
}

std::vector<UiFrame> ui_frames(const std::vector<Look>& faces) {
    std::vector<UiFrame> f(71);
    auto set = [&f](int n, Canvas c, const std::string& use) { f[size_t(n)] = {std::move(c), use}; };

    const char* parts[9] = {"top-left", "top",         "top-right", "left",        "middle",
                            "right",    "bottom-left", "bottom",    "bottom-right"};
    std::vector<Canvas> menu = box_tiles(kMenuBox), list = box_tiles(kListBox, 28);
    for (int i = 0; i < 9; i++) {
        set(i, menu[size_t(i)], std::string("menu box (world, system and battle menus, member lists), ") + parts[i]);
        set(9 + i, list[size_t(i)], std::string("list box of the item and magic screens, ") + parts[i]);
    }

    // Status bar panel: HP row over a dark red band, MP row over a dark blue one.
    {
        Canvas c(74, 35);
        panel(c, 0, 0, 74, 35,
              PanelStyle{4,
                         {{C(kSteel, 2), C(kSteel, 1)}, {C(kSteel, 12), C(kSteel, 7)}, {C(kWater, 1), C(kWater, 1)}},
                         C(kWater, 3),
                         C(kWater, 3)});
        c.rect(29, 3, 42, 11, [](int x, int y) { return int(shade(kCrimson, 3.5 - (y - 3) * 0.15, x, y)); });
        c.rect(29, 19, 42, 11, [](int x, int y) { return int(shade(kSky, 3.5 - (y - 19) * 0.15, x, y)); });
        c.rect(29, 14, 42, 1, C(kWater, 1));
        set(18, c,
            "status bar panel of one member: HP over the red band, MP over the blue; the small face stands at its "
            "left");
    }
    std::vector<Canvas> d0 = digit_set(kCream, 15, 10), d1 = digit_set(kFire, 13, 8), d2 = digit_set(kSky, 14, 9);
    for (int d = 0; d < 10; d++) {
        set(19 + d, d0[size_t(d)], "digit " + std::to_string(d) + ", style 0: values, money, prices, gains");
        set(29 + d, d1[size_t(d)],
            "digit " + std::to_string(d) + ", style 1: maxima, points to the next level, losses");
        set(56 + d, d2[size_t(d)], "digit " + std::to_string(d) + ", style 2: MP");
    }
    {
        Canvas c(5, 9);
        for (int y = 0; y < 8; y++) {
            int x = 3 - y / 2;
            c.put(x, y, C(kCream, 14 - y / 2));
            if (c.at(x + 1, y + 1) == kClear) c.put(x + 1, y + 1, C(kGrey, 1));
        }
        set(39, c, "slash between a value and its maximum");
    }
    // Battle command icons: attack, magic, cooperative magic, more.
    set(40,
        medallion(kCrimson,
                  [](Canvas& c) {
                      c.line(8, 19, 18, 8, C(kSteel, 14), 2);
                      c.line(9, 20, 19, 9, C(kSteel, 8));
                      c.put(19, 7, C(kSteel, 15));
                      c.line(6, 16, 11, 21, C(kGold, 12), 2);
                      c.line(5, 22, 7, 20, C(kWood, 6), 2);
                  }),
        "command icon: attack");
    set(41,
        medallion(kViolet,
                  [](Canvas& c) {
                      // A four-pointed star in the glow colours: it shimmers when selected.
                      for (int y = 4; y < 24; y++)
                          for (int x = 4; x < 24; x++) {
                              double dx = std::fabs(x - 13.5), dy = std::fabs(y - 14);
                              if (std::sqrt(dx) + std::sqrt(dy) < 2.6)
                                  c.put(x, y, dx + dy < 3 ? C(kGrey, 15) : kGlow0 + int(dx + dy) % 6);
                          }
                  }),
        "command icon: magic");
    set(42,
        medallion(kJade,
                  [](Canvas& c) {
                      c.line(8, 17, 13, 9, C(kGold, 12));
                      c.line(13, 9, 19, 17, C(kGold, 12));
                      c.line(8, 17, 19, 17, C(kGold, 12));
                      c.ellipse(13.5, 9, 3, 3,
                                [](int x, int y) { return int(shade(kFire, 13.0 - (x + y - 20) * 0.3, x, y)); });
                      c.ellipse(8, 17.5, 3, 3,
                                [](int x, int y) { return int(shade(kSky, 13.0 - (x + y - 20) * 0.3, x, y)); });
                      c.ellipse(19, 17.5, 3, 3,
                                [](int x, int y) { return int(shade(kCream, 13.0 - (x + y - 32) * 0.3, x, y)); });
                  }),
        "command icon: cooperative magic");
    set(43,
        medallion(kWood,
                  [](Canvas& c) {
                      for (int k = 0; k < 3; k++)
                          c.ellipse(7.5 + 6 * k, 14, 2.2, 2.2, [](int x, int y) {
                              return int(shade(kGold, 13.0 - (x % 6 + y - 12) * 0.4, x, y));
                          });
                  }),
        "command icon: more (items, defend, flee, status)");
    {
        Canvas p(48, 30);
        panel(p, 0, 0, 48, 30, kScrollBox);
        set(44, p.crop(0, 0, 16, 30), "one-row box (dialog boxes, labels, questions, save slots), left end");
        set(45, p.crop(16, 0, 16, 30), "one-row box, middle piece (repeated)");
        set(46, p.crop(32, 0, 16, 30), "one-row box, right end");
    }
    {
        Canvas c(5, 5);
        c.polygon({{2.5, -0.5}, {5.5, 2.5}, {2.5, 5.5}, {-0.5, 2.5}},
                  [](int x, int y) { return int(C(kGold, 13 - x - y / 2)); });
        set(47, c, "mark drawn in place of a stat label");
    }
    for (int r = 0; r < 6; r++)
        set(48 + r, draw_bust(faces[size_t(r)], 30, true),
            "small face of role " + std::to_string(r) + " (" + faces[size_t(r)].name + ")");
    // Pointers. 66/67 bob a down arrow (the bottom is anchored, so the
    // spare rows lift it); 68/69 twinkle a gem in the glow colours.
    auto arrow = [](int lift) {
        Canvas c(16, 12);
        c.polygon({{2, 0.0}, {14, 0.0}, {8, 9.0}},
                  [](int x, int y) { return int(shade(kGold, 14.0 - y * 0.7 - (x > 8 ? 2 : 0), x, y)); });
        c.rect(7, 1, 2, 3, C(kGold, 15));
        outline(c, C(kGold, 1));
        Canvas out(16, 12);
        out.blit(c.crop(0, 0, 16, 11), 0, 1 - lift);
        return out;
    };
    set(66, arrow(1), "target arrow over a party member (first of two)");
    set(67, arrow(0), "target arrow over a party member (second); member pointer of the world menus");
    auto gem = [](bool sparkle) {
        Canvas c(16, 12);
        c.polygon({{8, 0.0}, {12.5, 4.5}, {8, 11.0}, {3.5, 4.5}},
                  [](int x, int y) { return int(kGlow0 + (x + y) % 6); });
        c.polygon({{8, 0.0}, {8, 11.0}, {3.5, 4.5}}, [](int x, int y) { return int(kGlow0 + (x + y + 3) % 6); });
        c.line(5, 4, 7, 2, C(kGrey, 15));
        if (sparkle) {
            c.put(8, 1, C(kGrey, 15));
            c.put(11, 4, C(kGrey, 15));
        }
        outline(c, C(kViolet, 1));
        return c;
    };
    set(68, gem(false), "marker over the member choosing a command (first of two)");
    set(69, gem(true), "marker over the member choosing a command (second); list pointer");
    {
        Canvas c(48, 46);
        panel(c, 0, 0, 48, 46,
              PanelStyle{4,
                         {{C(kGold, 2), C(kGold, 1)},
                          {C(kGold, 13), C(kGold, 7)},
                          {C(kGold, 9), C(kGold, 5)},
                          {C(kWood, 1), C(kWood, 1)}},
                         C(kWood, 3),
                         C(kWood, 3)});
        // A dark well for the picture, lit a little from above.
        c.rect(5, 5, 38, 36, [](int x, int y) { return int(shade(kWood, 4.0 - (y - 5) * 0.06, x, y)); });
        set(70, c, "item picture frame of the item screens, shops and prizes (the picture sits 8 right, 7 down)");
    }
    for (size_t i = 0; i < f.size(); i++)
        if (f[i].art.w == 0) f[i] = {Canvas(1, 1), "unused (one transparent pixel, keeps the numbering)"};
    return f;
}

// The three continuation cursors of dialogs, drawn after the last character
// of a page. They use the glow colours, so they shimmer while waiting.
std::vector<Canvas> dialog_cursors() {
    std::vector<Canvas> out;
    Canvas down(10, 15);
    down.polygon({{1.5, 7}, {8.5, 7}, {5, 12}}, [](int x, int y) { return int(kGlow0 + (x + y) % 6); });
    Canvas right(10, 15);
    right.polygon({{2, 6}, {7, 9.5}, {2, 13}}, [](int x, int y) { return int(kGlow0 + (x + y) % 6); });
    Canvas diamond(10, 15);
    diamond.polygon({{5, 6}, {8.5, 9.5}, {5, 13}, {1.5, 9.5}},
                    [](int x, int y) { return int(kGlow0 + (x + 2 * y) % 6); });
    for (Canvas* c : {&down, &right, &diamond}) {
        outline(*c, C(kViolet, 1));  // readable over any picture
        out.push_back(*c);
    }
    return out;
}

// ============================================================================
// Full-screen pictures
// ============================================================================
Canvas dark_picture(int ramp) {
    Canvas c(320, 200, 0);
    for (int y = 0; y < 200; y++)
        for (int x = 0; x < 320; x++) {
            double d = std::hypot((x - 160) / 200.0, (y - 90) / 150.0);
            c.put(x, y, shade(ramp, std::max(0.0, 3.2 - d * 2.6), x, y));
        }
    return c;
}

// A colour gradient down the rows through a list of stops, dithered.
struct YStop {
    int y;
    uint8_t colour_a;  // dithered towards the next stop's colour
};
uint8_t gradient(const std::vector<YStop>& stops, int x, int y) {
    for (size_t k = 0; k + 1 < stops.size(); k++)
        if (y < stops[k + 1].y) {
            double t = double(y - stops[k].y) / double(stops[k + 1].y - stops[k].y);
            return mix(stops[k].colour_a, stops[k + 1].colour_a, t, x, y);
        }
    return stops.back().colour_a;
}

// "ZEL" in big block letters of 35 x 49 with true diagonals, as a mask.
Mask zel_mask(int gap) {
    const double W = 35, H = 49, T = 10;  // letter size and stroke
    std::vector<std::vector<Pt>> shapes = {
        // Z
        {{0, 0}, {W, 0}, {W, T}, {0, T}},
        {{0, H - T}, {W, H - T}, {W, H}, {0, H}},
        {{W - T - 2, T}, {W, T}, {T + 2, H - T}, {0, H - T}},
        // E
        {{0, 0}, {T, 0}, {T, H}, {0, H}},
        {{0, 0}, {W, 0}, {W, T}, {0, T}},
        {{0, 20}, {W - 7, 20}, {W - 7, 29}, {0, 29}},
        {{0, H - T}, {W, H - T}, {W, H}, {0, H}},
        // L
        {{0, 0}, {T, 0}, {T, H}, {0, H}},
        {{0, H - T}, {W, H - T}, {W, H}, {0, H}},
    };
    const int letter_of[9] = {0, 0, 0, 1, 1, 1, 1, 2, 2};
    Mask m;
    m.w = 3 * int(W) + 2 * gap;
    m.h = int(H);
    m.on.assign(size_t(m.w * m.h), 0);
    for (size_t k = 0; k < shapes.size(); k++) {
        std::vector<Pt> poly = shapes[k];
        for (Pt& p : poly) p.x += letter_of[k] * (W + gap);
        for (int y = 0; y < m.h; y++)
            for (int x = 0; x < m.w; x++)
                if (in_polygon(x, y, poly)) m.on[size_t(y * m.w + x)] = 1;
    }
    return m;
}

// Big title letters: a gold face shaded top to bottom, a lit upper edge, a
// dark rim and a drop shadow.
void title_letters(Canvas& c, const Mask& m, int x0, int y0) {
    auto on = [&](int x, int y) { return m.at(x - x0, y - y0); };
    for (int y = y0 - 3; y < y0 + m.h + 6; y++)
        for (int x = x0 - 3; x < x0 + m.w + 6; x++) {
            if (on(x, y)) continue;
            if (on(x - 3, y - 3) || on(x - 2, y - 3) || on(x - 3, y - 2)) {
                uint8_t p = c.at(x, y);
                c.put(x, y, C(ramp_of(p), level_of(p) / 3));  // drop shadow
            }
        }
    for (int y = y0 - 2; y < y0 + m.h + 2; y++)
        for (int x = x0 - 2; x < x0 + m.w + 2; x++) {
            if (on(x, y)) continue;
            bool near = false;
            for (int j = -2; j <= 2 && !near; j++)
                for (int i = -2; i <= 2 && !near; i++)
                    if (std::abs(i) + std::abs(j) <= 3 && on(x + i, y + j)) near = true;
            if (near) c.put(x, y, C(kFire, 1));
        }
    for (int y = y0; y < y0 + m.h; y++)
        for (int x = x0; x < x0 + m.w; x++) {
            if (!on(x, y)) continue;
            double t = double(y - y0) / m.h;
            double l = 14.5 - 7.0 * t;
            if (!on(x, y - 1) || !on(x - 1, y)) l = 15;
            else if (!on(x, y + 1) || !on(x + 1, y)) l = 5;
            else if (!on(x, y - 2) || !on(x - 2, y)) l = 14;
            // A band of light across the middle, like polished metal.
            if (std::fabs(t - 0.42) < 0.05) l += 2;
            c.put(x, y, shade(kGold, std::min(15.0, l), x, y));
        }
}

Canvas title_picture() {
    Canvas c(320, 200, 0);
    const int horizon = 142;
    // Dusk sky.
    std::vector<YStop> sky = {{0, C(kWater, 1)},     {26, C(kWater, 2)}, {52, C(kViolet, 3)}, {80, C(kViolet, 5)},
                              {100, C(kCrimson, 6)}, {118, C(kFire, 8)}, {132, C(kFire, 10)}, {horizon, C(kGold, 13)}};
    for (int y = 0; y < horizon; y++)
        for (int x = 0; x < 320; x++) c.put(x, y, gradient(sky, x, y));
    // Stars, a few of them twinkling in the glow colours.
    Lcg rng{20240607u};
    for (int i = 0; i < 90; i++) {
        int x = rng.below(320), y = rng.below(78);
        int kind = rng.below(10);
        if (dither(x, y, y / 90.0)) continue;  // fewer towards the horizon
        c.put(x, y, kind < 2 ? kGlow0 + rng.below(6) : C(kGrey, 9 + kind / 2));
    }
    // The moon, with a faint halo.
    for (int y = 8; y < 56; y++)
        for (int x = 250; x < 302; x++) {
            double d = std::hypot(x - 276.0, y - 30.0);
            if (d < 11) {
                double l = 14.5 - std::max(0.0, (x - 270.0) * 0.35) -
                           ((std::hypot(x - 272.0, y - 27.0) < 2.5 || std::hypot(x - 279.0, y - 34.0) < 2) ? 2 : 0);
                c.put(x, y, shade(kCream, l, x, y));
            } else if (d < 20) {
                if (dither(x, y, (20 - d) / 14.0)) shift_level(c, x, y, 1);
            }
        }
    // Far mountains, lit along their ridges by the setting sun.
    for (int x = 0; x < 320; x++) {
        double ridge = 114 + 9 * std::sin(x * 0.031) + 6 * std::sin(x * 0.077 + 1.0) + 2.5 * std::sin(x * 0.19 + 2.0);
        for (int y = int(ridge); y < horizon; y++) {
            double l = y < ridge + 2 ? 8 : 4.5 - (y - ridge) * 0.05;
            c.put(x, y, shade(kSlate, l, x, y));
        }
    }
    // Near hills.
    for (int x = 0; x < 320; x++) {
        double ridge = 130 + 5 * std::sin(x * 0.045 + 0.5) + 3 * std::sin(x * 0.11);
        for (int y = int(ridge); y < horizon; y++) c.put(x, y, shade(kGrass, y < ridge + 1 ? 4 : 2.5, x, y));
    }
    // Vantaro on its hill: walls, towers and flickering windows.
    auto dark = [](int x, int y) { return int(shade(kSlate, 2.6 - (x % 3 == 0 ? 0.3 : 0), x, y)); };
    c.polygon({{214, 142}, {226, 124}, {296, 122}, {312, 142}},
              [](int x, int y) { return int(shade(kGrass, 2.2, x, y)); });
    c.rect(230, 104, 60, 22, dark);
    c.rect(240, 92, 24, 14, dark);
    c.rect(226, 98, 10, 28, dark);
    c.polygon({{224, 99}, {231, 86}, {238, 99}}, dark);
    c.rect(266, 78, 11, 48, dark);
    c.polygon({{264, 79}, {271.5, 62}, {279, 79}}, dark);
    c.rect(284, 100, 9, 26, dark);
    c.polygon({{282, 101}, {288.5, 90}, {295, 101}}, dark);
    for (int x = 240; x < 264; x += 4) c.rect(x, 89, 2, 3, dark);
    c.put(271, 60, C(kGold, 12));
    const int windows[][2] = {{229, 104}, {233, 112}, {244, 96},  {252, 96},  {258, 110}, {270, 84},
                              {270, 96},  {274, 108}, {287, 106}, {242, 116}, {282, 116}};
    int w = 0;
    for (const auto& p : windows) {
        c.rect(p[0], p[1], 2, 3, kFlicker0 + (w++ % 3));
        c.put(p[0], p[1] + 3, C(kFire, 6));
    }
    // The lake: the sky and the town reflected, broken into ripples, with
    // shimmering strokes that ripple when the colours rotate.
    for (int y = horizon; y < 200; y++) {
        int dy = y - horizon;
        int wobble = int(std::lround(std::sin(y * 0.9) * (1.0 + dy * 0.04)));
        for (int x = 0; x < 320; x++) {
            int sy = horizon - 1 - int(dy * 1.4);
            uint8_t r = sy >= 0 ? c.at(std::clamp(x + wobble, 0, 319), sy) : C(kWater, 1);
            uint8_t ref = r >= 240 ? uint8_t(kShimmer0 + (x + y) % 6) : C(ramp_of(r), level_of(r) * 2 / 3);
            uint8_t water = shade(kWater, 6.5 - dy * 0.09, x, y);
            c.put(x, y, dither(x, y, 0.35 + dy * 0.008) ? water : ref);
        }
    }
    Lcg ripples{77u};
    for (int i = 0; i < 70; i++) {
        int y = horizon + 2 + ripples.below(56);
        int x = ripples.below(320), len = 3 + ripples.below(6 + (y - horizon) / 6);
        for (int k = 0; k < len; k++) c.put(x + k, y, kShimmer0 + (x + k + y) % 6);
    }
    // Foreground bank on the left, with reeds.
    for (int x = 0; x < 120; x++) {
        double top = 168 + 0.0055 * (x - 10) * (x - 10) + 2 * std::sin(x * 0.3);
        for (int y = int(top); y < 200; y++) c.put(x, y, shade(kGrass, y < top + 2 ? 5 : 3.0 - (y - top) * 0.04, x, y));
    }
    Lcg reeds{4242u};
    for (int i = 0; i < 26; i++) {
        int x = 2 + reeds.below(100);
        double top = 168 + 0.0055 * (x - 10) * (x - 10);
        int h = 8 + reeds.below(14);
        int bend = reeds.below(3) - 1;
        c.line(x, int(top) + 2, x + bend, int(top) - h, C(kGrass, 3 + reeds.below(3)));
        if (reeds.below(3) == 0) c.rect(x + bend, int(top) - h - 3, 1, 4, C(kWood, 4));
    }
    // The lantern post, its light brightening everything around it.
    const int lx = 60, ly = 100;
    for (int y = ly - 34; y < ly + 40; y++)
        for (int x = lx - 34; x < lx + 40; x++) {
            double d = std::hypot(x - (lx + 4.0), (y - (ly + 7.0)) * 1.1);
            if (d < 34) shift_level(c, x, y, 3.2 * (1.0 - d / 34.0));
        }
    c.rect(lx - 12, ly - 6, 3, 182 - ly, [](int x, int y) { return int(C(kGrey, x % 3 == 0 ? 5 : 2)) + 0 * y; });
    c.rect(lx - 14, 174, 7, 4, C(kGrey, 3));
    c.rect(lx - 12, ly - 8, 18, 2, C(kGrey, 4));
    c.line(lx - 9, ly - 2, lx - 4, ly - 7, C(kGrey, 3));
    c.line(lx + 4, ly - 6, lx + 4, ly - 2, C(kGrey, 5));
    c.rect(lx - 1, ly - 2, 11, 2, C(kGold, 10));
    c.rect(lx + 1, ly - 4, 7, 2, C(kGold, 8));
    for (int y = ly; y < ly + 14; y++)
        for (int x = lx - 1; x < lx + 10; x++) {
            bool frame = x == lx - 1 || x == lx + 9 || x == lx + 4;
            double d = std::hypot(x - (lx + 4.0), (y - (ly + 8.0)) * 0.8);
            c.put(x, y, frame ? C(kGold, x == lx - 1 ? 11 : 6) : d < 2.2 ? C(kFire, 15) : kFlicker0 + (x + 2 * y) % 3);
        }
    c.rect(lx - 1, ly + 14, 11, 2, C(kGold, 7));
    c.rect(lx + 1, ly + 16, 7, 1, C(kGold, 4));

    // The title.
    Mask zel = zel_mask(8);
    title_letters(c, zel, 160 - zel.w / 2, 8);
    {
        const std::string sub = "THE LANTERN OF VANTARO";
        Mask m = text_mask(sub, 2, 2);
        int x0 = 160 - m.w / 2, y0 = 64;
        for (int y = -2; y < m.h + 3; y++)
            for (int x = -2; x < m.w + 3; x++) {
                if (m.at(x, y)) {
                    c.put(x0 + x, y0 + y, C(kCream, y < m.h / 2 ? 15 : 13));
                } else if (m.at(x - 1, y - 1) || m.at(x + 1, y) || m.at(x - 1, y) || m.at(x, y + 1) || m.at(x, y - 1) ||
                           m.at(x - 2, y - 2)) {
                    c.put(x0 + x, y0 + y, C(kViolet, 1));
                }
            }
    }
    // The menu area: a dim pane with a thin gold rule, so the two menu
    // entries read clearly.
    const int mx = 110, my = 86, mw = 100, mh = 48;
    for (int y = 0; y < mh; y++)
        for (int x = 0; x < mw; x++) {
            int d = panel_depth(x, y, mw, mh, 5);
            if (d < 0) continue;
            int px = mx + x, py = my + y;
            if (d == 1) {
                c.put(px, py, C(kGold, 8));
            } else {
                uint8_t p = c.at(px, py);
                if (p < 240) c.put(px, py, C(ramp_of(p), level_of(p) * 2 / 7));
            }
        }
    small_text(c, 160 - (20 * 6 - 1) / 2, 190, "A ZEL DEMO ADVENTURE", C(kCream, 12), C(kWater, 1));
    return c;
}

// Encodes frames as a sprite set; its size, or -1 with a message.
long encoded_set_size(const std::vector<Canvas>& frames, std::string& error) {
    std::vector<std::vector<uint8_t>> sprites;
    for (const Canvas& c : frames) {
        std::vector<uint8_t> bytes;
        if (!zel::tools::encode_sprite(c.image(), bytes, error)) return -1;
        sprites.push_back(std::move(bytes));
    }
    std::vector<uint8_t> set;
    if (!zel::tools::build_sprite_set(sprites, set, error)) return -1;
    return long(set.size());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 || std::string(argv[1]) == "--help") {
        std::fprintf(stderr,
                     "usage: demo_artgen DEMO_FOLDER\n"
                     "Draws the demo's art and writes it into DEMO_FOLDER (palettes, pictures, ui,\n"
                     "dialog_cursors, sprites, items, portraits).\n");
        return argc == 2 ? 0 : 2;
    }
    Output out;
    out.root = argv[1];
    out.palette = day_palette();
    const Palette night = night_palette(out.palette);

    // Capacities of the game's tables for the two interface sprite sets.
    constexpr long kUiCapacity = 26624, kCursorCapacity = 300;

    const std::vector<Look> faces = {kLantern, kScholar, kFighter, kVillager, kHoodedViolet, kHoodedRed};
    std::vector<UiFrame> ui = ui_frames(faces);
    std::vector<Canvas> ui_art;
    for (const UiFrame& f : ui) ui_art.push_back(f.art);
    std::vector<Canvas> cursors = dialog_cursors();

    std::string error;
    long ui_size = encoded_set_size(ui_art, error);
    if (ui_size < 0 || ui_size > kUiCapacity) {
        std::fprintf(stderr, "demo_artgen: the interface sprite set %s (%ld bytes, room for %ld)\n",
                     ui_size < 0 ? error.c_str() : "does not fit", ui_size, kUiCapacity);
        return 1;
    }
    long cursor_size = encoded_set_size(cursors, error);
    if (cursor_size < 0 || cursor_size > kCursorCapacity) {
        std::fprintf(stderr, "demo_artgen: the dialog cursor set %s (%ld bytes, room for %ld)\n",
                     cursor_size < 0 ? error.c_str() : "does not fit", cursor_size, kCursorCapacity);
        return 1;
    }

    out.text("palettes/000-day.gpl", zel::tools::format_gpl(out.palette, "Zel demo day"));
    out.text("palettes/000-night.gpl", zel::tools::format_gpl(night, "Zel demo night"));

    out.png("pictures/000.png", dark_picture(kWater), false);
    out.png("pictures/001.png", dark_picture(kSlate), false);
    out.png("pictures/002.png", title_picture(), false);

    out.clear_pngs("ui");
    std::string listing =
        "User-interface sprite set (DATA.MKF entry 9), written by demo_artgen.\n"
        "Frames 0-9 would also be drawn for a digit style other than 0, 1 or 2.\n"
        "frame  size    use\n";
    for (size_t i = 0; i < ui.size(); i++) {
        out.png("ui/" + num3(i) + ".png", ui[i].art, true);
        char buf[200];
        std::snprintf(buf, sizeof buf, "%3zu    %dx%d%*s%s\n", i, ui[i].art.w, ui[i].art.h,
                      int(8 - std::to_string(ui[i].art.w).size() - std::to_string(ui[i].art.h).size() - 1), "",
                      ui[i].use.c_str());
        listing += buf;
    }
    listing += "Encoded size: " + std::to_string(ui_size) + " of " + std::to_string(kUiCapacity) + " bytes.\n";
    out.text("ui/README.txt", listing);

    out.clear_pngs("dialog_cursors");
    for (size_t i = 0; i < cursors.size(); i++) out.png("dialog_cursors/" + num3(i) + ".png", cursors[i], true);

    const std::vector<std::pair<int, Look>> walkers = {{1, kLantern}, {2, kScholar}, {3, kFighter},  {4, kVillager},
                                                       {7, kElder},   {8, kKeeper},  {9, kOldWoman}, {31, kBoy},
                                                       {32, kWoman},  {33, kGuard}};
    for (const auto& [entry, look] : walkers) {
        fs::path dir = fs::path("sprites") / num3(size_t(entry));
        out.clear_pngs(dir);
        std::vector<Canvas> frames = walk_frames(look);
        for (size_t i = 0; i < frames.size(); i++) out.png(dir / (num3(i) + ".png"), frames[i], true);
    }
    out.clear_pngs("sprites/005");
    out.png("sprites/005/000.png", draw_chest(false), true);
    out.png("sprites/005/001.png", draw_chest(true), true);
    out.clear_pngs("sprites/006");
    out.png("sprites/006/000.png", draw_lantern_post(), true);
    // The hermit, the castle ghost, the save crystal and the castle door.
    out.clear_pngs("sprites/010");
    std::vector<Canvas> hermit = walk_frames(kHermit);
    for (size_t i = 0; i < hermit.size(); i++) out.png("sprites/010/" + num3(i) + ".png", hermit[i], true);
    out.clear_pngs("sprites/011");
    std::vector<Canvas> ghost = ghost_frames();
    for (size_t i = 0; i < ghost.size(); i++) out.png("sprites/011/" + num3(i) + ".png", ghost[i], true);
    out.clear_pngs("sprites/012");
    for (int i = 0; i < 4; i++) out.png("sprites/012/" + num3(size_t(i)) + ".png", draw_crystal(i), true);
    out.clear_pngs("sprites/013");
    out.png("sprites/013/000.png", draw_door(false), true);
    out.png("sprites/013/001.png", draw_door(true), true);

    // Picture 0 means "no picture" to the item screens: entry 0 is a blank.
    out.clear_pngs("items");
    out.png("items/000.png", Canvas(1, 1), true);
    out.png("items/001.png", draw_herb(), true);
    out.png("items/002.png", draw_potion(), true);
    out.png("items/003.png", draw_sword(), true);
    out.png("items/004.png", draw_robe(), true);
    out.png("items/005.png", draw_oil(), true);
    out.png("items/006.png", draw_incense(), true);
    out.png("items/007.png", draw_charm(), true);
    out.png("items/008.png", draw_bronze_sword(), true);
    out.png("items/009.png", draw_iron_sword(), true);
    out.png("items/010.png", draw_oak_staff(), true);
    out.png("items/011.png", draw_leather_vest(), true);
    out.png("items/012.png", draw_chain_mail(), true);
    out.png("items/013.png", draw_cap(), true);
    out.png("items/014.png", draw_boots(), true);
    out.png("items/015.png", draw_antidote(), true);
    out.png("items/016.png", draw_bell(), true);
    out.png("items/017.png", draw_castle_key(), true);
    out.png("items/018.png", draw_the_lantern(), true);
    out.png("items/019.png", draw_staff(), true);

    for (int r = 0; r < 4; r++)
        out.png(fs::path("portraits") / num3(size_t(r + 1)) / "000.png", draw_bust(faces[size_t(r)], 56, false), true);
    out.png("portraits/005/000.png", draw_bust(kElder, 56, false), true);
    out.png("portraits/006/000.png", draw_bust(kHermit, 56, false), true);

    write_maps(out);
    write_battle_art(out);
    write_story_art(out);

    for (const std::string& e : out.errors) std::fprintf(stderr, "demo_artgen: %s\n", e.c_str());
    if (!out.errors.empty()) return 1;
    std::printf("demo_artgen: wrote the demo art into %s (interface set %ld of %ld bytes, cursors %ld of %ld)\n",
                out.root.string().c_str(), ui_size, kUiCapacity, cursor_size, kCursorCapacity);
    return 0;
}
