// DrawString: the three pixel classes, clipping at the right edge and at
// row 200, frame buffer and screen, the one- and two-byte character widths,
// and bytes outside the code page.
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "engine_fixture.h"

namespace {

// The font the reference frames are made with (fonts-wqy-zenhei).
const char kFont[] = "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc";

constexpr uint8_t kBlank = 0x33;  // neither shadow, text nor transparent

class Text : public HeadlessEngine {
  protected:
    void SetUp() override {
        HeadlessEngine::SetUp();
        if (access(kFont, R_OK) != 0) GTEST_SKIP() << kFont << " is missing (fonts-wqy-zenhei)";
        zel::engine::text_use_font(kFont, "GBK");
    }
    void TearDown() override { zel::engine::text_use_font("", ""); }

    // A frame buffer with a guard zone after it.
    std::vector<uint8_t> frame() { return std::vector<uint8_t>(64000 + 64, kBlank); }

    static std::set<uint8_t> values(const std::vector<uint8_t>& f, int top, int bottom) {
        std::set<uint8_t> s;
        for (int i = top * 320; i < bottom * 320; i++) s.insert(f[size_t(i)]);
        return s;
    }
    static int count(const std::vector<uint8_t>& f, uint8_t v) {
        int n = 0;
        for (size_t i = 0; i < 64000; i++) n += f[i] == v;
        return n;
    }
};

const char kLine[] = "\xb5\xc6\xbb\xf0 Ab";  // 灯火 Ab

}  // namespace

TEST_F(Text, ShadowAndTextPixelsTakeTheirClasses) {
    auto f = frame();
    DrawString(kLine, 10, 20, 0, 79, f.data());
    std::set<uint8_t> seen = values(f, 0, 200);
    EXPECT_EQ(seen, (std::set<uint8_t>{kBlank, 0, 79}));
    // Every shadow pixel lies one right and one down of a glyph pixel.
    for (int y = 1; y < 200; y++)
        for (int x = 1; x < 320; x++)
            if (f[size_t(y * 320 + x)] == 0) {
                ASSERT_EQ(f[size_t((y - 1) * 320 + x - 1)], 79) << x << "," << y;
            }
    // Nothing outside the strip of 20 rows from y.
    EXPECT_EQ(values(f, 0, 20), std::set<uint8_t>{kBlank});
    EXPECT_EQ(values(f, 40, 200), std::set<uint8_t>{kBlank});

    auto g = frame();
    DrawString(kLine, 10, 20, 3, 79, g.data());
    EXPECT_EQ(values(g, 0, 200), (std::set<uint8_t>{kBlank, 79}));
    // The glyphs are the same with or without the shadow.
    for (size_t i = 0; i < 64000; i++) ASSERT_EQ(f[i] == 79, g[i] == 79) << i;
}

TEST_F(Text, RowsFromTwoHundredOnAreNotWritten) {
    auto f = frame();
    DrawString(kLine, 0, 190, 0, 79, f.data());
    EXPECT_EQ(values(f, 0, 190), std::set<uint8_t>{kBlank});
    EXPECT_GT(count(f, 79), 0);
    for (size_t i = 64000; i < f.size(); i++) ASSERT_EQ(f[i], kBlank);

    // The same line on the screen changes only rows 190..199 of the back
    // surface, to the same pixels.
    std::memset(zel::engine::g_display.back, kBlank, 64000);
    DrawString(kLine, 0, 190, 0, 79, nullptr);
    EXPECT_EQ(0, std::memcmp(zel::engine::g_display.back, f.data(), 64000));
}

TEST_F(Text, ScreenAndBufferGetTheSamePixels) {
    auto f = frame();
    DrawString(kLine, 37, 61, 0, 140, f.data());
    std::memset(zel::engine::g_display.back, kBlank, 64000);
    DrawString(kLine, 37, 61, 0, 140, nullptr);
    EXPECT_EQ(0, std::memcmp(zel::engine::g_display.back, f.data(), 64000));
    // And the screen shows them.
    int w, h;
    const uint8_t* shown = zel::engine::primary_pixels(&w, &h);
    ASSERT_EQ(w, 320);
    for (int y = 61; y < 81; y++) EXPECT_EQ(0, std::memcmp(shown + y * 320 + 37, f.data() + y * 320 + 37, 283));
}

TEST_F(Text, AnAllBlackPaletteStillGivesTheColour) {
    uint8_t black[768] = {};
    intpate(black);
    ASSERT_EQ(zel::engine::g_all_black.load(), 1);
    auto f = frame();
    DrawString(kLine, 0, 0, 0, 79, f.data());
    EXPECT_EQ(values(f, 0, 20), (std::set<uint8_t>{kBlank, 0, 79}));
    const zel::engine::PaletteEntry& one = zel::engine::g_display.palette[1];
    EXPECT_EQ(one.r | one.g | one.b, 0);
}

TEST_F(Text, TheEmptyStringChangesNothing) {
    auto f = frame();
    DrawString("", 5, 5, 0, 79, f.data());
    DrawString(nullptr, 5, 5, 0, 79, f.data());
    EXPECT_EQ(count(f, kBlank), 64000);
}

TEST_F(Text, TheRightEdgeCutsTheLine) {
    auto at0 = frame(), at300 = frame();
    DrawString(kLine, 0, 50, 0, 79, at0.data());
    DrawString(kLine, 300, 50, 0, 79, at300.data());
    for (int y = 0; y < 200; y++) {
        for (int x = 0; x < 300; x++) ASSERT_EQ(at300[size_t(y * 320 + x)], kBlank);
        for (int x = 300; x < 320; x++) ASSERT_EQ(at300[size_t(y * 320 + x)], at0[size_t(y * 320 + x - 300)]);
    }
    // Off the screen entirely: nothing.
    auto off = frame();
    DrawString(kLine, 320, 50, 0, 79, off.data());
    DrawString(kLine, 0, 200, 0, 79, off.data());
    DrawString(kLine, -400, 50, 0, 79, off.data());
    EXPECT_EQ(count(off, kBlank), 64000);
}

TEST_F(Text, OneByteCharactersTakeEightPixelsAndTwoByteSixteen) {
    auto plain = frame(), after_space = frame(), after_two = frame();
    DrawString("\xb5\xc6", 24, 0, 0, 79, plain.data());             // 灯
    DrawString(" \xb5\xc6", 16, 0, 0, 79, after_space.data());      // one byte, then 灯
    DrawString("\xa1\xa1\xb5\xc6", 8, 0, 0, 79, after_two.data());  // ideographic space, then 灯
    EXPECT_EQ(plain, after_space);
    EXPECT_EQ(plain, after_two);
    // A lead byte of 81h starts a 16-pixel character; 80h is a one-byte one.
    // (Their own glyphs may reach into the next cell: only A is compared.)
    auto a = frame(), b = frame();
    DrawString(
        "\x81\x40"
        "A",
        0, 0, 3, 79, a.data());
    DrawString("A", 16, 0, 3, 79, b.data());
    for (size_t i = 0; i < 64000; i++)
        if (b[i] == 79) {
            ASSERT_EQ(a[i], 79) << i;
        }
    auto c = frame(), d = frame();
    DrawString(
        "\x80"
        "A",
        0, 0, 3, 79, c.data());
    DrawString("A", 8, 0, 3, 79, d.data());
    for (size_t i = 0; i < 64000; i++)
        if (d[i] == 79) {
            ASSERT_EQ(c[i], 79) << i;
        }
}

TEST_F(Text, BytesOutsideTheCodePageDrawABox) {
    // 81h 20h is no GBK character; a lead byte at the end has no trail.
    for (const char* bad : {"\x81\x20", "\xff\xff", "\xb5"}) {
        auto f = frame();
        DrawString(bad, 0, 0, 3, 79, f.data());
        int width = bad[1] ? 16 : 8;
        // The box: its top edge is a run of glyph pixels inside the cell.
        int top = 0;
        for (int x = 0; x < 320; x++) top += f[size_t(2 * 320 + x)] == 79;
        EXPECT_EQ(top, width - 2) << int(uint8_t(bad[0]));
        for (int y = 0; y < 20; y++)
            for (int x = width; x < 320; x++) ASSERT_EQ(f[size_t(y * 320 + x)], kBlank);
    }
    // The same bytes are a proper character in Big5.
    zel::engine::text_use_font(kFont, "BIG5");
    auto g = frame();
    DrawString("\xa4\xa4", 0, 0, 3, 79, g.data());  // 中 in Big5
    int top = 0;
    for (int x = 0; x < 320; x++) top += g[size_t(2 * 320 + x)] == 79;
    EXPECT_NE(top, 14);
    EXPECT_GT(count(g, 79), 20);
}

TEST_F(Text, GlyphsAreLegibleSixteenPixelCharacters) {
    // 一 is one horizontal stroke and 丨 one vertical one: a real font
    // draws them as lines inside the 16 x 16 cell, centred as a line of text.
    auto f = frame();
    DrawString("\xd2\xbb", 0, 0, 3, 79, f.data());  // 一
    int rows = 0, widest = 0;
    for (int y = 0; y < 20; y++) {
        int n = 0;
        for (int x = 0; x < 16; x++) n += f[size_t(y * 320 + x)] == 79;
        rows += n > 0;
        widest = std::max(widest, n);
    }
    EXPECT_LE(rows, 3);
    EXPECT_GE(widest, 12);
    auto g = frame();
    DrawString("\xd8\xad", 0, 0, 3, 79, g.data());  // 丨
    int lowest = 0, highest = 20;
    for (int y = 0; y < 20; y++)
        for (int x = 0; x < 16; x++)
            if (g[size_t(y * 320 + x)] == 79) lowest = std::max(lowest, y), highest = std::min(highest, y);
    EXPECT_GE(lowest - highest, 11);
    EXPECT_LT(lowest, 16);
}
