// Enemy turns: a plain physical attack on the chosen member, or on another
// enemy while confused. Seam: the turn script, magic, blocking, covering,
// calls for help and strike statuses (enemy behaviour).
#include "game/battle/enemies.h"

#include <algorithm>

#include "game/battle/actions.h"
#include "game/battle/battle.h"
#include "game/battle/frames.h"
#include "game/battle/state.h"
#include "game/shell/music.h"
#include "game/shell/world.h"

namespace zg {

static void confused_enemy_attack(int p, int t) {
    EnemyInstance& a = enemy(p);
    EnemyInstance& target = enemy(t);
    a.x = int16_t((a.x + target.x) / 2);
    a.y = int16_t((a.y + target.y) / 2);
    draw_battle_frames(1, 0);
    int divisor = enemy_record(t).physical_divisor;
    int x = damage_formula(enemy_record(p).attack + 6 * level_factor(p), 4 * level_factor(t) + enemy_record(t).defence);
    int d = divisor > 0 ? x * 2 / divisor : x * 2;
    add_floating_number(target.x, target.y - 110, d, 1);
    BT.enemy_flash[t] = 1;
    draw_battle_frames(1, 0);
    a.x = a.base_x;
    a.y = a.base_y;
    draw_battle_frames(2, 0);
    target.hp = int16_t(target.hp - d);
    if (target.hp <= 0) BT.death_pending = 1;
}

static void enemy_attack(int p, int q, int strength) {
    EnemyInstance& a = enemy(p);
    const EnemyRecord& r = enemy_record(p);
    FighterState& f = fighter(q);
    int role = member_role(q);
    int defence = effective_attribute(role, 19) * (f.pose == kPoseDefend ? 2 : 1);
    play_sound(r.attack_sound, 0);
    play_sound(r.leap_sound, 0);
    draw_battle_frames(1, 0);
    a.x = int16_t(f.x - 44);
    a.y = int16_t(f.y - 16);
    draw_battle_frames(2, 0);
    f.pose = kPoseHurt;
    BT.member_flash[q] = 1;
    int d = damage_formula(round_even(strength + random_unit()), defence);
    d = round_even(d * (1 + random_unit() / 8) + random_unit());
    if (member_has(q, kStatusGuarded)) d /= 2;
    d = std::min<int>(d, member_hp(q));
    member_hp(q) = int16_t(member_hp(q) - d);
    add_floating_number(f.x, f.y - 70, d, 1);
    play_sound(r.strike_sound, 0);
    draw_battle_frames(1, 0);
    f.x = int16_t(f.x + 8);
    f.y = int16_t(f.y + 4);
    draw_battle_frames(1, 0);
    if (member_hp(q) < 1) play_sound(role_attr(role, 68), 1);
    a.x = a.base_x;
    a.y = a.base_y;
    a.frame = 0;
    draw_battle_frames(1, 0);
    f.x = f.base_x;
    f.y = f.base_y;
    f.pose = f.resting_pose;
    draw_battle_frames(1, 0);
}

void enemy_turn(int p, int q, int action_index) {
    BT.enemy_acting = 1;
    if (enemy_has(p, kStatusConfused)) {
        int t = first_or_random_living_enemy();
        if (t >= 0 && t != p) confused_enemy_attack(p, t);
        BT.enemy_acting = 0;
        return;
    }
    if (q >= 0) enemy_attack(p, q, enemy_record(p).attack + 6 * level_factor(p));
    update_poses();
    BT.enemy_acting = 0;
}

}  // namespace zg
