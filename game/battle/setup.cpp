// run_battle: the set-up, the rounds and the end of a battle.
#include <algorithm>
#include <cstring>

#include "game/battle/actions.h"
#include "game/battle/battle.h"
#include "game/battle/commands.h"
#include "game/battle/enemies.h"
#include "game/battle/frames.h"
#include "game/battle/rewards.h"
#include "game/battle/state.h"
#include "game/script/script.h"
#include "game/shell/archives.h"
#include "game/shell/engine.h"
#include "game/shell/music.h"
#include "game/shell/party.h"
#include "game/shell/random.h"
#include "game/shell/view.h"
#include "game/shell/world.h"

namespace zg {

// Where the members stand, by the size of the battle party. Parties of four
// and five continue the line of three toward the upper right.
static const Point16 kMemberPlaces[5][5] = {
    {{240, 170}},
    {{200, 176}, {256, 152}},
    {{180, 180}, {234, 170}, {270, 146}},
    {{170, 184}, {214, 172}, {252, 158}, {288, 144}},
    {{160, 186}, {198, 176}, {234, 164}, {268, 152}, {300, 140}},
};

void set_up_enemy_slot(int slot, int v) {
    EnemyInstance& e = enemy(slot);
    e.object = int16_t(v);
    e.enemy = object(v).w[0];
    EnemyRecord& r = enemy_record(slot);
    r = enemy_table_record(e.enemy);
    e.hp = r.hp;
    e.round_script = uint16_t(object(v).w[2]);
    e.defeat_script = uint16_t(object(v).w[3]);
    e.turn_script = uint16_t(object(v).w[4]);
    BT.experience_reward = int16_t(std::clamp(BT.experience_reward + r.experience, -32768, 32767));
    BT.money_reward += r.money;
    for (int16_t sound : {r.attack_sound, r.leap_sound, r.cast_sound, r.fall_sound, r.strike_sound})
        eng::LoadDSound(sound, 0);
}

void update_poses() {
    for (int m = 0; m <= BT.last_member && m < kPartySlots; m++) {
        FighterState& f = fighter(m);
        f.pose = f.forced_pose;
        action(m).fell = 0;
        int hp = member_hp(m);
        if (hp < 100 && member_attr(m, 7) / 5 >= hp) f.pose = kPoseWeak;
        if (member_has(m, kStatusSleeping)) f.pose = kPoseWeak;
        if (member_has(m, kStatusFightsOn)) {
            f.pose = kPoseStand;
        } else if (hp < 1) {
            f.pose = kPoseFallen;
            if (f.resting_pose != kPoseFallen) action(m).fell = -1;
        }
        f.resting_pose = f.pose;
        if (f.pose <= kPoseWeak) {
            f.x = f.base_x;
            f.y = f.base_y;
        }
    }
}

static void remember_enemy_hp() {
    for (int s = 0; s < kEnemySlots; s++) BT.enemy_hp_before[s] = enemy(s).hp;
}

int set_up_battle(int team, int flee_permission) {
    BT.flee_permission = int16_t(flee_permission);
    for (int m = 0; m <= G.party_last && m < kPartySlots; m++)
        if (member_hp(m) < 1) member_hp(m) = 1;
    recompute_equipment();
    G.loaded_map = 0;
    G.in_battle = true;
    eng::cleartre();
    free_floating_numbers();
    for (int r = 0; r <= 4; r++)
        for (int k = 0; k < kExperienceKinds; k++) experience(k, r).count = 0;

    BT.result = 0;
    BT.formation_moved = 0;
    BT.forced_result = 0;
    BT.view_height = 200;
    BT.frame_counter = 0;
    BT.effect_count = 0;
    BT.summon_shown = 0;
    BT.menu_active = 0;
    BT.hidden_rounds = 0;
    BT.flight_result = 0;
    BT.enemy_count = 0;
    BT.experience_reward = 0;
    BT.money_reward = 0;
    // Not named by the set-up, but nothing of a former battle may show.
    BT.enemy_cursor = BT.ally_cursor = -1;
    BT.shake = BT.magic_wave = BT.sway = BT.sway_step = 0;
    BT.summon_in_progress = 0;
    BT.death_pending = BT.fall_sound_pending = BT.enemy_acting = 0;
    BT.auto_target = 0;
    std::memset(BT.enemy_flash, 0, sizeof BT.enemy_flash);
    std::memset(BT.member_flash, 0, sizeof BT.member_flash);

    const EnemyTeam t = team_record(team);
    for (int i = 0; i < kEnemySlots; i++) {
        enemy(i).hp = 0;
        int16_t v = t.enemy[i];
        if (v > 0) set_up_enemy_slot(BT.enemy_count, v);
        if (v >= 0) BT.enemy_count++;
    }
    // Places without an enemy keep nothing of a former battle.
    for (int s = 0; s < kEnemySlots; s++)
        if (enemy(s).object == 0) enemy_record(s) = EnemyRecord{};
    BT.last_enemy = int16_t(BT.enemy_count - 1);
    return BT.enemy_count;
}

void show_battle_field() {
    load_enemy_sprites();
    for (int s = 0; s < BT.enemy_count; s++) {
        EnemyInstance& e = enemy(s);
        Point16 p = enemy_position(BT.enemy_count, s);
        e.x = e.base_x = p.x;
        e.y = e.base_y = int16_t(p.y + enemy_record(s).y_offset);
        e.frame = 0;
        e.rest_frame = 0;
    }
    int size = std::clamp<int>(G.party_last + 1, 1, kPartySlots);
    BT.party_count = int16_t(size);
    BT.last_member = int16_t(size - 1);
    load_fighter_sprites();
    for (int m = 0; m < size; m++) {
        FighterState& f = fighter(m);
        Point16 p = kMemberPlaces[size - 1][m];
        f.x = f.base_x = p.x;
        f.y = f.base_y = p.y;
        f.lift = 0;
    }
    update_poses();
    if (G.battle_music > 0) play_music(G.battle_music, 1);
    BT.field_wave = field_record(G.battle_field).wave;
    read_picture(G.battle_field);
    std::memcpy(saved_background(), scene_image(), kWorkBytes);
    paint_static_scene();
    battle_opening();
    // A script that faded the screen out before the battle left the fade-in
    // pending: the battle shows its palette at once, without fade steps.
    fade_in(0);
    std::memcpy(scene_image(), saved_background(), kWorkBytes);
    std::memset(BT.enemy_hp_before, 0, sizeof BT.enemy_hp_before);
}

void build_turn_list() {
    BT.view_height = 200;
    draw_battle_frames(1, 0);
    BT.turn_count = 0;
    // Enemy places first; when they would leave no room for the party, the
    // second places go first, so that every member keeps its place.
    TurnPlace enemies[2 * kEnemySlots];
    int n = 0;
    for (int s = 0; s <= BT.last_enemy && s < kEnemySlots; s++) {
        double r1 = random_unit(), r2 = random_unit();
        double product = r1 * enemy_record(s).extra_action;
        int extra = product > 0 ? 1 : product < 0 ? -1 : 0;
        int speed = round_even((3 * level_factor(s) + enemy_record(s).dexterity) * (0.9 + r2 / 5));
        for (int i = 0; i <= extra; i++) enemies[n++] = TurnPlace{int16_t(10 + s), int16_t(i), int16_t(speed)};
    }
    int party = std::clamp<int>(BT.last_member + 1, 0, kPartySlots);
    for (int i = n - 1; i >= 0 && n + party > kTurnPlaces; i--) {
        if (enemies[i].action_index == 0) continue;
        std::copy(enemies + i + 1, enemies + n, enemies + i);
        n--;
    }
    for (int i = 0; i < n && BT.turn_count < kTurnPlaces; i++) BT.turns[BT.turn_count++] = enemies[i];
    for (int m = 0; m < party && BT.turn_count < kTurnPlaces; m++) {
        if (!BT.repeat_used) BT.previous_actions[m] = action(m);
        int speed = round_even(effective_attribute(member_role(m), 20) * (0.9 + random_unit() / 5));
        switch (action(m).type) {
        case kActCooperative: speed *= 10; break;
        case kActDefend: speed *= 5; break;
        case kActMagicAllies:
        case kActUseItem: speed *= 3; break;
        case kActFlee: speed /= 2; break;
        default: break;
        }
        if (member_has(m, kStatusHasted)) speed *= 3;
        if (fighter(m).pose == kPoseWeak) speed /= 2;
        if (fighter(m).pose == kPoseFallen) speed = 0;
        BT.turns[BT.turn_count++] = TurnPlace{int16_t(m), 0, int16_t(speed)};
    }
    for (int i = 0; i + 1 < BT.turn_count; i++)
        for (int k = i + 1; k < BT.turn_count; k++)
            if (BT.turns[i].speed < BT.turns[k].speed) std::swap(BT.turns[i], BT.turns[k]);
}

int end_check() {
    if (living_members() == 0) return kDefeat;
    if (living_enemies() == 0) return kVictory;
    return BT.flight_result;
}

// The place of party member m.
static void member_place(int m) {
    if (!((member_hp(m) > 0 || member_has(m, kStatusFightsOn)) && !member_has(m, kStatusFrozen) &&
          !member_has(m, kStatusSleeping)))
        return;
    BattleAction& a = action(m);
    if (BT.auto_mode > 1) {
        a.target = BT.auto_target;
        if (BT.auto_mode == 2) a.type = kActAttack;
        if (BT.auto_mode == 9) {
            a.type = kActMagicEnemies;
            a.object = member_attr(m, 32 + int(random_unit() * 4));
        }
    }
    if (member_has(m, kStatusConfused)) a.type = kActConfused;
    int target = a.target >= 0 ? std::max(first_living_enemy_from(a.target), 0) : 0;
    BT.formation_moved = 0;
    BT.enemy_acting = 0;
    BT.fall_sound_pending = 0;
    BT.acting_slot = int16_t(m);
    int living_before = living_enemies();
    remember_enemy_hp();
    switch (a.type) {
    case kActAttack: member_attack(m, target); break;
    case kActMagicAllies: magic_on_allies(m); break;
    case kActMagicEnemies: magic_on_enemies(m, target); break;
    case kActUseItem: use_item(m); break;
    case kActThrowItem: throw_item(m, target); break;
    case kActDefend: defend(m); break;
    case kActAutoAttack:
        member_attack(m, target);
        BT.auto_mode = 2;
        break;
    case kActCooperative:
        cooperative_magic(m, target);
        for (int i = 0; i < BT.turn_count; i++)
            if (BT.turns[i].actor >= 0 && BT.turns[i].actor < kPartySlots) BT.turns[i].actor = -1;
        break;
    case kActFlee: flight_attempt(m); break;
    case kActConfused: confused_attack(m); break;
    case kActSweep: sweep_attack(m); break;
    default: break;
    }
    if (living_enemies() < living_before) {
        BT.death_pending = 1;
        play_sound(BT.fall_sound_pending, 0);
    }
}

int run_turn_list() {
    for (int i = 0; i < BT.turn_count; i++) {
        BT.death_pending = 0;
        BT.consecutive = 0;
        int actor = BT.turns[i].actor;
        if (actor >= 0 && actor < kPartySlots) {
            member_place(actor);
        } else if (actor >= 10 && actor < 10 + kEnemySlots) {
            int s = actor - 10;
            if (BT.hidden_rounds == 0 && !enemy_has(s, kStatusFrozen) && !enemy_has(s, kStatusSleeping)) {
                BT.consecutive = int16_t(i > 0 && BT.turns[i - 1].actor == actor ? 1 : 0);
                BT.acting_slot = int16_t(s);
                if (enemy_alive(s)) enemy_turn(s, random_living_member(), BT.turns[i].action_index);
            }
        }
        remember_enemy_hp();
        if (BT.death_pending) {
            death_effect();
            BT.death_pending = 0;
            free_floating_numbers();
        }
        if (BT.summon_shown) {
            load_fighter_sprites();
            BT.summon_shown = 0;
            summon_dissolve();
        }
        if (living_enemies() > 0 && BT.formation_moved) {
            for (int m = 0; m <= BT.last_member && m < kPartySlots; m++) {
                if (fighter(m).pose > kPoseHurt) fighter(m).pose = kPoseStand;
                BT.walk_target[m] = Point16{fighter(m).base_x, fighter(m).base_y};
            }
            walk_to_places();
            BT.formation_moved = 0;
        }
        update_poses();
        if (int r = end_check()) return r;
    }
    return 0;
}

void round_upkeep() {
    int frames = 2;
    for (int s = 0; s <= BT.last_enemy && s < kEnemySlots; s++) {
        for (int k = 0; k < kStatuses; k++)
            if (enemy_status(k, s) > 0) enemy_status(k, s)--;
        EnemyInstance& e = enemy(s);
        BT.enemy_hp_before[s] = e.hp;
        if (e.hp <= 0) continue;
        for (int p = 0; p < kPoisonSlots; p++) {
            PoisonSlot& poison = enemy_poison(p, s);
            if (poison.object <= 0) continue;
            run_slot_script(s, poison.script);
        }
        if (e.hp < BT.enemy_hp_before[s]) {
            add_floating_number(e.x, e.y - 110, BT.enemy_hp_before[s] - e.hp, 1);
            frames = 10;
        }
        if (e.hp < 1) BT.death_pending = 1;
    }
    for (int m = 0; m <= BT.last_member && m < kPartySlots; m++) {
        for (int k = 0; k < kStatuses; k++)
            if (member_status(k, m) > 0) member_status(k, m)--;
        if (member_hp(m) <= 0) continue;
        member_status(kStatusFightsOn, m) = 0;
        int16_t hp = member_hp(m), mp = member_mp(m);
        for (int p = 0; p < kPoisonSlots; p++) {
            PoisonSlot& poison = poison_slot(p, m);
            if (poison.object <= 0) continue;
            run_slot_script(m, poison.script);
        }
        const FighterState& f = fighter(m);
        if (member_hp(m) < hp) {
            add_floating_number(f.x, f.y - 70, hp - member_hp(m), 1);
            frames = 10;
        }
        if (member_mp(m) < mp) {
            add_floating_number(f.x, f.y - 62, mp - member_mp(m), 2);
            frames = 10;
        }
    }
    draw_battle_frames(frames, 0);
    remember_enemy_hp();
    if (BT.hidden_rounds > 0) {
        if (BT.hidden_rounds-- == 1) BT.death_pending = 1;
    }
    if (BT.death_pending) {
        death_effect();
        BT.death_pending = 0;
    }
    eng::ReadKey(key_states);
    if (BT.auto_mode <= 2 && (key_states[1] || key_states[82])) BT.auto_mode = 0;
    yield_while_paused();
}

int start_round() {
    load_ui_pool();
    for (int s = 0; s <= BT.last_enemy && s < kEnemySlots; s++) {
        if (!enemy_alive(s)) continue;
        run_slot_script(s, enemy(s).round_script);
    }
    if (BT.forced_result != 0) return BT.forced_result;
    if (living_members() == 0) return kDefeat;
    if (living_enemies() == 0) return kVictory;
    BT.current_member = 0;
    BT.command_cursor = BT.magic_cursor = 0;
    BT.repeat_used = 0;
    for (InventoryItem& item : W.inventory) item.reserved = 0;
    std::memset(BT.actions, 0, sizeof BT.actions);
    if (BT.auto_mode == 0) {
        for (int m = 0; m <= BT.last_member && m < kPartySlots; m++) fighter(m).forced_pose = 0;
        update_poses();
        show_command_screen();
    }
    choose_commands();
    return 0;
}

// Learns the magic of the role's level, then heals half of what is
// missing; a fallen member rises with half its maximum HP.
static void restore_after_victory() {
    for (int m = 0; m <= G.party_last && m < kPartySlots; m++) {
        int role = member_role(m);
        for (int k = 0; k < kLearnEntries; k++) {
            const LevelMagicEntry& entry = learning(k, role);
            if (entry.magic > 0 && role_attr(role, 6) >= entry.level) learn_magic(role, entry.magic, true);
        }
        int16_t& hp = role_attr(role, 9);
        int16_t& mp = role_attr(role, 10);
        hp = int16_t(hp + (role_attr(role, 7) - hp) / 2);
        mp = int16_t(mp + (role_attr(role, 8) - mp) / 2);
    }
}

int end_battle(int result) {
    if (result == kDefeat) {
        update_poses();
        draw_battle_frames(1, 0);
    }
    if (result == kVictory) {
        if (BT.money_reward > 0 || BT.experience_reward > 0) {
            play_music(BT.flee_permission != 0 ? 3 : 2, 0);
            show_money(BT.money_reward);
            distribute_experience(BT.experience_reward);
        }
        for (int s = 0; s <= BT.last_enemy && s < kEnemySlots; s++) {
            run_slot_script(s, enemy(s).defeat_script);
        }
        restore_after_victory();
    }
    clear_battle_records();
    BT.auto_mode = 0;
    G.reload_flags = int16_t(G.reload_flags | kReloadPartySprites | kReloadMusic);
    eng::cleartre();
    eng::FlushDSound();
    BT.result = int16_t(result);
    return result;
}

int run_battle(int team, int flee_permission) {
    if (set_up_battle(team, flee_permission) == 0) return end_battle(kNoBattle);
    show_battle_field();
    for (;;) {
        if (int r = start_round()) return end_battle(r);
        build_turn_list();
        if (int r = run_turn_list()) return end_battle(r);
        round_upkeep();
    }
}

}  // namespace zg
