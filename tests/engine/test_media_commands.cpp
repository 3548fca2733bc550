// The media command service: the command strings, the MIDI sequencer
// behind them, and MIDI rendered through FluidSynth.
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "common/common.h"
#include "engine/core/core.h"
#include "engine_fixture.h"
#include "smf_fixture.h"

namespace {

// Each test gets a fresh folder from mkdtemp with a Musics subfolder, and runs inside it. The
// destructor closes the midi alias before restoring the old folder and deleting the new one, so a
// device a test left open does not carry over to the next test; the null reply with length 0 asks
// for no answer text.
struct MusicFolder {
    std::filesystem::path old = std::filesystem::current_path();
    std::filesystem::path dir;
    MusicFolder() {
        char tmpl[] = "/tmp/zel-media-XXXXXX";
        dir = mkdtemp(tmpl);
        std::filesystem::current_path(dir);
        std::filesystem::create_directory(dir / "Musics");
    }
    ~MusicFolder() {
        zel_mci_send("close midi", nullptr, 0);
        std::filesystem::current_path(old);
        std::filesystem::remove_all(dir);
    }
    // The name is relative to the folder, so "Musics/004.mid" lands in the subfolder made above.
    void write(const std::string& name, const std::vector<uint8_t>& bytes) const {
        zel::common::write_whole_file((dir / name).string(), bytes.data(), bytes.size());
    }
};

// The playback checks below count 30 ticks as 0.3 s, so each tick stands for 10 ms of clock time.
void ticks(int n) {
    for (int i = 0; i < n; i++) zel::platform::clock_wait();
}

// The buffer is prefilled with 'x' so that a reply the service did not write shows as x's instead
// of stale bytes; a written reply is the mode word, such as "stopped" or "playing".
std::string status(const char* alias) {
    char reply[32];
    std::memset(reply, 'x', sizeof reply);
    std::string cmd = std::string("status ") + alias + " mode";
    zel_mci_send(cmd.c_str(), reply, 30);
    return reply;
}

using MediaCommands = HeadlessEngine;

}  // namespace

// The path keeps its spaces and backslashes; an "avivideo!" prefix splits into type and element; a
// bare device name fills device, not element; and the handle, about 2^47, needs a 64-bit field.
TEST(MediaCommandText, CommandsParseAsTheDevicesNeedThem) {
    zel::core::MediaCommand c;
    ASSERT_EQ(zel::core::parse_media_command("open /a b/c\\MUSICS\\004.MID type sequencer alias midi", c), 0);
    EXPECT_EQ(c.verb, "open");
    EXPECT_EQ(c.element, "/a b/c\\MUSICS\\004.MID");
    EXPECT_EQ(c.type, "sequencer");
    EXPECT_EQ(c.alias, "midi");
    ASSERT_EQ(zel::core::parse_media_command("open cdaudio alias cdtrack", c), 0);
    EXPECT_EQ(c.device, "cdaudio");
    EXPECT_EQ(c.alias, "cdtrack");
    EXPECT_TRUE(c.element.empty());
    ASSERT_EQ(zel::core::parse_media_command("open avivideo!/d/1.avi alias avi", c), 0);
    EXPECT_EQ(c.type, "avivideo");
    EXPECT_EQ(c.element, "/d/1.avi");
    ASSERT_EQ(zel::core::parse_media_command("play cdtrack from 12 to 13", c), 0);
    EXPECT_TRUE(c.has_from && c.has_to);
    EXPECT_EQ(c.from, 12);
    EXPECT_EQ(c.to, 13);
    ASSERT_EQ(zel::core::parse_media_command("seek midi to start", c), 0);
    EXPECT_EQ(c.item, "start");
    ASSERT_EQ(zel::core::parse_media_command("set cdtrack time format tmsf", c), 0);
    EXPECT_EQ(c.item, "time format tmsf");
    ASSERT_EQ(zel::core::parse_media_command("put avi destination at 32 60 576 360", c), 0);
    EXPECT_EQ(c.values[0], 32);
    EXPECT_EQ(c.values[3], 360);
    ASSERT_EQ(zel::core::parse_media_command("window avi handle 140737488355328", c), 0);
    EXPECT_EQ(c.handle, 140737488355328LL);
    ASSERT_EQ(zel::core::parse_media_command("play avi window from 0", c), 0);
    EXPECT_TRUE(c.window);
    ASSERT_EQ(zel::core::parse_media_command("stop avi wait", c), 0);
    EXPECT_TRUE(c.wait);

    // Each malformed text maps to one specific error code: 99999999999 is beyond 32 bits, so it
    // counts as a bad number, and destination needs all four values.
    struct Bad {
        const char* text;
        int32_t error;
    } bad[] = {
        {"", zel::core::kMediaBadCommand},
        {"dance midi", zel::core::kMediaBadCommand},
        {"play", zel::core::kMediaMissingValue},
        {"open", zel::core::kMediaMissingValue},
        {"open alias x", zel::core::kMediaMissingValue},
        {"play cdtrack from", zel::core::kMediaMissingValue},
        {"play cdtrack from x", zel::core::kMediaBadNumber},
        {"play cdtrack from 99999999999", zel::core::kMediaBadNumber},
        {"play midi sideways", zel::core::kMediaBadKeyword},
        {"status midi", zel::core::kMediaMissingValue},
        {"put avi destination at 1 2 3", zel::core::kMediaMissingValue},
    };
    for (const auto& b : bad) EXPECT_EQ(zel::core::parse_media_command(b.text, c), b.error) << b.text;
}

TEST_F(MediaCommands, TheSequencerPlaysStopsRewindsAndEnds) {
    MusicFolder folder;
    folder.write("Musics/004.mid", make_smf(2));  // one second
    char reply[32];
    // Windows path names: backslashes, any case.
    std::string open = "open " + folder.dir.string() + "\\MUSICS\\004.MID type sequencer alias midi";
    ASSERT_EQ(zel_mci_send(open.c_str(), reply, 30), 0);
    EXPECT_EQ(zel_mci_send(open.c_str(), reply, 30), zel::core::kMediaAliasInUse);
    EXPECT_EQ(status("midi"), "stopped");
    ASSERT_EQ(zel_mci_send("play midi", reply, 30), 0);
    ticks(30);
    EXPECT_EQ(status("midi"), "playing");
    // Stopping keeps the place: 0.3 s played, 0.7 s to go.
    zel_mci_send("stop midi", reply, 30);
    // While stopped, 200 ticks pass without moving the place: 0.3 s played, 0.7 s still to go.
    ticks(200);
    EXPECT_EQ(status("midi"), "stopped");
    zel_mci_send("play midi", reply, 30);
    // After 60 more ticks 0.9 s have played, so it is still playing; 30 ticks later 1.2 s have
    // passed and the one-second piece has ended.
    ticks(60);
    EXPECT_EQ(status("midi"), "playing");
    ticks(30);
    EXPECT_EQ(status("midi"), "stopped");  // the piece ended
    zel_mci_send("play midi", reply, 30);
    ticks(5);
    EXPECT_EQ(status("midi"), "stopped");  // and stays at its end
    // Only a seek to start lets play run from the beginning again.
    zel_mci_send("seek midi to start", reply, 30);
    zel_mci_send("play midi", reply, 30);
    ticks(80);
    EXPECT_EQ(status("midi"), "playing");  // from the beginning again
    EXPECT_EQ(zel_mci_send("close midi", reply, 30), 0);
    // Once closed, the alias names no device.
    EXPECT_EQ(zel_mci_send("play midi", reply, 30), zel::core::kMediaNoDevice);
}

// A damaged file may either open or be refused; the test only requires that both outcomes stay
// usable.
TEST_F(MediaCommands, MissingAndDamagedMidiFilesFailQuietly) {
    MusicFolder folder;
    std::vector<uint8_t> good = make_smf(3);
    std::vector<uint8_t> cut(good.begin(), good.begin() + 30);
    std::vector<uint8_t> long_track = good;
    long_track[21] = 0x7F;  // a track length far past the file
    std::vector<uint8_t> junk(200, 0xFF);
    std::memcpy(junk.data(), "MThd\0\0\0\6\0\1\xFF\xFF\0\0", 14);
    std::vector<uint8_t> no_header = {'R', 'I', 'F', 'F', 0, 0, 0, 0};
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    } cases[] = {{"cut", cut}, {"long track", long_track}, {"junk tracks", junk}, {"not MIDI", no_header}};
    char reply[32];
    EXPECT_EQ(zel_mci_send("open /nowhere/MUSICS/001.MID type sequencer alias midi", reply, 30),
              zel::core::kMediaFileNotFound);
    for (const auto& c : cases) {
        folder.write("bad.mid", c.bytes);
        int32_t r = zel_mci_send("open bad.mid type sequencer alias midi", reply, 30);
        // When the open succeeds, play, seek, replay and close must still work on the bad data.
        if (r == 0) {
            zel_mci_send("play midi", reply, 30);
            ticks(50);
            zel_mci_send("seek midi to start", reply, 30);
            zel_mci_send("play midi", reply, 30);
            ticks(20);
            EXPECT_EQ(zel_mci_send("close midi", reply, 30), 0) << c.name;
        } else {
            // When the open is refused, the alias must not be left registered.
            EXPECT_EQ(zel_mci_send("play midi", reply, 30), zel::core::kMediaNoDevice) << c.name;
        }
    }
}

TEST_F(MediaCommands, EveryCommandIsLogged) {
    // This first call empties whatever earlier tests logged.
    zel_mci_log(nullptr, 0, 1);
    char reply[32];
    // No cdtrack device is open, yet the failing command is still expected in the log.
    zel_mci_send("stop cdtrack", reply, 30);
    zel_mci_send("status midi mode", reply, 30);
    char log[256];
    // Reading with the last argument 1 also clears, so the next read returns 0.
    int32_t n = zel_mci_log(log, sizeof log, 1);
    EXPECT_EQ(std::string(log), "stop cdtrack\nstatus midi mode\n");
    EXPECT_EQ(n, int32_t(std::strlen(log)));
    EXPECT_EQ(zel_mci_log(log, sizeof log, 0), 0);
}

TEST(MidiRender, AMidiFileRendersToSoundThroughTheSoundFont) {
    // The test is skipped, not failed, when no SoundFont is found.
    if (zel::platform::soundfont_path().empty()) GTEST_SKIP() << "no General MIDI SoundFont installed";
    std::vector<int16_t> pcm;
    // The work path carries the process id so that parallel test runs do not share a folder.
    ASSERT_TRUE(zel::platform::midi_render(make_smf(4, 73), 10, pcm, "/tmp/zel-render-" + std::to_string(getpid())));
    // Two seconds of music, and the release of the last note.
    EXPECT_GE(pcm.size(), size_t(2 * zel::platform::kAudioRate * 2));
    int peak = 0;
    double energy = 0;
    for (int16_t s : pcm) {
        peak = std::max(peak, std::abs(int(s)));
        energy += double(s) * s;
    }
    // A peak above 2000 and a mean square above 1e4 (RMS over 100) show that real sound was
    // rendered, not near-silence.
    EXPECT_GT(peak, 2000);
    EXPECT_GT(energy / double(pcm.size()), 1e4);
}
