// Command input from scripted keys: the menu, going back, skipped members,
// disabled icons, targets, the hot keys and the repeat across battles.
#include "battle_fixture.h"

#include "game/battle/commands.h"
#include "game/core/items.h"

#ifdef ZEL_DEMO_GAME

using namespace zel::game;
using battle_test::BattleTest;

namespace {

class Commands : public BattleTest {
  protected:
    void SetUp() override {
        BattleTest::SetUp();
        set_up_battle(1, 0);
        show_battle_field();
    }
    void TearDown() override { end_battle(kNoBattle); }

    // Runs a round's command phase on the keys. Should the phase wait for
    // more keys than the test means to give, the trailer ends it with a
    // flight of everyone that the test then sees.
    static void round(const std::string& script) {
        keys(script + "+80 tap Escape\n+20 tap Escape\n+20 tap Q\n+20 tap Q\n");
        start_round();
    }
    static int16_t type(int m) { return action(m).type; }
};

}  // namespace

TEST_F(Commands, CancelOnTheFirstMemberStays) {
    round("+20 tap Escape\n+20 tap D\n+20 tap D\n+20 tap D\n");
    for (int m = 0; m < 3; m++) EXPECT_EQ(type(m), kActDefend) << m;
}

TEST_F(Commands, CancelGoesBackToTheMemberBeforeWhoChoosesAnew) {
    // Member 0 defends, member 1 goes back, member 0 now attacks enemy 1.
    round("+20 tap D\n+20 tap Escape\n+20 tap Return\n+20 tap Right\n+20 tap Return\n+20 tap D\n+20 tap D\n");
    EXPECT_EQ(type(0), kActAttack);
    EXPECT_EQ(action(0).target, 1);
    EXPECT_EQ(type(1), kActDefend);
    EXPECT_EQ(type(2), kActDefend);
}

TEST_F(Commands, MembersWhoCannotChooseAreSkipped) {
    member_status(kStatusFrozen, 1) = 2;
    // Cancel at member 2 passes over the frozen member 1 (whose skip takes
    // four frames).
    round("+20 tap D\n+60 tap Escape\n+20 tap D\n+60 tap D\n");
    EXPECT_EQ(type(0), kActDefend);
    EXPECT_EQ(type(1), kActAttack);  // cleared at round start, never chosen
    EXPECT_EQ(type(2), kActDefend);
}

TEST_F(Commands, AFallenMemberFightingOnAttacksWithoutAMenu) {
    role_attr(0, 9) = 0;
    member_status(kStatusFightsOn, 0) = 3;
    enemy(0).hp = 0;
    enemy(1).hp = 5;
    round("+20 tap D\n+20 tap D\n");
    EXPECT_EQ(type(0), kActAttack);
    EXPECT_EQ(action(0).target, 1);  // the first-or-random living enemy
    EXPECT_EQ(type(1), kActDefend);
}

TEST_F(Commands, AOneEnemyTargetIsNotAsked) {
    enemy(0).hp = 0;
    round("+20 tap Return\n+20 tap D\n+20 tap D\n");
    EXPECT_EQ(type(0), kActAttack);
    EXPECT_EQ(action(0).target, 1);
    EXPECT_EQ(type(1), kActDefend);
}

TEST_F(Commands, TheEnemyCursorSkipsTheFallenAndWraps) {
    tables.teams[5] = EnemyTeam{{5, 5, 7, -1, -1}};
    end_battle(kNoBattle);
    set_up_battle(5, 0);
    show_battle_field();
    enemy(1).hp = 0;
    // Right from 0 passes over 1 to 2; Right again wraps to 0; Left from 0 to 2.
    round(
        "+20 tap Return\n+20 tap Right\n+20 tap Return\n"
        "+20 tap Return\n+20 tap Right\n+20 tap Right\n+20 tap Return\n"
        "+20 tap Return\n+20 tap Left\n+20 tap Return\n");
    EXPECT_EQ(action(0).target, 2);
    EXPECT_EQ(action(1).target, 0);
    EXPECT_EQ(action(2).target, 2);
    EXPECT_EQ(battle_state.enemy_cursor, -1);
}

TEST_F(Commands, DisabledIconsCannotBeSelected) {
    // One member: no cooperative magic; silenced: no magic. Both keys end
    // on the attack icon.
    end_battle(kNoBattle);
    globals.party_last = 0;
    set_up_battle(1, 0);
    show_battle_field();
    member_status(kStatusSilenced, 0) = 2;
    round("+20 tap Right\n+20 tap Left\n+20 tap Return\n+20 tap Return\n");
    EXPECT_EQ(type(0), kActAttack);
    EXPECT_EQ(ally_target_choice(), 0);  // one member: not asked
    EXPECT_EQ(buffers.menu_scratch[1], -1);
    EXPECT_EQ(buffers.menu_scratch[2], -1);
    // The disabled icons are drawn in the slate ramp (level 20, recoloured).
    auto s = screen();
    int slate = 0, other = 0;
    for (int y = 155; y < 183; y++)
        for (int x = 55; x < 82; x++) {
            uint8_t p = s[size_t(y * 320 + x)];
            if (p >> 4 == 1 || p == 16) slate++;
            else if (p != 0 && p != battle_test::kBackground) other++;
        }
    EXPECT_GT(slate, 0);
    EXPECT_EQ(other, 0);
}

TEST_F(Commands, AWeakMemberCannotCallTheCooperativeMagic) {
    role_attr(0, 9) = 10;  // weak pose
    round("+20 tap Right\n+20 tap Return\n+20 tap Return\n+20 tap D\n+20 tap D\n");
    EXPECT_EQ(type(0), kActAttack);
}

TEST_F(Commands, AutomaticFightingTakesOver) {
    round("+20 tap A\n");
    for (int m = 0; m < 3; m++) {
        EXPECT_EQ(type(m), kActAutoAttack);
        EXPECT_EQ(action(m).target, 0);
    }
    EXPECT_EQ(battle_state.auto_mode, 1);
    EXPECT_EQ(battle_state.menu_active, 0);
}

TEST_F(Commands, FleeFromTheKeyAndFromTheMoreMenu) {
    round("+20 tap D\n+20 tap Q\n");
    EXPECT_EQ(type(0), kActDefend);
    EXPECT_EQ(type(1), kActFlee);
    EXPECT_EQ(type(2), kActFlee);
    // The more menu: icon 3, then its fourth word.
    round("+20 tap Down\n+20 tap Return\n+20 tap Down\n+20 tap Down\n+20 tap Down\n+20 tap Return\n");
    for (int m = 0; m < 3; m++) EXPECT_EQ(type(m), kActFlee) << m;
}

TEST_F(Commands, DefendFromTheMoreMenuAndCancellingIt) {
    // Cancelling the more menu comes back to the command menu for the same member.
    round(
        "+20 tap Down\n+20 tap Return\n+20 tap Escape\n+20 tap Down\n+20 tap Return\n+20 tap Down\n+20 tap Down\n"
        "+20 tap Return\n+20 tap D\n+20 tap D\n");
    for (int m = 0; m < 3; m++) EXPECT_EQ(type(m), kActDefend) << m;
}

TEST_F(Commands, RepeatUsesThePreviousActionsWithTheirChecks) {
    object(80).w[0] = 3;
    tables.magic[3].cost = 8;
    role_attr(0, 33) = 80;  // holds the magic
    role_attr(1, 40) = 80;  // holds it, but has too little MP
    role_attr(1, 10) = 4;
    role_attr(2, 4) = 1;  // sweeps
    battle_state.previous_actions[0] = BattleAction{1, kActMagicEnemies, 80, 0, 0};
    battle_state.previous_actions[1] = BattleAction{1, kActMagicAllies, 80, 0, 0};
    battle_state.previous_actions[2] = BattleAction{1, kActAttack, 0, 0, 0};
    round("+20 tap R\n");
    EXPECT_EQ(type(0), kActMagicEnemies);
    EXPECT_EQ(action(0).slot, 1);
    EXPECT_EQ(type(1), kActDefend);
    EXPECT_EQ(type(2), kActSweep);
    EXPECT_EQ(battle_state.repeat_used, 1);
}

TEST_F(Commands, RepeatInTheFirstBattleAttacksEnemyZero) {
    round("+20 tap R\n");
    for (int m = 0; m < 3; m++) {
        EXPECT_EQ(type(m), kActAttack);
        EXPECT_EQ(action(m).target, 0);
    }
}

TEST_F(Commands, AutomaticMagicPicksACastableMagic) {
    object(80).w[0] = 3;
    tables.magic[3] = MagicRecord{};
    tables.magic[3].type = 0;
    tables.magic[3].cost = 4;
    tables.magic[3].power = 20;
    role_attr(0, 32) = 80;
    role_attr(1, 32) = 80;
    member_status(kStatusSilenced, 1) = 1;
    role_attr(2, 32) = 80;
    role_attr(2, 10) = 3;  // too little MP
    round("+20 tap F\n");
    EXPECT_EQ(type(0), kActMagicEnemies);
    EXPECT_EQ(action(0).object, 80);
    EXPECT_EQ(type(1), kActAttack);
    EXPECT_EQ(type(2), kActAttack);
}

// One herb, throwable, in the first inventory record.
static void one_herb() {
    working.inventory[0] = InventoryItem{70, 1, 0};
    object(70).w[6] = kItemThrowable | kItemConsumed;
    item_cursor = 0;
}

TEST_F(Commands, TwoMembersCannotBothThrowTheLastItem) {
    one_herb();
    // Member 1 finds the herb reserved: its choice is refused, it cancels
    // the list and defends.
    round(
        "+20 tap W\n+20 tap Return\n+20 tap Return\n"
        "+20 tap W\n+20 tap Return\n+20 tap Escape\n+20 tap D\n+20 tap D\n");
    EXPECT_EQ(type(0), kActThrowItem);
    EXPECT_EQ(action(0).object, 70);
    EXPECT_EQ(action(0).slot, 0);
    EXPECT_EQ(action(0).target, 0);
    EXPECT_EQ(type(1), kActDefend);
    EXPECT_EQ(type(2), kActDefend);
    EXPECT_EQ(working.inventory[0].reserved, 1);
}

TEST_F(Commands, GoingBackReleasesTheReservation) {
    one_herb();
    // Member 0 throws, member 1 goes back, member 0 throws again.
    round(
        "+20 tap W\n+20 tap Return\n+20 tap Return\n+20 tap Escape\n"
        "+20 tap W\n+20 tap Return\n+20 tap Right\n+20 tap Return\n+20 tap D\n+20 tap D\n");
    EXPECT_EQ(type(0), kActThrowItem);
    EXPECT_EQ(action(0).target, 1);
    EXPECT_EQ(working.inventory[0].reserved, 1);
}

TEST_F(Commands, RepeatFindsTheItemReservedUpToItsAmount) {
    one_herb();
    battle_state.previous_actions[0] = BattleAction{0, kActThrowItem, 70, 5, 0};
    battle_state.previous_actions[1] = BattleAction{0, kActThrowItem, 70, 5, 0};
    battle_state.previous_actions[2] = BattleAction{-1, kActUseItem, 71, 0, 0};  // none held
    round("+20 tap R\n");
    EXPECT_EQ(type(0), kActThrowItem);
    EXPECT_EQ(action(0).slot, 0);
    EXPECT_EQ(type(1), kActAttack);
    EXPECT_EQ(type(2), kActDefend);
    EXPECT_EQ(working.inventory[0].reserved, 1);
}

TEST_F(Commands, ReachingAMemberReleasesItsReservation) {
    working.inventory[3] = InventoryItem{70, 2, 2};
    action(1) = BattleAction{-1, kActUseItem, 70, 3, 0};
    action(2) = BattleAction{0, kActThrowItem, 70, 3, 0};
    keys("+20 tap D\n+20 tap D\n+20 tap D\n");
    choose_commands();
    EXPECT_EQ(working.inventory[3].reserved, 0);
    for (int m = 0; m < 3; m++) EXPECT_EQ(type(m), kActDefend);
}

#endif
