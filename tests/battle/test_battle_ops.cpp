// The battle's script operations, run through the interpreter on a small
// battle: team 1 (a blob of 40 HP in slot 0 and an enemy of 60 HP in slot
// 1) against a party of three.
#include "battle_scripts.h"

#include "common/common.h"
#include "common/mkf.h"

#include "game/battle/actions.h"
#include "game/script/script.h"
#include "game/core/items.h"

#ifdef ZEL_DEMO_GAME

using namespace zel::game;
using battle_test::InBattle;
using battle_test::op;
using battle_test::script;

namespace {

// Fixture whose helpers write entries into the script table through script() and run them at once
// with the interpreter. Each test begins from InBattle's team 1, already set up and on the screen.
// The fixture keeps no state of its own, so everything a test changes lands in the game's global
// tables and battle state.
class BattleOps : public InBattle {
  protected:
    // Runs the entries with `object` as the object argument.
    static void run(std::initializer_list<ScriptEntry> entries, int object = 0) {
        // script() adds a stop entry and returns the start address. Each call takes a fresh range,
        // going back to 40000 only when the table would overflow, so scripts written earlier in a
        // test, such as jump targets, stay in place.
        uint16_t address = script(entries);
        int16_t argument = int16_t(object);
        run_script(argument, address);
    }
    // The entries, then a mark: the sway step is 1 when the script went
    // on, 2 when it jumped to `jumped`.
    static int path(std::initializer_list<ScriptEntry> entries, int object = 0) {
        // Cleared first, so a script that reaches neither mark returns 0 rather than a value left
        // over from the run before.
        battle_state.sway_step = 0;
        run(entries, object);
        return battle_state.sway_step;
    }
    // Each call writes a new one-entry script that sets the mark to 2. Operations that take a jump
    // address go there when they fail; the op(107, 1) placed after them marks 1 when they go on.
    static uint16_t jumped() { return script({op(107, 2)}); }
};

}  // namespace

TEST_F(BattleOps, DamageHasNoLowerLimit) {
    run({op(33, 0, 50)}, 0);
    // Slot 0 starts at 40 HP, so 50 damage leaves -10; slot 1 is untouched because the first
    // argument 0 picks only the object's enemy.
    EXPECT_EQ(enemy(0).hp, -10);
    EXPECT_EQ(enemy(1).hp, 60);
    // With first argument 1 both enemies take 30000 twice: 60 - 60000 lies far below the 16-bit
    // range, so both are held at -32768.
    run({op(33, 1, 30000), op(33, 1, 30000)});
    EXPECT_EQ(enemy(0).hp, -32768);  // held at the 16-bit floor, never wrapping round
    EXPECT_EQ(enemy(1).hp, -32768);
    EXPECT_EQ(living_enemies(), 0);
}

TEST_F(BattleOps, MemberStatusesAreNeitherRenewedNorShortened) {
    member_status(kStatusSleeping, 1) = 5;
    // Sleep already at 5 rounds is kept whether the new dose is shorter (3) or longer (9). Guarded
    // rises from 5 to the longer 8 and is not cut back to 3.
    run({op(45, kStatusSleeping, 3)}, 1);
    EXPECT_EQ(member_status(kStatusSleeping, 1), 5);
    run({op(45, kStatusSleeping, 9)}, 1);
    EXPECT_EQ(member_status(kStatusSleeping, 1), 5);  // below 5 and active: kept
    member_status(kStatusGuarded, 1) = 5;
    run({op(45, kStatusGuarded, 8)}, 1);
    EXPECT_EQ(member_status(kStatusGuarded, 1), 8);
    run({op(45, kStatusGuarded, 3)}, 1);
    EXPECT_EQ(member_status(kStatusGuarded, 1), 8);
    // A status not yet held takes the given count; op 47 then clears it to 0.
    run({op(45, kStatusFrozen, 2)}, 2);
    EXPECT_EQ(member_status(kStatusFrozen, 2), 2);
    run({op(47, kStatusFrozen)}, 2);
    EXPECT_EQ(member_status(kStatusFrozen, 2), 0);
}

TEST_F(BattleOps, FightingOnIsOnlyForTheFallen) {
    // Member 0 still has HP, so the operation reports failure through script_succeeded and sets
    // nothing; once HP is 0 it succeeds and keeps the longer 5 over 3.
    run({op(45, kStatusFightsOn, 3)}, 0);
    EXPECT_EQ(script_succeeded, 0);
    EXPECT_EQ(member_status(kStatusFightsOn, 0), 0);
    role_attr(0, 9) = 0;
    member_status(kStatusFightsOn, 0) = 5;
    run({op(45, kStatusFightsOn, 3)}, 0);
    EXPECT_NE(script_succeeded, 0);
    EXPECT_EQ(member_status(kStatusFightsOn, 0), 5);  // the longer stays
    EXPECT_EQ(fighter(0).pose, kPoseStand);
}

TEST_F(BattleOps, EnemyStatusesAgainstResistance) {
    // With resistance 10 every draw fails, so the operation takes its jump each of ten times and
    // no confusion is set.
    object(5).w[1] = 10;  // the blob resists everything: a tenth drawn is at most 9
    for (int i = 0; i < 10; i++) {
        EXPECT_EQ(path({op(46, kStatusConfused, 3, jumped()), op(107, 1)}, 0), 2);
        EXPECT_EQ(enemy_status(kStatusConfused, 0), 0);
    }
    // With -1 it always goes on, and the status lasts the 3 rounds given.
    object(5).w[1] = -1;  // and this one never
    for (int i = 0; i < 10; i++) EXPECT_EQ(path({op(46, kStatusConfused, 3, jumped()), op(107, 1)}, 0), 1);
    EXPECT_EQ(enemy_status(kStatusConfused, 0), 3);
}

TEST_F(BattleOps, EnemyHpShareAgainstItsStartingHp) {
    enemy_record(0).hp = 100;
    enemy(0).hp = 40;
    // The share is measured against the record's 100 HP: 40 is below 50 per cent, so the script
    // goes on; 50 is not below, so it jumps.
    EXPECT_EQ(path({op(100, 50, jumped()), op(107, 1)}, 0), 1);  // 40 of 100 is below half
    enemy(0).hp = 50;
    EXPECT_EQ(path({op(100, 50, jumped()), op(107, 1)}, 0), 2);
    enemy(0).hp = -3;
    EXPECT_EQ(path({op(100, 0, jumped()), op(107, 1)}, 0), 2);  // 1 per cent of... 100 / 1 >= 100 / 1
}

TEST_F(BattleOps, StealingWithChanceZeroWinsOneTimeInTen) {
    battle_state.acting_slot = 0;
    action(0).target = 0;
    int wins = 0;
    // The steal object and quantity are set again on each pass because a win uses up the quantity;
    // bounds of 1 to 10 wins in 40 tries keep a random test stable.
    for (int i = 0; i < 40; i++) {
        enemy_record(0).steal_object = 302;
        enemy_record(0).steal_quantity = 1;
        working.inventory[0] = InventoryItem{};
        run({op(106, 0)});
        wins += count_item(302) == 1;
        EXPECT_EQ(fighter(0).x, fighter(0).base_x);  // back in place
    }
    EXPECT_GE(wins, 1);
    EXPECT_LE(wins, 10);
    // Chance 9 always wins while there is something to take.
    for (int i = 0; i < 10; i++) {
        enemy_record(0).steal_quantity = 1;
        working.inventory[0] = InventoryItem{};
        run({op(106, 9)});
        EXPECT_EQ(count_item(302), 1);
        EXPECT_EQ(enemy_record(0).steal_quantity, 0);
    }
}

TEST_F(BattleOps, StealingMoneyTakesAHalfOrAThird) {
    battle_state.acting_slot = 1;
    action(1).target = 1;
    enemy_record(1).steal_object = 0;
    enemy_record(1).steal_quantity = 30;
    globals.money = 0;
    // From 30, a half is 15 and a third is 10; the enemy keeps whatever was not taken.
    run({op(106, 10)});
    EXPECT_TRUE(globals.money == 15 || globals.money == 10) << globals.money;
    EXPECT_EQ(enemy_record(1).steal_quantity, 30 - globals.money);
}

TEST_F(BattleOps, ALoneEnemySplitsIntoCopies) {
    tables.teams[5] = EnemyTeam{{5, -1, -1, -1, -1}};
    start(5);
    enemy(0).hp = 9;
    // 9 HP splits into 5 and 5. The copy gets the blob's enemy record, and the rewards rise to 20
    // experience and 14 money.
    run({op(156, 1, 0)}, 0);
    EXPECT_EQ(battle_state.enemy_count, 2);
    EXPECT_EQ(battle_state.last_enemy, 1);
    EXPECT_EQ(enemy(0).hp, 5);
    EXPECT_EQ(enemy(1).hp, 5);
    EXPECT_EQ(enemy(1).enemy, enemy(0).enemy);
    EXPECT_EQ(battle_state.experience_reward, 20);
    EXPECT_EQ(battle_state.money_reward, 14);
    // Both stand on the two-enemy row.
    EXPECT_EQ(enemy(1).x, enemy_position(2, 1).x);
    EXPECT_EQ(enemy(0).base_y, enemy_position(2, 0).y);
    // With two alive it fails and says so.
    uint16_t fail = jumped();
    // With two enemies alive the split fails, jumps, and leaves the count at 2.
    EXPECT_EQ(path({op(156, 1, fail), op(107, 1)}, 0), 2);
    EXPECT_EQ(script_succeeded, 0);
    EXPECT_EQ(battle_state.enemy_count, 2);
}

TEST_F(BattleOps, MagicPowerFromMoneyAndFromMp) {
    object(300).w[0] = 20;
    tables.magic[20] = MagicRecord{};
    globals.money = 12000;
    // 12000 money buys power 2000 for 5000 spent; 30 buys power 12 and spends all of it, so power
    // is two fifths of the money spent.
    run({op(136, 300)});
    EXPECT_EQ(tables.magic[20].power, 2000);
    EXPECT_EQ(globals.money, 7000);
    globals.money = 30;
    run({op(136, 300)});
    EXPECT_EQ(tables.magic[20].power, 12);
    EXPECT_EQ(globals.money, 0);
    role_attr(1, 10) = 15;
    // From MP, member 1's 15 MP gives power 120 and leaves 1 MP.
    run({op(87, 300, 0)}, 1);
    EXPECT_EQ(tables.magic[20].power, 120);
    EXPECT_EQ(role_attr(1, 10), 1);
}

TEST_F(BattleOps, FallenEnemiesRiseAgainAtHalfTheirHp) {
    enemy(1).hp = 0;
    int reward = battle_state.experience_reward;
    // The fallen enemy rises at half its record's 60 HP, is frozen for this round, and its 10
    // experience goes back into the reward.
    run({op(157, 1, 0)}, 0);
    EXPECT_EQ(enemy(1).hp, 30);
    EXPECT_EQ(enemy_status(kStatusFrozen, 1), 1);  // it stands still this round
    EXPECT_EQ(battle_state.experience_reward, reward + 10);
    EXPECT_EQ(enemy(0).hp, 40);
    // Nobody to revive: it fails.
    EXPECT_EQ(path({op(157, 1, jumped()), op(107, 1)}, 0), 2);
}

TEST_F(BattleOps, AnEnemyCallsAnAllyIntoAnEmptyPlace) {
    // Every place taken: the call fails.
    EXPECT_EQ(path({op(158, 7, 1, jumped()), op(107, 1)}, 0), 2);
    // Slot 1 is freed by negative HP; the called object 7 arrives at full 60 HP in its base place,
    // and the poison left in that slot is cleared.
    enemy(1).hp = -4;
    enemy_poison(0, 1) = PoisonSlot{320, 9};
    run({op(158, 7, 1, 0)}, 0);
    EXPECT_EQ(enemy(1).object, 7);
    EXPECT_EQ(enemy(1).hp, 60);
    EXPECT_EQ(enemy(1).x, enemy(1).base_x);
    EXPECT_EQ(enemy_poison(0, 1).object, 0);
    EXPECT_EQ(enemy_status(kStatusFrozen, 1), 1);
    // Object 0 calls another of its own kind.
    enemy(1).hp = 0;
    // Object 0 calls the caller's own kind: the blob, object 5, at 40 HP.
    run({op(158, 0, 0, 0)}, 0);
    EXPECT_EQ(enemy(1).object, 5);
    EXPECT_EQ(enemy(1).hp, 40);
}

TEST_F(BattleOps, AnEnemyChangesFormButKeepsItsHpAndScripts) {
    enemy(0).hp = 33;
    enemy(0).turn_script = 1234;
    // Object 7's script word is set, yet the enemy keeps its own turn script after the change;
    // only the enemy record moves to 1 (60 HP).
    object(7).w[4] = 999;
    run({op(159, 7, 0)}, 0);
    EXPECT_EQ(enemy(0).object, 7);
    EXPECT_EQ(enemy(0).enemy, 1);
    EXPECT_EQ(enemy(0).hp, 33);
    EXPECT_EQ(enemy(0).turn_script, 1234);
    EXPECT_EQ(enemy_record(0).hp, 60);
    EXPECT_EQ(battle_state.experience_reward, 20);  // 10 out, 10 in
}

TEST_F(BattleOps, PoisonsOnEnemies) {
    // The poison's script runs as soon as it is applied, taking 3 HP from the blob.
    object(320).w[4] = int16_t(script({op(33, 0, 3)}));  // the poison bites at once
    object(5).w[1] = -1;                                 // no resistance
    run({op(40, 0, 320)}, 0);
    EXPECT_EQ(enemy(0).hp, 37);
    EXPECT_EQ(enemy_poison(0, 0).object, 320);
    // A poison already held is not applied again, so its script does not bite a second time.
    run({op(40, 0, 320)}, 0);  // held already: no second dose
    EXPECT_EQ(enemy(0).hp, 37);
    // Op 94 goes on while the poison is held; after op 42 cures it, it jumps.
    EXPECT_EQ(path({op(94, 320, jumped()), op(107, 1)}, 0), 1);
    run({op(42, 1, 320)});
    EXPECT_EQ(enemy_poison(0, 0).object, 0);
    EXPECT_EQ(path({op(94, 320, jumped()), op(107, 1)}, 0), 2);
    // Full resistance (10) keeps every poison out.
    object(7).w[1] = 10;
    run({op(40, 1, 320)});
    EXPECT_EQ(enemy_poison(0, 1).object, 0);
    EXPECT_EQ(enemy(1).hp, 60);
}

TEST_F(BattleOps, DrainingHpGoesToWhoeverActs) {
    // With an enemy acting, the object names member 1, who loses 10 HP, and the acting enemy in
    // slot 0 gains them.
    battle_state.enemy_acting = 1;
    battle_state.acting_slot = 0;
    run({op(57, 10)}, 1);
    EXPECT_EQ(role_attr(1, 9), 90);
    EXPECT_EQ(enemy(0).hp, 50);
    battle_state.enemy_acting = 0;
    // With member 2 acting, enemy 1 loses 10, and the member's gain is capped at its maximum of
    // 100.
    battle_state.acting_slot = 2;
    role_attr(2, 9) = 95;
    run({op(57, 10)}, 1);
    EXPECT_EQ(enemy(1).hp, 50);
    EXPECT_EQ(role_attr(2, 9), 100);  // at most its maximum
}

TEST_F(BattleOps, ScriptsCastMagicAtEnemies) {
    object(300).w[0] = 20;
    tables.magic[20] = MagicRecord{};
    tables.magic[20].power = 20;
    run({op(66, 300, 0, 2)}, 0);  // target: slot 1
    EXPECT_EQ(enemy(0).hp, 40);
    EXPECT_EQ(enemy(1).hp, 40);
    enemy(0).hp = 0;
    // Slot 0 has fallen, so the magic goes to the next living enemy, which takes 20 from its 40.
    run({op(66, 300, 0, 0)}, 0);  // slot 0 has fallen: the next living one
    EXPECT_EQ(enemy(1).hp, 20);
}

TEST_F(BattleOps, TheBattlesScalars) {
    EXPECT_EQ(path({op(50, jumped(), 0), op(107, 1)}), 2);
    run({op(92, 0)});
    EXPECT_EQ(battle_state.hidden_rounds, 1);
    EXPECT_EQ(battle_state.death_pending, 1);
    run({op(137, 0)});
    EXPECT_EQ(battle_state.forced_result, -1);
    run({op(138)});
    EXPECT_EQ(battle_state.auto_mode, 9);
    battle_state.auto_mode = 0;
    run({op(91, 5)}, 1);
    EXPECT_EQ(enemy(1).hp, 55);
    run({op(91, 0)}, 1);
    EXPECT_EQ(enemy(1).hp, 28);
    run({op(96)}, 1);
    EXPECT_EQ(enemy(1).hp, -1);
    run({op(103, 310, 0)}, 0);
    EXPECT_EQ(enemy_record(0).magic, 310);
    EXPECT_EQ(enemy_record(0).magic_rate, 10);
    run({op(49, 4)}, 2);
    EXPECT_EQ(fighter(2).sprite, 4);
    battle_state.enemy_acting = 1;
    EXPECT_EQ(path({op(104, jumped()), op(107, 1)}), 2);
}

TEST_F(BattleOps, TheSameKindInALowerSlot) {
    tables.teams[4] = EnemyTeam{{5, 7, 5, -1, -1}};
    start(4);
    // Slot 2 holds the same kind as slot 0 (object 5) and jumps; slot 1 (object 7) and slot 0 have
    // no lower match and go on.
    EXPECT_EQ(path({op(145, jumped()), op(107, 1)}, 2), 2);
    EXPECT_EQ(path({op(145, jumped()), op(107, 1)}, 1), 1);
    EXPECT_EQ(path({op(145, jumped()), op(107, 1)}, 0), 1);
    enemy(0).hp = 0;
    // Once slot 0 has fallen it no longer counts, so slot 2 goes on.
    EXPECT_EQ(path({op(145, jumped()), op(107, 1)}, 2), 1);
}

TEST_F(BattleOps, EnemiesRunAwayWithTheirRewards) {
    // The runaway drops to 0 HP and its share comes off the team's rewards, leaving 10 experience
    // and 7 money.
    run({op(105, 0)}, 1);
    EXPECT_EQ(enemy(1).hp, 0);
    EXPECT_EQ(enemy(0).hp, 40);
    EXPECT_EQ(battle_state.experience_reward, 10);
    EXPECT_EQ(battle_state.money_reward, 7);
}

TEST_F(BattleOps, FleeingFromAScript) {
    run({op(58, 0)});
    EXPECT_EQ(battle_state.flight_result, kFled);
    EXPECT_EQ(battle_state.hidden_rounds, -1);
    // Starting again clears the flight, so the refusal is seen from a fresh battle.
    start(1);
    battle_state.flee_permission = 0;
    EXPECT_EQ(path({op(58, jumped()), op(107, 1)}), 2);
    EXPECT_EQ(battle_state.flight_result, 0);
}

TEST_F(BattleOps, CollectingAndThePrize) {
    tables.enemies[0].collect_value = 0;
    enemy_record(1).collect_value = 4;
    globals.collect_value = -2;
    // The blob's value 0 makes the operation jump; enemy 1's 4 is added to -2, giving 2.
    EXPECT_EQ(path({op(51, jumped()), op(107, 1)}, 0), 2);
    EXPECT_EQ(path({op(51, jumped()), op(107, 1)}, 1), 1);
    EXPECT_EQ(globals.collect_value, 2);
    // Shop places are shared table data, so they are saved here and restored after the prize test.
    int16_t kept[2] = {store_place(0, 0), store_place(0, 1)};
    store_place(0, 0) = 302;
    store_place(0, 1) = 303;
    working.inventory[0] = InventoryItem{};
    working.inventory[1] = InventoryItem{};
    run({op(52, 0)}, 1);
    // One of the two items is given, the collected value goes down, and the enemy's experience is
    // set to 0.
    EXPECT_EQ(count_item(302) + count_item(303), 1);
    EXPECT_LE(globals.collect_value, 1);
    EXPECT_EQ(enemy_record(1).experience, 0);
    store_place(0, 0) = kept[0];
    store_place(0, 1) = kept[1];
    globals.collect_value = 0;
    // With nothing collected the prize operation jumps.
    EXPECT_EQ(path({op(52, jumped()), op(107, 1)}, 1), 2);
}

// The prize shows in one frame: interface sprite 70 at (128, 73) and the
// prize's picture at (135, 80) inside it, nothing else below the box.
TEST_F(BattleOps, ThePrizeShowsInOneFrame) {
    // The ball archive and the shop place are saved so they can be put back after the capture.
    const std::vector<uint8_t> kept_ball(tables.ball, tables.ball + tables.ball_size);
    const int16_t kept_place = store_place(0, 0);
    constexpr uint8_t kGround = 0x11, kPicture = 0xE7;
    // Two frames are built. Object 302's picture word 1 selects the second one, a 12 by 10 block
    // in kPicture.
    auto ball = zel::common::mkf_build({flat_sprite(4, 4, 0xE6), flat_sprite(12, 10, kPicture)});
    std::memcpy(tables.ball, ball.data(), ball.size());
    tables.ball_size = int32_t(ball.size());
    store_place(0, 0) = 302;
    object(302).w[0] = 1;       // its picture
    globals.collect_value = 1;  // the prize is the first of shop 0
    // The screen is filled with kGround, so any pixel the prize draws stands out against it.
    std::vector<uint8_t> ground(64000, kGround);
    zel::abi::popscr(ground.data());
    // The queued keys ask for a capture named "prize", which captured() reads back.
    keys("+50 capture prize\n");
    run({op(52, 0)}, 1);
    const std::vector<uint8_t> shot = captured("prize");
    // The tables are restored before the first ASSERT, because a failing ASSERT returns from the
    // test and would leave them changed.
    std::memcpy(tables.ball, kept_ball.data(), kept_ball.size());
    tables.ball_size = int32_t(kept_ball.size());
    store_place(0, 0) = kept_place;
    ASSERT_EQ(shot.size(), 64000u);

    int32_t size = 0;
    const uint8_t* box = sprite_frame(tables.ui_sprites, tables.ui_sprites_size, 44, size);
    const uint8_t* frame = sprite_frame(tables.ui_sprites, tables.ui_sprites_size, 70, size);
    ASSERT_NE(box, nullptr);
    ASSERT_NE(frame, nullptr);
    // Rows from below_box downwards should show only the frame and the picture; the box's own
    // height is read from its sprite header.
    const int below_box = 32 + zel::common::rds16(box + 2) + 6;  // past the box and its shadow
    const int w = zel::common::rds16(frame), h = zel::common::rds16(frame + 2);
    ASSERT_LE(below_box, 73);
    int outside = 0;
    for (int y = below_box; y < 200; y++)
        for (int x = 0; x < 320; x++)
            if (shot[size_t(y * 320 + x)] != kGround && !(x >= 128 && x < 128 + w && y >= 73 && y < 73 + h)) outside++;
    EXPECT_EQ(outside, 0) << "a second frame or a shadow";
    EXPECT_EQ(count(shot, kPicture, 135, 80, 147, 90), 12 * 10);
    // The same 120 pixels across the whole lower area prove the picture was drawn only once.
    EXPECT_EQ(count(shot, kPicture, 0, below_box, 320, 200), 12 * 10);
}

#endif
