// Reading archive entries: kept-open and per-use files, the loader's index
// cache, and damaged archives that must read as empty.
#include <cstring>

#include "game/shell/shell.h"
#include "game/core/state.h"
#include "game_fixture.h"

using namespace zel::game;

namespace {

// Builds an entry of n bytes all equal to v, so a test can tell which entry landed in a buffer
// from any single byte.
std::vector<uint8_t> filled(size_t n, uint8_t v) { return std::vector<uint8_t>(n, v); }

}  // namespace

// seek_entry returns the entry's size and leaves the file at the entry's first byte, which is why
// read_sized right after seeking entry 2 finds its 7s.
TEST(Archives, SeekEntryReturnsSizeAndPositions) {
    TempFolder tmp;
    tmp.write("TEST.MKF", zel::common::mkf_build({filled(5, 1), {}, filled(3, 7)}));
    int fd = open_game_file("test.mkf", false);  // names match without regard to case
    ASSERT_GE(fd, 0);
    EXPECT_EQ(seek_entry(fd, 0), 5);
    EXPECT_EQ(seek_entry(fd, 1), 0);
    EXPECT_EQ(seek_entry(fd, 2), 3);
    uint8_t buf[3] = {};
    EXPECT_EQ(read_sized(fd, 3, buf, sizeof buf), 3);
    EXPECT_EQ(buf[2], 7);
    close_game_file(fd);
    // close_game_file resets the caller's variable to -1, so the descriptor cannot be reused after
    // closing.
    EXPECT_EQ(fd, -1);
}

// Reading an empty entry sets last_entry_size to 0 and copies nothing, so the 0x55 marker in the
// work buffer survives.
TEST(Archives, EmptyEntryKeepsTheDestination) {
    TempFolder tmp;
    tmp.write("A.MKF", zel::common::mkf_build({filled(4, 9), {}}));
    buffers.work[0] = 0x55;
    read_entry("A.MKF", 1);
    EXPECT_EQ(last_entry_size, 0);
    EXPECT_EQ(buffers.work[0], 0x55);
    read_entry("A.MKF", 0);
    EXPECT_EQ(last_entry_size, 4);
    EXPECT_EQ(buffers.work[0], 9);
}

// Entries that a damaged or foreign file would make the game read outside
// its buffers read as empty instead.
TEST(Archives, DamagedEntriesReadAsEmpty) {
    TempFolder tmp;
    // Each case below patches its own copy of this two-entry archive, so one damaged case never
    // leaks into the next.
    auto archive = zel::common::mkf_build({filled(4, 1), filled(4, 2)});
    struct Case {
        const char* what;
        std::vector<uint8_t> file;
        int entry;
    } cases[] = {
        {"entry past the offset table", archive, 2},
        {"negative entry", archive, -1},
        {"huge entry number", archive, 1 << 28},
        {"offsets past the end of the file",
         [&] {
             auto f = archive;
             zel::common::wr32(&f[8], 100000);
             return f;
         }(),
         1},
        {"descending offsets (negative size)",
         [&] {
             auto f = archive;
             zel::common::wr32(&f[4], 2);
             return f;
         }(),
         0},
        {"negative offset",
         [&] {
             auto f = archive;
             zel::common::wr32(&f[0], 0xFFFFFFF0u);
             return f;
         }(),
         0},
        {"truncated table", bytes_of({12, 0}), 0},
        {"entry larger than the work buffer", zel::common::mkf_build({filled(64001, 3)}), 0},
    };
    for (const auto& c : cases) {
        tmp.write("D.MKF", c.file);
        // The first 16 work bytes are set to 0x77 and the size to a nonzero value before every
        // read, so a case that copied anything or left the size unset fails.
        std::memset(buffers.work, 0x77, 16);
        last_entry_size = 12345;
        read_entry("D.MKF", c.entry);
        EXPECT_EQ(last_entry_size, 0) << c.what;
        EXPECT_EQ(buffers.work[0], 0x77) << c.what;
    }
}

// A missing archive reads as empty on every call, leaving the size 0 and the buffer's marker byte
// in place.
TEST(Archives, MissingFileIsReportedOnceAndReadsEmpty) {
    TempFolder tmp;
    buffers.work[0] = 0x31;
    read_entry("NOPE.MKF", 0);
    read_entry("NOPE.MKF", 1);
    EXPECT_EQ(last_entry_size, 0);
    EXPECT_EQ(buffers.work[0], 0x31);
}

// Entries of 100, 1000 and 10 bytes resize animation to 100, then 1000, and then keep it at 1000;
// the 10-byte entry overwrites only the front, so animation[0] is 3, animation[10] still holds
// entry 1's 2, and last_entry_size reports 10.
TEST(Archives, AnimationBufferGrowsAndNeverShrinks) {
    TempFolder tmp;
    tmp.write("RNG.MKF", zel::common::mkf_build({filled(100, 1), filled(1000, 2), filled(10, 3)}));
    handles.rng = open_game_file("RNG.MKF", false);
    animation.clear();
    read_animation(0);
    EXPECT_EQ(animation.size(), 100u);
    read_animation(1);
    EXPECT_EQ(animation.size(), 1000u);
    read_animation(2);
    EXPECT_EQ(animation.size(), 1000u);
    EXPECT_EQ(last_entry_size, 10);
    EXPECT_EQ(animation[0], 3);
    EXPECT_EQ(animation[10], 2);
    close_game_file(handles.rng);
}

// Ball pictures are read from the archive bytes copied into tables.ball with their size; the table
// has entries 0 and 1 only, so 2 and -1 leave work unchanged.
TEST(Archives, BallPicturesComeFromTheCopyInMemory) {
    TempFolder tmp;
    auto ball = zel::common::mkf_build({filled(6, 4), filled(2, 5)});
    std::memcpy(tables.ball, ball.data(), ball.size());
    tables.ball_size = int32_t(ball.size());
    read_ball_picture(1);
    EXPECT_EQ(last_entry_size, 2);
    EXPECT_EQ(buffers.work[0], 5);
    buffers.work[0] = 0;
    read_ball_picture(2);  // outside the table: nothing
    read_ball_picture(-1);
    EXPECT_EQ(buffers.work[0], 0);
}

// The 1536-byte palette sits in entry 1 behind an empty entry 0, and load_palette copies it byte
// for byte to the start of working.palettes.
TEST(Archives, PaletteEntryFillsDayAndNight) {
    TempFolder tmp;
    std::vector<uint8_t> pal(1536);
    for (int i = 0; i < 1536; i++) pal[size_t(i)] = uint8_t(i % 64);
    tmp.write("PAT.MKF", zel::common::mkf_build({{}, pal}));
    load_palette(1);
    EXPECT_EQ(0, std::memcmp(working.palettes, pal.data(), 1536));
}
