// Tunes written as text: the MIDI files they compile to, their playing
// time, and the errors of tunes that cannot be compiled.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "common/common.h"
#include "engine/core/core.h"
#include "tools/tune.h"

namespace {

// One channel event as events() reads it: its absolute tick, the status byte with the channel in
// its low four bits, and its data bytes. b is -1 for a program change, which carries one data
// byte.
struct Note {
    uint32_t tick;
    int status, a, b;
    // All four fields must match, so an expected list has to give exact ticks and data, including
    // the -1 of program changes.
    bool operator==(const Note& o) const {
        return std::tie(tick, status, a, b) == std::tie(o.tick, o.status, o.a, o.b);
    }
};

// Chunk lengths in a standard MIDI file are big-endian 32-bit values.
uint32_t be32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }

// The channel events of track `track` (0 is the tempo track), with their
// absolute ticks. The compiler writes no running status.
std::vector<Note> events(const std::vector<uint8_t>& smf, int track) {
    // The header chunk is 14 bytes: 'MThd', its 4-byte length and 6 bytes of data, so the first
    // track chunk starts here.
    size_t at = 14;
    // Earlier track chunks are stepped over, each an 8-byte id and length followed by as many
    // bytes as that length gives.
    for (int t = 0; t < track; t++) at += 8 + be32(smf.data() + at + 4);
    size_t end = at + 8 + be32(smf.data() + at + 4);
    at += 8;
    std::vector<Note> out;
    uint32_t tick = 0;
    while (at < end) {
        uint32_t delta = 0;
        uint8_t b;
        // Delta time is a variable-length quantity: 7 bits a byte, most significant first, with
        // the top bit set on all but the last byte. For example, 0x83 0x60 gives 3*128+96 = 480.
        do {
            b = smf[at++];
            delta = delta << 7 | (b & 0x7F);
        } while (b & 0x80);
        tick += delta;
        uint8_t status = smf[at++];
        // Meta events such as the tempo are skipped: after 0xFF come a type byte and a one-byte
        // length, then that many bytes.
        if (status == 0xFF) {
            at += 1 + 1 + smf[at + 1];
            continue;
        }
        // Program changes (0xCn) carry one data byte, and every other channel status here is read
        // with two.
        bool one = (status & 0xF0) == 0xC0;
        out.push_back({tick, status, smf[at], one ? -1 : smf[at + 1]});
        at += one ? 1 : 2;
    }
    return out;
}

std::vector<uint8_t> compile(const std::string& text) {
    std::vector<uint8_t> smf;
    std::vector<std::string> errors;
    // A failed compile marks the test failed and shows only the first error, but the buffer is
    // still returned so the caller goes on.
    EXPECT_TRUE(zel::tools::compile_tune(text, "t", smf, errors)) << (errors.empty() ? "" : errors[0]);
    return smf;
}

}  // namespace

TEST(Tune, NotesLengthsChordsAndRepeatsBecomeEvents) {
    auto smf = compile(
        "tempo 100\n"
        "part lead flute   # program 74\n"
        "volume 90\n"
        "f C4/4 D#4 r/8 Eb4/8. | [C4 G4]/2 repeat 2 { A3/16 } mp B8/1\n");
    // Bytes 9 and 11 are the low bytes of the header's format and track count, and bytes 12-13
    // hold its 16-bit ticks-per-quarter division.
    ASSERT_EQ(std::string(smf.begin(), smf.begin() + 4), "MThd");
    EXPECT_EQ(smf[9], 1);   // format 1
    EXPECT_EQ(smf[11], 2);  // the tempo track and one part
    // At 480 ticks a quarter note, an eighth is 240, a dotted eighth 360, a sixteenth 120 and a
    // whole note 1920.
    EXPECT_EQ(smf[12] << 8 | smf[13], 480);
    // 60,000,000 / 100 microseconds a quarter note.
    std::vector<uint8_t> tempo = {0xFF, 0x51, 3, 0x09, 0x27, 0xC0};
    // The tempo event is searched for as a byte run anywhere in the file, not at a fixed offset.
    // 0x0927C0 is 600,000.
    EXPECT_NE(std::search(smf.begin(), smf.end(), tempo.begin(), tempo.end()), smf.end());
    // Each note sounds 15/16 of its length, rounded down: 360 gives 337, 120 gives 112 and 1920
    // gives 1800. 'f' sets velocity 100 and 'mp' sets 64. Flute's program 74 is written as 73
    // because MIDI counts programs from 0. Chord notes start and stop together, and the repeat
    // plays its sixteenth twice, 120 ticks apart.
    std::vector<Note> want = {
        {0, 0xC0, 73, -1},
        {0, 0xB0, 7, 90},
        {0, 0x90, 60, 100},
        {450, 0x80, 60, 0},  // a quarter note,
                             // sounding 15/16 of it
        {480, 0x90, 63, 100},
        {930, 0x80, 63, 0},  // the length carries on
        {1200, 0x90, 63, 100},
        {1537, 0x80, 63, 0},  // after an eighth rest: a dotted eighth (360)
        {1560, 0x90, 60, 100},
        {1560, 0x90, 67, 100},
        {2460, 0x80, 60, 0},
        {2460, 0x80, 67, 0},
        {2520, 0x90, 57, 100},
        {2632, 0x80, 57, 0},
        {2640, 0x90, 57, 100},
        {2752, 0x80, 57, 0},
        {2760, 0x90, 119, 64},
        {4560, 0x80, 119, 0},
    };
    // Track 0 is the tempo track, so the only part is track 1.
    EXPECT_EQ(events(smf, 1), want);
    // 2760 + 1920 ticks at 0.6 s a quarter note.
    EXPECT_EQ(zel::core::midi_length_ms(smf.data(), smf.size()), 4680 * 600 / 480);
}

TEST(Tune, PartsTakeTheirOwnChannelsAndDrumsTheTenth) {
    std::string text = "part d drums\nkick/4 snare n42\n";
    for (int p = 0; p < 11; p++) text += "part p" + std::to_string(p) + " harp\nC4/4\n";
    auto smf = compile(text);
    // The drum part comes first, so it is track 1. Kick and snare give notes 36 and 38, and 'n42'
    // gives note 42 as written. All are on channel 9 (status 0x99), at velocity 80 when no dynamic
    // is set.
    EXPECT_EQ(events(smf, 1)[1], (Note{0, 0x99, 36, 80}));
    EXPECT_EQ(events(smf, 1)[3], (Note{480, 0x99, 38, 80}));
    EXPECT_EQ(events(smf, 1)[5], (Note{960, 0x99, 42, 80}));
    std::vector<int> channels;
    // Parts after the drum part take channels in order from 0 and pass over channel 9, the drum
    // channel, so p9 gets 10 and p10 gets 11.
    for (int p = 0; p < 11; p++) channels.push_back(events(smf, 2 + p)[0].status & 15);
    EXPECT_EQ(channels, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 11}));
}

TEST(Tune, MistakesAreNamedWithTheirLine) {
    // The too-long case nests four repeats of 64 around a '|', 64^4 = 16,777,216 times. The
    // too-many-notes case asks for 64^3 = 262,144 thirty-second notes.
    struct Case {
        const char* text;
        const char* error;
    } cases[] = {
        {"", "t:0: the tune has no part"},
        {"C4\n", "t:1: 'C4' before the first part"},
        {"part a lute\n", "t:1: unknown instrument 'lute'"},
        {"part a 0\n", "t:1: unknown instrument '0'"},
        {"part a\n", "t:1: expected: part NAME INSTRUMENT"},
        {"part a piano\nC4 H4\n", "t:2: not a note: 'H4'"},
        {"part a piano\nC4/3\n", "t:2: bad length in 'C4/3'"},
        {"part a piano\nC#9 A9\n", "t:2: note out of range: 'A9'"},
        {"part a drums\ncowbell\n", "t:2: unknown drum 'cowbell'"},
        {"part a piano\n[C4 E4/2]\n", "t:2: a length goes after the chord's ']'"},
        {"part a piano\n\n[C4 E4\n", "t:3: a chord without its ']'"},
        {"part a piano\nrepeat 2 { C4\n", "t:2: a repeat without its '}'"},
        {"part a piano\nrepeat 65 { C4 }\n", "t:2: a repeat count must be 1 to 64, not '65'"},
        {"part a piano\nC4 }\n", "t:2: '}' without a repeat"},
        {"part a piano\ntempo 90\n", "t:2: the tempo comes before the first part"},
        {"tempo 9000\n", "t:1: a tempo must be 20 to 400, not '9000'"},
        {"part a piano\nrepeat 64 { repeat 64 { repeat 64 { repeat 64 { | } } } }\n", "t:2: the tune is too long"},
        {"part a piano\nrepeat 64 { repeat 64 { repeat 64 { C4/32 } } }\n", "t:0: the tune has too many notes"},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> smf;
        std::vector<std::string> errors;
        EXPECT_FALSE(zel::tools::compile_tune(c.text, "t", smf, errors)) << c.text;
        ASSERT_FALSE(errors.empty()) << c.text;
        EXPECT_EQ(errors[0], c.error) << c.text;
        EXPECT_TRUE(smf.empty());
    }
}

TEST(Tune, TheDemoTunesCompile) {
    for (const char* name :
         {"music/001-village.txt", "music/004-title.txt", "clips/1.txt", "clips/2.txt", "clips/3.txt"}) {
        std::vector<uint8_t> text;
        // The demo tunes are read from the source tree that ZEL_SOURCE_DIR names.
        ASSERT_TRUE(zel::common::read_whole_file(std::string(ZEL_SOURCE_DIR) + "/demo/" + name, text)) << name;
        auto smf = compile(std::string(text.begin(), text.end()));
        EXPECT_GT(zel::core::midi_length_ms(smf.data(), smf.size()), 2000) << name;
    }
}

TEST(MidiLength, DamagedFilesHaveNoLength) {
    auto smf = compile("tempo 120\npart a piano\nC4/1\n");
    // At tempo 120 a quarter note lasts 500 ms, so a whole note of 1920 ticks lasts 2000 ms.
    EXPECT_EQ(zel::core::midi_length_ms(smf.data(), smf.size()), 2000);
    // The cuts fall inside the header id, inside the header data, inside the track, and three
    // bytes before the end. Every one must report -1.
    for (size_t cut : {size_t(4), size_t(13), size_t(30), smf.size() - 3}) {
        std::vector<uint8_t> part(smf.begin(), smf.begin() + long(cut));
        EXPECT_EQ(zel::core::midi_length_ms(part.data(), part.size()), -1) << cut;
    }
    std::vector<uint8_t> zero_division = smf;
    // A division of 0 ticks a quarter note must give no length.
    zero_division[12] = zero_division[13] = 0;
    EXPECT_EQ(zel::core::midi_length_ms(zero_division.data(), zero_division.size()), -1);
    // 25 frames a second of 40 ticks: 1000 ticks a second.
    std::vector<uint8_t> timecode = smf;
    // A division whose high byte has its top bit set is timecode: that byte is minus the frames a
    // second, and the low byte is ticks a frame. The 1920-tick whole note then lasts 1920 ms.
    timecode[12] = uint8_t(-25);
    timecode[13] = 40;
    EXPECT_EQ(zel::core::midi_length_ms(timecode.data(), timecode.size()), 1920);
}
