// The sprite, palette and frame-delta tools: the codec against the engine's
// own drawing code, PNG and palette files, and the zeltool verbs as the user
// runs them.
#include <gtest/gtest.h>
#include <png.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "common/common.h"
#include "common/mkf.h"
#include "engine/core/core.h"
#include "tools/png_io.h"
#include "tools/sprite_codec.h"
#include "tools/tool_run.h"

namespace {

namespace fs = std::filesystem;
using zel::tools::IndexedImage;
using zel::tools::Palette;

// Builds a row-major w x h picture out of alternating runs. Clear runs use index 255, and other
// pixels use 0..254, so 255 appears only where a run is clear.
IndexedImage picture(int w, int h, uint32_t seed, int clear_percent) {
    std::mt19937 rng(seed);
    IndexedImage img{w, h, std::vector<uint8_t>(size_t(w) * size_t(h))};
    // Runs of random length, so both run kinds get long and short stretches.
    size_t i = 0;
    while (i < img.pixels.size()) {
        // Runs are 1..200 pixels and may cross row ends, which exercises long and short stretches
        // of both kinds.
        size_t n = 1 + rng() % 200;
        // Each run is clear with probability clear_percent/100. For example, 0 never gives a clear
        // run and 100 always does.
        bool clear = int(rng() % 100) < clear_percent;
        // The loop also stops at the last pixel, so the final run may be cut short.
        for (size_t k = 0; k < n && i < img.pixels.size(); k++, i++) img.pixels[i] = clear ? 255 : uint8_t(rng() % 255);
    }
    return img;
}

// The red component equals the index, so all 256 colours differ and reading a colour back gives
// exactly one index.
Palette test_palette() {
    Palette p;
    // Every colour different, so that mapping colours back to indices is exact.
    for (int i = 0; i < 256; i++) {
        // Green is i x 37 mod 256, so neighbouring entries differ in every component.
        p.rgb[i][0] = uint8_t(i);
        p.rgb[i][1] = uint8_t(i * 37);
        p.rgb[i][2] = uint8_t(255 - i);
    }
    return p;
}

// Compares all 256 RGB triples byte for byte.
bool same_palette(const Palette& a, const Palette& b) { return std::memcmp(a.rgb, b.rgb, sizeof a.rgb) == 0; }

// ---- sprites ------------------------------------------------------------------

TEST(SpriteCodec, SmallPictureEncodesToTheExpectedRuns) {
    // Two rows: 1, 2, clear, then clear, clear, 7.
    IndexedImage img{3, 2, {1, 2, 255, 255, 255, 7}};
    std::vector<uint8_t> out;
    std::string error;
    ASSERT_TRUE(zel::tools::encode_sprite(img, out, error)) << error;
    // Width 3 and height 2 as little-endian words. Row 0 is a 2-pixel opaque run holding 1 and 2,
    // then 0x81 for one clear pixel. Row 1 is 0x82 for two clear pixels, then a 1-pixel run
    // holding 7. The high bit marks clear runs, and nothing ends a row except reaching the width.
    EXPECT_EQ(out, (std::vector<uint8_t>{3, 0, 2, 0, 2, 1, 2, 0x81, 0x82, 1, 7}));
}

TEST(SpriteCodec, RoundTripsAndTheEngineDrawsWhatWasEncoded) {
    // The cases cover a single pixel, full-width rows of opaque or clear pixels, mixed pictures,
    // and a picture 300 rows tall.
    const IndexedImage cases[] = {
        picture(1, 1, 1, 0),     picture(320, 3, 2, 0),  // opaque rows longer than one run
        picture(320, 3, 3, 100),                         // transparent rows longer than one run
        picture(57, 41, 4, 40),  picture(200, 200, 5, 50), picture(17, 300, 6, 30),  // taller than the screen
    };
    for (const auto& img : cases) {
        std::vector<uint8_t> bytes;
        std::string error;
        ASSERT_TRUE(zel::tools::encode_sprite(img, bytes, error)) << error;
        IndexedImage back;
        size_t used = 0;
        ASSERT_TRUE(zel::tools::decode_sprite(bytes.data(), bytes.size(), back, error, &used)) << error;
        // The decoder must consume exactly the encoded bytes, neither stopping short nor reading
        // on.
        EXPECT_EQ(used, bytes.size());
        EXPECT_EQ(back.width, img.width);
        EXPECT_EQ(back.height, img.height);
        EXPECT_EQ(back.pixels, img.pixels) << img.width << "x" << img.height;

        // The engine, on a screen of 255, must leave exactly the picture.
        std::vector<uint8_t> screen(zel::core::kScreenBytes, 255);
        // Drawn at (0,0) and clipped to the 320x200 screen. Clear pixels leave the 255 background,
        // which matches the picture's own clear value.
        zel::core::draw_sprite(screen.data(), 0, 0, bytes.data(), bytes.size(), 0, 0, {0, 0, 320, 200});
        // Rows from 200 down are clipped away, so only visible rows are compared. Widths are at
        // most 320, so columns need no limit.
        for (int y = 0; y < img.height && y < 200; y++)
            for (int x = 0; x < img.width; x++)
                ASSERT_EQ(screen[size_t(y * 320 + x)], img.pixels[size_t(y * img.width + x)])
                    << img.width << "x" << img.height << " at " << x << "," << y;
    }
}

TEST(SpriteCodec, EncodeRefusesPicturesOutsideTheFormat) {
    // In order: zero width, width above 320, zero height, and 3 pixels for a 2x2 picture.
    const IndexedImage bad[] = {
        {0, 5, {}},
        {321, 1, std::vector<uint8_t>(321)},
        {4, 0, {}},
        {2, 2, {1, 2, 3}},
    };
    for (const auto& img : bad) {
        std::vector<uint8_t> out;
        std::string error;
        EXPECT_FALSE(zel::tools::encode_sprite(img, out, error));
        EXPECT_FALSE(error.empty());
    }
}

// Each case is a malformed sprite and a phrase that must appear in the error.
TEST(SpriteCodec, DecodeNamesWhatIsWrong) {
    struct {
        std::vector<uint8_t> bytes;
        const char* says;
    } cases[] = {
        {{2, 0, 1}, "header"},
        {{0, 0, 1, 0, 0x81}, "width 0"},
        {{0x41, 0x01, 1, 0, 0x81}, "width 321"},
        {{1, 0, 0, 0}, "height is 0"},
        {{1, 0, 200, 0, 0x81}, "only 1 bytes"},
        {{2, 0, 2, 0, 0x82, 1}, "row 1: data ends inside"},
        {{2, 0, 2, 0, 0x81, 0x81}, "row 1: data ends after 0"},
        {{2, 0, 1, 0, 0x83}, "past the width 2"},
        {{2, 0, 1, 0, 3, 1, 2, 3}, "past the width 2"},
    };
    // In order: 3 bytes where the header needs 4; width 0; width 0x0141 = 321; height 0; 200 rows
    // from 1 data byte; a 1-pixel run cut off in row 1; row 1 empty after row 0's two clear runs;
    // a 3-pixel clear run; and a 3-pixel opaque run in a 2-wide row.
    for (const auto& c : cases) {
        IndexedImage img;
        std::string error;
        EXPECT_FALSE(zel::tools::decode_sprite(c.bytes.data(), c.bytes.size(), img, error));
        EXPECT_NE(error.find(c.says), std::string::npos) << "got: " << error;
    }
}

// The set table holds 16-bit word offsets, so every sprite must start on an even byte.
TEST(SpriteSet, BuildKeepsSpritesAtEvenOffsetsAndSplitGivesThemBack) {
    const std::vector<std::vector<uint8_t>> sprites = {{1, 0, 1, 0, 0x81}, {1, 0, 1, 0, 1, 9}, {2, 0, 1, 0, 0x82}};
    std::vector<uint8_t> set;
    std::string error;
    ASSERT_TRUE(zel::tools::build_sprite_set(sprites, set, error)) << error;
    // Table of 3 words and the zero word, then 5 bytes + pad, 6 bytes, 5 bytes + pad.
    ASSERT_EQ(set.size(), 8u + 6 + 6 + 6);
    EXPECT_EQ(zel::common::rd16(&set[0]), 4);
    EXPECT_EQ(zel::common::rd16(&set[2]), 7);
    EXPECT_EQ(zel::common::rd16(&set[4]), 10);
    EXPECT_EQ(zel::common::rd16(&set[6]), 0);

    // Splitting reads the table and returns each sprite's bytes.
    std::vector<std::vector<uint8_t>> parts;
    ASSERT_TRUE(zel::tools::split_sprite_set(set.data(), set.size(), parts, error)) << error;
    ASSERT_EQ(parts.size(), 3u);
    for (size_t i = 0; i < 3; i++) {
        IndexedImage a, b;
        ASSERT_TRUE(zel::tools::decode_sprite(parts[i].data(), parts[i].size(), a, error)) << error;
        ASSERT_TRUE(zel::tools::decode_sprite(sprites[i].data(), sprites[i].size(), b, error)) << error;
        EXPECT_EQ(a.pixels, b.pixels);
    }
    // Splitting and building again gives the same bytes.
    std::vector<uint8_t> again;
    // Building from the split parts must give identical bytes, padding included.
    ASSERT_TRUE(zel::tools::build_sprite_set(parts, again, error)) << error;
    // Identical bytes here means that splitting and building are inverse operations for sets
    // written by build_sprite_set.
    EXPECT_EQ(again, set);
}

TEST(SpriteSet, SplitFollowsTheTableInAnyOrder) {
    // Sprites A, B, C lie at words 4, 7, 10; the table lists A, C, A, B.
    const std::vector<uint8_t> a = {1, 0, 1, 0, 1, 4}, b = {1, 0, 1, 0, 1, 5}, c = {1, 0, 1, 0, 1, 6};
    // Table 4, 10, 4, 7 with no zero word. It ends at byte 8, where word 4, the first sprite,
    // begins.
    std::vector<uint8_t> set = {4, 0, 10, 0, 4, 0, 7, 0};
    for (const auto* s : {&a, &b, &c}) set.insert(set.end(), s->begin(), s->end());
    std::vector<std::vector<uint8_t>> parts;
    std::string error;
    ASSERT_TRUE(zel::tools::split_sprite_set(set.data(), set.size(), parts, error)) << error;
    // Parts come back in table order, and a repeated entry yields the same bytes twice.
    EXPECT_EQ(parts, (std::vector<std::vector<uint8_t>>{a, c, a, b}));
}

// The table ends at its first entry that is not positive, or where the
// sprite data begins; a large tile set's offsets past 32,767 words that
// lie inside the block are sprites, not an end.
TEST(SpriteSet, TheTableEndsAtItsFirstEntryThatIsNotPositive) {
    const std::vector<uint8_t> a = {1, 0, 1, 0, 1, 4}, b = {1, 0, 1, 0, 1, 5};
    // Lays the table words out little-endian, then a and b, 6 bytes each.
    auto set_of = [&](std::vector<int> table) {
        std::vector<uint8_t> set;
        for (int w : table) set.push_back(uint8_t(w)), set.push_back(uint8_t(w >> 8));
        set.insert(set.end(), a.begin(), a.end());
        set.insert(set.end(), b.begin(), b.end());
        return set;
    };
    // Each case pairs a table with the number of parts the split must return.
    struct Case {
        std::vector<int> table;
        size_t sprites;
    } cases[] = {
        {{3, 6, 0}, 2},       // ended by a zero word
        {{3, 6, 0xFFFF}, 2},  // by a negative word
        {{3, 0, 6}, 1},       // the zero word comes early: what follows is not read
        {{2, 5}, 2},          // no end word: the table runs up to the sprite data
        {{4, 7, 4, 0}, 3},    // an entry may repeat another
    };
    // In every case a starts where the first table word points: word 3 is byte 6 after a 3-word
    // table, and word 2 is byte 4 after a 2-word one.
    for (const auto& c : cases) {
        std::vector<uint8_t> set = set_of(c.table);
        std::vector<std::vector<uint8_t>> parts;
        std::string error;
        ASSERT_TRUE(zel::tools::split_sprite_set(set.data(), set.size(), parts, error)) << error;
        EXPECT_EQ(parts.size(), c.sprites) << c.table.size();
        // Only the first 6 bytes are compared because a part may run on past its sprite, as when
        // the early zero word leaves one entry covering both sprites.
        EXPECT_EQ(std::vector<uint8_t>(parts[0].begin(), parts[0].begin() + 6), a);
    }
    // Tiles at words 3 and 0x8001 of a 65,544-byte set.
    std::vector<uint8_t> big(0x10002 + 6, 0);
    zel::common::wr16(&big[0], 3);
    // 0x8001 is 32769 words, which is negative as a signed 16-bit value. It still lies inside the
    // block, so it counts as a sprite.
    zel::common::wr16(&big[2], 0x8001);
    std::copy(a.begin(), a.end(), big.begin() + 6);
    // Word 0x8001 is byte 0x10002.
    std::copy(b.begin(), b.end(), big.begin() + 0x10002);
    std::vector<std::vector<uint8_t>> parts;
    std::string error;
    ASSERT_TRUE(zel::tools::split_sprite_set(big.data(), big.size(), parts, error)) << error;
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(parts[1], b);
}

// The fourth argument adds that many extra entries pointing at the end of the data, placed before
// the zero word.
TEST(SpriteSet, EntriesPointingAtTheEndComeBeforeTheZeroWord) {
    std::vector<uint8_t> set;
    std::string error;
    ASSERT_TRUE(zel::tools::build_sprite_set({{1, 0, 1, 0, 1, 9}}, set, error, 2)) << error;
    // Table of 1 + 2 entries and the zero word makes 8 bytes, then one 6-byte sprite.
    ASSERT_EQ(set.size(), 8u + 6);
    EXPECT_EQ(zel::common::rd16(&set[0]), 4);
    EXPECT_EQ(zel::common::rd16(&set[2]), 7);
    // Word 7 is byte 14, the end of the set, for both extra entries.
    EXPECT_EQ(zel::common::rd16(&set[4]), 7);
    EXPECT_EQ(zel::common::rd16(&set[6]), 0);
    std::vector<std::vector<uint8_t>> parts;
    ASSERT_TRUE(zel::tools::split_sprite_set(set.data(), set.size(), parts, error)) << error;
    ASSERT_EQ(parts.size(), 3u);
    // Entries that point at the end split into empty parts.
    EXPECT_TRUE(parts[1].empty() && parts[2].empty());
}

TEST(SpriteSet, BadTablesAndOversizedSetsAreRefused) {
    // Each of these tables must be refused with an error message.
    const std::vector<std::vector<uint8_t>> bad = {
        {},
        {0, 0, 1, 2},        // first offset 0
        {4, 0, 1, 2},        // table runs past the end
        {2, 0, 1, 0, 9, 9},  // entry 1 points into the table
        {2, 0, 9, 0, 1, 0},  // entry 1 points past the end
    };
    // In order: no bytes; a first offset of 0; a 4-word table in a 4-byte set; entry 1 at word 1,
    // inside the 2-word table; and entry 1 at word 9, byte 18 of 6.
    for (size_t i = 0; i < bad.size(); i++) {
        std::vector<std::vector<uint8_t>> parts;
        std::string error;
        EXPECT_FALSE(zel::tools::split_sprite_set(bad[i].data(), bad[i].size(), parts, error)) << i;
        EXPECT_FALSE(error.empty());
    }
    std::vector<uint8_t> out;
    std::string error;
    // Building refuses an empty list and a list holding an empty sprite.
    EXPECT_FALSE(zel::tools::build_sprite_set({}, out, error));
    EXPECT_FALSE(zel::tools::build_sprite_set({{1, 0, 1, 0, 0x81}, {}}, out, error));
    // Word offsets reach 131070 bytes; the third sprite would start beyond.
    std::vector<std::vector<uint8_t>> big(3, std::vector<uint8_t>(65534, 0));
    // Table 8 bytes, sprites at bytes 8 and 65542, and the third at 131076, past the 65535-word
    // limit of 131070 bytes.
    EXPECT_FALSE(zel::tools::build_sprite_set(big, out, error));
    // The error names the first sprite that cannot be addressed, counted from 0.
    EXPECT_NE(error.find("sprite 2"), std::string::npos) << error;
}

// ---- frame deltas ----------------------------------------------------------------

std::vector<uint8_t> applied(std::vector<uint8_t> screen, const std::vector<uint8_t>& delta) {
    // The screen is taken by value, so each call starts from the caller's unchanged copy.
    zel::core::apply_delta(screen.data(), delta.data(), delta.size());
    return screen;
}

TEST(Delta, EncodeThenApplyReproducesTheTarget) {
    std::mt19937 rng(11);
    // Only four colours, so equal neighbouring words and accidental matches with the old screen
    // are frequent.
    auto noise = [&] {
        std::vector<uint8_t> s(64000);
        for (auto& b : s) b = uint8_t(rng() % 4);  // few colours: many accidental repeats
        return s;
    };
    std::vector<uint8_t> a = noise();
    struct Case {
        const char* name;
        std::vector<uint8_t> b;
    };
    std::vector<Case> cases;
    cases.push_back({"unchanged", a});
    cases.push_back({"all new", noise()});
    std::vector<uint8_t> sparse = a;
    // 500 random bytes get bit 6 flipped. Repeated picks flip back, so at most 500 differ.
    for (int i = 0; i < 500; i++) sparse[rng() % 64000] ^= 0x40;
    cases.push_back({"sparse", sparse});
    std::vector<uint8_t> blocks = a;
    // 29000 equal bytes replace the noise.
    std::fill(blocks.begin() + 1000, blocks.begin() + 30000, 7);             // a long repeat
    for (int i = 40000; i < 42000; i++) blocks[size_t(i)] = uint8_t(rng());  // a long literal
    blocks[63999] = 99;                                                      // the last pixel
    cases.push_back({"blocks", blocks});
    std::vector<uint8_t> odd = a;
    // Only the odd byte of the first 16-bit word changes. The encoder must still copy the whole
    // word.
    odd[1] ^= 1;  // the high byte of word 0 only
    cases.push_back({"half a word", odd});

    for (const auto& c : cases) {
        // Each delta is encoded against screen a and applied to a copy of a.
        std::vector<uint8_t> d = zel::tools::encode_delta(a.data(), c.b.data());
        EXPECT_EQ(applied(a, d), c.b) << c.name;
        // Every delta must end in a zero byte.
        EXPECT_EQ(d.back(), 0) << c.name;
    }
}

TEST(Delta, UsesTheShortForms) {
    std::vector<uint8_t> a(64000, 0), b(64000, 0);
    // Identical screens give a delta holding only the end byte.
    EXPECT_EQ(zel::tools::encode_delta(a.data(), b.data()), std::vector<uint8_t>{0});
    // Byte 63998 lies in word 31999, the last of the screen's 32000 words.
    b[63998] = 5;  // one word at the very end: a 16-bit skip and one copy
    EXPECT_EQ(zel::tools::encode_delta(a.data(), b.data()), (std::vector<uint8_t>{4, 0xFE, 0x7C, 6, 5, 0, 0}));
    std::fill(b.begin(), b.end(), 3);  // the whole screen one word
    // 64000 bytes of 3 are 32000 equal words 0x0303.
    EXPECT_EQ(zel::tools::encode_delta(a.data(), b.data()), (std::vector<uint8_t>{18, 0xFF, 0x7C, 3, 3, 0}));
    b.assign(64000, 0);
    b[4] = 1;  // word 2 changes, then words 3..6 repeat 0x0909
    // Bytes 6..13 are words 3..6, each 0x0909. Byte 4 alone changes word 2.
    for (int i = 6; i < 14; i++) b[size_t(i)] = 9;
    EXPECT_EQ(zel::tools::encode_delta(a.data(), b.data()), (std::vector<uint8_t>{3, 1, 6, 1, 0, 15, 9, 9, 0}));
}

// ---- PNG -------------------------------------------------------------------------

class TempDir : public ::testing::Test {
  protected:
    // A per-test folder, recreated in SetUp and removed in TearDown.
    fs::path dir;
    void SetUp() override {
        // The process id and test name keep parallel runs and different tests out of each other's
        // folders.
        dir = fs::temp_directory_path() / ("zel_sprite_tools_" + std::to_string(getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    // Joins a file name onto the per-test folder.
    std::string path(const std::string& name) const { return (dir / name).string(); }
};

// A truecolour PNG written straight through libpng, as a paint program would.
bool write_rgba(const std::string& path, int w, int h, const std::vector<uint8_t>& rgba) {
    // libpng's simplified API needs a zeroed png_image with `version` set before any call.
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(w);
    image.height = png_uint_32(h);
    image.format = PNG_FORMAT_RGBA;
    // Row stride 0 means tightly packed rows of w x 4 bytes. A nonzero return means success.
    bool ok = png_image_write_to_file(&image, path.c_str(), 0, rgba.data(), 0, nullptr) != 0;
    // Frees what libpng allocated for the image, on success and on failure.
    png_image_free(&image);
    return ok;
}

using PngFiles = TempDir;

TEST_F(PngFiles, IndexedRoundTripKeepsIndicesPaletteAndTransparency) {
    IndexedImage img = picture(37, 23, 8, 30);
    // Force both ends of the index range into the picture.
    img.pixels[0] = 255;
    img.pixels[1] = 0;
    Palette pal = test_palette();
    std::string error;
    ASSERT_TRUE(zel::tools::write_indexed_png(path("a.png"), img, pal, error)) << error;

    IndexedImage back;
    Palette back_pal;
    ASSERT_TRUE(zel::tools::read_indexed_png(path("a.png"), back, &back_pal, error)) << error;
    EXPECT_EQ(back.width, 37);
    EXPECT_EQ(back.height, 23);
    EXPECT_EQ(back.pixels, img.pixels);
    // The full 256-entry palette must be stored and read back.
    EXPECT_TRUE(same_palette(back_pal, pal));

    // Seen as colours, index 255 is see-through and every other index opaque.
    int w = 0, h = 0;
    // The same file read as colours exercises the transparency the writer stored.
    std::vector<uint8_t> rgba;
    ASSERT_TRUE(zel::tools::read_rgba_png(path("a.png"), w, h, rgba, error)) << error;
    for (size_t i = 0; i < img.pixels.size(); i++) {
        // Alpha is 0 only for index 255, and every other index reads as fully opaque.
        ASSERT_EQ(rgba[4 * i + 3], img.pixels[i] == 255 ? 0 : 255) << i;
        if (img.pixels[i] != 255) {
            // Red equals the index in test_palette, so matching red proves the right entry was
            // used.
            ASSERT_EQ(rgba[4 * i], pal.rgb[img.pixels[i]][0]);
        }
    }
}

TEST_F(PngFiles, TruecolourIsMappedThroughThePalette) {
    Palette pal = test_palette();
    // Entry 70 repeats entry 6's colour; the lower index must win.
    std::memcpy(pal.rgb[70], pal.rgb[6], 3);
    // Three pixels: entry 6's colour, entry 200's colour, and a clear pixel.
    std::vector<uint8_t> rgba = {
        pal.rgb[6][0],
        pal.rgb[6][1],
        pal.rgb[6][2],
        255,
        pal.rgb[200][0],
        pal.rgb[200][1],
        pal.rgb[200][2],
        255,
        1,
        2,
        3,
        0,  // see-through, whatever its colour
    };
    // The image is 3x1 RGBA, so 12 bytes.
    ASSERT_TRUE(write_rgba(path("t.png"), 3, 1, rgba));
    IndexedImage img;
    std::string error;
    ASSERT_TRUE(zel::tools::read_png_indices(path("t.png"), &pal, img, error)) << error;
    // The duplicate colour maps to 6 rather than 70, and the clear pixel maps to 255 whatever its
    // RGB.
    EXPECT_EQ(img.pixels, (std::vector<uint8_t>{6, 200, 255}));

    // A truecolour file cannot be mapped without a palette.
    EXPECT_FALSE(zel::tools::read_png_indices(path("t.png"), nullptr, img, error));
    EXPECT_NE(error.find("needs a palette"), std::string::npos) << error;
    // No test_palette entry has red 1 with green and blue 1, since entry 1 has green 37.
    rgba[4] = 1, rgba[5] = 1, rgba[6] = 1;  // a colour the palette does not hold
    ASSERT_TRUE(write_rgba(path("t.png"), 3, 1, rgba));
    EXPECT_FALSE(zel::tools::read_png_indices(path("t.png"), &pal, img, error));
    // The error gives the pixel as (x, y).
    EXPECT_NE(error.find("pixel (1, 0)"), std::string::npos) << error;
}

TEST_F(PngFiles, ReadingBrokenFilesFails) {
    std::string error;
    IndexedImage img;
    EXPECT_FALSE(zel::tools::read_indexed_png(path("missing.png"), img, nullptr, error));
    EXPECT_FALSE(error.empty());
    // A genuine PNG signature followed by garbage. `sizeof` also counts the final NUL.
    const char junk[] = "\x89PNG\r\n\x1a\n not really";
    ASSERT_TRUE(zel::common::write_whole_file(path("junk.png"), junk, sizeof junk));
    EXPECT_FALSE(zel::tools::read_indexed_png(path("junk.png"), img, nullptr, error));
    EXPECT_FALSE(zel::tools::read_png_indices(path("junk.png"), nullptr, img, error));
    // A valid PNG, but truecolour, so it must be refused by the indexed reader.
    ASSERT_TRUE(write_rgba(path("rgb.png"), 1, 1, {1, 2, 3, 255}));
    EXPECT_FALSE(zel::tools::read_indexed_png(path("rgb.png"), img, nullptr, error));
    EXPECT_NE(error.find("not an indexed"), std::string::npos) << error;
}

// ---- palettes ---------------------------------------------------------------------

TEST(Palettes, GameComponentsShowAsFourTimesTheirValue) {
    // 256 entries of three 6-bit components.
    uint8_t game[768] = {};
    for (int i = 0; i < 768; i++) game[i] = uint8_t(i % 64);
    // 64 x 4 = 256, whose low 8 bits are 0. Then 65 x 4 = 260 gives 4.
    game[0] = 64;  // out of range: the low 8 bits of 256 are 0
    game[1] = 65;
    Palette p = zel::tools::palette_from_game(game);
    EXPECT_EQ(p.rgb[0][0], 0);
    EXPECT_EQ(p.rgb[0][1], 4);
    // Entry 1's red is byte 3, so 4 x 3 = 12.
    EXPECT_EQ(p.rgb[1][0], 4 * (3 % 64));
    // Entry 21's red is byte 63.
    EXPECT_EQ(p.rgb[21][0], 252);  // byte 63 holds component 63
    game[0] = 0, game[1] = 1;
    p = zel::tools::palette_from_game(game);
    uint8_t back[768];
    // With every byte back in 0..63, converting to game bytes again is exact.
    zel::tools::palette_to_game(p, back);
    EXPECT_EQ(std::memcmp(back, game, 768), 0);
}

TEST(Palettes, GimpPaletteRoundTripAndErrors) {
    Palette pal = test_palette(), back;
    std::string error;
    // Formatting then parsing the test palette must be lossless.
    ASSERT_TRUE(zel::tools::parse_gpl(zel::tools::format_gpl(pal, "test"), back, error)) << error;
    EXPECT_TRUE(same_palette(pal, back));

    // CRLF line ends, a Name line, comments and blank lines are accepted, and a trailing colour
    // name is ignored.
    ASSERT_TRUE(
        zel::tools::parse_gpl("GIMP Palette\r\nName: x\r\n# note\r\n\r\n255 0 10 red\r\n1 2 3\r\n", back, error))
        << error;
    EXPECT_EQ(back.rgb[0][0], 255);
    EXPECT_EQ(back.rgb[0][2], 10);
    EXPECT_EQ(back.rgb[1][2], 3);
    EXPECT_EQ(back.rgb[2][0], 0);  // entries not given are black

    // A file without the "GIMP Palette" header is refused.
    EXPECT_FALSE(zel::tools::parse_gpl("1 2 3\n", back, error));
    // Two components are refused, with the file's line number in the error.
    EXPECT_FALSE(zel::tools::parse_gpl("GIMP Palette\n1 2\n", back, error));
    EXPECT_NE(error.find("line 2"), std::string::npos) << error;
    // Components above 255 are refused.
    EXPECT_FALSE(zel::tools::parse_gpl("GIMP Palette\n1 2 256\n", back, error));
    std::string many = "GIMP Palette\n";
    // 257 entries, one more than a palette holds.
    for (int i = 0; i < 257; i++) many += "1 2 3\n";
    EXPECT_FALSE(zel::tools::parse_gpl(many, back, error));
}

using PaletteFiles = TempDir;

TEST_F(PaletteFiles, SwatchRoundTripAlsoThroughTruecolour) {
    Palette pal = test_palette(), back;
    std::string error;
    // A swatch is the palette drawn as a 16x16 grid of colour cells.
    ASSERT_TRUE(zel::tools::write_swatch_png(path("s.png"), pal, error)) << error;
    ASSERT_TRUE(zel::tools::read_swatch_png(path("s.png"), back, error)) << error;
    EXPECT_TRUE(same_palette(pal, back));

    // A swatch saved by a paint program as RGB with 3x2-pixel cells.
    std::vector<uint8_t> rgba(48 * 32 * 4);
    // 48x32 pixels make cells 3 wide and 2 tall.
    for (int y = 0; y < 32; y++)
        for (int x = 0; x < 48; x++) {
            // Cell index is row x 16 + column. For example, pixel (47, 31) is cell 15 x 16 + 15 =
            // 255.
            int i = (y / 2) * 16 + x / 3;
            uint8_t* q = &rgba[size_t(y * 48 + x) * 4];
            q[0] = pal.rgb[i][0], q[1] = pal.rgb[i][1], q[2] = pal.rgb[i][2], q[3] = 255;
        }
    ASSERT_TRUE(write_rgba(path("rgb.png"), 48, 32, rgba));
    ASSERT_TRUE(zel::tools::read_swatch_png(path("rgb.png"), back, error)) << error;
    EXPECT_TRUE(same_palette(pal, back));

    // 17 columns cannot split into 16 equal cells.
    ASSERT_TRUE(write_rgba(path("odd.png"), 17, 16, std::vector<uint8_t>(17 * 16 * 4)));
    EXPECT_FALSE(zel::tools::read_swatch_png(path("odd.png"), back, error));
    EXPECT_NE(error.find("16x16 grid"), std::string::npos) << error;
}

TEST_F(PaletteFiles, LoadFromArchiveAndRawFiles) {
    std::vector<uint8_t> entry(1536);
    // A 1536-byte entry: the first 768 bytes are the day half and the second 768 the night half,
    // both within 0..63.
    for (size_t i = 0; i < entry.size(); i++) entry[i] = uint8_t(i < 768 ? i % 64 : 63 - i % 64);
    // Entry 0 is 10 bytes, too short for a palette.
    std::vector<uint8_t> mkf = zel::common::mkf_build({std::vector<uint8_t>(10), entry});
    ASSERT_TRUE(zel::common::write_whole_file(path("PAT.MKF"), mkf.data(), mkf.size()));
    ASSERT_TRUE(zel::common::write_whole_file(path("both.pal"), entry.data(), entry.size()));
    // Only the day half is written, so this file has no night palette.
    ASSERT_TRUE(zel::common::write_whole_file(path("day.pal"), entry.data(), 768));

    // The expected day and night palettes, from each half.
    Palette day = zel::tools::palette_from_game(entry.data()),
            night = zel::tools::palette_from_game(entry.data() + 768);
    Palette p;
    std::string error;
    // The third argument picks the archive entry and the fourth picks the night half.
    ASSERT_TRUE(zel::tools::load_palette(path("PAT.MKF"), 1, false, p, error)) << error;
    EXPECT_TRUE(same_palette(p, day));
    ASSERT_TRUE(zel::tools::load_palette(path("PAT.MKF"), 1, true, p, error)) << error;
    EXPECT_TRUE(same_palette(p, night));
    // A raw file ignores the entry number, and its night half starts at byte 768.
    ASSERT_TRUE(zel::tools::load_palette(path("both.pal"), 0, true, p, error)) << error;
    EXPECT_TRUE(same_palette(p, night));
    ASSERT_TRUE(zel::tools::load_palette(path("day.pal"), 0, false, p, error)) << error;
    EXPECT_TRUE(same_palette(p, day));

    // The error reports the entry's actual size.
    EXPECT_FALSE(zel::tools::load_palette(path("PAT.MKF"), 0, false, p, error));  // entry 0 is 10 bytes
    EXPECT_NE(error.find("10 bytes"), std::string::npos) << error;
    // Entry 2 does not exist in a 2-entry archive.
    EXPECT_FALSE(zel::tools::load_palette(path("PAT.MKF"), 2, false, p, error));
    EXPECT_NE(error.find("2 entries"), std::string::npos) << error;
    // Asking for the night half of a 768-byte file fails.
    EXPECT_FALSE(zel::tools::load_palette(path("day.pal"), 0, true, p, error));
    EXPECT_FALSE(zel::tools::load_palette(path("nothing.gpl"), 0, false, p, error));
}

// ---- the verbs ------------------------------------------------------------------------

class SpriteVerbs : public TempDir {
  protected:
    // A read failure is recorded but still returns, with an empty vector.
    std::vector<uint8_t> read(const std::string& p) {
        std::vector<uint8_t> v;
        EXPECT_TRUE(zel::common::read_whole_file(p, v)) << p;
        return v;
    }
    // An ASSERT failure returns from this helper only.
    void write(const std::string& p, const std::vector<uint8_t>& v) {
        ASSERT_TRUE(zel::common::write_whole_file(p, v.data(), v.size()));
    }
    // A random picture with about 40% clear runs, encoded.
    std::vector<uint8_t> sprite(int w, int h, uint32_t seed) {
        std::vector<uint8_t> s;
        std::string error;
        EXPECT_TRUE(zel::tools::encode_sprite(picture(w, h, seed, 40), s, error)) << error;
        return s;
    }
};

TEST_F(SpriteVerbs, SpriteDecodeEncodeGivesTheSameBytes) {
    auto one = sprite(30, 20, 1);
    write(path("one.spr"), one);
    // 768 bytes of 21. 21 x 4 = 84 shows in the PNG.
    std::vector<uint8_t> pal(768, 21);
    write(path("p.pal"), pal);
    // zeltool runs the command line. `status` is its exit status and `out` holds the printed
    // output.
    ToolRun r = zeltool("sprite decode " + path("one.spr") + " " + path("one.png") + " --palette " + path("p.pal"));
    ASSERT_EQ(r.status, 0) << r.out;
    Palette got;
    IndexedImage img;
    std::string error;
    ASSERT_TRUE(zel::tools::read_indexed_png(path("one.png"), img, &got, error)) << error;
    EXPECT_EQ(got.rgb[3][1], 84);
    // Encoding the PNG back must give the sprite's exact bytes.
    r = zeltool("sprite encode " + path("one.png") + " " + path("back.spr"));
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(read(path("back.spr")), one);
}

TEST_F(SpriteVerbs, SetsThroughAFolderAndAStrip) {
    std::vector<uint8_t> set;
    std::string error;
    // Sprites 0 and 2 are 9x7, and sprite 1 is 5x3.
    ASSERT_TRUE(zel::tools::build_sprite_set({sprite(9, 7, 1), sprite(5, 3, 2), sprite(9, 7, 3)}, set, error));
    write(path("set.spr"), set);

    // With --set, each sprite becomes a numbered PNG in the folder, 000 to 002.
    ToolRun r = zeltool("sprite decode " + path("set.spr") + " " + path("frames") + " --set");
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(fs::exists(path("frames/002.png")));
    // Given a folder, encoding rebuilds the whole set.
    r = zeltool("sprite encode " + path("frames") + " " + path("back.spr"));
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(read(path("back.spr")), set);

    // In a strip every sprite takes a 9x7 cell; encoding gives three 9x7 sprites.
    r = zeltool("sprite decode " + path("set.spr") + " " + path("strip.png") + " --strip");
    // The strip's cells are 9x7, the size of the largest sprite.
    ASSERT_EQ(r.status, 0) << r.out;
    // --frames tells the encoder how many equal cells the strip holds.
    r = zeltool("sprite encode " + path("strip.png") + " " + path("strip.spr") + " --strip --frames 3");
    ASSERT_EQ(r.status, 0) << r.out;
    std::vector<uint8_t> strip = read(path("strip.spr"));
    std::vector<std::vector<uint8_t>> parts;
    ASSERT_TRUE(zel::tools::split_sprite_set(strip.data(), strip.size(), parts, error)) << error;
    ASSERT_EQ(parts.size(), 3u);
    IndexedImage a, b;
    const std::vector<uint8_t> small = sprite(5, 3, 2);
    ASSERT_TRUE(zel::tools::decode_sprite(parts[1].data(), parts[1].size(), a, error)) << error;
    ASSERT_TRUE(zel::tools::decode_sprite(small.data(), small.size(), b, error)) << error;
    // The 5x3 sprite came back in a full 9x7 cell.
    EXPECT_EQ(a.width, 9);
    EXPECT_EQ(a.height, 7);
    // The original pixels sit at the top left, and everything else in the cell is clear 255.
    for (int y = 0; y < 7; y++)
        for (int x = 0; x < 9; x++)
            EXPECT_EQ(a.pixels[size_t(y * 9 + x)], x < 5 && y < 3 ? b.pixels[size_t(y * 5 + x)] : 255);
}

TEST_F(SpriteVerbs, PaletteExportImportRoundTrip) {
    std::vector<uint8_t> entry(1536);
    // (i x 7) mod 64 keeps every byte within 0..63, so the export and import convert exactly.
    for (size_t i = 0; i < entry.size(); i++) entry[i] = uint8_t((i * 7) % 64);
    std::vector<uint8_t> mkf = zel::common::mkf_build({entry, entry});
    write(path("PAT.MKF"), mkf);
    // The 1 is the archive entry. Without --night the day half is exported.
    ToolRun r = zeltool("palette export " + path("PAT.MKF") + " 1 " + path("day.png"));
    ASSERT_EQ(r.status, 0) << r.out;
    r = zeltool("palette export " + path("PAT.MKF") + " 1 " + path("night.gpl") + " --night");
    ASSERT_EQ(r.status, 0) << r.out;
    // Two files, the day half then the night half, make one 1536-byte entry.
    r = zeltool("palette import " + path("day.png") + " " + path("night.gpl") + " " + path("entry.bin"));
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(read(path("entry.bin")), entry);

    // Into an archive: entry 3 is added, the others kept.
    r = zeltool("palette import " + path("day.png") + " " + path("PAT.MKF") + " --entry 3");
    // The archive held entries 0 and 1. Importing into entry 3 leaves 0 and 1 alone and adds an
    // empty entry 2.
    ASSERT_EQ(r.status, 0) << r.out;
    std::vector<uint8_t> day_twice(entry.begin(), entry.begin() + 768);
    day_twice.insert(day_twice.end(), entry.begin(), entry.begin() + 768);
    // Given only the day file, both halves of entry 3 hold the day palette.
    EXPECT_EQ(read(path("PAT.MKF")), zel::common::mkf_build({entry, entry, {}, day_twice}));
}

TEST_F(SpriteVerbs, DeltaEncodeApply) {
    IndexedImage a{320, 200, std::vector<uint8_t>(64000, 4)}, b = a;
    // Every 97th pixel takes the low byte of its position.
    for (int i = 0; i < 64000; i += 97) b.pixels[size_t(i)] = uint8_t(i);
    // On a full screen, 255 is an ordinary colour, so the delta must carry it like any other.
    b.pixels[100] = 255;  // a real colour on a screen, not a hole
    Palette pal = test_palette();
    std::string error;
    ASSERT_TRUE(zel::tools::write_indexed_png(path("a.png"), a, pal, error, false)) << error;
    ASSERT_TRUE(zel::tools::write_indexed_png(path("b.png"), b, pal, error, false)) << error;
    ToolRun r = zeltool("delta encode " + path("a.png") + " " + path("b.png") + " " + path("d.bin"));
    ASSERT_EQ(r.status, 0) << r.out;
    // Applying the delta to a.png writes the result as out.png.
    r = zeltool("delta apply " + path("d.bin") + " " + path("a.png") + " " + path("out.png"));
    ASSERT_EQ(r.status, 0) << r.out;
    IndexedImage out;
    Palette out_pal;
    ASSERT_TRUE(zel::tools::read_indexed_png(path("out.png"), out, &out_pal, error)) << error;
    // The result equals b exactly.
    EXPECT_EQ(out.pixels, b.pixels);
    // The output keeps the input screen's palette.
    EXPECT_TRUE(same_palette(out_pal, pal));
}

TEST_F(SpriteVerbs, MistakesGiveAnErrorAndAFailingStatus) {
    // The header gives width 5, but the only row has one clear pixel.
    write(path("bad.spr"), {5, 0, 1, 0, 0x81});
    // A 20x20 picture, wrong as a 320x200 screen and as a 16x16-cell swatch grid.
    IndexedImage small{20, 20, std::vector<uint8_t>(400, 1)};
    std::string error;
    ASSERT_TRUE(zel::tools::write_indexed_png(path("small.png"), small, test_palette(), error)) << error;
    // Each case pairs the arguments with a phrase the output must contain.
    struct {
        std::string args, says;
    } cases[] = {
        {"sprite decode " + path("bad.spr") + " " + path("x.png"), "row 0"},
        {"sprite decode " + path("none.spr") + " " + path("x.png"), "cannot read"},
        {"sprite encode " + path("small.png") + " " + path("x.spr") + " --strip", "--frames"},
        {"sprite encode " + path("small.png") + " " + path("x.spr") + " --strip --frames 3", "equal cells"},
        {"sprite decode a b --bogus", "unknown option"},
        {"sprite decode a", "expected"},
        {"palette export " + path("bad.spr") + " 0 " + path("x.gpl"), "768"},
        {"palette export " + path("bad.spr") + " " + path("x.txt"), ".png or .gpl"},
        {"palette import " + path("small.png") + " " + path("x.bin"), "16x16 grid"},
        {"delta encode " + path("small.png") + " " + path("small.png") + " " + path("d"), "320x200"},
        {"delta apply", "expected"},
    };
    for (const auto& c : cases) {
        ToolRun r = zeltool(c.args);
        // Every mistake must give a nonzero exit status as well as a message.
        EXPECT_NE(r.status, 0) << c.args;
        EXPECT_NE(r.out.find(c.says), std::string::npos) << c.args << "\n" << r.out;
    }
    // --help for each verb is not a mistake and exits with 0.
    EXPECT_EQ(zeltool("sprite --help").status, 0);
    EXPECT_EQ(zeltool("palette --help").status, 0);
    EXPECT_EQ(zeltool("delta --help").status, 0);
}

}  // namespace
