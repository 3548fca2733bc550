// Enemy turns: the turn script, the magic draw, the physical attack with
// the party's blocks and covers, the magic with its divisors, the strike
// statuses, and the party's cries and calls for help afterwards.
#include "game/battle/enemies.h"

#include <algorithm>

#include "game/battle/actions.h"
#include "game/battle/battle.h"
#include "game/battle/frames.h"
#include "game/battle/state.h"
#include "game/script/script.h"
#include "game/shell/engine.h"
#include "game/shell/music.h"
#include "game/shell/random.h"
#include "game/shell/world.h"

namespace zg {

static void member_loss(int m, int d) { add_floating_number(fighter(m).x, fighter(m).y - 70, d, 1); }

// The role that covers member m's role.
static int protector_of(int m) { return member_attr(m, 31); }

void show_enemy_cast(int s) {
    const EnemyRecord& r = enemy_record(s);
    if (r.cast_frames <= 0) {
        draw_battle_frames(1, 0);
        return;
    }
    for (int i = r.idle_frames; i < r.idle_frames + frame_run(r.cast_frames); i++) {
        enemy(s).frame = int16_t(i);
        draw_battle_frames(frame_run(r.action_frame_length), 0);
    }
}

void confused_enemy_attack(int p, int t) {
    EnemyInstance& a = enemy(p);
    EnemyInstance& target = enemy(t);
    BT.effect_count = 0;
    load_hit_effects();
    for (int i = 0; i < 3; i++) {
        a.x = int16_t((a.x + target.x) / 2);
        a.y = int16_t((a.y + target.y) / 2);
        draw_battle_frames(1, 0);
    }
    BT.effect_count = 1;
    BT.effect_places[1] = EffectPlace{int16_t((a.x + target.x) / 2), int16_t(target.y - target.height / 3 + 10), 99};
    const int steps[3] = {16, -8, 4};
    for (int i = 0; i < 3; i++) {
        move_enemy(t, -steps[i], 0);
        BT.effect_frame = int16_t(9 + i);
        draw_battle_frames(1, 0);
    }
    BT.effect_count = 0;
    int x = damage_formula(enemy_record(p).attack + 6 * level_factor(p),
                           4 * level_factor(t) + enemy_record(t).defence);
    int d = x * 2 / std::max<int>(enemy_record(t).physical_divisor, 1);
    add_floating_number(target.x, target.y - 110, d, 1);
    BT.enemy_flash[t] = 1;
    draw_battle_frames(1, 0);
    a.x = a.base_x;
    a.y = a.base_y;
    draw_battle_frames(2, 0);
    target.hp = sat16(target.hp - d);
    if (target.hp <= 0) {
        BT.death_pending = 1;
    } else {
        target.x = target.base_x;
        target.y = target.base_y;
    }
}

void enemy_attack(int p, int q, int strength, int action_index) {
    for (int i = 0; i <= 19; i++) B.menu_scratch[i] = 0;
    EnemyInstance& a = enemy(p);
    const EnemyRecord& r = enemy_record(p);
    FighterState& f = fighter(q);
    int defence = effective_attribute(member_role(q), 19) * (f.pose == kPoseDefend ? 2 : 1);
    if (in_range(q, kPartySlots)) B.menu_scratch[q] = -1;

    // Block code: -1 q blocks, -10 - v its protector v covers it, 0 q is
    // hurt, 1 q is hit without a pose of its own.
    int block = round_even(-0.85 * random_unit());
    int v = -1;
    if (able(q) <= 1) {
        if (block == -1) {
            for (int j = 0; j <= BT.last_member && j < kPartySlots; j++)
                if (member_role(j) == protector_of(q)) v = j;
            block = v < 0 || able(v) < 2 ? 1 : -10 - v;
        } else if (block == 0) {
            block = 1;
        }
    }
    if (in_range(q, kPartySlots)) B.menu_scratch[q + 10] = int16_t(block);

    int sound = r.attack_sound;
    if (r.magic == 0 && action_index != 0) sound = r.cast_sound;
    play_sound(sound, 0);
    if (r.cast_frames > 0) {
        BT.idle_animation = 0;
        for (int i = 1; i <= frame_run(r.cast_frames); i++) {
            a.frame = int16_t(r.idle_frames + i - 1);
            draw_battle_frames(2, 0);
        }
    }
    for (int i = 1; i <= frame_run(3 - r.cast_frames); i++) {
        move_enemy(p, -2, -1);
        draw_battle_frames(1, 0);
    }
    play_sound(r.leap_sound, 0);
    draw_battle_frames(1, 0);
    BT.idle_animation = 0;
    a.x = int16_t(f.x - 44);
    a.y = int16_t(f.y - 16);

    int hit_sound = r.strike_sound;
    if (block == -1) {
        f.pose = kPoseDefend;
        hit_sound = member_attr(q, 73);
    }
    if (block <= -10) {
        fighter(v).pose = kPoseDefend;
        hit_sound = member_attr(v, 73);
        fighter(v).x = int16_t(f.x - 24);
        fighter(v).y = int16_t(f.y - 12);
    }
    if (r.attack_frames != 0) {
        for (int i = 1; i <= frame_run(r.attack_frames); i++) {
            a.frame = int16_t(r.idle_frames + r.cast_frames + i - 1);
            draw_battle_frames(frame_run(r.action_frame_length), 0);
        }
    } else {
        a.frame = int16_t(r.idle_frames - 1);
        draw_battle_frames(3, 0);
    }
    if (block == 0) f.pose = kPoseHurt;
    if (block >= 0) {
        BT.member_flash[std::clamp(q, 0, kPartySlots - 1)] = 1;
        int s = round_even(strength + random_unit());
        int d = damage_formula(s, defence);
        double r1 = random_unit();
        d = round_even(d * (1 + r1 / 8) + random_unit());
        if (member_has(q, kStatusGuarded)) d /= 2;
        d = std::min<int>(d, member_hp(q));
        member_hp(q) = sat16(member_hp(q) - d);
        member_loss(q, d);
    }
    play_sound(hit_sound, 0);
    draw_battle_frames(1, 0);
    if (block <= -10) {
        move_enemy(p, -10, -8);
        move_member(v, 4, 2);
    } else {
        move_member(q, 8, 4);
    }
    draw_battle_frames(1, 0);
    if (member_hp(q) < 1) play_sound(member_attr(q, 68), 1);
    move_member(q, 2, 1);
    draw_battle_frames(3, 0);
    a.x = a.base_x;
    a.y = a.base_y;
    a.frame = 0;
    draw_battle_frames(1, 0);
    f.pose = f.resting_pose;
    draw_battle_frames(1, 0);
    BT.idle_animation = 1;

    double r1 = random_unit(), r2 = random_unit();
    if (block >= 0 && r.strike_status_rate > 10 * r1 && 100 * r2 > effective_attribute(member_role(q), 22))
        run_slot_script(q, object_script(r.strike_status_object, 2));
}

// The effect's places for a magic cast by an enemy at member q.
static void place_enemy_effect(int q) {
    const MagicRecord& m = BT.magic;
    int n = 0;
    auto place = [&](int x, int y) {
        n++;
        BT.effect_places[n] = EffectPlace{int16_t(x + m.x_offset), int16_t(y + m.y_offset), m.lift};
    };
    switch (m.type) {
    case 3: place(160, 200); break;
    case 2: place(240, 150); break;
    case 1:
        place(180, 180);
        place(234, 170);
        place(270, 146);
        break;
    case 0: place(fighter(q).x, fighter(q).y); break;
    default: break;
    }
    BT.effect_count = int16_t(n);
}

void enemy_cast(int p, int q, int g, int strength) {
    EnemyInstance& a = enemy(p);
    const EnemyRecord& r = enemy_record(p);
    int n = object(g).w[0];
    BT.magic = magic_record(n);
    BT.idle_animation = 0;
    move_enemy(p, 12, 6);
    draw_battle_frames(1, 0);
    move_enemy(p, 4, 2);
    draw_battle_frames(1, -4);
    int cast_sound = r.cast_sound, sound_control = 0;
    if (cast_sound < 0) {
        // Its own cry in place of the magic's sound.
        cast_sound = -cast_sound;
        sound_control = 128;
    }
    play_sound(cast_sound, 0);
    if (r.cast_frames <= 0) {
        draw_battle_frames(1, 0);
    } else {
        for (int f = r.idle_frames; f < r.idle_frames + frame_run(r.cast_frames); f++) {
            a.frame = int16_t(f);
            draw_battle_frames(frame_run(r.action_frame_length), 0);
        }
    }
    load_effect_sprites(n);
    if (!BT.consecutive) eng::wtime(20);
    int first = r.idle_frames + r.cast_frames - 1;
    int last = first + std::min<int>(r.attack_frames, kLongestFrameRun);
    if (BT.magic.lead_in == 0) {
        for (int f = first; f <= last; f++) {
            a.frame = int16_t(f);
            draw_battle_frames(frame_run(r.action_frame_length), 0);
        }
    }
    place_enemy_effect(q);
    run_slot_script(q, object_script(g, 3));

    BT.effect_frame = 0;
    int lead_in = frame_run(BT.magic.lead_in);
    if (lead_in > 0) {
        play_sound(BT.magic.sound, 0);
        sound_control = 10;
        a.frame = int16_t(first);
        for (int f = 0; f < lead_in; f++) {
            BT.effect_frame = int16_t(f);
            draw_battle_frames(1, BT.magic.frame_delay);
        }
        BT.effect_frame = int16_t(lead_in);
        for (int f = first + 1; f <= last; f++) {
            a.frame = int16_t(f);
            draw_battle_frames(frame_run(r.action_frame_length), 0);
        }
    }

    // Divisors of the damage: defending halves it, a guard halves it
    // again, and a member who braces in time takes a share less.
    for (int i = 0; i <= 19; i++) B.menu_scratch[i] = 0;
    int16_t* divisor = &B.menu_scratch[10];
    int16_t* flag = &B.menu_scratch[0];
    if (BT.magic.type <= 0) {
        if (in_range(q, kPartySlots)) {
            divisor[q] = 1;
            flag[q] = -1;
            if (fighter(q).pose == kPoseDefend) divisor[q] = 2;
            if (member_has(q, kStatusGuarded)) divisor[q] = int16_t(divisor[q] * 2);
            int rc = round_even(-0.75 * random_unit());
            if (member_status(kStatusFrozen, q) + member_status(kStatusSleeping, q) < 1 &&
                fighter(q).pose != kPoseWeak && rc == -1) {
                fighter(q).pose = kPoseDefend;
                divisor[q]++;
            }
        }
    } else {
        for (int i = 0; i <= BT.last_member && i < kPartySlots; i++) {
            divisor[i] = 1;
            flag[i] = 0;
            if (member_hp(i) <= 0) continue;
            divisor[i] = int16_t(fighter(i).pose == kPoseDefend ? 2 : 1);
            if (member_has(i, kStatusGuarded)) divisor[i] = int16_t(divisor[i] * 2);
            flag[i] = -1;
            int rc = round_even(-0.75 * random_unit());
            if (able(i) == 2 && rc == -1) {
                fighter(i).pose = kPoseDefend;
                divisor[i]++;
            }
        }
    }
    play_effect(n, BT.effect_frame, sound_control);
    BT.effect_count = 0;

    int element = BT.magic.element;
    for (int i = 0; i <= BT.last_member && i < kPartySlots; i++) {
        int s = round_even(strength + 4 * random_unit());
        if (!flag[i]) continue;
        int x = damage_formula(s, effective_attribute(member_role(i), 19));
        int d = (x / 2 + BT.magic.power) / std::max<int>(divisor[i], 1);
        if (element >= 1 && element <= 6) d = round_even(d * (100.0 - member_resistance(i, element)) / 100);
        d = apply_field_modifier(sat16(d), element);
        d = std::max(std::min<int>(d, member_hp(i)), 0);
        member_hp(i) = sat16(member_hp(i) - d);
        if (member_hp(i) < 1) play_sound(member_attr(i, 68), 1);
        member_loss(i, d);
    }

    // Those it reached reel back, unless they stood firm enough.
    const int knock[6] = {16, 8, 4, 2, 1, 0};
    for (int k = 0; k < 6; k++) {
        for (int i = 0; i <= BT.last_member && i < kPartySlots; i++) {
            if (!flag[i] || divisor[i] >= 4) continue;
            fighter(i).pose = kPoseHurt;
            if (k > 0) move_member(i, knock[k], knock[k] / 2);
            if (k < 3) BT.member_flash[i] = 1;
        }
        draw_battle_frames(1, 0);
    }
    a.frame = 0;
    a.x = a.base_x;
    a.y = a.base_y;
    draw_battle_frames(1, 0);
    for (int i = 0; i <= BT.last_member && i < kPartySlots; i++)
        if (flag[i]) fighter(i).pose = fighter(i).resting_pose;
    BT.idle_animation = 1;
}

void enemy_turn(int p, int q, int action_index) {
    BT.enemy_acting = 1;
    if (enemy_has(p, kStatusConfused)) {
        int t = first_or_random_living_enemy();
        if (t >= 0 && t != p) confused_enemy_attack(p, t);
        BT.enemy_acting = 0;
        return;
    }
    run_slot_script(p, enemy(p).turn_script);
    const EnemyRecord& r = enemy_record(p);
    int magic = r.magic_rate >= 10 * random_unit() ? r.magic : 0;
    bool lost = false;
    if (magic > 0 && enemy_has(p, kStatusSilenced)) {
        magic = 0;
        lost = round_even(random_unit()) == 1;
    }
    if (lost || magic < 0) return;
    if (in_range(q, kPartySlots)) {
        if (magic > 0) {
            enemy_cast(p, q, magic, r.magic_strength + 6 * level_factor(p));
            run_slot_script(q, object_script(magic, 2));
        } else {
            enemy_attack(p, q, r.attack + 6 * level_factor(p), action_index);
        }
    }

    // The party's answer: cries of the weak, and calls for the protector.
    int help = -1;
    for (int i = 0; i <= BT.last_member && i < kPartySlots; i++) {
        int hp = member_hp(i);
        if (fighter(i).resting_pose != kPoseStand || hp <= 0) continue;
        if (hp < 50 && member_attr(i, 7) / 5 >= hp) play_sound(member_attr(i, 74), 1);
        if (hp < 10) {
            double r1 = random_unit();
            if (role_attr(protector_of(i), 9) > 0 && round_even(r1) == 1) help = i;
        }
    }
    update_poses();
    int cover = -1;
    for (int step = 10, k = 0; k < 5; k++, step /= 2) {
        for (int i = 0; i <= BT.last_member && i < kPartySlots; i++) {
            if (!action(i).fell) continue;
            move_member(i, step, step / 2);
            for (int j = 0; j <= BT.last_member && j < kPartySlots; j++) {
                double r1 = random_unit();
                if (member_role(j) == protector_of(i) && round_even(r1) == 1) cover = j;
            }
        }
        draw_battle_frames(1, -1);
    }
    if (cover >= 0 && member_hp(cover) >= 1)
        run_slot_script(cover, object_script(member_attr(cover, 3), 2));
    else if (help >= 0)
        run_slot_script(help, object_script(member_attr(help, 3), 3));
    BT.enemy_acting = 0;
}

}  // namespace zg
