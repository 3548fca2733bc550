// The display exports: frames, brightness, palettes, memory helpers, the
// scaling of each display mode, and when the window shows what was
// presented.
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <vector>

#include "engine_fixture.h"
#include "tools/png_io.h"

using Display = HeadlessEngine;

TEST_F(Display, PopscrbShiftsBrightnessWithinTheRamp) {
    std::vector<uint8_t> f(64000, 0);
    f[0] = 0x02;  // brightness 2 - 3 < 0: black, hue dropped
    f[1] = 0x47;
    popscrb(f.data(), -3);
    EXPECT_EQ(f[0], 0x00);
    EXPECT_EQ(f[1], 0x44);
    f[2] = 0x4E;
    f[3] = 0x4F;
    popscrb(f.data(), 3);
    EXPECT_EQ(f[1], 0x47);
    EXPECT_EQ(f[2], 0x4F);  // 14 + 3 stops at 15
    EXPECT_EQ(f[3], 0x4F);
    // Only the low 8 bits of the delta count: 0x1FD is -3.
    f[4] = 0x35;
    popscrb(f.data(), 0x1FD);
    EXPECT_EQ(f[4], 0x32);
}

TEST_F(Display, ExpateScalesByFactorOver64) {
    uint8_t src[768], dst[768];
    for (int i = 0; i < 768; i++) src[i] = uint8_t(i % 64);
    expate(dst, src, 768, 64);
    EXPECT_EQ(0, std::memcmp(dst, src, 768));
    expate(dst, src, 768, 0);
    for (uint8_t b : dst) EXPECT_EQ(b, 0);
    std::memset(dst, 0xAA, sizeof dst);
    expate(dst, src, 0, 32);
    EXPECT_EQ(dst[0], 0xAA);
    expate(dst, src, 768, 32);
    EXPECT_EQ(dst[63], 31);
    // 16-bit arithmetic: 255 * 300 wraps before the shift.
    uint8_t big = 255, out = 0;
    expate(&out, &big, 1, 300);
    EXPECT_EQ(out, uint8_t(uint16_t(255 * 300) >> 6));
}

TEST_F(Display, CvpateMovesEachByteOneStep) {
    uint8_t cur[768], target[768];
    for (int i = 0; i < 768; i++) {
        cur[i] = uint8_t(i % 3 == 0 ? 10 : i % 3 == 1 ? 20 : 30);
        target[i] = 20;
    }
    cvpate(cur, target);
    for (int i = 0; i < 768; i++) EXPECT_EQ(cur[i], i % 3 == 0 ? 11 : i % 3 == 1 ? 20 : 29);
    for (int n = 0; n < 63; n++) cvpate(cur, target);
    EXPECT_EQ(0, std::memcmp(cur, target, 768));
}

TEST_F(Display, FupateAndCorpateFlashThePalette) {
    uint8_t src[768], dst[768];
    for (int i = 0; i < 768; i++) src[i] = uint8_t(i & 63);
    fupate(2, dst, src, 768);
    for (int k = 0; k < 16; k++) EXPECT_EQ(0, std::memcmp(dst + 48 * k, src + 96, 48));
    uint8_t pal[768];
    std::memcpy(pal, src, 768);
    corpate(0, pal, 768);
    for (int i = 0; i < 256; i++) {
        EXPECT_EQ(pal[3 * i], src[0]);
        EXPECT_EQ(pal[3 * i + 2], src[2]);
    }
}

// The game hands them addresses inside its 3,072-byte palette table: ramps
// and indices past the first palette read the night, fade and working
// palettes; only reads past the table do nothing.
TEST_F(Display, FupateAndCorpateReadTheWholePaletteTable) {
    uint8_t table[3072];
    for (int i = 0; i < 3072; i++) table[i] = uint8_t((i * 7 + i / 768) & 63);
    const uint8_t* night = table + 768;
    uint8_t* working = table + 2304;

    fupate(17, working, table, 3072);  // the night palette's ramp 1
    for (int k = 0; k < 16; k++) EXPECT_EQ(0, std::memcmp(working + 48 * k, night + 48, 48)) << k;
    uint8_t last_ramp[48];
    std::memcpy(last_ramp, table + 63 * 48, 48);
    fupate(63, working, table, 3072);  // the working palette's own last ramp, read before it is written
    for (int k = 0; k < 16; k++) EXPECT_EQ(0, std::memcmp(working + 48 * k, last_ramp, 48)) << k;

    uint8_t pal[3072];
    std::memcpy(pal, table, 3072);
    corpate(300, pal, 3072);  // night entry 44
    for (int i = 0; i < 256; i++) EXPECT_EQ(0, std::memcmp(pal + 3 * i, night + 3 * 44, 3)) << i;
    EXPECT_EQ(0, std::memcmp(pal + 768, night, 768)) << "only the first palette changes";

    // Past the readable bytes, or negative: nothing changes.
    std::memcpy(pal, table, 3072);
    for (int ramp : {64, -1, 0x10000 + 70}) {
        fupate(ramp, pal, table, 3072);
        EXPECT_EQ(0, std::memcmp(pal, table, 3072)) << ramp;
    }
    fupate(16, pal, table, 768);
    for (int index : {1024, -1, 0x10000 + 1024}) corpate(index, pal, 3072);
    corpate(256, pal, 768);
    EXPECT_EQ(0, std::memcmp(pal, table, 3072));
}

TEST_F(Display, IntpateConvertsWrapsAndSetsTheAllBlackFlag) {
    uint8_t pal[768] = {};
    intpate(pal);
    EXPECT_EQ(zel::engine::g_all_black.load(), 1);
    EXPECT_EQ(zel::engine::g_palette_ready.load(), 1);
    pal[767] = 1;
    intpate(pal);
    EXPECT_EQ(zel::engine::g_all_black.load(), 0);
    pal[0] = 63;
    pal[1] = 64;
    pal[2] = 65;
    intpate(pal);
    EXPECT_EQ(zel::engine::g_display.palette[0].r, 252);
    EXPECT_EQ(zel::engine::g_display.palette[0].g, 0);
    EXPECT_EQ(zel::engine::g_display.palette[0].b, 4);
    EXPECT_EQ(zel::engine::g_display.palette[255].b, 4);
}

TEST_F(Display, PopscrAndPushscrRoundTrip) {
    std::vector<uint8_t> a(64000), b(64000, 0);
    for (int i = 0; i < 64000; i++) a[i] = uint8_t(i * 7);
    popscr(a.data());
    pushscr(b.data());
    EXPECT_EQ(a, b);
}

TEST_F(Display, Popscr6CopiesEverySixthPixel) {
    std::vector<uint8_t> zero(64000, 0), ones(64000, 1), back(64000);
    popscr(zero.data());
    popscr6a(ones.data(), 3, 0);  // count 0: to the end of the screen
    pushscr(back.data());
    for (int i = 0; i < 64000; i++) ASSERT_EQ(back[i], i % 6 == 3 ? 1 : 0) << i;
    popscr(zero.data());
    popscr6a(ones.data(), 1, 4);
    pushscr(back.data());
    EXPECT_EQ(back[1] + back[7] + back[13] + back[19], 4);
    EXPECT_EQ(back[25], 0);
    popscr(zero.data());
    popscr6(ones.data(), 63999);
    pushscr(back.data());
    EXPECT_EQ(back[63999], 1);
    EXPECT_EQ(back[63998], 0);
}

TEST_F(Display, MemoryHelpers) {
    uint8_t buf[8];
    std::memset(buf, 0xFF, sizeof buf);
    clsmen(buf, 3);
    EXPECT_EQ(buf[5], 0);
    EXPECT_EQ(buf[6], 0xFF);
    int32_t cell = 0;
    cvlong(-1, &cell);
    EXPECT_EQ(cell, 65535);
    cvlong(0x12345, &cell);
    EXPECT_EQ(cell, 0x2345);
    int16_t bit = 7;
    getbin(&bit, 0x8001, 15);
    EXPECT_EQ(bit, 1);
    getbin(&bit, 0x8001, 1);
    EXPECT_EQ(bit, 0);
    getbin(&bit, 0x18001, 0x100);  // low 8 bits of the bit number: 0
    EXPECT_EQ(bit, 1);
    uint8_t dst[4] = {}, src[4] = {1, 2, 3, 4};
    copymen(dst, src, 4);
    EXPECT_EQ(dst[3], 4);
    EXPECT_EQ(arrayptr(dst), intptr_t(dst));
}

TEST_F(Display, SecondSetModeFailsAndResetModeIsIdempotent) {
    EXPECT_EQ(SetMode(form_), -1);
    ResetMode();
    ResetMode();
    EXPECT_EQ(SetMode(form_), 0);
}

// Presenting in each display mode: 1:1, doubled, and rows x 2.4.
TEST_F(Display, PresentScalesRowsForEachMode) {
    std::vector<uint8_t> f(64000, 0);
    for (int y = 0; y < 200; y++)
        for (int x = 0; x < 320; x++) f[y * 320 + x] = uint8_t(y + 1);
    for (int mode = 0; mode < 3; mode++) {
        ResetMode();
        zel::platform::set_display_mode_setting(mode);
        ASSERT_EQ(SetMode(form_), 0);
        ASSERT_EQ(zel::engine::g_display.mode, mode);
        popscr(f.data());
        int w = 0, h = 0;
        const uint8_t* p = zel::engine::primary_pixels(&w, &h);
        ASSERT_EQ(h, mode == 0 ? 200 : mode == 1 ? 400 : 480);
        ASSERT_EQ(w, mode == 0 ? 320 : 640);
        for (int py = 0; py < h; py++) {
            int r = 0;  // the picture row that covers primary row py
            while ((mode == 0 ? r + 1 : mode == 1 ? 2 * (r + 1) : 12 * (r + 1) / 5) <= py) r++;
            ASSERT_EQ(p[py * w + w - 1], r + 1) << "mode " << mode << " row " << py;
            ASSERT_EQ(p[py * w], r + 1) << "mode " << mode << " row " << py;
        }
    }
    // In 640x480 a rectangle from row 1 to row 100 covers screen rows 2 to 239.
    std::vector<uint8_t> zero(64000, 0), full(64000, 9);
    popscr(zero.data());
    std::memcpy(zel::engine::g_display.back, full.data(), 64000);
    zel::engine::present_rect({0, 1, 320, 100});
    int w = 0, h = 0;
    const uint8_t* p = zel::engine::primary_pixels(&w, &h);
    EXPECT_EQ(p[1 * w], 0);
    EXPECT_EQ(p[2 * w], 9);
    EXPECT_EQ(p[239 * w + 639], 9);
    EXPECT_EQ(p[240 * w], 0);
    ResetMode();
    zel::platform::set_display_mode_setting(0);
    ASSERT_EQ(SetMode(form_), 0);
}

// In a process of its own that never set a mode, ResetMode does nothing.
TEST(DisplayFresh, ResetModeWithoutSetModeDoesNothing) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            ResetMode();
            ResetMode();
            bool untouched = !zel::engine::g_display.exists && !zel::engine::g_display.surfaces;
            for (const auto& e : zel::engine::g_display.palette) untouched = untouched && !e.r && !e.g && !e.b;
            std::exit(untouched ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// A screen drawn in many presents shows once, whole, when the game next
// reads the keyboard or waits (a wait whose time has passed too); frames
// are captured as the window shows them. In a process of its own, with a
// capture folder.
TEST(DisplayShown, PresentsShowWholeAtTheNextKeyPollOrWait) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    char folder[] = "/tmp/zel-shown-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    EXPECT_EXIT(
        {
            namespace fs = std::filesystem;
            zel_host_close();
            ZelHostConfig c = {};
            c.headless = 1;
            c.capture_dir = folder;
            if (zel_host_open(&c) != 0) std::exit(10);
            void* form = zel_form_create("test");
            if (SetMode(form) != 0 || InitInput(nullptr, form) != 0) std::exit(11);
            settimer();
            auto shown = [&] {
                int n = 0;
                for ([[maybe_unused]] auto& e : fs::directory_iterator(folder)) n++;
                return n;
            };
            // The mode comes up black at once.
            if (shown() != 1) std::exit(2);
            // Ten bands, each presented on its own: nothing shows yet.
            for (int band = 0; band < 10; band++) {
                std::memset(zel::engine::g_display.back + band * 20 * 320, band + 1, 20 * 320);
                zel::engine::present_rect({0, band * 20, 320, band * 20 + 20});
            }
            if (shown() != 1) std::exit(3);
            uint8_t keys[256] = {};
            ReadKey(keys);
            if (shown() != 2) std::exit(4);
            zel::tools::IndexedImage img;
            std::string error;
            if (!zel::tools::read_indexed_png(std::string(folder) + "/frame_000001.png", img, nullptr, error))
                std::exit(5);
            for (int band = 0; band < 10; band++)
                if (img.pixels[size_t(band * 20 * 320 + 319)] != band + 1) std::exit(6);
            // Nothing new presented: nothing new shown.
            wtime(0);
            ReadKey(keys);
            if (shown() != 2) std::exit(7);
            zel::engine::present_all();
            wtime(0);
            if (shown() != 3) std::exit(8);
            zel::engine::present_all();
            delay1(2);
            if (shown() != 4) std::exit(9);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    std::filesystem::remove_all(folder);
}
