// The demo's maps and their tile sets: the village (map 1), the inside of
// the elder's house (map 2), the forest road (map 3) and the two floors of
// the castle of Vantaro (maps 4 and 5).
//
// A map is drawn from code as two world-sized pictures, the ground and the
// things that stand on it (houses, trees, furniture), and then cut into the
// cells of the map: every cell's lower tile is its piece of the ground, its
// upper tile its piece of the things. The cut follows the cells the game
// draws: a pixel belongs to the cell whose diamond holds it, except the
// bottom row of a diamond, which lies outside the cell's 32x15 tile and goes
// to the neighbour of the other half. Equal pieces share a tile.
//
// An upper tile's height says how far in front it stands: a piece of a
// thing whose foot line lies k half-rows (8 pixels) below the piece's cell
// gets height k, so it covers figures standing behind the thing and not
// those in front of it.
//
// The result is written as Tiled files (maps/NNN.tmx, tiles/NNN.tsx and
// tiles/NNN/*.png), the form the data compiler reads and Tiled edits.
#include <map>

#include "demo/art/art.h"
#include "engine/core/core.h"
#include "tools/sprite_codec.h"
#include "tools/tiled.h"

namespace art {

namespace {

constexpr int kWorld = 2048;
constexpr int kTileW = 32, kTileH = 15;
constexpr int kCols = 64, kRows = 128;
constexpr int kCells = kCols * kRows * 2;
constexpr long kTileSetCapacity = 131072;  // the game's tile-set buffer
constexpr int kMaxTiles = 511;             // an upper field holds tile + 1 in 9 bits

// ============================================================================
// Cells
// ============================================================================
struct Cell {
    int x, y, h;
};
int centre_x(const Cell& c) { return 32 * c.x + 16 * c.h; }
int centre_y(const Cell& c) { return 16 * c.y + 8 * c.h; }
int index_of(const Cell& c) { return 128 * c.y + 2 * c.x + c.h; }
bool on_map(const Cell& c) { return c.x >= 0 && c.x < kCols && c.y >= 0 && c.y < kRows; }

// The cell centred on a lattice point (X multiple of 16, Y of 8, in step).
Cell cell_at(int X, int Y) {
    int h = (Y / 8) & 1;
    return Cell{(X - 16 * h) / 32, (Y - 8 * h) / 16, h};
}

bool in_box(int X, int Y, const Cell& c) {
    int cx = centre_x(c), cy = centre_y(c);
    return on_map(c) && X >= cx - 16 && X <= cx + 15 && Y >= cy - 8 && Y <= cy + 6;
}

// The cell whose tile draws world pixel (X, Y).
bool owner_cell(int X, int Y, Cell& out) {
    if (X < 0 || Y < 0 || X >= kWorld || Y >= kWorld) return false;
    zel::core::MapCell m = zel::core::pixel_to_cell(X, Y);
    Cell c{m.x, m.y, m.h};
    if (in_box(X, Y, c)) return out = c, true;
    Cell other = m.h == 0 ? Cell{X / 32, Y / 16, 1} : Cell{(X + 16) / 32, (Y + 8) / 16, 0};
    if (in_box(X, Y, other)) return out = other, true;
    return false;
}

// Which pixels of its box a cell draws: the same for every cell of a half.
struct Masks {
    bool m[2][kTileH][kTileW];
};
const Masks& masks() {
    static Masks k = [] {
        Masks out{};
        for (int h = 0; h < 2; h++) {
            Cell ref{20, 20, h};
            for (int j = 0; j < kTileH; j++)
                for (int i = 0; i < kTileW; i++) {
                    Cell c;
                    int X = centre_x(ref) - 16 + i, Y = centre_y(ref) - 8 + j;
                    out.m[h][j][i] = owner_cell(X, Y, c) && c.x == ref.x && c.y == ref.y && c.h == ref.h;
                }
        }
        return out;
    }();
    return k;
}

// Repeatable noise of a position and a seed, 0..255.
uint32_t noise(int x, int y, uint32_t seed) {
    uint32_t v = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + seed * 2246822519u;
    v = (v ^ (v >> 13)) * 1274126177u;
    return (v ^ (v >> 16)) & 255;
}

// ============================================================================
// Ground
// ============================================================================
enum Ground : int {
    kGrassA,
    kGrassB,
    kGrassC,
    kMeadow,
    kPath,
    kPlaza,
    kSand,
    kWater,
    kField,
    kFloor,
    kRug,
    kVoid,
    kFlagstone,
    kDoormat,
    kGroundKinds
};

bool blocks(int g) { return g == kWater || g == kVoid; }

// The ground's colour at a world pixel. Every pattern repeats every 32
// pixels across and 16 down, so a kind's tile joins its neighbours.
uint8_t ground_colour(int g, int X, int Y) {
    const int x = ((X % 32) + 32) % 32, y = ((Y % 16) + 16) % 16;
    const uint32_t n = noise(x, y, uint32_t(g) + 1);
    switch (g) {
    case kGrassA:
    case kGrassB:
    case kGrassC: {
        double level = 7.2 + (g == kGrassB ? 0.5 : g == kGrassC ? -0.4 : 0.0) + (double(n) - 128.0) / 110.0;
        // Short blades: a lighter pixel over a darker one.
        if (noise(x, y + 1, uint32_t(g) + 40) < 18) return C(kGrass, 10);
        if (noise(x, y, uint32_t(g) + 40) < 18) return C(kGrass, 5);
        return shade(kGrass, level, X, Y);
    }
    case kMeadow: {
        uint32_t f = noise(x, y, 77);
        if (f < 7) return C(kCrimson, 11);
        if (f < 13) return C(kGold, 12);
        if (f < 18) return C(kCream, 14);
        if (f < 21) return C(kViolet, 11);
        return shade(kGrass, 7.6 + (double(n) - 128.0) / 120.0, X, Y);
    }
    case kPath: {
        if (n < 10) return C(kSlate, 9);
        if (n < 16) return C(kWood, 6);
        return shade(kWood, 8.6 + (double(noise(x / 2, y, 9)) - 128.0) / 160.0, X, Y);
    }
    case kPlaza: {
        // Cobbles: four stones a period, each shaded from its top left.
        static const int sx[4] = {0, 16, 8, 24}, sy[4] = {0, 0, 8, 8};
        for (int k = 0; k < 4; k++) {
            int dx = ((x - sx[k] + 48) % 32) - 16, dy = ((y - sy[k] + 24) % 16) - 8;
            double d = (dx * dx) / 49.0 + (dy * dy) / 9.0;
            if (d <= 1.0) return shade(kSlate, 10.0 - (dx + 2 * dy) / 7.0 + (n & 3) * 0.15, X, Y);
        }
        return C(kSlate, 5);
    }
    case kSand:
        if (n < 12) return C(kWood, 9);
        return shade(kCream, 10.8 + (double(n) - 128.0) / 200.0, X, Y);
    case kWater: {
        // Ripples in the shimmer colours, which the display keeps moving.
        int band = (2 * y + x / 4 + int(noise(x / 8, y / 2, 5) & 3)) % 11;
        if (band == 0 && (x & 3) != 0) return uint8_t(kShimmer0 + (x / 4 + y) % 6);
        if (band == 1 && (x & 1)) return C(kWater, 9);
        return shade(kWater, 6.2 + (y % 8) / 10.0, X, Y);
    }
    case kField: {
        // Furrows along the down-right axis with rows of sprouts.
        int row = ((2 * y - x) % 8 + 8) % 8;
        if (row == 0) return C(kWood, 4);
        if (row == 4 && n < 90) return C(kGrass, n < 40 ? 10 : 8);
        return shade(kWood, 6.5 + (row < 4 ? 0.6 : -0.2), X, Y);
    }
    case kFloor: {
        // Planks along the down-right axis, with seams and nail heads.
        int across = ((2 * y - x) % 12 + 12) % 12;
        int plank = ((2 * y - x) + 1200) / 12;
        if (across == 0) return C(kWood, 4);
        int along = ((x + 2 * y) / 2 + plank * 7) % 24;
        if (along == 0) return C(kWood, 5);
        if (along == 1 && across == 6) return C(kGrey, 9);
        return shade(kWood, 9.4 + (plank & 1) * 0.8 + (double(n) - 128.0) / 300.0, X, Y);
    }
    case kRug: {
        // A diamond lattice of gold on crimson.
        int a = (x + 2 * y) % 32, b = ((x - 2 * y) % 32 + 32) % 32;
        if (a == 0 || b == 0) return C(kGold, 10);
        if ((a == 16 && b % 8 == 0) || (b == 16 && a % 8 == 0)) return C(kGold, 12);
        return shade(kCrimson, 7.5 + ((a / 8 + b / 8) & 1) * 0.7, X, Y);
    }
    case kVoid: return C(kGrey, 0);
    case kFlagstone: {
        int a = (x + 2 * y) % 32, b = ((x - 2 * y) % 32 + 32) % 32;
        if (a < 2 || b < 2) return C(kSlate, 4);
        return shade(kSlate, 8.5 + (double(noise(x / 8, y / 4, 3)) - 128.0) / 150.0, X, Y);
    }
    case kDoormat: {
        int across = ((2 * y + x) % 4 + 4) % 4;
        return across < 2 ? C(kHair, 8) : C(kHair, 10);
    }
    }
    return C(kGrey, 0);
}

// ============================================================================
// Things: what stands on the ground
// ============================================================================
// A picture placed in the world, the cells it stands on (blocked), and its
// foot line per picture column: figures above that line are behind it.
struct Thing {
    Canvas art;
    int x = 0, y = 0;  // world position of the picture's top-left
    std::vector<Cell> cells;
    std::vector<int> foot;
};

// A thing's picture over world rectangle (x0, y0, w, h), drawn with world
// coordinates.
struct Draft {
    Thing t;
    Draft(int x0, int y0, int w, int h) {
        t.art = Canvas(w, h);
        t.x = x0;
        t.y = y0;
    }
    void put(int X, int Y, int c) { t.art.put(X - t.x, Y - t.y, c); }
    uint8_t at(int X, int Y) const { return t.art.at(X - t.x, Y - t.y); }
    void polygon(std::vector<Pt> poly, const Shader& s) {
        for (Pt& p : poly) p = Pt{p.x - t.x, p.y - t.y};
        t.art.polygon(poly, [&](int x, int y) { return s(x + t.x, y + t.y); });
    }
    void polygon(const std::vector<Pt>& poly, uint8_t c) { polygon(poly, solid(c)); }
    void ellipse(double cx, double cy, double rx, double ry, const Shader& s) {
        t.art.ellipse(cx - t.x, cy - t.y, rx, ry, [&](int x, int y) { return s(x + t.x, y + t.y); });
    }
    void ellipse(double cx, double cy, double rx, double ry, uint8_t c) { ellipse(cx, cy, rx, ry, solid(c)); }
    void line(int x0, int y0, int x1, int y1, uint8_t c) { t.art.line(x0 - t.x, y0 - t.y, x1 - t.x, y1 - t.y, c); }
    void rect(int X, int Y, int w, int h, const Shader& s) {
        t.art.rect(X - t.x, Y - t.y, w, h, [&](int x, int y) { return s(x + t.x, y + t.y); });
    }
    void rect(int X, int Y, int w, int h, uint8_t c) { rect(X, Y, w, h, solid(c)); }
    void stand_on(const Cell& c) {
        if (on_map(c)) t.cells.push_back(c);
    }
};

Pt operator+(Pt a, Pt b) { return Pt{a.x + b.x, a.y + b.y}; }
Pt operator-(Pt a, Pt b) { return Pt{a.x - b.x, a.y - b.y}; }
Pt operator*(double k, Pt a) { return Pt{k * a.x, k * a.y}; }
Pt up(Pt p, double h) { return Pt{p.x, p.y - h}; }
const Pt kRight{16, 8};  // one cell along the down-right axis
const Pt kLeft{-16, 8};  // one cell along the down-left axis

// The foot line from the cells a thing stands on: the lowest edge of their
// diamonds in each column; columns beyond them take the nearest value.
void finish_foot(Thing& t, int fallback) {
    t.foot.assign(size_t(t.art.w), INT32_MIN);
    for (int i = 0; i < t.art.w; i++) {
        int X = t.x + i;
        for (const Cell& c : t.cells) {
            int dx = std::abs(X - centre_x(c));
            if (dx <= 16) t.foot[size_t(i)] = std::max(t.foot[size_t(i)], centre_y(c) + 8 - dx / 2);
        }
    }
    int first = -1;
    for (int i = 0; i < t.art.w; i++)
        if (t.foot[size_t(i)] != INT32_MIN) {
            if (first < 0) first = i;
        }
    if (first < 0) {
        t.foot.assign(size_t(t.art.w), fallback);
        return;
    }
    for (int i = first - 1; i >= 0; i--) t.foot[size_t(i)] = t.foot[size_t(i + 1)];
    for (int i = first + 1; i < t.art.w; i++)
        if (t.foot[size_t(i)] == INT32_MIN) t.foot[size_t(i)] = t.foot[size_t(i - 1)];
}

// The cells of an a x b block whose top corner is the top of cell `top`.
std::vector<Cell> block_cells(const Cell& top, int a, int b) {
    std::vector<Cell> out;
    Pt c0{double(centre_x(top)), double(centre_y(top))};
    for (int i = 0; i < a; i++)
        for (int j = 0; j < b; j++) {
            Pt p = c0 + double(i) * kRight + double(j) * kLeft;
            out.push_back(cell_at(int(p.x), int(p.y)));
        }
    return out;
}

// An upright box on an a x b block: its top face and the two faces towards
// the viewer, lit from the upper left.
struct BoxStyle {
    int ramp_top, ramp_left, ramp_right;
    double level_top, level_left, level_right;
};

void draw_box(Draft& d, Pt top, int a, int b, double height, const BoxStyle& s) {
    Pt rt = top + double(a) * kRight, lf = top + double(b) * kLeft, bm = rt + double(b) * kLeft;
    d.polygon({bm, rt, up(rt, height), up(bm, height)},
              [&](int x, int y) { return int(shade(s.ramp_right, s.level_right, x, y)); });
    d.polygon({lf, bm, up(bm, height), up(lf, height)},
              [&](int x, int y) { return int(shade(s.ramp_left, s.level_left, x, y)); });
    d.polygon({up(top, height), up(rt, height), up(bm, height), up(lf, height)},
              [&](int x, int y) { return int(shade(s.ramp_top, s.level_top, x, y)); });
    // Dark edges where the faces meet.
    d.line(int(bm.x), int(bm.y), int(bm.x), int(bm.y - height), C(s.ramp_right, int(s.level_right) - 3));
    d.line(int(lf.x), int(lf.y - height), int(bm.x), int(bm.y - height), C(s.ramp_top, int(s.level_top) + 2));
    d.line(int(bm.x), int(bm.y - height), int(rt.x), int(rt.y - height), C(s.ramp_top, int(s.level_top) + 1));
}

// A parallelogram on a wall face that runs along `dir` (kRight or kLeft
// normalised to one pixel across): base point, width across, height up.
std::vector<Pt> on_wall(Pt base, Pt dir, double w, double h) {
    Pt step{dir.x / 16.0 * w, dir.y / 16.0 * w};
    return {base, base + step, up(base + step, h), up(base, h)};
}

// ---- houses -------------------------------------------------------------------
struct HouseStyle {
    int roof_ramp;  // kCrimson tiles, kHair thatch, kSlate slates
    int wall_ramp;  // kCream plaster, kSlate stone
    double wall_height, roof_rise;
    double door_at;  // along the front-left face, 0..1
    bool chimney;
};

// What tells a house apart from its neighbours: the elder's red lanterns
// either side of his door, the shop's signboard with a coin over its door.
enum class HouseMark { kNone, kLanterns, kShopSign };

Thing house(const Cell& top_cell, int a, int b, const HouseStyle& s, HouseMark mark = HouseMark::kNone) {
    Pt top{double(centre_x(top_cell)), double(centre_y(top_cell) - 8)};
    Pt rt = top + double(a) * kRight, lf = top + double(b) * kLeft, bm = rt + double(b) * kLeft;
    const double H = s.wall_height, R = s.roof_rise;
    const int ax = int(top.x), ay = int(top.y);  // patterns are drawn from here, so equal houses match
    Pt m1 = up(0.5 * (top + lf), H + R), m2 = up(0.5 * (rt + bm), H + R);
    int x0 = int(lf.x) - 8, x1 = int(rt.x) + 8, y0 = int(m1.y) - 20, y1 = int(bm.y) + 1;
    Draft d(x0, y0, x1 - x0, y1 - y0);
    for (const Cell& c : block_cells(top_cell, a, b)) d.stand_on(c);

    auto wall = [&](double base_level) {
        return [&, base_level](int x, int y) {
            if (s.wall_ramp == kSlate) {
                // Stone courses.
                int course = ((y - int(0.5 * x)) % 6 + 6) % 6;
                int joint = ((x - ax + (((y - int(0.5 * x)) / 6) & 1) * 5) % 10 + 10) % 10;
                if (course == 0 || joint == 0) return int(C(kSlate, int(base_level) - 4));
                return int(shade(kSlate, base_level - 1 + (noise((x - ax) / 3, (y - ay) / 3, 8) & 3) * 0.3, x, y));
            }
            return int(shade(s.wall_ramp, base_level + (double(noise(x - ax, y - ay, 4)) - 128.0) / 400.0, x, y));
        };
    };
    // Walls: the right face in shade, the left face in the light.
    d.polygon({bm, rt, up(rt, H), up(bm, H)}, wall(9.0));
    d.polygon({lf, bm, up(bm, H), up(lf, H)}, wall(12.0));
    // The gable over the right face.
    d.polygon({up(bm, H), up(rt, H), m2}, wall(8.0));
    if (s.wall_ramp != kSlate) {
        // Timber frame: corner posts, sill and top beams, a cross on the gable.
        uint8_t beam = C(kWood, 5), beam_dark = C(kWood, 3);
        for (Pt p : {lf, bm, rt}) d.line(int(p.x), int(p.y), int(p.x), int(p.y - H), p.x == bm.x ? beam_dark : beam);
        d.line(int(lf.x), int(lf.y - H), int(bm.x), int(bm.y - H), beam);
        d.line(int(bm.x), int(bm.y - H), int(rt.x), int(rt.y - H), beam_dark);
        d.line(int(lf.x), int(lf.y - 1), int(bm.x), int(bm.y - 1), beam);
        d.line(int(bm.x), int(bm.y - 1), int(rt.x), int(rt.y - 1), beam_dark);
        Pt mid_r = 0.5 * (bm + rt);
        d.line(int(mid_r.x), int(mid_r.y - H), int(m2.x), int(m2.y), beam_dark);
    }
    // The roof: the back slope, then the front slope with its eave over the
    // left face; shingles or thatch in rows along the ridge.
    auto roof = [&](double base) {
        return [&, base](int x, int y) {
            int row = ((y - (x / 2)) % 5 + 5) % 5;
            if (s.roof_ramp == kHair) {
                uint32_t n = noise(x - ax, (y - ay) / 2, 11);
                if (row == 0 && n < 140) return int(C(kHair, int(base) - 3));
                return int(shade(kHair, base + (double(n) - 128.0) / 140.0, x, y));
            }
            int col = ((x + ((((y - (x / 2)) + 500) / 5) & 1) * 4) % 8 + 8) % 8;
            if (row == 0 || (col == 0 && row > 1)) return int(C(s.roof_ramp, int(base) - 3));
            return int(shade(s.roof_ramp, base + (row == 1 ? 0.6 : 0.0), x, y));
        };
    };
    Pt eave_l = up(lf, H) + Pt{-5, 3}, eave_b = up(bm, H) + Pt{3, 5}, eave_t = up(top, H) + Pt{-5, -1},
       eave_r = up(rt, H) + Pt{5, 1};
    Pt ridge_l = m1 + Pt{-4, -1}, ridge_r = m2 + Pt{4, 2};
    d.polygon({eave_t, eave_r, ridge_r, ridge_l}, roof(11.0));
    d.polygon({eave_l, eave_b, ridge_r, ridge_l}, roof(8.5));
    d.line(int(ridge_l.x), int(ridge_l.y), int(ridge_r.x), int(ridge_r.y), C(s.roof_ramp, 12));
    d.line(int(eave_l.x), int(eave_l.y), int(eave_b.x), int(eave_b.y), C(s.roof_ramp, 3));
    d.line(int(eave_b.x), int(eave_b.y), int(ridge_r.x), int(ridge_r.y), C(s.roof_ramp, 4));
    if (s.chimney) {
        Pt c = up(0.35 * (top + rt) + 0.65 * (lf + (rt - top)) - 0.5 * (lf - top), H + R * 0.55);
        c = 0.5 * (ridge_l + ridge_r) + Pt{4, -2};
        draw_box(d, c + Pt{0, 6}, 1, 1, 16, BoxStyle{kSlate, kSlate, kSlate, 6, 10, 7});
        d.ellipse(c.x, c.y - 16, 3, 2, C(kGrey, 2));
    }
    // The door on the front-left face, windows beside it and on the right face.
    Pt dir_l = kRight;  // the front-left face runs down-right
    Pt door = lf + s.door_at * (bm - lf) - Pt{6, 3};
    d.polygon(on_wall(door, dir_l, 13, 30), [&](int x, int y) {
        int plank = ((x - int(door.x)) / 3) & 1;
        return int(C(kWood, 5 + plank));
    });
    d.polygon(on_wall(door + Pt{1, 0}, dir_l, 11, 29), [&](int x, int y) {
        int plank = ((x - int(door.x)) / 3) & 1;
        return int(shade(kWood, 6.5 + plank, x, y));
    });
    d.put(int(door.x + 9), int(door.y + 4 - 15), C(kGold, 13));
    if (mark == HouseMark::kLanterns) {
        for (double along : {-4.0, 17.0}) {
            Pt l = up(door + Pt{along, along / 2}, 27);
            d.line(int(l.x), int(l.y) - 6, int(l.x), int(l.y) - 3, C(kGrey, 3));
            d.ellipse(l.x, l.y, 3.0, 3.6,
                      [&](int x, int y) { return int(shade(kCrimson, 11.5 - (x - l.x) * 0.5, x, y)); });
            d.rect(int(l.x) - 2, int(l.y) - 4, 5, 1, C(kGold, 11));
            d.rect(int(l.x) - 2, int(l.y) + 3, 5, 1, C(kGold, 9));
            d.put(int(l.x) - 1, int(l.y), kFlicker0 + 1);
        }
    } else if (mark == HouseMark::kShopSign) {
        // A board on two chains over the door, a gold coin with a square hole on it.
        Pt b0 = up(door + Pt{-3, -1.5}, 44);
        d.line(int(b0.x) + 2, int(b0.y) - 12, int(b0.x) + 2, int(b0.y) - 9, C(kGrey, 4));
        d.line(int(b0.x) + 16, int(b0.y) - 5, int(b0.x) + 16, int(b0.y) - 2, C(kGrey, 4));
        d.polygon(on_wall(b0, dir_l, 19, 11),
                  [&](int x, int y) { return int(shade(kWood, 8.5 - ((x + y) % 3) * 0.4, x, y)); });
        d.polygon(on_wall(b0 + Pt{1, -0.5}, dir_l, 17, 9), [&](int x, int y) { return int(shade(kWood, 10.5, x, y)); });
        Pt coin = b0 + Pt{9.5, 4.75 - 5.5};
        d.ellipse(coin.x, coin.y, 4.0, 3.6,
                  [&](int x, int y) { return int(shade(kGold, 13.0 - (x - coin.x) * 0.5, x, y)); });
        d.rect(int(coin.x) - 1, int(coin.y) - 1, 2, 2, C(kWood, 3));
    }
    auto window = [&](Pt base, Pt dir, bool lit) {
        d.polygon(on_wall(base, dir, 12, 13), C(kWood, 3));
        d.polygon(on_wall(base + Pt{1, dir.y > 0 ? 0.5 : -0.5} + Pt{0, -1}, dir, 10, 11), [&](int x, int y) {
            if (lit) return int(kFlicker0 + ((x + y) & 1));
            return int(shade(kSky, 10.5 - ((y + x) % 5) * 0.3, x, y));
        });
    };
    double other = s.door_at < 0.5 ? 0.72 : 0.28;
    window(up(lf + other * (bm - lf) - Pt{6, 3}, 19), kRight, false);
    window(up(bm + 0.4 * (rt - bm), 19), Pt{16, -8}, true);
    finish_foot(d.t, int(bm.y));
    return d.t;
}

// ---- trees, bushes, rocks, the well, fences -----------------------------------
enum class TreeKind { kOak, kPine, kApple };

Thing tree(const Cell& c, TreeKind kind) {
    const int cx = centre_x(c), cy = centre_y(c);
    Draft d(cx - 26, cy - 78, 52, 84);
    d.stand_on(c);
    // Trunk.
    d.rect(cx - 3, cy - 26, 6, 30, [&](int x, int y) { return int(shade(kWood, x < cx ? 7.5 : 5.0, x, y)); });
    d.put(cx - 4, cy + 3, C(kWood, 4));
    d.put(cx + 3, cy + 3, C(kWood, 4));
    if (kind == TreeKind::kPine) {
        for (int layer = 0; layer < 4; layer++) {
            double w = 20 - layer * 4, base = cy - 14 - layer * 13;
            d.polygon({{cx - w, base}, {cx + w, base}, {double(cx), base - 22}}, [&](int x, int y) {
                double lit = 9.0 - (x - cx) / 5.0 - (base - y) / 20.0;
                if (noise(x - cx, y - cy, 21) < 40) lit -= 2;
                return int(shade(kJade, lit, x, y));
            });
        }
    } else {
        struct Lobe {
            double dx, dy, rx, ry;
        } lobes[] = {{0, -46, 20, 17}, {-11, -38, 13, 11}, {11, -37, 14, 11}, {-5, -57, 12, 10}, {7, -55, 11, 10}};
        for (const Lobe& l : lobes)
            d.ellipse(cx + l.dx, cy + l.dy, l.rx, l.ry, [&](int x, int y) {
                double lit = 9.5 - (x - cx) / 8.0 - (y - (cy - 46)) / 9.0;
                uint32_t n = noise(x - cx, y - cy, 31);
                if (n < 50) lit -= 2.2;
                else if (n > 235) lit += 1.5;
                return int(shade(kGrass, lit, x, y));
            });
        if (kind == TreeKind::kApple)
            for (int k = 0; k < 9; k++) {
                int ax = cx - 15 + int(noise(k, 1, 41) % 30), ay = cy - 60 + int(noise(k, 2, 41) % 26);
                if (d.at(ax, ay) != kClear) {
                    d.put(ax, ay, C(kCrimson, 10));
                    d.put(ax + 1, ay, C(kCrimson, 8));
                }
            }
    }
    outline(d.t.art);
    finish_foot(d.t, cy + 8);
    return d.t;
}

Thing bush(const Cell& c, bool flowers) {
    const int cx = centre_x(c), cy = centre_y(c);
    Draft d(cx - 14, cy - 20, 28, 26);
    d.stand_on(c);
    d.ellipse(cx, cy - 6, 12, 8, [&](int x, int y) {
        double lit = 8.5 - (x - cx) / 6.0 - (y - cy + 6) / 5.0;
        if (noise(x - cx, y - cy, 51) < 60) lit -= 2;
        return int(shade(kGrass, lit, x, y));
    });
    if (flowers)
        for (int k = 0; k < 7; k++) {
            int fx = cx - 9 + int(noise(k, 3, 0) % 18), fy = cy - 12 + int(noise(k, 4, 0) % 10);
            if (d.at(fx, fy) != kClear) d.put(fx, fy, k & 1 ? C(kCrimson, 12) : C(kCream, 14));
        }
    outline(d.t.art);
    finish_foot(d.t, cy + 8);
    return d.t;
}

Thing rock(const Cell& c) {
    const int cx = centre_x(c), cy = centre_y(c);
    Draft d(cx - 14, cy - 16, 28, 22);
    d.stand_on(c);
    d.ellipse(cx - 2, cy - 3, 11, 7,
              [&](int x, int y) { return int(shade(kSlate, 10.0 - (x - cx) / 4.0 - (y - cy) / 3.0, x, y)); });
    d.ellipse(cx + 6, cy - 1, 6, 4, [&](int x, int y) { return int(shade(kSlate, 8.0 - (x - cx) / 4.0, x, y)); });
    outline(d.t.art);
    finish_foot(d.t, cy + 8);
    return d.t;
}

Thing well(const Cell& c) {
    const int cx = centre_x(c), cy = centre_y(c);
    Draft d(cx - 20, cy - 54, 40, 62);
    d.stand_on(c);
    // Stone ring with dark water inside.
    d.ellipse(cx, cy - 6, 15, 8, [&](int x, int y) { return int(shade(kSlate, 9.5 - (x - cx) / 8.0, x, y)); });
    d.rect(cx - 15, cy - 6, 31, 8, [&](int x, int y) {
        int course = (y - cy) % 4 == 0;
        return int(course ? C(kSlate, 5) : shade(kSlate, 9.0 - (x - cx) / 6.0, x, y));
    });
    d.ellipse(cx, cy + 2, 15, 8,
              [&](int x, int y) { return y > cy + 1 ? int(shade(kSlate, 8.0 - (x - cx) / 6.0, x, y)) : -1; });
    d.ellipse(cx, cy - 7, 11, 5, [&](int x, int y) { return int((x + y) % 7 == 0 ? kShimmer0 + 2 : C(kWater, 3)); });
    // Posts and a little roof.
    d.rect(cx - 13, cy - 34, 3, 30, C(kWood, 6));
    d.rect(cx + 11, cy - 34, 3, 30, C(kWood, 4));
    d.line(cx - 11, cy - 26, cx + 11, cy - 26, C(kWood, 5));
    d.rect(cx - 1, cy - 26, 2, 12, C(kGrey, 6));
    d.polygon({{double(cx - 19), double(cy - 32)},
               {double(cx + 19), double(cy - 32)},
               {double(cx + 8), double(cy - 50)},
               {double(cx - 8), double(cy - 50)}},
              [&](int x, int y) {
                  int row = (y - cy) % 4 == 0;
                  return int(row ? C(kCrimson, 5) : shade(kCrimson, 8.0 - (x - cx) / 12.0, x, y));
              });
    outline(d.t.art);
    finish_foot(d.t, cy + 8);
    return d.t;
}

// A fence of `n` cells from `first` along `dir` (kRight or kLeft).
Thing fence(const Cell& first, Pt dir, int n) {
    Pt a{double(centre_x(first)), double(centre_y(first))};
    Pt b = a + double(n - 1) * dir;
    int x0 = int(std::min(a.x, b.x)) - 18, y0 = int(std::min(a.y, b.y)) - 22;
    Draft d(x0, y0, int(std::abs(b.x - a.x)) + 36, int(std::abs(b.y - a.y)) + 32);
    for (int i = 0; i < n; i++) {
        Pt p = a + double(i) * dir;
        d.stand_on(cell_at(int(p.x), int(p.y)));
    }
    Pt s = a - 0.5 * dir, e = b + 0.5 * dir;
    for (int rail : {5, 11})
        for (int k = 0; k < 2; k++)
            d.line(int(s.x), int(s.y) - rail + k, int(e.x), int(e.y) - rail + k, C(kWood, k ? 6 : 9));
    for (int i = 0; i <= 2 * n; i++) {
        Pt p = s + (double(i) / 2.0) * dir;
        d.rect(int(p.x) - 1, int(p.y) - 15, 3, 16, [&](int x, int) { return int(C(kWood, x < int(p.x) ? 10 : 6)); });
    }
    outline(d.t.art);
    finish_foot(d.t, int(b.y) + 8);
    return d.t;
}

// A barrel or a crate on a cell.
Thing barrel(const Cell& c) {
    const int cx = centre_x(c), cy = centre_y(c);
    Draft d(cx - 10, cy - 24, 20, 30);
    d.stand_on(c);
    d.rect(cx - 7, cy - 18, 14, 18, [&](int x, int y) {
        if ((y - cy) == -15 || (y - cy) == -4) return int(C(kGrey, 5));
        return int(shade(kWood, 9.0 - (x - cx) / 2.5, x, y));
    });
    d.ellipse(cx, cy - 18, 7, 3, [&](int x, int y) { return int(shade(kWood, 10.5, x, y)); });
    d.ellipse(cx, cy, 7, 3, [&](int x, int y) { return y > cy ? int(shade(kWood, 7.0 - (x - cx) / 3.0, x, y)) : -1; });
    outline(d.t.art);
    finish_foot(d.t, cy + 8);
    return d.t;
}

// ============================================================================
// Building a map
// ============================================================================
struct MapBuild {
    std::vector<int> ground = std::vector<int>(kCells, kGrassA);
    std::vector<bool> blocked = std::vector<bool>(kCells, false);
    std::vector<Thing> things;

    Cell cell_of(int i) const { return Cell{(i % 128) / 2, i / 128, i % 2}; }
    void set_ground(const Cell& c, int g) {
        if (on_map(c)) ground[size_t(index_of(c))] = g;
    }
    int ground_at(const Cell& c) const { return on_map(c) ? ground[size_t(index_of(c))] : kVoid; }
    // Every cell whose centre satisfies `inside` gets the ground.
    template <class F>
    void paint(int g, F inside) {
        for (int i = 0; i < kCells; i++) {
            Cell c = cell_of(i);
            if (inside(centre_x(c), centre_y(c))) ground[size_t(i)] = g;
        }
    }
    void add(Thing t) {
        for (const Cell& c : t.cells) blocked[size_t(index_of(c))] = true;
        things.push_back(std::move(t));
    }
    // Whether a thing could stand on the cell without touching another.
    bool free(const Cell& c) const {
        return on_map(c) && !blocked[size_t(index_of(c))] && !::art::blocks(ground_at(c));
    }
};

struct TileSet {
    std::vector<Canvas> tiles;
    std::map<std::vector<uint8_t>, int> index;
    int add(const Canvas& c) {
        auto it = index.find(c.px);
        if (it != index.end()) return it->second;
        int n = int(tiles.size());
        tiles.push_back(c);
        index.emplace(c.px, n);
        return n;
    }
};

uint16_t tile_word(int tile, int height, bool blocked) {
    return uint16_t((tile & 0xFF) | ((tile >> 8) << 12) | (height << 8) | (blocked ? 0x2000 : 0));
}

// Cuts the ground and the things into tiles and fills the map's words.
bool cut_map(const MapBuild& m, std::vector<uint8_t>& map, TileSet& set, std::string& error) {
    const Masks& mk = masks();
    // Ground tiles: one per kind and half, made when first needed.
    std::map<std::pair<int, int>, int> ground_tile;

    // The things, back to front by their foot lines, into one picture.
    std::vector<size_t> order(m.things.size());
    for (size_t i = 0; i < order.size(); i++) order[i] = i;
    auto foot_of = [&](const Thing& t) { return t.foot.empty() ? t.y + t.art.h : t.foot[size_t(t.art.w / 2)]; };
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return foot_of(m.things[a]) < foot_of(m.things[b]); });
    Canvas upper(kWorld, kWorld);
    std::vector<int16_t> owner(size_t(kWorld) * kWorld, -1);
    for (size_t k : order) {
        const Thing& t = m.things[k];
        for (int y = 0; y < t.art.h; y++)
            for (int x = 0; x < t.art.w; x++) {
                uint8_t p = t.art.at(x, y);
                int X = t.x + x, Y = t.y + y;
                if (p == kClear || X < 0 || Y < 0 || X >= kWorld || Y >= kWorld) continue;
                upper.put(X, Y, p);
                owner[size_t(Y) * kWorld + size_t(X)] = int16_t(k);
            }
    }

    map.assign(zel::core::kMapBytes, 0);
    for (int i = 0; i < kCells; i++) {
        Cell c = m.cell_of(i);
        int g = m.ground[size_t(i)], cx = centre_x(c), cy = centre_y(c);
        // Lower: the ground's piece.
        auto found = ground_tile.find({g, c.h});
        int lower = found == ground_tile.end() ? -1 : found->second;
        if (lower < 0) {
            Canvas t(kTileW, kTileH);
            for (int j = 0; j < kTileH; j++)
                for (int x = 0; x < kTileW; x++)
                    if (mk.m[c.h][j][x]) t.put(x, j, ground_colour(g, cx - 16 + x, cy - 8 + j));
            lower = set.add(t);
            ground_tile[{g, c.h}] = lower;
        }
        // Upper: the things' piece and the height of the thing most of it shows.
        Canvas piece(kTileW, kTileH);
        std::map<int, int> count;
        for (int j = 0; j < kTileH; j++)
            for (int x = 0; x < kTileW; x++) {
                int X = cx - 16 + x, Y = cy - 8 + j;
                if (!mk.m[c.h][j][x] || X < 0 || Y < 0 || X >= kWorld || Y >= kWorld) continue;
                int o = owner[size_t(Y) * kWorld + size_t(X)];
                if (o < 0) continue;
                piece.put(x, j, upper.at(X, Y));
                count[o]++;
            }
        uint16_t upper_word = 0;
        if (!count.empty()) {
            int best = -1, most = 0;
            for (auto [o, n] : count)
                if (n > most) best = o, most = n;
            const Thing& t = m.things[size_t(best)];
            int col = std::clamp(cx - t.x, 0, t.art.w - 1);
            int k = std::clamp(int(std::lround((t.foot[size_t(col)] - cy) / 8.0)), 0, 15);
            upper_word = tile_word(set.add(piece) + 1, k, false);
        }
        uint8_t* p = map.data() + 512 * c.y + 8 * c.x + 4 * c.h;
        uint16_t lower_word = tile_word(lower, 0, m.blocked[size_t(i)] || blocks(g));
        p[0] = uint8_t(lower_word);
        p[1] = uint8_t(lower_word >> 8);
        p[2] = uint8_t(upper_word);
        p[3] = uint8_t(upper_word >> 8);
    }
    if (int(set.tiles.size()) > kMaxTiles) {
        error = "the map needs " + std::to_string(set.tiles.size()) + " tiles, more than " + std::to_string(kMaxTiles);
        return false;
    }
    return true;
}

// Renders the whole map through the engine's own map drawing and checks
// that the ground leaves no hole between its cells.
bool check_coverage(const std::vector<uint8_t>& map, const std::vector<uint8_t>& set, std::string& error) {
    const uint8_t kHole = 255;
    for (int wy = 0; wy < kWorld; wy += 192)
        for (int wx = 0; wx < kWorld; wx += 320) {
            std::vector<uint8_t> frame(zel::core::kScreenBytes, kHole);
            zel::core::draw_map_view(wx / 32, wy / 16, 0, map.data(), set.data(), set.size(), frame.data(),
                                     zel::core::Rect{0, 0, 320, 200});
            for (int y = 0; y < 192; y++)
                for (int x = 0; x < 320; x++) {
                    int X = wx + x, Y = wy + y;
                    if (X < 32 || Y < 16 || X >= kWorld - 32 || Y >= kWorld - 16) continue;
                    if (frame[size_t(y * 320 + x)] == kHole) {
                        error =
                            "the ground leaves a hole at world pixel " + std::to_string(X) + "," + std::to_string(Y);
                        return false;
                    }
                }
        }
    return true;
}

bool write_map(Output& out, int number, const MapBuild& m, long& set_bytes, int& tiles) {
    std::vector<uint8_t> map;
    TileSet ts;
    std::string error;
    if (!cut_map(m, map, ts, error)) {
        out.errors.push_back("map " + std::to_string(number) + ": " + error);
        return false;
    }
    std::vector<std::vector<uint8_t>> sprites;
    for (const Canvas& c : ts.tiles) {
        std::vector<uint8_t> bytes;
        if (!zel::tools::encode_sprite(c.image(), bytes, error)) {
            out.errors.push_back(error);
            return false;
        }
        sprites.push_back(std::move(bytes));
    }
    std::vector<uint8_t> set;
    if (!zel::tools::build_sprite_set(sprites, set, error)) {
        out.errors.push_back("tile set " + std::to_string(number) + ": " + error);
        return false;
    }
    if (long(set.size()) > kTileSetCapacity) {
        out.errors.push_back("tile set " + std::to_string(number) + " takes " + std::to_string(set.size()) +
                             " bytes, more than the game's " + std::to_string(kTileSetCapacity));
        return false;
    }
    if (!check_coverage(map, set, error)) {
        out.errors.push_back("map " + std::to_string(number) + ": " + error);
        return false;
    }
    const std::string name = num3(size_t(number));
    fs::path tiles_dir = out.root / "tiles";
    out.clear_pngs(fs::path("tiles") / name);
    std::string tmx;
    if (!zel::tools::tileset_to_tiled(set.data(), set.size(), out.palette, tiles_dir.string(), name, error) ||
        !zel::tools::write_flags_tileset(tiles_dir.string(), error) ||
        !zel::tools::map_to_tmx(map.data(), map.size(), "../tiles/" + name + ".tsx", tmx, error)) {
        out.errors.push_back(error);
        return false;
    }
    out.text(fs::path("maps") / (name + ".tmx"), tmx);
    set_bytes = long(set.size());
    tiles = int(ts.tiles.size());
    return true;
}

// ============================================================================
// The village
// ============================================================================
// World pixels; the party starts on the plaza south of the well, at cell
// (18, 38, 0). Houses and trees stand on whole cells, so the same tree
// gives the same tiles wherever it stands on a cell of the same half.
bool in_iso_diamond(int X, int Y, int cx, int cy, int r) { return std::abs(X - cx) + 2 * std::abs(Y - cy) <= r; }
double dist_to_segment(double X, double Y, Pt a, Pt b) {
    double dx = b.x - a.x, dy = b.y - a.y;
    double t = std::clamp(((X - a.x) * dx + (Y - a.y) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
    double px = a.x + t * dx - X, py = a.y + t * dy - Y;
    return std::sqrt(px * px + py * py);
}

MapBuild village() {
    MapBuild m;
    // Grass of three kinds, mixed cell by cell, and meadows with flowers.
    for (int i = 0; i < kCells; i++) {
        Cell c = m.cell_of(i);
        uint32_t n = noise(c.x, c.y * 2 + c.h, 99);
        m.ground[size_t(i)] = n < 120 ? kGrassA : n < 200 ? kGrassB : kGrassC;
    }
    m.paint(kMeadow, [](int X, int Y) {
        return in_iso_diamond(X, Y, 300, 1000, 200) || in_iso_diamond(X, Y, 1500, 420, 180) ||
               in_iso_diamond(X, Y, 900, 1500, 260);
    });
    // The lake in the south-east with its sandy shore, and a stream.
    auto lake = [](double X, double Y, double grow) {
        double a = (X - 1300) / (260 + grow), b = (Y - 1180) / (150 + grow / 2);
        double c = (X - 1520) / (170 + grow), d = (Y - 1330) / (120 + grow / 2);
        return a * a + b * b <= 1.0 || c * c + d * d <= 1.0;
    };
    m.paint(kSand, [&](int X, int Y) { return lake(X, Y, 34); });
    m.paint(kWater, [&](int X, int Y) { return lake(X, Y, 0); });
    // The plaza round the well, and the lanes.
    const int wx = 640, wy = 560;
    m.paint(kPlaza, [&](int X, int Y) { return in_iso_diamond(X, Y, wx, wy, 150); });
    const std::vector<std::pair<Pt, Pt>> lanes = {
        {{640, 560}, {420, 450}},   {{640, 560}, {880, 440}},    {{640, 560}, {900, 700}},   {{640, 560}, {400, 690}},
        {{900, 700}, {1080, 900}},  {{1080, 900}, {1120, 1010}}, {{640, 560}, {640, 980}},   {{640, 980}, {560, 1400}},
        {{560, 1400}, {600, 1900}}, {{880, 440}, {1300, 300}},   {{1300, 300}, {1900, 260}}, {{420, 450}, {160, 300}},
        {{640, 980}, {300, 1180}},
    };
    m.paint(kPath, [&](int X, int Y) {
        if (m.ground_at(cell_at(X, Y)) == kPlaza) return false;
        for (const auto& [a, b] : lanes)
            if (dist_to_segment(X, Y, a, b) < 17) return true;
        return false;
    });
    // A vegetable field with a fence, west of the plaza.
    auto field = [](int X, int Y) { return in_iso_diamond(X, Y, 250, 820, 110); };
    m.paint(kField, field);

    HouseStyle red{kCrimson, kCream, 50, 36, 0.35, true};
    HouseStyle thatch{kHair, kCream, 46, 38, 0.6, false};
    HouseStyle stone{kSlate, kSlate, 54, 34, 0.4, true};
    HouseStyle violet{kViolet, kCream, 48, 34, 0.5, false};
    // The elder's house north of the plaza (its door opens onto the lane),
    // and the others round the plaza and along the lanes.
    m.add(house(cell_at(576, 336), 4, 3, red, HouseMark::kLanterns));
    m.add(house(cell_at(864, 320), 3, 3, thatch));
    m.add(house(cell_at(928, 544), 4, 3, stone, HouseMark::kShopSign));
    m.add(house(cell_at(448, 536), 3, 3, violet));
    m.add(house(cell_at(320, 288), 3, 2, thatch));
    m.add(house(cell_at(1184, 640), 3, 3, red));
    m.add(house(cell_at(800, 864), 3, 3, thatch));
    m.add(house(cell_at(1600, 160), 4, 3, stone));

    // The well in the middle of the plaza.
    m.add(well(cell_at(wx, wy)));
    // The fence round the field.
    m.add(fence(cell_at(250, 712), kLeft, 6));
    m.add(fence(cell_at(266, 720), kRight, 6));
    m.add(barrel(cell_at(560, 432)));
    m.add(barrel(cell_at(512, 456)));
    m.add(barrel(cell_at(1008, 640)));
    m.add(rock(cell_at(1040, 1040)));
    m.add(rock(cell_at(1568, 1176)));
    m.add(rock(cell_at(1008, 1152)));

    // Trees: a few in the village, an orchard, and woods round the edges.
    // Each is checked against what stands already so crowns do not merge.
    auto plant = [&](int X, int Y, TreeKind k) {
        Cell c = cell_at(X - X % 16, Y - Y % 8);
        if (!m.free(c)) return;
        int g = m.ground_at(c);
        if (g == kPath || g == kPlaza || g == kField || g == kSand) return;
        for (const Thing& t : m.things)
            for (const Cell& o : t.cells)
                if (std::abs(centre_x(o) - centre_x(c)) < 44 && std::abs(centre_y(o) - centre_y(c)) < 40) return;
        m.add(tree(c, k));
    };
    const struct {
        int x, y;
        TreeKind k;
    } village_trees[] = {
        {512, 640, TreeKind::kOak},   {768, 672, TreeKind::kApple}, {448, 512, TreeKind::kOak},
        {800, 480, TreeKind::kPine},  {224, 464, TreeKind::kOak},   {1024, 464, TreeKind::kOak},
        {1120, 800, TreeKind::kPine}, {720, 1056, TreeKind::kOak},  {480, 960, TreeKind::kPine},
    };
    for (const auto& t : village_trees) plant(t.x, t.y, t.k);
    for (int y = 0; y < 4; y++)
        for (int x = 0; x < 4; x++) plant(352 + 64 * x + (y & 1) * 32, 1120 + 48 * y, TreeKind::kApple);
    // Woods on a grid of 64 x 72 with every other row shifted: no crown
    // reaches another, so the trees of a half share their tiles.
    for (int y = 40; y < kWorld; y += 72)
        for (int x = 32; x < kWorld; x += 64) {
            int X = x + ((y / 72) & 1) * 32, Y = y;
            bool edge = X < 200 || Y < 150 || X > 1850 || Y > 1800;
            bool wood = edge || (X > 1450 && Y > 1500) || (X < 420 && Y > 1450) || (X > 1350 && Y < 140);
            bool sprinkle = noise(X, Y, 7) < 14 && !in_iso_diamond(X, Y, 700, 700, 700);
            if (wood || sprinkle) plant(X, Y, noise(X, Y, 3) < 100 ? TreeKind::kPine : TreeKind::kOak);
        }
    // Bushes and rocks scattered.
    for (int y = 32; y < kWorld; y += 40)
        for (int x = 16; x < kWorld; x += 48) {
            uint32_t n = noise(x, y, 13);
            if (n < 6) {
                Cell c = cell_at(x - x % 16, y - y % 8);
                bool near = false;
                for (const Thing& t : m.things)
                    for (const Cell& o : t.cells)
                        if (std::abs(centre_x(o) - centre_x(c)) < 40 && std::abs(centre_y(o) - centre_y(c)) < 36)
                            near = true;
                int g = m.ground_at(c);
                if (!near && m.free(c) && g != kPath && g != kPlaza && g != kField && g != kSand)
                    m.add(n < 4 ? bush(c, n < 2) : rock(c));
            }
        }
    return m;
}

// ============================================================================
// The elder's house inside
// ============================================================================
// One room on a 9 x 7 block whose top corner is the top of cell (16, 14, 0),
// with its back walls along the two upper edges; the doorway is in the
// front-left edge.
MapBuild house_inside() {
    MapBuild m;
    std::fill(m.ground.begin(), m.ground.end(), int(kVoid));
    const Cell top{16, 14, 0};
    const int A = 9, B = 7;
    for (const Cell& c : block_cells(top, A, B)) m.set_ground(c, kFloor);
    // The rug in the middle and the hearth's flagstones.
    for (const Cell& c : block_cells(cell_at(centre_x(top) + 16 * 3 - 16 * 2, centre_y(top) + 8 * 3 + 8 * 2), 3, 3))
        m.set_ground(c, kRug);
    for (const Cell& c : block_cells(cell_at(centre_x(top) + 16 * 5, centre_y(top) + 8 * 5), 2, 1))
        m.set_ground(c, kFlagstone);
    // The doorway on the front-left edge, one cell out, with a mat inside.
    Pt top_pt{double(centre_x(top)), double(centre_y(top))};
    Pt door_in = top_pt + 5.0 * kRight + double(B - 1) * kLeft;
    m.set_ground(cell_at(int(door_in.x), int(door_in.y)), kDoormat);
    Pt door_out = door_in + kLeft;
    m.set_ground(cell_at(int(door_out.x), int(door_out.y)), kDoormat);

    // The back walls: one picture over the two upper edges, the right wall
    // in the light, the left one in shade, with a window and shelves.
    Pt t{double(centre_x(top)), double(centre_y(top) - 8)};
    Pt rt = t + double(A) * kRight, lf = t + double(B) * kLeft;
    const double H = 72;
    Draft w(int(lf.x) - 2, int(t.y - H) - 2, int(rt.x - lf.x) + 4, int(std::max(rt.y, lf.y) - t.y + H) + 4);
    w.polygon({t, rt, up(rt, H), up(t, H)}, [&](int x, int y) {
        int row = ((y - x / 2) % 9 + 9) % 9;
        return int(row == 0 ? C(kCream, 9) : shade(kCream, 12.0 + (double(noise(x, y, 61)) - 128.0) / 500.0, x, y));
    });
    w.polygon({lf, t, up(t, H), up(lf, H)}, [&](int x, int y) {
        int row = ((y + x / 2) % 9 + 9) % 9;
        return int(row == 0 ? C(kCream, 6) : shade(kCream, 9.0, x, y));
    });
    for (double k : {0.0, 1.0})
        for (Pt e : {rt, lf}) {
            Pt a = k == 0 ? t : up(t, H), b = k == 0 ? e : up(e, H);
            w.line(int(a.x), int(a.y) - int(k == 0 ? 0 : 0), int(b.x), int(b.y), C(kWood, 4));
            w.line(int(a.x), int(a.y) - 1, int(b.x), int(b.y) - 1, C(kWood, 6));
        }
    w.line(int(t.x), int(t.y), int(t.x), int(t.y - H), C(kWood, 3));
    // A window on the right wall, shelves with jars on the left one.
    Pt win = t + 0.55 * (rt - t);
    w.polygon(on_wall(up(win, 26), kRight, 22, 24), C(kWood, 4));
    w.polygon(on_wall(up(win + Pt{2, 1}, 28), kRight, 18, 20),
              [&](int x, int y) { return int(shade(kSky, 11.5 - ((y - int(t.y)) + 60) / 14.0, x, y)); });
    w.line(int(win.x) + 11, int(win.y) - 28 + 5, int(win.x) + 11, int(win.y) - 48 + 5, C(kWood, 4));
    Pt shelf = t + 0.45 * (lf - t);
    for (int level : {24, 40}) {
        w.polygon(on_wall(up(shelf, level), Pt{-16, 8}, 30, 3), C(kWood, 6));
        for (int j = 0; j < 4; j++) {
            Pt jar = up(shelf, level + 3) + Pt{-4.0 - 7 * j, 2.0 + 3.5 * j};
            w.rect(int(jar.x) - 2, int(jar.y) - 6, 5, 6, [&](int x, int y) {
                int ramp = j % 3 == 0 ? kJade : j % 3 == 1 ? kCrimson : kGold;
                return int(shade(ramp, 9.0 - (x - int(jar.x)) / 2.0, x, y));
            });
        }
    }
    // The walls stand on the void cells beyond the edges; their foot is the edge.
    w.t.foot.assign(size_t(w.t.art.w), 0);
    for (int i = 0; i < w.t.art.w; i++) w.t.foot[size_t(i)] = int(t.y) + std::abs(w.t.x + i - int(t.x)) / 2;
    m.things.push_back(w.t);

    // Low rims along the front edges, so the room reads as a room, broken
    // by the doorway.
    Pt bm = rt + double(B) * kLeft;
    Draft r(int(lf.x) - 2, int(lf.y) - 8, int(rt.x - lf.x) + 4, int(bm.y - lf.y) + 12);
    auto rim = [&](Pt a, Pt b) {
        for (int k = 0; k < 5; k++) r.line(int(a.x), int(a.y) - k, int(b.x), int(b.y) - k, C(kWood, k == 4 ? 9 : 5));
    };
    Pt gap_a = lf + (4.7 / double(A)) * (bm - lf), gap_b = lf + (6.2 / double(A)) * (bm - lf);
    rim(lf, gap_a);
    rim(gap_b, bm);
    rim(bm, rt);
    r.t.foot.assign(size_t(r.t.art.w), 0);
    for (int i = 0; i < r.t.art.w; i++) {
        int X = r.t.x + i;
        r.t.foot[size_t(i)] = X < int(bm.x) ? int(lf.y + (X - lf.x) / 2) + 8 : int(bm.y - (X - bm.x) / 2) + 8;
    }
    m.things.push_back(r.t);

    // Furniture.
    auto at = [&](int i, int j) {
        Pt p = top_pt + double(i) * kRight + double(j) * kLeft;
        return cell_at(int(p.x), int(p.y));
    };
    auto box_thing = [&](Cell c, int a, int b, double h, BoxStyle s, const std::function<void(Draft&, Pt)>& extra) {
        Pt tp{double(centre_x(c)), double(centre_y(c) - 8)};
        Pt rt2 = tp + double(a) * kRight, lf2 = tp + double(b) * kLeft;
        Draft d(int(lf2.x) - 4, int(tp.y - h) - 30, int(rt2.x - lf2.x) + 8, int(h) + 30 + 8 * (a + b) + 4);
        for (const Cell& cc : block_cells(c, a, b)) d.stand_on(cc);
        draw_box(d, tp, a, b, h, s);
        if (extra) extra(d, tp);
        outline(d.t.art, C(kWood, 2));
        finish_foot(d.t, int(tp.y) + 8 * (a + b));
        m.add(d.t);
    };
    BoxStyle wood{kWood, kWood, kWood, 11, 9, 6};
    // The table with a candle and a bowl.
    box_thing(at(4, 3), 2, 1, 14, wood, [&](Draft& d, Pt tp) {
        Pt c = up(tp + kRight + 0.5 * kLeft, 14);
        d.rect(int(c.x) - 1, int(c.y) - 8, 3, 6, C(kCream, 14));
        d.put(int(c.x), int(c.y) - 10, kFlicker0);
        d.put(int(c.x), int(c.y) - 9, kFlicker0 + 1);
        d.ellipse(c.x - 10, c.y + 1, 5, 2, C(kJade, 8));
    });
    // The bed in the back-left corner.
    box_thing(at(1, 4), 1, 2, 10, BoxStyle{kCream, kWood, kWood, 13, 8, 6}, [&](Draft& d, Pt tp) {
        d.polygon({up(tp + 0.9 * kLeft, 10), up(tp + kRight + 0.9 * kLeft, 10), up(tp + kRight + 2.0 * kLeft, 10),
                   up(tp + 2.0 * kLeft, 10)},
                  [&](int x, int y) { return int(shade(kSky, 8.5 + ((x + 2 * y) % 8 < 4 ? 0.6 : 0.0), x, y)); });
        d.ellipse(tp.x - 4, tp.y - 5, 6, 3, C(kCream, 14));
    });
    // The hearth on the back-right wall, with its fire.
    box_thing(at(5, 0), 2, 1, 30, BoxStyle{kSlate, kSlate, kSlate, 8, 10, 7}, [&](Draft& d, Pt tp) {
        Pt mouth = tp + kLeft + 0.4 * kRight;
        d.polygon(on_wall(up(mouth, 2), kRight, 14, 14), C(kGrey, 1));
        for (int k = 0; k < 12; k++) {
            int fx = int(mouth.x) + 2 + k, fy = int(mouth.y) + k / 2 - 3 - int(noise(k, 0, 71) % 7);
            d.line(fx, int(mouth.y) + k / 2 - 2, fx, fy, uint8_t(kFlicker0 + k % 3));
        }
    });
    box_thing(at(8, 3), 1, 1, 22, BoxStyle{kWood, kWood, kWood, 10, 8, 5}, nullptr);  // a cupboard
    box_thing(at(2, 1), 1, 1, 18, BoxStyle{kWood, kWood, kWood, 9, 8, 6}, nullptr);   // a chest of drawers
    m.add(barrel(at(8, 5)));
    m.add(barrel(at(7, 6)));
    return m;
}

// ============================================================================
// Roads: the forest road and the castle's floors
// ============================================================================
// Each of these maps is walked along one axis: the party enters at world
// (288, 1600) and every step up the road is (+16, -8), the Up key's step,
// so a place on the road is its number of steps from the entrance.
constexpr int kRoadX = 288, kRoadY = 1600;
Pt road_point(double steps) { return Pt{kRoadX + 16.0 * steps, kRoadY - 8.0 * steps}; }
// A point `side` steps across the road (positive: the Left key's side).
Pt beside_road(double steps, double side) { return road_point(steps) + Pt{-16.0 * side, -8.0 * side}; }

// A block of stone on a cell: pillars, the castle's battlements and stairs.
Thing stone_block(const Cell& c, double height, int ramp) {
    Pt tp{double(centre_x(c)), double(centre_y(c) - 8)};
    Draft d(int(tp.x) - 20, int(tp.y - height) - 4, 40, int(height) + 24);
    d.stand_on(c);
    draw_box(d, tp, 1, 1, height, BoxStyle{ramp, ramp, ramp, 10, 8, 5});
    outline(d.t.art, C(kGrey, 1));
    finish_foot(d.t, int(tp.y) + 16);
    return d.t;
}

// The forest road (map 3): from the fields north-east through old woods to
// the castle's gate. The hermit's hut stands in a clearing on the left of
// the road, near its start.
MapBuild forest_road() {
    MapBuild m;
    for (int i = 0; i < kCells; i++) {
        Cell c = m.cell_of(i);
        uint32_t n = noise(c.x, c.y * 2 + c.h, 71);
        m.ground[size_t(i)] = n < 150 ? kGrassC : n < 220 ? kGrassA : kGrassB;
    }
    const Pt a = road_point(-4), b = road_point(84);
    const Pt clearing = beside_road(8, 5);
    m.paint(kMeadow, [&](int X, int Y) { return in_iso_diamond(X, Y, int(clearing.x), int(clearing.y), 150); });
    m.paint(kPath, [&](int X, int Y) { return dist_to_segment(X, Y, a, b) < 21; });
    // The gate: two towers either side of the road's end and a wall between
    // them that stands across everything beyond.
    for (int side : {-3, -2, 2, 3}) {
        Pt p = beside_road(82, side);
        m.add(stone_block(cell_at(int(p.x), int(p.y)), side == -3 || side == 3 ? 86 : 64, kSlate));
    }
    for (int k = 4; k < 40; k++)
        for (int side : {-1, 1}) {
            Pt p = beside_road(82, side * k);
            Cell c = cell_at(int(p.x), int(p.y));
            if (m.free(c)) m.add(stone_block(c, 56, kSlate));
        }
    // The hermit's hut and his woodpile.
    HouseStyle thatch{kHair, kCream, 46, 38, 0.6, false};
    Pt hut = beside_road(10, 9);
    m.add(house(cell_at(int(hut.x) - int(hut.x) % 16, int(hut.y) - int(hut.y) % 16), 3, 3, thatch));
    Pt pile = beside_road(3, 7);
    m.add(barrel(cell_at(int(pile.x), int(pile.y))));
    // Woods everywhere else, on the village's grid so the trees share tiles.
    for (int y = 40; y < kWorld; y += 72)
        for (int x = 32; x < kWorld; x += 64) {
            int X = x + ((y / 72) & 1) * 32, Y = y;
            Cell c = cell_at(X, Y);
            if (!m.free(c) || m.ground_at(c) == kPath || m.ground_at(c) == kMeadow) continue;
            if (dist_to_segment(X, Y, a, b) < 44) continue;
            bool near = false;
            for (const Thing& t : m.things)
                for (const Cell& o : t.cells)
                    if (std::abs(centre_x(o) - centre_x(c)) < 44 && std::abs(centre_y(o) - centre_y(c)) < 40)
                        near = true;
            if (!near) m.add(tree(c, noise(X, Y, 5) < 150 ? TreeKind::kPine : TreeKind::kOak));
        }
    // Undergrowth: bushes close along the road, so its edge is not a wall.
    for (int s = 0; s < 80; s += 3) {
        int side = (noise(s, 1, 17) & 1) ? 3 : -3;
        Pt p = beside_road(s, side);
        Cell c = cell_at(int(p.x), int(p.y));
        if (m.free(c) && m.ground_at(c) != kPath && m.ground_at(c) != kMeadow) m.add(bush(c, noise(s, 2, 17) < 80));
    }
    return m;
}

// A floor of the castle of Vantaro (maps 4 and 5): a flagged hall along the
// road's axis in the dark, lined with pillars. `length` steps long; on the
// first floor a narrow doorway at step 30 (the locked door) and an alcove
// on the left at step 16 (the key's chest); on the top floor a throne hall
// with a carpet at the end.
MapBuild castle_floor(bool top) {
    MapBuild m;
    std::fill(m.ground.begin(), m.ground.end(), int(kVoid));
    const int length = top ? 46 : 60;
    const Pt a = road_point(-1), b = road_point(length);
    m.paint(kFlagstone, [&](int X, int Y) {
        double along = ((X - kRoadX) / 16.0 - (Y - kRoadY) / 8.0) / 2.0;
        double width = !top && along > 27.5 && along < 32.5 ? 12 : 20;
        return dist_to_segment(X, Y, a, b) < width;
    });
    if (!top) {
        // The alcove of the key's chest: two cells off the hall's left side.
        for (int side : {1, 2}) {
            Pt p = beside_road(16, side);
            m.set_ground(cell_at(int(p.x), int(p.y)), kFlagstone);
        }
    } else {
        Pt hall = road_point(length - 6);
        m.paint(kFlagstone, [&](int X, int Y) { return in_iso_diamond(X, Y, int(hall.x), int(hall.y), 170); });
        m.paint(kRug, [&](int X, int Y) { return dist_to_segment(X, Y, road_point(length - 18), hall) < 12; });
    }
    // Pillars along both sides every four steps, where the hall is wide.
    for (int s = 2; s < length; s += 4)
        for (int side : {-2, 2}) {
            Pt p = beside_road(s, side);
            Cell c = cell_at(int(p.x), int(p.y));
            if (m.ground_at(c) == kVoid) m.add(stone_block(c, 70, kSlate));
        }
    // Stairs at the hall's end on the first floor, the throne on the top one.
    Pt end = road_point(length + 1);
    Cell e = cell_at(int(end.x), int(end.y));
    if (!top) {
        for (int k = 0; k < 3; k++) {
            Pt p = road_point(length + 1 + k);
            m.add(stone_block(cell_at(int(p.x), int(p.y)), 10 + 14 * k, kSlate));
        }
    } else {
        Pt hall = road_point(length - 6);
        Pt throne = hall + Pt{48, -24};
        m.add(stone_block(cell_at(int(throne.x), int(throne.y)), 40, kCrimson));
        (void)e;
    }
    return m;
}

// The castle's palette (palette 1): the day colours cold and dim, blue in
// the shadows, as by the light of its narrow windows; its night darker
// still. Lamps, fire and magic glow (240 on) keep their colours.
Palette castle_palette(const Palette& day, double light) {
    Palette p = day;
    for (int i = 0; i < 240; i++) {
        double r = day.rgb[i][0], g = day.rgb[i][1], b = day.rgb[i][2];
        double luma = 0.299 * r + 0.587 * g + 0.114 * b;
        double k = light * (0.55 + 0.35 * luma / 252.0);
        auto to6 = [](double v) { return uint8_t(std::clamp(int(std::lround(v / 4.0)) * 4, 0, 252)); };
        p.rgb[i][0] = to6((0.6 * r + 0.4 * luma) * k * 0.90);
        p.rgb[i][1] = to6((0.6 * g + 0.4 * luma) * k * 0.95);
        p.rgb[i][2] = to6(((0.6 * b + 0.4 * luma) * k * 1.10) + (luma > 0 ? 6.0 : 0.0));
    }
    return p;
}

}  // namespace

bool write_maps(Output& out) {
    out.text("palettes/001-day.gpl", zel::tools::format_gpl(castle_palette(out.palette, 1.0), "Zel demo castle"));
    out.text("palettes/001-night.gpl",
             zel::tools::format_gpl(castle_palette(out.palette, 0.6), "Zel demo castle night"));
    struct Made {
        int number;
        MapBuild build;
    };
    std::vector<Made> maps;
    maps.push_back({1, village()});
    maps.push_back({2, house_inside()});
    maps.push_back({3, forest_road()});
    maps.push_back({4, castle_floor(false)});
    maps.push_back({5, castle_floor(true)});
    for (const Made& m : maps) {
        long bytes = 0;
        int tiles = 0;
        if (!write_map(out, m.number, m.build, bytes, tiles)) return false;
        std::printf("demo_artgen: map %d: %d tiles, tile set %ld of %ld bytes\n", m.number, tiles, bytes,
                    kTileSetCapacity);
    }
    return true;
}

}  // namespace art
