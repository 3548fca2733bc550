// The game disc and its CD audio.
#include "media_fixture.h"

namespace {

using CdDisc = MediaTest;

}  // namespace

// Runs first: the disc folder is empty until the test puts 1.avi there.
TEST_F(CdDisc, TheDiscCountsOnlyWithItsFirstClipAndIsLookedForOnce) {
    // Drains the command log so the checks below see only what InitCD sends.
    commands();
    // Without 1.avi in the disc folder InitCD returns 1 and opens no CD audio device.
    EXPECT_EQ(InitCD(), 1);
    EXPECT_EQ(commands(), "");  // no CD audio device without the disc
    EXPECT_EQ(status("cdtrack"), "");
    commands();
    // The file is named in upper case, yet it counts, so the disc is recognised whatever the case
    // of the clip's name.
    write(disc_ / "1.AVI", {});  // any case
    EXPECT_EQ(InitCD(), 0);
    EXPECT_EQ(commands(), "open cdaudio alias cdtrack\nset cdtrack time format tmsf\n");
    EXPECT_EQ(status("cdtrack"), "stopped");
    // The second InitCD succeeds without searching again: the search count stays at one and the
    // root keeps its trailing slash.
    EXPECT_EQ(InitCD(), 0);
    EXPECT_EQ(zel::engine::cd_drive_searches(), 1);
    EXPECT_EQ(zel::engine::cd_drive_root(), disc_.string() + "/");
}

TEST_F(CdDisc, TracksPlayFromTheirFilesOneAfterAnother) {
    write(disc_ / "1.avi", {});
    ASSERT_EQ(InitCD(), 0);
    // Track n is looked for as trackNN.wav in any case. Track 3 is half a second at 22050 Hz, so a
    // rate other than the output's must also play.
    write(disc_ / "TRACK02.WAV", tone_wave(1.0, 440));
    write(disc_ / "track03.wav", tone_wave(0.5, 660, 22050));
    char reply[32];
    size_t at = heard_bytes();
    // "to" is the track after the last one played, so "from 2 to 3" plays only track 2. Its
    // one-second tone is heard 50 ticks in and has ended by 110.
    ASSERT_EQ(zel_mci_send("play cdtrack from 2 to 3", reply, 30), 0);
    ticks(50);
    EXPECT_EQ(status("cdtrack"), "playing");
    EXPECT_GT(peak_since(at), 8000);
    ticks(60);
    EXPECT_EQ(status("cdtrack"), "stopped");  // track 2 only
    // Track 2 lasts 1.0 s and track 3 0.5 s, so at 120 ticks track 3 is playing and by 160 both
    // have ended.
    ASSERT_EQ(zel_mci_send("play cdtrack from 2 to 4", reply, 30), 0);
    ticks(120);
    EXPECT_EQ(status("cdtrack"), "playing");  // into track 3
    ticks(40);
    EXPECT_EQ(status("cdtrack"), "stopped");
    ASSERT_EQ(zel_mci_send("play cdtrack from 2 to 3", reply, 30), 0);
    ticks(20);
    zel_mci_send("stop cdtrack", reply, 30);
    EXPECT_EQ(status("cdtrack"), "stopped");
    at = heard_bytes();
    ticks(10);
    // After stop, nothing more is written to the sound output.
    EXPECT_EQ(peak_since(at), 0);
    // Track 9 has no file, so the play is refused and the state stays stopped.
    EXPECT_EQ(zel_mci_send("play cdtrack from 9 to 10", reply, 30), zel::core::kMediaOutOfRange);
    EXPECT_EQ(status("cdtrack"), "stopped");
}

TEST_F(CdDisc, ADamagedTrackIsSilenceNotACrash) {
    write(disc_ / "1.avi", {});
    ASSERT_EQ(InitCD(), 0);
    std::vector<uint8_t> cut = tone_wave(1.0, 440);
    // The file is cut to 60 bytes and the header's data length is set far past the 16 bytes that
    // remain.
    cut.resize(60);
    zel::common::wr32(cut.data() + 40, 0x7FFFFFF0);
    write(disc_ / "track04.wav", cut);
    // Three thousand bytes of a single repeated value under an .ogg name.
    write(disc_ / "track05.ogg", std::vector<uint8_t>(3000, 0x4F));
    char reply[32];
    for (const char* cmd : {"play cdtrack from 4 to 5", "play cdtrack from 5 to 6"}) {
        int32_t r = zel_mci_send(cmd, reply, 30);
        ticks(30);
        // A damaged track may be refused outright, or accepted and found stopped after 30 ticks.
        // Either way the call must return.
        EXPECT_TRUE(r != 0 || status("cdtrack") == "stopped") << cmd;
    }
}

TEST_F(CdDisc, AnAudioDiscPlaysThroughLibcdio) {
    // A disc image with one audio track of a second.
    size_t sectors = 75;
    std::vector<uint8_t> wave = tone_wave(1.0, 330);
    // 75 sectors of 2352 bytes hold exactly one second of 44100 Hz 16-bit stereo: 75 × 2352 =
    // 176400 = 44100 × 4.
    std::vector<uint8_t> bin(sectors * 2352, 0);
    // Only the PCM after the 44-byte WAV header is copied, since a raw audio track carries no
    // header.
    std::memcpy(bin.data(), wave.data() + 44, std::min(bin.size(), wave.size() - 44));
    write(disc_ / "image" / "disc.bin", bin);
    std::string cue = "FILE \"disc.bin\" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n";
    write(disc_ / "image" / "disc.cue", std::vector<uint8_t>(cue.begin(), cue.end()));
    // The engine's cdtrack device is closed before the drive is opened directly through the
    // platform layer.
    zel_mci_send("close cdtrack", nullptr, 0);
    zel::platform::CdDrive drive;
    drive.device = (disc_ / "image" / "disc.cue").string();
    ASSERT_EQ(zel::platform::cd_audio_open(drive), 0);
    size_t at = heard_bytes();
    // Plays track 1 only: 50 ticks in it is audible, and by 110 ticks the second of audio is over.
    ASSERT_EQ(zel::platform::cd_audio_play(1, 2), 0);
    ticks(50);
    EXPECT_TRUE(zel::platform::cd_audio_playing());
    EXPECT_GT(peak_since(at), 8000);
    ticks(60);
    EXPECT_FALSE(zel::platform::cd_audio_playing());
    // The image has one track, so asking for track 2 fails.
    EXPECT_NE(zel::platform::cd_audio_play(2, 3), 0);  // no second track
    zel::platform::cd_audio_close();
}
