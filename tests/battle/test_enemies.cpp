// Enemy behaviour: the magic rate and silence, the turn script, blocks
// and covers, the damage cap, the divisors of enemy magic, strike
// statuses, the party's calls for its protector, and confused enemies.
#include "battle_scripts.h"

#include "game/battle/actions.h"
#include "game/battle/enemies.h"
#include "game/core/engine.h"
#include "game/core/random.h"

#ifdef ZEL_DEMO_GAME

using namespace zel::game;
using battle_test::InBattle;
using battle_test::op;
using battle_test::script;

namespace {

class Enemies : public InBattle {
  protected:
    void SetUp() override {
        InBattle::SetUp();
        if (IsSkipped()) return;
        // Magic object 310: magic 30, one member, power 5; its effect
        // script leaves a mark (the sway step) to tell a cast.
        object(310).w[0] = 30;
        object(310).w[2] = int16_t(script({op(107, 7)}));
        tables.magic[30] = MagicRecord{};
        tables.magic[30].power = 5;
    }
    void heal_all() {
        for (int m = 0; m < 3; m++) role_attr(m, 9) = 100;
        update_poses();
    }
    // One turn of enemy 0 on member q: 'c' cast, 'a' attacked, '-' lost.
    char turn(int q = 0) {
        heal_all();
        battle_state.sway_step = 0;
        buffers.menu_scratch[10 + q] = 77;  // an attack writes its block code here
        enemy_turn(0, q, 0);
        if (battle_state.sway_step == 7) return 'c';
        return buffers.menu_scratch[10 + q] == 77 ? '-' : 'a';
    }
};

}  // namespace

TEST_F(Enemies, MagicRateTenAlwaysCastsAndZeroNever) {
    enemy_record(0).magic = 310;
    enemy_record(0).magic_rate = 10;
    for (int i = 0; i < 12; i++) EXPECT_EQ(turn(), 'c') << i;
    enemy_record(0).magic_rate = 0;
    for (int i = 0; i < 12; i++) EXPECT_EQ(turn(), 'a') << i;
}

TEST_F(Enemies, ASilencedEnemyLosesHalfItsCastsAndAttacksOtherwise) {
    enemy_record(0).magic = 310;
    enemy_record(0).magic_rate = 10;
    enemy_status(kStatusSilenced, 0) = 99;
    int lost = 0, attacks = 0;
    for (int i = 0; i < 40; i++) {
        char t = turn();
        EXPECT_NE(t, 'c');
        lost += t == '-';
        attacks += t == 'a';
    }
    EXPECT_EQ(lost + attacks, 40);
    EXPECT_GE(lost, 10);
    EXPECT_LE(lost, 30);
    // When the magic draw fails there is nothing to lose: it attacks.
    enemy_record(0).magic_rate = 0;
    for (int i = 0; i < 10; i++) EXPECT_EQ(turn(), 'a') << i;
}

TEST_F(Enemies, ANegativeMagicMakesTheEnemySkipItsCastingTurns) {
    enemy_record(0).magic = -1;
    enemy_record(0).magic_rate = 10;
    EXPECT_EQ(turn(), '-');
    EXPECT_EQ(battle_state.enemy_acting, 1);  // until the next member's place
}

TEST_F(Enemies, TheTurnScriptRunsBeforeTheTurn) {
    // The script gives the enemy its magic, at rate 10 (operand 0).
    enemy(0).turn_script = script({op(103, 310, 0)});
    EXPECT_EQ(turn(), 'c');
    EXPECT_EQ(enemy_record(0).magic_rate, 10);
}

TEST_F(Enemies, AnAbleMemberBlocksAboutFortyOnePerCent) {
    int blocks = 0, n = 200;
    for (int i = 0; i < n; i++) {
        heal_all();
        enemy_attack(0, 0, 47, 0);
        int code = buffers.menu_scratch[10];
        EXPECT_TRUE(code == -1 || code == 0) << code;
        if (code == -1) {
            blocks++;
            EXPECT_EQ(role_attr(0, 9), 100);  // no damage
        } else {
            EXPECT_LT(role_attr(0, 9), 100);
        }
    }
    EXPECT_GE(blocks, n * 30 / 100);
    EXPECT_LE(blocks, n * 52 / 100);
}

TEST_F(Enemies, AWeakMemberIsCoveredByItsProtector) {
    role_attr(0, 31) = 2;  // role 2 (member 2) covers role 0
    int covers = 0, n = 120;
    for (int i = 0; i < n; i++) {
        heal_all();
        role_attr(0, 9) = 15;  // weak: a fifth of its maximum or less
        update_poses();
        ASSERT_EQ(able(0), 1);
        enemy_attack(0, 0, 47, 0);
        int code = buffers.menu_scratch[10];
        EXPECT_TRUE(code == 1 || code == -12) << code;  // never a block of its own
        if (code == -12) {
            covers++;
            EXPECT_EQ(role_attr(0, 9), 15);
        }
    }
    EXPECT_GE(covers, n * 28 / 100);
    EXPECT_LE(covers, n * 55 / 100);

    // A protector who cannot act covers nobody.
    member_status(kStatusFrozen, 2) = 9;
    for (int i = 0; i < 20; i++) {
        role_attr(0, 9) = 15;
        update_poses();
        enemy_attack(0, 0, 47, 0);
        EXPECT_EQ(buffers.menu_scratch[10], 1);
    }
}

TEST_F(Enemies, APhysicalAttackTakesNoMoreThanTheHpLeft) {
    member_status(kStatusFrozen, 1) = 9;  // no blocks
    role_attr(1, 31) = 5;                 // and no protector in the party
    for (int i = 0; i < 5; i++) {
        role_attr(1, 9) = 3;
        enemy_attack(0, 1, 500, 0);
        EXPECT_EQ(role_attr(1, 9), 0);
    }
}

TEST_F(Enemies, AGuardHalvesPhysicalDamage) {
    member_status(kStatusFrozen, 1) = 9;
    role_attr(1, 31) = 5;
    seed_random(5);
    role_attr(1, 9) = 100;
    enemy_attack(0, 1, 47, 0);
    int plain = 100 - role_attr(1, 9);
    member_status(kStatusGuarded, 1) = 9;
    seed_random(5);
    role_attr(1, 9) = 100;
    enemy_attack(0, 1, 47, 0);
    EXPECT_GT(plain, 1);
    EXPECT_EQ(100 - role_attr(1, 9), plain / 2);
}

TEST_F(Enemies, DefendingAndGuardedMembersDivideMagicByFourOrFive) {
    // Strength 0 gets nothing through; the record's power 60 is divided.
    tables.magic[30].power = 60;
    bool four = false, five = false;
    for (int seed = 0; seed < 16; seed++) {
        seed_random(uint64_t(seed));
        heal_all();
        fighter(1).pose = kPoseDefend;
        member_status(kStatusGuarded, 1) = 9;
        int x = fighter(1).x;
        enemy_cast(0, 1, 310, 0);
        int divisor = buffers.menu_scratch[11];
        ASSERT_TRUE(divisor == 4 || divisor == 5) << divisor;
        EXPECT_EQ(100 - role_attr(1, 9), 60 / divisor);
        EXPECT_EQ(fighter(1).x, x);  // no knockback, no hurt pose
        four = four || divisor == 4;
        five = five || divisor == 5;
    }
    EXPECT_TRUE(four);
    EXPECT_TRUE(five);
}

TEST_F(Enemies, MagicForEveryMemberReachesTheLivingOnly) {
    tables.magic[30].type = 2;
    tables.magic[30].power = 12;
    heal_all();
    role_attr(2, 9) = 0;
    enemy_cast(0, 0, 310, 0);
    EXPECT_EQ(buffers.menu_scratch[2], 0);
    EXPECT_EQ(role_attr(2, 9), 0);
    for (int m = 0; m < 2; m++) {
        int divisor = buffers.menu_scratch[10 + m];
        EXPECT_TRUE(divisor == 1 || divisor == 2) << divisor;  // standing, or bracing in time
        EXPECT_EQ(100 - role_attr(m, 9), 12 / divisor);
    }
}

TEST_F(Enemies, TheSecondPlaceCastsWithoutThePause) {
    auto ticks_of_cast = [&](int consecutive) {
        seed_random(3);
        heal_all();
        battle_state.consecutive = int16_t(consecutive);
        uint32_t t0 = zel::abi::zel_host_clock();
        enemy_cast(0, 0, 310, 0);
        return int(zel::abi::zel_host_clock() - t0);
    };
    int first = ticks_of_cast(0), second = ticks_of_cast(1);
    EXPECT_GE(first - second, 140);  // about 20 ticks of 10 ms
}

TEST_F(Enemies, AStrikeStatusRunsOnTheMemberHit) {
    object(312).w[2] = int16_t(script({op(107, 9)}));
    enemy_record(0).strike_status_object = 312;
    enemy_record(0).strike_status_rate = 10;
    member_status(kStatusFrozen, 0) = 9;  // cannot block
    battle_state.sway_step = 0;
    enemy_attack(0, 0, 47, 0);
    EXPECT_EQ(battle_state.sway_step, 9);
    // Full poison resistance keeps it away.
    role_attr(0, 22) = 100;
    battle_state.sway_step = 0;
    enemy_attack(0, 0, 47, 0);
    EXPECT_EQ(battle_state.sway_step, 0);
}

TEST_F(Enemies, AFallenMembersProtectorRunsItsCoverScript) {
    role_attr(1, 31) = 2;                             // role 2 covers role 1
    object(62).w[2] = int16_t(script({op(107, 5)}));  // member 2's own object: its cover script
    object(62).w[3] = int16_t(script({op(107, 6)}));  // and its call for help
    member_status(kStatusFrozen, 0) = 9;
    int covered = 0;
    for (int seed = 0; seed < 6; seed++) {
        seed_random(uint64_t(seed));
        heal_all();
        role_attr(1, 9) = 0;  // falls in this turn (a script, say)
        battle_state.sway_step = 0;
        enemy_turn(0, 0, 0);
        EXPECT_NE(battle_state.sway_step, 6);
        covered += battle_state.sway_step == 5;
    }
    EXPECT_GE(covered, 4);  // each of five steps gives it a chance of one half
}

TEST_F(Enemies, AMemberLowOnHpCallsForHelp) {
    role_attr(0, 7) = 40;  // not weak at 9 HP of 40
    role_attr(0, 31) = 1;
    object(60).w[3] = int16_t(script({op(107, 6)}));  // member 0's call for help
    int calls = 0;
    for (int seed = 0; seed < 12; seed++) {
        seed_random(uint64_t(seed));
        heal_all();
        role_attr(0, 9) = 9;
        update_poses();
        battle_state.sway_step = 0;
        enemy_turn(0, 2, 0);
        calls += battle_state.sway_step == 6;
    }
    EXPECT_GE(calls, 2);
    EXPECT_LE(calls, 10);
    // No call while the protector is down.
    for (int seed = 0; seed < 6; seed++) {
        seed_random(uint64_t(seed));
        heal_all();
        role_attr(0, 9) = 9;
        role_attr(1, 9) = 0;
        update_poses();
        battle_state.sway_step = 0;
        enemy_turn(0, 2, 0);
        EXPECT_NE(battle_state.sway_step, 6);
    }
}

TEST_F(Enemies, ConfusedEnemiesAttackSlotZeroOrDoNothing) {
    enemy_status(kStatusConfused, 0) = 3;
    enemy_status(kStatusConfused, 1) = 3;
    heal_all();
    enemy_turn(0, 0, 0);  // slot 0 would strike itself: nothing happens
    EXPECT_EQ(enemy(0).hp, 40);
    EXPECT_EQ(enemy(1).hp, 60);
    for (int m = 0; m < 3; m++) EXPECT_EQ(role_attr(m, 9), 100);
    // Slot 1 strikes slot 0, beyond its HP: attack 5 + 42 against 30.
    enemy(0).hp = 1;
    enemy_turn(1, 0, 0);
    EXPECT_EQ(enemy(0).hp, 1 - 23);
    EXPECT_EQ(battle_state.death_pending, 1);
    EXPECT_EQ(battle_state.enemy_acting, 0);
}

#endif
