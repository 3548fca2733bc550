// The demo's own battle content, with its tables and scripts loaded: Qiu's
// staff sweeps, the lamp oil thrown, the crab's venom, the warden's magic
// and its call for a blob. The demo's battles played
// from keys are in tests/game/test_battles.cpp; these look at the pieces.
#include "battle_scripts.h"

#include "game/battle/actions.h"
#include "game/core/items.h"

#include <memory>
#include <unistd.h>

#ifdef ZEL_DEMO_GAME

using namespace zel::game;

namespace {

// Demo object and enemy numbers (tables/objects.txt, enemies.txt, teams.txt).
constexpr int kOil = 74, kShards = 83, kVenom = 84, kBlob = 91;
constexpr int kBlobs = 1, kWardenTeam = 3;

class DemoContent : public battle_test::InBattle {
  protected:
    // The demo's tables in place of the fixture's for one test; the
    // fixture's come back afterwards, for the tests that follow.
    void SetUp() override {
        battle_test::InBattle::SetUp();
        if (IsSkipped()) return;
        zel::game::end_battle(zel::game::kNoBattle);
        saved_ = std::make_unique<Tables>(tables);
        char cwd[1024];
        ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
        ASSERT_EQ(chdir(ZEL_DEMO_GAME), 0);
        load_tables();
        ASSERT_EQ(chdir(cwd), 0);
        // Lin and Qiu as a new game has them.
        globals.party_last = 1;
        working.party[0].role = 0;
        working.party[1].role = 1;
    }
    void TearDown() override {
        battle_test::InBattle::TearDown();
        if (saved_) tables = *saved_;
    }
    std::unique_ptr<Tables> saved_;
};

}  // namespace

TEST_F(DemoContent, QiusStaffSweepsEveryBlob) {
    start(kBlobs);
    ASSERT_EQ(role_attr(1, 4), 1);  // the sweep attribute of the staff's bearer
    member_attack(1, 0);
    EXPECT_LT(enemy(0).hp, 10);
    EXPECT_LT(enemy(1).hp, 10);
    // Lin has no staff: his strike reaches one blob.
    start(kBlobs);
    member_attack(0, 1);
    EXPECT_EQ(enemy(0).hp, 10);
    EXPECT_LT(enemy(1).hp, 10);
}

TEST_F(DemoContent, TheLampOilBurnsTheEnemyItIsThrownAt) {
    add_item(kOil, 2);
    start(kBlobs);
    action(0) = BattleAction{1, kActThrowItem, kOil, 0, 0};
    throw_item(0, 1);
    EXPECT_EQ(enemy(1).hp, 10 - 24);
    EXPECT_EQ(enemy(0).hp, 10);
    EXPECT_EQ(count_item(kOil), 1);
}

TEST_F(DemoContent, TheCrabsVenomIsGivenByTheClawAndBitesEveryRound) {
    start(kBlobs);
    int hp = role_attr(0, 9);
    // The claw's strike runs the venom's script with an enemy acting.
    battle_state.enemy_acting = 1;
    run_slot_script(0, object_script(kVenom, 2));
    battle_state.enemy_acting = 0;
    ASSERT_EQ(poison_slot(0, 0).object, kVenom);
    EXPECT_EQ(role_attr(0, 9), hp);  // given, not yet biting
    // The end of a round runs the poison slot's script: it bites.
    run_slot_script(0, poison_slot(0, 0).script);
    EXPECT_EQ(role_attr(0, 9), hp - 3);
    run_slot_script(0, poison_slot(0, 0).script);
    EXPECT_EQ(role_attr(0, 9), hp - 6);
    EXPECT_EQ(poison_slot(1, 0).object, 0);  // one slot, however often it strikes
}

TEST_F(DemoContent, TheWardenCastsAndCallsOneBlobWhenHurt) {
    start(kWardenTeam);
    // Places 0 and 2 are empty, the warden stands in the middle.
    ASSERT_EQ(battle_state.enemy_count, 3);
    ASSERT_EQ(enemy(0).object, 0);
    EnemyInstance& warden = enemy(1);
    EXPECT_EQ(enemy_record(1).magic, kShards);
    EXPECT_EQ(enemy_record(1).magic_rate, 4);
    // Unhurt it waits.
    run_slot_script(1, warden.round_script);
    EXPECT_EQ(living_enemies(), 1);
    // Below three fifths of its HP it calls a blob, once.
    warden.hp = int16_t(enemy_record(1).hp / 2);
    run_slot_script(1, warden.round_script);
    EXPECT_EQ(living_enemies(), 2);
    EXPECT_EQ(enemy(0).object, kBlob);
    enemy(0).hp = 0;
    run_slot_script(1, warden.round_script);
    EXPECT_EQ(living_enemies(), 1);
}

#endif
