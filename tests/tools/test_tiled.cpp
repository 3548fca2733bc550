// Maps and tile sets through Tiled files, and zeltool map / tiles.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "common/common.h"
#include "common/mkf.h"
#include "engine/core/core.h"
#include "tools/blockpack.h"
#include "tools/png_io.h"
#include "tools/sprite_codec.h"
#include "tools/tiled.h"
#include "tools/tool_run.h"

namespace {

namespace fs = std::filesystem;
using zel::tools::IndexedImage;

// Builds one whole map of kMapBytes bytes from a Mersenne Twister seeded with `seed`, keeping the
// low byte of each draw. The same seed always yields the same map, so a failing case can be
// repeated.
std::vector<uint8_t> random_map(uint32_t seed) {
    std::mt19937 rng(seed);
    std::vector<uint8_t> map(zel::tools::kMapBytes);
    for (auto& b : map) b = uint8_t(rng());
    return map;
}

// Offset of cell (x, y, h) in a map.
size_t cell(int x, int y, int h) { return size_t(512 * y + 8 * x + 4 * h); }

// The CSV text of a layer in TMX text: [begin, end) of the numbers.
void layer_span(const std::string& tmx, const std::string& layer, size_t& begin, size_t& end) {
    // Finds the layer by its name attribute, then the first "<data" after it, and takes the text
    // from just past that tag's '>' up to "</data>". A missing layer fails the assertion and
    // returns early, leaving begin and end unchanged.
    size_t at = tmx.find("name=\"" + layer + "\"");
    ASSERT_NE(at, std::string::npos) << layer;
    begin = tmx.find('>', tmx.find("<data", at)) + 1;
    end = tmx.find("</data>", begin);
}

// Only CSV layers can be read this way: digits build a number, commas end it, and everything else
// (line breaks, spaces) is skipped.
std::vector<uint32_t> layer_values(const std::string& tmx, const std::string& layer) {
    size_t b = 0, e = 0;
    layer_span(tmx, layer, b, e);
    std::vector<uint32_t> v;
    std::string num;
    // The loop runs one step past the end and treats that position as a comma, so the last number,
    // which has no comma after it, is still pushed.
    for (size_t i = b; i <= e; i++) {
        char c = i < e ? tmx[i] : ',';
        if (c >= '0' && c <= '9') num += c;
        else if (c == ',') {
            v.push_back(uint32_t(std::stoul(num)));
            num.clear();
        }
    }
    return v;
}

// Replaces the index-th value of a CSV layer with `text`.
std::string set_value(std::string tmx, const std::string& layer, int index, const std::string& text) {
    size_t b = 0, e = 0;
    layer_span(tmx, layer, b, e);
    size_t p = b;
    // Skips `index` commas from the start of the data. The line breaks between rows sit after a
    // comma and are stepped over next, so p lands on the first character of the wanted value.
    for (int i = 0; i < index; i++) p = tmx.find(',', p) + 1;
    while (tmx[p] == '\n') p++;
    size_t q = p;
    while (q < e && tmx[q] != ',' && tmx[q] != '\n') q++;
    return tmx.replace(p, q - p, text);
}

// Replaces only the first match. A missing `from` is recorded as a test failure, but the text is
// returned unchanged so the remaining cases still run.
std::string replace(std::string s, const std::string& from, const std::string& to) {
    size_t at = s.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? s : s.replace(at, from.size(), to);
}

// Standard base64 with '=' padding, as Tiled expects inside <data encoding="base64">. Each group
// of three input bytes gives four characters.
std::string base64(const std::vector<uint8_t>& in) {
    static const char* abc = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (size_t i = 0; i < in.size(); i += 3) {
        uint32_t v = uint32_t(in[i]) << 16;
        if (i + 1 < in.size()) v |= uint32_t(in[i + 1]) << 8;
        if (i + 2 < in.size()) v |= in[i + 2];
        out += abc[v >> 18];
        out += abc[(v >> 12) & 63];
        // When only one byte is left (i + 1 == size), the last two characters are both '='. When
        // two bytes are left, only the last one is '='.
        out += i + 1 < in.size() ? abc[(v >> 6) & 63] : '=';
        out += i + 2 < in.size() ? abc[v & 63] : '=';
    }
    return out;
}

// Compresses in one call. windowBits 15 gives a zlib stream, and 15 + 16 makes zlib write a gzip
// header and trailer instead, matching Tiled's "zlib" and "gzip" compression values.
std::vector<uint8_t> deflate_bytes(const std::vector<uint8_t>& in, bool gzip) {
    z_stream zs{};
    EXPECT_EQ(deflateInit2(&zs, 6, Z_DEFLATED, gzip ? 15 + 16 : 15, 8, Z_DEFAULT_STRATEGY), Z_OK);
    // Sizes the output from deflateBound plus some slack, so a single deflate call with Z_FINISH
    // can finish and return Z_STREAM_END.
    std::vector<uint8_t> out(deflateBound(&zs, uLong(in.size())) + 32);
    zs.next_in = const_cast<uint8_t*>(in.data());
    zs.avail_in = uInt(in.size());
    zs.next_out = out.data();
    zs.avail_out = uInt(out.size());
    EXPECT_EQ(deflate(&zs, Z_FINISH), Z_STREAM_END);
    // Trims the buffer to the bytes actually written.
    out.resize(zs.total_out);
    deflateEnd(&zs);
    return out;
}

// Rewrites every layer of a TMX in another of Tiled's layer formats.
std::string reencode(std::string tmx, const std::string& format) {
    for (const char* layer : {"lower", "upper", "lower_flags", "upper_flags"}) {
        std::vector<uint32_t> gids = layer_values(tmx, layer);
        std::string body;
        std::string open;
        if (format == "xml") {
            open = "<data>";
            // In the XML form, gid 0 is written as a bare <tile/> element, the way Tiled writes an
            // empty cell.
            for (uint32_t g : gids) body += g ? "<tile gid=\"" + std::to_string(g) + "\"/>" : "<tile/>";
        } else {
            std::vector<uint8_t> bytes(gids.size() * 4);
            // Each gid becomes four bytes through wr32 before base64, and is optionally compressed
            // first.
            for (size_t i = 0; i < gids.size(); i++) zel::common::wr32(&bytes[4 * i], gids[i]);
            if (format != "base64") bytes = deflate_bytes(bytes, format == "gzip");
            open = "<data encoding=\"base64\"" + (format == "base64" ? "" : " compression=\"" + format + "\"") + ">";
            // The exact "\n   " that starts the body is what the "broken zlib" case in kBadMaps
            // looks for when it inserts bytes.
            body = "\n   " + base64(bytes) + "\n  ";
        }
        size_t at = tmx.find("name=\"" + std::string(layer) + "\"");
        size_t b = tmx.find("<data", at), e = tmx.find("</data>", b);
        // Replaces the span from "<data" up to, but not including, "</data>", so the closing tag
        // is kept.
        tmx.replace(b, e - b, open + body);
    }
    return tmx;
}

// Every test map points at "../tiles/007.tsx". A failure is recorded with the error text, and the
// function still returns whatever text was produced.
std::string to_tmx(const std::vector<uint8_t>& map) {
    std::string tmx, error;
    EXPECT_TRUE(zel::tools::map_to_tmx(map.data(), map.size(), "../tiles/007.tsx", tmx, error)) << error;
    return tmx;
}

// ---- maps --------------------------------------------------------------------

TEST(TiledMap, EveryBitOfEveryWordSurvivesTheTrip) {
    // Starts with edge cases (all zero, all 0xFF) and three random maps, and then adds the four
    // word-pattern maps built below.
    std::vector<std::vector<uint8_t>> maps = {std::vector<uint8_t>(zel::tools::kMapBytes, 0),
                                              std::vector<uint8_t>(zel::tools::kMapBytes, 0xFF), random_map(1),
                                              random_map(2), random_map(3)};
    // Every 16-bit value once as a lower and once as an upper word.
    for (uint32_t half : {0u, 1u})
        for (uint32_t swap : {0u, 1u}) {
            // A map holds kMapBytes / 2 = 32768 words. `half` picks the low or high 32768 values,
            // and `swap` flips bit 0, so value v sits at word v or v ^ 1. Even words are lower
            // words and odd words are upper words, so across the four maps each 16-bit value
            // appears once in each role.
            std::vector<uint8_t> m(zel::tools::kMapBytes);
            for (uint32_t w = 0; w < zel::tools::kMapBytes / 2; w++)
                zel::common::wr16(&m[2 * w], (w + 32768 * half) ^ swap);
            maps.push_back(m);
        }
    for (size_t m = 0; m < maps.size(); m++) {
        std::string tmx = to_tmx(maps[m]), error;
        std::vector<uint8_t> back;
        // On failure the message names the map index, so the case can be found in the list above.
        ASSERT_TRUE(zel::tools::tmx_to_map(tmx, back, error)) << "map " << m << ": " << error;
        EXPECT_EQ(back, maps[m]) << "map " << m;
    }
}

// Tiled can save layers as CSV, XML, or base64 that is plain or zlib- or gzip-compressed. All of
// these must read back to the same bytes.
TEST(TiledMap, LayerFormatsTiledMaySaveReadTheSame) {
    std::vector<uint8_t> map = random_map(4);
    std::string tmx = to_tmx(map);
    for (const char* format : {"xml", "base64", "zlib", "gzip"}) {
        std::vector<uint8_t> back;
        std::string error;
        ASSERT_TRUE(zel::tools::tmx_to_map(reencode(tmx, format), back, error)) << format << ": " << error;
        EXPECT_EQ(back, map) << format;
    }
}

// Checks how map_to_tmx lays out a cell. Cell (3, 5, 1) is at byte 512 * 5 + 8 * 3 + 4 * 1 = 2588
// in the map, with its lower word first and its upper word 2 bytes later.
TEST(TiledMap, CellsLieOnStaggeredRowsWithOddRowsShifted) {
    std::vector<uint8_t> map(zel::tools::kMapBytes, 0);
    // 0x1000 supplies tile bit 8 and 0xAB the low eight bits, giving tile 0x1AB. 0x2000 is the
    // blocked bit and 0x0500 puts 5 in the height nibble.
    zel::common::wr16(&map[cell(3, 5, 1)], 0x1000 | 0xAB | 0x2000 | 0x0500);  // tile 0x1AB, blocked, height 5
    // The upper field is the tile number plus one, with 0 meaning no upper tile. A field of 256
    // (0x1000 with a low byte of 0) is therefore tile 255.
    zel::common::wr16(&map[cell(3, 5, 1) + 2], 0x1000 | 0x00);                // upper field 256: tile 255
    std::string tmx = to_tmx(map);
    EXPECT_NE(tmx.find("orientation=\"staggered\""), std::string::npos);
    EXPECT_NE(tmx.find("staggeraxis=\"y\" staggerindex=\"odd\""), std::string::npos);
    EXPECT_NE(tmx.find("source=\"../tiles/007.tsx\""), std::string::npos);
    EXPECT_NE(tmx.find("source=\"../tiles/flags.tsx\""), std::string::npos);

    // Each map row y becomes two staggered TMX rows, 2y and 2y + 1 for h = 0 and 1. So (3, 5, 1)
    // is TMX row 11, column 3: index 11 * 64 + 3 = 707.
    const int at = 11 * 64 + 3;  // row 2y + h, column x
    std::vector<uint32_t> lower = layer_values(tmx, "lower"), upper = layer_values(tmx, "upper"),
                          lflags = layer_values(tmx, "lower_flags"), uflags = layer_values(tmx, "upper_flags");
    // Every layer has 64 x 256 = 16384 cells, twice the 8192 map cells per half-row pair.
    ASSERT_EQ(lower.size(), 16384u);
    for (int i = 0; i < 16384; i++) {
        // The tile set starts at gid 1, so tile t is gid t + 1 and an all-zero lower word shows as
        // gid 1 (tile 0), never as empty.
        EXPECT_EQ(lower[size_t(i)], i == at ? 1u + 0x1AB : 1u) << i;
        // The upper layer uses gid 0 for an empty field and gid 1 + tile otherwise: 1 + 255 = 256
        // here.
        EXPECT_EQ(upper[size_t(i)], i == at ? 1u + 255 : 0u) << i;
        // The flags set starts at gid 513, just after the 512 tile gids. The flag value is the
        // height (5) plus 16 for blocked, giving 513 + 21 = 534.
        EXPECT_EQ(lflags[size_t(i)], i == at ? 513u + (5 | 16) : 0u) << i;
        EXPECT_EQ(uflags[size_t(i)], 0u) << i;
    }
}

// Written by hand the way Tiled saves after editing: other firstgids, an
// embedded flags set found by name, layers inside a group, CRLF lines.
TEST(TiledMap, HandWrittenMapWithItsOwnFirstGids) {
    // Builds one CRLF CSV layer of 16384 cells, with `gid` at `index` and `fill` everywhere else.
    // It breaks the line after every 64 values.
    auto layer = [](const char* name, int index, uint32_t gid, uint32_t fill) {
        std::string s = "  <layer id=\"9\" name=\"" + std::string(name) +
                        "\" width=\"64\" height=\"256\">\r\n"
                        "   <data encoding=\"csv\">\r\n";
        for (int i = 0; i < 16384; i++) {
            s += std::to_string(i == index ? gid : fill);
            s += i + 1 < 16384 ? (i % 64 == 63 ? ",\r\n" : ",") : "\r\n";
        }
        return s + "</data>\r\n  </layer>\r\n";
    };
    // The tile set starts at gid 10 and its source has an escaped ampersand. The flags set is
    // embedded, starts at gid 700 and is found by the name "flags". lower and upper sit inside a
    // <group>, and the flags layers come in the other order.
    std::string tmx =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
        "<!-- made by hand -->\r\n"
        "<map version=\"1.10\" tiledversion=\"1.10.2\" orientation=\"staggered\" renderorder=\"right-down\" "
        "width=\"64\" height=\"256\" tilewidth=\"32\" tileheight=\"16\" infinite=\"0\" staggeraxis=\"y\" "
        "staggerindex=\"odd\" nextlayerid=\"10\" nextobjectid=\"1\">\r\n"
        " <tileset firstgid=\"10\" source=\"tiles/Town &amp; Forest.tsx\"/>\r\n"
        " <tileset firstgid=\"700\" name=\"flags\" tilewidth=\"32\" tileheight=\"16\" tilecount=\"128\" "
        "columns=\"16\">\r\n  <image source=\"flags.png\" width=\"512\" height=\"128\"/>\r\n </tileset>\r\n"
        " <group id=\"5\" name=\"ground\">\r\n" +
        layer("lower", 11 * 64 + 3, 10 + 300, 10 + 7) + layer("upper", 0, 10 + 0, 0) + " </group>\r\n" +
        layer("upper_flags", 16383, 700 + 127, 0) + layer("lower_flags", 11 * 64 + 3, 700 + (9 | 16 | 64), 0) +
        "</map>\r\n";
    std::vector<uint8_t> map;
    std::string error;
    ASSERT_TRUE(zel::tools::tmx_to_map(tmx, map, error)) << error;
    // Lower gid 310 - 10 = tile 300 = 0x12C. The low byte 0x2C = 44 and bit 8 gives 0x1000. Flag
    // value 9 | 16 | 64 splits into height 9 (0x0900), blocked (0x2000) and 64 (0x8000).
    EXPECT_EQ(zel::common::rd16(&map[cell(3, 5, 1)]), 0x1000 | 44 | 0x0900 | 0x2000 | 0x8000);  // 300 = 0x12C
    // Every other lower cell holds gid 17, which is tile 7 with no flags.
    EXPECT_EQ(zel::common::rd16(&map[cell(3, 5, 0)]), 7);
    // Upper gid 10 is tile 0, stored as field 1, since the field is the tile plus one.
    EXPECT_EQ(zel::common::rd16(&map[cell(0, 0, 0) + 2]), 1);                   // upper tile 0: field 1
    // Index 16383 is TMX row 255, column 63, which is map cell (63, 127, 1). Flag value 127 is
    // height 15 plus 16, 32 and 64, which set 0x2000, 0x4000 and 0x8000.
    EXPECT_EQ(zel::common::rd16(&map[cell(63, 127, 1) + 2]), 0x0F00 | 0xE000);  // all seven bits
    // An upper gid of 0 leaves the upper word zero.
    EXPECT_EQ(zel::common::rd16(&map[cell(1, 0, 0) + 2]), 0);
}

// One broken-map case: `edit` turns the good TMX into a broken one, and `message` must appear
// somewhere in the error tmx_to_map gives.
struct BadMap {
    const char* name;
    std::string (*edit)(const std::string& tmx);
    const char* message;  // a part of the error
};

std::string lower_at(const std::string& t, const std::string& v) { return set_value(t, "lower", 11 * 64 + 3, v); }

const BadMap kBadMaps[] = {
    {"not closed", [](const std::string& t) { return t.substr(0, t.size() / 2); }, "is not closed"},
    {"other root",
     [](const std::string& t) { return replace(replace(t, "<map ", "<tileset "), "</map>", "</tileset>"); },
     "not <map>"},
    {"even stagger", [](const std::string& t) { return replace(t, "staggerindex=\"odd\"", "staggerindex=\"even\""); },
     "staggerindex is \"even\""},
    {"narrow",
     [](const std::string& t) {
         // Matches only the map element's own width, which comes just before tilewidth, and leaves
         // the layers' widths alone.
         return replace(t, "width=\"64\" height=\"256\" tilewidth", "width=\"63\" height=\"256\" tilewidth");
     },
     "width is \"63\""},
    {"infinite", [](const std::string& t) { return replace(t, "infinite=\"0\"", "infinite=\"1\""); }, "infinite"},
    {"missing layer", [](const std::string& t) { return replace(t, "name=\"upper_flags\"", "name=\"notes\""); },
     "no layer named \"upper_flags\""},
    {"two layers", [](const std::string& t) { return replace(t, "name=\"upper_flags\"", "name=\"lower\""); },
     "a second layer named \"lower\""},
    {"short layer",
     [](const std::string& t) {
         // Drops the two characters before the first "\n</data>". In the all-zero good map these
         // are the last comma and its value "1", leaving 16383 cells.
         std::string s = t;
         return s.erase(s.find("\n</data>") - 2, 2);
     },
     "holds 16383 cells"},
    {"layer size",
     [](const std::string& t) { return replace(t, "name=\"upper\" width=\"64\"", "name=\"upper\" width=\"32\""); },
     "is 32x256 cells"},
    {"not a number", [](const std::string& t) { return lower_at(t, "x"); }, "line 18: 'x' in CSV"},
    {"empty lower", [](const std::string& t) { return lower_at(t, "0"); },
     "line 18: layer \"lower\" row 11 column 3 (cell x 3, y 5, h 1): empty"},
    {"flags gid in lower", [](const std::string& t) { return lower_at(t, "520"); }, "gid 520 is not in the tile set"},
    {"flipped", [](const std::string& t) { return lower_at(t, "2147483650"); }, "flipped or rotated"},
    {"too large", [](const std::string& t) { return lower_at(t, "4294967296"); }, "larger than 32 bits"},
    {"tile 512",
     [](const std::string& t) { return lower_at(replace(t, "firstgid=\"513\"", "firstgid=\"2000\""), "513"); },
     "tile 512 is above 511"},
    {"upper 511", [](const std::string& t) { return set_value(t, "upper", 0, "512"); },
     "upper tile 511 cannot be stored"},
    {"flags 128", [](const std::string& t) { return set_value(t, "upper_flags", 5, "641"); },
     "flags tile 128 is above 127"},
    {"tile gid in flags", [](const std::string& t) { return set_value(t, "lower_flags", 5, "3"); },
     "not in the flags tile set"},
    {"no tile sets",
     [](const std::string& t) {
         // Comments out the first tile set element, from its opening tag to the end of its source
         // attribute, so no tile set is declared.
         return replace(replace(t, "<tileset firstgid=\"1\"", "<!--"), "tiles/007.tsx\"/>", "-->");
     },
     "the map has no tile set"},
    {"unknown encoding", [](const std::string& t) { return replace(t, "encoding=\"csv\"", "encoding=\"hex\""); },
     "encoding \"hex\""},
    {"zstd",
     [](const std::string& t) {
         // Produces a valid base64 layer first, then labels it with a compression that tmx_to_map
         // does not accept.
         return replace(reencode(t, "base64"), "encoding=\"base64\"", "encoding=\"base64\" compression=\"zstd\"");
     },
     "compression \"zstd\" is not supported"},
    {"broken zlib",
     [](const std::string& t) {
         // Puts four base64 characters in front of the zlib data, so the stream no longer starts
         // with a valid header.
         return replace(reencode(t, "zlib"), "compression=\"zlib\">\n   ", "compression=\"zlib\">\n   AAAA");
     },
     "does not inflate"},
    {"unquoted attribute", [](const std::string& t) { return replace(t, "\"../tiles/007.tsx\"", "../tiles/007.tsx"); },
     "line 3: an attribute of <tileset> is broken"},
    {"mismatched tags", [](const std::string& t) { return replace(t, "</data>", "</layer>"); },
     "element <data> is closed by the end tag of another"},
    {"deep",
     [](const std::string& t) {
         // 100 nested groups, enough to reach the nesting limit named in the expected message.
         std::string s;
         for (int i = 0; i < 100; i++) s += "<group>";
         return replace(t, "<layer", s + "<layer");
     },
     "nested deeper than"},
};

// Every case must fail, give its message, and leave `out` holding its earlier bytes, so a failed
// import never leaves a partly written map.
TEST(TiledMap, BrokenMapsAreRefusedWithAReason) {
    // An all-zero map, so that the cells the edits expect (for example the lower gid "1") are
    // known.
    std::vector<uint8_t> map(zel::tools::kMapBytes, 0);
    std::string good = to_tmx(map);
    for (const auto& c : kBadMaps) {
        std::vector<uint8_t> out = {1, 2, 3};
        std::string error;
        EXPECT_FALSE(zel::tools::tmx_to_map(c.edit(good), out, error)) << c.name;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.name << ": " << error;
        EXPECT_EQ(out, (std::vector<uint8_t>{1, 2, 3})) << c.name;
    }
}

// map_to_tmx takes only exactly kMapBytes: one byte too many and two bytes too few are both
// refused, and the error names 65536.
TEST(TiledMap, OnlyWholeMapsAreWritten) {
    std::vector<uint8_t> map(zel::tools::kMapBytes + 1, 0);
    std::string tmx, error;
    EXPECT_FALSE(zel::tools::map_to_tmx(map.data(), map.size(), "a.tsx", tmx, error));
    EXPECT_FALSE(zel::tools::map_to_tmx(map.data(), zel::tools::kMapBytes - 2, "a.tsx", tmx, error));
    EXPECT_NE(error.find("65536"), std::string::npos) << error;
}

// ---- tile sets -----------------------------------------------------------------

class TiledFiles : public ::testing::Test {
  protected:
    // A scratch folder for each test, named by process id and test name so that concurrent runs
    // and tests don't share files.
    fs::path dir;
    void SetUp() override {
        dir = fs::temp_directory_path() / ("zel_tiled_" + std::to_string(getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir);
    }
    // Removes the folder and everything the test wrote in it.
    void TearDown() override { fs::remove_all(dir); }
    std::string path(const std::string& name) const { return (dir / name).string(); }
    void write_text(const std::string& name, const std::string& text) const {
        ASSERT_TRUE(zel::common::write_whole_file(path(name), text.data(), text.size()));
    }
};

// Builds an image of w x h pixels. Positions where (i * 7 + seed) % 11 == 0 get 255, and the rest
// get the low byte of i * 13 + seed, so images differ by seed and contain some 255 pixels.
IndexedImage picture(int w, int h, int seed) {
    IndexedImage img;
    img.width = w;
    img.height = h;
    for (int i = 0; i < w * h; i++) img.pixels.push_back((i * 7 + seed) % 11 == 0 ? 255 : uint8_t(i * 13 + seed));
    return img;
}

// Encodes each image as a sprite and packs them into one set. Each step's failure is recorded but
// does not stop the test.
std::vector<uint8_t> sprite_set(const std::vector<IndexedImage>& images) {
    std::vector<std::vector<uint8_t>> sprites(images.size());
    std::string error;
    for (size_t i = 0; i < images.size(); i++) EXPECT_TRUE(zel::tools::encode_sprite(images[i], sprites[i], error));
    std::vector<uint8_t> set;
    EXPECT_TRUE(zel::tools::build_sprite_set(sprites, set, error)) << error;
    return set;
}

// The reverse of sprite_set: it splits the set into sprites and decodes each one, giving images in
// set order.
std::vector<IndexedImage> tiles_of(const std::vector<uint8_t>& set) {
    std::vector<std::vector<uint8_t>> parts;
    std::string error;
    EXPECT_TRUE(zel::tools::split_sprite_set(set.data(), set.size(), parts, error)) << error;
    std::vector<IndexedImage> out(parts.size());
    for (size_t i = 0; i < parts.size(); i++)
        EXPECT_TRUE(zel::tools::decode_sprite(parts[i].data(), parts[i].size(), out[i], error)) << i << ": " << error;
    return out;
}

// Reads a file as text. A read failure is recorded, and an empty string is returned.
std::string read_text(const std::string& p) {
    std::vector<uint8_t> v;
    EXPECT_TRUE(zel::common::read_whole_file(p, v)) << p;
    return std::string(v.begin(), v.end());
}

// Tiles are 32 x 16 cells. The flat tiles are 15 rows high, and one tile is 40 rows high.
TEST_F(TiledFiles, TileSetOfMixedHeightsComesBackTheSame) {
    // Flat 15-row tiles, a tall one, a narrow one and a full 16-row one.
    std::vector<IndexedImage> images = {picture(32, 15, 1), picture(32, 15, 2), picture(32, 40, 3), picture(20, 16, 4)};
    std::vector<uint8_t> set = sprite_set(images);
    std::string error;
    ASSERT_TRUE(
        zel::tools::tileset_to_tiled(set.data(), set.size(), zel::tools::default_palette(), dir.string(), "007", error))
        << error;

    // Padded to the tallest tile and offset so that Tiled's bottom-left
    // anchor puts each tile's top left at its cell's top left.
    std::string tsx = read_text(path("007.tsx"));
    // Every PNG is padded to the tallest tile, 40 rows. Tiled anchors an image at the cell's
    // bottom left, so the top would be 40 - 16 = 24 pixels above the cell top. An offset of y = 24
    // moves it down to the cell top.
    EXPECT_NE(tsx.find("<tileoffset x=\"0\" y=\"24\"/>"), std::string::npos) << tsx;
    // columns="0" is Tiled's form for a set of separate images, one per tile.
    EXPECT_NE(tsx.find("tilecount=\"4\" columns=\"0\""), std::string::npos) << tsx;
    // The real height, 15, is stored as a property so the padding rows can be dropped on import.
    EXPECT_NE(tsx.find("<property name=\"image_height\" type=\"int\" value=\"15\"/>"), std::string::npos);
    IndexedImage png;
    ASSERT_TRUE(zel::tools::read_indexed_png(path("007/000.png"), png, nullptr, error)) << error;
    EXPECT_EQ(png.width, 32);
    EXPECT_EQ(png.height, 40);
    // Row 39 of tile 0 is padding, since its real height is only 15, and padding is written as
    // 255.
    EXPECT_EQ(png.pixels[size_t(39 * 32)], 255);

    std::vector<uint8_t> back;
    ASSERT_TRUE(zel::tools::tiled_to_tileset(path("007.tsx"), nullptr, back, error)) << error;
    // Padding, offsets and properties must not change the bytes: the rebuilt set equals the
    // original.
    EXPECT_EQ(back, set);
    std::vector<IndexedImage> again = tiles_of(back);
    ASSERT_EQ(again.size(), images.size());
    for (size_t i = 0; i < images.size(); i++) {
        EXPECT_EQ(again[i].width, images[i].width) << i;
        EXPECT_EQ(again[i].height, images[i].height) << i;
        EXPECT_EQ(again[i].pixels, images[i].pixels) << i;
    }
}

// The set's table holds 16-bit offsets in 2-byte units. Moving the data 4 bytes further on adds 2
// to each of the two real entries. The two new entries hold with.size() / 2, the end of the set.
TEST_F(TiledFiles, TableTerminatorsAreKept) {
    std::vector<uint8_t> set = sprite_set({picture(32, 15, 5), picture(32, 15, 6)});
    // Widen the table by two entries that point at the end of the set.
    std::vector<uint8_t> with(set.size() + 4);
    for (int i = 0; i < 2; i++) zel::common::wr16(&with[size_t(2 * i)], zel::common::rd16(&set[size_t(2 * i)]) + 2u);
    for (int i = 2; i < 4; i++) zel::common::wr16(&with[size_t(2 * i)], uint32_t(with.size() / 2));
    std::copy(set.begin() + 4, set.end(), with.begin() + 8);

    std::string error;
    ASSERT_TRUE(
        zel::tools::tileset_to_tiled(with.data(), with.size(), zel::tools::default_palette(), dir.string(), "t", error))
        << error;
    // Table entries that point at the end of the set yield no tile image.
    EXPECT_FALSE(fs::exists(path("t/002.png")));
    std::vector<uint8_t> back;
    ASSERT_TRUE(zel::tools::tiled_to_tileset(path("t.tsx"), nullptr, back, error)) << error;
    // The end-pointing entries are still restored on import, so the set is rebuilt byte for byte.
    EXPECT_EQ(back, with);
}

TEST_F(TiledFiles, ImageSheetTileSetsAreCut) {
    // 2x2 tiles of 32x16 with a margin of 1 and spacing of 2.
    IndexedImage sheet;
    // Tile columns start at x = 1 and 1 + 32 + 2 = 35, and rows at y = 1 and 19, giving a sheet of
    // 70 x 38.
    sheet.width = 1 + 32 + 2 + 32 + 1;
    sheet.height = 1 + 16 + 2 + 16 + 1;
    sheet.pixels.assign(size_t(sheet.width * sheet.height), 0);
    // Tile t sits at column t % 2 and row t / 2. Its pixel at row y is t * 40 + y, so each tile's
    // first pixel is t * 40 and its last row is t * 40 + 15.
    for (int t = 0; t < 4; t++)
        for (int y = 0; y < 16; y++)
            for (int x = 0; x < 32; x++)
                sheet.pixels[size_t((1 + (t / 2) * 18 + y) * sheet.width + 1 + (t % 2) * 34 + x)] = uint8_t(t * 40 + y);
    std::string error;
    ASSERT_TRUE(zel::tools::write_indexed_png(path("sheet.png"), sheet, zel::tools::default_palette(), error)) << error;
    write_text("s.tsx",
               "<tileset name=\"s\" tilewidth=\"32\" tileheight=\"16\" margin=\"1\" spacing=\"2\" tilecount=\"3\" "
               "columns=\"2\">\n <image source=\"sheet.png\" width=\"70\" height=\"38\"/>\n</tileset>\n");
    std::vector<uint8_t> back;
    ASSERT_TRUE(zel::tools::tiled_to_tileset(path("s.tsx"), nullptr, back, error)) << error;
    std::vector<IndexedImage> tiles = tiles_of(back);
    // The sheet has room for four tiles, but tilecount="3" keeps only the first three.
    ASSERT_EQ(tiles.size(), 3u);  // tilecount leaves out the fourth
    for (int t = 0; t < 3; t++) {
        ASSERT_EQ(tiles[size_t(t)].width, 32);
        ASSERT_EQ(tiles[size_t(t)].height, 16);
        EXPECT_EQ(tiles[size_t(t)].pixels[0], t * 40) << t;
        EXPECT_EQ(tiles[size_t(t)].pixels[32 * 15 + 31], t * 40 + 15) << t;
    }
}

// Starts from a valid export of two tiles (15 and 30 rows), so each case breaks only one thing.
TEST_F(TiledFiles, BrokenTileSetsAreRefusedWithAReason) {
    std::vector<uint8_t> set = sprite_set({picture(32, 15, 1), picture(32, 30, 2)});
    std::string error;
    ASSERT_TRUE(
        zel::tools::tileset_to_tiled(set.data(), set.size(), zel::tools::default_palette(), dir.string(), "g", error));
    // The cases below either edit this exported .tsx or use short texts of their own.
    std::string tsx = read_text(path("g.tsx"));

    struct Case {
        const char* name;
        std::string text;
        const char* message;
    } cases[] = {
        {"gap", replace(tsx, "<tile id=\"1\">", "<tile id=\"2\">"), "no tile with id 1"},
        {"twice", replace(tsx, "<tile id=\"1\">", "<tile id=\"0\">"), "a second tile with id 0"},
        {"no picture", replace(tsx, "g/001.png", "g/missing.png"), "missing.png"},
        {"no image", replace(tsx, "source=\"g/001.png\"", ""), "tile 1 has no image"},
        {"bad height", replace(tsx, "value=\"15\"", "value=\"31\""), "image_height \"31\" is not 1..30"},
        {"no tiles", "<tileset name=\"e\" tilewidth=\"32\" tileheight=\"16\"/>", "has no tiles"},
        {"a map", "<map/>", "not <tileset>"},
        {"not xml", "tileset", "line 1: text that no element holds"},
    };
    // Each case overwrites the same bad.tsx. The error string is reused, and only its content
    // after the call is checked.
    for (const auto& c : cases) {
        write_text("bad.tsx", c.text);
        std::vector<uint8_t> out;
        EXPECT_FALSE(zel::tools::tiled_to_tileset(path("bad.tsx"), nullptr, out, error)) << c.name;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.name << ": " << error;
    }

    // Pixels drawn into a short tile's padding would be lost: refused.
    IndexedImage png;
    ASSERT_TRUE(zel::tools::read_indexed_png(path("g/000.png"), png, nullptr, error)) << error;
    // Row 20 is below tile 0's real height of 15, so drawing there would be lost when the padding
    // is cut off.
    png.pixels[size_t(20 * 32 + 5)] = 9;
    ASSERT_TRUE(zel::tools::write_indexed_png(path("g/000.png"), png, zel::tools::default_palette(), error));
    std::vector<uint8_t> out;
    EXPECT_FALSE(zel::tools::tiled_to_tileset(path("g.tsx"), nullptr, out, error));
    EXPECT_NE(error.find("below its image_height of 15"), std::string::npos) << error;

    // Sets that are no tile set at all.
    std::vector<uint8_t> junk = {2, 0, 9, 9};
    EXPECT_FALSE(zel::tools::tileset_to_tiled(junk.data(), junk.size(), zel::tools::default_palette(), dir.string(),
                                              "j", error));
}

TEST_F(TiledFiles, FlagsTilesShowEveryValueDifferently) {
    std::string error;
    ASSERT_TRUE(zel::tools::write_flags_tileset(dir.string(), error)) << error;
    std::string tsx = read_text(path("flags.tsx"));
    // 128 flag values in a 16-column sheet of 32 x 16 tiles, which makes 512 x 128 pixels.
    EXPECT_NE(tsx.find("tilecount=\"128\" columns=\"16\""), std::string::npos) << tsx;
    IndexedImage png;
    zel::tools::Palette pal;
    ASSERT_TRUE(zel::tools::read_indexed_png(path("flags.png"), png, &pal, error)) << error;
    ASSERT_EQ(png.width, 512);
    ASSERT_EQ(png.height, 128);
    // Copies tile v, from sheet row v / 16 and column v % 16.
    auto tile = [&](int v) {
        std::vector<uint8_t> t;
        for (int y = 0; y < 16; y++)
            for (int x = 0; x < 32; x++) t.push_back(png.pixels[size_t((v / 16 * 16 + y) * 512 + v % 16 * 32 + x)]);
        return t;
    };
    // Flag value 0 (no height, not blocked) draws nothing: all 255.
    for (uint8_t p : tile(0)) EXPECT_EQ(p, 255);
    std::vector<std::vector<uint8_t>> all;
    for (int v = 0; v < 128; v++) all.push_back(tile(v));
    // Compares every pair of the 128 tiles, so any two flag values can be told apart in Tiled.
    for (int a = 0; a < 128; a++)
        for (int b = a + 1; b < 128; b++) EXPECT_NE(all[size_t(a)], all[size_t(b)]) << a << " and " << b;
    // Blocked cells are red all over their diamond, others are not.
    auto reds = [&](int v) {
        int n = 0;
        // A pixel counts as red if it is not 255 and its palette colour has red above 200 and
        // green below 80.
        for (uint8_t p : all[size_t(v)]) n += p != 255 && pal.rgb[p][0] > 200 && pal.rgb[p][1] < 80;
        return n;
    };
    // Value 16 is the blocked bit alone, and it must show plenty of red. Value 5 is height only,
    // and it must show none.
    EXPECT_GT(reds(16), 100);
    EXPECT_EQ(reds(5), 0);
}

// ---- zeltool map / tiles ---------------------------------------------------------

using MapVerbs = TiledFiles;

// Entry 0 of MAP.MKF is five junk bytes and entry 1 the compressed map. GOP.MKF has an empty entry
// 0 and the sets in entry 1, so export must pick entry 1 from both.
TEST_F(MapVerbs, ExportThenImportGivesTheEntriesBack) {
    std::vector<uint8_t> map = random_map(9);
    std::vector<uint8_t> gop = sprite_set({picture(32, 15, 1), picture(32, 15, 2), picture(32, 24, 3)});
    std::vector<uint8_t> packed = zel::tools::compress_block(map.data(), map.size());
    std::vector<uint8_t> maps = zel::common::mkf_build({{1, 2, 3, 4, 5}, packed});
    std::vector<uint8_t> gops = zel::common::mkf_build({{}, gop});
    ASSERT_TRUE(zel::common::write_whole_file(path("MAP.MKF"), maps.data(), maps.size()));
    ASSERT_TRUE(zel::common::write_whole_file(path("GOP.MKF"), gops.data(), gops.size()));

    ToolRun ex = zeltool("map export " + path("MAP.MKF") + " " + path("GOP.MKF") + " 1 " + path("out"));
    ASSERT_EQ(ex.status, 0) << ex.out;
    EXPECT_EQ(ex.out, "");
    // Export writes the map, its tile set, one PNG per tile (002 is the third), and the shared
    // flags set, into the output folder.
    for (const char* f : {"out/001.tmx", "out/001.tsx", "out/001/002.png", "out/flags.tsx", "out/flags.png"})
        EXPECT_TRUE(fs::exists(path(f))) << f;
    // The exported map names its tile set beside it, not the "../tiles/" path that to_tmx uses.
    EXPECT_NE(read_text(path("out/001.tmx")).find("source=\"001.tsx\""), std::string::npos);

    ToolRun im = zeltool("map import " + path("out/001.tmx") + " " + path("back.map"));
    ASSERT_EQ(im.status, 0) << im.out;
    std::vector<uint8_t> back;
    ASSERT_TRUE(zel::common::read_whole_file(path("back.map"), back));
    EXPECT_EQ(back, map);

    // --compress writes a block that unpak_block must expand to exactly 65536 bytes equal to the
    // map.
    ToolRun pk = zeltool("map import --compress " + path("out/001.tmx") + " " + path("back.blk"));
    ASSERT_EQ(pk.status, 0) << pk.out;
    std::vector<uint8_t> block, expanded(zel::tools::kMapBytes);
    ASSERT_TRUE(zel::common::read_whole_file(path("back.blk"), block));
    EXPECT_EQ(zel::core::unpak_block(block.data(), block.size(), expanded.data(), expanded.size()), 65536);
    EXPECT_EQ(expanded, map);

    // The exported tile set imports back to the same bytes as the original set.
    ToolRun ti = zeltool("tiles import " + path("out/001.tsx") + " " + path("back.gop"));
    ASSERT_EQ(ti.status, 0) << ti.out;
    ASSERT_TRUE(zel::common::read_whole_file(path("back.gop"), back));
    EXPECT_EQ(back, gop);
}

// The whole map drawn in windows and joined equals any view of it the
// engine draws; a game folder's scene gives the same picture.
TEST_F(MapVerbs, RenderJoinsTheEnginesViewsWithoutSeams) {
    // Lower words cycle through tiles 0 to 2. Every fifth cell gets upper field 3 or 4 (tiles 2 or
    // 3), so both layers and overlaps are drawn.
    std::vector<uint8_t> map(zel::tools::kMapBytes);
    for (int i = 0; i < 16384; i++) {
        zel::common::wr16(&map[size_t(4 * i)], uint32_t(i % 7 % 3));
        zel::common::wr16(&map[size_t(4 * i + 2)], i % 5 == 0 ? 3 + i % 2 : 0);
    }
    std::vector<uint8_t> gop =
        sprite_set({picture(32, 15, 1), picture(32, 15, 2), picture(32, 15, 3), picture(32, 15, 4)});
    ASSERT_TRUE(zel::common::write_whole_file(path("map.bin"), map.data(), map.size()));
    ASSERT_TRUE(zel::common::write_whole_file(path("gop.bin"), gop.data(), gop.size()));
    ToolRun r = zeltool("map render " + path("map.bin") + " " + path("gop.bin") + " " + path("whole.png"));
    ASSERT_EQ(r.status, 0) << r.out;
    IndexedImage png;
    std::string error;
    ASSERT_TRUE(zel::tools::read_indexed_png(path("whole.png"), png, nullptr, error)) << error;
    // 64 columns of 32 pixels give 2048 across, and 128 rows of 16 give 2048 down.
    ASSERT_EQ(png.width, 2048);
    ASSERT_EQ(png.height, 2048);
    // Views at the corner, in the middle and near the far edge, with both h values. For (53, 114,
    // 1), the view reaches 1712 + 320 and 1832 + 200, both 2032, still inside the 2048 image.
    for (auto [x0, y0, h0] : {std::tuple{0, 0, 0}, {5, 7, 1}, {30, 61, 0}, {53, 114, 1}}) {
        std::vector<uint8_t> view(64000, 0);
        // 320 x 200 = 64000 bytes. The view is drawn into the whole buffer.
        zel::core::draw_map_view(x0, y0, h0, map.data(), gop.data(), gop.size(), view.data(), {0, 0, 320, 200});
        // The view's top left in the whole picture: a cell is 32 x 16, and h = 1 shifts by half a
        // cell, 16 and 8. (5, 7, 1) gives 176, 120.
        int vx = 32 * x0 + 16 * h0, vy = 16 * y0 + 8 * h0;
        for (int y = 0; y < 200; y++)
            for (int x = 0; x < 320; x++)
                ASSERT_EQ(view[size_t(y * 320 + x)], png.pixels[size_t((vy + y) * 2048 + vx + x)])
                    << x0 << "," << y0 << "," << h0 << " at " << x << "," << y;
    }

    // The same map as scene 2 of a game folder, compressed in MAP.MKF.
    std::vector<uint8_t> scenes = {0, 0, 0, 0, 0, 0, 0, 0, 3, 0, 0, 0, 0, 0, 0, 0};
    std::vector<uint8_t> packed = zel::tools::compress_block(map.data(), map.size());
    std::vector<uint8_t> sss = zel::common::mkf_build({{}, scenes}),
                         maps = zel::common::mkf_build({{}, {}, {}, packed}),
                         gops = zel::common::mkf_build({{}, {}, {}, gop});
    fs::create_directories(dir / "game");
    ASSERT_TRUE(zel::common::write_whole_file(path("game/SSS.MKF"), sss.data(), sss.size()));
    // Written as map.mkf in lower case, and the render is still expected to find it.
    ASSERT_TRUE(zel::common::write_whole_file(path("game/map.mkf"), maps.data(), maps.size()));
    ASSERT_TRUE(zel::common::write_whole_file(path("game/GOP.MKF"), gops.data(), gops.size()));
    r = zeltool("map render " + path("game") + " --scene 2 " + path("scene.png"));
    ASSERT_EQ(r.status, 0) << r.out;
    IndexedImage again;
    ASSERT_TRUE(zel::tools::read_indexed_png(path("scene.png"), again, nullptr, error)) << error;
    // Rendering from the game folder must give exactly the same pixels as rendering from the loose
    // files.
    EXPECT_EQ(again.pixels, png.pixels);
}

TEST_F(MapVerbs, MistakesGiveAnErrorAndAFailingStatus) {
    // Entry 0 of MAP.MKF is five bytes, not a map, and entries 1 and up do not exist. GOP.MKF
    // holds one set in entry 0.
    std::vector<uint8_t> maps = zel::common::mkf_build({{1, 2, 3, 4, 5}});
    std::vector<uint8_t> gops = zel::common::mkf_build({sprite_set({picture(32, 15, 1)})});
    ASSERT_TRUE(zel::common::write_whole_file(path("MAP.MKF"), maps.data(), maps.size()));
    ASSERT_TRUE(zel::common::write_whole_file(path("GOP.MKF"), gops.data(), gops.size()));
    write_text("bad.tmx", "<map orientation=\"isometric\"/>");

    struct Case {
        std::string args;
        const char* message;
    } cases[] = {
        {"map export " + path("MAP.MKF") + " " + path("GOP.MKF") + " 0 " + path("o"), "not a 65536-byte map"},
        {"map export " + path("MAP.MKF") + " " + path("GOP.MKF") + " 3 " + path("o"), "entry 3"},
        {"map export " + path("MAP.MKF") + " " + path("GOP.MKF") + " x " + path("o"), "not an entry number"},
        {"map export " + path("MAP.MKF"), "takes MAP.MKF GOP.MKF N OUTDIR"},
        {"map import " + path("bad.tmx") + " " + path("o.map"), "orientation is \"isometric\""},
        {"map import " + path("none.tmx") + " " + path("o.map"), "cannot read"},
        {"map import a b --frobnicate", "unknown option --frobnicate"},
        {"map draw", "unknown action 'draw'"},
        {"map render " + path("MAP.MKF") + " " + path("GOP.MKF") + " " + path("o.png"), "not a 65536-byte map"},
        {"map render " + path("MAP.MKF"), "takes MAP TILES OUT.png"},
        {"map render " + path("none") + " --scene 1 " + path("o.png"), "no SSS.MKF"},
        {"map render " + path("MAP.MKF") + " --scene 0 " + path("o.png"), "not a scene number"},
        {"tiles import " + path("none.tsx") + " " + path("o.gop"), "cannot read"},
        {"tiles export " + path("GOP.MKF") + " 0 " + path("o") + " --palette " + path("none.gpl"), "none.gpl"},
    };
    // Each mistake must exit with a non-zero status and give its message in the captured output.
    for (const auto& c : cases) {
        ToolRun r = zeltool(c.args);
        EXPECT_NE(r.status, 0) << c.args;
        EXPECT_NE(r.out.find(c.message), std::string::npos) << c.args << "\n" << r.out;
    }
    // Help is not an error: it exits with status 0 and prints the usage line.
    for (const char* help : {"map --help", "tiles --help", "map export --help"}) {
        ToolRun r = zeltool(help);
        EXPECT_EQ(r.status, 0) << help;
        EXPECT_NE(r.out.find("usage: zeltool"), std::string::npos) << help;
    }
}

}  // namespace
