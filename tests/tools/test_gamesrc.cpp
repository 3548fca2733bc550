// The data compiler: building game folders from sources, dumping them back,
// and the guarantee that a dump builds to the same bytes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

#include "common/common.h"
#include "common/mkf.h"
#include "engine/core/core.h"
#include "tools/blockpack.h"
#include "tools/gamesrc.h"
#include "tools/gamesrc_internal.h"
#include "tools/png_io.h"
#include "tools/sprite_codec.h"

#include "source_fixture.h"

using namespace srcfix;

namespace {

// Each byte takes the low 8 bits of one 32-bit draw, so the same generator state always gives the
// same bytes.
Bytes random_bytes(std::mt19937& rng, size_t n) {
    Bytes b(n);
    for (auto& x : b) x = uint8_t(rng());
    return b;
}

// A game folder assembled byte by byte from the file layouts, with the odd
// corners real data has: tables with trailing bytes, words padded with
// zeros, text that is not valid GBK, palette values of 64 and above, an
// entry that is not a valid compressed block.
void write_foreign_game(const fs::path& g) {
    // The fixed seed makes the generated folder identical on every run, so the byte comparisons
    // after a rebuild are reproducible.
    std::mt19937 rng(1234);
    Bytes scripts;
    for (int i = 0; i < 400; i++) {
        // Four little-endian 16-bit words per entry, with the first ranging over -2..172, the
        // second 0..499, the third -20000..19999 and the fourth -3..3. Some values are therefore
        // negative as words, and they must survive the dump and build unchanged.
        Bytes e = le16({int(rng() % 175) - 2, int(rng() % 500), int(rng() % 40000) - 20000, int(rng() % 7) - 3});
        scripts.insert(scripts.end(), e.begin(), e.end());
    }
    // 400 entries of 8 bytes plus this byte make a 3201-byte table whose length is not a multiple
    // of the entry size.
    scripts.push_back(0x5A);  // a partial entry at the end
    Bytes scenes = le16({1, 7, 0, 0, 2, 9, 300, 2, 0, 0, 0, 2});
    Bytes store = random_bytes(rng, 32 * 5);
    // Object records are 14 bytes each (three records give 42 bytes in
    // TablesUseNamesLabelsAndObjectFieldNames), so this is 30 records and 3 trailing bytes.
    Bytes objects = random_bytes(rng, 14 * 30 + 3);
    std::string msg;
    std::vector<uint32_t> off;
    // Eleven texts covering valid double-byte characters, a backslash, blanks, bytes that form no
    // character, an empty text and a line break. The first text reappears converted in
    // messages.txt.
    const std::string texts[] = {"\xC4\xE3\xBA\xC3\xA3\xBA", "plain \\ text", "  ", "\xFF\xFE\x80", "", "line\nbreak",
                                 // Lone bytes that a decoder takes as characters of their own.
                                 "\x80\x5C", "\x80\x5C\x78\x34\x31", "a\x80\x0A", "\x80\x0D", "\x80\x09b"};
    // Each offset is where a text starts in M.MSG. An empty text repeats the previous offset.
    for (const std::string& t : texts) {
        off.push_back(uint32_t(msg.size()));
        msg += t;
    }
    // A closing offset after the last text, so 11 texts give 12 offsets and 48 bytes.
    off.push_back(uint32_t(msg.size()));
    Bytes offsets;
    // Each offset is written little-endian, low byte first.
    for (uint32_t o : off)
        for (int k = 0; k < 4; k++) offsets.push_back(uint8_t(o >> (8 * k)));
    offsets.resize(offsets.size() + 12, 0);  // padding after the last offset
    // SSS.MKF entry order is 0 store, 1 scenes, 2 objects, 3 message offsets, 4 scripts, and a
    // sixth 3-byte entry. The tests below read entries 1 and 2 by these indices.
    put(g / "SSS.MKF", zel::common::mkf_build({store, scenes, objects, offsets, scripts, Bytes{1, 2, 3}}));
    put(g / "M.MSG", msg);

    // Sixteen entries. Indices 8, 10 and 15 are never assigned and stay empty, so the build must
    // reproduce empty entries in place. Entry 3 is the role table that later draws the magic-slot
    // warning, and entry 14 is where levels.txt is built.
    std::vector<Bytes> data(16);
    data[0] = random_bytes(rng, 378);
    data[1] = random_bytes(rng, 70 * 3);
    data[2] = le16({1, 0, -1, 5, -1});
    data[3] = random_bytes(rng, 900);
    data[4] = random_bytes(rng, 32 * 4 + 1);
    data[5] = random_bytes(rng, 24);
    data[6] = random_bytes(rng, 400);
    data[7] = {9, 9, 9};
    data[9] = sprite_set({sprite_bytes(8, 4, 0x21), sprite_bytes(3, 3, 0x42)});
    data[11] = random_bytes(rng, 40);
    data[12] = sprite_set({sprite_bytes(4, 4, 0x10)});
    data[13] = random_bytes(rng, 100);
    data[14] = random_bytes(rng, 1024);
    put(g / "DATA.MKF", zel::common::mkf_build(data));

    std::string words;
    for (int i = 0; i < 565; i++) {
        // Words 3, 4 and 5 are odd cases: a double-byte word, a lone 0x81 byte, and 0x80 followed
        // by a backslash byte. All other words are plain "w" plus the index.
        std::string w = i == 3 ? "\xB2\xE2\xCA\xD4" : i == 4 ? "\x81" : i == 5 ? "\x80\x5C" : "w" + std::to_string(i);
        // Each word is cut or padded to exactly 10 bytes, giving 5650 bytes in WORD.DAT. Words 0,
        // 50, ..., 550 pad with spaces and the rest with NUL, so both padding kinds must come back
        // unchanged.
        w.resize(10, i % 50 == 0 ? ' ' : '\0');
        words += w;
    }
    put(g / "WORD.DAT", words);

    Bytes pal(1536);
    // Values run 0..69, so bytes 64..69 lie outside the 0..63 component range. The 1536 bytes are
    // two 768-byte halves.
    for (size_t i = 0; i < pal.size(); i++) pal[i] = uint8_t(i % 70);  // some above 63
    put(g / "PAT.MKF", zel::common::mkf_build({pal}));
    Bytes picture(64000);
    // A 320x200 diagonal gradient. For example, pixel (0,0) is 0 and pixel (319,199) is
    // (199+319)/4 = 129.
    for (size_t i = 0; i < picture.size(); i++) picture[i] = uint8_t((i / 320 + i % 320) / 4);
    // A valid compressed block cut to half its length.
    Bytes broken = compressed(picture);
    broken.resize(broken.size() / 2);
    // Its first 32-bit word is overwritten with 70000. The dump must report this entry and keep
    // its bytes.
    zel::common::wr32(broken.data(), 70000);
    // Entry 0 dumps to pictures/000.png, entry 1 is empty, and entry 2 is the damaged block that
    // lands in raw/FBP.MKF/002.bin.
    put(g / "FBP.MKF", zel::common::mkf_build({compressed(picture), {}, broken}));
    // Entry 0 is empty. Entry 1 is a compressed set of two sprites and dumps to sprites/001/.
    put(g / "MGO.MKF",
        zel::common::mkf_build({{}, compressed(sprite_set({sprite_bytes(20, 30, 0x33), sprite_bytes(20, 31, 0x34)}))}));
    // A portrait whose table has no end word: it still dumps as a picture.
    Bytes unended = {2, 0, 4, 0};
    // The two sprites follow a two-word table, so the first starts at word 2, right after the
    // table, with no zero word between.
    for (const Bytes& s : {sprite_bytes(6, 2, 0x56), sprite_bytes(6, 2, 0x57)})
        unended.insert(unended.end(), s.begin(), s.end());
    // The second table word becomes the second sprite's word offset: 2 plus the first sprite's
    // length in words. Only the low byte is written, and the high byte keeps the 0 from the
    // initial bytes.
    unended[2] = uint8_t(2 + sprite_bytes(6, 2, 0x56).size() / 2);
    // Entry 1 is the unended set and must still dump as portraits/001/001.png.
    put(g / "RGM.MKF", zel::common::mkf_build({sprite_set({sprite_bytes(16, 16, 0x55)}), unended}));
    // Entry 0 is a single sprite rather than a set, and entry 1 is a 2-byte entry.
    put(g / "BALL.MKF", zel::common::mkf_build({sprite_bytes(12, 12, 0x66), Bytes{1, 0}}));
    Bytes delta = {6, 1, 2, 0};
    // An archive nested inside an archive. Its single animation has two compressed frames and no
    // empty last frame, which produces the "does not end with an empty frame" warning for
    // animations/000.
    put(g / "RNG.MKF", zel::common::mkf_build({zel::common::mkf_build({compressed(delta), compressed(Bytes{0})})}));
    // The lower-case file name must be reproduced as given.
    put(g / "sounds.mkf", zel::common::mkf_build({Bytes{'R', 'I', 'F', 'F', 1, 2}}));
    // An archive with a gap between two entries.
    Bytes gappy = zel::common::mkf_build({Bytes{1, 2}, Bytes{3}});
    // Bytes 4..7 of the archive are set to 13, and one byte is appended so the file extends past
    // the bytes the entries cover. A rebuild must reproduce both exactly.
    zel::common::wr32(&gappy[4], 13);
    gappy.push_back(4);
    put(g / "ABC.MKF", gappy);
    // 65536 bytes, which is 32768 16-bit words.
    Bytes map(65536);
    // Every word gets random bits under the mask 0xE1FF, plus a random bit 12.
    for (size_t i = 0; i < map.size(); i += 2)
        zel::common::wr16(&map[i], uint16_t((rng() & 0xE1FF) | ((rng() & 1) << 12)));
    // Tiles 0..2 of the three-tile set: lower tiles 0..2, upper fields 0..3.
    for (size_t i = 0; i < map.size(); i += 4)
        zel::common::wr16(&map[i], (zel::common::rd16(&map[i]) & 0xEF00) | (rng() % 3));
    // Words at byte offsets 2, 6, 10, ... keep only the bits under 0xEF03, so their low two bits
    // give 0..3. The pass before sets the low byte of the other words to 0..2. Between them, every
    // word names only tiles the three-sprite GOP.MKF set holds.
    for (size_t i = 2; i < map.size(); i += 4) zel::common::wr16(&map[i], zel::common::rd16(&map[i]) & 0xEF03);
    // Entry 0 is empty, and entry 1 dumps to maps/001.tmx.
    put(g / "MAP.MKF", zel::common::mkf_build({{}, compressed(map)}));
    // Three tiles of width 32 with heights 16, 40 and 15. Entry 1 dumps to tiles/001.tsx.
    put(g / "GOP.MKF",
        zel::common::mkf_build(
            {{}, sprite_set({sprite_bytes(32, 16, 0x40), sprite_bytes(32, 40, 0x41), sprite_bytes(32, 15, 0x42)})}));
    // A file in a subfolder, so the recursive comparison covers nested paths.
    put(g / "MUSICS" / "004.MID", std::string("MThd"));
    // A saved game. The build does not write it, so the comparisons skip it.
    put(g / "1.RPG", std::string("a saved game"));
}

// Every file of `a` is in `b` with the same bytes.
void expect_same_files(const fs::path& a, const fs::path& b, const std::vector<std::string>& skip = {}) {
    // The check runs one way only: files present in `b` but absent from `a` are not reported. Skip
    // entries are relative paths as `fs::relative` renders them.
    for (auto& e : fs::recursive_directory_iterator(a)) {
        // Directories are walked by the iterator but not compared themselves.
        if (!e.is_regular_file()) continue;
        std::string rel = fs::relative(e.path(), a).string();
        if (std::find(skip.begin(), skip.end(), rel) != skip.end()) continue;
        // An ASSERT failure here returns from this helper only. The calling test goes on.
        ASSERT_TRUE(fs::exists(b / rel)) << rel;
        EXPECT_EQ(get(e.path()), get(b / rel)) << rel;
    }
}

}  // namespace

// Dump a hand-made folder into sources, build those sources, and demand the same bytes for every
// file except the saved game.
TEST(GameSources, DumpOfAForeignFolderBuildsTheSameBytes) {
    Temp t;
    write_foreign_game(t.dir / "game");
    std::vector<std::string> notes;
    // Problems met while dumping go into `notes`. The call must still succeed on damaged data.
    ASSERT_TRUE(zel::tools::dump_game((t.dir / "game").string(), (t.dir / "src").string(), {}, notes));
    std::vector<std::string> warnings;
    // The build must accept the dump of damaged data and report its problems as warnings rather
    // than refusing them.
    build(t.dir / "src", t.dir / "out", true, &warnings);
    expect_same_files(t.dir / "game", t.dir / "out", {"1.RPG"});
    EXPECT_FALSE(fs::exists(t.dir / "out" / "1.RPG"));
    // The dump's problems are the original's: reported at their sources,
    // refused nowhere.
    std::string warned = joined(warnings);
    // The warning names the source folder, not the archive entry it came from.
    EXPECT_NE(warned.find("src/animations/000: does not end with an empty frame"), std::string::npos) << warned;
    EXPECT_NE(warned.find("[stored as given]"), std::string::npos) << warned;
    // Unsorted magic slots keep the role table editable: its text is
    // written, and the stored bytes are used while it stays unedited.
    EXPECT_NE(warned.find("src/tables/roles.txt:28: its magic slots are not in ascending order"), std::string::npos)
        << warned;
    // The role table's stored bytes live under .originals, while its text stays editable. It is
    // not moved to raw/.
    EXPECT_TRUE(fs::exists(t.dir / "src" / ".originals" / "DATA.MKF" / "003.bin"));
    EXPECT_FALSE(fs::exists(t.dir / "src" / "raw" / "DATA.MKF" / "003.bin"));
    // The damaged picture is reported and kept as stored.
    std::string all;
    // Notes are joined with line breaks so that one find can search them all.
    for (const auto& n : notes) all += n + "\n";
    // The note names the archive and the entry index of the damaged picture.
    EXPECT_NE(all.find("FBP.MKF entry 2"), std::string::npos) << all;
    EXPECT_TRUE(fs::exists(t.dir / "src" / "raw" / "FBP.MKF" / "002.bin"));
    // Readable sources were written for what could be read.
    EXPECT_TRUE(fs::exists(t.dir / "src" / "pictures" / "000.png"));
    // Each of these paths is derived from an archive entry index in write_foreign_game: MGO entry
    // 1, MAP entry 1, GOP entry 1, RGM entry 1.
    EXPECT_TRUE(fs::exists(t.dir / "src" / "sprites" / "001" / "001.png"));
    EXPECT_TRUE(fs::exists(t.dir / "src" / "maps" / "001.tmx"));
    EXPECT_TRUE(fs::exists(t.dir / "src" / "tiles" / "001.tsx"));
    EXPECT_TRUE(fs::exists(t.dir / "src" / "portraits" / "001" / "001.png"));
    // Sets whose table ends with a zero word come back as written: nothing
    // of them is kept as stored.
    for (const char* kept : {"MGO.MKF/001", "RGM.MKF/000", "DATA.MKF/009", "DATA.MKF/012", "GOP.MKF/001"})
        EXPECT_FALSE(fs::exists(t.dir / "src" / ".originals" / (std::string(kept) + ".bin"))) << kept;
    // The first message appears as UTF-8 in messages.txt, not as its stored double-byte code.
    EXPECT_NE(get(t.dir / "src" / "text" / "messages.txt").find("\xE4\xBD\xA0\xE5\xA5\xBD"), std::string::npos);
    // Odd bytes in a message or a word keep every text editable.
    EXPECT_FALSE(fs::exists(t.dir / "src" / "raw" / "M.MSG")) << all;
    // Neither text file falls back to raw/ even though both hold bytes that form no character.
    EXPECT_FALSE(fs::exists(t.dir / "src" / "raw" / "WORD.DAT")) << all;
    // Building the dump of the build gives the same folder again.
    notes.clear();
    // A second round trip through the build output. No skip list is needed because the output has
    // no saved game.
    ASSERT_TRUE(zel::tools::dump_game((t.dir / "out").string(), (t.dir / "src2").string(), {}, notes));
    build(t.dir / "src2", t.dir / "out2");
    // Comparing out against out2 proves the dump of a built folder is stable.
    expect_same_files(t.dir / "out", t.dir / "out2");
}

// Every byte that forms no character of the code page is escaped, so a
// line holds no raw backslash, line break or tab and reads back the same.
TEST(GameSources, TextsWithOddBytesEscapeAndReadBack) {
    // Lone lead bytes, lead bytes before backslash or control bytes, valid characters, a literal
    // "\x41" text, an "@" start and blanks at both ends.
    const std::string cases[] = {
        "\x80\x5C", "\x80\x5C\x78\x34\x31", "\x80\x0A",     "\x80\x0D",          "\x80\x09", "\x80", "\xFF",   "\x81",
        "\x81\x5C", "\xC4\xE3\xBA\xC3",     "\xA1\x40\x5C", "x\x80\x80\x5C\x5C", "\\x41",    "@at",  " edge ",
    };
    // Both code pages must round-trip each case, including bytes that form a character in one page
    // but not in the other.
    for (const char* codepage : {"GBK", "BIG5"}) {
        for (const std::string& bytes : cases) {
            std::string line = zel::tools::gsrc::escape_text(codepage, bytes), back, why;
            // No byte of an escaped line may be a control byte or DEL. Bytes of 0x80 and above are
            // allowed, since the line may hold UTF-8 characters.
            for (char c : line)
                EXPECT_FALSE(static_cast<unsigned char>(c) < 0x20 || c == 0x7F) << codepage << " " << line;
            // `why` receives the reason when unescaping fails.
            EXPECT_TRUE(zel::tools::gsrc::unescape_text(codepage, line, back, why))
                << codepage << " " << line << ": " << why;
            EXPECT_EQ(back, bytes) << codepage << " " << line;
        }
    }
    // Characters stay readable.
    std::string line = zel::tools::gsrc::escape_text("GBK", "\xC4\xE3\x80\x5C");
    // The valid character at the front becomes a 3-byte UTF-8 sequence.
    EXPECT_EQ(line.substr(0, 3), "\xE4\xBD\xA0") << line;
    // The trailing backslash byte, left alone once the lone 0x80 before it is escaped, is written
    // as two backslashes.
    EXPECT_EQ(line.substr(line.size() - 2), "\\\\") << line;
}

// Editing one pixel of a dumped picture must make the build compress the picture afresh rather
// than reuse the stored bytes.
TEST(GameSources, AnEditedPictureIsEncodedAgain) {
    Temp t;
    write_foreign_game(t.dir / "game");
    std::vector<std::string> notes;
    ASSERT_TRUE(zel::tools::dump_game((t.dir / "game").string(), (t.dir / "src").string(), {}, notes));
    fs::path png = t.dir / "src" / "pictures" / "000.png";
    zel::tools::IndexedImage img;
    zel::tools::Palette pal;
    std::string error;
    ASSERT_TRUE(zel::tools::read_indexed_png(png.string(), img, &pal, error)) << error;
    // Pixel 5 changes to index 0x77, so the built entry can no longer match the original block.
    img.pixels[5] = 0x77;
    ASSERT_TRUE(zel::tools::write_indexed_png(png.string(), img, pal, error, false)) << error;
    build(t.dir / "src", t.dir / "out");
    std::string fbp = get(t.dir / "out" / "FBP.MKF");
    zel::common::MkfView v{reinterpret_cast<const uint8_t*>(fbp.data()), fbp.size()};
    const uint8_t* p;
    size_t len;
    ASSERT_TRUE(v.entry(0, p, len));
    Bytes expanded(64000);
    // The block must unpack to exactly one 320x200 screen of 64000 bytes.
    ASSERT_EQ(zel::core::unpak_block(p, len, expanded.data(), expanded.size()), 64000);
    // The unpacked screen equals the edited PNG's indices pixel for pixel.
    EXPECT_EQ(expanded, img.pixels);
}

// An animation made of screens: the first frame draws its screen whole over
// whatever is shown, each next one turns the screen before into its own, and
// an empty frame ends it.
TEST(GameSources, AnimationsAreMadeFromScreens) {
    Temp t;
    // Frames are numbered PNGs in one folder. Their order gives the frame order.
    put_png(t.dir / "src/animations/001/000.png", 320, 200, 0, true);
    put_png(t.dir / "src/animations/001/001.png", 320, 200, 7);
    // An all-7 screen whose only difference from frame 1 is the 40 pixels set below, so frame 2's
    // delta is small.
    zel::tools::IndexedImage third{320, 200, Bytes(64000, 7)};
    // Row 50, columns 100..139, set to index 9.
    for (int x = 100; x < 140; x++) third.pixels[size_t(50 * 320 + x)] = 9;
    std::string error;
    ASSERT_TRUE(zel::tools::write_indexed_png((t.dir / "src/animations/001/002.png").string(), third,
                                              zel::tools::default_palette(), error));
    build(t.dir / "src", t.dir / "out");

    std::string rng = get(t.dir / "out" / "RNG.MKF");
    zel::common::MkfView outer{reinterpret_cast<const uint8_t*>(rng.data()), rng.size()};
    const uint8_t* p;
    size_t len;
    // Entry 1 of RNG.MKF holds animations/001. The entry is itself an archive of frames.
    ASSERT_TRUE(outer.entry(1, p, len));
    zel::common::MkfView frames{p, len};
    // Three screens plus the empty frame the build adds at the end.
    ASSERT_EQ(frames.count(), 4u);
    std::vector<Bytes> screens;
    for (int f : {0, 1, 2}) {
        zel::tools::IndexedImage img;
        ASSERT_TRUE(zel::tools::read_indexed_png(
            (t.dir / "src/animations/001" / ("00" + std::to_string(f) + ".png")).string(), img, nullptr, error));
        screens.push_back(img.pixels);
    }
    // Each start value stands for a different screen already shown. Frame 0 must overwrite it
    // whole, so the results cannot depend on the start.
    for (uint8_t start : {0, 7, 255}) {
        Bytes screen(64000, start);
        for (size_t f = 0; f < 3; f++) {
            ASSERT_TRUE(frames.entry(f, p, len));
            // A 1 MiB scratch buffer, shrunk to the length `unpak_block` returns.
            Bytes delta(1 << 20);
            delta.resize(size_t(zel::core::unpak_block(p, len, delta.data(), delta.size())));
            // Each delta turns the previous frame's screen into its own, so the frames must be
            // applied in order.
            zel::core::apply_delta(screen.data(), delta.data(), delta.size());
            ASSERT_EQ(screen, screens[f]) << "frame " << f << " over a screen of " << int(start);
        }
    }
    ASSERT_TRUE(frames.entry(2, p, len));
    // Frame 2 changes 40 pixels, so its compressed delta must stay under 200 bytes.
    EXPECT_LT(len, 200u) << "a frame that changes a little is small";
    ASSERT_TRUE(frames.entry(3, p, len));
    // The closing frame is an empty entry.
    EXPECT_EQ(len, 0u);

    // The cases below build into out2 and read the returned errors. Each case undoes its file
    // before the next one, so exactly one fault is present each time.
    put(t.dir / "src/animations/001/003.delta", Bytes{0});
    std::string all = joined(build(t.dir / "src", t.dir / "out2", false));
    EXPECT_NE(all.find("animations/001: holds both frame deltas (.delta) and screens (.png)"), std::string::npos)
        << all;
    fs::remove(t.dir / "src/animations/001/003.delta");
    // Frames 000..002 and 004 exist without 003, so the build names the gap.
    put_png(t.dir / "src/animations/001/004.png", 320, 200, 1);
    all = joined(build(t.dir / "src", t.dir / "out2", false));
    EXPECT_NE(all.find("frame 003.png is missing"), std::string::npos) << all;
    fs::remove(t.dir / "src/animations/001/004.png");
    // A frame must be a full 320x200 screen.
    put_png(t.dir / "src/animations/001/003.png", 32, 20, 1);
    all = joined(build(t.dir / "src", t.dir / "out2", false));
    EXPECT_NE(all.find("003.png: an animation frame is a 320x200 screen, not 32x20"), std::string::npos) << all;
}

TEST(GameSources, SourceErrorsNameFileAndLine) {
    // Each case is one faulty source file plus the text its error must contain after the file name
    // and line.
    struct Case {
        const char* file;
        const char* text;
        const char* expect;  // in the error, after "file:line"
    } cases[] = {
        {"tables/scenes.txt", "[scene 1]\nmap = 1\ncolour = 3\n", "scenes.txt:3: no field 'colour'"},
        {"tables/scenes.txt", "[scene 1]\nenter = nowhere\n", "scenes.txt:2: enter: no script label 'nowhere'"},
        {"tables/scenes.txt", "[scene 1]\n[scene 1]\n", "scenes.txt:2: record 1 is given twice"},
        {"tables/objects.txt", "[object 2 herb]\ntype = item\nflags = usable|shiny\n", "objects.txt:3: flags"},
        {"tables/objects.txt", "[object 2]\nw0 = 70000\n", "objects.txt:2: w0: 70000 does not fit"},
        {"tables/teams.txt", "[team 0]\nenemies = 1, 2, 3, 4, 5, 6\n", "teams.txt:2: enemies holds at most 5"},
        {"text/words.txt", "1 ok\n2 \xE5\xA4\xAA\xE9\x95\xBF\xE7\x9A\x84\xE5\x90\x8D\xE5\xAD\x97\xE5\x95\x8A\n",
         "words.txt:2: a word holds at most 10 bytes"},
        {"text/messages.txt", "0 fine\n1 bad \\q escape\n", "messages.txt:2:"},
        {"text/messages.txt", "0 a\n0 b\n", "messages.txt:2: number 0 is given twice"},
        {"scripts/a.zs", "stop\nfrobnicate 1\n", "a.zs:2:"},
        {"palettes/000-day.gpl", "not a palette\n", "000-day.gpl"},
    };
    // A fresh folder per case keeps errors from one case out of the next.
    for (const auto& c : cases) {
        Temp t;
        put(t.dir / "src" / c.file, std::string(c.text));
        // With errors, the returned list collects them all.
        auto errors = build(t.dir / "src", t.dir / "out", false);
        std::string all;
        for (const auto& e : errors) all += e + "\n";
        EXPECT_NE(all.find(c.expect), std::string::npos) << c.file << ":\n" << all;
        // The out folder must not even be created when the build fails.
        EXPECT_FALSE(fs::exists(t.dir / "out")) << "nothing is written when there are errors";
    }
}

TEST(GameSources, TablesUseNamesLabelsAndObjectFieldNames) {
    Temp t;
    // Labels resolve to line indices in the script. The first "stop" is 0, village_enter's stop is
    // 1 and herb_use's stop is 2.
    put(t.dir / "src/scripts/main.zs", std::string("stop\nvillage_enter:\n  stop\nherb_use:\n  stop\n"));
    put(t.dir / "src/tables/scenes.txt", std::string("[scene 1 village]\nmap = 3\nenter = village_enter\n"));
    // count = 3 sizes the object table to three 14-byte records, and record 2 is named herb.
    put(t.dir / "src/tables/objects.txt",
        std::string("count = 3\n[object 2 herb]\ntype = item\npicture = 4\nprice = 10\nuse = herb_use\n"
                    "flags = usable|consumed|role1\n"));
    // A store item may name an object as obj.herb or as plain herb.
    put(t.dir / "src/tables/stores.txt", std::string("[store 1]\nitems = obj.herb, herb\n"));
    put(t.dir / "src/tables/levels.txt", std::string("[levels]\npoints = 10, 20, 40\n"));
    // A picture file matching "picture = 4" in the herb record.
    put_png(t.dir / "src/items/004.png", 8, 8, 0x31);
    build(t.dir / "src", t.dir / "out");
    std::string sss = get(t.dir / "out/SSS.MKF"), data = get(t.dir / "out/DATA.MKF");
    zel::common::MkfView s{reinterpret_cast<const uint8_t*>(sss.data()), sss.size()};
    zel::common::MkfView d{reinterpret_cast<const uint8_t*>(data.data()), data.size()};
    const uint8_t* p;
    size_t len;
    ASSERT_TRUE(s.entry(1, p, len));
    // Scene table entry, traced: map 3 and enter village_enter resolved to 1, then two zero words.
    EXPECT_EQ(Bytes(p, p + len), le16({3, 1, 0, 0}));
    ASSERT_TRUE(s.entry(2, p, len));
    // count = 3 gives 3 x 14 = 42 bytes.
    ASSERT_EQ(len, 42u);
    // Record 2 starts at byte 2 x 14 = 28. It reads picture 4, price 10, use herb_use resolved to
    // 2, three zero words, and flags usable|consumed|role1 as 1|8|128.
    EXPECT_EQ(Bytes(p + 28, p + 42), le16({4, 10, 2, 0, 0, 0, 1 | 8 | 128}));
    ASSERT_TRUE(d.entry(0, p, len));
    ASSERT_EQ(len, 378u);
    // Store 1, places 0 and 1: words 1 and 1 + 21.
    EXPECT_EQ(zel::common::rd16(p + 2), 2);
    // Both spellings resolve to object 2.
    EXPECT_EQ(zel::common::rd16(p + 2 * 22), 2);
    ASSERT_TRUE(d.entry(14, p, len));
    // Only the three points given are written, so the entry is 6 bytes long.
    EXPECT_EQ(Bytes(p, p + len), le16({10, 20, 40}));
}

// Dumping damaged data must not write anything beside the chosen source folder, not even its
// parent's siblings.
TEST(GameSources, DumpWritesNothingOutsideItsFolder) {
    Temp t;
    write_foreign_game(t.dir / "game");
    // Damage the archives further: a truncated one and garbage.
    put(t.dir / "game" / "MAP.MKF", Bytes{0xFF, 0xFF});
    // Eight bytes, read as two 32-bit words 8 and 200, in an archive far shorter than 200 bytes.
    put(t.dir / "game" / "F.MKF", Bytes{8, 0, 0, 0, 200, 0, 0, 0});
    std::vector<std::string> before;
    // Only top-level names are listed, so any stray file or folder next to the game shows up.
    for (auto& e : fs::directory_iterator(t.dir)) before.push_back(e.path().filename().string());
    std::vector<std::string> notes;
    // Dumping succeeds despite the damage, and the parent folder "out" is created on the way.
    EXPECT_TRUE(zel::tools::dump_game((t.dir / "game").string(), (t.dir / "out" / "src").string(), {}, notes));
    std::vector<std::string> after;
    for (auto& e : fs::directory_iterator(t.dir)) after.push_back(e.path().filename().string());
    // The only new name allowed is "out".
    before.push_back("out");
    std::sort(before.begin(), before.end());
    std::sort(after.begin(), after.end());
    EXPECT_EQ(before, after);
    build(t.dir / "out" / "src", t.dir / "rebuilt");
    // Even the damaged archives must come back byte for byte after the rebuild.
    expect_same_files(t.dir / "game", t.dir / "rebuilt", {"1.RPG"});
}
