// The art of the demo's opening: the stormy night over the lake that the
// opening cut-scene scrolls up (two full-screen pictures, one above the
// other), the rain falling over it (a sprite set of whole-screen frames),
// and Vantaro struck by lightning (an animation, one screen a frame). It is
// all seen with the night palette, so it is drawn in the day colours that
// read well at night.
#include "demo/art/art.h"

namespace art {

namespace {

constexpr int kTall = 400;     // the opening picture, two screens high
constexpr int kHorizon = 186;  // the far shore in the opening picture
constexpr int kShore = 300;    // where the village's bank begins

// Soft noise from a lattice of pseudo-random values, for clouds.
double lattice(int x, int y, uint32_t seed) {
    uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return double((h ^ (h >> 16)) & 0xFFFF) / 65535.0;
}
double smooth_noise(double x, double y, uint32_t seed) {
    int x0 = int(std::floor(x)), y0 = int(std::floor(y));
    double fx = x - x0, fy = y - y0;
    fx = fx * fx * (3 - 2 * fx);
    fy = fy * fy * (3 - 2 * fy);
    double a = lattice(x0, y0, seed), b = lattice(x0 + 1, y0, seed);
    double c = lattice(x0, y0 + 1, seed), d = lattice(x0 + 1, y0 + 1, seed);
    return (a + (b - a) * fx) * (1 - fy) + (c + (d - c) * fx) * fy;
}
double clouds(double x, double y, uint32_t seed) {
    return 0.55 * smooth_noise(x / 48, y / 20, seed) + 0.3 * smooth_noise(x / 20, y / 9, seed + 1) +
           0.15 * smooth_noise(x / 8, y / 4, seed + 2);
}

// A storm sky from row 0 to `bottom`: banks of cloud over a dark blue,
// their undersides catching a little light; `lit` brightens them (a flash).
void storm_sky(Canvas& c, int bottom, double lit, uint32_t seed) {
    for (int y = 0; y < bottom; y++)
        for (int x = 0; x < c.w; x++) {
            double t = double(y) / bottom;
            double base = 2.0 + 3.0 * t;
            double n = clouds(x, y, seed);
            double cloud = std::clamp((n - 0.42) * 3.2, 0.0, 1.0);
            double level = base + cloud * (3.5 + 2.5 * (1 - t)) + lit * (1.5 + 6 * cloud);
            c.put(x, y, shade(cloud > 0.35 ? kSlate : kWater, std::min(15.0, level), x, y));
        }
}

// Vantaro on its hill across the lake, its windows dark for many years:
// a keep with a tall tower at x `tx` standing on the ground line; `scale`
// 1 is its size in the opening picture.
struct Castle {
    int tx;
    double scale;
    int tip(int ground) const { return int(ground - 112 * scale); }    // the tall tower's point
    int window(int ground) const { return int(ground - 86 * scale); }  // its top window
};
void castle(Canvas& c, const Castle& k, int ground) {
    auto S = [&](double v) { return v * k.scale; };
    const double bx = k.tx - S(62), g = ground;
    auto stone = [](int x, int y) {
        return int(shade(kSlate, 2.4 - (x % 3 == 0 ? 0.4 : 0) + (y % 7 == 0 ? 0.3 : 0), x, y));
    };
    c.polygon({{bx - S(30), g}, {bx - S(6), g - S(22)}, {bx + S(100), g - S(24)}, {bx + S(128), g}},
              [](int x, int y) { return int(shade(kGrass, 1.6, x, y)); });
    // The keep, its upper hall with battlements.
    c.rect(int(bx), int(g - S(58)), int(S(92)), int(S(36)), stone);
    c.rect(int(bx + S(10)), int(g - S(72)), int(S(34)), int(S(16)), stone);
    for (double x = bx + S(10); x < bx + S(44); x += S(6)) c.rect(int(x), int(g - S(76)), int(S(3)), int(S(4)), stone);
    // Two lesser towers at the corners.
    c.rect(int(bx - S(6)), int(g - S(66)), int(S(12)), int(S(44)), stone);
    c.polygon({{bx - S(8), g - S(65)}, {bx, g - S(80)}, {bx + S(8), g - S(65)}}, stone);
    c.rect(int(bx + S(84)), int(g - S(62)), int(S(11)), int(S(40)), stone);
    c.polygon({{bx + S(82), g - S(61)}, {bx + S(89.5), g - S(74)}, {bx + S(97), g - S(61)}}, stone);
    // The tall tower with its pointed roof, over the rest.
    const double tip = k.tip(ground);
    c.rect(int(k.tx - S(7)), int(tip + S(18)), int(S(14)), int(g - S(22) - (tip + S(18))), stone);
    c.polygon({{k.tx - S(10), tip + S(19)}, {double(k.tx), tip}, {k.tx + S(10), tip + S(19)}}, stone);
    // Dark window slits, the tower's top one among them.
    for (int i = 0; i < 7; i++)
        c.rect(int(bx + S(6 + 12 * i)), int(g - S(46) + (i % 2) * S(10)), std::max(1, int(S(2))), int(S(4)),
               C(kSlate, 1));
    c.rect(k.tx - 1, k.window(ground) - int(S(3)), std::max(2, int(S(3))), int(S(6)), C(kSlate, 1));
}

// The lake between rows `top` and `bottom`: dark water with the sky's
// light in bands, and rain rings that shimmer as the colours rotate.
void lake(Canvas& c, int top, int bottom, uint32_t seed) {
    for (int y = top; y < bottom; y++)
        for (int x = 0; x < c.w; x++) {
            double d = double(y - top) / (bottom - top);
            double band = 0.6 * std::sin(y * 0.7 + std::sin(x * 0.05) * 2);
            c.put(x, y, shade(kWater, 4.2 - 2.5 * d + band, x, y));
        }
    Lcg rng{seed};
    for (int i = 0; i < (bottom - top) * 2; i++) {
        int y = top + 2 + rng.below(bottom - top - 4), x = rng.below(c.w);
        int len = 2 + rng.below(4 + (y - top) / 12);
        for (int k = 0; k < len; k++) c.put(x + k, y, kShimmer0 + (x + k + y) % 6);
    }
}

// A village house seen from the lake: a wall, a roof and lit windows.
void house(Canvas& c, int x, int base, int w, int h, int roof_ramp) {
    c.rect(x, base - h, w, h, [](int px, int py) { return int(shade(kWood, 4.5 - (px % 4 == 0 ? 0.6 : 0), px, py)); });
    c.polygon({{x - 4.0, double(base - h + 1)},
               {x + w / 2.0, double(base - h - w / 2.5)},
               {x + w + 4.0, double(base - h + 1)}},
              [roof_ramp](int px, int py) { return int(shade(roof_ramp, 4.0 + (py % 3 == 0 ? 0.8 : 0), px, py)); });
    for (int wx = x + 4; wx + 4 < x + w; wx += 10) {
        c.rect(wx, base - h + 6, 4, 5, [](int px, int py) { return kFlicker0 + (px + py) % 3; });
        c.rect(wx, base - h + 11, 4, 1, C(kFire, 6));
    }
}

Canvas opening_picture() {
    Canvas c(320, kTall, 0);
    storm_sky(c, kHorizon, 0.0, 61u);
    // Far hills along the shore, then the castle on its own hill.
    for (int x = 0; x < 320; x++) {
        double ridge = kHorizon - 10 + 5 * std::sin(x * 0.04) + 3 * std::sin(x * 0.13 + 1);
        for (int y = int(ridge); y < kHorizon; y++) c.put(x, y, shade(kGrass, 1.4, x, y));
    }
    castle(c, Castle{226, 1.0}, kHorizon);
    lake(c, kHorizon, kShore, 7u);
    // The village's bank: grass, a path, houses with their windows lit, and
    // the lantern post by the water.
    for (int x = 0; x < 320; x++) {
        double top = kShore + 4 * std::sin(x * 0.05) + 2 * std::sin(x * 0.21);
        for (int y = int(top); y < kTall; y++)
            c.put(x, y, shade(kGrass, y < top + 2 ? 4.5 : 3.2 - (y - top) * 0.01, x, y));
    }
    c.polygon({{150, 400}, {170, 320}, {182, 320}, {200, 400}},
              [](int x, int y) { return int(shade(kWood, 3.5, x, y)); });
    house(c, 20, 372, 46, 26, kCrimson);
    house(c, 84, 352, 38, 22, kWood);
    house(c, 222, 360, 44, 24, kViolet);
    house(c, 276, 380, 40, 28, kCrimson);
    Lcg reeds{99u};
    for (int i = 0; i < 30; i++) {
        int x = reeds.below(320);
        double top = kShore + 4 * std::sin(x * 0.05);
        c.line(x, int(top) + 3, x + reeds.below(3) - 1, int(top) - 6 - reeds.below(8), C(kGrass, 3 + reeds.below(3)));
    }
    // The lantern post and its pool of light.
    const int lx = 136, ly = 318;
    for (int y = ly - 30; y < ly + 40; y++)
        for (int x = lx - 34; x < lx + 34; x++) {
            double d = std::hypot(x - lx, (y - ly - 6) * 1.1);
            if (d < 32) shift_level(c, x, y, 3.0 * (1 - d / 32));
        }
    c.rect(lx - 1, ly, 3, 56, C(kGrey, 3));
    c.rect(lx - 5, ly - 10, 11, 10, [](int x, int y) { return kFlicker0 + (x + 2 * y) % 3; });
    c.rect(lx - 6, ly - 12, 13, 2, C(kGold, 8));
    c.rect(lx - 6, ly, 13, 2, C(kGold, 6));
    return c;
}

// Rain over the whole screen, four frames that follow each other: streaks
// falling and leaning with the wind; everything else is transparent.
std::vector<Canvas> rain_frames() {
    std::vector<Canvas> frames;
    for (int f = 0; f < 4; f++) {
        Canvas c(320, 200);
        Lcg rng{31u};
        for (int i = 0; i < 70; i++) {
            int x = rng.below(360), y = (rng.below(200) + 50 * f) % 200, len = 5 + rng.below(5);
            x -= 12 * f;
            for (int k = 0; k < len; k++) {
                int px = ((x - k / 3) % 320 + 320) % 320, py = y + k;
                if (py < 200) c.put(px, py, C(kSlate, k == len - 1 ? 12 : 9));
            }
        }
        frames.push_back(c);
    }
    return frames;
}

// Vantaro struck by lightning, seen closer across the lake: the storm, the
// bolt forking down onto the tall tower, the flash fading, and a light
// that wakes in the tower's window and grows.
std::vector<Canvas> lightning_frames() {
    const int horizon = 160;
    const Castle k{190, 0.95};
    const int tip = k.tip(horizon);
    // The castle on a layer of its own, so that a flash lights the sky
    // behind it and not its stone.
    Canvas stone(320, 200);
    castle(stone, k, horizon);
    auto scene = [&](double lit) {
        Canvas c(320, 200, 0);
        storm_sky(c, horizon, lit, 63u);
        c.blit(stone, 0, 0);
        lake(c, horizon, 200, 11u);
        return c;
    };
    const Canvas base = scene(0.0);

    // The bolt: a jagged line from the clouds to the tower's tip, with a
    // branch; the core in the glow colours, a pale edge around it.
    std::vector<Pt> bolt = {{k.tx + 38.0, 0},           {k.tx + 28.0, tip * 0.25}, {k.tx + 33.0, tip * 0.42},
                            {k.tx + 16.0, tip * 0.62},  {k.tx + 20.0, tip * 0.78}, {k.tx + 6.0, tip * 0.9},
                            {double(k.tx), double(tip)}};
    std::vector<Pt> branch = {bolt[1], {k.tx + 50.0, tip * 0.4}, {k.tx + 46.0, tip * 0.55}, {k.tx + 64.0, tip * 0.8}};
    auto draw_bolt = [&](Canvas& c, size_t segments, bool with_branch) {
        auto stroke = [&](const std::vector<Pt>& pts, size_t n) {
            for (size_t i = 0; i + 1 < pts.size() && i < n; i++) {
                c.line(int(pts[i].x) - 1, int(pts[i].y), int(pts[i + 1].x) - 1, int(pts[i + 1].y), C(kSky, 13), 3);
            }
            for (size_t i = 0; i + 1 < pts.size() && i < n; i++)
                c.line(int(pts[i].x), int(pts[i].y), int(pts[i + 1].x), int(pts[i + 1].y),
                       [](int x, int y) { return kGlow0 + 2 + (x + y) % 2; });
        };
        stroke(bolt, segments);
        if (with_branch) stroke(branch, branch.size());
    };
    // The light in the tower's window: a flicker with a glow that grows.
    auto window_light = [&](Canvas& c, double strength) {
        const int wx = k.tx, wy = k.window(horizon);
        double r = 4 + 14 * strength;
        for (int y = int(wy - r); y <= int(wy + r); y++)
            for (int x = int(wx - r); x <= int(wx + r); x++) {
                double d = std::hypot(x - wx, y - wy) / r;
                if (d < 1) shift_level(c, x, y, 4.0 * strength * (1 - d));
            }
        c.rect(wx - 1, wy - 3, 3, 6, [](int x, int y) { return kFlicker0 + (x + y) % 3; });
        // Its reflection in the water.
        for (int y = horizon + 2; y < horizon + 2 + int(36 * strength); y += 2)
            c.rect(wx - 1 + (y % 3) - 1, y, 3, 1, kFlicker0 + y % 3);
    };

    std::vector<Canvas> frames;
    frames.push_back(base);
    frames.push_back(base);
    {
        Canvas c = scene(0.6);
        draw_bolt(c, 3, false);
        frames.push_back(c);
    }
    {
        Canvas c = scene(1.0);
        draw_bolt(c, bolt.size(), true);
        frames.push_back(c);
    }
    {
        Canvas c = scene(0.5);
        draw_bolt(c, bolt.size(), false);
        frames.push_back(c);
    }
    {
        Canvas c = scene(0.2);
        c.rect(k.tx - 2, tip - 1, 5, 4, C(kFire, 12));
        frames.push_back(c);
    }
    frames.push_back(base);
    for (int i = 1; i <= 6; i++) {
        Canvas c = base;
        window_light(c, i / 6.0);
        frames.push_back(c);
    }
    return frames;
}

// The ending: Vantaro at dawn across the calm lake, the light burning in
// the tall tower's window again, the sun rising behind the far hills. Drawn
// for the day palette.
Canvas ending_picture() {
    const int horizon = 150, shore = 186;
    const Castle k{206, 1.22};
    Canvas c(320, 200, 0);
    // The sky: blue overhead warming to gold at the hills, a few long clouds
    // lit from below.
    for (int y = 0; y < horizon; y++)
        for (int x = 0; x < 320; x++) {
            double t = double(y) / horizon;
            uint8_t blue = shade(kSky, 12.5 - 3.0 * t, x, y);
            uint8_t warm = shade(kGold, 9.5 + 4.0 * t, x, y);
            c.put(x, y, mix(blue, warm, std::clamp((t - 0.35) / 0.6, 0.0, 1.0), x, y));
        }
    for (int y = 30; y < 110; y++)
        for (int x = 0; x < 320; x++) {
            double n = clouds(x, y * 3, 85u);
            if (n > 0.6 && std::abs(std::sin(y * 0.21)) > 0.55) c.put(x, y, shade(kCream, 12.5 + (n - 0.6) * 8, x, y));
        }
    // The sun, half over the far hills left of the castle, and its halo.
    const double sx = 84, sy = horizon - 14;
    for (int y = 0; y < horizon; y++)
        for (int x = 0; x < 320; x++) {
            double d = std::hypot(x - sx, y - sy);
            if (d < 15) c.put(x, y, shade(kCream, 15, x, y));
            else if (d < 60) shift_level(c, x, y, 2.5 * (1 - d / 60));
        }
    for (int x = 0; x < 320; x++) {
        double ridge = horizon - 9 + 4 * std::sin(x * 0.045) + 3 * std::sin(x * 0.15 + 2);
        for (int y = int(ridge); y < horizon; y++) c.put(x, y, shade(kGrass, 3.0, x, y));
    }
    castle(c, k, horizon);
    // The light in the tower's window, its glow on the stone.
    const int wx = k.tx, wy = k.window(horizon);
    for (int y = wy - 12; y <= wy + 12; y++)
        for (int x = wx - 12; x <= wx + 12; x++) {
            double d = std::hypot(x - wx, y - wy) / 12;
            if (d < 1) shift_level(c, x, y, 3.0 * (1 - d));
        }
    c.rect(wx - 1, wy - 3, 3, 7, [](int x, int y) { return kFlicker0 + (x + y) % 3; });
    // The calm lake: the sky's colours in long bands, the sun's path on the
    // water in glints.
    for (int y = horizon; y < shore; y++)
        for (int x = 0; x < 320; x++) {
            double d = double(y - horizon) / (shore - horizon);
            double band = 0.5 * std::sin(y * 0.9 + std::sin(x * 0.03) * 1.5);
            c.put(x, y, shade(kWater, 10.5 - 3.5 * d + band, x, y));
        }
    Lcg rng{21u};
    for (int y = horizon + 1; y < shore; y += 2) {
        double half = 6 + (y - horizon) * 0.5;
        for (int x = int(sx - half); x < int(sx + half); x++)
            if (rng.below(3) != 0) c.put(x + rng.below(3) - 1, y, C(rng.below(2) ? kGold : kCream, 12 + rng.below(4)));
    }
    for (int y = horizon + 2; y < horizon + 30; y += 2) c.rect(wx - 1 + (y % 3) - 1, y, 3, 1, kFlicker0 + y % 3);
    // The near bank where the road ends: grass and reeds.
    for (int x = 0; x < 320; x++) {
        double top = shore + 3 * std::sin(x * 0.06) + 1.5 * std::sin(x * 0.23);
        for (int y = int(top); y < 200; y++) c.put(x, y, shade(kGrass, y < top + 2 ? 7.0 : 5.0, x, y));
    }
    c.polygon({{120, 200}, {142, 188}, {156, 188}, {170, 200}},
              [](int x, int y) { return int(shade(kWood, 6.0, x, y)); });
    Lcg reeds{57u};
    for (int i = 0; i < 26; i++) {
        int x = reeds.below(320);
        if (x > 112 && x < 178) continue;
        int top = shore + int(3 * std::sin(x * 0.06));
        c.line(x, top + 4, x + reeds.below(3) - 1, top - 5 - reeds.below(7), C(kGrass, 4 + reeds.below(3)));
    }
    return c;
}

// Birds over the lake at dawn, beating their wings: four frames over the
// whole screen, everything but the birds transparent.
std::vector<Canvas> bird_frames() {
    struct Bird {
        int x, y;
        int phase;
    };
    const Bird birds[] = {{232, 44, 0}, {252, 56, 2}, {270, 40, 1}, {120, 70, 3}};
    // Wing tips' height above the body: up, level, down, level.
    const int lift[4] = {-4, -1, 2, -1};
    std::vector<Canvas> frames;
    for (int f = 0; f < 4; f++) {
        Canvas c(320, 200);
        for (const Bird& b : birds) {
            int tip = lift[(f + b.phase) % 4];
            c.line(b.x - 6, b.y + tip, b.x - 2, b.y - 1, C(kGrey, 3));
            c.line(b.x - 2, b.y - 1, b.x, b.y, C(kGrey, 2));
            c.line(b.x, b.y, b.x + 2, b.y - 1, C(kGrey, 2));
            c.line(b.x + 2, b.y - 1, b.x + 6, b.y + tip, C(kGrey, 3));
        }
        frames.push_back(c);
    }
    return frames;
}

}  // namespace

void write_story_art(Output& out) {
    Canvas tall = opening_picture();
    out.png("pictures/020.png", tall.crop(0, 0, 320, 200), false);
    out.png("pictures/021.png", tall.crop(0, 200, 320, 200), false);

    out.clear_pngs("sprites/030");
    std::vector<Canvas> rain = rain_frames();
    for (size_t i = 0; i < rain.size(); i++) out.png(fs::path("sprites/030") / (num3(i) + ".png"), rain[i], true);

    out.clear_pngs("animations/001");
    std::vector<Canvas> bolt = lightning_frames();
    for (size_t i = 0; i < bolt.size(); i++) out.png(fs::path("animations/001") / (num3(i) + ".png"), bolt[i], false);

    out.png("pictures/022.png", ending_picture(), false);
    out.clear_pngs("sprites/034");
    std::vector<Canvas> birds = bird_frames();
    for (size_t i = 0; i < birds.size(); i++) out.png(fs::path("sprites/034") / (num3(i) + ".png"), birds[i], true);
}

}  // namespace art
