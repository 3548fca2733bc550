// The party's actions: the damage formula, strikes and criticals, the
// sweep, the confused attack, defending, magic on both sides (a
// transformation and a summon among them), the cooperative magic, items
// used and thrown, and the element arithmetic of magic.
#include "battle_scripts.h"

#include "game/battle/actions.h"
#include "game/script/script.h"
#include "game/core/items.h"
#include "game/core/random.h"

using namespace zel::game;
using battle_test::InBattle;
using battle_test::op;
using battle_test::pose_colour;
using battle_test::script;

TEST(DamageFormula, Cases) {
    struct Case {
        int attack, defence, expected;
    } cases[] = {
        {10, 10, 2},                                                // c = 6, x = 4
        {10, 20, 0},                                                // c = 12 >= 10
        {100, 0, 100},                                              // c = 0, x = 200
        {0, 0, 0},           {0, 50, 0}, {-20, 0, 0}, {30, 30, 6},  // c = 18, x = 12
        {11, 2, 9},                                                 // c = round(1.2) = 1, x = 10 + 9
        {8, 3, 5},                                                  // c = round(1.8) = 2, x = 6 + 5
        {16383, 0, 16383},                                          // the largest a halved 16-bit value keeps
        {20000, 0, 0},                                              // a halved value with bit 14 set is 0
        {12000, 5000, 8000},
    };
    for (const Case& c : cases)
        EXPECT_EQ(damage_formula(c.attack, c.defence), c.expected) << c.attack << ", " << c.defence;
}

TEST(StrikeDamage, CriticalsAndTheHerosDouble) {
    struct Case {
        int d;
        StrikeRoll roll;
        bool fury, hero;
        int expected;
        bool critical;
    } cases[] = {
        {10, {0.2, 0.0, 0.0, 0.0}, false, false, 11, false},    // d + 1 + r, rounded
        {10, {0.5, 0.0, 0.0, 0.0}, false, false, 12, false},    // 11.5 goes to the even 12
        {10, {0.0, 0.5, 0.0, 0.0}, false, false, 33, true},     // one chance in six: three times
        {10, {0.0, 0.0, 0.0, 0.0}, true, false, 33, true},      // fury makes every strike critical
        {10, {0.0, 0.0, 0.0, 0.25}, false, true, 22, true},     // the hero doubles one time in twelve
        {10, {0.0, 0.5, 0.0, 0.25}, false, true, 66, true},     // both: six times
        {10, {0.0, 0.5, 0.0, 0.25}, false, false, 33, true},    // only the hero doubles
        {80, {0.5, 0.0, 0.999, 0.0}, false, false, 92, false},  // 82 and up to an eighth more
        {0, {0.0, 0.0, 0.0, 0.0}, false, false, 1, false},      // never 0
        {0, {0.49, 0.0, 0.0, 0.0}, false, false, 1, false},
    };
    for (const Case& c : cases) {
        bool critical = false;
        EXPECT_EQ(strike_damage(c.d, c.roll, c.fury, c.hero, critical), c.expected) << c.d << " " << c.roll.critical;
        EXPECT_EQ(critical, c.critical) << c.d << " " << c.roll.critical;
    }
}

#ifdef ZEL_DEMO_GAME

namespace {

class Actions : public InBattle {
  protected:
    // Magic object n with magic record `magic`, and that record.
    static MagicRecord& magic(int obj, int number, int type, int flags = 0) {
        object(obj).w[0] = int16_t(number);
        object(obj).w[6] = int16_t(flags);
        MagicRecord& r = tables.magic[number];
        r = MagicRecord{};
        r.type = int16_t(type);
        return r;
    }
    static void act(int m, int type, int target, int obj) {
        action(m) = BattleAction{int16_t(target), int16_t(type), int16_t(obj), 0, 0};
    }
};

}  // namespace

TEST_F(Actions, AStrikeOnAWeakEnemyNeverDealsNothing) {
    role_attr(1, 17) = 0;  // member 1 has no attack at all
    for (int seed = 0; seed < 6; seed++) {
        seed_random(uint64_t(seed));
        start(1);
        member_attack(1, 0);
        EXPECT_LT(enemy(0).hp, 40) << seed;
        EXPECT_GE(enemy(0).hp, 40 - 6) << seed;  // 1 or 2, at most three times, an eighth more
        EXPECT_EQ(experience(3, 1).count, 1);
        EXPECT_LE(experience(1, 1).count, 2);
        // The member is back in its place.
        EXPECT_EQ(fighter(1).x, fighter(1).base_x);
        EXPECT_EQ(fighter(1).pose, fighter(1).resting_pose);
    }
}

TEST_F(Actions, TheSweepTakesLessFromEachEnemyInSlotOrder) {
    // Five blobs of 40 HP; in fury every sweep is a critical (multiplier 3)
    // and each blob takes 6 before it: 18, 9, 4.5 -> 4, 2.25 -> 2, 1.125 -> 1
    // for slots 2, 1, 0, 4, 3.
    tables.teams[4] = EnemyTeam{{5, 5, 5, 5, 5}};
    start(4);
    member_status(kStatusFury, 0) = 2;
    sweep_attack(0);
    int expected[5] = {40 - 4, 40 - 9, 40 - 18, 40 - 1, 40 - 2};
    for (int s = 0; s < 5; s++) EXPECT_EQ(enemy(s).hp, expected[s]) << s;
    EXPECT_EQ(experience(3, 0).count, 1);

    // A lone enemy in slot 0 takes the whole multiplier.
    tables.teams[5] = EnemyTeam{{5, -1, -1, -1, -1}};
    start(5);
    member_status(kStatusFury, 0) = 2;
    sweep_attack(0);
    EXPECT_EQ(enemy(0).hp, 40 - 18);
}

TEST_F(Actions, TheSweepFlagTurnsAnAttackIntoASweep) {
    role_attr(0, 4) = 1;
    member_status(kStatusFury, 0) = 2;
    member_attack(0, 1);
    // Slot 2 is empty: slots 1 and 0 take the first and second shares.
    EXPECT_EQ(enemy(1).hp, 60 - 18);
    EXPECT_EQ(enemy(0).hp, 40 - 9);
}

TEST_F(Actions, AConfusedMemberStrikesAnotherMember) {
    role_attr(0, 9) = 0;  // the attacker itself is never drawn
    confused_attack(0);
    int lost = (100 - role_attr(1, 9)) + (100 - role_attr(2, 9));
    EXPECT_EQ(lost, 22);  // attack 30 against defence 10
    EXPECT_TRUE(role_attr(1, 9) == 100 || role_attr(2, 9) == 100);

    // A defending target doubles its defence; the loss stops at its HP.
    role_attr(1, 9) = role_attr(2, 9) = 100;
    fighter(1).pose = fighter(2).pose = kPoseDefend;
    confused_attack(0);
    EXPECT_EQ((100 - role_attr(1, 9)) + (100 - role_attr(2, 9)), 14);
    role_attr(1, 9) = role_attr(2, 9) = 5;
    fighter(1).pose = fighter(2).pose = kPoseStand;
    confused_attack(0);
    EXPECT_EQ(role_attr(1, 9) + role_attr(2, 9), 5);
    EXPECT_GE(role_attr(1, 9), 0);
    EXPECT_GE(role_attr(2, 9), 0);
}

TEST_F(Actions, DefendingHoldsItsPoseForTheRound) {
    defend(2);
    EXPECT_EQ(fighter(2).pose, kPoseDefend);
    EXPECT_EQ(fighter(2).forced_pose, kPoseDefend);
    EXPECT_EQ(experience(5, 2).count, 2);
    update_poses();
    EXPECT_EQ(fighter(2).pose, kPoseDefend);
}

TEST_F(Actions, MagicOnAnAllyCostsOnlyWhenItsUseScriptSucceeds) {
    MagicRecord& r = magic(300, 20, 4);
    r.cost = 5;
    // A use script that reports failure: "fights on" for a living member.
    object(300).w[3] = int16_t(script({op(45, kStatusFightsOn, 3)}));
    object(300).w[2] = int16_t(script({op(45, kStatusGuarded, 3)}));
    act(0, kActMagicAllies, 1, 300);
    magic_on_allies(0);
    EXPECT_EQ(role_attr(0, 10), 20);
    EXPECT_EQ(member_status(kStatusGuarded, 1), 0);
    EXPECT_EQ(experience(4, 0).count, 0);

    object(300).w[3] = 0;  // no use script: nothing stops the magic
    magic_on_allies(0);
    EXPECT_EQ(role_attr(0, 10), 15);
    EXPECT_EQ(member_status(kStatusGuarded, 1), 3);  // the effect script ran for the target
    EXPECT_EQ(member_status(kStatusGuarded, 0), 0);
    EXPECT_EQ(experience(4, 0).count, 1);
    EXPECT_LE(experience(2, 0).count, 2);
}

TEST_F(Actions, ATransformationGivesTheCasterAnotherFigure) {
    MagicRecord& r = magic(300, 20, 8);
    r.effect = -1;  // no effect shown
    r.cost = 2;
    object(300).w[2] = int16_t(script({op(49, 5)}));  // fighter sprite 5
    act(1, kActMagicAllies, 1, 300);
    magic_on_allies(1);
    EXPECT_EQ(fighter(1).sprite, 5);
    EXPECT_EQ(fighter(1).x, fighter(1).base_x);
    EXPECT_EQ(battle_state.death_pending, 1);  // the scene is shown again with the new figure
    EXPECT_EQ(role_attr(1, 10), 18);
    // Its sprite set is loaded: the fixture's set 5 has poses 0..10.
    int32_t size;
    EXPECT_NE(fighter_frame(1, kPoseRelease, size), nullptr);
}

TEST_F(Actions, MagicOnAnEnemyDealsItsPowerAndRunsItsEffectScript) {
    MagicRecord& r = magic(300, 20, 0);
    r.power = 20;
    r.cost = 4;
    // Magic power 0: the formula gives nothing, the record's power all.
    object(300).w[2] = int16_t(script({op(33, 0, 5)}));
    act(0, kActMagicEnemies, 0, 300);
    magic_on_enemies(0, 0);
    EXPECT_EQ(enemy(0).hp, 40 - 20 - 5);
    EXPECT_EQ(enemy(1).hp, 60);  // one enemy only
    EXPECT_EQ(role_attr(0, 10), 16);
    EXPECT_EQ(experience(4, 0).count, 1);

    magic(300, 20, 1).power = 20;  // every enemy
    object(300).w[2] = 0;
    magic_on_enemies(0, 0);
    EXPECT_EQ(enemy(0).hp, 15 - 20);
    EXPECT_EQ(enemy(1).hp, 60 - 20);
    EXPECT_EQ(battle_state.fall_sound_pending, enemy_record(0).fall_sound);
}

TEST_F(Actions, ASummonStrikesWithItsOwnRecordButTheSummonsPower) {
    MagicRecord& summon = magic(300, 21, 9);
    summon.effect = 22;  // the record of its strike
    summon.power = 9;
    summon.cost = 3;
    summon.frame_delay = 2;  // appearance frames
    summon.lead_in = 2;
    MagicRecord& strike = tables.magic[22];
    strike = MagicRecord{};
    strike.type = 1;
    strike.power = 50;
    act(2, kActMagicEnemies, 0, 300);
    magic_on_enemies(2, 0);
    EXPECT_EQ(enemy(0).hp, 40 - 9);
    EXPECT_EQ(enemy(1).hp, 60 - 9);
    EXPECT_EQ(role_attr(2, 10), 17);
    EXPECT_EQ(battle_state.summon_shown, 1);  // the round loop takes it away after the place
}

TEST_F(Actions, TheCooperativeMagicCostsEveryAbleMemberHp) {
    MagicRecord& r = magic(301, 23, 1);
    r.cost = 10;
    r.power = 10;
    for (int m = 0; m < 3; m++) fighter(m).coop_magic = 301;
    cooperative_magic(0, 0);
    for (int m = 0; m < 3; m++) EXPECT_EQ(role_attr(m, 9), 90) << m;
    // Power (30 + 0) x 3 / 4 = 22, 22 to 24 with its chance: 2 or 3
    // through defence 30, halved, and the record's 10.
    EXPECT_EQ(enemy(0).hp, 40 - 11);
    EXPECT_EQ(enemy(1).hp, 60 - 11);
    EXPECT_EQ(role_attr(0, 10), 20);  // no MP
    EXPECT_EQ(battle_state.formation_moved, 1);
}

// A party of four: the fourth member's flash lasts one frame batch like
// everyone's, and the cooperative magic's caster is none of the members
// (a frozen fourth member keeps its pose while the others cast).
TEST_F(Actions, AFourthMemberFlashesOnceAndIsNoCooperativeCaster) {
    working.party[3].role = 3;
    for (int a = 0; a < 75; a++) role_attr(3, a) = role_attr(2, a);
    role_attr(3, 1) = 3;  // its own fighter sprite
    globals.party_last = 3;
    start(1);
    ASSERT_EQ(battle_state.last_member, 3);

    battle_state.idle_animation = 0;
    battle_state.member_flash[3] = 1;
    draw_battle_frames(1, 0);
    EXPECT_EQ(count(screen(), uint8_t(pose_colour(kPoseStand) + 6)), 16 * 32);
    EXPECT_EQ(battle_state.member_flash[3], 0);
    draw_battle_frames(1, 0);
    EXPECT_EQ(count(screen(), uint8_t(pose_colour(kPoseStand) + 6)), 0);

    MagicRecord& r = magic(301, 23, 1);
    r.cost = 10;
    r.power = 10;
    for (int m = 0; m < 4; m++) fighter(m).coop_magic = 301;
    member_status(kStatusFrozen, 3) = 2;
    const int16_t pose = fighter(3).pose;
    cooperative_magic(0, 0);
    EXPECT_EQ(fighter(3).pose, pose);
    EXPECT_EQ(role_attr(3, 9), 100);  // it did not take part
    for (int m = 0; m < 3; m++) EXPECT_EQ(role_attr(m, 9), 90) << m;
}

TEST_F(Actions, ACooperativeMagicWithOneAbleMemberFailsAfterItPaid) {
    MagicRecord& r = magic(301, 23, 1);
    r.cost = 10;
    r.power = 10;
    fighter(0).coop_magic = 301;
    member_status(kStatusFrozen, 1) = 2;
    member_status(kStatusSleeping, 2) = 2;
    cooperative_magic(0, 0);
    EXPECT_EQ(role_attr(0, 9), 90);
    EXPECT_EQ(role_attr(1, 9), 100);
    EXPECT_EQ(role_attr(2, 9), 100);
    EXPECT_EQ(enemy(0).hp, 40);
    EXPECT_EQ(enemy(1).hp, 60);
}

TEST_F(Actions, AnItemIsUsedOnItsTargetAndUsedUp) {
    object(302).w[2] = int16_t(script({op(45, kStatusGuarded, 2)}));
    object(302).w[6] = kItemUsable | kItemConsumed;
    working.inventory[0] = InventoryItem{302, 2, 1};
    act(0, kActUseItem, 2, 302);
    use_item(0);
    EXPECT_EQ(member_status(kStatusGuarded, 2), 2);
    EXPECT_EQ(count_item(302), 1);

    // For the whole side the script runs once, for the user.
    act(1, kActUseItem, -1, 302);
    use_item(1);
    EXPECT_EQ(member_status(kStatusGuarded, 1), 2);
    EXPECT_EQ(action(1).target, 1);
    EXPECT_EQ(count_item(302), 0);
}

TEST_F(Actions, AThrownItemIsKeptWhenItsScriptFails) {
    uint16_t stop = script({});
    object(303).w[6] = kItemThrowable | kItemConsumed;
    working.inventory[0] = InventoryItem{303, 3, 0};
    // Revive fails (every enemy lives) and reports it.
    object(303).w[4] = int16_t(script({op(157, 1, stop)}));
    act(0, kActThrowItem, 0, 303);
    throw_item(0, 0);
    EXPECT_EQ(count_item(303), 3);

    object(303).w[4] = int16_t(script({op(33, 0, 25)}));
    throw_item(0, 0);
    EXPECT_EQ(enemy(0).hp, 15);
    EXPECT_EQ(count_item(303), 2);
    EXPECT_EQ(battle_state.death_pending, 0);

    tables.enemies[0].fall_sound = 7;
    enemy_record(0).fall_sound = 7;
    battle_state.enemy_hp_before[0] = enemy(0).hp;
    throw_item(0, 0);
    EXPECT_LT(enemy(0).hp, 1);
    EXPECT_EQ(battle_state.death_pending, 1);
    EXPECT_EQ(battle_state.fall_sound_pending, 7);
}

TEST_F(Actions, ElementsResistancesAndFieldModifiers) {
    // Magic of power 20 cast by a script (no member, magic power 0): the
    // damage is the record's power, then resistance and field.
    struct Case {
        int element, resistance, modifier, expected;
    } cases[] = {
        {0, 10, 10, 20},                   // no element: nothing applies
        {1, 0, 0, 40},                     // no resistance doubles
        {1, 5, 0, 20},   {1, 10, 0, 0},    // resistance 10 stops it
        {1, -5, 0, 60},  {1, 5, -10, 0},   // a field modifier of -10 stops it
        {1, 5, -5, 10},                    // -5 halves
        {1, 5, 10, 40},                    // +10 doubles
        {1, 5, 3, 26},                     // 20 x 13 / 10
        {5, 5, 5, 30},   {6, 5, 10, 20},   // element 6: its own resistance, no field modifier
        {6, 10, 0, 0},   {7, 10, 10, 20},  // no such element
    };
    MagicRecord& r = magic(300, 20, 0);
    r.power = 20;
    for (const Case& c : cases) {
        r.element = int16_t(c.element);
        enemy_record(1).resistance[c.element % 6] = int16_t(c.resistance);
        for (int e = 0; e < 5; e++) tables.fields[globals.battle_field].element[e] = 0;
        if (c.element >= 1 && c.element <= 5)
            tables.fields[globals.battle_field].element[c.element - 1] = int16_t(c.modifier);
        cast_party_magic(kCasterScript, 1, 300, 0);
        EXPECT_EQ(buffers.menu_scratch[21], c.expected) << c.element << " " << c.resistance << " " << c.modifier;
        EXPECT_EQ(buffers.menu_scratch[1], -1);
        EXPECT_EQ(buffers.menu_scratch[20], 0);  // not reached
        enemy_record(1).resistance[c.element % 6] = 0;
    }
    for (int e = 0; e < 5; e++) tables.fields[globals.battle_field].element[e] = 0;
}

TEST_F(Actions, AMagicWithoutEffectDealsNothing) {
    MagicRecord& r = magic(300, 20, 1);
    r.effect = -1;
    r.power = 30;
    buffers.menu_scratch[20] = 99;
    cast_party_magic(kCasterScript, 0, 300, 50);
    EXPECT_EQ(buffers.menu_scratch[20], 0);
    apply_enemy_damage();
    EXPECT_EQ(enemy(0).hp, 40);
}

#endif
