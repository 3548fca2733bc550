// Sprite drawing, frame deltas, tints and dissolve steps over plain buffers.
// Sprites here are written by a deliberately naive encoder (one run per
// pixel), so the drawing code is not tested against the tools' encoder.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <random>
#include <vector>

#include "common/sprite_set.h"
#include "engine/core/core.h"

namespace {

using zel::core::Rect;
const Rect kScreen = {0, 0, 320, 200};

struct Pic {
    int w, h;
    std::vector<uint8_t> px;  // 255 transparent
    uint8_t at(int x, int y) const { return px[size_t(y) * size_t(w) + size_t(x)]; }
};

Pic pattern(int w, int h) {
    Pic p{w, h, std::vector<uint8_t>(size_t(w) * size_t(h))};
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) p.px[size_t(y * w + x)] = uint8_t(16 * (y % 15) + x % 16);
    return p;
}

// One run per pixel: 0x81 for a transparent pixel, 0x01 and the colour else.
std::vector<uint8_t> naive_sprite(const Pic& p) {
    std::vector<uint8_t> s = {uint8_t(p.w), uint8_t(p.w >> 8), uint8_t(p.h), uint8_t(p.h >> 8)};
    for (uint8_t c : p.px) {
        if (c == 255) {
            s.push_back(0x81);
        } else {
            s.push_back(0x01);
            s.push_back(c);
        }
    }
    return s;
}

// What mode 0 must leave on a screen, computed pixel by pixel.
std::vector<uint8_t> reference_copy(std::vector<uint8_t> screen, const Pic& p, int64_t x0, int64_t y0,
                                    const Rect& clip) {
    for (int y = 0; y < p.h; y++)
        for (int x = 0; x < p.w; x++) {
            int64_t tx = x0 + x, ty = y0 + y;
            if (tx < clip.left || tx >= clip.right || ty < clip.top || ty >= clip.bottom) continue;
            if (p.at(x, y) != 255) screen[size_t(ty * 320 + tx)] = p.at(x, y);
        }
    return screen;
}

Rect draw(std::vector<uint8_t>& screen, int32_t x, int32_t y, const std::vector<uint8_t>& s, int32_t level = 0,
          int32_t mode = 0, const Rect& clip = kScreen) {
    return zel::core::draw_sprite(screen.data(), x, y, s.data(), s.size(), level, mode, clip);
}

bool same_rect(const Rect& a, const Rect& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// ---- draw_sprite: clipping ----------------------------------------------------

struct ClipCase {
    int32_t x, y;
    Rect drawn;  // {0,0,0,0} when nothing is drawn
};

TEST(DrawSprite, ClipsToTheScreenAtEveryEdge) {
    const Pic p = pattern(10, 10);
    const auto s = naive_sprite(p);
    const ClipCase cases[] = {
        {-4, 0, {0, 0, 6, 10}},       // columns 4..9 at 0..5
        {315, 0, {315, 0, 320, 10}},  // columns 0..4 at 315..319
        {0, -3, {0, 0, 10, 7}},       // rows above the screen are passed over
        {0, 195, {0, 195, 10, 200}},
        {-9, -9, {0, 0, 1, 1}},
        {319, 199, {319, 199, 320, 200}},
        {-10, 0, {0, 0, 0, 0}},
        {320, 0, {0, 0, 0, 0}},
        {0, -10, {0, 0, 0, 0}},
        {0, 200, {0, 0, 0, 0}},
        {INT32_MIN, INT32_MIN, {0, 0, 0, 0}},
        {INT32_MAX, INT32_MAX, {0, 0, 0, 0}},
        {INT32_MAX - 5, 0, {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> screen(64000, 0xEE);
        Rect r = draw(screen, c.x, c.y, s);
        EXPECT_TRUE(same_rect(r, c.drawn))
            << "x " << c.x << " y " << c.y << " -> " << r.left << "," << r.top << "," << r.right << "," << r.bottom;
        EXPECT_EQ(screen, reference_copy(std::vector<uint8_t>(64000, 0xEE), p, c.x, c.y, kScreen))
            << "x " << c.x << " y " << c.y;
    }
}

TEST(DrawSprite, LeftEdgeShowsTheRightColumns) {
    const Pic p = pattern(10, 10);
    std::vector<uint8_t> screen(64000, 0xEE);
    draw(screen, -4, 0, naive_sprite(p));
    for (int x = 0; x < 6; x++) EXPECT_EQ(screen[size_t(x)], p.at(x + 4, 0));
    EXPECT_EQ(screen[6], 0xEE);
}

TEST(DrawSprite, ClipWindowLimitsModeZeroOnly) {
    const Rect window = {100, 50, 200, 150};
    Pic p{320, 200, std::vector<uint8_t>(64000, 0x47)};
    const auto s = naive_sprite(p);
    for (int mode = 0; mode < 4; mode++) {
        std::vector<uint8_t> screen(64000, 0x2A);
        Rect r = draw(screen, 0, 0, s, 0, mode, window);
        bool clipped = mode == 0;
        EXPECT_TRUE(same_rect(r, clipped ? window : kScreen)) << "mode " << mode;
        const uint8_t changed[4] = {0x47, 0x47, 0x07, 0x25};  // copy, level 0, recolour 0, shadow
        for (int y = 0; y < 200; y++)
            for (int x = 0; x < 320; x++) {
                bool inside = x >= 100 && x < 200 && y >= 50 && y < 150;
                uint8_t want = (!clipped || inside) ? changed[mode] : 0x2A;
                ASSERT_EQ(screen[size_t(y * 320 + x)], want) << "mode " << mode << " at " << x << "," << y;
            }
    }
}

TEST(DrawSprite, ClipWindowOutsideTheScreenIsLimitedToIt) {
    const Pic p = pattern(20, 20);
    std::vector<uint8_t> screen(64000, 0);
    Rect r = draw(screen, 310, 190, naive_sprite(p), 0, 0, {-1000, -1000, 5000, 5000});
    EXPECT_TRUE(same_rect(r, {310, 190, 320, 200}));
    Rect inverted = draw(screen, 0, 0, naive_sprite(p), 0, 0, {200, 150, 100, 50});
    EXPECT_TRUE(same_rect(inverted, {0, 0, 0, 0}));
}

// ---- draw_sprite: pixel operations ----------------------------------------------

struct PixelCase {
    int32_t mode, level;
    uint8_t sprite, target, want;
};

TEST(DrawSprite, PixelOperations) {
    const PixelCase cases[] = {
        {0, 0, 0x77, 0x11, 0x77},     {1, -3, 0x42, 0x11, 0x40},  // below zero stops at brightness 0, hue kept
        {1, -3, 0x4F, 0x11, 0x4C},    {1, 3, 0x4E, 0x11, 0x4F},   // above 15 stops at 15
        {1, 0x1FD, 0x4F, 0x11, 0x4C},                             // only the low 8 bits of the level count
        {1, 120, 0x3F, 0x11, 0x30},                               // 15 + 120 is negative as a signed byte
        {2, 0x33, 0x28, 0x11, 0x35},  {2, 0x33, 0x23, 0x11, 0x00},
        {2, 0x33, 0x20, 0x11, 0x00},  {3, 0, 0x00, 0x5D, 0x56},  // shadow halves the target; sprite colour unused
        {3, 0, 0x9A, 0x51, 0x50},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> screen(64000, c.target);
        Pic p{1, 1, {c.sprite}};
        draw(screen, 7, 3, naive_sprite(p), c.level, c.mode);
        EXPECT_EQ(screen[3 * 320 + 7], c.want)
            << "mode " << c.mode << " level " << c.level << " pixel " << int(c.sprite);
        EXPECT_EQ(screen[3 * 320 + 8], c.target);
    }
}

TEST(DrawSprite, ColourTwoFiftyFiveIsNeverDrawn) {
    // An opaque run of three pixels with 255 in the middle, then a
    // transparent run: in every mode only the outer two change.
    const std::vector<uint8_t> s = {4, 0, 1, 0, 3, 0x31, 0xFF, 0x32, 0x81};
    for (int mode = 0; mode < 4; mode++) {
        std::vector<uint8_t> screen(64000, 0x5D);
        draw(screen, 0, 0, s, 0, mode);
        EXPECT_NE(screen[0], 0x5D) << "mode " << mode;
        EXPECT_EQ(screen[1], 0x5D) << "mode " << mode;
        EXPECT_NE(screen[2], 0x5D) << "mode " << mode;
        EXPECT_EQ(screen[3], 0x5D) << "mode " << mode;
    }
}

TEST(DrawSprite, UnsupportedShapesAndModesDrawNothing) {
    const std::vector<std::vector<uint8_t>> sprites = {
        {0x41, 0x01, 1, 0, 0x7F},  // 321 wide
        {0, 0, 1, 0},              // width 0
        {1, 0, 0, 0, 0x01, 9},     // height 0
        {1, 0},                    // shorter than its header
    };
    for (const auto& s : sprites) {
        std::vector<uint8_t> screen(64000, 3);
        EXPECT_TRUE(same_rect(draw(screen, 0, 0, s), {0, 0, 0, 0}));
        EXPECT_EQ(screen, std::vector<uint8_t>(64000, 3));
    }
    std::vector<uint8_t> screen(64000, 3);
    const auto one = naive_sprite(Pic{1, 1, {9}});
    for (int mode : {-1, 4, 1000}) EXPECT_TRUE(same_rect(draw(screen, 0, 0, one, 0, mode), {0, 0, 0, 0}));
    EXPECT_EQ(screen, std::vector<uint8_t>(64000, 3));
}

// ---- draw_sprite: hostile data --------------------------------------------------

TEST(DrawSprite, RunPastTheWidthEndsTheRow) {
    // Width 2: row 0 is one run of three pixels; its third byte is consumed
    // and dropped, and row 1 starts right after it.
    const std::vector<uint8_t> s = {2, 0, 2, 0, 3, 0x11, 0x12, 0x13, 2, 0x21, 0x22};
    std::vector<uint8_t> screen(64000, 0);
    Rect r = draw(screen, 0, 0, s);
    EXPECT_TRUE(same_rect(r, {0, 0, 2, 2}));
    EXPECT_EQ(screen[0], 0x11);
    EXPECT_EQ(screen[1], 0x12);
    EXPECT_EQ(screen[2], 0);
    EXPECT_EQ(screen[320], 0x21);
    EXPECT_EQ(screen[321], 0x22);
}

TEST(DrawSprite, TruncatedRowEndsTheSprite) {
    // Three rows declared; row 1 is cut off inside its run.
    const std::vector<uint8_t> s = {2, 0, 3, 0, 2, 0x11, 0x12, 2, 0x21};
    std::vector<uint8_t> screen(64000, 0);
    Rect r = draw(screen, 5, 5, s);
    EXPECT_TRUE(same_rect(r, {5, 5, 7, 6}));
    EXPECT_EQ(screen[5 * 320 + 5], 0x11);
    EXPECT_EQ(screen[6 * 320 + 5], 0);
    // The same cut inside rows skipped above the top draws nothing.
    EXPECT_TRUE(same_rect(draw(screen, 0, -2, s), {0, 0, 0, 0}));
}

TEST(DrawSprite, RandomBytesStayInsideTheBuffers) {
    // Exact-size copies, so a sanitizer build catches any stray read; the
    // guard bytes around the screen catch stray writes in any build.
    std::mt19937 rng(7);
    std::vector<uint8_t> guarded(64000 + 2 * 64);
    for (int round = 0; round < 3000; round++) {
        std::vector<uint8_t> s(4 + rng() % 300);
        for (auto& b : s) b = uint8_t(rng());
        s[0] = uint8_t(rng() % 64);
        s[1] = uint8_t(rng() % 2);
        s[3] = 0;
        std::fill(guarded.begin(), guarded.end(), 0xA5);
        int32_t x = int32_t(rng() % 400) - 40, y = int32_t(rng() % 260) - 30;
        Rect r = zel::core::draw_sprite(guarded.data() + 64, x, y, s.data(), s.size(), int32_t(rng()),
                                        int32_t(rng() % 4), kScreen);
        for (int i = 0; i < 64; i++) {
            ASSERT_EQ(guarded[size_t(i)], 0xA5);
            ASSERT_EQ(guarded[64 + 64000 + size_t(i)], 0xA5);
        }
        ASSERT_GE(r.left, 0);
        ASSERT_GE(r.top, 0);
        ASSERT_LE(r.right, 320);
        ASSERT_LE(r.bottom, 200);
    }
}

// ---- apply_delta -------------------------------------------------------------------

struct DeltaCase {
    const char* name;
    std::vector<uint8_t> delta;
    std::vector<std::pair<int, uint16_t>> words;  // word position, new value
};

TEST(ApplyDelta, EveryCode) {
    const uint8_t a = 0x34, b = 0x12;  // the word 0x1234
    std::vector<DeltaCase> cases = {
        {"end only", {0}, {}},
        {"empty", {}, {}},
        {"nothing codes", {1, 5, 6, a, b}, {{0, 0x1234}}},
        {"skip 1", {2, 6, a, b}, {{1, 0x1234}}},
        {"skip n+1 byte", {3, 4, 6, a, b}, {{5, 0x1234}}},
        {"skip n+1 word", {4, 0x00, 0x01, 6, a, b}, {{257, 0x1234}}},
        {"copy 2", {7, 1, 0, 2, 0}, {{0, 1}, {1, 2}}},
        {"copy 5", {10, 1, 0, 2, 0, 3, 0, 4, 0, 5, 0}, {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}}},
        {"copy n+1 byte", {11, 2, 1, 0, 2, 0, 3, 0}, {{0, 1}, {1, 2}, {2, 3}}},
        {"copy n+1 word", {12, 1, 0, 7, 0, 8, 0}, {{0, 7}, {1, 8}}},
        {"write 2", {13, a, b}, {{0, 0x1234}, {1, 0x1234}}},
        {"write 5", {16, a, b}, {{0, 0x1234}, {1, 0x1234}, {2, 0x1234}, {3, 0x1234}, {4, 0x1234}}},
        {"write n+1 byte", {17, 2, a, b, 6, 9, 0}, {{0, 0x1234}, {1, 0x1234}, {2, 0x1234}, {3, 9}}},
        {"end 19", {6, 1, 0, 19, 6, 2, 0}, {{0, 1}}},
        {"end 0", {6, 1, 0, 0, 6, 2, 0}, {{0, 1}}},
        {"code above 19", {6, 1, 0, 20, 6, 2, 0}, {{0, 1}}},
        {"operand cut off", {2, 17, 3}, {}},
        {"word of a write cut off", {16, a}, {}},
        {"copy cut off keeps whole words", {11, 9, 1, 0, 2, 0, 3}, {{0, 1}, {1, 2}}},
    };
    std::vector<std::pair<int, uint16_t>> long_write;
    for (int i = 0; i < 257; i++) long_write.push_back({i, 0x1234});
    cases.push_back({"write n+1 word", {18, 0x00, 0x01, a, b}, long_write});

    for (const auto& c : cases) {
        std::vector<uint8_t> screen(64000, 0xCC), want(64000, 0xCC);
        for (auto [pos, w] : c.words) {
            want[size_t(2 * pos)] = uint8_t(w);
            want[size_t(2 * pos + 1)] = uint8_t(w >> 8);
        }
        zel::core::apply_delta(screen.data(), c.delta.data(), c.delta.size());
        EXPECT_EQ(screen, want) << c.name;
    }
}

TEST(ApplyDelta, StopsAtTheEndOfTheScreen) {
    std::vector<uint8_t> guarded(64000 + 64, 0xCC);
    // Skip to word 31999, then write a word 200 times: only the last word
    // of the screen changes.
    std::vector<uint8_t> d = {4, 0xFE, 0x7C, 18, 199, 0, 0x11, 0x22};
    zel::core::apply_delta(guarded.data(), d.data(), d.size());
    EXPECT_EQ(guarded[63997], 0xCC);
    EXPECT_EQ(guarded[63998], 0x11);
    EXPECT_EQ(guarded[63999], 0x22);
    for (size_t i = 64000; i < guarded.size(); i++) ASSERT_EQ(guarded[i], 0xCC);

    // The same with a literal copy, and with a skip far past the end.
    std::vector<uint8_t> copy = {4, 0xFE, 0x7C, 11, 3, 1, 1, 2, 2, 3, 3, 4, 4};
    zel::core::apply_delta(guarded.data(), copy.data(), copy.size());
    EXPECT_EQ(guarded[63998], 1);
    for (size_t i = 64000; i < guarded.size(); i++) ASSERT_EQ(guarded[i], 0xCC);
    std::vector<uint8_t> far = {4, 0xFF, 0xFF, 16, 9, 9};
    std::vector<uint8_t> before = guarded;
    zel::core::apply_delta(guarded.data(), far.data(), far.size());
    EXPECT_EQ(guarded, before);
}

// ---- tint_rect ---------------------------------------------------------------------

TEST(TintRect, WholeScreenKeepsEachPixelsBrightness) {
    std::vector<uint8_t> screen(64000);
    for (size_t i = 0; i < screen.size(); i++) screen[i] = uint8_t(i * 7);
    Rect r = zel::core::tint_rect(screen.data(), 0, 0, 319, 199, 16);
    EXPECT_TRUE(same_rect(r, kScreen));
    for (size_t i = 0; i < screen.size(); i++) ASSERT_EQ(screen[i], 0x10 | (uint8_t(i * 7) & 15));
}

TEST(TintRect, ClipsAndRefusesEmptyRectangles) {
    std::vector<uint8_t> screen(64000, 0x77);
    Rect r = zel::core::tint_rect(screen.data(), 300, 190, 400, 250, 0x20);
    EXPECT_TRUE(same_rect(r, {300, 190, 320, 200}));
    EXPECT_EQ(screen[190 * 320 + 299], 0x77);
    EXPECT_EQ(screen[190 * 320 + 300], 0x27);
    EXPECT_EQ(screen[199 * 320 + 319], 0x27);
    EXPECT_EQ(screen[189 * 320 + 319], 0x77);

    std::vector<uint8_t> before = screen;
    EXPECT_TRUE(same_rect(zel::core::tint_rect(screen.data(), 10, 10, 9, 20, 0x30), {0, 0, 0, 0}));
    EXPECT_TRUE(same_rect(zel::core::tint_rect(screen.data(), 320, 0, 400, 10, 0x30), {0, 0, 0, 0}));
    EXPECT_TRUE(same_rect(zel::core::tint_rect(screen.data(), 0, 0, INT32_MAX, -1, 0x30), {0, 0, 0, 0}));
    EXPECT_EQ(screen, before);
    r = zel::core::tint_rect(screen.data(), -5, -5, 0, 0, 0x30);
    EXPECT_TRUE(same_rect(r, {0, 0, 1, 1}));
    EXPECT_EQ(screen[0], 0x37);
}

// ---- dissolve ------------------------------------------------------------------------

TEST(Dissolve, StepMovesOneUnitByTheSignedDifference) {
    struct {
        uint8_t d, s, want;
    } cases[] = {
        {10, 200, 9},                                             // 190 is -66 as a signed byte
        {200, 10, 201},                                           // -190 is +66
        {10, 20, 11},   {20, 10, 19}, {10, 10, 10}, {0, 128, 0},  // a difference of -128 stays
        {128, 0, 128},  {255, 0, 0},                              // +1 wraps in 8 bits
        {0, 255, 255},
    };
    for (const auto& c : cases) {
        uint8_t dst[1] = {c.d}, src[1] = {c.s};
        zel::core::dissolve_step(dst, src, 1, 0);
        EXPECT_EQ(dst[0], c.want) << int(c.d) << " toward " << int(c.s);
    }
}

TEST(Dissolve, HueTakesTheSourceHighBits) {
    uint8_t dst[1] = {0x3A}, src[1] = {0xC5};
    zel::core::dissolve_hue(dst, src, 1, 0);
    EXPECT_EQ(dst[0], 0xCA);
}

TEST(Dissolve, EverySixthPixelAndNothingPastTheScreen) {
    // The map view's dissolve passes 10668 positions from offset 5: the last
    // one, 64007, lies outside the picture.
    for (auto fn : {zel::core::dissolve_hue, zel::core::dissolve_step}) {
        std::vector<uint8_t> dst(64000 + 64, 0x11), src(64000 + 64, 0x83);
        fn(dst.data(), src.data(), 10668, 5);
        for (size_t i = 0; i < dst.size(); i++) {
            bool touched = i < 64000 && i % 6 == 5;
            ASSERT_EQ(dst[i] != 0x11, touched) << "position " << i;
        }
        std::vector<uint8_t> before = dst;
        fn(dst.data(), src.data(), 100, 64000);
        fn(dst.data(), src.data(), 0, 0);
        fn(dst.data(), src.data(), UINT32_MAX, UINT32_MAX);
        EXPECT_EQ(dst, before);
    }
}

}  // namespace

// A set's frames are the leading positive offsets of its table; a frame
// number at or past their count has no sprite, whatever the bytes after
// the table say.
TEST(SpriteSet, FramesEndAtTheTerminatingWord) {
    // Offsets in words; frames are 4-byte headers of w x h = 1 x 1 and one pixel run.
    auto set_of = [](std::vector<uint16_t> words, size_t bytes) {
        std::vector<uint8_t> b(bytes, 0);
        for (size_t i = 0; i < words.size(); i++) b[2 * i] = uint8_t(words[i]), b[2 * i + 1] = uint8_t(words[i] >> 8);
        return b;
    };
    struct Case {
        const char* name;
        std::vector<uint8_t> set;
        int frames;
    } cases[] = {
        // Two frames and the zero word: the next word (frame 0's width)
        // is no frame.
        {"terminated", set_of({3, 6, 0, 8, 8}, 24), 2},
        // A negative word ends the table too.
        {"negative end", set_of({3, 6, 0x8000, 8}, 24), 2},
        // Without its end word the table stops where frame 0 begins.
        {"unterminated", set_of({2, 4, 8, 8, 8, 8}, 24), 2},
        // The block ends inside the table.
        {"cut short", set_of({5, 5, 5}, 6), 3},
        {"empty", {}, 0},
        {"first offset zero", set_of({0, 3}, 8), 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(zel::common::set_frame_count(c.set.data(), c.set.size()), c.frames) << c.name;
        for (int n = -1; n <= c.frames + 2; n++) {
            size_t size = 99;
            const uint8_t* f = zel::common::set_frame(c.set.data(), c.set.size(), n, size);
            if (n < 0 || n >= c.frames) {
                EXPECT_EQ(f, nullptr) << c.name << ", frame " << n;
                EXPECT_EQ(size, 0u) << c.name << ", frame " << n;
            }
        }
    }
    // A frame inside the count whose header lies past the block: none.
    std::vector<uint8_t> past = set_of({2, 40}, 12);
    size_t size;
    EXPECT_NE(zel::common::set_frame(past.data(), past.size(), 0, size), nullptr);
    EXPECT_EQ(size, 8u);
    EXPECT_EQ(zel::common::set_frame(past.data(), past.size(), 1, size), nullptr);
}
