// Music, CD tracks and sound from scripts, checked on the commands sent to
// the media command service; the waits and the three general operations.
#include <fstream>
#include <set>

#include "show_fixture.h"

using namespace zel::game;
using Commands = std::vector<std::string>;

namespace {

// Every test in this class needs a sound device, even a dummy one; without one it is skipped
// rather than failed.
class SoundOps : public ShowTest {
  protected:
    void SetUp() override {
        ShowTest::SetUp();
        // Skipping in SetUp means the test body never runs, so no test here can fail on a machine
        // without sound.
        if (!sound_) GTEST_SKIP() << "no sound device, not even the dummy one";
    }
    // The exact text the media command service must receive to open MIDI piece n, so the tests can
    // compare command lists by plain string equality.
    static std::string open_of(int n) { return "open " + midi_file_name(n) + " type sequencer alias midi"; }
};

TEST_F(SoundOps, SceneMusicPlaysOnceUnlessItIsAlreadyTheSceneMusicAndZeroAlwaysStops) {
    run("start:\n play_music 5, 0\n stop\n");
    EXPECT_EQ(commands(), (Commands{open_of(5), "play midi"}));
    EXPECT_EQ(globals.scene_music, 5);
    EXPECT_TRUE(music.midi_loop) << "once 0: the piece repeats";

    // commands() hands back only what was sent since it was last called, so an empty list here
    // means the repeated request sent nothing.
    run("start:\n play_music 5, 1\n stop\n");
    EXPECT_EQ(commands(), Commands{}) << "the same music goes on";

    run("start:\n play_music 6, 1\n stop\n");
    EXPECT_EQ(commands(), (Commands{"stop midi", "close midi", open_of(6), "play midi"}));
    EXPECT_FALSE(music.midi_loop) << "once 1: played once";

    run("start:\n play_music 12, 3\n stop\n");
    EXPECT_TRUE(music.midi_loop) << "other values keep their lowest bit";
    // Drains the commands from play_music 12, 3 so the next check sees only what play_music 0
    // sends.
    commands();

    run("start:\n play_music 0, 0\n stop\n");
    EXPECT_EQ(commands(), (Commands{"stop midi", "close midi"}));
    EXPECT_EQ(globals.scene_music, 0);
    // The second play_music 0 finds nothing open and sends nothing, so the list ends with a single
    // stop and close pair.
    run("start:\n play_music 12, 0\n play_music 0, 0\n play_music 0, 0\n stop\n");
    EXPECT_EQ(commands(), (Commands{open_of(12), "play midi", "stop midi", "close midi"}))
        << "0 stops whatever plays, and is never the music already playing";
}

TEST_F(SoundOps, StopMusicKeepsTheCdTrackWhenAsked) {
    // Track 3 becomes the range from 3 to 4, the track up to the next one.
    run("start:\n play_cd 3, 5, 0\n stop\n");
    EXPECT_EQ(commands(), (Commands{"play cdtrack from 3 to 4"}));
    EXPECT_TRUE(music.cd_loop) << "once 0: the track repeats";
    // Set directly so that stop_music has a scene music to clear.
    globals.scene_music = 5;
    // With its second argument 1, stop_music still clears the scene music but sends nothing and
    // leaves the CD track playing.
    run("start:\n stop_music 0, 1\n stop\n");
    EXPECT_EQ(commands(), Commands{});
    EXPECT_TRUE(music.cd_playing);
    EXPECT_EQ(globals.scene_music, 0);
    run("start:\n stop_music 0, 0\n stop\n");
    EXPECT_EQ(commands(), (Commands{"stop cdtrack"}));

    // The MIDI piece is stopped and closed before the CD track starts.
    run("start:\n play_music 5, 0\n play_cd 4, 5, 1\n stop_music 0, 0\n stop\n");
    EXPECT_EQ(commands(), (Commands{open_of(5), "play midi", "stop midi", "close midi", "play cdtrack from 4 to 5",
                                    "stop cdtrack"}));
    EXPECT_FALSE(music.cd_playing || music.midi_open);

    // In a battle, stop_music still stops what plays but leaves scene_music untouched.
    globals.in_battle = true;
    globals.scene_music = 7;
    run("start:\n stop_music 0, 0\n stop\n");
    EXPECT_EQ(globals.scene_music, 7) << "a battle keeps the scene music to come back to";
}

TEST_F(SoundOps, WithoutSoundNothingIsSent) {
    // With all four switches off, nothing reaches the service and even the requested scene music
    // is not recorded.
    globals.sound_available = globals.effects_available = globals.music_on = globals.effects_on = false;
    run("start:\n play_music 5, 0\n play_cd 3, 5, 0\n play_sound 1\n stop_music 0, 0\n stop\n");
    EXPECT_EQ(commands(), Commands{});
    EXPECT_EQ(globals.scene_music, 0);
}

TEST_F(SoundOps, BattleMusicAndFieldAreOnlyRemembered) {
    run("start:\n set_battle_music 12\n set_battle_field 3\n stop\n");
    EXPECT_EQ(globals.battle_music, 12);
    EXPECT_EQ(globals.battle_field, 3);
    EXPECT_EQ(commands(), Commands{});
}

// No sound requirement here, so these tests run even where SoundOps is skipped.
class GeneralOps : public ShowTest {};

TEST_F(GeneralOps, RandomSkipWithZeroOrOneGoesOnWithTheNextEntry) {
    load(
        "zero:\n random_skip 0\n stop_advance\n stop_advance\n stop_advance\n"
        "one:\n random_skip 1\n stop_advance\n stop_advance\n stop_advance\n"
        "three:\n random_skip 3\n stop_advance\n stop_advance\n stop_advance\n stop_advance\n");
    // Many runs, so a skip that is random for 0 or 1 would show: both must always stop two entries
    // after their label.
    for (int i = 0; i < 200; i++) {
        ASSERT_EQ(run_at("zero"), at("zero") + 2);
        ASSERT_EQ(run_at("one"), at("one") + 2);
    }
    std::set<int> seen;
    // With 300 draws each of the three offsets shows up; the set must hold exactly 2, 3 and 4,
    // nothing beyond.
    for (int i = 0; i < 300; i++) seen.insert(run_at("three") - at("three"));
    EXPECT_EQ(seen, (std::set<int>{2, 3, 4})) << "1 + floor(3u) entries on";
}

TEST_F(GeneralOps, FailClearsSucceededAndNopDoesNothing) {
    run("start:\n nop\n stop\n");
    // nop leaves script_succeeded at -1; only fail sets it to 0, and a later nop does not restore
    // it.
    EXPECT_EQ(script_succeeded, -1);
    run("start:\n fail\n nop\n stop\n");
    EXPECT_EQ(script_succeeded, 0);
}

TEST_F(GeneralOps, DelayWaitsTenthsOfASecondAndWaitKeyAKey) {
    long t0 = ticks();
    run("start:\n delay 7\n stop\n");
    // 7 tenths of a second is 70 ticks; one tick below and two above are allowed.
    EXPECT_GE(ticks() - t0, 69);
    EXPECT_LE(ticks() - t0, 72);
    // A delay presents no frame.
    EXPECT_TRUE(frames().empty());

    std::string path = (dir_ / "keys.txt").string();
    // The keys file makes Return arrive 40 ticks on, so wait_key must take at least 39 ticks and
    // leave last_key at 2.
    std::ofstream(path) << "+40 tap Return\n";
    ASSERT_EQ(zel::abi::zel_host_keys(path.c_str()), 0);
    t0 = ticks();
    run("start:\n wait_key\n stop\n");
    EXPECT_GE(ticks() - t0, 39);
    EXPECT_EQ(globals.last_key, 2);
}

}  // namespace
