// Rewards of a victory: the experience shared by the counts, rises of the
// kinds and of the main level one at a time, level 99, fallen members, and
// a victory worth nothing.
#include "battle_scripts.h"

#include <algorithm>

#include "game/battle/rewards.h"
#include "game/core/engine.h"
#include "game/core/music.h"

#ifdef ZEL_DEMO_GAME

using namespace zel::game;
using battle_test::InBattle;
using battle_test::op;
using battle_test::script;

namespace {

class Rewards : public InBattle {
  protected:
    void SetUp() override {
        InBattle::SetUp();
        if (IsSkipped()) return;
        std::copy(std::begin(tables.level_table), std::end(tables.level_table), saved_levels_);
    }
    void TearDown() override {
        std::copy(std::begin(saved_levels_), std::end(saved_levels_), tables.level_table);
        InBattle::TearDown();
    }
    // A level table no reward of these tests leaves.
    static void no_rises() { std::fill(std::begin(tables.level_table), std::end(tables.level_table), int16_t(30000)); }
    // Game time, in ticks, that distributing the reward took.
    static int ticks_of(int reward) {
        uint32_t t0 = zel::abi::zel_host_clock();
        distribute_experience(reward);
        return int(zel::abi::zel_host_clock() - t0) / 10;
    }
    int16_t saved_levels_[kLevelTableBytes / 2];
};

}  // namespace

TEST_F(Rewards, TheSevenKindsShareTwiceTheRewardByTheirCounts) {
    no_rises();
    experience(1, 0).count = 2;
    experience(3, 0).count = 2;
    role_attr(2, 9) = 0;  // fallen: nothing
    distribute_experience(10);
    EXPECT_EQ(experience(0, 0).points, 10);
    EXPECT_EQ(experience(1, 0).points, 10);  // 20 / 4 x 2
    EXPECT_EQ(experience(3, 0).points, 10);
    for (int k : {2, 4, 5, 6, 7}) EXPECT_EQ(experience(k, 0).points, 0) << k;
    // No counts at all: the main level only.
    EXPECT_EQ(experience(0, 1).points, 10);
    for (int k = 1; k < kExperienceKinds; k++) EXPECT_EQ(experience(k, 1).points, 0) << k;
    for (int k = 0; k < kExperienceKinds; k++) EXPECT_EQ(experience(k, 2).points, 0) << k;
    EXPECT_EQ(experience(0, 0).level, 1);  // the main level's kind follows the role's level
}

TEST_F(Rewards, SharesAreRoundedHalfToEven) {
    no_rises();
    experience(1, 0).count = 1;
    experience(3, 0).count = 3;
    role_attr(1, 9) = role_attr(2, 9) = 0;
    distribute_experience(5);
    EXPECT_EQ(experience(1, 0).points, 2);  // 2.5
    EXPECT_EQ(experience(3, 0).points, 8);  // 7.5
}

TEST_F(Rewards, AKindRisesItsAttributeByOneOrTwo) {
    role_attr(1, 9) = role_attr(2, 9) = 0;
    experience(1, 0).count = 1;  // all the kinds' share goes to HP
    experience(1, 0).level = 0;  // 10 points leave level 0 (the demo's table)
    role_attr(0, 7) = 998;
    role_attr(0, 9) = 90;
    int ticks = ticks_of(10);
    int gain = role_attr(0, 9) - 90;
    EXPECT_TRUE(gain == 1 || gain == 2) << gain;
    EXPECT_EQ(role_attr(0, 7), 999);  // at most 999
    EXPECT_EQ(experience(1, 0).level, 1);
    EXPECT_EQ(experience(1, 0).points, 10);
    EXPECT_EQ(experience(0, 0).level, 1);  // 10 of the 16 that level 1 needs
    EXPECT_EQ(ticks, 310 + 180);
}

TEST_F(Rewards, SeveralLevelsRiseOneAtATime) {
    role_attr(1, 9) = role_attr(2, 9) = 0;
    role_attr(0, 9) = 30;
    // Levels 1, 2 and 3 need 16, 23 and 32 points.
    int ticks = ticks_of(16 + 23 + 32);
    EXPECT_EQ(role_attr(0, 6), 4);
    EXPECT_EQ(experience(0, 0).level, 4);
    EXPECT_EQ(experience(0, 0).points, 0);
    EXPECT_GE(role_attr(0, 7), 100 + 3 * 10);
    EXPECT_LE(role_attr(0, 7), 100 + 3 * 17);
    EXPECT_EQ(role_attr(0, 9), role_attr(0, 7));  // each rise fills HP and MP
    EXPECT_EQ(role_attr(0, 10), role_attr(0, 8));
    EXPECT_GE(role_attr(0, 17), 30 + 3 * 4);
    EXPECT_EQ(role_attr(0, 21), 10 + 3 * 2);
    EXPECT_EQ(ticks, 310 + 3 * 200);  // a box and a wait for each level
}

TEST_F(Rewards, AtLevelNinetyNineThePointsAreSpentWithoutEffect) {
    role_attr(1, 9) = role_attr(2, 9) = 0;
    role_attr(0, 6) = 99;
    int need = tables.level_table[99];
    ASSERT_GT(need, 0);
    int ticks = ticks_of(need + 5);
    EXPECT_EQ(role_attr(0, 6), 99);
    EXPECT_EQ(experience(0, 0).level, 99);
    EXPECT_EQ(experience(0, 0).points, 5);
    EXPECT_EQ(role_attr(0, 7), 100);
    EXPECT_EQ(ticks, 310);  // no message
}

TEST_F(Rewards, ALevelThatCannotBeLeftStopsTheRises) {
    role_attr(1, 9) = role_attr(2, 9) = 0;
    tables.level_table[1] = 0;  // damaged data
    distribute_experience(100);
    EXPECT_EQ(role_attr(0, 6), 1);
    EXPECT_EQ(experience(0, 0).points, 100);
}

TEST_F(Rewards, AFallenMemberGetsNoExperienceButLearnsAndRises) {
    learning(0, 1) = LevelMagicEntry{1, 80};
    role_attr(1, 9) = 0;
    role_attr(1, 10) = 4;
    end_battle(kVictory);
    EXPECT_EQ(globals.money, 14);
    EXPECT_EQ(experience(0, 1).points, 0);
    EXPECT_EQ(experience(0, 0).points, 20 - 16);  // the others rose a level
    EXPECT_EQ(role_attr(0, 6), 2);
    EXPECT_EQ(role_attr(1, 6), 1);
    EXPECT_EQ(role_attr(1, 32), 80);
    EXPECT_EQ(role_attr(1, 9), 50);  // half of its maximum
    EXPECT_EQ(role_attr(1, 10), 4 + (20 - 4) / 2);
}

TEST_F(Rewards, AVictoryWorthNothingShowsNothingButStillEndsAsOne) {
    tables.enemies[0].experience = tables.enemies[1].experience = 0;
    tables.enemies[0].money = tables.enemies[1].money = 0;
    tables.enemies[0].collect_value = 3;
    object(5).w[3] = int16_t(script({op(51, 0)}));  // the defeat script collects
    start(1);
    role_attr(0, 9) = 40;
    globals.collect_value = 0;
    globals.sound_available = globals.music_on = true;
    music.last_music = -7;
    auto before = screen();
    uint32_t t0 = zel::abi::zel_host_clock();
    end_battle(kVictory);
    EXPECT_EQ(zel::abi::zel_host_clock() - t0, 0u);  // no box waits
    EXPECT_EQ(screen(), before);
    EXPECT_EQ(music.last_music, -7);      // no victory music
    EXPECT_EQ(globals.collect_value, 3);  // the defeat script ran
    EXPECT_EQ(role_attr(0, 9), 70);       // the half healing
    globals.sound_available = globals.music_on = false;
}

TEST_F(Rewards, TheVictoryMusicSaysWhetherTheBattleCouldBeFled) {
    globals.sound_available = globals.music_on = true;
    end_battle(kVictory);
    EXPECT_EQ(music.last_music, 3);  // flee permission 1
    set_up_battle(1, 0);
    show_battle_field();
    end_battle(kVictory);
    EXPECT_EQ(music.last_music, 2);
    stop_midi();
    globals.sound_available = globals.music_on = false;
}

#endif
