// The map exports: cell geometry, blocking, the tiles that cover figures,
// and drawing the visible part of a map, on small maps and tile sets made
// here.
#include <algorithm>
#include <cstring>
#include <tuple>
#include <vector>

#include "common/common.h"
#include "engine_fixture.h"

namespace {

void set_cell(std::vector<uint8_t>& map, int x, int y, int h, uint16_t lower, uint16_t upper) {
    uint8_t* p = map.data() + 512 * y + 8 * x + 4 * h;
    zel::common::wr16(p, lower);
    zel::common::wr16(p + 2, upper);
}

// A tile of 32x15 in one colour, with a transparent corner so that the
// tile under it shows.
std::vector<uint8_t> tile(uint8_t colour) {
    std::vector<uint8_t> s = {32, 0, 15, 0};
    for (int y = 0; y < 15; y++) {
        s.push_back(0x80 | 2);
        s.push_back(30);
        s.insert(s.end(), 30, colour);
    }
    return s;
}

std::vector<uint8_t> sprite_set(const std::vector<std::vector<uint8_t>>& sprites) {
    std::vector<uint8_t> set(2 * sprites.size());
    for (size_t i = 0; i < sprites.size(); i++) {
        if (set.size() % 2) set.push_back(0);
        zel::common::wr16(set.data() + 2 * i, uint32_t(set.size() / 2));
        set.insert(set.end(), sprites[i].begin(), sprites[i].end());
    }
    return set;
}

std::vector<uint8_t> tiles_of(int n) {
    std::vector<std::vector<uint8_t>> t;
    for (int i = 0; i < n; i++) t.push_back(tile(uint8_t(1 + i % 250)));
    return sprite_set(t);
}

class Maps : public HeadlessEngine {
  protected:
    void SetUp() override {
        HeadlessEngine::SetUp();
        vwindow(0, 0, 319, 199);
        cleartre();
        exmyll(200);
        nipwseg(nullptr);
    }
    void TearDown() override { exmyll(0); }
    std::vector<uint8_t> map = std::vector<uint8_t>(65536, 0);
    std::vector<uint8_t> marks = std::vector<uint8_t>(16384, 0);
};

TEST_F(Maps, ExrijFindsTheCellOfAPixel) {
    struct Case {
        int x, y, cx, cy, ch;
    } cases[] = {{0, 0, 0, 0, 0},          {16, 8, 0, 0, 1},  {31, 15, 1, 1, 0},
                 {1, 15, 0, 1, 0},         {31, 0, 1, 0, 0},  {5000, 5000, 63, 127, 1},
                 {-1, 40, 0, 0, 0},        {40, -3, 0, 0, 0}, {32 * 5 + 16, 16 * 7 + 8, 5, 7, 1},
                 {32 * 5, 16 * 7, 5, 7, 0}};
    for (const Case& c : cases) {
        int16_t h = 9, x = int16_t(c.x), y = int16_t(c.y);
        exrij(&h, &x, &y);
        EXPECT_EQ(x, c.cx) << c.x << "," << c.y;
        EXPECT_EQ(y, c.cy) << c.x << "," << c.y;
        EXPECT_EQ(h, c.ch) << c.x << "," << c.y;
    }
}

TEST_F(Maps, BlockedCellsAndTileNumbers) {
    set_cell(map, 3, 4, 1, 0x2000, 0);
    set_cell(map, 6, 2, 0, 0x1005, 0x0000);
    set_cell(map, 6, 2, 1, 0x0A07, 0x1F05);
    int16_t r = 5;
    // Every point of cell (3, 4, 1) is blocked; its neighbours are not.
    for (int dy = -7; dy <= 7; dy++) {
        int half = 16 - 2 * (dy < 0 ? -dy : dy) - 2;
        for (int dx = -half; dx <= half; dx++) {
            exgm1(32 * 3 + 16 + dx, 16 * 4 + 8 + dy, map.data(), &r);
            ASSERT_EQ(r, 0) << dx << "," << dy;
        }
    }
    exgm1(32 * 3, 16 * 4, map.data(), &r);
    EXPECT_EQ(r, -1);
    exgm1(32 * 4, 16 * 5, map.data(), &r);
    EXPECT_EQ(r, -1);

    int32_t lower = -1, upper = -1;
    exgop(map.data(), 0, 6, 2, &lower, &upper);
    EXPECT_EQ(lower, 261);
    EXPECT_EQ(upper, 0);
    exgop(map.data(), 1, 6, 2, &lower, &upper);
    EXPECT_EQ(lower, 7);
    EXPECT_EQ(upper, 261);  // the field itself: tile 260
    // Outside the map there is nothing.
    exgop(map.data(), 0, 64, 2, &lower, &upper);
    EXPECT_EQ(lower, 0);
    EXPECT_EQ(upper, 0);
}

TEST_F(Maps, Exgm2BlocksOnlyNearObjectsThatBlock) {
    // Records 1..4: x at byte 2, y at 4, state at 12.
    std::vector<uint8_t> rec(4 * 32, 0);
    auto put = [&](int i, int x, int y, int state) {
        zel::common::wr16(&rec[size_t(32 * (i - 1) + 2)], uint32_t(x));
        zel::common::wr16(&rec[size_t(32 * (i - 1) + 4)], uint32_t(y));
        zel::common::wr16(&rec[size_t(32 * (i - 1) + 12)], uint32_t(state));
    };
    put(1, 100, 100, 2);  // the own object, right on the point
    put(2, 100, 100, 1);  // walk-through
    put(3, 100, 100, 0);  // absent
    put(4, 110, 102, 2);  // distance 10 + 2 * 2 = 14
    int16_t r = -1;
    exgm2(4, 1, 100, 100, rec.data(), &r);
    EXPECT_EQ(r, 0);
    put(4, 110, 103, 2);  // 10 + 2 * 3 = 16: not near
    r = -1;
    exgm2(4, 1, 100, 100, rec.data(), &r);
    EXPECT_EQ(r, -1);    // left as it was
    put(4, 90, 97, -3);  // hidden objects do not block either
    exgm2(4, 1, 100, 100, rec.data(), &r);
    EXPECT_EQ(r, -1);
}

TEST_F(Maps, DirectionClampAndTrail) {
    struct Case {
        int dx, dy, want;
    } cases[] = {{0, 0, 7},  {3, -1, 2}, {-3, 1, 0}, {-1, -1, 1}, {0, -1, 2},
                 {-1, 0, 1}, {1, 0, 3},  {0, 1, 0},  {1, 1, 3}};
    for (const Case& c : cases) {
        int16_t d = 7;
        extf(&d, c.dx, c.dy);
        EXPECT_EQ(d, c.want) << c.dx << "," << c.dy;
    }

    int16_t x = 1700, y = -4;
    ffxy(&x, &y, 1696, 1840);
    EXPECT_EQ(x, 1696);
    EXPECT_EQ(y, 0);
    x = -1, y = 2000;
    ffxy(&x, &y, 1696, 1840);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 1840);

    int16_t trail[15];
    for (int i = 0; i < 15; i++) trail[i] = int16_t(10 * (i / 3) + i % 3);
    rhrff(trail);
    int16_t want[15] = {0, 1, 2, 0, 1, 2, 10, 11, 12, 20, 21, 22, 30, 31, 32};
    EXPECT_EQ(std::memcmp(trail, want, sizeof want), 0);
}

TEST_F(Maps, ExbbMarksTilesThatStandInFrontOfTheBaseLine) {
    set_cell(map, 5, 10, 1, 0x0000 | (3 << 8), 0x0002 | (1 << 8));  // lower height 3, upper height 1
    set_cell(map, 6, 10, 0, 0x0004, 0x0003);                        // heights 0: never marked
    // Lower: 16 * (10 + 3) + 8 + 8 = 224; upper: 16 * 11 + 16 = 192.
    struct Case {
        int base, mark;
    } cases[] = {{224, 1}, {225, 0}, {192, 3}, {193, 1}, {-500, 3}};
    for (const Case& c : cases) {
        std::fill(marks.begin(), marks.end(), 0);
        exbb(c.base, 1, 5, 10, map.data(), marks.data());
        EXPECT_EQ(marks[128 * 10 + 2 * 5 + 1], c.mark) << c.base;
        exbb(c.base, 0, 6, 10, map.data(), marks.data());
        EXPECT_EQ(marks[128 * 10 + 2 * 6], 0) << c.base;
    }
    // Cells outside the map change nothing.
    std::vector<uint8_t> guarded(16384 + 2048, 0);
    for (auto [x, y, h] : {std::tuple{-1, 3, 0}, {64, 3, 0}, {3, 128, 1}, {3, -1, 1}, {3, 3, 2}})
        exbb(-32000, h, x, y, map.data(), guarded.data() + 1024);
    for (uint8_t b : guarded) ASSERT_EQ(b, 0);
}

// vmap draws what painting every cell of the map in its order (rows, then
// halves, then columns; lower then upper) would show, with cell (x0, y0,
// h0) centred on the screen's top-left corner.
TEST_F(Maps, VmapDrawsBothLayersAroundTheStartCell) {
    auto tiles = tiles_of(300);
    for (int y = 0; y < 128; y++)
        for (int x = 0; x < 64; x++)
            for (int h = 0; h < 2; h++)
                set_cell(map, x, y, h, uint16_t((x * 3 + y * 5 + h) % 256),
                         (x + y) % 3 == 0 ? uint16_t(1 + (x + 2 * y) % 299 % 256) : 0);
    for (auto [x0, y0, h0] : {std::tuple{0, 0, 0}, {5, 7, 1}, {53, 115, 0}, {53, 114, 1}}) {
        std::vector<uint8_t> got(64000, 0xFE), want(64000, 0xFE);
        vmap(x0, y0, h0, map.data(), tiles.data(), got.data(), int32_t(tiles.size()));
        int vx = 32 * x0 + 16 * h0, vy = 16 * y0 + 8 * h0;
        for (int y = 0; y < 128; y++)
            for (int h = 0; h < 2; h++)
                for (int x = 0; x < 64; x++) {
                    uint16_t lo = zel::common::rd16(&map[size_t(512 * y + 8 * x + 4 * h)]);
                    uint16_t up = zel::common::rd16(&map[size_t(512 * y + 8 * x + 4 * h + 2)]);
                    int sx = 32 * x + 16 * h - 16 - vx, sy = 16 * y + 8 * h - 8 - vy;
                    for (int n : {int(lo & 0xFF) + 1, int(up & 0xFF)}) {
                        if (n == 0) continue;
                        putp(sx, sy, tiles.data() + 2 * zel::common::rd16(&tiles[size_t(2 * (n - 1))]), want.data(), 0,
                             0, 1000);
                    }
                }
        ASSERT_EQ(got, want) << x0 << "," << y0 << "," << h0;
    }
}

// A covering tile queued by exmap lands exactly where vmap drew it, and
// sorts by its deeper line: in front of a figure above that line, behind
// one below it; an upper tile sorts one row after a lower one of the same
// height.
TEST_F(Maps, ExmapQueuesMarkedTilesWhereVmapDrewThem) {
    // Tile 0 is empty (the rest of the map), tile 1 fills its box, tile 2
    // only its left half (columns 0..15).
    std::vector<uint8_t> half = {32, 0, 15, 0};
    for (int y = 0; y < 15; y++) {
        half.push_back(16);
        half.insert(half.end(), 16, 6);
        half.push_back(0x80 | 16);
    }
    std::vector<uint8_t> empty = {32, 0, 15, 0};
    for (int y = 0; y < 15; y++) empty.push_back(0x80 | 32);
    auto tiles = sprite_set({empty, tile(4), half});
    // Cell (4, 6, 1): centre (144, 104), box (128..159, 96..110).
    set_cell(map, 4, 6, 1, uint16_t(1 | (1 << 8)), uint16_t(3 | (2 << 8)));  // keys 111 + 8 = 119, 111 + 17 = 128
    std::vector<uint8_t> drawn(64000, 0), list(64000), frame(64000, 0), bg(64000, 0);
    vmap(0, 0, 0, map.data(), tiles.data(), drawn.data(), int32_t(tiles.size()));
    marks[128 * 6 + 2 * 4 + 1] = 3;

    // A 15x40 figure from x 136 whose foot line (its key) is `foot`.
    std::vector<uint8_t> fig = {15, 0, 40, 0};
    for (int r = 0; r < 40; r++) {
        fig.push_back(15);
        fig.insert(fig.end(), 15, 0xAA);
    }
    struct Case {
        int foot;
        uint8_t only_lower, upper;  // row 100 at x 148 (lower tile only) and x 138
    } cases[] = {{115, 4, 6}, {124, 0xAA, 6}, {135, 0xAA, 0xAA}};
    for (const Case& c : cases) {
        clripna(0, 0, 200, 320, 200, bg.data(), list.data(), 64000);
        addtre(136, c.foot, 0, fig.data(), int32_t(fig.size()));
        exmap(0, 0, map.data(), marks.data(), tiles.data(), int32_t(tiles.size()));
        ntre(0, list.data());
        nipwseg(frame.data());
        nipwa(0, 200, list.data());
        nipwseg(nullptr);
        EXPECT_EQ(frame[size_t(100 * 320 + 148)], c.only_lower) << c.foot;
        EXPECT_EQ(frame[size_t(100 * 320 + 138)], c.upper) << c.foot;
        // Away from the figure the tiles sit where vmap put them.
        for (int y = 90; y < 116; y++)
            for (int x = 120; x < 166; x++)
                if (x < 136 || x > 150 || y < c.foot - 40 || y >= c.foot) {
                    ASSERT_EQ(frame[size_t(y * 320 + x)], drawn[size_t(y * 320 + x)]) << x << "," << y;
                }
    }
}

// Tile sets and maps from damaged files: offsets past the end, a table cut
// short, sprites cut short, tile numbers past the table. What can be drawn
// is drawn; nothing is read outside the set.
TEST_F(Maps, DamagedTileSetsDrawWhatTheyCan) {
    auto good = tile(0x31);
    std::vector<uint8_t> set = sprite_set({good, good, good});
    zel::common::wr16(set.data() + 2, 0xFFF0);  // tile 1 points far past the end
    set.resize(set.size() - 200);               // tile 2 cut short
    for (int y = 0; y < 128; y++)
        for (int x = 0; x < 64; x++) set_cell(map, x, y, 0, uint16_t((x + y) % 3 | 0x1000), uint16_t(1 + (x % 3)));
    std::vector<uint8_t> frame(64000, 0);
    vmap(0, 0, 0, map.data(), set.data(), frame.data(), int32_t(set.size()));
    std::vector<uint8_t> copy(set);  // exactly the size given
    vmap(3, 3, 1, map.data(), copy.data(), frame.data(), int32_t(copy.size()));
    // Tile 0 was drawn somewhere; tiles 256.. and 1 drew nothing.
    EXPECT_NE(std::count(frame.begin(), frame.end(), 0x31), 0);
    // A set smaller than its own table draws nothing at all.
    std::vector<uint8_t> tiny = {2, 0};
    std::vector<uint8_t> blank(64000, 0);
    vmap(0, 0, 0, map.data(), tiny.data(), blank.data(), 1);
    EXPECT_EQ(std::count(blank.begin(), blank.end(), 0), 64000);
    std::fill(marks.begin(), marks.end(), 3);
    exmap(0, 0, map.data(), marks.data(), copy.data(), int32_t(copy.size()));
    cleartre();
}

}  // namespace
