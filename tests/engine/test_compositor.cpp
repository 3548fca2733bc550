// The span-list compositor and the draw queue, through the exports: how
// lists are built, how insertions split and trim spans, the queue's order,
// the wave and its edges, brightness, and lists that run out of room.
#include <cstring>
#include <random>
#include <vector>

#include "common/common.h"
#include "engine_fixture.h"

namespace {

constexpr int kListBytes = 64000;   // the game's work buffer
constexpr int kLargeList = 655350;  // as many nodes as a list can have

// A picture whose pixels name their position, so a composed frame shows
// where each pixel came from.
std::vector<uint8_t> numbered_image() {
    std::vector<uint8_t> img(64000);
    for (int y = 0; y < 200; y++)
        for (int x = 0; x < 320; x++) img[size_t(y * 320 + x)] = uint8_t((x * 7 + y * 13) % 251);
    return img;
}

// A run-length sprite from pixels where -1 is transparent; every other
// value (255 included) is an opaque pixel.
std::vector<uint8_t> encode(int w, int h, const std::vector<int>& px) {
    std::vector<uint8_t> s = {uint8_t(w), uint8_t(w >> 8), uint8_t(h), uint8_t(h >> 8)};
    for (int y = 0; y < h; y++) {
        for (int x = 0; x < w;) {
            bool clear = px[size_t(y * w + x)] < 0;
            int n = 0;
            while (x + n < w && n < 127 && (px[size_t(y * w + x + n)] < 0) == clear) n++;
            if (clear) {
                s.push_back(uint8_t(0x80 | n));
            } else {
                s.push_back(uint8_t(n));
                for (int k = 0; k < n; k++) s.push_back(uint8_t(px[size_t(y * w + x + k)]));
            }
            x += n;
        }
    }
    return s;
}

std::vector<uint8_t> solid(int w, int h, uint8_t colour) {
    return encode(w, h, std::vector<int>(size_t(w * h), colour));
}

struct NodeView {
    uint16_t length, segment;
    uint32_t offset;
    uint16_t next;
};

NodeView node(const std::vector<uint8_t>& list, uint32_t i) {
    const uint8_t* p = list.data() + 10 * i;
    return NodeView{zel::common::rd16(p), zel::common::rd16(p + 2), zel::common::rd32(p + 4), zel::common::rd16(p + 8)};
}

// The lengths of row r's nodes, walking its chain from the head.
std::vector<int> row_lengths(const std::vector<uint8_t>& list, uint32_t head) {
    std::vector<int> out;
    int sum = 0;
    for (uint32_t i = head; sum < 320 && out.size() < 400;) {
        NodeView n = node(list, i);
        out.push_back(n.length);
        sum += n.length;
        i = n.next;
    }
    return out;
}

class Compositor : public HeadlessEngine {
  protected:
    void SetUp() override {
        HeadlessEngine::SetUp();
        nipwseg(frame.data());
        cleartre();
        exmyll(200);
        zel::engine::g_compositor.phase = 0;
    }
    void TearDown() override {
        nipwseg(nullptr);
        exmyll(0);
    }
    void build(int sx, int sy, int capacity = kListBytes) {
        clripna(sx, sy, 200, 320, 200, image.data(), list.data(), capacity);
    }
    uint8_t at(int x, int y) const { return frame[size_t(y * 320 + x)]; }
    uint8_t img(int x, int y) const { return image[size_t(((y + 200) % 200) * 320 + (x + 320) % 320)]; }

    std::vector<uint8_t> image = numbered_image();
    std::vector<uint8_t> list = std::vector<uint8_t>(kLargeList, 0xCD);
    std::vector<uint8_t> frame = std::vector<uint8_t>(64000, 0);
};

TEST_F(Compositor, OffsetZeroGivesOneNodePerRowAndOffsetHundredTwo) {
    build(0, 0);
    for (uint32_t r : {0u, 1u, 199u}) {
        EXPECT_EQ(row_lengths(list, r), std::vector<int>({320})) << r;
        EXPECT_EQ(node(list, r).offset, r * 320);
    }
    build(100, 0);
    for (uint32_t r : {0u, 57u, 199u}) {
        EXPECT_EQ(row_lengths(list, 2 * r), std::vector<int>({220, 100})) << r;
        EXPECT_EQ(node(list, 2 * r).offset, r * 320 + 100);
        EXPECT_EQ(node(list, 2 * r + 1).offset, r * 320);
    }
    nipwa(0, 200, list.data());
    for (int y : {0, 99, 199})
        for (int x : {0, 219, 220, 319}) EXPECT_EQ(at(x, y), img(x + 100, y)) << x << "," << y;
}

TEST_F(Compositor, YOffsetWrapsTheRowsAround) {
    build(0, 150);
    nipwa(0, 200, list.data());
    for (int y = 0; y < 200; y++) {
        int source = y < 50 ? 150 + y : y - 50;
        ASSERT_EQ(std::memcmp(&frame[size_t(y * 320)], &image[size_t(source * 320)], 320), 0) << y;
    }
}

TEST_F(Compositor, OnePixelRunSplitsARowIntoThreeAndRowStartReusesTheHead) {
    build(0, 0);
    auto dot = solid(1, 1, 0xEE);
    putipna(77, 10, 0, 200, dot.data(), list.data(), int32_t(dot.size()));
    EXPECT_EQ(row_lengths(list, 10), std::vector<int>({77, 1, 242}));
    // The rest of the row still shows the image from column 78 on.
    NodeView third = node(list, node(list, node(list, 10).next).next);
    EXPECT_EQ(third.offset, 10u * 320 + 78);

    auto bar = solid(5, 1, 0xEF);
    putipna(0, 20, 0, 200, bar.data(), list.data(), int32_t(bar.size()));
    EXPECT_EQ(row_lengths(list, 20), std::vector<int>({5, 315}));
    EXPECT_NE(node(list, 20).segment, 0);  // the head itself now shows the sprite
    nipwa(0, 200, list.data());
    EXPECT_EQ(at(77, 10), 0xEE);
    EXPECT_EQ(at(76, 10), img(76, 10));
    EXPECT_EQ(at(78, 10), img(78, 10));
    EXPECT_EQ(at(4, 20), 0xEF);
    EXPECT_EQ(at(5, 20), img(5, 20));
    EXPECT_EQ(at(0, 21), img(0, 21));  // the next row's head was not touched
}

TEST_F(Compositor, RunPastTheRightEdgeIsCutAndTheRowEndsThere) {
    build(100, 0);
    auto wide = solid(40, 2, 0x33);
    putipna(300, 5, 1, 200, wide.data(), list.data(), int32_t(wide.size()));
    EXPECT_EQ(row_lengths(list, 10), std::vector<int>({220, 80, 20}));
    nipwa(0, 200, list.data());
    for (int y : {5, 6}) {
        EXPECT_EQ(at(299, y), img(399, y));
        EXPECT_EQ(at(300, y), 0x33);
        EXPECT_EQ(at(319, y), 0x33);
    }
    // Nothing spilled into the next row.
    EXPECT_EQ(at(0, 7), img(100, 7));
    EXPECT_EQ(at(0, 6), img(100, 6));
}

TEST_F(Compositor, RowsAboveTheTopAndAtTheRowLimitAreCut) {
    build(0, 0);
    // Rows of colours 1, 2, 3, ... so the row that lands shows which it was.
    std::vector<int> px;
    for (int y = 0; y < 10; y++)
        for (int x = 0; x < 4; x++) px.push_back(y + 1);
    auto s = encode(4, 10, px);
    putipna(10, -5, 0, 200, s.data(), list.data(), int32_t(s.size()));
    putipna(50, 95, 0, 100, s.data(), list.data(), int32_t(s.size()));
    nipwa(0, 200, list.data());
    EXPECT_EQ(at(10, 0), 6);
    EXPECT_EQ(at(10, 4), 10);
    EXPECT_EQ(at(10, 5), img(10, 5));
    EXPECT_EQ(at(50, 99), 5);
    EXPECT_EQ(at(50, 100), img(50, 100));
}

// Inserting sprites and composing gives what painting them in order over
// the wrapped background gives, whatever the overlaps; colour 255 inside
// an opaque run is a colour like any other here.
TEST_F(Compositor, InsertionsComposeLikePaintingInOrder) {
    std::mt19937 rng(7);
    for (int round = 0; round < 30; round++) {
        int sx = round % 3 == 0 ? 0 : int(rng() % 320), sy = int(rng() % 200);
        build(sx, sy, kLargeList);
        std::vector<uint8_t> expect(64000);
        for (int y = 0; y < 200; y++)
            for (int x = 0; x < 320; x++) expect[size_t(y * 320 + x)] = img(x + sx, y + sy);
        std::vector<std::vector<uint8_t>> sprites;  // they are read when composing
        for (int k = 0; k < 25; k++) {
            int w = 1 + int(rng() % 60), h = 1 + int(rng() % 50);
            std::vector<int> px(size_t(w * h));
            for (auto& p : px) p = rng() % 3 == 0 ? -1 : int(rng() % 256);
            const auto& s = sprites.emplace_back(encode(w, h, px));
            int x = int(rng() % 400) - 40, y = int(rng() % 260) - 30;
            putipna(x, y, sx != 0, 200, s.data(), list.data(), int32_t(s.size()));
            for (int r = 0; r < h; r++)
                for (int c = 0; c < w; c++) {
                    int v = px[size_t(r * w + c)], tx = x + c, ty = y + r;
                    if (v >= 0 && tx >= 0 && tx < 320 && ty >= 0 && ty < 200)
                        expect[size_t(ty * 320 + tx)] = uint8_t(v);
                }
        }
        std::fill(frame.begin(), frame.end(), 0);
        nipwa(0, 200, list.data());
        for (int i = 0; i < 64000; i++)
            ASSERT_EQ(frame[size_t(i)], expect[size_t(i)])
                << "round " << round << " pixel " << i % 320 << "," << i / 320;
        // Every row's spans still add up to 320.
        uint32_t per_row = sx ? 2 : 1;
        for (uint32_t r = 0; r < 200; r += 37) {
            int sum = 0;
            for (int l : row_lengths(list, r * per_row)) sum += l;
            EXPECT_EQ(sum, 320);
        }
    }
}

TEST_F(Compositor, QueueSortsByYWithTheExchangeSortAndDrawsAboveTheLift) {
    build(0, 0);
    // Three sprites of widths 1, 2, 3 on the same row: each one inserted
    // later covers the columns of those before it.
    auto first = solid(1, 1, 0x11), second = solid(2, 1, 0x22), third = solid(3, 1, 0x33);
    addtre(0, 5, 4, first.data(), int32_t(first.size()));
    addtre(0, 5, 4, second.data(), int32_t(second.size()));
    addtre(0, 3, 2, third.data(), int32_t(third.size()));
    ntre(0, list.data());
    nipwa(0, 200, list.data());
    // Order third, second, first: the two with equal y changed places.
    EXPECT_EQ(at(0, 0), 0x11);
    EXPECT_EQ(at(1, 0), 0x22);
    EXPECT_EQ(at(2, 0), 0x33);

    // ntre emptied the queue; the bottom edge (exclusive) lies at y - lift.
    build(0, 0);
    auto tall = solid(2, 10, 0x44);
    addtre(30, 999 + 60, 999, tall.data(), int32_t(tall.size()));
    ntre(0, list.data());
    std::fill(frame.begin(), frame.end(), 0);
    nipwa(0, 200, list.data());
    EXPECT_EQ(at(0, 0), img(0, 0));
    EXPECT_EQ(at(30, 50), 0x44);
    EXPECT_EQ(at(30, 59), 0x44);
    EXPECT_EQ(at(30, 60), img(30, 60));
    EXPECT_EQ(at(30, 49), img(30, 49));
}

TEST_F(Compositor, QueueHoldsAtMost256AndCleartreEmptiesIt) {
    build(0, 0);
    auto dot = solid(1, 1, 0x55);
    for (int i = 0; i < 300; i++) addtre(i, 1, 0, dot.data(), int32_t(dot.size()));
    ntre(0, list.data());
    nipwa(0, 200, list.data());
    EXPECT_EQ(at(255, 0), 0x55);
    EXPECT_EQ(at(256, 0), img(256, 0));

    build(0, 0);
    addtre(3, 1, 0, dot.data(), int32_t(dot.size()));
    cleartre();
    ntre(0, list.data());
    nipwa(0, 200, list.data());
    EXPECT_EQ(at(3, 0), img(3, 0));

    // The row limit starts at 0 in the library and bounds what ntre draws.
    exmyll(0);
    build(0, 0);
    addtre(3, 1, 0, dot.data(), int32_t(dot.size()));
    ntre(0, list.data());
    nipwa(0, 200, list.data());
    EXPECT_EQ(at(3, 0), img(3, 0));
}

int wave(int amplitude, int k) { return (k < 16 ? 1 : -1) * amplitude * 4 * (k % 16) * (16 - k % 16) / 256; }

TEST_F(Compositor, WaveShiftsRowsByItsTableAndAdvancesThePhase) {
    // Amplitude 0 moves nothing but still advances the phase.
    build(0, 0);
    rripa(200, 0, list.data());
    nipwa(0, 200, list.data());
    EXPECT_EQ(frame, image);
    EXPECT_EQ(zel::engine::g_compositor.phase, 1);

    build(0, 0);
    rripa(200, 255, list.data());
    std::fill(frame.begin(), frame.end(), 0);
    nipwa(0, 200, list.data());
    // Row r uses table entry (1 + r) mod 32; entry 8 is the full 255 pixels.
    for (int y = 1; y < 199; y++) {
        int s = wave(255, (1 + y) % 32);
        for (int x : {0, 64, 319}) {
            int src = y * 320 + x + s;  // a row's spans read on into the next or previous row
            ASSERT_EQ(at(x, y), image[size_t(src)]) << x << "," << y;
        }
    }
    EXPECT_EQ(wave(255, 8), 255);
    EXPECT_EQ(at(0, 7), image[size_t(7 * 320 + 255)]);

    // rripafreeze repeats the last phase.
    rripafreeze();
    EXPECT_EQ(zel::engine::g_compositor.phase, 1);
    build(0, 0);
    rripafreeze();  // no wave since clripna: nothing to hold
    EXPECT_EQ(zel::engine::g_compositor.phase, 1);
}

TEST_F(Compositor, WaveEdgesAreMendedFromTheirOwnRow) {
    // Phase 24: row 0 shifts by -10 (pixels from before the image), and
    // with 200 rows row 199 uses entry (24 + 199) mod 32 = 31, also negative.
    zel::engine::g_compositor.phase = 24;
    build(0, 0);
    rripa(200, 10, list.data());
    nipwa(0, 200, list.data());
    for (int x = 0; x < 10; x++) EXPECT_EQ(at(x, 0), at(310 + x, 0)) << x;
    EXPECT_EQ(at(10, 0), image[0]);

    // Phase 8 over 193 rows: the last row uses entry 8, a positive shift:
    // the last pixels of row 199 are its first ones.
    zel::engine::g_compositor.phase = 8 - 192 % 32;
    build(0, 0);
    rripa(193, 40, list.data());
    EXPECT_EQ(zel::engine::g_compositor.last_shift, 40);
    nipwa(0, 200, list.data());
    for (int x = 0; x < 40; x++) EXPECT_EQ(at(280 + x, 199), at(x, 199)) << x;
}

TEST_F(Compositor, BrightnessShiftKeepsTheHue) {
    build(0, 0);
    nipwb(-16, 200, list.data());
    for (int i = 0; i < 64000; i += 97) ASSERT_EQ(frame[size_t(i)], image[size_t(i)] & 0xF0) << i;
    build(0, 0);
    nipwb(3, 200, list.data());
    for (int i = 0; i < 64000; i += 97) {
        int b = (image[size_t(i)] & 15) + 3;
        ASSERT_EQ(frame[size_t(i)], (image[size_t(i)] & 0xF0) | (b > 15 ? 15 : b)) << i;
    }
}

TEST_F(Compositor, ScreenAsTargetShowsTheComposedRows) {
    nipwseg(nullptr);
    build(0, 0);
    nipwa(0, 200, list.data());
    EXPECT_EQ(std::memcmp(zel::engine::g_display.back, image.data(), 64000), 0);
}

// A list buffer too small for the frame: insertions stop at its end, the
// bytes after it are never written, and what was inserted still composes.
TEST_F(Compositor, SmallListBufferStopsInsertingAndNeverOverruns) {
    for (int capacity : {0, 5, 1000, 2000, 4010, 4100}) {
        std::fill(list.begin(), list.end(), 0xCD);
        build(100, 0, capacity);
        std::mt19937 rng{uint32_t(capacity)};
        std::vector<int> px(20 * 20);
        for (auto& p : px) p = rng() % 2 ? -1 : 0x60;
        auto s = encode(20, 20, px);
        for (int k = 0; k < 200; k++) {
            addtre(int(rng() % 320), int(rng() % 220), 0, s.data(), int32_t(s.size()));
            ntre(1, list.data());
        }
        size_t used = size_t(capacity) / 10 * 10;
        for (size_t i = used; i < list.size(); i++) ASSERT_EQ(list[i], 0xCD) << capacity << " at " << i;
        nipwa(0, 200, list.data());
        if (capacity >= 4000) {
            // All 200 rows were built: the frame is complete.
            EXPECT_EQ(zel::engine::g_compositor.rows, 200u);
        } else {
            EXPECT_EQ(zel::engine::g_compositor.rows, uint32_t(capacity / 20));
        }
    }
}

// Every sprite is a source of its own: a buffer with room for the nodes
// of 1,200 distinct one-pixel sprites shows all 1,200.
TEST_F(Compositor, ManyDistinctSpritesAllShowWhileTheBufferHasRoom) {
    constexpr int kSprites = 1200;
    build(0, 0, (200 + 2 * kSprites) * 10);  // each dot splits its span in three
    std::vector<std::vector<uint8_t>> dots;
    for (int k = 0; k < kSprites; k++) dots.push_back(solid(1, 1, uint8_t(1 + k % 250)));
    for (int k = 0; k < kSprites; k++)
        putipna(2 + 5 * (k % 60), 3 + 9 * (k / 60), 0, 200, dots[size_t(k)].data(), list.data(),
                int32_t(dots[size_t(k)].size()));
    EXPECT_EQ(zel::engine::g_compositor.used, uint32_t(200 + 2 * kSprites));
    nipwa(0, 200, list.data());
    int shown = 0;
    for (int k = 0; k < kSprites; k++) shown += at(2 + 5 * (k % 60), 3 + 9 * (k / 60)) == uint8_t(1 + k % 250);
    EXPECT_EQ(shown, kSprites);
}

// Sprites that replace a whole span in place take no node: 1,500 of them
// over the same span still show, the last on top, in a buffer of 210
// nodes.
TEST_F(Compositor, SpritesCoveringOneSpanNeverRunOutOfSources) {
    constexpr int kSprites = 1500;
    build(0, 0, 210 * 10);
    std::vector<std::vector<uint8_t>> bars;
    for (int k = 0; k < kSprites; k++) bars.push_back(solid(100, 1, uint8_t(k % 256)));
    for (int k = 0; k < kSprites; k++) {
        putipna(0, 7, 0, 200, bars[size_t(k)].data(), list.data(), int32_t(bars[size_t(k)].size()));
        if (k % 500 == 0 || k == kSprites - 1) {
            nipwa(0, 200, list.data());
            ASSERT_EQ(at(0, 7), uint8_t(k % 256)) << k;
            ASSERT_EQ(at(99, 7), uint8_t(k % 256)) << k;
            ASSERT_EQ(at(100, 7), img(100, 7)) << k;
        }
    }
    EXPECT_EQ(zel::engine::g_compositor.used, 201u);  // the first bar split the row once
}

// Whatever the caller writes into the list buffer between calls, the
// library reads only inside the image and the sprites it was given.
TEST_F(Compositor, ScribbledListIsReadSafely) {
    std::mt19937 rng(3);
    auto s = solid(30, 30, 0x70);
    for (int round = 0; round < 20; round++) {
        build(int(rng() % 320), int(rng() % 200));
        putipna(10, 10, 1, 200, s.data(), list.data(), int32_t(s.size()));
        for (int k = 0; k < 300; k++) list[rng() % 4200] = uint8_t(rng());
        putipna(int(rng() % 320), int(rng() % 200), 1, 200, s.data(), list.data(), int32_t(s.size()));
        rripa(200, 200, list.data());
        nipwa(0, 200, list.data());
        nipwb(2, 200, list.data());
    }
}

}  // namespace
