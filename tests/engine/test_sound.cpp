// Sound effects: wave entries, slots and keep flags, restarts, flushing.
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "common/common.h"
#include "common/mkf.h"
#include "engine_fixture.h"

namespace {

struct WaveSpec {
    uint16_t tag = 1, channels = 1;
    uint32_t rate = 22050;
    uint16_t bits = 16;
    uint32_t format_size = 16;  // F
    size_t frames = 2205;       // 0.1 s at 22050
};

// Writes x little-endian, low byte first: 0x12345678 goes out as 78 56 34 12.
void put32(std::vector<uint8_t>& v, uint32_t x) {
    for (int i = 0; i < 4; i++) v.push_back(uint8_t(x >> (8 * i)));
}
// Writes the low 16 bits of x, low byte first; higher bits are dropped.
void put16(std::vector<uint8_t>& v, uint32_t x) {
    v.push_back(uint8_t(x));
    v.push_back(uint8_t(x >> 8));
}
// Copies exactly four characters and no terminator, so id must hold at least four.
void put_id(std::vector<uint8_t>& v, const char* id) {
    for (int i = 0; i < 4; i++) v.push_back(uint8_t(id[i]));
}

// A wave with a sine tone; `before_data` chunks come between format and data.
std::vector<uint8_t> make_wave(const WaveSpec& s, const std::vector<uint8_t>& before_data = {}) {
    std::vector<uint8_t> w;
    put_id(w, "RIFF");
    // The RIFF size is written as 0 here and patched at the end, once the whole length is known.
    put32(w, 0);
    put_id(w, "WAVE");
    put_id(w, "fmt ");
    put32(w, s.format_size);
    put16(w, s.tag);
    put16(w, s.channels);
    put32(w, s.rate);
    // Byte rate is rate * channels * bits / 8: for the defaults, 22050 * 1 * 16 / 8 = 44100.
    put32(w, s.rate * s.channels * s.bits / 8);
    put16(w, s.channels * s.bits / 8);
    put16(w, s.bits);
    // Format sizes above 16 get zero padding, so the 18-byte case carries two extra bytes before
    // any later chunk.
    for (uint32_t i = 16; i < s.format_size; i++) w.push_back(0);
    w.insert(w.end(), before_data.begin(), before_data.end());
    put_id(w, "data");
    // With the defaults the data is 2205 * 1 * 16 / 8 = 4410 bytes. With a 16-byte format chunk,
    // "data" starts at byte 36 and its size sits at 40, which the damaged cases below overwrite.
    size_t bytes = s.frames * s.channels * s.bits / 8;
    put32(w, uint32_t(bytes));
    for (size_t i = 0; i < s.frames; i++) {
        double v = std::sin(double(i) * 0.2) * 0.5;
        for (int c = 0; c < s.channels; c++) {
            // 8-bit samples are unsigned around 128 and 16-bit ones signed; any other size is only
            // filled with 0x11 bytes.
            if (s.bits == 8) w.push_back(uint8_t(128 + int(v * 127)));
            else if (s.bits == 16) put16(w, uint16_t(int16_t(v * 32767)));
            else
                for (int b = 0; b < s.bits / 8; b++) w.push_back(0x11);
        }
    }
    // The RIFF size counts everything after the "RIFF" id and this size field, hence the 8.
    zel::common::wr32(w.data() + 4, uint32_t(w.size() - 8));
    return w;
}

// Builds id, 32-bit body length and body, with no pad byte, so a 3-byte body leaves the chunk
// odd-sized.
std::vector<uint8_t> chunk(const char* id, std::vector<uint8_t> body) {
    std::vector<uint8_t> c;
    put_id(c, id);
    put32(c, uint32_t(body.size()));
    c.insert(c.end(), body.begin(), body.end());
    return c;
}

// Makes a temporary folder and works in it while the object lives. On destruction it returns to
// the previous folder and deletes the temporary one. old is declared first, so it is read before
// the constructor changes folder.
struct SoundFolder {
    std::filesystem::path old = std::filesystem::current_path();
    std::filesystem::path dir;
    explicit SoundFolder(const std::vector<std::vector<uint8_t>>& entries) {
        char tmpl[] = "/tmp/zel-sound-XXXXXX";
        dir = mkdtemp(tmpl);
        std::filesystem::current_path(dir);
        // With no entries no archive is written, so loads find no SOUNDS.MKF at all.
        if (!entries.empty()) {
            auto mkf = zel::common::mkf_build(entries);
            zel::common::write_whole_file("SOUNDS.MKF", mkf.data(), mkf.size());  // found in any case
        }
    }
    ~SoundFolder() {
        std::filesystem::current_path(old);
        std::filesystem::remove_all(dir);
    }
};

// The tests treat a tick as about 10 ms: half a second of sound plays for 49 to 51 ticks.
void ticks(int n) {
    for (int i = 0; i < n; i++) zel::platform::clock_wait();
}

class Sound : public HeadlessEngine {
  protected:
    // Shuts down the output the headless engine had and starts a new one. A second InitDSound
    // changes nothing, so without the shutdown, slots loaded by earlier work would stay loaded.
    void SetUp() override {
        HeadlessEngine::SetUp();
        ShutdownDSound();
        ASSERT_EQ(InitDSound(form_), 0);
    }
    void TearDown() override { ShutdownDSound(); }
};

}  // namespace

TEST_F(Sound, WaveEntriesLoadOrAreRejected) {
    auto wave = [](WaveSpec s) { return make_wave(s); };
    WaveSpec eight_bit_stereo;
    eight_bit_stereo.bits = 8, eight_bit_stereo.channels = 2, eight_bit_stereo.rate = 11025;
    WaveSpec f18;
    f18.format_size = 18;
    WaveSpec odd_rate;
    odd_rate.rate = 8000;
    WaveSpec float_tag;
    float_tag.tag = 3;
    WaveSpec bits24;
    bits24.bits = 24;
    WaveSpec no_rate;
    no_rate.rate = 0;
    WaveSpec one_hertz;  // would grow 44100-fold: refused
    one_hertz.rate = 1;

    auto not_riff = make_wave({});
    std::memcpy(not_riff.data(), "RIFX", 4);
    auto no_data = make_wave({});
    // Renames the data chunk at byte 36, so no chunk named "data" remains.
    std::memcpy(no_data.data() + 36, "dat4", 4);
    auto data_past_end = make_wave({});
    // A data size equal to the whole entry length cannot fit after byte 44.
    zel::common::wr32(data_past_end.data() + 40, uint32_t(data_past_end.size()));
    // The LIST chunk takes the place at byte 36, so its size field is the one at byte 40.
    auto huge_skip = make_wave({}, chunk("LIST", {1, 2, 3, 4}));
    zel::common::wr32(huge_skip.data() + 40, 0xFFFFFFF8u);  // 8 + size wraps a 32-bit position to 36
    auto format_past_end = make_wave({});
    // Byte 16 holds the format chunk's size.
    zel::common::wr32(format_past_end.data() + 16, 0x7FFFFFFF);
    std::vector<uint8_t> short_riff = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'};

    struct Case {
        const char* name;
        std::vector<uint8_t> entry;
        int32_t result;  // 1: any positive error code
        bool loaded;
    } cases[] = {
        {"16-bit mono", wave({}), 0, true},
        {"8-bit stereo 11025", wave(eight_bit_stereo), 0, true},
        {"18-byte format chunk", wave(f18), 0, true},
        {"8000 Hz", wave(odd_rate), 0, true},
        {"chunks before data", make_wave({}, chunk("LIST", {1, 2, 3})), 0, true},
        {"not RIFF", not_riff, -1, false},
        {"no data chunk", no_data, -1, false},
        {"data runs past the entry", data_past_end, -1, false},
        {"chunk size that wraps", huge_skip, -1, false},
        {"format chunk past the entry", format_past_end, -1, false},
        {"shorter than the format", short_riff, -1, false},
        {"not PCM", wave(float_tag), 1, false},
        {"24-bit", wave(bits24), 1, false},
        {"0 Hz", wave(no_rate), 1, false},
        {"1 Hz", wave(one_hertz), 1, false},
    };
    // Entry i of the archive is case i, so the sound number used below equals the case index.
    std::vector<std::vector<uint8_t>> entries;
    for (auto& c : cases) entries.push_back(c.entry);
    SoundFolder folder(entries);
    for (size_t i = 0; i < std::size(cases); i++) {
        // The second argument is the keep flag that FlushDSound honours.
        int32_t r = LoadDSound(int32_t(i), 1);
        if (cases[i].result == 1) EXPECT_GT(r, 0) << cases[i].name;
        else EXPECT_EQ(r, cases[i].result) << cases[i].name;
        EXPECT_EQ(zel::engine::sound_loaded(int(i)), cases[i].loaded) << cases[i].name;
    }
}

TEST_F(Sound, TheEmptyEntryPlaysNothingAndLeavesTheSlotEmpty) {
    // Entry 1 is empty between two good waves, so entries 0 and 2 still have proper offsets.
    SoundFolder folder({make_wave({}), {}, make_wave({})});
    EXPECT_EQ(LoadDSound(1, 1), 0);
    EXPECT_FALSE(zel::engine::sound_loaded(1));
    PlayDSound(1, 0);
    EXPECT_FALSE(zel::engine::sound_loaded(1));
    EXPECT_EQ(zel::platform::effects_playing(), 0);
}

TEST_F(Sound, DamagedArchivesGiveErrorsNotReads) {
    {
        SoundFolder none({});
        // Without an archive a load gives a positive error and fills no slot.
        EXPECT_GT(LoadDSound(0, 1), 0);
        EXPECT_FALSE(zel::engine::sound_loaded(0));
    }
    SoundFolder folder({make_wave({}), make_wave({})});
    // Numbers past the offset table read entry bytes as offsets, or run past
    // the file: never a crash, never a sound.
    for (int n : {2, 3, 40, 300, 511}) {
        int32_t r = LoadDSound(n, 1);
        EXPECT_NE(r, 0) << n;
        EXPECT_FALSE(zel::engine::sound_loaded(n)) << n;
    }
    // -1 and 512 lie outside the numbers checked above, which reach 511, and get a positive error
    // rather than just a nonzero one.
    EXPECT_GT(LoadDSound(-1, 1), 0);
    EXPECT_GT(LoadDSound(512, 1), 0);
    PlayDSound(512, 1);  // ignored
    // Entry 0 ends before it starts; entry 1 then starts inside the table.
    std::vector<uint8_t> mkf = zel::common::mkf_build({make_wave({}), make_wave({})});
    zel::common::wr32(mkf.data() + 4, 2);
    zel::common::write_whole_file("SOUNDS.MKF", mkf.data(), mkf.size());
    EXPECT_GT(LoadDSound(0, 1), 0);
    EXPECT_EQ(LoadDSound(1, 1), -1);
    EXPECT_FALSE(zel::engine::sound_loaded(0));
    EXPECT_FALSE(zel::engine::sound_loaded(1));
}

TEST_F(Sound, APlayingSoundRestartsInsteadOfLayering) {
    WaveSpec one_second;
    // 22050 frames at the default 22050 Hz is one second.
    one_second.frames = 22050;
    SoundFolder folder({make_wave(one_second)});
    PlayDSound(0, 0);
    ticks(50);
    EXPECT_EQ(zel::platform::effects_playing(), 1);
    PlayDSound(0, 0);
    EXPECT_EQ(zel::platform::effects_playing(), 1);  // one copy, not two
    ticks(60);                                       // 1.1 s after the first start
    // A second copy layered on the first would still play here as well. This check together with
    // the next one shows the first copy was cut off: only a copy restarted at 0.5 s is heard past
    // 1 s.
    EXPECT_TRUE(zel::platform::effect_playing(zel::engine::sound_buffer(0)));
    ticks(45);  // 1.05 s after the restart
    EXPECT_FALSE(zel::platform::effect_playing(zel::engine::sound_buffer(0)));
}

TEST_F(Sound, RatesAndSampleSizesAreConvertedToTheOutput) {
    // Half a second each, at rates and sizes the output does not have.
    std::vector<std::vector<uint8_t>> entries;
    for (auto [rate, bits, channels] : {std::tuple{11025u, 8, 1}, {8000u, 16, 2}, {48000u, 16, 1}}) {
        WaveSpec s;
        // frames = rate / 2 is half a second at each rate: 5512 frames at 11025 Hz, 4000 at 8000
        // Hz, 24000 at 48000 Hz.
        s.rate = rate, s.bits = uint16_t(bits), s.channels = uint16_t(channels), s.frames = rate / 2;
        entries.push_back(make_wave(s));
    }
    SoundFolder folder(entries);
    for (int n = 0; n < 3; n++) {
        PlayDSound(n, 0);
        int played = 0;
        // The cap of 1000 ticks ends the loop if a buffer never stops.
        while (zel::platform::effect_playing(zel::engine::sound_buffer(n)) && played < 1000) {
            ticks(1);
            played++;
        }
        // 49 to 51 ticks is half a second within one tick, so converting the rate kept the length.
        EXPECT_GE(played, 49) << n;
        EXPECT_LE(played, 51) << n;
    }
}

TEST_F(Sound, FlushKeepsExactlyTheKeptSounds) {
    std::vector<std::vector<uint8_t>> entries(6, make_wave({}));
    SoundFolder folder(entries);
    EXPECT_EQ(LoadDSound(1, 1), 0);
    EXPECT_EQ(LoadDSound(2, 0), 0);
    // Playing an unloaded sound loads it, with the keep flag passed here.
    PlayDSound(3, 1);
    PlayDSound(3, 0);  // the last keep flag passed counts
    EXPECT_EQ(LoadDSound(4, 0), 0);
    EXPECT_EQ(LoadDSound(4, 0x100 | 7), 0);  // low 8 bits: kept
    EXPECT_EQ(LoadDSound(5, 0x100), 0);      // low 8 bits 0: not kept
    FlushDSound();
    // Sound 0 was never loaded, and 2, 3 and 5 were loaded without the keep flag. 1 and 4 alone
    // survive.
    bool expected[6] = {false, true, false, false, true, false};
    for (int n = 0; n < 6; n++) EXPECT_EQ(zel::engine::sound_loaded(n), expected[n]) << n;
    // A flushed sound loads again when played.
    PlayDSound(2, 0);
    EXPECT_TRUE(zel::engine::sound_loaded(2));
    // Shutting down empties every slot, kept or not.
    ShutdownDSound();
    for (int n = 0; n < 6; n++) EXPECT_FALSE(zel::engine::sound_loaded(n)) << n;
}

TEST_F(Sound, ASecondInitChangesNothingAndAClosedOutputLoadsNothing) {
    SoundFolder folder({make_wave({}), make_wave({})});
    EXPECT_EQ(LoadDSound(0, 0), 0);
    EXPECT_EQ(InitDSound(form_), 0);
    EXPECT_TRUE(zel::engine::sound_loaded(0));
    ShutdownDSound();
    // With the output closed a load still returns 0 but fills no slot, and playing does not load
    // either.
    EXPECT_EQ(LoadDSound(1, 1), 0);
    EXPECT_FALSE(zel::engine::sound_loaded(1));
    PlayDSound(1, 1);
    EXPECT_FALSE(zel::engine::sound_loaded(1));
}
