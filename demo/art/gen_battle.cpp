// The demo's battle art: three battle fields, the enemies with their idle,
// casting and attack frames, the party's battle poses, the hit effects and
// four magic effects; and the enemies as they wait on the map.
//
// Battle fields are full-screen pictures (pictures/010..012.png, FBP.MKF
// entries 10 to 12, the battle field numbers). The command menu covers the
// rows from 140 down at the left and the status bar the bottom from x 90, so
// the ground there stays quiet. Enemies stand in the upper left half facing
// right; the party stands in the lower right facing left.
//
// Enemy sets (enemies/NNN, ABC.MKF entry = enemy number): idle frames
// first, then casting frames, then attack frames, as the enemy table
// counts them. Fighter sets (fighters/NNN, F.MKF entry = fighter sprite):
// eleven poses, 0 standing, 1 weak, 2 fallen, 3 defending, 4 hurt,
// 5 charging, 6 releasing, 7 winding up, 8 lunging, 9 striking, 10 stealing.
// The hit effect set (hit_effects/, DATA.MKF entry 10): strike frames
// 3h..3h+2 of strike set h, frames 9..11 the bump of one enemy on another,
// sparkle frames 10s+15..10s+24 of sparkle set s.
#include <map>

#include "demo/art/art.h"

namespace art {

namespace {

// ============================================================================
// Battle fields
// ============================================================================
uint8_t vertical(int ramp, double top, double bottom, int y0, int y1, int x, int y) {
    double t = y1 > y0 ? double(y - y0) / double(y1 - y0) : 0;
    return shade(ramp, top + (bottom - top) * std::clamp(t, 0.0, 1.0), x, y);
}

void cloud(Canvas& c, double cx, double cy, double w, uint8_t lit, uint8_t shadow) {
    for (int k = 0; k < 5; k++) {
        double ox = (k - 2) * w * 0.22, r = w * (k == 2 ? 0.28 : 0.2);
        c.ellipse(cx + ox, cy - (k == 2 ? r * 0.4 : 0), r, r * 0.6,
                  [&](int x, int y) { return int(y > cy + r * 0.15 ? shadow : lit); });
    }
}

// A meadow under a bright sky: the easy fights by the village.
Canvas meadow() {
    Canvas c(320, 200);
    c.rect(0, 0, 320, 200, [](int x, int y) { return int(vertical(kSky, 9.0, 14.5, 0, 70, x, y)); });
    cloud(c, 70, 24, 70, C(kCream, 15), C(kSky, 12));
    cloud(c, 230, 14, 50, C(kCream, 15), C(kSky, 12));
    // Far hills, then near hills.
    c.rect(0, 40, 320, 40, [](int x, int y) {
        double h = 58 + 8 * std::sin(x * 0.021) + 4 * std::sin(x * 0.057 + 1.0);
        return y >= h ? int(shade(kGrass, 5.5 - (y - h) * 0.02, x, y)) : -1;
    });
    c.rect(0, 55, 320, 30, [](int x, int y) {
        double h = 68 + 6 * std::sin(x * 0.013 + 2.0) + 3 * std::sin(x * 0.041);
        return y >= h ? int(shade(kGrass, 7.5, x, y)) : -1;
    });
    // The field, lighter toward the front.
    c.rect(0, 78, 320, 122, [](int x, int y) {
        double l = 8.0 + (y - 78) * 0.028 + 0.6 * std::sin(x * 0.05 + y * 0.11);
        return int(shade(kGrass, l, x, y));
    });
    // Trodden grass where the party stands, and where the enemies wait.
    auto trodden = [](double cx, double cy, double rx, double ry) {
        return [=](int x, int y) {
            double d = std::hypot((x - cx) / rx, (y - cy) / ry);
            return d < 1 && dither(x, y, 0.55 * (1 - d)) ? int(C(kWood, 9 + (x * 3 + y) % 2)) : -1;
        };
    };
    c.rect(130, 130, 190, 70, trodden(228, 166, 90, 30));
    c.rect(10, 80, 240, 50, trodden(120, 106, 110, 22));
    // Tufts and flowers.
    Lcg r{1234};
    for (int i = 0; i < 260; i++) {
        int x = r.below(320), y = 84 + r.below(116);
        int k = r.below(10);
        if (k < 6) {
            c.put(x, y, C(kGrass, 13));
            c.put(x + 1, y - 1, C(kGrass, 12));
        } else {
            uint8_t petal = k < 8 ? C(kCream, 15) : k < 9 ? C(kCrimson, 11) : C(kGold, 13);
            c.put(x, y, petal);
            c.put(x + 1, y, petal);
            c.put(x, y + 1, C(kGrass, 5));
        }
    }
    return c;
}

// A lake shore at the end of the day: the water shimmers (the field's wave
// moves it too).
Canvas lakeshore() {
    Canvas c(320, 200);
    c.rect(0, 0, 320, 60, [](int x, int y) {
        double t = y / 60.0;
        return int(t < 0.55 ? shade(kViolet, 6 + t * 6, x, y) : shade(kFire, 8 + (t - 0.55) * 10, x, y));
    });
    c.ellipse(250, 52, 14, 14, [](int x, int y) { return int(shade(kFire, 14.5, x, y)); });
    // Far shore: dark trees.
    c.rect(0, 44, 320, 22, [](int x, int y) {
        double h = 56 - 5 * std::fabs(std::sin(x * 0.19)) - 3 * std::sin(x * 0.05);
        return y >= h ? int(shade(kJade, 2.5, x, y)) : -1;
    });
    // The shore line: the enemies stand on the sand, the water lies behind them.
    auto shore = [](int x) { return 92 - x * 0.06 + 3 * std::sin(x * 0.04); };
    // The lake: deep blue with shimmering bands and the sun's path.
    c.rect(0, 62, 320, 50, [&](int x, int y) {
        if (y > shore(x)) return -1;
        bool band = (y * 7 + int(6 * std::sin(x * 0.07))) % 11 == 0;
        double path = std::fabs(x - 250.0) - (y - 62) * 0.4;
        if (path < 6 && (y % 2 == 0)) return int(path < 2 ? C(kFire, 14) : C(kFire, 11));
        if (band) return int(kShimmer0 + (x / 7 + y) % 6);
        return int(shade(kWater, 5.5 + (y - 62) * 0.07, x, y));
    });
    // The beach: sand, lighter at the front, with a wet edge.
    c.rect(0, 62, 320, 138, [&](int x, int y) {
        double edge = shore(x);
        if (y <= edge) return -1;
        if (y < edge + 3) return int(shade(kWood, 6, x, y));
        return int(shade(kCream, 7.5 + (y - edge) * 0.03 + 0.5 * std::sin(x * 0.09 + y * 0.2), x, y));
    });
    // Reeds along the water.
    Lcg r{77};
    for (int i = 0; i < 40; i++) {
        int x = r.below(320);
        int base = int(shore(x)) + 2 + r.below(4);
        int h = 8 + r.below(10);
        c.line(x, base, x + r.below(3) - 1, base - h, C(kGrass, 6 + r.below(4)));
        c.put(x, base - h - 1, C(kWood, 5));
    }
    // Pebbles and shells.
    for (int i = 0; i < 120; i++) {
        int x = r.below(320), y = 96 + r.below(104);
        if (y <= shore(x) + 4) continue;
        c.put(x, y, i % 5 ? C(kSlate, 8 + r.below(4)) : C(kCream, 15));
    }
    return c;
}

// Ruins in a violet dusk: the guardian's ground.
Canvas ruins() {
    Canvas c(320, 200);
    c.rect(0, 0, 320, 90, [](int x, int y) { return int(vertical(kViolet, 3.0, 9.0, 0, 90, x, y)); });
    Lcg r{9};
    for (int i = 0; i < 40; i++)
        c.put(r.below(320), r.below(50), r.below(3) ? C(kCream, 13) : uint8_t(kGlow0 + r.below(6)));
    // Flagstones in perspective.
    c.rect(0, 80, 320, 120, [](int x, int y) {
        double depth = (y - 78) / 122.0;
        double row = std::sqrt(depth) * 12;
        double col = (x - 160) / (40 + depth * 120) + row * 0.5;
        bool joint =
            std::fabs(row - std::round(row)) < 0.06 + 0.02 * (1 - depth) || std::fabs(col - std::round(col)) < 0.03;
        double l = 5 + depth * 5 + 0.7 * std::sin(std::floor(col) * 3.1 + std::floor(row) * 1.7);
        return int(joint ? C(kSlate, int(2 + depth * 3)) : shade(kSlate, l, x, y));
    });
    // Broken pillars at the back and one in front at the right.
    auto pillar = [&](int x0, int top, int bottom, int w) {
        c.rect(x0, top, w, bottom - top, [&](int x, int y) {
            double t = double(x - x0) / w;
            bool flute = int((x - x0) * 4 / w) != int((x - x0 + 1) * 4 / w);
            return int(shade(kSlate, (flute ? 6 : 10) - t * 4 + (y - top) * 0.01, x, y));
        });
        for (int k = 0; k < w; k++) c.put(x0 + k, top - (k * 7 % 5), C(kSlate, 11));  // the broken top
        c.rect(x0 - 3, bottom - 4, w + 6, 4, C(kSlate, 7));
    };
    pillar(20, 30, 96, 16);
    pillar(88, 52, 92, 12);
    pillar(276, 18, 104, 18);
    // Fallen drum of a pillar.
    c.ellipse(40, 124, 18, 7, [](int x, int y) { return int(shade(kSlate, 9 - (y - 117) * 0.4, x, y)); });
    // A faint glow on the ground where the guardian waits.
    c.rect(50, 96, 140, 32, [](int x, int y) {
        double d = std::hypot((x - 120) / 70.0, (y - 112) / 14.0);
        return d < 1 && dither(x, y, 0.7 * (1 - d)) ? int(C(kViolet, 9)) : -1;
    });
    return c;
}

// A forest glade: tall dark trunks at the back, shafts of light, a mossy
// floor with mushrooms: the fights on the forest road.
Canvas forest_glade() {
    Canvas c(320, 200);
    c.rect(0, 0, 320, 200, [](int x, int y) { return int(vertical(kJade, 3.0, 6.0, 0, 90, x, y)); });
    // Trunks in two rows, the far ones darker.
    Lcg r{404};
    for (int row = 0; row < 2; row++)
        for (int k = 0; k < 9; k++) {
            int x0 = r.below(320), w = 10 + r.below(10) + row * 8;
            double base = row ? 5.5 : 3.0;
            c.rect(x0, 0, w, 96 + row * 8, [=](int x, int y) {
                double t = double(x - x0) / w;
                return int(shade(kWood, base + 2.0 - t * 3.0 + ((y / 5 + x) % 9 == 0 ? -1 : 0), x, y));
            });
        }
    // The leaf roof.
    c.rect(0, 0, 320, 40, [](int x, int y) {
        double edge = 22 + 8 * std::sin(x * 0.05) + 5 * std::sin(x * 0.13 + 1);
        return y < edge ? int(shade(kGrass, 4.5 + (edge - y) * -0.05 + ((x * 7 + y * 3) % 11 == 0 ? 2 : 0), x, y)) : -1;
    });
    // The floor: moss, lighter toward the front, with a path of earth.
    c.rect(0, 84, 320, 116, [](int x, int y) {
        double l = 6.0 + (y - 84) * 0.03 + 0.6 * std::sin(x * 0.07 + y * 0.13);
        double path = std::fabs(x - 160 - (y - 84) * 0.6) - (20 + (y - 84) * 0.5);
        if (path < 0) return int(shade(kWood, 7.5 + (y - 84) * 0.02, x, y));
        return int(shade(kGrass, l, x, y));
    });
    // Shafts of light through the leaves.
    for (int k = 0; k < 3; k++) {
        int x0 = 60 + k * 95;
        c.rect(0, 30, 320, 150, [=, &c](int x, int y) {
            double d = std::fabs(x - x0 - (y - 30) * 0.35);
            if (d > 9 || !dither(x, y, 0.35 * (1 - d / 9))) return -1;
            uint8_t p = c.at(x, y);
            return int(C(ramp_of(p), level_of(p) + 3));
        });
    }
    // Mushrooms and ferns.
    for (int k = 0; k < 14; k++) {
        int x = r.below(320), y = 100 + r.below(96);
        if (k % 2) {
            c.rect(x, y - 3, 2, 3, C(kCream, 12));
            c.ellipse(x + 1, y - 4, 3, 1.6, C(kCrimson, 10));
            c.put(x, y - 5, C(kCream, 15));
        } else {
            for (int f = -2; f <= 2; f++) c.line(x, y, x + f * 3, y - 6 + std::abs(f), C(kGrass, 11));
        }
    }
    return c;
}

// A hall of the old castle: dark stone, tall windows with moonlight, red
// banners, torches that flicker: the fights in Vantaro and its top.
Canvas castle_hall() {
    Canvas c(320, 200);
    // The back wall of blocks.
    c.rect(0, 0, 320, 100, [](int x, int y) {
        int row = y / 10, col = (x + (row % 2) * 12) / 24;
        bool joint = y % 10 == 0 || (x + (row % 2) * 12) % 24 == 0;
        double l = 4.5 + 0.8 * std::sin(col * 2.3 + row * 1.1) + y * 0.01;
        return int(joint ? C(kSlate, 2) : shade(kSlate, l, x, y));
    });
    // Tall arched windows with the moon's blue light.
    for (int k = 0; k < 3; k++) {
        double cx = 60 + k * 100;
        c.rect(int(cx) - 14, 12, 28, 62, [=](int x, int y) {
            double dx = x + 0.5 - cx, top = 26 - std::sqrt(std::max(0.0, 14.0 * 14.0 - dx * dx));
            if (y < top + 12 - 14 + 1) return -1;
            bool bar = std::fabs(dx) < 1 || (y - 12) % 16 == 0;
            return int(bar ? C(kGrey, 2) : shade(kSky, 9.5 - (y - 12) * 0.05, x, y));
        });
        c.rect(int(cx) - 16, 74, 32, 3, C(kSlate, 7));
    }
    // Banners between the windows.
    for (int k = 0; k < 2; k++) {
        int x0 = 100 + k * 100;
        c.polygon({{x0 - 8.0, 16}, {x0 + 8.0, 16}, {x0 + 8.0, 64}, {double(x0), 56}, {x0 - 8.0, 64}},
                  [=](int x, int y) { return int(shade(kCrimson, 7.5 - (x - x0 + 8) * 0.2, x, y)); });
        c.ellipse(x0, 34, 4, 4, C(kGold, 11));
        c.rect(x0 - 10, 14, 20, 2, C(kGold, 8));
    }
    // Torches at the wall's foot.
    for (int x0 : {20, 300}) {
        c.rect(x0 - 2, 56, 4, 14, C(kWood, 4));
        c.ellipse(x0, 52, 4, 6, [](int x, int y) { return int(kFlicker0 + (x + y) % 3); });
        c.ellipse(x0, 54, 2, 3, C(kFire, 15));
    }
    // The floor: flagstones in perspective, a long red carpet up the middle.
    c.rect(0, 100, 320, 100, [](int x, int y) {
        double depth = (y - 98) / 102.0;
        double row = std::sqrt(depth) * 10;
        double col = (x - 160) / (36 + depth * 110) + row * 0.5;
        double carpet = std::fabs(x - 160) - (18 + depth * 60);
        if (carpet < 0) return int(shade(kCrimson, 4.5 + depth * 3 + (carpet > -3 ? 3 : 0), x, y));
        bool joint = std::fabs(row - std::round(row)) < 0.07 || std::fabs(col - std::round(col)) < 0.03;
        return int(joint ? C(kSlate, 2) : shade(kSlate, 4 + depth * 4, x, y));
    });
    // Moonlight from the windows on the floor.
    for (int k = 0; k < 3; k++) {
        double cx = 60 + k * 100;
        c.rect(0, 100, 320, 100, [=, &c](int x, int y) {
            double d = std::hypot((x - cx - (y - 100) * 0.5) / 18.0, (y - 130) / 16.0);
            if (d > 1 || !dither(x, y, 0.4 * (1 - d))) return -1;
            uint8_t p = c.at(x, y);
            return int(C(ramp_of(p), level_of(p) + 3));
        });
    }
    return c;
}

// ============================================================================
// Enemies
// ============================================================================
// A moss blob: a jelly dome that squashes as it idles and lunges to bite.
Canvas blob(double squash, double lean, bool bite) {
    Canvas c(40, 34);
    double cx = 20 + lean, rx = 14 * (1 + squash * 0.2), ry = 12 * (1 - squash * 0.2);
    double cy = 32 - ry;
    c.ellipse(cx, cy, rx, ry, [&](int x, int y) {
        double dx = (x + 0.5 - cx) / rx, dy = (y + 0.5 - cy) / ry;
        if (y > 31) return -1;
        return int(shade(kGrass, 11.5 - dx * 2.0 - dy * 2.5 - (dx * dx + dy * dy) * 2.0, x, y));
    });
    c.ellipse(cx - 4, cy - ry * 0.5, 3, 2, C(kGrass, 15));  // shine
    // Eyes look right, toward the party.
    int ey = int(cy - 2);
    c.rect(int(cx) + 3, ey, 2, 3, C(kGrey, 15));
    c.rect(int(cx) + 8, ey, 2, 3, C(kGrey, 15));
    c.put(int(cx) + 4, ey + 1, C(kGrey, 0));
    c.put(int(cx) + 9, ey + 1, C(kGrey, 0));
    if (bite) c.rect(int(cx) + 4, ey + 5, 8, 3, C(kCrimson, 3));
    c.rect(int(cx - rx + 3), 31, int(rx * 2) - 6, 1, C(kGrass, 4));
    outline(c);
    return c;
}

std::vector<Canvas> blob_frames() {
    return {blob(0, 0, false), blob(0.5, 0, false), blob(-0.3, 0, false),  // idle
            blob(-0.5, 2, false), blob(0.6, 5, true)};                     // attack
}

// A shore crab: claws up and down as it idles, a snap to attack.
Canvas crab(double claw, double reach, bool snap) {
    Canvas c(56, 40);
    auto shell = [](int x, int y) { return int(shade(kFire, 10.5 - (y - 14) * 0.25 + (x - 28) * -0.04, x, y)); };
    // Legs.
    for (int k = 0; k < 3; k++) {
        c.line(18 - k * 3, 28, 10 - k * 4, 37, C(kFire, 6), 2);
        c.line(36 + k * 3, 28, 44 + k * 4, 37, C(kFire, 6), 2);
    }
    c.ellipse(28, 24, 17, 10, shell);
    c.ellipse(26, 20, 8, 3, C(kFire, 13));  // shell shine
    // Eye stalks.
    c.line(32, 15, 33, 9, C(kFire, 8));
    c.line(37, 15, 39, 10, C(kFire, 8));
    c.ellipse(33, 8, 1.6, 1.6, C(kGrey, 1));
    c.ellipse(39, 9, 1.6, 1.6, C(kGrey, 1));
    // The big claw on the right, raised by `claw`, reaching by `reach`.
    double ax = 44 + reach, ay = 20 - claw * 8;
    c.line(40, 22, int(ax), int(ay), C(kFire, 7), 3);
    c.ellipse(ax + 3, ay - 2, 6, 4.5, shell);
    if (!snap) c.polygon({{ax + 4, ay - 2}, {ax + 10, ay - 5}, {ax + 9, ay}}, C(kFire, 3));
    // The small claw on the left.
    c.line(16, 22, 8, int(18 - claw * 3), C(kFire, 7), 2);
    c.ellipse(7, 16 - claw * 3, 3.5, 2.5, shell);
    outline(c);
    return c;
}

std::vector<Canvas> crab_frames() {
    return {crab(0, 0, false), crab(0.5, 0, false), crab(1, 0, true),  // idle
            crab(1.2, 2, false), crab(0.2, 4, true)};                  // attack
}

// The stone warden: floating stones held by a violet light; it raises its
// arms to cast and swings a fist to strike.
Canvas warden(double bob, double arms, double fist, bool glow) {
    Canvas c(72, 86);
    double y0 = 6 + bob;
    auto stone = [](double base) {
        return
            [=](int x, int y) { return int(shade(kSlate, base - (x % 7) * 0.15 + ((x + y) % 5 == 0 ? -1 : 0), x, y)); };
    };
    // Shadow on the ground.
    c.ellipse(36, 83, 20, 3, C(kGrey, 2));
    // Legs: two stacks of blocks.
    c.rect(24, int(y0 + 52), 9, 20, stone(7));
    c.rect(40, int(y0 + 52), 9, 20, stone(6));
    // Body.
    c.polygon({{18, y0 + 22}, {54, y0 + 22}, {50, y0 + 54}, {22, y0 + 54}}, stone(9));
    c.line(22, int(y0 + 38), 50, int(y0 + 36), C(kSlate, 4));
    // The core light.
    c.ellipse(36, y0 + 36, 5, 5, [&](int x, int y) { return int(glow ? kGlow0 + (x + y) % 6 : C(kViolet, 11)); });
    // Head.
    c.rect(27, int(y0 + 6), 18, 15, stone(10));
    int ey = int(y0 + 12);
    uint8_t eye = glow ? C(kViolet, 15) : C(kViolet, 12);
    c.rect(31, ey, 3, 2, eye);
    c.rect(39, ey, 3, 2, eye);
    // Arms: the far one behind, the near one swinging toward the party.
    double sy = y0 + 26;
    double lx = 14 - 4 * arms, ly = sy + 16 - 26 * arms;
    c.line(18, int(sy), int(lx), int(ly), C(kSlate, 6), 5);
    c.rect(int(lx) - 4, int(ly) - 3, 8, 7, stone(8));
    double rx = 58 + 8 * fist + 4 * arms, ry = sy + 16 - 26 * arms - 6 * fist;
    c.line(54, int(sy), int(rx), int(ry), C(kSlate, 8), 5);
    c.rect(int(rx) - 4, int(ry) - 4, 9, 8, stone(11));
    if (glow) {
        for (int k = 0; k < 6; k++) {
            c.put(int(lx) + (k % 3) * 3 - 3, int(ly) - 6 - k, kGlow0 + k);
            c.put(int(rx) + (k % 3) * 3 - 3, int(ry) - 6 - k, kGlow0 + 5 - k);
        }
    }
    outline(c);
    return c;
}

std::vector<Canvas> warden_frames() {
    return {warden(0, 0, 0, false),     warden(-1, 0, 0, false),  warden(-2, 0, 0, false),  // idle
            warden(-1, 0.7, 0, true),   warden(-2, 1.0, 0, true),                           // cast
            warden(0, 0.2, 0.6, false), warden(1, 0, 1.0, false)};                          // attack
}

// ============================================================================
// The party in battle, facing left
// ============================================================================
struct Fighter {
    int skin, hair, hair_level, top, top_level, trim, legs, boots;
    bool robe, long_hair, cape;
    enum { kStaff, kBook, kSword } weapon;
    int cape_ramp = kCrimson;
    bool mask = false;  // a scarf over the mouth and nose
};

const Fighter kLin = {10, kHair, 7, kJade, 8, kWood, kSlate, kWood, false, false, false, Fighter::kStaff};
const Fighter kQiu = {11, kHair, 3, kViolet, 7, kGold, kViolet, kWood, true, true, false, Fighter::kBook};
const Fighter kShi = {9, kHair, 12, kSteel, 9, kCrimson, kWood, kWood, false, false, true, Fighter::kSword};

// A pose: the torso's lean (degrees, positive toward the enemies), how far
// the hip sinks, the arms' and legs' angles from straight down (positive
// toward the enemies), and a brightness shift for the glow of casting.
struct Stance {
    double lean, sink, front_arm, back_arm, front_leg, back_leg;
    int weapon_angle;  // of the held weapon, degrees from pointing down
    bool glow;
};

using Vec = Pt;
Vec from(Vec p, double deg, double len) {
    double a = deg * 3.14159265358979 / 180.0;
    return {p.x - std::sin(a) * len, p.y + std::cos(a) * len};  // positive angles point left
}

// Battle figures stand about 60 pixels tall (the markers of the command
// phase float 68 pixels above their feet): the body is laid out in units
// of kU pixels.
constexpr double kU = 1.4;
constexpr int kFighterW = 62, kFighterH = 72;

Canvas draw_fighter(const Fighter& f, const Stance& s) {
    Canvas c(kFighterW, kFighterH);
    auto u = [](double v) { return v * kU; };
    auto i = [](double v) { return int(std::lround(v)); };
    Vec hip{u(24), u(34 + s.sink) + 1};
    Vec shoulder = from(hip, 180 + s.lean, u(13));
    Vec neck = from(hip, 180 + s.lean, u(15));
    Vec head{neck.x - std::sin(s.lean * 0.0174533) * u(5), neck.y - u(5)};
    auto limb = [&](Vec a, double deg, double len, uint8_t col, int pen) {
        Vec b = from(a, deg, u(len));
        c.line(i(a.x), i(a.y), i(b.x), i(b.y), col, pen);
        return b;
    };
    // Back arm and back leg first.
    limb(shoulder, s.back_arm, 10, C(f.top, f.top_level - 3), 3);
    Vec back_foot = limb(hip, s.back_leg, 15, C(f.legs, 4), 4);
    c.rect(i(back_foot.x) - 3, i(back_foot.y) - 1, 6, 3, C(f.boots, 3));
    if (f.cape)
        c.polygon({{shoulder.x + u(2), shoulder.y},
                   {shoulder.x + u(6), shoulder.y},
                   {hip.x + u(9), hip.y + u(8)},
                   {hip.x + u(2), hip.y + u(6)}},
                  [&](int x, int y) { return int(shade(f.cape_ramp, 6.5 - (y - shoulder.y) * 0.04, x, y)); });
    // Torso.
    Vec l_hip{hip.x - u(4), hip.y}, r_hip{hip.x + u(4), hip.y};
    Vec l_sh{shoulder.x - u(5), shoulder.y}, r_sh{shoulder.x + u(5), shoulder.y};
    c.polygon({l_sh, r_sh, r_hip, l_hip},
              [&](int x, int y) { return int(shade(f.top, f.top_level + 1.5 - (x - l_sh.x) * 0.18, x, y)); });
    if (f.robe)
        c.polygon({l_hip, r_hip, {r_hip.x + u(3), hip.y + u(13)}, {l_hip.x - u(3), hip.y + u(13)}},
                  [&](int x, int y) { return int(shade(f.top, f.top_level - (x - l_hip.x) * 0.15, x, y)); });
    c.rect(i(l_hip.x), i(hip.y) - 1, i(u(9)), 3, C(f.trim, 8));  // belt
    // Front leg.
    Vec front_foot = limb(hip, s.front_leg, 15, C(f.legs, 6), 4);
    c.rect(i(front_foot.x) - 4, i(front_foot.y) - 1, 7, 3, C(f.boots, 5));
    // Head and hair.
    c.ellipse(head.x, head.y, u(4.6), u(5.2),
              [&](int x, int y) { return int(shade(kSkin, f.skin + 1.0 - (x - head.x) * 0.18, x, y)); });
    c.ellipse(head.x + u(1.2), head.y - u(2.2), u(5.2), u(3.6),
              [&](int x, int y) { return int(shade(f.hair, f.hair_level + 1.0 - (x - head.x) * 0.22, x, y)); });
    if (f.long_hair)
        c.rect(i(head.x + u(1)), i(head.y - u(1)), i(u(4)), i(u(10)),
               [&](int x, int y) { return int(shade(f.hair, f.hair_level - (y - head.y) * 0.05, x, y)); });
    c.rect(i(head.x - u(3)), i(head.y), 1, 2, C(kGrey, 1));  // the eye, toward the enemies
    c.put(i(head.x - u(3.4)), i(head.y + u(2.6)), C(kCrimson, 8));
    if (f.mask)
        c.ellipse(head.x - u(0.6), head.y + u(2.6), u(4.4), u(2.2),
                  [&](int x, int y) { return int(shade(f.cape_ramp, 8.0 - (x - head.x) * 0.2, x, y)); });
    // Front arm and its weapon.
    Vec hand = limb(shoulder, s.front_arm, 10, C(f.top, f.top_level), 3);
    c.rect(i(hand.x) - 1, i(hand.y) - 1, 3, 3, C(kSkin, f.skin));
    switch (f.weapon) {
    case Fighter::kStaff: {
        Vec tip = from(hand, s.weapon_angle + 180, u(12));
        Vec butt = from(hand, s.weapon_angle, u(8));
        c.line(i(butt.x), i(butt.y), i(tip.x), i(tip.y), C(kWood, 7), 2);
        c.ellipse(tip.x, tip.y, 3.0, 3.0, [&](int x, int y) { return int(kFlicker0 + (x + y) % 3); });
        break;
    }
    case Fighter::kBook:
        c.rect(i(hand.x) - 4, i(hand.y) - 3, 7, 8, C(kCrimson, 8));
        c.rect(i(hand.x) - 4, i(hand.y) - 3, 7, 1, C(kGold, 12));
        c.rect(i(hand.x) + 2, i(hand.y) - 2, 1, 7, C(kCream, 13));
        break;
    case Fighter::kSword: {
        Vec tip = from(hand, s.weapon_angle + 180, u(16));
        c.line(i(hand.x), i(hand.y), i(tip.x), i(tip.y), C(kSteel, 14), 2);
        Vec guard1 = from(hand, s.weapon_angle + 90, 3), guard2 = from(hand, s.weapon_angle - 90, 3);
        c.line(i(guard1.x), i(guard1.y), i(guard2.x), i(guard2.y), C(kGold, 10), 1);
        break;
    }
    }
    if (s.glow)
        for (int y = 0; y < c.h; y++)
            for (int x = 0; x < c.w; x++) shift_level(c, x, y, 3);
    outline(c);
    return c;
}

// The fallen pose: the standing figure laid on its back, head to the
// left, feet to the right.
Canvas lying(const Canvas& standing) {
    Canvas c(kFighterH, 34);
    for (int y = 0; y < standing.h; y++)
        for (int x = 0; x < standing.w; x++) {
            uint8_t p = standing.at(x, y);
            if (p != kClear) c.put(y, c.h - 1 - (x - 14), p);
        }
    return c;
}

std::vector<Canvas> fighter_poses(const Fighter& f) {
    const Stance stand{0, 0, -10, 10, 8, -10, 150, false};
    std::vector<Canvas> p;
    p.push_back(draw_fighter(f, stand));                                     // 0 standing
    p.push_back(draw_fighter(f, {25, 5, 20, 25, 60, -40, 110, false}));      // 1 weak, kneeling
    p.push_back(lying(draw_fighter(f, {0, 0, -5, 5, 5, -5, 180, false})));   // 2 fallen
    p.push_back(draw_fighter(f, {-8, 2, 60, 40, 15, -20, 100, false}));      // 3 defending
    p.push_back(draw_fighter(f, {-20, 1, -40, -30, 0, -20, 200, false}));    // 4 hurt
    p.push_back(draw_fighter(f, {-5, 0, 150, 140, 8, -10, 180, true}));      // 5 charging
    p.push_back(draw_fighter(f, {12, 0, 95, 70, 20, -15, 95, true}));        // 6 releasing
    p.push_back(draw_fighter(f, {-10, 2, -120, -60, 15, -20, 250, false}));  // 7 winding up
    p.push_back(draw_fighter(f, {25, 3, 80, 20, 40, -35, 100, false}));      // 8 lunging
    p.push_back(draw_fighter(f, {30, 4, 40, -20, 45, -35, 30, false}));      // 9 striking
    p.push_back(draw_fighter(f, {35, 6, 85, 10, 45, -30, 150, false}));      // 10 stealing
    return p;
}

// ============================================================================
// Effects
// ============================================================================
// Strike frames: a slash that opens, flashes and fades, in the member's colour.
Canvas slash(int ramp, int step) {
    Canvas c(36, 36);
    double r0 = 10 + step * 4;
    for (double a = -0.9; a <= 0.9; a += 0.02) {
        for (double w = 0; w < 4 - step; w += 0.5) {
            int x = int(18 + std::cos(a + 2.2) * (r0 + w));
            int y = int(18 + std::sin(a + 2.2) * (r0 + w) + 6);
            c.put(x, y, step == 1 ? C(ramp, 15) : C(ramp, 12 - step * 2 + int(w)));
        }
    }
    if (step == 1)
        for (int k = 0; k < 8; k++)
            c.line(18, 18, int(18 + std::cos(k * 0.785) * 12), int(18 + std::sin(k * 0.785) * 12), C(kCream, 15));
    return c;
}

// A star of light that grows and fades (the bump of enemy on enemy).
Canvas star(int size, int level) {
    Canvas c(2 * size + 1, 2 * size + 1);
    for (int k = 0; k < 8; k++) {
        double len = k % 2 ? size * 0.55 : size;
        c.line(size, size, int(size + std::cos(k * 0.785) * len), int(size + std::sin(k * 0.785) * len),
               C(kGold, level), k % 2 ? 1 : 2);
    }
    c.ellipse(size + 0.5, size + 0.5, 2, 2, C(kCream, 15));
    return c;
}

// Casting sparkles: motes rising around the caster in its colour.
Canvas sparkle(int ramp, int step) {
    Canvas c(28, 44);
    Lcg r{uint32_t(17 + ramp)};
    for (int k = 0; k < 14; k++) {
        int x = r.below(26) + 1, y0 = 40 - r.below(12);
        int y = y0 - step * 3 - (k % 3) * 2;
        if (y < 1) continue;
        int level = 15 - (k + step) % 5;
        c.put(x, y, (k + step) % 4 == 0 ? uint8_t(kGlow0 + (k % 6)) : C(ramp, level));
        if (k % 3 == 0) {
            c.put(x - 1, y, C(ramp, level - 3));
            c.put(x + 1, y, C(ramp, level - 3));
            c.put(x, y - 1, C(ramp, level - 3));
            c.put(x, y + 1, C(ramp, level - 3));
        }
    }
    return c;
}

// Effect 0, spark: a bolt that strikes from above and bursts.
Canvas bolt(int step) {
    Canvas c(48, 80);
    Lcg r{uint32_t(5 + step)};
    if (step < 4) {
        int x = 24, y = 0, end = 20 + step * 18;
        while (y < end) {
            int nx = std::clamp(x + r.below(11) - 5, 6, 42), ny = y + 6;
            c.line(x, y, nx, ny, C(kSky, 15), 2);
            c.line(x + 1, y, nx + 1, ny, uint8_t(kGlow0 + (y / 6) % 6), 1);
            x = nx, y = ny;
        }
    }
    if (step >= 3) {
        double rad = 6 + (step - 3) * 6;
        c.ellipse(24, 70, rad, rad * 0.5, [&](int x, int y) {
            return int((x + y + step) % 3 == 0 ? kGlow0 + (x % 6) : C(kSky, std::max(6, 15 - step)));
        });
    }
    return c;
}

// Effect 1, heal: green motes rising and a ring of light.
Canvas mend(int step) {
    Canvas c(44, 56);
    double rad = 8 + step * 3;
    for (double a = 0; a < 6.283; a += 0.05) {
        int x = int(22 + std::cos(a) * rad), y = int(48 + std::sin(a) * rad * 0.35);
        if ((int(a * 20) + step) % 3) c.put(x, y, C(kJade, 14 - step));
    }
    Lcg r{31};
    for (int k = 0; k < 16; k++) {
        int x = 6 + r.below(32), y = 50 - r.below(20) - step * 5;
        if (y > 1) c.put(x, y, k % 4 == 0 ? uint8_t(kGlow0 + k % 6) : C(kJade, 15 - k % 4));
    }
    return c;
}

// Effect 2, shards: the warden's stones rain down and burst into dust.
Canvas shards(int step) {
    Canvas c(56, 72);
    Lcg r{uint32_t(11)};
    for (int k = 0; k < 7; k++) {
        double x = 6 + r.below(44), y0 = -10.0 - r.below(24);
        double y = y0 + step * 16;
        if (y > 60) continue;
        double s = 3 + r.below(3);
        std::vector<Pt> stone = {{x - s, y}, {x, y - s * 1.3}, {x + s, y - s * 0.2}, {x + s * 0.4, y + s}};
        c.polygon(stone, [&](int px, int py) { return int(shade(kSlate, 11.0 - (px - x + py - y) * 0.4, px, py)); });
        c.line(int(x), int(y - s * 1.3), int(x - 2), int(y - s * 1.3 - 6), C(kGrey, 7));
    }
    if (step >= 3) {
        double rad = 8 + (step - 3) * 7;
        c.ellipse(28, 64, rad, rad * 0.4,
                  [&](int x, int y) { return (x * 7 + y * 3 + step) % 4 == 0 ? int(C(kWood, 9 - (step - 3))) : -1; });
    }
    return c;
}

// Effect 3, flare: the lantern's fire swells around the enemies and dies.
Canvas flare(int step) {
    Canvas c(52, 64);
    double grow = step < 4 ? 6 + step * 6 : 24 - (step - 4) * 5;
    for (int y = 0; y < c.h; y++)
        for (int x = 0; x < c.w; x++) {
            double dx = (x - 26) / grow, dy = (y - 56) / (grow * 1.9);
            double d = dx * dx + dy * dy;
            if (d > 1 || y > 60) continue;
            // Tongues of flame: the edge ripples with height.
            double edge = 0.75 + 0.25 * std::sin(y * 0.7 + x * 0.3 + step);
            if (d > edge) continue;
            int level = int(15 - d * 9 - step * 0.5);
            c.put(x, y, d < 0.15 ? uint8_t(kFlicker0 + (x + y) % 3) : C(kFire, level));
        }
    return c;
}

// ============================================================================
// The enemies of the fields, the forest and the castle
// ============================================================================
// Light falls from the upper left: a shader darkening to the right and down.
Shader lit(int ramp, double base, double x0, double y0, double per_x = 0.15, double per_y = 0.1) {
    return [=](int x, int y) { return int(shade(ramp, base - (x - x0) * per_x - (y - y0) * per_y, x, y)); };
}

// A bandit: the party's own build in a dark green cloak and a scarf over
// the face, short blade in hand, turned to face the party. It lunges to
// strike and reaches for a purse to steal.
const Fighter kBandit = {9,     kGrey, 3,    kWood,           5,     kCrimson, kGrey, kWood,
                         false, false, true, Fighter::kSword, kJade, true};

std::vector<Canvas> bandit_frames() {
    const Stance poses[] = {
        {0, 0, -10, 10, 8, -10, 150, false},  {4, 1, -4, 14, 10, -12, 140, false},
        {8, 2, 2, 16, 12, -14, 130, false},    // idle: a crouch that sways
        {25, 3, 80, 20, 40, -35, 100, false},  // lunge
        {35, 6, 85, 10, 45, -30, 150, false},  // the grab
    };
    std::vector<Canvas> frames;
    for (const Stance& s : poses) frames.push_back(draw_fighter(kBandit, s).mirrored());
    return frames;
}

// A toadstool witch: a squat figure in a violet robe under a great spotted
// cap, with yellow eyes in its shadow and a crooked wand. It raises the
// wand in a haze of spores to cast and butts with its cap to strike.
Canvas witch(double bob, double arms, bool casting, double lean) {
    Canvas c(60, 66);
    const double y0 = 2 + bob, cx = 28 + lean;
    c.ellipse(29, 63, 17, 2.5, C(kGrey, 2));
    // The far arm, then the robe.
    c.line(int(cx - 7), int(y0 + 36), int(cx - 13), int(y0 + 46), C(kViolet, 4), 3);
    c.polygon({{cx - 9, y0 + 30}, {cx + 9, y0 + 30}, {45, 62}, {12, 62}}, lit(kViolet, 8.5, 12, 30, 0.12, 0.04));
    for (int x = 12; x < 46; x += 4) c.rect(x, 60, 2, 2, C(kJade, 9));  // a mossy hem
    c.rect(int(cx - 7), int(y0 + 44), 15, 2, C(kJade, 7));              // the sash
    // The face in the cap's shadow, then the cap and its gills.
    c.ellipse(cx + 1, y0 + 29, 8, 6.5, lit(kCream, 9.5, cx - 7, y0 + 23, 0.2, 0.2));
    c.ellipse(cx, y0 + 19, 24, 14, [&](int x, int y) {
        if (y > y0 + 24) return -1;
        double dx = (x + 0.5 - cx) / 24, dy = (y + 0.5 - y0 - 19) / 14;
        return int(shade(kCrimson, 11.5 - dx * 2.5 - dy * 3 - (dx * dx + dy * dy) * 2, x, y));
    });
    c.rect(int(cx - 21), int(y0 + 24), 43, 2, [&](int x, int y) { return int(C(kCream, (x % 2) ? 7 : 9)) + 0 * y; });
    const double spots[][3] = {{-12, 12, 3.5}, {-2, 9, 4.5},   {10, 12, 3.5},
                               {17, 18, 2.5},  {-18, 19, 2.2}, {3, 17, 2.5}};
    for (const auto& s : spots)
        c.ellipse(cx + s[0], y0 + s[1], s[2], s[2] * 0.75, lit(kCream, 15, cx + s[0] - 3, y0 + s[1] - 2, 0.3, 0.3));
    // Eyes toward the party, glowing while it casts.
    uint8_t eye = casting ? uint8_t(kGlow0 + 1) : C(kGold, 14);
    c.rect(int(cx + 2), int(y0 + 28), 2, 2, eye);
    c.rect(int(cx + 7), int(y0 + 28), 2, 2, eye);
    c.rect(int(cx + 3), int(y0 + 32), 4, 1, C(kGrey, 2));
    // The near arm and its wand, raised by `arms`.
    double hx = cx + 12 + 6 * arms, hy = y0 + 44 - 22 * arms;
    c.line(int(cx + 7), int(y0 + 36), int(hx), int(hy), C(kViolet, 7), 3);
    c.rect(int(hx), int(hy), 3, 3, C(kCream, 11));
    double tx = hx + 5 + 2 * arms, ty = hy - 9 - 3 * arms;
    c.line(int(hx + 1), int(hy + 2), int(tx), int(ty), C(kWood, 6), 1);
    c.line(int(tx), int(ty), int(tx + 2), int(ty - 1), C(kWood, 6), 1);
    c.ellipse(tx + 2, ty - 2, 2, 2, casting ? solid(uint8_t(kGlow0 + 3)) : solid(C(kJade, 12)));
    if (casting) {
        Lcg r{uint32_t(41 + int(arms * 10))};
        for (int k = 0; k < 18; k++) {
            int sx = int(tx) - 10 + r.below(22), sy = int(ty) - 12 + r.below(20);
            c.put(sx, sy, k % 3 ? C(kJade, 12 + k % 4) : uint8_t(kGlow0 + k % 6));
        }
    }
    outline(c);
    return c;
}

std::vector<Canvas> witch_frames() {
    return {witch(0, 0, false, 0),   witch(-1, 0.1, false, 0), witch(-2, 0, false, 0),  // idle
            witch(-2, 0.6, true, 0), witch(-3, 1.0, true, 0),                           // cast
            witch(0, 0.3, false, 4), witch(1, 0.1, false, 8)};                          // attack
}

// A green jelly, clear enough to show the bubbles inside and a dark core;
// at `scale` 0.5 it is one of the small jellies it splits into.
Canvas jelly(double scale, double squash, double lean, bool bite) {
    const int w = int(72 * scale) + 4, h = int(48 * scale) + 4;
    Canvas c(w, h);
    const double rx = 26 * scale * (1 + squash * 0.2), ry = 21 * scale * (1 - squash * 0.2);
    const double cx = 2 + 30 * scale + lean * scale, cy = h - 2 - ry, floor_y = h - 3;
    c.ellipse(cx, cy, rx, ry, [&](int x, int y) {
        if (y > floor_y) return -1;
        double dx = (x + 0.5 - cx) / rx, dy = (y + 0.5 - cy) / ry;
        double d = dx * dx + dy * dy;
        // Clear in the middle, denser at the rim, like a drop of jelly.
        double level = 9.5 - dx * 1.5 - dy * 2 + d * 2.5;
        return int(shade(kJade, level, x, y));
    });
    c.ellipse(cx - rx * 0.3, cy + ry * 0.35, rx * 0.2, ry * 0.18, lit(kJade, 6.5, cx - rx * 0.5, cy, 0.2, 0.2));
    Lcg r{uint32_t(scale * 100)};
    for (int k = 0; k < int(8 * scale) + 2; k++) {
        double bx = cx + (r.below(100) - 50) * rx / 90, by = cy + (r.below(100) - 40) * ry / 110;
        double br = (1.0 + r.below(3)) * scale;
        c.ellipse(bx, by, br, br, C(kJade, 13));
        c.put(int(bx - br * 0.4), int(by - br * 0.4), C(kGrey, 15));
    }
    c.ellipse(cx - rx * 0.45, cy - ry * 0.55, 4 * scale, 2.5 * scale, C(kJade, 15));  // shine
    const int ey = int(cy - ry * 0.15), ex = int(cx + rx * 0.2);
    const int es = scale > 0.7 ? 4 : 2, gap = scale > 0.7 ? 4 : 2;
    for (int eye = 0; eye < 2; eye++) {
        int x0 = ex + eye * (es + gap);
        c.rect(x0, ey, es, es + 1, C(kGrey, 15));
        c.rect(x0 + es / 2, ey + 1, (es + 1) / 2, (es + 1) / 2, C(kGrey, 0));
    }
    if (bite) c.rect(ex + 1, ey + es + 3, es * 3, es, C(kCrimson, 3));
    c.rect(int(cx - rx + 3), int(floor_y), int(rx * 2) - 6, 1, C(kJade, 3));
    outline(c);
    return c;
}

std::vector<Canvas> jelly_frames(double scale) {
    return {jelly(scale, 0, 0, false), jelly(scale, 0.45, 0, false), jelly(scale, -0.3, 0, false),  // idle
            jelly(scale, -0.5, 3, false), jelly(scale, 0.6, 7, true)};                              // attack
}

// A goblin drummer: a green little goblin with a red war drum on its belly.
// Its idle frames beat the drum (that is how it calls the others), and it
// strikes with a stick.
Canvas goblin(double left_stick, double right_stick, double swing, double bob) {
    Canvas c(60, 60);
    const double y0 = 4 + bob;
    c.ellipse(28, 57, 16, 2.5, C(kGrey, 2));
    // Legs and feet.
    c.line(21, int(y0 + 38), 19, 54, C(kJade, 5), 4);
    c.line(31, int(y0 + 38), 33, 54, C(kJade, 4), 4);
    c.rect(15, 53, 7, 3, C(kWood, 4));
    c.rect(31, 53, 7, 3, C(kWood, 4));
    // Body in a leather vest.
    c.ellipse(26, y0 + 28, 11, 13, lit(kJade, 9, 15, y0 + 16));
    c.polygon({{17, y0 + 18}, {35, y0 + 18}, {36, y0 + 36}, {16, y0 + 36}}, lit(kWood, 7, 16, y0 + 18, 0.12, 0.05));
    // The drum: a red shell, a pale head toward the viewer, cords.
    c.ellipse(28, y0 + 34, 12, 8, lit(kCrimson, 9, 16, y0 + 26, 0.18, 0.1));
    c.ellipse(28, y0 + 28, 12, 4, lit(kCream, 14, 16, y0 + 24, 0.12, 0.3));
    for (int k = 0; k < 6; k++) c.line(18 + 4 * k, int(y0 + 31), 20 + 4 * k, int(y0 + 40), C(kGold, 10));
    // The far arm comes round the drum, its stick over the drum head.
    double fx = 14 + 2 * left_stick, fy = y0 + 26 - 10 * left_stick;
    c.line(18, int(y0 + 20), int(fx), int(fy), C(kJade, 5), 3);
    c.line(int(fx), int(fy), int(fx + 9), int(fy - 2 + 6 * left_stick), C(kWood, 9), 2);
    // Head: big ears, a long nose toward the party, red eyes.
    const double hx = 27, hy = y0 + 10;
    c.polygon({{hx - 6, hy - 1}, {hx - 17, hy - 7}, {hx - 7, hy + 4}}, lit(kJade, 9, hx - 17, hy - 7, 0.1, 0.1));
    c.polygon({{hx + 6, hy - 1}, {hx + 16, hy - 8}, {hx + 8, hy + 4}}, lit(kJade, 10, hx + 6, hy - 8, 0.1, 0.1));
    c.ellipse(hx, hy, 8, 8, lit(kJade, 11, hx - 8, hy - 8, 0.2, 0.15));
    c.polygon({{hx + 5, hy}, {hx + 12, hy + 3}, {hx + 5, hy + 4}}, C(kJade, 9));
    c.rect(int(hx + 1), int(hy - 2), 2, 2, C(kCrimson, 14));
    c.rect(int(hx + 5), int(hy - 2), 2, 2, C(kCrimson, 14));
    c.line(int(hx), int(hy + 5), int(hx + 5), int(hy + 6), C(kGrey, 2));
    c.put(int(hx + 2), int(hy + 6), C(kCream, 15));  // a tooth
    // A feathered band round the head.
    c.rect(int(hx - 7), int(hy - 6), 15, 2, C(kCrimson, 8));
    c.line(int(hx - 5), int(hy - 7), int(hx - 9), int(hy - 15), C(kGold, 12), 1);
    // The near arm and stick; `swing` takes it out to strike.
    double nx = 38 + 2 * right_stick + 12 * swing, ny = y0 + 28 - 10 * right_stick - 8 * swing;
    c.line(34, int(y0 + 22), int(nx), int(ny), C(kJade, 8), 3);
    double sx = nx + 2 + 10 * swing, sy = ny - 10 + 12 * right_stick + 4 * swing;
    c.line(int(nx), int(ny), int(sx), int(sy), C(kWood, 10), 2);
    c.ellipse(sx, sy, 1.8, 1.8, C(kCream, 12));
    outline(c);
    return c;
}

std::vector<Canvas> goblin_frames() {
    return {goblin(0, 1, 0, 0), goblin(1, 0, 0, -1), goblin(0, 1, 0, 0),  // idle: the drum beats
            goblin(0.5, 1.4, 0.6, -1), goblin(0, 0.2, 1.0, 1)};           // attack
}

// A bat of the castle: wings up, level and down as it idles; it dives
// with its fangs bared to strike.
Canvas bat(double wing, double dive) {
    Canvas c(56, 44);
    const double bx = 28 + dive * 6, by = 20 + dive * 6;
    auto wing_shape = [&](int side) {
        double tip_y = by - 14 * wing, tip_x = bx + side * 25;
        std::vector<Pt> w = {{bx + side * 3, by - 3}, {bx + side * 12, by - 6 - 8 * wing}, {tip_x, tip_y}};
        // The scalloped lower edge, from the tip back to the body.
        for (int k = 3; k >= 1; k--) {
            double t = k / 4.0;
            w.push_back({bx + side * (3 + 22 * t), by + 4 - 10 * wing * t + 3});
            w.push_back({bx + side * (3 + 22 * t - 3), by + 4 - 10 * wing * (t - 0.1)});
        }
        w.push_back({bx + side * 2, by + 4});
        c.polygon(w, lit(kViolet, side < 0 ? 6 : 5, bx - 25, by - 20, 0.04, 0.12));
        c.line(int(bx + side * 3), int(by - 3), int(tip_x), int(tip_y), C(kViolet, 8));
    };
    wing_shape(-1);
    wing_shape(1);
    c.ellipse(bx, by, 5.5, 7, lit(kWood, 6, bx - 5, by - 7, 0.2, 0.15));
    c.polygon({{bx - 4, by - 5}, {bx - 3, by - 11}, {bx - 1, by - 6}}, C(kWood, 5));
    c.polygon({{bx + 1, by - 6}, {bx + 4, by - 11}, {bx + 4, by - 5}}, C(kWood, 4));
    c.put(int(bx) - 2, int(by) - 3, C(kCrimson, 12));
    c.put(int(bx) + 2, int(by) - 3, C(kCrimson, 12));
    if (dive > 0) {
        c.put(int(bx) - 1, int(by) + 1, C(kCream, 15));
        c.put(int(bx) + 1, int(by) + 1, C(kCream, 15));
    }
    outline(c);
    return c;
}

std::vector<Canvas> bat_frames() {
    return {bat(1, 0), bat(0.2, 0), bat(-0.7, 0),  // idle: the wings beat
            bat(1.1, 0.5), bat(-0.8, 1.5)};        // attack: the dive
}

// A bone sorcerer: a skull and bony hands in a tattered night-blue robe, a staff
// crowned with a green flame. It lifts the staff to call up its magic (and
// its bats) and swings it to strike.
Canvas sorcerer(double bob, double staff_up, double swing, bool casting) {
    Canvas c(64, 96);
    const double y0 = 16 + bob;
    c.ellipse(30, 93, 16, 2.5, C(kGrey, 2));
    // The robe, ragged at the hem, floating above the ground.
    std::vector<Pt> robe = {{22, y0 + 20}, {38, y0 + 20}, {46, y0 + 70}};
    for (int k = 0; k < 6; k++) robe.push_back({46 - (k + 0.5) * 30 / 6.0, y0 + (k % 2 ? 66 : 73)});
    robe.push_back({14, y0 + 70});
    c.polygon(robe, lit(kWater, 7, 14, y0 + 20, 0.14, 0.03));
    c.line(30, int(y0 + 24), 30, int(y0 + 68), C(kWater, 3));
    c.rect(21, int(y0 + 38), 19, 2, C(kGold, 7));
    // The hood, and the skull inside it.
    c.ellipse(30, y0 + 12, 11, 12, lit(kWater, 6, 19, y0, 0.12, 0.1));
    c.ellipse(31, y0 + 13, 7, 8, lit(kCream, 14, 24, y0 + 5, 0.25, 0.15));
    c.rect(26, int(y0 + 19), 10, 3, [&](int x, int y) { return int(C(kCream, (x % 2) ? 12 : 5)) + 0 * y; });
    uint8_t eye = casting ? uint8_t(kGlow0 + 2) : C(kJade, 13);
    c.rect(29, int(y0 + 11), 3, 3, C(kGrey, 0));
    c.rect(34, int(y0 + 11), 3, 3, C(kGrey, 0));
    c.put(30, int(y0 + 12), eye);
    c.put(35, int(y0 + 12), eye);
    c.put(33, int(y0 + 16), C(kGrey, 1));  // the nose hole
    // The far arm, a bare bone.
    c.line(22, int(y0 + 26), 16, int(y0 + 40), C(kCream, 10), 2);
    c.line(16, int(y0 + 40), 14, int(y0 + 44), C(kCream, 12), 1);
    // The staff in the near hand.
    double hx = 42 + 4 * staff_up + 8 * swing, hy = y0 + 40 - 16 * staff_up - 6 * swing;
    c.line(37, int(y0 + 26), int(hx), int(hy), C(kWater, 8), 4);
    double top_x = hx + 2 + 10 * swing, top_y = hy - 30 + 6 * swing;
    double foot_x = hx - 2 - 4 * swing, foot_y = hy + 20;
    c.line(int(foot_x), int(foot_y), int(top_x), int(top_y), C(kWood, 4), 2);
    c.rect(int(hx) - 1, int(hy) - 1, 4, 3, C(kCream, 13));
    c.ellipse(top_x + 1, top_y - 2, 3.5, 3.5, lit(kCream, 13, top_x - 3, top_y - 6, 0.3, 0.3));
    for (int k = 0; k < 5; k++) {
        int fx = int(top_x) - 2 + k, fy = int(top_y) - 6 - (k == 2 ? 6 : k % 2 ? 3 : 1) - (casting ? 3 : 0);
        c.line(fx, int(top_y) - 5, fx, fy, k == 2 ? uint8_t(kGlow0 + 1) : C(kJade, 12 + k % 3));
    }
    if (casting)
        for (int k = 0; k < 10; k++)
            c.put(int(top_x) + int(9 * std::cos(k * 0.63)), int(top_y - 4 + 7 * std::sin(k * 0.63)),
                  k % 2 ? uint8_t(kGlow0 + k % 6) : C(kJade, 15));
    outline(c);
    return c;
}

std::vector<Canvas> sorcerer_frames() {
    return {sorcerer(0, 0, 0, false),      sorcerer(-1, 0, 0, false),  sorcerer(-2, 0, 0, false),  // idle
            sorcerer(-2, 0.6, 0, true),    sorcerer(-3, 1.0, 0, true),                             // cast
            sorcerer(-1, 0.4, 0.3, false), sorcerer(1, 0, 1.0, false)};                            // attack
}

// The shadow lord of Vantaro: a tall figure in dark plate under a horned
// helm and a long cloak, a broad sword toward the party and the stolen
// lantern in the other hand, its light dimmed. In its second form the
// armour is cracked, shadow fire pours from the cracks and the lantern is
// gone from its hand.
struct LordPose {
    double bob, cloak, lantern_up, sword;  // sword: 0 held low, 1 raised, 2 struck down
    bool casting;
};

void lord_cracks(Canvas& c, double y0) {
    const int cracks[][4] = {{36, 42, 44, 52}, {44, 52, 40, 60}, {44, 52, 52, 58}, {30, 66, 38, 74}, {46, 24, 50, 31}};
    for (const auto& k : cracks) {
        c.line(k[0], int(y0 + k[1]), k[2], int(y0 + k[3]), kFlicker0 + (k[0] % 3));
        c.line(k[0] + 1, int(y0 + k[1]), k[2] + 1, int(y0 + k[3]), C(kFire, 14));
    }
}

// A tongue of violet shadow fire rising from (fx, fy), flickering by `phase`.
void flame_tongue(Canvas& c, double fx, double fy, double width, double height, int phase) {
    std::vector<Pt> edge = {{fx - width, fy}};
    for (int k = 1; k <= 4; k++) {
        double t = k / 5.0, wob = std::sin(t * 6 + phase * 1.7) * width * 0.35;
        edge.push_back({fx - width * (1 - t) + wob, fy - height * t});
    }
    edge.push_back({fx + std::sin(phase * 2.1) * width * 0.5, fy - height});
    for (int k = 4; k >= 1; k--) {
        double t = k / 5.0, wob = std::sin(t * 5 + phase * 1.3 + 1) * width * 0.35;
        edge.push_back({fx + width * (1 - t) + wob, fy - height * t});
    }
    edge.push_back({fx + width, fy});
    c.polygon(edge, [&](int x, int y) {
        double t = (fy - y) / height, side = std::fabs(x - fx) / width;
        if (side < 0.3 && t < 0.6 && (x + y + phase) % 3 == 0) return int(kGlow0 + (x + 2 * y + phase) % 6);
        return int(shade(kViolet, 13 - t * 6 - side * 3, x, y));
    });
}

void shadow_flames(Canvas& c, double y0, int phase) {
    // Rising from the shoulders, the helm and along the cloak.
    const double roots[][4] = {{24, 30, 8, 30}, {60, 30, 8, 34},  {42, 16, 6, 20}, {16, 70, 7, 36},
                               {66, 66, 7, 40}, {14, 100, 8, 30}, {70, 100, 8, 32}};
    for (int k = 0; k < 7; k++)
        flame_tongue(c, roots[k][0], y0 + roots[k][1], roots[k][2], roots[k][3] * (0.85 + 0.15 * ((k + phase) % 3)),
                     phase + k);
}

Canvas shadow_lord(const LordPose& p, bool broken) {
    Canvas c(104, 116);
    const double y0 = 6 + p.bob;
    c.ellipse(42, 112, 26, 3.5, C(kGrey, 1));
    // The cloak behind, swaying.
    c.polygon(
        {{26, y0 + 24}, {58, y0 + 24}, {66 + p.cloak * 3, y0 + 104}, {46, y0 + 100}, {16 + p.cloak * 3, y0 + 106}},
        lit(broken ? kViolet : kWater, broken ? 4 : 4.5, 16, y0 + 24, 0.04, 0.02));
    if (broken) shadow_flames(c, y0, int(p.bob * 2 + p.sword * 3) & 7);
    // Legs in greaves.
    auto plate = [](double base, double x0, double y_0) { return lit(kSteel, base, x0, y_0, 0.16, 0.03); };
    c.polygon({{30, y0 + 66}, {40, y0 + 66}, {39, y0 + 102}, {28, y0 + 102}}, plate(4, 28, y0 + 66));
    c.polygon({{44, y0 + 66}, {54, y0 + 66}, {56, y0 + 102}, {45, y0 + 102}}, plate(3, 44, y0 + 66));
    c.rect(25, int(y0 + 100), 15, 5, plate(3, 25, y0 + 100));
    c.rect(44, int(y0 + 100), 16, 5, plate(3, 44, y0 + 100));
    c.rect(30, int(y0 + 80), 10, 2, C(kSteel, 6));  // knee plates
    c.rect(44, int(y0 + 80), 11, 2, C(kSteel, 5));
    // The far arm holding the lantern.
    double lx = 18 - 2 * p.lantern_up, ly = y0 + 62 - 24 * p.lantern_up;
    c.line(28, int(y0 + 30), int(lx), int(ly) - 6, plate(3, 16, y0 + 30), 6);
    // Body: breastplate with a ridge, a skirt of plates, a belt.
    c.polygon({{26, y0 + 24}, {58, y0 + 24}, {54, y0 + 56}, {30, y0 + 56}}, plate(5, 26, y0 + 24));
    c.line(42, int(y0 + 26), 42, int(y0 + 54), C(kSteel, 8));
    c.polygon({{29, y0 + 56}, {55, y0 + 56}, {58, y0 + 72}, {26, y0 + 72}}, plate(4, 26, y0 + 56));
    for (int k = 0; k < 4; k++) c.line(27 + 8 * k, int(y0 + 58), 26 + 8 * k, int(y0 + 71), C(kSteel, 3));
    c.rect(29, int(y0 + 54), 27, 3, C(kGold, 5));
    // Shoulder plates.
    c.ellipse(26, y0 + 27, 9, 6, plate(6, 17, y0 + 21));
    c.ellipse(58, y0 + 27, 9, 6, plate(4, 49, y0 + 21));
    // The horned helm with a slit of a visor.
    const double hx = 42, hy = y0 + 13;
    c.polygon({{hx - 4, hy - 5}, {hx - 13, hy - 14}, {hx - 12, hy - 22}, {hx - 8, hy - 11}}, C(kGrey, 4));
    if (!broken) c.polygon({{hx + 4, hy - 5}, {hx + 13, hy - 14}, {hx + 12, hy - 22}, {hx + 8, hy - 11}}, C(kGrey, 3));
    c.ellipse(hx, hy, 9, 11, plate(6, hx - 9, hy - 11));
    c.rect(int(hx - 1), int(hy - 10), 2, 20, C(kSteel, 8));
    c.rect(int(hx + 1), int(hy - 1), 8, 2, C(kGrey, 0));
    uint8_t eye = broken || p.casting ? uint8_t(kGlow0 + 4) : C(kGold, 9);
    c.rect(int(hx + 3), int(hy - 1), 2, 2, eye);
    c.rect(int(hx + 7), int(hy - 1), 2, 2, eye);
    if (broken) lord_cracks(c, y0);
    // The lantern, brass with a dimmed flame; raised to cast, bright then.
    if (!broken) {
        int lxi = int(lx) - 5, lyi = int(ly) - 4;
        c.line(lxi + 5, lyi - 4, lxi + 5, lyi, C(kGold, 5));
        c.rect(lxi, lyi, 11, 2, C(kGold, 7));
        c.rect(lxi + 1, lyi + 2, 9, 9, [&](int x, int y) {
            if (x == lxi + 1 || x == lxi + 9) return int(C(kGold, 6));
            bool core = std::hypot(x - lxi - 5.0, y - lyi - 7.0) < 2.2;
            if (p.casting) return core ? int(C(kFire, 15)) : int(kFlicker0 + (x + y) % 3);
            return core ? int(kFlicker0 + (x + y) % 3) : int(C(kFire, 6 + (x + y) % 2));
        });
        c.rect(lxi, lyi + 11, 11, 2, C(kGold, 5));
        // The lantern's light on the armour near it.
        double reach = p.casting ? 26 : 14;
        for (int y = 0; y < c.h; y++)
            for (int x = 0; x < c.w; x++) {
                double d = std::hypot(x - lx, y - ly - 3);
                if (d < reach && d > 7 && c.at(x, y) < 240 && ramp_of(c.at(x, y)) != kGold)
                    shift_level(c, x, y, (p.casting ? 4.0 : 2.5) * (1 - d / reach));
            }
        if (p.casting)
            for (int k = 0; k < 12; k++)
                c.put(int(lx + 18 * std::cos(k * 0.52)), int(ly + 3 + 14 * std::sin(k * 0.52)), kGlow0 + k % 6);
    } else {
        // An open hand of shadow fire instead.
        flame_tongue(c, lx, ly, 6 + 3 * p.lantern_up, 18 + 12 * p.lantern_up, int(p.bob * 3) + 5);
    }
    // The near arm and the broad sword.
    double sx = 62 + 6 * std::min(p.sword, 1.0) + (p.sword > 1 ? 8 : 0),
           sy = y0 + 50 - 26 * std::min(p.sword, 1.0) + (p.sword > 1 ? 22 : 0);
    c.line(56, int(y0 + 30), int(sx), int(sy), plate(5, 54, y0 + 30), 6);
    double angle = p.sword <= 1 ? 160 - 140 * p.sword : 110;
    Vec hand{sx, sy};
    Vec tip = from(hand, angle + 180, 38), pommel = from(hand, angle, 6);
    c.line(int(pommel.x), int(pommel.y), int(tip.x), int(tip.y), C(kSteel, 12), 3);
    c.line(int(hand.x), int(hand.y), int(tip.x), int(tip.y), broken ? C(kViolet, 11) : C(kSteel, 14), 1);
    Vec guard1 = from(hand, angle + 90, 6), guard2 = from(hand, angle - 90, 6);
    c.line(int(guard1.x), int(guard1.y), int(guard2.x), int(guard2.y), C(kGold, 6), 2);
    c.rect(int(sx) - 2, int(sy) - 2, 5, 5, plate(6, sx - 2, sy - 2));
    outline(c);
    return c;
}

std::vector<Canvas> shadow_lord_frames(bool broken) {
    const LordPose poses[] = {
        {0, 0, 0, 0, false},    {-1, 1, 0, 0, false},   {-2, 2, 0, 0, false},  // idle
        {-2, 1, 0.6, 0, true},  {-3, 2, 1.0, 0, true},                         // cast
        {-1, 0, 0, 1.0, false}, {1, -1, 0, 2.0, false},                        // attack
    };
    std::vector<Canvas> frames;
    for (const LordPose& p : poses) frames.push_back(shadow_lord(p, broken));
    return frames;
}

// ============================================================================
// The magic effects of the forest and the castle
// ============================================================================
// Effect 4, frost: ice grows out of the ground in sharp crystals, snow
// swirls, and it shatters into glitter.
Canvas frost(int step) {
    Canvas c(56, 72);
    const double grow = step < 4 ? (step + 1) / 4.0 : 1.0;
    if (step < 5) {
        const double spikes[][3] = {{28, 0, 44}, {18, -0.35, 30}, {38, 0.35, 32}, {10, -0.6, 18}, {46, 0.6, 20}};
        for (const auto& s : spikes) {
            double bx = s[0], lean = s[1], len = s[2] * grow;
            double tx = bx + lean * len, ty = 66 - len;
            c.polygon({{bx - 4, 66}, {tx, ty}, {bx + 4, 66}}, [&](int x, int y) {
                double side = x < bx + lean * (66 - y) ? 13.5 : 9.5;
                return int(shade(kSky, side + (66 - y) * 0.04, x, y));
            });
            c.line(int(bx), 66, int(tx), int(ty), C(kGrey, 15));
        }
    }
    Lcg r{uint32_t(61 + step)};
    for (int k = 0; k < 14 + step * 4; k++) {
        int x = r.below(56), y = r.below(68);
        if (step >= 5 || k % 2) c.put(x, y, k % 3 ? C(kSky, 15) : uint8_t(kGlow0 + k % 6));
        else c.put(x, y, C(kGrey, 15));
    }
    return c;
}

// Effect 5, gust: a whirl of wind arcs and torn leaves sweeping across.
Canvas gust(int step) {
    Canvas c(64, 64);
    for (int k = 0; k < 4; k++) {
        double rad = 8 + k * 6, start = step * 0.9 + k * 1.3;
        for (double a = 0; a < 2.6; a += 0.04) {
            double ang = start + a;
            int x = int(32 + std::cos(ang) * rad * 1.4 + (step - 3) * 3),
                y = int(36 + std::sin(ang) * rad * 0.7 - k * 3);
            c.put(x, y, C(k % 2 ? kCream : kSky, int(15 - a * 3)));
        }
    }
    Lcg r{uint32_t(73)};
    for (int k = 0; k < 7; k++) {
        double ang = r.below(628) / 100.0 + step * 0.8, rad = 6 + r.below(22);
        int x = int(32 + std::cos(ang) * rad * 1.4), y = int(34 + std::sin(ang) * rad * 0.7 - step * 2);
        c.rect(x, y, 3, 2, C(kGrass, 9 + k % 4));
        c.put(x + 2, y - 1, C(kGrass, 13));
    }
    return c;
}

// Effect 6, thunder: the sky splits over every enemy, three forks strike
// and the ground flashes white and gold.
Canvas thunder(int step) {
    Canvas c(64, 96);
    if (step < 5) {
        for (int fork = 0; fork < 3; fork++) {
            Lcg r{uint32_t(90 + fork * 7 + step)};
            int x = 16 + fork * 16, y = 0, end = std::min(90, 30 + step * 22);
            while (y < end) {
                int nx = std::clamp(x + r.below(13) - 6, 4, 60), ny = y + 7;
                c.line(x, y, nx, ny, C(kGold, 15), 2);
                c.line(x + 1, y, nx + 1, ny, C(kCream, 15), 1);
                if (r.below(4) == 0) c.line(nx, ny, nx + r.below(15) - 7, ny + 8, C(kGold, 12));
                x = nx, y = ny;
            }
        }
    }
    if (step >= 2) {
        double rad = 10 + (step - 2) * 7;
        c.ellipse(32, 88, rad, rad * 0.3, [&](int x, int y) {
            if (step >= 5 && (x + y) % 2) return -1;
            return int((x * 3 + y + step) % 4 == 0 ? C(kCream, 15) : C(kGold, std::max(8, 16 - step)));
        });
    }
    return c;
}

// Effect 7, poison cloud: a green-violet fog that swells, bubbles and
// drifts away.
Canvas poison_cloud(int step) {
    Canvas c(64, 56);
    const double grow = step < 3 ? 0.45 + step * 0.25 : 1.0, fade = step < 4 ? 0 : (step - 3) * 0.22;
    const double puffs[][3] = {{20, 34, 12}, {34, 28, 14}, {46, 36, 11}, {28, 42, 12}, {42, 44, 10}};
    for (const auto& p : puffs)
        c.ellipse(32 + (p[0] - 32) * grow, 30 + (p[1] - 30) * grow - step, p[2] * grow, p[2] * grow * 0.8,
                  [&](int x, int y) {
                      if (dither(x, y, fade)) return -1;
                      double l = 10 - (y - p[1] + p[2]) * 0.25;
                      return int((x + 2 * y) % 7 == 0 ? C(kViolet, int(l)) : shade(kJade, l, x, y));
                  });
    Lcg r{uint32_t(7 + step)};
    for (int k = 0; k < 8; k++) {
        int x = 14 + r.below(36), y = 18 + r.below(30) - step * 2;
        c.ellipse(x, y, 1.6, 1.6, C(kJade, 14));
        c.put(x, y - 1, C(kGrey, 15));
    }
    return c;
}

// Effect 8, hush: rings of pale light close in on the mouth and a seal
// shuts it.
Canvas hush(int step) {
    Canvas c(48, 48);
    const double rad = std::max(3.0, 22 - step * 4.0);
    for (int ring = 0; ring < 2; ring++) {
        double r0 = rad + ring * 6;
        for (double a = 0; a < 6.283; a += 0.03) {
            int x = int(24 + std::cos(a) * r0), y = int(24 + std::sin(a) * r0 * 0.8);
            if ((int(a * 12) + step + ring) % 3) c.put(x, y, ring ? C(kSky, 11) : C(kCream, 15));
        }
    }
    if (step >= 3) {
        // The seal: a bar across a circle, in the glow colours.
        c.ellipse(24, 24, 6, 6, [&](int x, int y) { return int(C(kSky, 14 - (x + y) % 2)); });
        c.rect(18, 23, 13, 3, [&](int x, int y) { return int(kGlow0 + (x + y) % 6); });
    }
    return c;
}

// Effect 9, daze: stars wheel round the head.
Canvas daze(int step) {
    Canvas c(52, 36);
    for (int k = 0; k < 4; k++) {
        double a = step * 0.7 + k * 1.571;
        double x = 26 + std::cos(a) * 20, y = 18 + std::sin(a) * 7;
        bool front = std::sin(a) > 0;
        int size = front ? 3 : 2, level = front ? 15 : 11;
        for (int arm = 0; arm < 4; arm++)
            c.line(int(x), int(y), int(x + std::cos(arm * 1.571 + a) * size), int(y + std::sin(arm * 1.571 + a) * size),
                   C(kGold, level));
        c.put(int(x), int(y), k % 2 ? C(kCream, 15) : uint8_t(kGlow0 + k));
    }
    for (double a = 0; a < 6.283; a += 0.2)
        if ((int(a * 5) + step) % 4 == 0) c.put(int(26 + std::cos(a) * 20), int(18 + std::sin(a) * 7), C(kGold, 8));
    return c;
}

// Effect 10, shadow wave: the shadow lord's dark tide rises, rolls over
// the party crested with cold fire, and sinks away in wisps.
Canvas shadow_wave(int step) {
    Canvas c(96, 72);
    const double amp = step < 4 ? 16 + step * 12 : 52 - (step - 3) * 14, fade = step < 4 ? 0 : (step - 3) * 0.25;
    for (int y = 0; y < c.h; y++)
        for (int x = 0; x < c.w; x++) {
            double curl = 0.6 + 0.4 * std::sin(x * 0.09 + step * 0.9) + 0.15 * std::sin(x * 0.31 - step);
            double top = 70 - amp * curl;
            if (y < top || dither(x, y, fade)) continue;
            double depth = y - top;
            if (depth < 2) c.put(x, y, kGlow0 + (x / 2 + step) % 6);
            else c.put(x, y, shade(kViolet, 8 - depth * 0.1, x, y));
        }
    Lcg r{uint32_t(50 + step)};
    for (int k = 0; k < 10; k++) {
        int x = r.below(96), y = int(70 - amp) - 4 - r.below(12);
        c.line(x, y, x + 1, y - 3, C(kViolet, 10));
        c.put(x + 1, y - 4, kGlow0 + k % 6);
    }
    return c;
}

// Effect 11, holy light: a beam of light pours down and widens at the
// ground, rays spread and motes of gold settle.
Canvas holy_light(int step) {
    Canvas c(64, 96);
    const double width = step < 3 ? 5 + step * 5 : 20 - (step - 3) * 3;
    for (int y = 0; y < 92; y++)
        for (int x = 0; x < 64; x++) {
            double d = std::fabs(x - 32) / (width * (0.45 + 0.55 * y / 92.0));
            if (d > 1 || (d > 0.7 && !dither(x, y, (1 - d) / 0.3))) continue;
            if (step >= 5 && dither(x, y, (step - 4) * 0.3)) continue;
            c.put(x, y, d < 0.3 ? C(kCream, 15) : shade(kGold, 15 - d * 4, x, y));
        }
    for (int k = 0; k < 9; k++) {
        double a = 3.1416 + 0.3 + k * 0.32, len = 12 + step * 4;
        c.line(32, 90, int(32 + std::cos(a) * len * 1.6), int(90 + std::sin(a) * len * 0.4), C(kGold, 13));
    }
    Lcg r{uint32_t(3 + step)};
    for (int k = 0; k < 18; k++)
        c.put(4 + r.below(56), 30 + r.below(62), k % 3 ? C(kGold, 15) : uint8_t(kGlow0 + k % 6));
    return c;
}

// Half size, for the figures the enemies cut on the map: each pixel takes
// the colour that most of its 2x2 block has, a clear block stays clear.
Canvas half(const Canvas& src) {
    Canvas c((src.w + 1) / 2, (src.h + 1) / 2);
    for (int y = 0; y < c.h; y++)
        for (int x = 0; x < c.w; x++) {
            uint8_t p[4] = {src.at(2 * x, 2 * y), src.at(2 * x + 1, 2 * y), src.at(2 * x, 2 * y + 1),
                            src.at(2 * x + 1, 2 * y + 1)};
            int best = 0, clear = 0;
            uint8_t colour = kClear;
            for (int i = 0; i < 4; i++) {
                if (p[i] == kClear) {
                    clear++;
                    continue;
                }
                int n = int(std::count(p, p + 4, p[i]));
                if (n > best) best = n, colour = p[i];
            }
            c.put(x, y, clear >= 3 ? kClear : colour);
        }
    return c;
}

}  // namespace

void write_battle_art(Output& out) {
    out.png("pictures/010.png", meadow(), false);
    out.png("pictures/011.png", lakeshore(), false);
    out.png("pictures/012.png", ruins(), false);
    out.png("pictures/013.png", forest_glade(), false);
    out.png("pictures/014.png", castle_hall(), false);

    const std::vector<std::vector<Canvas>> enemies = {
        blob_frames(),  crab_frames(),     warden_frames(),           bandit_frames(),
        witch_frames(), jelly_frames(1),   jelly_frames(0.5),         goblin_frames(),
        bat_frames(),   sorcerer_frames(), shadow_lord_frames(false), shadow_lord_frames(true)};
    for (size_t e = 0; e < enemies.size(); e++) {
        fs::path dir = fs::path("enemies") / num3(e);
        out.clear_pngs(dir);
        for (size_t i = 0; i < enemies[e].size(); i++) out.png(dir / (num3(i) + ".png"), enemies[e][i], true);
        // The enemy as it waits on the map (MGO.MKF entries 20 to 29 for
        // enemies 0 to 9, 35 for the shadow lord): its first two idle
        // frames at half size. The lord's second form never waits on a map.
        if (e > 10) continue;
        fs::path map_dir = fs::path("sprites") / num3(e < 10 ? 20 + e : 35);
        out.clear_pngs(map_dir);
        for (size_t i = 0; i < 2; i++) {
            Canvas small = half(enemies[e][i]);
            outline(small);
            out.png(map_dir / (num3(i) + ".png"), small, true);
        }
    }

    const Fighter party[3] = {kLin, kQiu, kShi};
    for (size_t r = 0; r < 3; r++) {
        fs::path dir = fs::path("fighters") / num3(r);
        out.clear_pngs(dir);
        std::vector<Canvas> poses = fighter_poses(party[r]);
        for (size_t i = 0; i < poses.size(); i++) out.png(dir / (num3(i) + ".png"), poses[i], true);
    }

    // Strike sets 0..2 in the members' colours, the bump, a pause of three
    // quiet frames, then sparkle sets 0..2.
    std::vector<Canvas> hits;
    for (int ramp : {kFire, kViolet, kSteel})
        for (int step = 0; step < 3; step++) hits.push_back(slash(ramp, step));
    for (int k = 0; k < 3; k++) hits.push_back(star(6 + 3 * k, 15 - 2 * k));
    for (int k = 0; k < 3; k++) hits.push_back(star(2, 10));
    for (int ramp : {kFire, kViolet, kSteel})
        for (int step = 0; step < 10; step++) hits.push_back(sparkle(ramp, step));
    out.clear_pngs("hit_effects");
    for (size_t i = 0; i < hits.size(); i++) out.png(fs::path("hit_effects") / (num3(i) + ".png"), hits[i], true);

    out.clear_pngs("effects/000");
    for (int step = 0; step < 6; step++)
        out.png(fs::path("effects/000") / (num3(size_t(step)) + ".png"), bolt(step), true);
    out.clear_pngs("effects/001");
    for (int step = 0; step < 6; step++)
        out.png(fs::path("effects/001") / (num3(size_t(step)) + ".png"), mend(step), true);
    out.clear_pngs("effects/002");
    for (int step = 0; step < 6; step++)
        out.png(fs::path("effects/002") / (num3(size_t(step)) + ".png"), shards(step), true);
    out.clear_pngs("effects/003");
    for (int step = 0; step < 7; step++)
        out.png(fs::path("effects/003") / (num3(size_t(step)) + ".png"), flare(step), true);

    // The effects of the forest and the castle, effects/004 to 011.
    const std::vector<std::function<Canvas(int)>> castle_effects = {frost, gust, thunder,     poison_cloud,
                                                                    hush,  daze, shadow_wave, holy_light};
    for (size_t k = 0; k < castle_effects.size(); k++) {
        fs::path dir = fs::path("effects") / num3(4 + k);
        out.clear_pngs(dir);
        for (int step = 0; step < 7; step++)
            out.png(dir / (num3(size_t(step)) + ".png"), castle_effects[k](step), true);
    }
}

}  // namespace art
