// The in-battle records and the rules the whole battle shares: enemy
// positions, living and able fighters, the random picks, elements.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "game/core/battle_state.h"
#include "game/shell/world.h"
#include "game/core/random.h"

using namespace zel::game;

namespace {

// Every test starts from zeroed battle records, party, roles and effects, with members 0 to 2
// using roles 0 to 2, three members and four enemies, and random seed 7 so that random picks
// repeat from run to run.
class BattleState : public ::testing::Test {
  protected:
    void SetUp() override {
        std::memset(&battle_state, 0, sizeof battle_state);
        std::memset(working.party, 0, sizeof working.party);
        std::memset(tables.roles, 0, sizeof tables.roles);
        std::memset(working.effects, 0, sizeof working.effects);
        for (int m = 0; m < 3; m++) working.party[m].role = int16_t(m);
        battle_state.party_count = 3, battle_state.last_member = 2;
        battle_state.enemy_count = 4, battle_state.last_enemy = 3;
        seed_random(7);
    }
};

}  // namespace

// The offsets are in bytes, and each record must keep its field order and size.
TEST_F(BattleState, RecordsKeepTheirLayouts) {
    // Field order is part of the saved and scripted state.
    EXPECT_EQ(offsetof(EnemyInstance, hp), 18u);
    EXPECT_EQ(offsetof(EnemyInstance, turn_script), 26u);
    EXPECT_EQ(offsetof(FighterState, forced_pose), 18u);
    EXPECT_EQ(offsetof(FighterState, coop_magic), 22u);
    EXPECT_EQ(offsetof(BattleAction, fell), 8u);
    EXPECT_EQ(offsetof(FloatingNumber, frames_left), 8u);
    // Status (s, slot) lies at s + 16 x slot.
    member_status(3, 2) = 5;
    EXPECT_EQ(battle_state.member_status[3 + 16 * 2], 5);
    enemy_poison(15, 4).object = 9;
    EXPECT_EQ(battle_state.enemy_poison[15 + 16 * 4].object, 9);
}

// Status indices outside 0 to 15, slots outside the party or enemy range, and table indices
// outside their tables all resolve to a spare record. Writes to it leave the real arrays at zero,
// and reads from it give 0.
TEST_F(BattleState, IndicesFromTheDataNeverReachOutside) {
    member_status(16, 0) = 1;
    member_status(0, 5) = 1;
    enemy_status(-1, 0) = 1;
    enemy(5).hp = 99;
    fighter(10).pose = 3;
    action(8).type = 4;
    member_hp(5) = 50;
    for (int16_t v : battle_state.member_status) EXPECT_EQ(v, 0);
    for (int16_t v : battle_state.enemy_status) EXPECT_EQ(v, 0);
    EXPECT_EQ(enemy(5).hp, 0);
    EXPECT_EQ(member_hp(-1), 0);
    EXPECT_EQ(enemy_table_record(100000).hp, 0);
    EXPECT_EQ(team_record(-3).enemy[0], 0);
    EXPECT_EQ(magic_record(128).cost, 0);
    EXPECT_EQ(field_record(85).wave, 0);
}

// Positions come in rows of five records, with row n − 1 serving battles of n places. Three places
// start at record 10 and five at record 20, so place 4 of five is record 24 with y 24. A place at
// or beyond the count, a count of 6 and a count of 0 all read (0, 0).
TEST_F(BattleState, EnemyPlacesComeFromTheRowsOfTheirCount) {
    for (int k = 0; k < kEnemyPositionRecords; k++) tables.enemy_positions[k] = Point16{int16_t(100 + k), int16_t(k)};
    // A battle with three places uses records 10, 11, 12.
    EXPECT_EQ(enemy_position(3, 0).x, 110);
    EXPECT_EQ(enemy_position(3, 2).x, 112);
    EXPECT_EQ(enemy_position(5, 4).y, 24);
    EXPECT_EQ(enemy_position(1, 0).x, 100);
    // Places outside their row read (0, 0).
    EXPECT_EQ(enemy_position(3, 3).x, 0);
    EXPECT_EQ(enemy_position(6, 0).x, 0);
    EXPECT_EQ(enemy_position(0, 0).x, 0);
}

// able gives 2 for a member who can act fully, 1 when its pose is weak, and 0 when it has status
// 0, 1 or 2 or has no HP. Status 3 does not change the result.
TEST_F(BattleState, AbleTestWeighsStatusesHpAndPose) {
    role_attr(0, 9) = 10;
    EXPECT_EQ(able(0), 2);
    fighter(0).pose = kPoseWeak;
    EXPECT_EQ(able(0), 1);
    fighter(0).pose = kPoseStand;
    for (int s : {0, 1, 2}) {
        member_status(s, 0) = 1;
        EXPECT_EQ(able(0), 0) << s;
        member_status(s, 0) = 0;
    }
    member_status(3, 0) = 2;  // silenced can still act
    EXPECT_EQ(able(0), 2);
    role_attr(0, 9) = 0;
    EXPECT_EQ(able(0), 0);
}

// A living slot 0 is always chosen first. Otherwise the pick is random among slots with HP above
// 0, and the result is -1 when none is left.
TEST_F(BattleState, FirstOrRandomLivingEnemy) {
    for (int s = 0; s < 4; s++) enemy(s).hp = 10;
    EXPECT_EQ(first_or_random_living_enemy(), 0);
    // Without slot 0 only living slots come up, and each of them does.
    enemy(0).hp = 0;
    enemy(2).hp = -4;
    std::vector<int> seen(5);
    for (int i = 0; i < 200; i++) seen[size_t(first_or_random_living_enemy())]++;
    EXPECT_EQ(seen[0], 0);
    EXPECT_EQ(seen[2], 0);
    EXPECT_GT(seen[1], 0);
    EXPECT_GT(seen[3], 0);
    // None alive: no endless drawing.
    enemy(1).hp = enemy(3).hp = 0;
    EXPECT_EQ(first_or_random_living_enemy(), -1);
    EXPECT_EQ(first_living_enemy_from(2), -1);
}

// The search starts at the given slot, runs to the last enemy and wraps round to 0.
TEST_F(BattleState, FirstLivingEnemyStepsForwardAndWraps) {
    enemy(1).hp = 5;
    EXPECT_EQ(first_living_enemy_from(1), 1);
    EXPECT_EQ(first_living_enemy_from(2), 1);  // 2, 3, then 0, 1
    EXPECT_EQ(first_living_enemy_from(0), 1);
}

// With only member 1 living every draw must give 1; with none living the result is -1.
TEST_F(BattleState, RandomLivingMemberSkipsTheFallen) {
    role_attr(1, 9) = 3;
    for (int i = 0; i < 50; i++) EXPECT_EQ(random_living_member(), 1);
    role_attr(1, 9) = 0;
    EXPECT_EQ(random_living_member(), -1);
}

// Element e from 1 to 5 uses the field's element[e − 1] value v and scales the amount by 1 + v /
// 10, so -5 halves it, 10 doubles it and -10 makes it 0. Elements 0 and 6 are not changed.
TEST_F(BattleState, FieldModifiersScaleTheirElementOnly) {
    globals.battle_field = 3;
    tables.fields[3].element[0] = -5;   // element 1 halved
    tables.fields[3].element[1] = 10;   // element 2 doubled
    tables.fields[3].element[2] = -10;  // element 3 gone
    EXPECT_EQ(apply_field_modifier(40, 1), 20);
    EXPECT_EQ(apply_field_modifier(40, 2), 80);
    EXPECT_EQ(apply_field_modifier(40, 3), 0);
    EXPECT_EQ(apply_field_modifier(40, 6), 40);
    EXPECT_EQ(apply_field_modifier(40, 0), 40);
    // Halves go to the even neighbour: 5 x 0.5 = 2.5 -> 2, 7 x 0.5 = 3.5 -> 4.
    EXPECT_EQ(apply_field_modifier(5, 1), 2);
    EXPECT_EQ(apply_field_modifier(7, 1), 4);
    tables.fields[3] = BattleFieldRecord{};
}

// resistance[0] serves element 6 and resistance[1] to resistance[5] serve elements 1 to 5;
// elements 0 and 7 give -1. For members, element 6 reads attribute 22 and element 3 reads
// attribute 25, with the equipment effect's 5 added to give 55.
TEST_F(BattleState, ResistancesByElement) {
    EnemyRecord& r = enemy_record(2);
    r.resistance[0] = 6;  // word 26: element 6
    for (int e = 1; e <= 5; e++) r.resistance[e] = int16_t(e);
    EXPECT_EQ(enemy_resistance(2, 6), 6);
    EXPECT_EQ(enemy_resistance(2, 1), 1);
    EXPECT_EQ(enemy_resistance(2, 5), 5);
    EXPECT_EQ(enemy_resistance(2, 0), -1);
    EXPECT_EQ(enemy_resistance(2, 7), -1);
    role_attr(1, 22) = 30;
    role_attr(1, 25) = 50;
    equipment_effect(25, 12, 1) = 5;
    EXPECT_EQ(member_resistance(1, 6), 30);
    EXPECT_EQ(member_resistance(1, 3), 55);  // effective: with the equipment
    EXPECT_EQ(member_resistance(1, 0), -1);
}

// clear_battle_records zeroes enemies, fighters, poisons, statuses and actions on both sides but
// keeps previous_actions.
TEST_F(BattleState, TheEndOfABattleClearsBothSides) {
    enemy(1).hp = 4;
    fighter(9).pose = 2;
    enemy_poison(3, 1).object = 5;
    poison_slot(2, 1).object = 7;
    member_status(8, 2) = 3;
    enemy_status(1, 4) = 3;
    action(2).type = kActDefend;
    battle_state.previous_actions[2].type = kActDefend;
    clear_battle_records();
    EXPECT_EQ(enemy(1).hp, 0);
    EXPECT_EQ(fighter(9).pose, 0);
    EXPECT_EQ(enemy_poison(3, 1).object, 0);
    EXPECT_EQ(poison_slot(2, 1).object, 0);
    EXPECT_EQ(member_status(8, 2), 0);
    EXPECT_EQ(enemy_status(1, 4), 0);
    // The previous actions stay for the repeat command of the next battle.
    EXPECT_EQ(battle_state.previous_actions[2].type, kActDefend);
}
