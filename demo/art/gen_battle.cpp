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
                  [&](int x, int y) { return int(shade(kCrimson, 6.5 - (y - shoulder.y) * 0.04, x, y)); });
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

    const std::vector<std::vector<Canvas>> enemies = {blob_frames(), crab_frames(), warden_frames()};
    for (size_t e = 0; e < enemies.size(); e++) {
        fs::path dir = fs::path("enemies") / num3(e);
        out.clear_pngs(dir);
        for (size_t i = 0; i < enemies[e].size(); i++) out.png(dir / (num3(i) + ".png"), enemies[e][i], true);
        // The enemy as it waits on the map (MGO.MKF entries 20 to 22): its
        // first two idle frames at half size.
        fs::path map_dir = fs::path("sprites") / num3(20 + e);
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
}

}  // namespace art
