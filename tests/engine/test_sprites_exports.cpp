// The sprite and direct-drawing exports: argument widths, the back surface,
// the clip window and what gets shown.
#include <climits>
#include <cstring>
#include <vector>

#include "engine_fixture.h"

namespace {

class SpriteExports : public HeadlessEngine {
  protected:
    void SetUp() override {
        HeadlessEngine::SetUp();
        // The checks of what is shown read the primary picture at 320x200.
        if (zel::engine::g_display.mode != 0) {
            ResetMode();
            zel::platform::set_display_mode_setting(0);
            ASSERT_EQ(SetMode(form_), 0);
        }
        vwindow(0, 0, 319, 199);
        std::vector<uint8_t> black(64000, 0);
        popscr(black.data());
    }
    void TearDown() override { vwindow(0, 0, 319, 199); }

    static uint8_t shown(int x, int y) {
        int w = 0, h = 0;
        const uint8_t* p = zel::engine::primary_pixels(&w, &h);
        return p[y * w + x];
    }
    static uint8_t back(int x, int y) { return zel::engine::g_display.back[y * 320 + x]; }
};

// A w x h sprite of one colour, one opaque run per row.
std::vector<uint8_t> block(int w, int h, uint8_t colour) {
    std::vector<uint8_t> s = {uint8_t(w), uint8_t(w >> 8), uint8_t(h), uint8_t(h >> 8)};
    for (int y = 0; y < h; y++) {
        for (int x = 0; x < w; x += 127) {
            int n = w - x < 127 ? w - x : 127;
            s.push_back(uint8_t(n));
            s.insert(s.end(), size_t(n), colour);
        }
    }
    return s;
}

TEST_F(SpriteExports, PutpWithoutTargetDrawsOnTheBackSurfaceAndShowsThatRectangle) {
    zel::engine::g_display.back[0] = 7;  // changed but not shown
    auto s = block(4, 3, 5);
    putp(10, 20, s.data(), nullptr, 0, 0, int32_t(s.size()));
    EXPECT_EQ(back(10, 20), 5);
    EXPECT_EQ(back(13, 22), 5);
    EXPECT_EQ(back(14, 22), 0);
    EXPECT_EQ(shown(10, 20), 5);
    EXPECT_EQ(shown(13, 22), 5);
    EXPECT_EQ(shown(0, 0), 0);  // outside the drawn rectangle nothing was shown

    // Off screen: nothing drawn, nothing shown.
    putp(400, 20, s.data(), nullptr, 0, 0, int32_t(s.size()));
    EXPECT_EQ(shown(0, 0), 0);
}

TEST_F(SpriteExports, ClipWindowTakesInclusiveCornersAndLimitsModeZero) {
    auto s = block(320, 200, 0x47);
    vwindow(100, 50, 199, 149);
    for (int mode = 0; mode < 4; mode++) {
        std::vector<uint8_t> frame(64000, 0x2A);
        putp(0, 0, s.data(), frame.data(), 0, mode, int32_t(s.size()));
        bool clipped = mode == 0;
        EXPECT_EQ(frame[49 * 320 + 150] != 0x2A, !clipped) << "mode " << mode;
        EXPECT_NE(frame[50 * 320 + 100], 0x2A) << "mode " << mode;
        EXPECT_NE(frame[149 * 320 + 199], 0x2A) << "mode " << mode;
        EXPECT_EQ(frame[149 * 320 + 200] != 0x2A, !clipped) << "mode " << mode;
        EXPECT_EQ(frame[150 * 320 + 199] != 0x2A, !clipped) << "mode " << mode;
    }
    // The frame given as target leaves the back surface alone.
    EXPECT_EQ(back(150, 100), 0);

    // A window beyond the screen in every direction still clips to it.
    vwindow(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX);
    std::vector<uint8_t> frame(64000, 1);
    putp(-5, -5, s.data(), frame.data(), 0, 0, int32_t(s.size()));
    EXPECT_EQ(frame[0], 0x47);
    EXPECT_EQ(frame[194 * 320 + 314], 0x47);
    EXPECT_EQ(frame[195 * 320 + 0], 1);
}

TEST_F(SpriteExports, PutpReadsNoMoreThanSpriteSize) {
    auto s = block(2, 3, 9);  // 4 + 3 rows of 3 bytes
    std::vector<uint8_t> frame(64000, 0);
    putp(0, 0, s.data(), frame.data(), 0, 0, 4 + 2 * 3 + 1);  // the third row cut short
    EXPECT_EQ(frame[0], 9);
    EXPECT_EQ(frame[320], 9);
    EXPECT_EQ(frame[640], 0);
    std::memset(frame.data(), 0, 640);
    putp(0, 0, s.data(), frame.data(), 0, 0, 0);
    putp(0, 0, s.data(), frame.data(), 0, 0, -1);
    putp(0, 0, nullptr, frame.data(), 0, 0, 100);
    putp(0, 0, nullptr, nullptr, 0, 0, 100);
    EXPECT_EQ(frame[0], 0);
}

TEST_F(SpriteExports, RngputEditsTheBackSurfaceAndShowsTheScreen) {
    zel::engine::g_display.back[63999] = 3;  // not shown yet
    const uint8_t end_only[] = {0};
    rngput(end_only, 1);
    EXPECT_EQ(back(0, 0), 0);
    EXPECT_EQ(shown(319, 199), 3);  // the whole screen was shown

    const uint8_t delta[] = {2, 14, 0x11, 0x22, 0};  // skip a word, write 0x2211 three times
    rngput(delta, sizeof delta);
    EXPECT_EQ(back(1, 0), 0);
    EXPECT_EQ(back(2, 0), 0x11);
    EXPECT_EQ(back(7, 0), 0x22);
    EXPECT_EQ(back(8, 0), 0);
    EXPECT_EQ(shown(7, 0), 0x22);
    rngput(delta, 2);  // only the skip and the code, no word: nothing more
    rngput(nullptr, 100);
    EXPECT_EQ(back(8, 0), 0);
}

TEST_F(SpriteExports, RblkTintsSixteenBitCornersAndShowsThem) {
    std::vector<uint8_t> f(64000);
    for (size_t i = 0; i < f.size(); i++) f[i] = uint8_t(i);
    popscr(f.data());
    rblk(0, 0, 319, 199, 16);
    for (size_t i = 0; i < f.size(); i++) ASSERT_EQ(zel::engine::g_display.back[i], 0x10 | (f[i] & 15)) << i;
    EXPECT_EQ(shown(319, 199), 0x10 | (f[63999] & 15));

    popscr(f.data());
    rblk(0x10000 + 5, 0, 0x10000 + 5, 0, 0x130);  // corners and hue are cut to 16 and 8 bits
    EXPECT_EQ(back(5, 0), 0x30 | (f[5] & 15));
    EXPECT_EQ(back(6, 0), f[6]);
    rblk(-1, 0, -1, 199, 0x20);  // 65535: off the screen
    EXPECT_EQ(back(319, 0), f[319]);
}

TEST_F(SpriteExports, DissolveCountAndOffsetAreSixteenBit) {
    std::vector<uint8_t> dst(64000, 0x11), src(64000, 0x83);
    adpic0(dst.data(), src.data(), 0x10001, 0x10002);  // count 1 at offset 2
    EXPECT_EQ(dst[2], 0x81);
    EXPECT_EQ(dst[8], 0x11);
    adpic(dst.data(), src.data(), 0x10002, 2);  // count 2: positions 2 and 8
    EXPECT_EQ(dst[2], 0x82);
    EXPECT_EQ(dst[8], 0x12);
    EXPECT_EQ(dst[14], 0x11);
}

}  // namespace
