// Script operations on a running battle: enemy slots and their working
// records, statuses and poisons of both sides, the members' battle sprites,
// magic cast by scripts, stealing and collecting, enemies that split,
// revive, call allies or change form, and the battle's own scalars.
//
// In these scripts the object argument is an enemy slot (enemy scripts,
// magic aimed at an enemy) or a party slot (member scripts). Operations
// that show battle frames or reach for the enemies do nothing outside a
// battle.

#include "game/battle/battle.h"
#include "game/core/battle_state.h"
#include "game/core/dialogs.h"
#include "game/core/items.h"
#include "game/core/music.h"
#include "game/core/random.h"
#include "game/core/window.h"

#include <algorithm>
#include <cstdlib>

#include "game/script/ops.h"
namespace zel::game {

namespace {

// Operations that draw battle frames or pick among the enemies need one.
bool battle_running() { return globals.in_battle && battle_state.enemy_count > 0; }

// The enemy range: every slot of the team with `all`, else slot `object`.
template <class Fn>
void for_enemy_range(int all, int object, Fn fn) {
    // With a nonzero `all` the range is slots 0 through last_enemy, also capped at kEnemySlots so
    // a larger last_enemy cannot index past the slots. Otherwise it is the one slot `object`, and
    // only when that is a valid enemy slot. A party slot or out-of-range object calls `fn` never.
    if (all != 0) {
        for (int s = 0; s <= battle_state.last_enemy && s < kEnemySlots; s++) fn(s);
    } else if (in_range(object, kEnemySlots)) {
        fn(object);
    }
}

// What resists statuses and poisons: word w1 of the enemy's object.
int status_resistance(int slot) { return object(enemy(slot).object).w[1]; }

// Scans every poison slot of the enemy. Used both to keep one poison from being added twice and
// for the conditional jump of op_jump_unless_enemy_poison.
bool enemy_holds_poison(int slot, int poison) {
    for (int k = 0; k < kPoisonSlots; k++)
        if (enemy_poison(k, slot).object == poison) return true;
    return false;
}

// The magic record of a magic object, as the table holds it.
MagicRecord& table_magic(int magic_object) {
    // Word w0 of the magic object is the index into tables.magic. An index outside the table
    // yields sink<MagicRecord>() instead, so the power writes of op_power_from_mp and
    // op_power_from_money never go past the table.
    int n = object(magic_object).w[0];
    if (!in_range(n, int(std::size(tables.magic)))) return sink<MagicRecord>();
    return tables.magic[n];
}

// Operations 156, 157 and 158 say that they did nothing through their
// address operand.
void fail_to(uint16_t& address, int16_t target) {
    // A zero target means the script has no failure branch: script_succeeded and the address stay
    // as they are and the script goes on with its next entry.
    if (target == 0) return;
    script_succeeded = 0;
    jump_to(address, target);
}

// A slot made afresh by a script: no poisons, no statuses but a round of
// standing still while it appears, shown brightened.
void fresh_enemy(int s) {
    // The clearing loops must run before frozen is set to 1, or the status loop would wipe it
    // again.
    for (int k = 0; k < kPoisonSlots; k++) enemy_poison(k, s) = PoisonSlot{};
    for (int k = 0; k < kStatuses; k++) enemy_status(k, s) = 0;
    enemy_status(kStatusFrozen, s) = 1;
    // The flash stays on through the first dissolve of op_revive_enemies and op_summon_enemies,
    // until clear_flashes turns it off before the second.
    battle_state.enemy_flash[s] = 1;
}

// Undoes the rewards an enemy added to the battle, for an enemy that leaves without being beaten
// (op_enemies_flee) or whose record is about to be replaced (op_transform_enemy). Experience
// passes through sat16, money is subtracted plainly.
void take_back_rewards(int s) {
    battle_state.experience_reward = sat16(battle_state.experience_reward - enemy_record(s).experience);
    battle_state.money_reward -= enemy_record(s).money;
}

// Clears both sides' flashes, the members' as well as the enemies'.
void clear_flashes() {
    for (int16_t& f : battle_state.enemy_flash) f = 0;
    for (int16_t& f : battle_state.member_flash) f = 0;
}

// Operations 66 and 102: the magic at the first living enemy from the
// target, cast by no member.
void cast_at_enemy(int own, int magic, int power, int target) {
    if (!battle_running()) return;
    // Target 1 to 5 picks slot target - 1 (3 gives slot 2), a negative target a random slot below
    // enemy_count, and 0 or 6 and above keeps the script's own slot. first_living_enemy_from then
    // moves on to a living enemy; a negative result means none lives and nothing is cast.
    int t = own;
    if (target > 0 && target < 6) t = target - 1;
    if (target < 0) t = int(random_unit() * battle_state.enemy_count);
    t = first_living_enemy_from(t);
    if (t < 0) return;
    // The effect sprites of the magic, named by its word w0, are loaded before the cast that uses
    // them.
    load_effect_sprites(object(magic).w[0]);
    cast_party_magic(kCasterScript, t, magic, power);
    apply_enemy_damage();
}

}  // namespace

// ---- the operations --------------------------------------------------------------------------

void op_damage_enemies(int16_t& object, uint16_t&, int16_t& a1, int16_t& a2, int16_t&) {
    // A negative a2 raises the HP instead.
    for_enemy_range(a1, object, [&](int s) { enemy(s).hp = sat16(enemy(s).hp - a2); });
}

void op_poison_enemies(int16_t& object, uint16_t&, int16_t& a1, int16_t& a2, int16_t&) {
    // Each enemy in range is tested on its own: one already holding poison a2 is skipped, and the
    // rest must fail a resistance draw. With resistance 3 the poison takes only on draws 4 to 9;
    // resistance 9 or more always resists.
    for_enemy_range(a1, object, [&](int s) {
        if (enemy_holds_poison(s, a2)) return;
        if (!(status_resistance(s) < int(10 * random_unit()))) return;
        // Only the first empty slot is filled and its script is run at once; with every slot taken
        // the enemy stays unpoisoned.
        for (int k = 0; k < kPoisonSlots; k++) {
            PoisonSlot& p = enemy_poison(k, s);
            if (p.object != 0) continue;
            // The qualified name is needed because the parameter `object` hides the function
            // object(). Word w4 of the poison object becomes the slot's script.
            p = PoisonSlot{a2, uint16_t(zel::game::object(a2).w[4])};
            run_slot_script(s, p.script);
            return;
        }
    });
}

void op_cure_enemy_poison(int16_t& object, uint16_t&, int16_t& a1, int16_t& a2, int16_t&) {
    for_enemy_range(a1, object, [&](int s) {
        // Every slot holding a2 is cleared, not just the first.
        for (int k = 0; k < kPoisonSlots; k++)
            if (enemy_poison(k, s).object == a2) enemy_poison(k, s) = PoisonSlot{};
    });
}

void op_set_member_status(int16_t& object, uint16_t&, int16_t& a1, int16_t& a2, int16_t&) {
    int16_t& counter = member_status(a1, object);
    // The fights-on status only takes hold on a member whose subject role has no HP left. A member
    // still standing reports failure through script_succeeded and keeps the counter as it was.
    if (a1 == kStatusFightsOn) {
        if (role_attr(subject_role, kAttrHp) > 0) {
            script_succeeded = 0;
            return;
        }
        // Raised to a2, never lowered. In a battle the member then shows the weak pose for four
        // frames before standing again.
        counter = std::max(counter, a2);
        if (!battle_running()) return;
        fighter(object).pose = kPoseWeak;
        draw_battle_frames(4, 0);
        fighter(object).pose = kPoseStand;
        return;
    }
    // Lasting statuses (those before fury) are not renewed; none is shortened.
    if (a1 < kStatusFury && counter > 0) return;
    // For example, a counter of 3 stays 3 for a2 = 2 and becomes 5 for a2 = 5.
    if (counter >= a2) return;
    counter = a2;
}

void op_set_enemy_status(int16_t& object, uint16_t& address, int16_t& a1, int16_t& a2, int16_t& a3) {
    // The status takes only on a draw strictly above the resistance: with resistance 6, draws 7 to
    // 9. A success with a2 below 1 changes nothing and does not jump either. A failure jumps to a3
    // when it is given.
    if (int(10 * random_unit()) > status_resistance(object)) {
        if (a2 >= 1) enemy_status(a1, object) = a2;
    } else if (a3 != 0) {
        jump_to(address, a3);
    }
}

void op_clear_member_status(int16_t& object, uint16_t&, int16_t& a1, int16_t&, int16_t&) {
    // No range check on a1 here, unlike the slot check of op_set_fighter_sprite.
    member_status(a1, object) = 0;
}

void op_set_fighter_sprite(int16_t& object, uint16_t&, int16_t& a1, int16_t&, int16_t&) {
    if (in_range(object, kPartySlots)) fighter(object).sprite = a1;
}

void op_branch_in_battle(int16_t&, uint16_t& address, int16_t& a1, int16_t& a2, int16_t&) {
    // Both branches jump. An operand of 0 is a jump to entry 0 as well, not a fall-through.
    jump_to(address, globals.in_battle ? a1 : a2);
}

void op_collect(int16_t& object, uint16_t& address, int16_t& a1, int16_t&, int16_t&) {
    // Only a positive collect value is added; an enemy with none sends the script to a1.
    int value = enemy_record(object).collect_value;
    if (value > 0) globals.collect_value = sat16(std::abs(globals.collect_value + value));
    else jump_to(address, a1);
}

void op_collect_prize(int16_t& object, uint16_t& address, int16_t& a1, int16_t&, int16_t&) {
    // With nothing collected the script jumps to a1. Otherwise the enemy's experience reward is
    // zeroed.
    if (globals.collect_value <= 0) {
        jump_to(address, a1);
        return;
    }
    enemy_record(object).experience = 0;
    // k is a random draw scaled by the collected value and capped at 8, and the value drops by k +
    // 1. With 5 collected and a draw of 0.5: k = 2, 2 remain, and the prize is store place 2.
    int k = std::min(int(globals.collect_value * random_unit()), 8);
    globals.collect_value = int16_t(globals.collect_value - k - 1);
    int prize = store_place(0, k);
    add_item(prize, 1);
    draw_box(88, 32, 8, 1);
    draw_word(98, 42, 42, 1, 0);
    draw_word(156, 42, prize, 1, 23);
    // One frame with the picture inside it (not the item screens' shadowed
    // frame, which would stand beside this one).
    load_ui_sprites();
    put_ui_sprite(70, 128, 73, 0);
    // The prize's picture comes from word w0 of the prize object.
    draw_ball_picture(135, 80, zel::game::object(prize).w[0]);
    wait_key_or_ticks(100);
}

void op_drain_hp(int16_t& object, uint16_t&, int16_t& a1, int16_t&, int16_t&) {
    // The drain runs from the subject member to the acting enemy when an enemy acts, else from the
    // target enemy to the acting member. A member's HP is floored at 0 on a loss and capped at max
    // HP on a gain. A member at 30 of 40 HP who drains 15 ends at 40, while the enemy still loses
    // all 15.
    if (battle_state.enemy_acting) {
        int16_t& hp = role_attr(subject_role, kAttrHp);
        hp = int16_t(std::max(0, hp - a1));
        enemy(battle_state.acting_slot).hp = sat16(enemy(battle_state.acting_slot).hp + a1);
    } else {
        int role = member_role(battle_state.acting_slot);
        enemy(object).hp = sat16(enemy(object).hp - a1);
        role_attr(role, kAttrHp) = int16_t(std::min(role_attr(role, kAttrHp) + a1, int(role_attr(role, kAttrMaxHp))));
    }
}

void op_flee(int16_t&, uint16_t& address, int16_t& a1, int16_t&, int16_t&) {
    // With permission but no running battle nothing happens. Without permission the script jumps
    // only when a1 is given.
    if (battle_state.flee_permission != 0 && battle_running()) flee_party();
    else if (battle_state.flee_permission == 0 && a1 != 0) jump_to(address, a1);
}

void op_cast_at_enemy(int16_t& object, uint16_t&, int16_t& a1, int16_t& a2, int16_t& a3) {
    cast_at_enemy(object, a1, a2, a3);
}

void op_power_from_mp(int16_t&, uint16_t&, int16_t& a1, int16_t& a2, int16_t&) {
    int16_t& mp = role_attr(subject_role, kAttrMp);
    // The power is the member's MP times a2, or times 8 when a2 is 0: MP 20 gives power 160. The
    // MP then drops to 1.
    table_magic(a1).power = sat16(mp * (a2 == 0 ? 8 : a2));
    mp = 1;
}

void op_halve_enemy_hp(int16_t& object, uint16_t&, int16_t& a1, int16_t&, int16_t&) {
    // Half the HP, capped at a1 when a1 is given. HP 300 with a1 = 100 ends at 200; with a1 = 0 it
    // ends at 150.
    int loss = enemy(object).hp / 2;
    if (a1 != 0) loss = std::min<int>(loss, a1);
    enemy(object).hp = sat16(enemy(object).hp - loss);
}

void op_hide_party(int16_t&, uint16_t&, int16_t& a1, int16_t&, int16_t&) {
    // A zero a1 still hides the party for one round.
    battle_state.hidden_rounds = a1 == 0 ? int16_t(1) : a1;
    battle_state.death_pending = 1;
}

void op_jump_unless_enemy_poison(int16_t& object, uint16_t& address, int16_t& a1, int16_t& a2, int16_t&) {
    if (!enemy_holds_poison(object, a1)) jump_to(address, a2);
}

void op_kill_enemy(int16_t& object, uint16_t&, int16_t&, int16_t&, int16_t&) { enemy(object).hp = -1; }

void op_jump_if_enemy_hp(int16_t& object, uint16_t& address, int16_t& a1, int16_t& a2, int16_t&) {
    // In single precision, as the comparison was always made.
    float share = 100.0f / float(a1 == 0 ? 1 : a1);
    // The current HP is floored at 1 so the division cannot be by zero. The jump happens while the
    // current HP is at least a1 percent of the record's hp. With a1 = 50 and a record hp of 200,
    // HP 120 gives 2.0 >= 1.67 and jumps, while HP 80 gives 2.0 < 2.5 and does not.
    float left = float(enemy_record(object).hp) / float(std::max<int>(1, enemy(object).hp));
    if (share >= left) jump_to(address, a2);
}

void op_cast_attack_at_enemy(int16_t& object, uint16_t&, int16_t& a1, int16_t& a2, int16_t& a3) {
    int attack = role_attr(member_role(battle_state.acting_slot), kAttrAttack);
    // The attack is multiplied by a whole draw from 0 to 3. With a2 = 10, attack 20 and a draw of
    // 2, the power is 90.
    int power = 5 * a2 + attack * int(4 * random_unit());
    cast_at_enemy(object, a1, power, a3);
}

void op_set_enemy_magic(int16_t& object, uint16_t&, int16_t& a1, int16_t& a2, int16_t&) {
    enemy_record(object).magic = a1;
    // A zero rate stands for 10.
    enemy_record(object).magic_rate = a2 == 0 ? int16_t(10) : a2;
}

void op_jump_if_enemy_acting(int16_t&, uint16_t& address, int16_t& a1, int16_t&, int16_t&) {
    if (battle_state.enemy_acting) jump_to(address, a1);
}

void op_enemies_flee(int16_t& object, uint16_t&, int16_t& a1, int16_t&, int16_t&) {
    if (!battle_running()) return;
    play_sound(kSoundFlee, 1);
    // Twelve frames with growing steps of 10 to 21 move the enemies 186 pixels left in all.
    for (int k = 0; k <= 11; k++) {
        for_enemy_range(a1, object, [&](int s) { enemy(s).x = int16_t(enemy(s).x - (k + 10)); });
        draw_battle_frames(1, 0);
    }
    // Only enemies still alive give back their rewards, so those already beaten are not charged
    // twice.
    for_enemy_range(a1, object, [&](int s) {
        if (enemy(s).hp <= 0) return;
        take_back_rewards(s);
        enemy(s).hp = 0;
    });
}

void op_steal(int16_t&, uint16_t&, int16_t& a1, int16_t&, int16_t&) {
    if (!battle_running()) return;
    // The acting member steals from the first living enemy from its chosen target. Both must
    // exist, or nothing is shown.
    int m = battle_state.acting_slot;
    int t = first_living_enemy_from(action(m).target);
    if (!in_range(m, kPartySlots) || t < 0) return;
    FighterState& f = fighter(m);
    EnemyInstance& e = enemy(t);
    int d = t - m;
    f.pose = kPoseSteal;
    // The member starts beside the enemy, shifted by the slot difference d, then backs off over
    // five frames, 8 to 12 pixels left and 4 up each time. The enemy flashes on the last of them.
    f.x = int16_t(e.x + 64 - 8 * d);
    f.y = int16_t(e.y + 22 + 8 * d);
    draw_battle_frames(1, 0);
    for (int k = 0; k < 5; k++) {
        f.x = int16_t(f.x - (k + 8));
        f.y = int16_t(f.y - 4);
        if (k == 4) battle_state.enemy_flash[t] = 1;
        draw_battle_frames(1, 0);
    }
    f.x = int16_t(f.x - 1);
    draw_battle_frames(3, 0);
    restore_member(m);
    draw_battle_frames(1, 0);

    EnemyRecord& r = enemy_record(t);
    // It succeeds when a1 >= a tenth drawn: a1 + 1 chances in ten.
    if (!(r.steal_quantity > 0 && a1 >= int(10 * random_unit()))) return;
    // A record with an object gives one of it per success, until the quantity runs out.
    if (r.steal_object != 0) {
        r.steal_quantity--;
        add_item(r.steal_object, 1);
        draw_box(88, 32, 8, 1);
        draw_word(98, 42, 34, 1, 0);
        draw_word(156, 42, r.steal_object, 1, 23);
    } else {
        // Without an object the quantity is money: a share of it, split by 2 plus round_even of a
        // draw, is taken. A share that rounds to 0 takes nothing and shows no message.
        int amount = r.steal_quantity / (2 + round_even(random_unit()));
        if (amount > 0) {
            r.steal_quantity = int16_t(r.steal_quantity - amount);
            globals.money += amount;
            draw_box(88, 32, 8, 1);
            draw_word(100, 42, 34, 1, 23);
            draw_number(148, 46, amount, 5);
            draw_word(188, 42, 10, 1, 23);
        }
    }
    wait_key_or_ticks(125);
}

void op_set_sway(int16_t&, uint16_t&, int16_t& a1, int16_t&, int16_t&) { battle_state.sway_step = a1; }

void op_power_from_money(int16_t&, uint16_t&, int16_t& a1, int16_t&, int16_t&) {
    // Money is clamped to 0..5000 and spent entirely, with two fifths of it becoming power. 3000
    // gives power 1200 and leaves 0. 8000 gives power 2000 and leaves 3000. Negative money spends
    // nothing.
    int m = std::clamp<int32_t>(globals.money, 0, 5000);
    table_magic(a1).power = int16_t(2 * m / 5);
    globals.money -= m;
}

void op_end_battle(int16_t&, uint16_t&, int16_t& a1, int16_t&, int16_t&) {
    // A zero a1 still ends the battle, with result -1.
    battle_state.forced_result = a1 == 0 ? int16_t(-1) : a1;
}

void op_auto_magic(int16_t&, uint16_t&, int16_t&, int16_t&, int16_t&) { battle_state.auto_mode = kAutoMagic; }

void op_jump_if_twin_before(int16_t& object, uint16_t& address, int16_t& a1, int16_t&, int16_t&) {
    // Only the first living enemy of a kind falls through; later slots of the same kind jump to
    // a1.
    for (int s = 0; s < object && s < kEnemySlots; s++) {
        if (enemy(s).object > 0 && enemy(s).hp > 0 && enemy(s).enemy == enemy(object).enemy) {
            jump_to(address, a1);
            return;
        }
    }
}

void op_party_vanish(int16_t&, uint16_t&, int16_t& a1, int16_t&, int16_t&) {
    if (!battle_running()) return;
    // a1 is a member slot plus 1; that member shows the release pose and its caster preparation
    // before the whole party brightens away.
    if (a1 > 0) {
        int m = a1 - 1;
        fighter(m).pose = kPoseRelease;
        draw_battle_frames(1, 0);
        caster_preparation(m, false);
    }
    brighten_members_away(0, battle_state.last_member);
    dissolve_to_scene(1, 65);
}

void op_split_enemy(int16_t& object, uint16_t& address, int16_t& a1, int16_t& a2, int16_t&) {
    int copies = a1 == 0 ? 1 : a1;
    // Splitting needs exactly one living enemy, which must be the script's own slot and have more
    // than 1 HP; anything else fails to a2.
    if (!battle_running() || living_enemies() != 1 || !in_range(object, kEnemySlots) || enemy(object).hp <= 1) {
        fail_to(address, a2);
        return;
    }
    // Copies fill dead slots in slot order, each adding its rewards, with experience capped at
    // 32767. With fewer dead slots than copies, fewer copies are made.
    for (int s = 0; s < kEnemySlots && copies > 0; s++) {
        if (enemy(s).hp >= 1) continue;
        enemy(s) = enemy(object);
        enemy_record(s) = enemy_record(object);
        battle_state.experience_reward =
            int16_t(std::min(battle_state.experience_reward + enemy_record(s).experience, 32767));
        battle_state.money_reward += enemy_record(s).money;
        copies--;
    }
    // The HP divisor comes from a1, not from the copies actually made. The division rounds up: 101
    // HP split once leaves 51 in each slot.
    int split = a1 == 0 ? 1 : a1;
    int last = -1;
    for (int s = 0; s < kEnemySlots; s++) {
        if (enemy(s).hp <= 0) continue;
        enemy(s).hp = int16_t((enemy(s).hp + split) / (split + 1));
        last = s;
    }
    // The team is renumbered up to the highest living slot, and the positions are recomputed for
    // that count.
    battle_state.last_enemy = int16_t(last);
    battle_state.enemy_count = int16_t(last + 1);
    for (int s = 0; s <= last; s++) {
        Point16 p = enemy_position(battle_state.enemy_count, s);
        enemy(s).base_x = p.x;
        enemy(s).base_y = int16_t(p.y + enemy_record(s).y_offset);
    }
    // Ten frames halve each enemy's distance to its new place, so it is snapped exactly
    // afterwards.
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
    // The revive fails when no slot below enemy_count is dead.
    if (!battle_running() || living_enemies() >= battle_state.enemy_count) {
        fail_to(address, a2);
        return;
    }
    show_enemy_cast(object);
    // With a zero a1 only slot 0 is considered. Only slots that once held an enemy are set up
    // again, at half their record's hp.
    int last = a1 != 0 ? battle_state.last_enemy : 0;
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
    // A kind below 1 summons the caster's own kind. The summon fails when the team has fewer slots
    // than the living enemies plus the count; with 4 slots and 3 alive, a count of 2 fails.
    int kind = a1 < 1 ? enemy(object).object : a1;
    int count = a2 == 0 ? 1 : a2;
    if (!battle_running() || battle_state.enemy_count < living_enemies() + count) {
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
    // The old rewards are taken back before set_up_enemy_slot replaces the record they came from.
    // HP and both scripts carry over to the new form.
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

}  // namespace zel::game
