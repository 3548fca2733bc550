// The set-up, the turn list, the places, the upkeep and the end of a battle.
#include "battle_scripts.h"

#include <algorithm>

#include "game/battle/actions.h"
#include "game/battle/commands.h"
#include "game/script/script.h"
#include "game/core/random.h"
#include "tools/png_io.h"

#ifdef ZEL_DEMO_GAME

using namespace zel::game;
using battle_test::BattleTest;
using Rounds = BattleTest;

// Team 2 lists objects 0, 5 and 7 before its first -1, so set_up_battle reports three places; the
// slot holding object 0 gets 0 HP and no enemy, and last_enemy is the last slot, 2. The rewards of
// 20 experience and 14 money come from the two filled places only.
TEST_F(Rounds, ATeamWithAnEmptyPlaceAndNoPlacesAtAll) {
    // (0, 5, -1, 7, -1): three places, slot 0 empty, then objects 5 and 7.
    tables.teams[2] = EnemyTeam{{0, 5, -1, 7, -1}};
    // Record k gets x = 10 k and y = 100 + k, so every place read back names its record: record 11
    // reads (110, 111).
    for (int k = 0; k < kEnemyPositionRecords; k++)
        tables.enemy_positions[k] = Point16{int16_t(10 * k), int16_t(100 + k)};
    tables.enemies[1].y_offset = -6;
    ASSERT_EQ(set_up_battle(2, 0), 3);
    EXPECT_EQ(battle_state.last_enemy, 2);
    EXPECT_EQ(enemy(0).object, 0);
    EXPECT_EQ(enemy(0).hp, 0);
    EXPECT_EQ(enemy(1).object, 5);
    EXPECT_EQ(enemy(1).hp, 40);
    EXPECT_EQ(enemy(2).object, 7);
    EXPECT_EQ(enemy(2).enemy, 1);
    EXPECT_EQ(enemy(2).hp, 60);
    EXPECT_EQ(enemy_record(2).y_offset, -6);
    EXPECT_EQ(battle_state.experience_reward, 20);
    EXPECT_EQ(battle_state.money_reward, 14);
    // Screen places are set here, not by set_up_battle, so the x and y checks must come after this
    // call.
    show_battle_field();
    // Places from the three-enemy row, records 10..12, with the y offset.
    EXPECT_EQ(enemy(1).x, 110);
    EXPECT_EQ(enemy(1).y, 111);
    EXPECT_EQ(enemy(2).x, 120);
    // Object 7 uses enemy kind 1, whose y_offset of -6 moves record 12's y from 112 to 106; base_y
    // takes the moved value, so later returns home keep the offset.
    EXPECT_EQ(enemy(2).y, 112 - 6);
    EXPECT_EQ(enemy(2).base_y, enemy(2).y);
    // Members of a party of three.
    EXPECT_EQ(fighter(0).x, 180);
    EXPECT_EQ(fighter(2).y, 146);
    EXPECT_TRUE(globals.in_battle);
    EXPECT_EQ(globals.loaded_map, 0);
    end_battle(kVictory);
}

// Each enemy gives 30000, so the experience sum of 60000 is cut to 32767, while the money sum is
// kept whole.
TEST_F(Rounds, ExperienceRewardStopsAt32767) {
    tables.enemies[0].experience = 30000;
    tables.enemies[1].experience = 30000;
    tables.enemies[0].money = 30000;
    tables.enemies[1].money = 30000;
    ASSERT_EQ(set_up_battle(1, 0), 2);
    EXPECT_EQ(battle_state.experience_reward, 32767);
    EXPECT_EQ(battle_state.money_reward, 60000);  // money is 32-bit
    end_battle(kNoBattle);
}

// Team 3 has no places, so run_battle returns 0 and draws nothing, yet the party set-up still
// runs: fallen member 1 comes back with 1 HP, member 2's frozen count and the poison slot are
// cleared, and reload flag bits 0 and 1 are set.
TEST_F(Rounds, NoEnemyPlacesStillResetsTheParty) {
    tables.teams[3] = EnemyTeam{{-1, -1, -1, -1, -1}};
    role_attr(1, 9) = 0;
    member_status(kStatusFrozen, 2) = 3;
    poison_slot(0, 0) = PoisonSlot{9, 100};
    auto before = screen();
    EXPECT_EQ(run_battle(3, 1), 0);
    EXPECT_EQ(role_attr(1, 9), 1);
    EXPECT_EQ(member_status(kStatusFrozen, 2), 0);
    EXPECT_EQ(poison_slot(0, 0).object, 0);
    EXPECT_EQ(globals.reload_flags & 3, 3);
    EXPECT_EQ(screen(), before);  // nothing shown
}

// Any HP of 0 or below, including -7, becomes 1 at set-up; member 1's positive HP is left as it
// was.
TEST_F(Rounds, MembersAtZeroHpFightWithOne) {
    role_attr(0, 9) = 0;
    role_attr(2, 9) = -7;
    set_up_battle(1, 0);
    EXPECT_EQ(role_attr(0, 9), 1);
    EXPECT_EQ(role_attr(2, 9), 1);
    EXPECT_EQ(role_attr(1, 9), 100);
    end_battle(kNoBattle);
}

// Each case sets maximum HP, HP and at most one status, then expects update_poses to write the
// same pose into pose and resting_pose. At a maximum of 100, 20 HP is weak and 21 stands; a member
// at 0 HP with the fights-on status stands, and a sleeping one shows weak even at 80.
TEST_F(Rounds, PosesFollowHpAndStatuses) {
    set_up_battle(1, 0);
    show_battle_field();
    struct Case {
        int max, hp, status;
        int16_t pose;
    } cases[] = {
        {100, 21, -1, kPoseStand},
        {100, 20, -1, kPoseWeak},
        {600, 120, -1, kPoseStand},  // 100 HP is never weak
        {100, 0, -1, kPoseFallen},
        {100, 0, kStatusFightsOn, kPoseStand},
        {100, 80, kStatusSleeping, kPoseWeak},
    };
    for (const Case& c : cases) {
        role_attr(0, 7) = int16_t(c.max);
        role_attr(0, 9) = int16_t(c.hp);
        // Statuses are cleared before every case so one case's status cannot change the next
        // case's pose.
        std::memset(battle_state.member_status, 0, sizeof battle_state.member_status);
        if (c.status >= 0) member_status(c.status, 0) = 1;
        fighter(0).resting_pose = 0;
        update_poses();
        EXPECT_EQ(fighter(0).pose, c.pose) << c.max << " " << c.hp << " " << c.status;
        EXPECT_EQ(fighter(0).resting_pose, c.pose);
    }
    // The fell flag marks only the update in which the member fell.
    role_attr(0, 9) = 0;
    std::memset(battle_state.member_status, 0, sizeof battle_state.member_status);
    fighter(0).resting_pose = 0;
    // The first update after HP reaches 0 sets fell to -1; the second finds the member already
    // fallen and sets it back to 0.
    update_poses();
    EXPECT_EQ(action(0).fell, -1);
    update_poses();
    EXPECT_EQ(action(0).fell, 0);
    // A forced pose is the starting point; weak and standing members go home.
    role_attr(0, 9) = 100;
    // With a forced pose the member keeps it and stays at x = 3; once forced_pose is 0, the next
    // update moves the member back to base_x.
    fighter(0).forced_pose = kPoseDefend;
    fighter(0).x = 3;
    update_poses();
    EXPECT_EQ(fighter(0).pose, kPoseDefend);
    EXPECT_EQ(fighter(0).x, 3);
    fighter(0).forced_pose = 0;
    update_poses();
    EXPECT_EQ(fighter(0).x, fighter(0).base_x);
    end_battle(kNoBattle);
}

// Speeds as build_turn_list computes them, from the same draws.
TEST_F(Rounds, TurnListPlacesAndSpeeds) {
    // Enemy slot s acts as actor 10 + s: slot 0 must never get a place yet still counts as living,
    // and slot 1 must get two.
    tables.enemies[0].extra_action = -1;  // never a place, still alive
    tables.enemies[1].extra_action = 5;   // two places
    tables.enemies[1].dexterity = 30;
    set_up_battle(1, 0);
    show_battle_field();
    action(0).type = kActDefend;
    action(1).type = kActFlee;
    role_attr(2, 9) = 0;
    update_poses();  // member 2 fallen
    member_status(kStatusHasted, 0) = 2;
    // The draws are made here in the order the test expects build_turn_list to make them, one
    // unused draw, two per enemy and one per member, and the reseed with 99 lets build_turn_list
    // see the very same values.
    seed_random(99);
    double sway = random_unit();
    (void)sway;
    double e0r1 = random_unit(), e0r2 = random_unit();
    double e1r1 = random_unit(), e1r2 = random_unit();
    double m0 = random_unit(), m1 = random_unit(), m2 = random_unit();
    (void)e0r1, (void)e0r2, (void)m2;
    seed_random(99);
    build_turn_list();
    // The enemy's second draw scales its speed by 0.9 to 1.1 before half-to-even rounding; with a
    // draw of 0.5, 51 × 1.0 gives 51.
    int enemy_speed = round_even((3 * 7 + 30) * (0.9 + e1r2 / 5));
    // Member 0's rounded speed is scaled by 5 × 3 and member 1's is halved with integer division,
    // as the hasted status and the defend and flee actions set above are expected to make
    // build_turn_list do.
    int speed0 = round_even(10 * (0.9 + m0 / 5)) * 5 * 3;
    int speed1 = round_even(11 * (0.9 + m1 / 5)) / 2;
    // The expected place count rests on enemy 1's first draw under seed 99 being above zero.
    ASSERT_GT(e1r1, 0.0);
    // Five places: two for enemy slot 1, none for slot 0, and one for each of the three members,
    // the fallen one included at speed 0.
    ASSERT_EQ(battle_state.turn_count, 5);
    std::vector<std::pair<int, int>> got;
    for (int i = 0; i < battle_state.turn_count; i++)
        got.push_back({battle_state.turns[i].actor, battle_state.turns[i].speed});
    // The list must come out in falling order of speed.
    for (int i = 0; i + 1 < battle_state.turn_count; i++)
        EXPECT_GE(battle_state.turns[i].speed, battle_state.turns[i + 1].speed);
    auto has = [&](int actor, int speed) { return std::count(got.begin(), got.end(), std::make_pair(actor, speed)); };
    EXPECT_EQ(has(11, enemy_speed), 2);
    EXPECT_EQ(has(0, speed0), 1);
    EXPECT_EQ(has(1, speed1), 1);
    EXPECT_EQ(has(2, 0), 1);
    for (auto& p : got) EXPECT_NE(p.first, 10);
    EXPECT_EQ(living_enemies(), 2);
    // The actions of the round become the previous actions.
    EXPECT_EQ(battle_state.previous_actions[0].type, kActDefend);
    end_battle(kNoBattle);
}

// Five enemies whose records allow an extra action, together with three members, would ask for
// more places than the 10 the test expects; the cut must drop enemy places and keep all three
// members.
TEST_F(Rounds, ATurnListNeverOverflowsAndKeepsTheParty) {
    for (int n = 0; n < 3; n++) tables.enemies[n].extra_action = 1;
    tables.teams[4] = EnemyTeam{{5, 5, 7, 7, 5}};
    set_up_battle(4, 0);
    show_battle_field();
    build_turn_list();
    EXPECT_EQ(battle_state.turn_count, 10);
    int members = 0;
    for (int i = 0; i < battle_state.turn_count; i++) members += battle_state.turns[i].actor < kPartySlots;
    EXPECT_EQ(members, 3);
    end_battle(kNoBattle);
}

// One upkeep lowers each status count by one, except that fights-on is cleared outright for a
// member with HP above 0 and only counted down for one at 0 HP. When hidden_rounds reaches 0, the
// pending death effect runs and death_pending ends at 0.
TEST_F(Rounds, UpkeepCountsStatusesDownAndEndsHiddenRounds) {
    set_up_battle(1, 0);
    show_battle_field();
    member_status(kStatusSilenced, 1) = 2;
    member_status(kStatusFightsOn, 0) = 3;  // HP above 0: cleared
    member_status(kStatusFightsOn, 2) = 3;  // HP 0: kept, counting down
    role_attr(2, 9) = 0;
    enemy_status(kStatusFrozen, 1) = 1;
    battle_state.hidden_rounds = 2;
    round_upkeep();
    EXPECT_EQ(member_status(kStatusSilenced, 1), 1);
    EXPECT_EQ(member_status(kStatusFightsOn, 0), 0);
    EXPECT_EQ(member_status(kStatusFightsOn, 2), 2);
    EXPECT_EQ(enemy_status(kStatusFrozen, 1), 0);
    EXPECT_EQ(battle_state.hidden_rounds, 1);
    round_upkeep();
    EXPECT_EQ(battle_state.hidden_rounds, 0);
    EXPECT_EQ(battle_state.death_pending, 0);  // the death effect ran
    end_battle(kNoBattle);
}

// Escape held down during upkeep turns auto modes 1 and 2 off but leaves mode 9; the wait lets the
// key event reach the input state first.
TEST_F(Rounds, EscapeDuringTheUpkeepStopsAutomaticAttacksOnly) {
    set_up_battle(1, 0);
    show_battle_field();
    keys("+0 down Escape\n");
    zel::abi::wtime(3);
    for (int mode : {1, 2, 9}) {
        battle_state.auto_mode = int16_t(mode);
        round_upkeep();
        EXPECT_EQ(battle_state.auto_mode, mode == 9 ? 9 : 0) << mode;
    }
    // The key is released so it is not still held when the battle ends.
    keys("+0 up Escape\n");
    zel::abi::wtime(3);
    end_battle(kNoBattle);
}

// A member at 0 HP with fights-on still takes its place and hits enemy 0, but end_check counts it
// as fallen, so with the other two at 0 HP the result is a defeat.
TEST_F(Rounds, AFightsOnMemberWithoutHpStillAttacks) {
    set_up_battle(1, 0);
    show_battle_field();
    role_attr(0, 9) = 0;
    member_status(kStatusFightsOn, 0) = 2;
    update_poses();
    battle_state.turn_count = 1;
    battle_state.turns[0] = TurnPlace{0, 0, 10};
    action(0) = BattleAction{0, kActAttack, 0, 0, 0};
    run_turn_list();
    EXPECT_LT(enemy(0).hp, 40);
    // It does not count as living for the defeat check.
    role_attr(1, 9) = role_attr(2, 9) = 0;
    EXPECT_EQ(end_check(), kDefeat);
    end_battle(kNoBattle);
}

// Both a frozen and a sleeping member lose their single place, so enemy 0 keeps its 40 HP each
// time.
TEST_F(Rounds, AFrozenOrSleepingMemberLosesItsPlace) {
    set_up_battle(1, 0);
    show_battle_field();
    for (int s : {kStatusFrozen, kStatusSleeping}) {
        std::memset(battle_state.member_status, 0, sizeof battle_state.member_status);
        member_status(s, 0) = 1;
        battle_state.turn_count = 1;
        battle_state.turns[0] = TurnPlace{0, 0, 10};
        action(0) = BattleAction{0, kActAttack, 0, 0, 0};
        run_turn_list();
        EXPECT_EQ(enemy(0).hp, 40) << s;
    }
    end_battle(kNoBattle);
}

// Member 1 aims at dead enemy 0, and the blow goes to enemy 1, the next living slot.
TEST_F(Rounds, ADeadTargetGivesWayToTheNextLivingEnemy) {
    set_up_battle(1, 0);
    show_battle_field();
    enemy(0).hp = 0;
    battle_state.turn_count = 1;
    battle_state.turns[0] = TurnPlace{1, 0, 10};
    action(1) = BattleAction{0, kActAttack, 0, 0, 0};
    run_turn_list();
    EXPECT_LT(enemy(1).hp, 60);
    end_battle(kNoBattle);
}

// In auto mode 2 run_battle needs no input. Member 1 at 40 of 100 HP is healed by half of the 60
// missing, reaching 70, and afterwards auto_mode is 0 and the enemy records are cleared.
TEST_F(Rounds, AutomaticBattleIsWon) {
    battle_state.auto_mode = 2;
    role_attr(1, 9) = 40;
    tables.enemies[0].attack = tables.enemies[1].attack = 0;
    tables.enemies[0].level = tables.enemies[1].level = -6;           // harmless
    tables.enemies[0].experience = tables.enemies[1].experience = 0;  // no level rises
    EXPECT_EQ(run_battle(1, 0), kVictory);
    EXPECT_EQ(globals.money, 14);
    EXPECT_EQ(role_attr(1, 9), 70);  // half of what was missing
    EXPECT_EQ(role_attr(0, 9), 100);
    EXPECT_EQ(battle_state.auto_mode, 0);
    EXPECT_EQ(globals.reload_flags & 3, 3);
    EXPECT_EQ(enemy(0).hp, 0);  // cleared
    // The last round's actions stay for the next battle's repeat.
    EXPECT_EQ(battle_state.previous_actions[0].type, kActAttack);
}

// After a defeat no HP is restored, so every member stays at 0 or below, and no money is won.
TEST_F(Rounds, AutomaticBattleIsLostAndNothingIsRestored) {
    battle_state.auto_mode = 2;
    for (int m = 0; m < 3; m++) role_attr(m, 17) = 0, role_attr(m, 9) = 10;
    tables.enemies[0].attack = tables.enemies[1].attack = 200;
    EXPECT_EQ(run_battle(1, 0), kDefeat);
    for (int m = 0; m < 3; m++) EXPECT_LE(role_attr(m, 9), 0) << m;
    EXPECT_EQ(globals.money, 0);
}

// Victory brings fallen member 0 up to half its maximum, 50. Member 1 at 99 gets half of the 1
// missing, which rounds to 0, and its attribute 10 goes from 0 to 10. The second battle shows that
// a defeat heals nothing.
TEST_F(Rounds, VictoryHealsHalfAndRaisesTheFallen) {
    tables.enemies[0].experience = tables.enemies[1].experience = 0;  // no level rises
    set_up_battle(1, 0);
    show_battle_field();
    role_attr(0, 9) = 0;
    role_attr(1, 9) = 99;
    role_attr(1, 10) = 0;
    end_battle(kVictory);
    EXPECT_EQ(role_attr(0, 9), 50);
    EXPECT_EQ(role_attr(1, 9), 99);
    EXPECT_EQ(role_attr(1, 10), 10);
    set_up_battle(1, 0);
    show_battle_field();
    role_attr(0, 9) = 0;
    end_battle(kDefeat);
    EXPECT_EQ(role_attr(0, 9), 0);
}

// With no level rises, only the entry asking for level 1 is taught, so magic 80 lands in member
// 1's attribute 32 and attribute 33 stays 0.
TEST_F(Rounds, VictoryTeachesTheMagicOfTheLevel) {
    learning(0, 1) = LevelMagicEntry{1, 80};
    learning(1, 1) = LevelMagicEntry{2, 81};                          // a level too high
    tables.enemies[0].experience = tables.enemies[1].experience = 0;  // no level rises
    set_up_battle(1, 0);
    show_battle_field();
    end_battle(kVictory);
    EXPECT_EQ(role_attr(1, 32), 80);
    EXPECT_EQ(role_attr(1, 33), 0);
}

// Attribute 21 at 30000 makes member 0's flight certain whenever it is allowed. With permission
// the flight sets kFled, hidden_rounds -1 and the same end result; without it all three stay 0.
TEST_F(Rounds, FlightNeedsPermission) {
    role_attr(0, 21) = 30000;  // flees surely when allowed
    for (int allowed : {1, 0}) {
        set_up_battle(1, allowed);
        show_battle_field();
        flight_attempt(0);
        EXPECT_EQ(battle_state.flight_result, allowed ? kFled : 0) << allowed;
        EXPECT_EQ(battle_state.hidden_rounds, allowed ? -1 : 0);
        EXPECT_EQ(end_check(), allowed ? kFled : 0);
        if (!allowed) {
            EXPECT_EQ(experience(7, 0).count, 2);
        }
        end_battle(allowed ? kFled : kNoBattle);
    }
}

// A script that stops and advances writes its next address back into
// whatever holds it: the enemy slot's round script, a poison slot.
TEST_F(Rounds, RoundAndPoisonScriptsRunForTheirSlots) {
    // Script entries 100 to 103 and last_script belong to the shared tables, so they are saved
    // here and put back at the end.
    ScriptEntry saved[4];
    std::memcpy(saved, &tables.scripts[100], sizeof saved);
    int32_t last = tables.last_script;
    // Each of the four entries stops and advances, and last_script is raised to at least 200 so
    // that addresses up to 104 count as valid.
    for (int a = 100; a < 104; a++) tables.scripts[a] = ScriptEntry{1, {0, 0, 0}};  // stop_advance
    tables.last_script = std::max(last, 200);
    // Object 5's word 2 is the round script that enemy slot 0 runs at the start of a round.
    object(5).w[2] = 100;  // round script
    set_up_battle(1, 0);
    show_battle_field();
    enemy_poison(3, 1) = PoisonSlot{9, 103};
    battle_state.auto_mode = 2;
    EXPECT_EQ(start_round(), 0);
    // The stop at 100 advanced, so the enemy slot now holds 101 for its next round.
    EXPECT_EQ(enemy(0).round_script, 101);
    round_upkeep();
    // The poison slot's script ran at 103 in upkeep and was written back as 104.
    EXPECT_EQ(enemy_poison(3, 1).script, 104);
    battle_state.auto_mode = 0;
    end_battle(kNoBattle);
    std::memcpy(&tables.scripts[100], saved, sizeof saved);
    tables.last_script = last;
}

// A script that fades the screen out and then starts a battle: the battle
// sets its palette at once, so its frames (the command menu among them)
// are seen, not played out in black.
TEST_F(Rounds, ABattleAfterAFadeOutIsShownLit) {
    using battle_test::op;
    for (int m = 0; m < 3; m++) role_attr(m, 21) = 30000;  // the party flees surely
    // The script returns its start address; the battle script jumps to it when the party flees.
    uint16_t fled = battle_test::script({op(1)});          // stops and advances
    uint16_t address = battle_test::script({op(80, 1), op(7, 1, 0, fled)});
    // While the first member chooses, the frame is captured; then everyone flees.
    keys("+150 capture mid\n+20 tap Escape\n+20 tap Escape\n+20 tap Q\n+20 tap Q\n");
    int16_t object = 0;
    run_script(object, address);
    // The party fled, so the address passed by reference has moved past the fled script's single
    // stop.
    EXPECT_EQ(address, fled + 1);  // the party fled
    EXPECT_FALSE(globals.screen_faded);

    zel::tools::IndexedImage shot;
    zel::tools::Palette shown;
    std::string error;
    ASSERT_TRUE(zel::tools::read_indexed_png(capture_dir_ + "/mid.png", shot, &shown, error)) << error;
    std::vector<uint8_t> colours(768);
    zel::tools::palette_to_game(shown, colours.data());
    // The colours below the ones the display cycles are the game's own.
    EXPECT_TRUE(std::equal(colours.begin(), colours.begin() + 720, current_palette()));
    EXPECT_GT(count(shot.pixels, battle_test::kBackground), 10000);  // the battle field
}

// A nonzero forced_result is returned by start_round at once, before any turn is taken.
TEST_F(Rounds, ForcedResultEndsTheBattleAtRoundStart) {
    set_up_battle(1, 0);
    show_battle_field();
    battle_state.forced_result = -1;
    EXPECT_EQ(start_round(), -1);
    end_battle(-1);
}

#endif
