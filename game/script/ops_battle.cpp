// Script operations on a running battle.
#include "game/script/ops_battle.h"

#include <algorithm>
#include <cstdlib>

#include "game/battle/actions.h"
#include "game/battle/battle.h"
#include "game/battle/enemies.h"
#include "game/battle/frames.h"
#include "game/battle/state.h"
#include "game/script/dialogs.h"
#include "game/shell/items.h"
#include "game/shell/music.h"
#include "game/shell/random.h"
#include "game/shell/world.h"

namespace zg {

namespace {

// Operations that draw battle frames or pick among the enemies need one.
bool battle_running() { return G.in_battle && BT.enemy_count > 0; }

// The enemy range: every slot of the team with `all`, else slot `object`.
template <class Fn>
void for_enemy_range(int all, int object, Fn fn) {
    if (all != 0) {
        for (int s = 0; s <= BT.last_enemy && s < kEnemySlots; s++) fn(s);
    } else if (in_range(object, kEnemySlots)) {
        fn(object);
    }
}

// What resists statuses and poisons: word w1 of the enemy's object.
int status_resistance(int slot) { return object(enemy(slot).object).w[1]; }

bool enemy_holds_poison(int slot, int poison) {
    for (int k = 0; k < kPoisonSlots; k++)
        if (enemy_poison(k, slot).object == poison) return true;
    return false;
}

// The magic record of a magic object, as the table holds it.
MagicRecord& table_magic(int magic_object) {
    int n = object(magic_object).w[0];
    if (!in_range(n, int(std::size(T.magic)))) return sink<MagicRecord>();
    return T.magic[n];
}

// Operations 156, 157 and 158 say that they did nothing through their
// address operand.
void fail_to(uint16_t& address, int16_t target) {
    if (target == 0) return;
    script_succeeded = 0;
    jump_to(address, target);
}

// A slot made afresh by a script: no poisons, no statuses but a round of
// standing still while it appears, shown brightened.
void fresh_enemy(int s) {
    for (int k = 0; k < kPoisonSlots; k++) enemy_poison(k, s) = PoisonSlot{};
    for (int k = 0; k < kStatuses; k++) enemy_status(k, s) = 0;
    enemy_status(kStatusFrozen, s) = 1;
    BT.enemy_flash[s] = 1;
}

void take_back_rewards(int s) {
    BT.experience_reward = sat16(BT.experience_reward - enemy_record(s).experience);
    BT.money_reward -= enemy_record(s).money;
}

void clear_flashes() {
    for (int16_t& f : BT.enemy_flash) f = 0;
    for (int16_t& f : BT.member_flash) f = 0;
}

// Operations 66 and 102: the magic at the first living enemy from the
// target, cast by no member.
void cast_at_enemy(int own, int magic, int power, int target) {
    if (!battle_running()) return;
    int t = own;
    if (target > 0 && target < 6) t = target - 1;
    if (target < 0) t = int(random_unit() * BT.enemy_count);
    t = first_living_enemy_from(t);
    if (t < 0) return;
    load_effect_sprites(object(magic).w[0]);
    cast_party_magic(kCasterScript, t, magic, power);
    apply_enemy_damage();
}

// ---- the operations --------------------------------------------------------------------------

void op_damage_enemies(int16_t& object, uint16_t&, int16_t& a1, int16_t& a2, int16_t&) {
    for_enemy_range(a1, object, [&](int s) { enemy(s).hp = sat16(enemy(s).hp - a2); });
}

void op_poison_enemies(int16_t& object, uint16_t&, int16_t& a1, int16_t& a2, int16_t&) {
    for_enemy_range(a1, object, [&](int s) {
        if (enemy_holds_poison(s, a2)) return;
        if (!(status_resistance(s) < int(10 * random_unit()))) return;
        for (int k = 0; k < kPoisonSlots; k++) {
            PoisonSlot& p = enemy_poison(k, s);
            if (p.object != 0) continue;
            p = PoisonSlot{a2, uint16_t(zg::object(a2).w[4])};
            run_slot_script(s, p.script);
            return;
        }
    });
}

void op_cure_enemy_poison(int16_t& object, uint16_t&, int16_t& a1, int16_t& a2, int16_t&) {
    for_enemy_range(a1, object, [&](int s) {
        for (int k = 0; k < kPoisonSlots; k++)
            if (enemy_poison(k, s).object == a2) enemy_poison(k, s) = PoisonSlot{};
    });
}

void op_set_member_status(int16_t& object, uint16_t&, int16_t& a1, int16_t& a2, int16_t&) {
    int16_t& counter = member_status(a1, object);
    if (a1 == kStatusFightsOn) {
        if (role_attr(subject_role, 9) > 0) {
            script_succeeded = 0;
            return;
        }
        counter = std::max(counter, a2);
        if (!battle_running()) return;
        fighter(object).pose = kPoseWeak;
        draw_battle_frames(4, 0);
        fighter(object).pose = kPoseStand;
        return;
    }
    // Lasting statuses are not renewed; none is shortened.
    if (a1 < 5 && counter > 0) return;
    if (counter >= a2) return;
    counter = a2;
}

void op_set_enemy_status(int16_t& object, uint16_t& address, int16_t& a1, int16_t& a2, int16_t& a3) {
    if (int(10 * random_unit()) > status_resistance(object)) {
        if (a2 >= 1) enemy_status(a1, object) = a2;
    } else if (a3 != 0) {
        jump_to(address, a3);
    }
}

void op_clear_member_status(int16_t& object, uint16_t&, int16_t& a1, int16_t&, int16_t&) {
    member_status(a1, object) = 0;
}

void op_set_fighter_sprite(int16_t& object, uint16_t&, int16_t& a1, int16_t&, int16_t&) {
    if (in_range(object, kPartySlots)) fighter(object).sprite = a1;
}

void op_branch_in_battle(int16_t&, uint16_t& address, int16_t& a1, int16_t& a2, int16_t&) {
    jump_to(address, G.in_battle ? a1 : a2);
}

void op_collect(int16_t& object, uint16_t& address, int16_t& a1, int16_t&, int16_t&) {
    int value = enemy_record(object).collect_value;
    if (value > 0)
        G.collect_value = sat16(std::abs(G.collect_value + value));
    else
        jump_to(address, a1);
}

void op_collect_prize(int16_t& object, uint16_t& address, int16_t& a1, int16_t&, int16_t&) {
    if (G.collect_value <= 0) {
        jump_to(address, a1);
        return;
    }
    enemy_record(object).experience = 0;
    int k = std::min(int(G.collect_value * random_unit()), 8);
    G.collect_value = int16_t(G.collect_value - k - 1);
    int prize = store_place(0, k);
    add_item(prize, 1);
    draw_box(88, 32, 8, 1);
    draw_word(98, 42, 42, 1, 0);
    draw_word(156, 42, prize, 1, 23);
    // One frame with the picture inside it (not the item screens' shadowed
    // frame, which would stand beside this one).
    load_ui_sprites();
    put_ui_sprite(70, 128, 73, 0);
    draw_ball_picture(135, 80, zg::object(prize).w[0]);
    wait_key_or_ticks(100);
}

void op_drain_hp(int16_t& object, uint16_t&, int16_t& a1, int16_t&, int16_t&) {
    if (BT.enemy_acting) {
        int16_t& hp = role_attr(subject_role, 9);
        hp = int16_t(std::max(0, hp - a1));
        enemy(BT.acting_slot).hp = sat16(enemy(BT.acting_slot).hp + a1);
    } else {
        int role = member_role(BT.acting_slot);
        enemy(object).hp = sat16(enemy(object).hp - a1);
        role_attr(role, 9) = int16_t(std::min(role_attr(role, 9) + a1, int(role_attr(role, 7))));
    }
}

void op_flee(int16_t&, uint16_t& address, int16_t& a1, int16_t&, int16_t&) {
    if (BT.flee_permission != 0 && battle_running())
        flee_party();
    else if (BT.flee_permission == 0 && a1 != 0)
        jump_to(address, a1);
}

void op_cast_at_enemy(int16_t& object, uint16_t&, int16_t& a1, int16_t& a2, int16_t& a3) {
    cast_at_enemy(object, a1, a2, a3);
}

void op_power_from_mp(int16_t&, uint16_t&, int16_t& a1, int16_t& a2, int16_t&) {
    int16_t& mp = role_attr(subject_role, 10);
    table_magic(a1).power = sat16(mp * (a2 == 0 ? 8 : a2));
    mp = 1;
}

void op_halve_enemy_hp(int16_t& object, uint16_t&, int16_t& a1, int16_t&, int16_t&) {
    int loss = enemy(object).hp / 2;
    if (a1 != 0) loss = std::min<int>(loss, a1);
    enemy(object).hp = sat16(enemy(object).hp - loss);
}

void op_hide_party(int16_t&, uint16_t&, int16_t& a1, int16_t&, int16_t&) {
    BT.hidden_rounds = a1 == 0 ? int16_t(1) : a1;
    BT.death_pending = 1;
}

void op_jump_unless_enemy_poison(int16_t& object, uint16_t& address, int16_t& a1, int16_t& a2, int16_t&) {
    if (!enemy_holds_poison(object, a1)) jump_to(address, a2);
}

void op_kill_enemy(int16_t& object, uint16_t&, int16_t&, int16_t&, int16_t&) { enemy(object).hp = -1; }

void op_jump_if_enemy_hp(int16_t& object, uint16_t& address, int16_t& a1, int16_t& a2, int16_t&) {
    // In single precision, as the comparison was always made.
    float share = 100.0f / float(a1 == 0 ? 1 : a1);
    float left = float(enemy_record(object).hp) / float(std::max<int>(1, enemy(object).hp));
    if (share >= left) jump_to(address, a2);
}

void op_cast_attack_at_enemy(int16_t& object, uint16_t&, int16_t& a1, int16_t& a2, int16_t& a3) {
    int attack = role_attr(member_role(BT.acting_slot), 17);
    int power = 5 * a2 + attack * int(4 * random_unit());
    cast_at_enemy(object, a1, power, a3);
}

void op_set_enemy_magic(int16_t& object, uint16_t&, int16_t& a1, int16_t& a2, int16_t&) {
    enemy_record(object).magic = a1;
    enemy_record(object).magic_rate = a2 == 0 ? int16_t(10) : a2;
}

void op_jump_if_enemy_acting(int16_t&, uint16_t& address, int16_t& a1, int16_t&, int16_t&) {
    if (BT.enemy_acting) jump_to(address, a1);
}

void op_enemies_flee(int16_t& object, uint16_t&, int16_t& a1, int16_t&, int16_t&) {
    if (!battle_running()) return;
    play_sound(kSoundFlee, 1);
    for (int k = 0; k <= 11; k++) {
        for_enemy_range(a1, object, [&](int s) { enemy(s).x = int16_t(enemy(s).x - (k + 10)); });
        draw_battle_frames(1, 0);
    }
    for_enemy_range(a1, object, [&](int s) {
        if (enemy(s).hp <= 0) return;
        take_back_rewards(s);
        enemy(s).hp = 0;
    });
}

void op_steal(int16_t&, uint16_t&, int16_t& a1, int16_t&, int16_t&) {
    if (!battle_running()) return;
    int m = BT.acting_slot;
    int t = first_living_enemy_from(action(m).target);
    if (!in_range(m, kPartySlots) || t < 0) return;
    FighterState& f = fighter(m);
    EnemyInstance& e = enemy(t);
    int d = t - m;
    f.pose = kPoseSteal;
    f.x = int16_t(e.x + 64 - 8 * d);
    f.y = int16_t(e.y + 22 + 8 * d);
    draw_battle_frames(1, 0);
    for (int k = 0; k < 5; k++) {
        f.x = int16_t(f.x - (k + 8));
        f.y = int16_t(f.y - 4);
        if (k == 4) BT.enemy_flash[t] = 1;
        draw_battle_frames(1, 0);
    }
    f.x = int16_t(f.x - 1);
    draw_battle_frames(3, 0);
    restore_member(m);
    draw_battle_frames(1, 0);

    EnemyRecord& r = enemy_record(t);
    // It succeeds when a1 >= a tenth drawn: a1 + 1 chances in ten.
    if (!(r.steal_quantity > 0 && a1 >= int(10 * random_unit()))) return;
    if (r.steal_object != 0) {
        r.steal_quantity--;
        add_item(r.steal_object, 1);
        draw_box(88, 32, 8, 1);
        draw_word(98, 42, 34, 1, 0);
        draw_word(156, 42, r.steal_object, 1, 23);
    } else {
        int amount = r.steal_quantity / (2 + round_even(random_unit()));
        if (amount > 0) {
            r.steal_quantity = int16_t(r.steal_quantity - amount);
            G.money += amount;
            draw_box(88, 32, 8, 1);
            draw_word(100, 42, 34, 1, 23);
            draw_number(148, 46, amount, 5);
            draw_word(188, 42, 10, 1, 23);
        }
    }
    wait_key_or_ticks(125);
}

void op_set_sway(int16_t&, uint16_t&, int16_t& a1, int16_t&, int16_t&) { BT.sway_step = a1; }

void op_power_from_money(int16_t&, uint16_t&, int16_t& a1, int16_t&, int16_t&) {
    int m = std::clamp<int32_t>(G.money, 0, 5000);
    table_magic(a1).power = int16_t(2 * m / 5);
    G.money -= m;
}

void op_force_result(int16_t&, uint16_t&, int16_t& a1, int16_t&, int16_t&) {
    BT.forced_result = a1 == 0 ? int16_t(-1) : a1;
}

void op_auto_magic(int16_t&, uint16_t&, int16_t&, int16_t&, int16_t&) { BT.auto_mode = 9; }

void op_jump_if_kin_before(int16_t& object, uint16_t& address, int16_t& a1, int16_t&, int16_t&) {
    for (int s = 0; s < object && s < kEnemySlots; s++) {
        if (enemy(s).object > 0 && enemy(s).hp > 0 && enemy(s).enemy == enemy(object).enemy) {
            jump_to(address, a1);
            return;
        }
    }
}

void op_party_vanishes(int16_t&, uint16_t&, int16_t& a1, int16_t&, int16_t&) {
    if (!battle_running()) return;
    if (a1 > 0) {
        int m = a1 - 1;
        fighter(m).pose = kPoseRelease;
        draw_battle_frames(1, 0);
        caster_preparation(m, false);
    }
    brighten_members_away(0, BT.last_member);
    dissolve_to_scene(1, 65);
}

void op_split(int16_t& object, uint16_t& address, int16_t& a1, int16_t& a2, int16_t&) {
    int copies = a1 == 0 ? 1 : a1;
    if (!battle_running() || living_enemies() != 1 || !in_range(object, kEnemySlots) || enemy(object).hp <= 1) {
        fail_to(address, a2);
        return;
    }
    for (int s = 0; s < kEnemySlots && copies > 0; s++) {
        if (enemy(s).hp >= 1) continue;
        enemy(s) = enemy(object);
        enemy_record(s) = enemy_record(object);
        BT.experience_reward = int16_t(std::min(BT.experience_reward + enemy_record(s).experience, 32767));
        BT.money_reward += enemy_record(s).money;
        copies--;
    }
    int split = a1 == 0 ? 1 : a1;
    int last = -1;
    for (int s = 0; s < kEnemySlots; s++) {
        if (enemy(s).hp <= 0) continue;
        enemy(s).hp = int16_t((enemy(s).hp + split) / (split + 1));
        last = s;
    }
    BT.last_enemy = int16_t(last);
    BT.enemy_count = int16_t(last + 1);
    for (int s = 0; s <= last; s++) {
        Point16 p = enemy_position(BT.enemy_count, s);
        enemy(s).base_x = p.x;
        enemy(s).base_y = int16_t(p.y + enemy_record(s).y_offset);
    }
    for (int k = 0; k < 10; k++) {
        for (int s = 0; s <= last; s++) {
            EnemyInstance& e = enemy(s);
            e.x = int16_t((e.x + e.base_x) / 2);
            e.y = int16_t((e.y + e.base_y) / 2);
        }
        draw_battle_frames(1, 0);
    }
    for (int s = 0; s <= last; s++) {
        EnemyInstance& e = enemy(s);
        e.x = e.base_x;
        e.y = e.base_y;
        e.frame = e.rest_frame = 0;
    }
}

void op_revive_enemies(int16_t& object, uint16_t& address, int16_t& a1, int16_t& a2, int16_t&) {
    if (!battle_running() || living_enemies() >= BT.enemy_count) {
        fail_to(address, a2);
        return;
    }
    show_enemy_cast(object);
    int last = a1 != 0 ? BT.last_enemy : 0;
    for (int s = 0; s <= last && s < kEnemySlots; s++) {
        if (enemy(s).object <= 0 || enemy(s).hp >= 1) continue;
        set_up_enemy_slot(s, enemy(s).object);
        fresh_enemy(s);
        enemy(s).hp = int16_t(enemy_record(s).hp / 2);
    }
    load_enemy_sprites();
    dissolve_to_scene(2, 78);
    clear_flashes();
    dissolve_to_scene(1, 42);
    enemy(object).frame = enemy(object).rest_frame;
}

void op_summon_enemies(int16_t& object, uint16_t& address, int16_t& a1, int16_t& a2, int16_t& a3) {
    int kind = a1 < 1 ? enemy(object).object : a1;
    int count = a2 == 0 ? 1 : a2;
    if (!battle_running() || BT.enemy_count < living_enemies() + count) {
        fail_to(address, a3);
        return;
    }
    show_enemy_cast(object);
    for (int s = 0; s < kEnemySlots && count > 0; s++) {
        if (enemy(s).hp >= 1) continue;
        set_up_enemy_slot(s, kind);
        fresh_enemy(s);
        // It appears at its place, in its first frame.
        EnemyInstance& e = enemy(s);
        e.x = e.base_x;
        e.y = e.base_y;
        e.frame = e.rest_frame = 0;
        count--;
    }
    load_enemy_sprites();
    play_sound(212, 1);
    dissolve_to_scene(1, 78);
    clear_flashes();
    dissolve_to_scene(1, 42);
    enemy(object).frame = enemy(object).rest_frame;
}

void op_transform_enemy(int16_t& object, uint16_t&, int16_t& a1, int16_t& a2, int16_t&) {
    if (a1 < 1 || !battle_running() || !in_range(object, kEnemySlots)) return;
    show_enemy_cast(object);
    take_back_rewards(object);
    EnemyInstance kept = enemy(object);
    set_up_enemy_slot(object, a1);
    enemy(object).hp = kept.hp;
    enemy(object).round_script = kept.round_script;
    enemy(object).turn_script = kept.turn_script;
    load_enemy_sprites();
    play_sound(a2 == 0 ? 47 : a2, 0);
    dissolve_to_scene(1, 72);
}

}  // namespace

const ScriptOpEntry battle_ops[kBattleOps] = {
    {33, op_damage_enemies},     {40, op_poison_enemies},       {42, op_cure_enemy_poison},
    {45, op_set_member_status},  {46, op_set_enemy_status},     {47, op_clear_member_status},
    {49, op_set_fighter_sprite}, {50, op_branch_in_battle},     {51, op_collect},
    {52, op_collect_prize},      {57, op_drain_hp},             {58, op_flee},
    {66, op_cast_at_enemy},      {87, op_power_from_mp},        {91, op_halve_enemy_hp},
    {92, op_hide_party},         {94, op_jump_unless_enemy_poison}, {96, op_kill_enemy},
    {100, op_jump_if_enemy_hp},  {102, op_cast_attack_at_enemy}, {103, op_set_enemy_magic},
    {104, op_jump_if_enemy_acting}, {105, op_enemies_flee},     {106, op_steal},
    {107, op_set_sway},          {136, op_power_from_money},    {137, op_force_result},
    {138, op_auto_magic},        {145, op_jump_if_kin_before},  {146, op_party_vanishes},
    {156, op_split},             {157, op_revive_enemies},      {158, op_summon_enemies},
    {159, op_transform_enemy},
};

}  // namespace zg
