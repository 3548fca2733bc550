// The game's music and sound control against the engine library, headless:
// the command strings it sends in each case, and what is heard.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/common.h"
#include "common/mkf.h"
#include "game/core/engine.h"
#include "game/core/music.h"
#include "game/core/state.h"
#include "smf_fixture.h"

namespace fs = std::filesystem;
using Commands = std::vector<std::string>;
using zel::game::globals;

namespace {

// A sound effect: a quarter second of a square wave, 8-bit mono.
std::vector<uint8_t> square_wave() {
    // The byte table is the header. Its RIFF length at offset 4 is filled in below once the size
    // is known.
    std::vector<uint8_t> w = {'R',  'I',  'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V',  'E',  'f', 'm',
                              't',  ' ',  16,  0,   0, 0, 1, 0, 1,   0,   0x22, 0x56, 0,   0,
                              0x22, 0x56, 0,   0,   1, 0, 8, 0, 'd', 'a', 't',  'a'};
    const uint32_t n = 5512;
    // The sample count goes after the "data" tag as a 4-byte little-endian length, one byte per
    // sample.
    for (int s = 0; s < 32; s += 8) w.push_back(uint8_t(n >> s));
    // The level switches every 25 samples between 200 and 56, a period of 50 samples.
    for (uint32_t i = 0; i < n; i++) w.push_back((i / 25) % 2 ? 200 : 56);
    // RIFF length counts everything after its own 8 bytes.
    zel::common::wr32(w.data() + 4, uint32_t(w.size() - 8));
    return w;
}

class Music : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        char tmpl[] = "/tmp/zel-music-XXXXXX";
        dir_ = mkdtemp(tmpl);
        fs::create_directory(dir_ / "Musics");
        auto write = [](const fs::path& p, const std::vector<uint8_t>& b) {
            zel::common::write_whole_file(p.string(), b.data(), b.size());
        };
        // One file is named in lower case and one in upper case, so lookup must ignore case either
        // way.
        write(dir_ / "Musics" / "004.mid", make_smf(4));   // two seconds
        write(dir_ / "Musics" / "012.MID", make_smf(40));  // twenty
        // Entries 0 to 4 are empty, so sound 5 is the only effect with data.
        write(dir_ / "sounds.mkf", zel::common::mkf_build({{}, {}, {}, {}, {}, square_wave()}));
        // The test folder becomes the current one, so relative names resolve inside it.
        ASSERT_EQ(chdir(dir_.c_str()), 0);
        wave_ = (dir_ / "heard.wav").string();
        ZelHostConfig c = {};
        c.headless = 1;
        c.audio_capture = wave_.c_str();
        ASSERT_EQ(zel::abi::zel_host_open(&c), 0) << zel::abi::zel_host_error();
        void* form = zel::abi::zel_form_create("music");
        zel::abi::settimer();
        ASSERT_EQ(zel::abi::InitDSound(form), 0);
    }
    static void TearDownTestSuite() {
        zel::abi::zel_host_close();
        fs::remove_all(dir_);
    }

    void SetUp() override {
        // Every test starts with sound present, both switches on, nothing playing and a fresh
        // music record.
        globals.sound_available = globals.effects_available = globals.music_on = globals.effects_on = true;
        zel::game::stop_midi();
        zel::game::stop_cd();
        zel::game::music = {};
        // game_folder is what midi_file_name builds names from.
        std::snprintf(globals.game_folder, sizeof globals.game_folder, "%s", dir_.c_str());
        commands();
    }

    // The commands sent since the last call.
    static Commands commands() {
        std::string log(size_t(zel::abi::zel_mci_log(nullptr, 0, 0)) + 1, '\0');
        zel::abi::zel_mci_log(log.data(), int32_t(log.size()), 1);
        Commands out;
        size_t at = 0;
        // Splits the log into lines. Text after the last newline is not returned.
        for (size_t nl; (nl = log.find('\n', at)) != std::string::npos; at = nl + 1)
            out.push_back(log.substr(at, nl - at));
        return out;
    }
    // The exact open command the game sends for music n, built from its own file name.
    static std::string open_of(int n) { return "open " + zel::game::midi_file_name(n) + " type sequencer alias midi"; }
    static void ticks(int n) { zel::abi::delay1(n); }
    // The loudest sample heard since byte `from` of the captured sound.
    static int peak_since(size_t from) {
        std::ifstream in(wave_, std::ios::binary);
        std::vector<char> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        int peak = 0;
        // Starts past the 44-byte WAV header, on an even byte, reading 16-bit samples.
        for (size_t i = std::max<size_t>(from, 44) & ~size_t(1); i + 1 < b.size(); i += 2)
            peak = std::max(peak, std::abs(int(int16_t(zel::common::rd16(reinterpret_cast<uint8_t*>(b.data()) + i)))));
        return peak;
    }
    static size_t heard_bytes() { return fs::exists(wave_) ? size_t(fs::file_size(wave_)) : 0; }

    static inline fs::path dir_;
    static inline std::string wave_;
};

}  // namespace

TEST_F(Music, MidiFileNames) {
    EXPECT_EQ(zel::game::midi_file_name(4), dir_.string() + "\\MUSICS\\004.MID");
    EXPECT_EQ(zel::game::midi_file_name(12), dir_.string() + "\\MUSICS\\012.MID");
    // Numbers are padded to three digits, and 100 still gains a leading zero, giving 0100.
    EXPECT_EQ(zel::game::midi_file_name(100), dir_.string() + "\\MUSICS\\0100.MID");
    std::snprintf(globals.game_folder, sizeof globals.game_folder, "/games/zel  ");
    // Trailing spaces in the folder are trimmed before the MUSICS part is added.
    EXPECT_EQ(zel::game::midi_file_name(7), "/games/zel\\MUSICS\\007.MID");
    // An empty game folder falls back to ".".
    globals.game_folder[0] = '\0';  // a folder too long to keep: the current one
    EXPECT_EQ(zel::game::midi_file_name(7), ".\\MUSICS\\007.MID");
}

TEST_F(Music, PlayingMusicStopsWhatPlayedAndOpensTheFile) {
    zel::game::play_music(4, 1);
    EXPECT_EQ(commands(), (Commands{open_of(4), "play midi"}));
    EXPECT_TRUE(zel::game::music.midi_open && zel::game::music.midi_loop);
    EXPECT_EQ(zel::game::music.last_music, 4);
    ticks(20);
    zel::game::play_cd_track(12, 4, 1);
    // Starting a CD track first stops and closes the MIDI music. Track 12 plays to 13, so only
    // that track.
    EXPECT_EQ(commands(), (Commands{"stop midi", "close midi", "play cdtrack from 12 to 13"}));
    EXPECT_TRUE(zel::game::music.cd_playing && !zel::game::music.midi_open);
    EXPECT_EQ(zel::game::music.cd_track, 12);
    // 29 is silence: it stops the CD track and the MIDI music and plays nothing.
    zel::game::play_music(29, 1);
    EXPECT_EQ(commands(), (Commands{"stop cdtrack"}));
    // A loop count of 3 opens and plays like 1. Silence 29 then closes it, but last_music keeps
    // 12.
    zel::game::play_music(12, 3);
    zel::game::play_music(29, 1);
    EXPECT_EQ(commands(), (Commands{open_of(12), "play midi", "stop midi", "close midi"}));
    EXPECT_FALSE(zel::game::music.midi_open || zel::game::music.cd_playing);
    EXPECT_EQ(zel::game::music.last_music, 12);  // 29 is not remembered
    zel::game::play_music(0, 1);
    zel::game::play_music(-3, 1);
    // Zero and negative numbers send nothing at all.
    EXPECT_EQ(commands(), Commands{});
}

TEST_F(Music, TheSwitchRestartsTheLastMidiMusicNotTheCdTrack) {
    zel::game::play_music(12, 1);
    ticks(100);
    zel::game::set_music_switch(0);
    // Turning the switch off stops and closes the music.
    EXPECT_EQ(commands(), (Commands{open_of(12), "play midi", "stop midi", "close midi"}));
    zel::game::play_music(4, 1);  // silenced by the switch
    EXPECT_EQ(commands(), Commands{});
    zel::game::set_music_switch(1);
    // Switching back on reopens 12, not 4, so a request made while off is neither played nor
    // remembered.
    EXPECT_EQ(commands(), (Commands{open_of(12), "play midi"}));  // from its beginning
    zel::game::play_cd_track(5, 12, 1);
    zel::game::set_music_switch(0);
    zel::game::set_music_switch(1);
    // With a CD track playing, off stops the CD and on reopens the last MIDI music. The CD track
    // is not resumed.
    EXPECT_EQ(commands(), (Commands{"stop midi", "close midi", "play cdtrack from 5 to 6", "stop cdtrack", open_of(12),
                                    "play midi"}));
    EXPECT_FALSE(zel::game::music.cd_playing);
}

TEST_F(Music, OnlyLoopingMusicIsRestartedWhenItEnds) {
    zel::game::play_music(4, 0);
    // 004.mid lasts two seconds, so after 300 ticks it has ended. With loop 0 the timer does not
    // even ask its status.
    ticks(300);  // two seconds of music have ended
    commands();
    zel::game::keep_music_looping();
    EXPECT_EQ(commands(), Commands{});  // loop 0: not even asked
    zel::game::play_music(4, 1);
    ticks(100);
    commands();
    zel::game::keep_music_looping();
    EXPECT_EQ(commands(), Commands{"status midi mode"});  // still playing
    ticks(150);
    zel::game::keep_music_looping();
    // After 250 ticks the two seconds have passed: status reports an end, so the music is rewound
    // and replayed.
    EXPECT_EQ(commands(), (Commands{"status midi mode", "seek midi to start", "play midi"}));
    ticks(100);
    zel::game::keep_music_looping();
    EXPECT_EQ(commands(), Commands{"status midi mode"});  // playing again
    zel::game::stop_midi();
    // stop_midi clears the loop flag, so stopped music is never restarted.
    EXPECT_FALSE(zel::game::music.midi_loop);
    zel::game::play_cd_track(7, 4, 1);
    commands();
    zel::game::keep_music_looping();  // no CD device here: the track is not playing
    // This fixture has no disc, so the track never reports playing and is restarted from 7 to 8 on
    // every check.
    EXPECT_EQ(commands(), (Commands{"status cdtrack mode", "play cdtrack from 7 to 8"}));
}

TEST_F(Music, AMissingFileIsSilenceThatTheTimerKeepsAsking) {
    zel::game::play_music(55, 1);
    // A missing file still sends open and play and marks MIDI as open.
    EXPECT_EQ(commands(), (Commands{open_of(55), "play midi"}));
    EXPECT_TRUE(zel::game::music.midi_open);
    zel::game::keep_music_looping();
    zel::game::keep_music_looping();
    // Each timer check finds it not playing and rewinds and replays, with no end.
    EXPECT_EQ(commands(), (Commands{"status midi mode", "seek midi to start", "play midi", "status midi mode",
                                    "seek midi to start", "play midi"}));
}

TEST_F(Music, PausingStopsAndResumingPlaysWhatWasPlaying) {
    zel::game::play_music(12, 1);
    ticks(50);
    commands();
    zel::game::pause_music();
    // Pausing only stops; it neither closes nor clears the flags, so resume can play again.
    EXPECT_EQ(commands(), Commands{"stop midi"});
    EXPECT_TRUE(zel::game::music.midi_open && zel::game::music.midi_loop);  // flags stay
    size_t at = heard_bytes();
    ticks(50);
    // Skips 4 × 4410 bytes of capture past the pause so fading notes are not counted.
    EXPECT_LT(peak_since(at + 4 * 4410), 300);  // silent once the notes have faded
    zel::game::resume_music();
    EXPECT_EQ(commands(), Commands{"play midi"});
    zel::game::play_cd_track(9, 4, 0);
    commands();
    zel::game::pause_music();
    zel::game::resume_music();
    // A paused CD track resumes by replaying the same range, from its start.
    EXPECT_EQ(commands(), (Commands{"stop cdtrack", "play cdtrack from 9 to 10"}));
}

TEST_F(Music, EffectsPlayOnlyWhenSwitchedOn) {
    // Music is silenced first so only the effect is heard.
    zel::game::play_music(29, 1);
    ticks(10);
    size_t at = heard_bytes();
    zel::game::set_effects_switch(0);
    zel::game::play_sound(5, 0);
    ticks(10);
    EXPECT_EQ(peak_since(at), 0);
    zel::game::set_effects_switch(1);
    zel::game::play_sound(0, 0);  // sound 0 is none
    ticks(10);
    EXPECT_EQ(peak_since(at), 0);
    zel::game::play_sound(5, 0);
    ticks(10);
    EXPECT_GT(peak_since(at), 10000);
    // Effects send no commands; they go straight to the sound output.
    EXPECT_EQ(commands(), Commands{});
}

TEST_F(Music, WithoutASoundDeviceNothingIsSent) {
    globals.sound_available = globals.effects_available = false;
    zel::game::play_music(4, 1);
    zel::game::play_cd_track(3, 4, 1);
    zel::game::set_music_switch(1);
    zel::game::stop_midi();
    zel::game::stop_cd();
    zel::game::close_cd();
    zel::game::play_sound(5, 1);
    EXPECT_EQ(commands(), Commands{});
    // With no sound device nothing is sent and no state is recorded as open or playing.
    EXPECT_FALSE(zel::game::music.midi_open || zel::game::music.cd_playing);
}

TEST_F(Music, ClosingTheCdStopsItFirst) {
    zel::game::close_cd();
    // close_cd stops the track before closing it, even when nothing was playing.
    EXPECT_EQ(commands(), (Commands{"stop cdtrack", "close cdtrack"}));
}
