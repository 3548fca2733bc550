// The party's actions. Defending and the flight attempt are whole; the
// attacks strike once without criticals; magic, items and the cooperative
// magic only show that the member's turn passed. Seam: their full forms,
// with strikes, criticals, sweeps, effects, scripts and item use (battle
// actions).
#include "game/battle/actions.h"

#include "game/battle/frames.h"
#include "game/battle/state.h"
#include "game/script/dialogs.h"
#include "game/shell/engine.h"
#include "game/shell/music.h"
#include "game/shell/world.h"

namespace zg {

int16_t damage_formula(int attack, int defence) {
    if (attack <= 0) return 0;
    int c = round_even(defence / 5.0 * 3);
    int x = c < attack ? attack - c + (attack > defence ? attack - defence : 0) : 0;
    int h = x / 2;
    return (h & 16384) ? 0 : int16_t(h);
}

void count_experience(int m, int kind, int amount) {
    Experience& e = experience(kind, member_role(m));
    e.count = int16_t(e.count + amount);
}

void count_experience_random(int m, int kind) {
    Experience& e = experience(kind, member_role(m));
    e.count = int16_t(round_even(e.count + 2 * random_unit()));
}

void restore_member(int m) {
    FighterState& f = fighter(m);
    f.x = f.base_x;
    f.y = f.base_y;
    f.pose = f.resting_pose;
    f.lift = 0;
}

// One strike of member m on enemy e.
static void strike(int m, int e) {
    FighterState& f = fighter(m);
    EnemyInstance& target = enemy(e);
    int role = member_role(m);
    BT.effect_count = 0;
    load_hit_effects();
    f.pose = kPoseWindUp;
    draw_battle_frames(4, 0);
    int x = damage_formula(effective_attribute(role, 17), 4 * level_factor(e) + enemy_record(e).defence);
    int divisor = enemy_record(e).physical_divisor;
    int d = divisor > 0 ? x * 2 / divisor : x * 2;
    d = round_even(d + 1 + random_unit());
    play_sound(role_attr(role, 69), 1);
    f.pose = kPoseLunge;
    f.x = int16_t(target.x + 64);
    f.y = int16_t(target.y + 20);
    draw_battle_frames(2, 0);
    f.pose = kPoseStrike;
    f.x = int16_t(f.x - 16);
    f.y = int16_t(f.y - 4);
    BT.effect_count = 1;
    BT.effect_frame = int16_t(3 * T.fighter_effects[f.sprite >= 0 && f.sprite < kFighterEffects ? f.sprite : 0].strike_set);
    BT.effect_places[1] = EffectPlace{target.x, int16_t(target.y - target.height / 3 + 10), 50};
    play_sound(role_attr(role, 70), 1);
    draw_battle_frames(1, 0);
    BT.effect_frame++;
    add_floating_number(target.x, target.y - 110, d, 1);
    BT.enemy_flash[e] = 1;
    draw_battle_frames(1, 0);
    BT.effect_count = 0;
    restore_member(m);
    draw_battle_frames(1, 0);
    target.hp = int16_t(target.hp - d);
    if (target.hp <= 0) {
        BT.fall_sound_pending = enemy_record(e).fall_sound;
    } else {
        target.x = target.base_x;
        target.y = target.base_y;
    }
    count_experience_random(m, 1);
    count_experience(m, 3, 1);
}

void member_attack(int m, int enemy_slot) {
    if (role_attr(member_role(m), 4) != 0) {
        sweep_attack(m);
        return;
    }
    strike(m, enemy_slot);
}

void sweep_attack(int m) {
    int e = first_living_enemy_from(0);
    if (e >= 0) strike(m, e);
}

void confused_attack(int m) {
    int t = random_living_member();
    if (t < 0 || t == m) return;
    int role = member_role(t);
    int defence = effective_attribute(role, 19) * (fighter(t).pose == kPoseDefend ? 2 : 1);
    int d = damage_formula(effective_attribute(member_role(m), 17), defence);
    if (d > member_hp(t)) d = member_hp(t);
    fighter(m).pose = kPoseLunge;
    fighter(m).x = int16_t(fighter(t).x + 32);
    fighter(m).y = int16_t(fighter(t).y + 10);
    draw_battle_frames(2, 0);
    member_hp(t) = int16_t(member_hp(t) - d);
    add_floating_number(fighter(t).x, fighter(t).y - 70, d, 1);
    BT.member_flash[t] = 1;
    draw_battle_frames(1, 0);
    restore_member(m);
    draw_battle_frames(2, 0);
}

void defend(int m) {
    fighter(m).pose = kPoseDefend;
    fighter(m).forced_pose = kPoseDefend;
    draw_battle_frames(4, 0);
    count_experience(m, 5, 2);
}

// The turn passes without its effect.
static void pass_turn(int m) {
    fighter(m).pose = kPoseCharge;
    draw_battle_frames(4, 0);
    restore_member(m);
    draw_battle_frames(1, 0);
}

void magic_on_allies(int m) { pass_turn(m); }
void magic_on_enemies(int m, int enemy_slot) { pass_turn(m); }
void cooperative_magic(int m, int enemy_slot) { pass_turn(m); }
void use_item(int m) { pass_turn(m); }
void throw_item(int m, int enemy_slot) { pass_turn(m); }

void flight_attempt(int m) {
    int sum = 0;
    for (int s = 0; s <= BT.last_enemy && s < kEnemySlots; s++)
        if (enemy_alive(s)) sum += 4 * level_factor(s) + enemy_record(s).dexterity;
    bool success = effective_attribute(member_role(m), 21) >= sum * random_unit();
    if (BT.flee_permission == 0) success = false;
    if (success) {
        play_sound(kSoundFlee, 1);
        for (int k = 0; k < 10; k++) {
            draw_battle_frames(1, 0);
            for (int i = 0; i <= BT.last_member && i < kPartySlots; i++) {
                if (!member_alive(i)) continue;
                fighter(i).pose = kPoseStand;
                fighter(i).x = int16_t(fighter(i).x + 2 * i + 6);
                fighter(i).y = int16_t(fighter(i).y + 4 - i);
            }
        }
        BT.hidden_rounds = -1;
    } else {
        FighterState& f = fighter(m);
        for (int k = 0; k < 4; k++) {
            draw_battle_frames(1, 0);
            if (member_alive(m)) {
                f.pose = kPoseStand;
                f.x = int16_t(f.x + 2 * m + 6);
                f.y = int16_t(f.y + 4 - m);
            }
        }
        f.pose = kPoseWeak;
        draw_battle_frames(1, 0);
        draw_word(128, 90, 31, 0, 14);
        eng::delay1(22);
        f.pose = f.resting_pose;
        draw_battle_frames(1, 0);
        f.x = f.base_x;
        f.y = f.base_y;
        count_experience(m, 7, 2);
    }
    draw_battle_frames(1, -4);
    BT.flight_result = success ? kFled : 0;
}

}  // namespace zg
