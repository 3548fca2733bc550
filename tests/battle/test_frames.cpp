// Battle frames on the screen: the command menu's rows, rising numbers,
// idle animation, flashes, effects and their marks, the transitions.
#include "battle_fixture.h"

#include "game/battle/commands.h"

#ifdef ZEL_DEMO_GAME

using namespace zel::game;
using battle_test::BattleTest;
using battle_test::enemy_colour;
using battle_test::kBackground;
using battle_test::kEffectColour;
using battle_test::pose_colour;

namespace {

// Each test starts from battle team 1 as first shown, with the UI pool loaded, and TearDown ends
// the battle with kNoBattle so that no test sees another's battle state.
class Frames : public BattleTest {
  protected:
    void SetUp() override {
        BattleTest::SetUp();
        set_up_battle(1, 0);
        show_battle_field();
        load_ui_pool();
    }
    void TearDown() override { end_battle(kNoBattle); }

    // Compares rows y0 up to but not including y1 of two 320-pixel-wide screens, e.g. y0 140 and
    // y1 200 compare bytes 44800 to 63999, the last 60 rows; both vectors must hold at least y1 *
    // 320 bytes.
    static bool same_rows(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int y0, int y1) {
        return std::equal(a.begin() + y0 * 320, a.begin() + y1 * 320, b.begin() + y0 * 320);
    }
};

}  // namespace

TEST_F(Frames, TheOpeningShowsEnemiesAndParty) {
    auto s = screen();
    // Whole-sprite counts: enemy 0 is 20 by 24 (480 pixels), enemy 1 is 24 by 28 (672), and each
    // of the three standing members is 16 by 32; they hold only while no sprite covers another.
    EXPECT_EQ(count(s, enemy_colour(0, 0)), 20 * 24);
    EXPECT_EQ(count(s, enemy_colour(1, 0)), 24 * 28);
    EXPECT_EQ(count(s, pose_colour(kPoseStand)), 3 * 16 * 32);
    // The scene image is the clean background again.
    EXPECT_EQ(count(std::vector<uint8_t>(scene_image(), scene_image() + 64000), kBackground), 64000);
}

TEST_F(Frames, UnderTheCommandMenuOnlyTheTop140RowsAreRedrawn) {
    show_command_screen();
    auto before = screen();
    enemy(0).x = int16_t(enemy(0).x + 30);
    fighter(1).y = 199;  // a member moved down into the menu's rows
    // Enemy 0 has moved 30 pixels and member 1 sits on row 199, yet rows 140 to 199 must stay as
    // before, because only the top rows are redrawn while the command screen is up.
    draw_battle_frames(3, 0);
    auto after = screen();
    EXPECT_TRUE(same_rows(before, after, 140, 200));
    EXPECT_FALSE(same_rows(before, after, 0, 140));
    // A view height of 200 makes the next frame redraw the full screen, so the member on row 199
    // now changes the bottom rows.
    battle_state.view_height = 200;
    draw_battle_frames(1, 0);
    EXPECT_FALSE(same_rows(after, screen(), 140, 200));
}

TEST_F(Frames, TwelveRisingNumbersAtMost) {
    // Thirteen numbers are added, but the slots hold values 1 to kFloatingNumbers in order, so the
    // numbers beyond the last slot are dropped rather than overwriting one.
    for (int i = 1; i <= 13; i++) add_floating_number(100, 100, i, 1);
    for (int i = 0; i < kFloatingNumbers; i++) EXPECT_EQ(battle_state.numbers[i].value, i + 1);
    add_floating_number(50, 3, 0, 0);  // nothing for 0
    add_floating_number(50, 3, -4, 0);
    free_floating_numbers();
    // The zero and negative values took no slot, so after freeing, value 8 lands in slot 0 and
    // slot 1 stays free.
    add_floating_number(50, 3, 8, 0);
    EXPECT_EQ(battle_state.numbers[0].y, 15);  // raised to 15
    EXPECT_EQ(battle_state.numbers[0].frames_left, 10);
    EXPECT_EQ(battle_state.numbers[1].frames_left, 0);
    // Each frame moves a number up one row and takes one from frames_left: 15 and 10 become 14 and
    // 9, and nine more frames bring frames_left to 0.
    draw_battle_frames(1, 0);
    EXPECT_EQ(battle_state.numbers[0].y, 14);
    EXPECT_EQ(battle_state.numbers[0].frames_left, 9);
    draw_battle_frames(9, 0);
    EXPECT_EQ(battle_state.numbers[0].frames_left, 0);  // free again
}

TEST_F(Frames, ANumberIsDrawnInFrontOfEverything) {
    draw_battle_frames(1, 0);
    auto plain = screen();
    // In the middle of enemy 0, whose sprite is lower in the queue.
    int x = enemy(0).x, y = enemy(0).y - 4;
    add_floating_number(x, y, 7, 1);
    draw_battle_frames(1, 0);
    auto with = screen();
    int changed = 0;
    // Looks at an 8-row by 6-column box just above y, where the number is drawn over the enemy.
    for (int yy = y - 8; yy < y; yy++)
        for (int xx = x; xx < x + 6; xx++) changed += with[size_t(yy * 320 + xx)] != plain[size_t(yy * 320 + xx)];
    EXPECT_GT(changed, 0);
}

TEST_F(Frames, IdlePeriodsAnimateHoldOrHide) {
    tables.enemies[0].idle_period = 99;
    enemy_record(0).idle_period = 99;
    enemy_record(1).idle_period = 2;
    battle_state.idle_animation = 1;
    enemy(0).frame = 1;
    battle_state.frame_counter = 0;
    // Enemy 0, with period 99, keeps frame 1, while enemy 1, with period 2, steps once on each of
    // counts 0, 2 and 4.
    draw_battle_frames(5, 0);  // counts 0, 2, 4 advance
    EXPECT_EQ(enemy(0).frame, 1);
    EXPECT_EQ(enemy(1).frame, 0);  // 0 -> 1 -> 2 -> 0 over three idle frames
    draw_battle_frames(1, 0);      // count 5: no step
    draw_battle_frames(1, 0);      // count 6
    EXPECT_EQ(enemy(1).frame, 1);
    // Frozen: the idle animation stops.
    enemy_status(kStatusFrozen, 1) = 1;
    draw_battle_frames(4, 0);
    EXPECT_EQ(enemy(1).frame, 1);
    // Idle period 0: left out of the frames, but still painted in a static scene.
    enemy_record(0).idle_period = 0;
    draw_battle_frames(1, 0);
    EXPECT_EQ(count(screen(), enemy_colour(0, 1)), 0);
    paint_static_scene();
    EXPECT_EQ(count(std::vector<uint8_t>(scene_image(), scene_image() + 64000), enemy_colour(0, 1)), 20 * 24);
}

TEST_F(Frames, AFlashBrightensOnceAndIsCleared) {
    // Idle animation is off so the frames stay put and only the flash changes the colours, which
    // are the sprite colours raised by 6 for one frame.
    battle_state.idle_animation = 0;
    battle_state.enemy_flash[1] = 1;
    battle_state.member_flash[0] = 1;
    draw_battle_frames(1, 0);
    auto s = screen();
    EXPECT_EQ(count(s, uint8_t(enemy_colour(1, 0) + 6)), 24 * 28);
    EXPECT_EQ(count(s, uint8_t(pose_colour(kPoseStand) + 6)), 16 * 32);
    EXPECT_EQ(battle_state.enemy_flash[1], 0);
    EXPECT_EQ(battle_state.member_flash[0], 0);
}

TEST_F(Frames, EffectsPlayTheirFramesAndLeaveMarks) {
    tables.magic[1] = MagicRecord{};
    tables.magic[1].effect = 0;
    tables.magic[1].leave_mark = 1;
    load_effect_sprites(1);
    battle_state.effect_count = 1;
    battle_state.effect_places[1] = EffectPlace{160, 60, 0};
    int16_t before = battle_state.frame_counter;
    // The frame counter moves by 4 and the effect ends on frame 3, whose 100 pixels the leave_mark
    // flag keeps in the saved background.
    play_effect(1, 0, 10);
    EXPECT_EQ(battle_state.frame_counter - before, 4);
    EXPECT_EQ(battle_state.effect_frame, 3);
    // The last frame stays in the background.
    EXPECT_EQ(count(std::vector<uint8_t>(saved_background(), saved_background() + 64000), kEffectColour + 3), 100);
    // Above 54 the pool keeps what it holds; a wave of 9 or more leaves no mark.
    std::memset(saved_background(), kBackground, 64000);
    std::memset(scene_image(), kBackground, 64000);
    tables.magic[2] = tables.magic[1];
    tables.magic[2].effect = 60;
    load_effect_sprites(2);
    battle_state.field_wave = 9;
    before = battle_state.frame_counter;
    // The second effect plays the same four frames, but with field_wave at 9 its last frame is not
    // kept.
    play_effect(2, 0, 10);
    EXPECT_EQ(battle_state.frame_counter - before, 4);
    EXPECT_EQ(count(std::vector<uint8_t>(saved_background(), saved_background() + 64000), kEffectColour + 3), 0);
    battle_state.field_wave = 0;
    battle_state.effect_count = 0;
}

TEST_F(Frames, ShakeFramesAfterAnEffect) {
    tables.magic[1] = MagicRecord{};
    tables.magic[1].effect = 0;
    tables.magic[1].shake_frames = 3;
    tables.magic[1].repeats = 1;
    load_effect_sprites(1);
    int16_t before = battle_state.frame_counter;
    play_effect(1, 2, 10);
    EXPECT_EQ(battle_state.frame_counter - before, 2 * 2 + 3);  // frames 2 and 3, twice, then the shake
    // The shake is back at 0 once its three frames have run.
    EXPECT_EQ(battle_state.shake, 0);
}

TEST_F(Frames, TheDeathEffectTakesTheFallenAway) {
    enemy(0).hp = 0;
    death_effect();
    // The fallen enemy's sprite is gone from the screen while the scene image stays plain
    // background.
    battle_state.enemy_hp_before[0] = 0;
    auto s = screen();
    EXPECT_EQ(count(s, enemy_colour(0, enemy(0).frame)), 0);
    EXPECT_EQ(count(s, enemy_colour(1, enemy(1).frame)), 24 * 28);
    EXPECT_EQ(count(std::vector<uint8_t>(scene_image(), scene_image() + 64000), kBackground), 64000);
    // A slot that has just died is still shown until its HP before is updated.
    battle_state.enemy_hp_before[1] = 60;
    enemy(1).hp = 0;
    draw_battle_frames(1, 0);
    EXPECT_GT(count(screen(), enemy_colour(1, enemy(1).frame)), 0);
}

TEST_F(Frames, ASummonTakesThePartysPlace) {
    tables.magic[4] = MagicRecord{};
    tables.magic[4].lift = 1;         // F.MKF entry 11
    tables.magic[4].frame_delay = 2;  // appearance frames
    tables.magic[4].lead_in = 2;
    tables.magic[4].effect = 0;
    battle_state.summon_shown = 1;
    // Magic 4 at 80 puts the summon at 240, 165; while summon_shown is set, the summon's frame
    // replaces every standing member on the screen.
    show_summon(4, 80);
    EXPECT_EQ(battle_state.summon_x, 240);
    EXPECT_EQ(battle_state.summon_y, 165);
    draw_battle_frames(1, 0);
    auto s = screen();
    EXPECT_EQ(count(s, pose_colour(battle_state.summon_frame)), 16 * 32);
    EXPECT_EQ(count(s, pose_colour(kPoseStand)), 0);
    battle_state.summon_shown = 0;
    // The fighters' sprites are loaded again before the dissolve so that the next frame shows all
    // three members standing.
    load_fighter_sprites();
    summon_dissolve();
    draw_battle_frames(1, 0);
    EXPECT_EQ(count(screen(), pose_colour(kPoseStand)), 3 * 16 * 32);
}

TEST_F(Frames, HiddenPartyIsNotShown) {
    // With hidden_rounds at 2 no standing-pose pixel is drawn; the field is set back to 0
    // afterwards.
    battle_state.hidden_rounds = 2;
    draw_battle_frames(1, 0);
    EXPECT_EQ(count(screen(), pose_colour(kPoseStand)), 0);
    battle_state.hidden_rounds = 0;
}

#endif
