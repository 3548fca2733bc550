// run_battle: the set-up, the rounds and the end of a battle.
#include <algorithm>
#include <cstring>

#include "game/battle/actions.h"
#include "game/battle/battle.h"
#include "game/battle/commands.h"
#include "game/battle/enemies.h"
#include "game/battle/frames.h"
#include "game/battle/rewards.h"
#include "game/core/archives.h"
#include "game/core/battle_state.h"
#include "game/core/engine.h"
#include "game/core/music.h"
#include "game/core/party.h"
#include "game/core/random.h"
#include "game/core/view.h"
#include "game/core/window.h"
#include "game/script/script.h"

namespace zel::game {

// Where the members stand, by the size of the battle party. Parties of four
// and five continue the line of three toward the upper right.
static const Point16 kMemberPlaces[5][5] = {
    {{240, 170}},
    {{200, 176}, {256, 152}},
    {{180, 180}, {234, 170}, {270, 146}},
    {{170, 184}, {214, 172}, {252, 158}, {288, 144}},
    {{160, 186}, {198, 176}, {234, 164}, {268, 152}, {300, 140}},
};

void set_up_enemy_slot(int slot, int enemy_object) {
    EnemyInstance& e = enemy(slot);
    e.object = int16_t(enemy_object);
    e.enemy = object(enemy_object).w[0];
    EnemyRecord& r = enemy_record(slot);
    r = enemy_table_record(e.enemy);
    e.hp = r.hp;
    e.round_script = uint16_t(object(enemy_object).w[kObjRoundScript]);
    e.defeat_script = uint16_t(object(enemy_object).w[kObjDefeatScript]);
    e.turn_script = uint16_t(object(enemy_object).w[kObjTurnScript]);
    battle_state.experience_reward = sat16(battle_state.experience_reward + r.experience);
    battle_state.money_reward += r.money;
    for (int16_t sound : {r.attack_sound, r.leap_sound, r.cast_sound, r.fall_sound, r.strike_sound})
        zel::abi::LoadDSound(sound, 0);
}

// A member looks weak with a fifth of its maximum HP or less, below 100.
constexpr int kWeakHp = 100, kWeakShare = 5;

void update_poses() {
    for (int m = 0; m <= battle_state.last_member && m < kPartySlots; m++) {
        FighterState& f = fighter(m);
        f.pose = f.forced_pose;
        action(m).fell = 0;
        int hp = member_hp(m);
        if (hp < kWeakHp && member_attr(m, kAttrMaxHp) / kWeakShare >= hp) f.pose = kPoseWeak;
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
    for (int s = 0; s < kEnemySlots; s++) battle_state.enemy_hp_before[s] = enemy(s).hp;
}

// The roles that can join the party: their counts start every battle at 0.
constexpr int kPartyRoles = 5;

int set_up_battle(int team, int flee_permission) {
    battle_state.flee_permission = int16_t(flee_permission);
    for (int m = 0; m <= globals.party_last && m < kPartySlots; m++)
        if (member_hp(m) < 1) member_hp(m) = 1;
    recompute_equipment();
    globals.loaded_map = 0;
    globals.in_battle = true;
    zel::abi::cleartre();
    free_floating_numbers();
    for (int r = 0; r < kPartyRoles; r++)
        for (int k = 0; k < kExperienceKinds; k++) experience(k, r).count = 0;

    battle_state.result = 0;
    battle_state.formation_moved = 0;
    battle_state.forced_result = 0;
    battle_state.view_height = kFullViewHeight;
    battle_state.frame_counter = 0;
    battle_state.effect_count = 0;
    battle_state.summon_shown = 0;
    battle_state.menu_active = 0;
    battle_state.hidden_rounds = 0;
    battle_state.flight_result = 0;
    battle_state.enemy_count = 0;
    battle_state.experience_reward = 0;
    battle_state.money_reward = 0;
    // Not named by the set-up, but nothing of a former battle may show.
    battle_state.enemy_cursor = battle_state.ally_cursor = -1;
    battle_state.shake = battle_state.magic_wave = battle_state.sway = battle_state.sway_step = 0;
    battle_state.summon_in_progress = 0;
    battle_state.death_pending = battle_state.fall_sound_pending = battle_state.enemy_acting = 0;
    battle_state.auto_target = 0;
    std::memset(battle_state.enemy_flash, 0, sizeof battle_state.enemy_flash);
    std::memset(battle_state.member_flash, 0, sizeof battle_state.member_flash);

    const EnemyTeam t = team_record(team);
    for (int i = 0; i < kEnemySlots; i++) {
        enemy(i).hp = 0;
        int16_t v = t.enemy[i];
        if (v > 0) set_up_enemy_slot(battle_state.enemy_count, v);
        if (v >= 0) battle_state.enemy_count++;
    }
    // Places without an enemy keep nothing of a former battle.
    for (int s = 0; s < kEnemySlots; s++)
        if (enemy(s).object == 0) enemy_record(s) = EnemyRecord{};
    battle_state.last_enemy = int16_t(battle_state.enemy_count - 1);
    return battle_state.enemy_count;
}

void show_battle_field() {
    load_enemy_sprites();
    for (int s = 0; s < battle_state.enemy_count; s++) {
        EnemyInstance& e = enemy(s);
        Point16 p = enemy_position(battle_state.enemy_count, s);
        e.x = e.base_x = p.x;
        e.y = e.base_y = int16_t(p.y + enemy_record(s).y_offset);
        e.frame = 0;
        e.rest_frame = 0;
    }
    int size = std::clamp<int>(globals.party_last + 1, 1, kPartySlots);
    battle_state.party_count = int16_t(size);
    battle_state.last_member = int16_t(size - 1);
    load_fighter_sprites();
    for (int m = 0; m < size; m++) {
        FighterState& f = fighter(m);
        Point16 p = kMemberPlaces[size - 1][m];
        f.x = f.base_x = p.x;
        f.y = f.base_y = p.y;
        f.lift = 0;
    }
    update_poses();
    if (globals.battle_music > 0) play_music(globals.battle_music, 1);
    battle_state.field_wave = field_record(globals.battle_field).wave;
    read_picture(globals.battle_field);
    std::memcpy(saved_background(), scene_image(), kWorkBytes);
    paint_static_scene();
    battle_opening();
    // A script that faded the screen out before the battle left the fade-in
    // pending: the battle shows its palette at once, without fade steps.
    fade_in(0);
    std::memcpy(scene_image(), saved_background(), kWorkBytes);
    std::memset(battle_state.enemy_hp_before, 0, sizeof battle_state.enemy_hp_before);
}

// An enemy's level weighs three times in its speed. Cooperative magic,
// defending and help for the party come sooner, by these factors.
constexpr int kLevelSpeed = 3, kCooperativeHaste = 10, kDefendHaste = 5, kHelpHaste = 3, kHastedTimes = 3;

// One or two places per enemy (two when its extra action word is above 0,
// drawn against r1), at its speed; returns how many. When they would leave
// no room for the party, the second places go first, so that every member
// keeps its place.
static int enemy_places(TurnPlace* places, int party) {
    int n = 0;
    for (int s = 0; s <= battle_state.last_enemy && s < kEnemySlots; s++) {
        double r1 = random_unit(), r2 = random_unit();
        double product = r1 * enemy_record(s).extra_action;
        int extra = product > 0 ? 1 : product < 0 ? -1 : 0;
        int speed = spread_speed(kLevelSpeed * level_factor(s) + enemy_record(s).dexterity, r2);
        for (int i = 0; i <= extra; i++)
            places[n++] = TurnPlace{int16_t(kEnemyActorBase + s), int16_t(i), int16_t(speed)};
    }
    for (int i = n - 1; i >= 0 && n + party > kTurnPlaces; i--) {
        if (places[i].action_index == 0) continue;
        std::copy(places + i + 1, places + n, places + i);
        n--;
    }
    return n;
}

// A member's speed: its dexterity, sooner for what helps, slower when
// weak, last when fallen.
static int member_speed(int m) {
    int speed = spread_speed(effective_attribute(member_role(m), kAttrDexterity), random_unit());
    switch (action(m).type) {
    case kActCooperative: speed *= kCooperativeHaste; break;
    case kActDefend: speed *= kDefendHaste; break;
    case kActMagicAllies:
    case kActUseItem: speed *= kHelpHaste; break;
    case kActFlee: speed /= 2; break;
    default: break;
    }
    if (member_has(m, kStatusHasted)) speed *= kHastedTimes;
    if (fighter(m).pose == kPoseWeak) speed /= 2;
    if (fighter(m).pose == kPoseFallen) speed = 0;
    return speed;
}

void build_turn_list() {
    battle_state.view_height = kFullViewHeight;
    draw_battle_frames(1, 0);
    battle_state.turn_count = 0;
    TurnPlace enemies[2 * kEnemySlots];
    int party = std::clamp<int>(battle_state.last_member + 1, 0, kPartySlots);
    int n = enemy_places(enemies, party);
    for (int i = 0; i < n && battle_state.turn_count < kTurnPlaces; i++)
        battle_state.turns[battle_state.turn_count++] = enemies[i];
    for (int m = 0; m < party && battle_state.turn_count < kTurnPlaces; m++) {
        if (!battle_state.repeat_used) battle_state.previous_actions[m] = action(m);
        battle_state.turns[battle_state.turn_count++] = TurnPlace{int16_t(m), 0, int16_t(member_speed(m))};
    }
    for (int i = 0; i + 1 < battle_state.turn_count; i++)
        for (int k = i + 1; k < battle_state.turn_count; k++)
            if (battle_state.turns[i].speed < battle_state.turns[k].speed)
                std::swap(battle_state.turns[i], battle_state.turns[k]);
}

int end_check() {
    if (living_members() == 0) return kDefeat;
    if (living_enemies() == 0) return kVictory;
    return battle_state.flight_result;
}

// The place of party member m.
constexpr int kAutoMagicChoices = 4;

static void member_place(int member) {
    if (!((member_hp(member) > 0 || member_has(member, kStatusFightsOn)) && !member_has(member, kStatusFrozen) &&
          !member_has(member, kStatusSleeping)))
        return;
    BattleAction& a = action(member);
    if (battle_state.auto_mode > kAutoChosen) {
        a.target = battle_state.auto_target;
        if (battle_state.auto_mode == kAutoAttacking) a.type = kActAttack;
        if (battle_state.auto_mode == kAutoMagic) {
            a.type = kActMagicEnemies;
            // One of the first four magic slots.
            a.object = member_attr(member, kAttrMagicFirst + int(random_unit() * kAutoMagicChoices));
        }
    }
    if (member_has(member, kStatusConfused)) a.type = kActConfused;
    int target = a.target >= 0 ? std::max(first_living_enemy_from(a.target), 0) : 0;
    battle_state.formation_moved = 0;
    battle_state.enemy_acting = 0;
    battle_state.fall_sound_pending = 0;
    battle_state.acting_slot = int16_t(member);
    int living_before = living_enemies();
    remember_enemy_hp();
    switch (a.type) {
    case kActAttack: member_attack(member, target); break;
    case kActMagicAllies: magic_on_allies(member); break;
    case kActMagicEnemies: magic_on_enemies(member, target); break;
    case kActUseItem: use_item(member); break;
    case kActThrowItem: throw_item(member, target); break;
    case kActDefend: defend(member); break;
    case kActAutoAttack:
        member_attack(member, target);
        battle_state.auto_mode = kAutoAttacking;
        break;
    case kActCooperative:
        cooperative_magic(member, target);
        for (int i = 0; i < battle_state.turn_count; i++)
            if (battle_state.turns[i].actor >= 0 && battle_state.turns[i].actor < kPartySlots)
                battle_state.turns[i].actor = -1;
        break;
    case kActFlee: flight_attempt(member); break;
    case kActConfused: confused_attack(member); break;
    case kActSweep: sweep_attack(member); break;
    default: break;
    }
    if (living_enemies() < living_before) {
        battle_state.death_pending = 1;
        play_sound(battle_state.fall_sound_pending, 0);
    }
}

// Place i of the turn list held by an enemy: it acts unless the party is
// hidden or it is frozen or asleep.
static void enemy_place(int i) {
    int actor = battle_state.turns[i].actor;
    int s = actor - kEnemyActorBase;
    if (battle_state.hidden_rounds != 0 || enemy_has(s, kStatusFrozen) || enemy_has(s, kStatusSleeping)) return;
    battle_state.consecutive = int16_t(i > 0 && battle_state.turns[i - 1].actor == actor ? 1 : 0);
    battle_state.acting_slot = int16_t(s);
    if (enemy_alive(s)) enemy_turn(s, random_living_member(), battle_state.turns[i].action_index);
}

// What follows every place: the fallen dissolve, a summon leaves, the
// members walk back from a formation.
static void after_place() {
    remember_enemy_hp();
    if (battle_state.death_pending) {
        death_effect();
        battle_state.death_pending = 0;
        free_floating_numbers();
    }
    if (battle_state.summon_shown) {
        load_fighter_sprites();
        battle_state.summon_shown = 0;
        summon_dissolve();
    }
    if (living_enemies() > 0 && battle_state.formation_moved) {
        for (int m = 0; m <= battle_state.last_member && m < kPartySlots; m++) {
            if (fighter(m).pose > kPoseHurt) fighter(m).pose = kPoseStand;
            battle_state.walk_target[m] = Point16{fighter(m).base_x, fighter(m).base_y};
        }
        walk_to_places();
        battle_state.formation_moved = 0;
    }
    update_poses();
}

int run_turn_list() {
    for (int i = 0; i < battle_state.turn_count; i++) {
        battle_state.death_pending = 0;
        battle_state.consecutive = 0;
        int actor = battle_state.turns[i].actor;
        if (actor >= 0 && actor < kPartySlots) member_place(actor);
        else if (actor >= kEnemyActorBase && actor < kEnemyActorBase + kEnemySlots) enemy_place(i);
        after_place();
        if (int r = end_check()) return r;
    }
    return 0;
}

// Heights above the bottom line where rising numbers start, and how long
// the upkeep shows the losses of poisons.
constexpr int kEnemyNumberRise = 110, kMemberNumberRise = 70, kMemberMpRise = 62, kLossShownFrames = 10;
// Keys that stop automatic fighting: Escape and Insert.
constexpr int kScanEscape = 1, kScanInsert = 82;

// The enemy's statuses count down and its poisons act; true when they
// hurt it.
static bool enemy_upkeep(int s) {
    for (int k = 0; k < kStatuses; k++)
        if (enemy_status(k, s) > 0) enemy_status(k, s)--;
    EnemyInstance& e = enemy(s);
    battle_state.enemy_hp_before[s] = e.hp;
    if (e.hp <= 0) return false;
    for (int p = 0; p < kPoisonSlots; p++) {
        PoisonSlot& poison = enemy_poison(p, s);
        if (poison.object <= 0) continue;
        run_slot_script(s, poison.script);
    }
    bool hurt = e.hp < battle_state.enemy_hp_before[s];
    if (hurt) add_floating_number(e.x, e.y - kEnemyNumberRise, battle_state.enemy_hp_before[s] - e.hp, kNumberLoss);
    if (e.hp < 1) battle_state.death_pending = 1;
    return hurt;
}

// The member's statuses count down (fighting on ends with the round) and
// its poisons act; true when they cost it HP or MP.
static bool member_upkeep(int m) {
    for (int k = 0; k < kStatuses; k++)
        if (member_status(k, m) > 0) member_status(k, m)--;
    if (member_hp(m) <= 0) return false;
    member_status(kStatusFightsOn, m) = 0;
    int16_t hp = member_hp(m), mp = member_mp(m);
    for (int p = 0; p < kPoisonSlots; p++) {
        PoisonSlot& poison = poison_slot(p, m);
        if (poison.object <= 0) continue;
        run_slot_script(m, poison.script);
    }
    const FighterState& f = fighter(m);
    bool hurt = false;
    if (member_hp(m) < hp) {
        add_floating_number(f.x, f.y - kMemberNumberRise, hp - member_hp(m), kNumberLoss);
        hurt = true;
    }
    if (member_mp(m) < mp) {
        add_floating_number(f.x, f.y - kMemberMpRise, mp - member_mp(m), kNumberMp);
        hurt = true;
    }
    return hurt;
}

void round_upkeep() {
    int frames = 2;
    for (int s = 0; s <= battle_state.last_enemy && s < kEnemySlots; s++)
        if (enemy_upkeep(s)) frames = kLossShownFrames;
    for (int m = 0; m <= battle_state.last_member && m < kPartySlots; m++)
        if (member_upkeep(m)) frames = kLossShownFrames;
    draw_battle_frames(frames, 0);
    remember_enemy_hp();
    if (battle_state.hidden_rounds > 0) {
        if (battle_state.hidden_rounds-- == 1) battle_state.death_pending = 1;
    }
    if (battle_state.death_pending) {
        death_effect();
        battle_state.death_pending = 0;
    }
    zel::abi::ReadKey(key_states);
    if (battle_state.auto_mode <= kAutoAttacking && (key_states[kScanEscape] || key_states[kScanInsert]))
        battle_state.auto_mode = kAutoOff;
    yield_while_paused();
}

int start_round() {
    load_ui_pool();
    for (int s = 0; s <= battle_state.last_enemy && s < kEnemySlots; s++) {
        if (!enemy_alive(s)) continue;
        run_slot_script(s, enemy(s).round_script);
    }
    if (battle_state.forced_result != 0) return battle_state.forced_result;
    if (living_members() == 0) return kDefeat;
    if (living_enemies() == 0) return kVictory;
    battle_state.current_member = 0;
    battle_state.command_cursor = battle_state.magic_cursor = 0;
    battle_state.repeat_used = 0;
    for (InventoryItem& item : working.inventory) item.reserved = 0;
    std::memset(battle_state.actions, 0, sizeof battle_state.actions);
    if (battle_state.auto_mode == kAutoOff) {
        for (int m = 0; m <= battle_state.last_member && m < kPartySlots; m++) fighter(m).forced_pose = 0;
        update_poses();
        show_command_screen();
    }
    choose_commands();
    return 0;
}

// Learns the magic of the role's level, then heals half of what is
// missing; a fallen member rises with half its maximum HP.
static void restore_after_victory() {
    for (int m = 0; m <= globals.party_last && m < kPartySlots; m++) {
        int role = member_role(m);
        for (int k = 0; k < kLearnEntries; k++) {
            const LevelMagicEntry& entry = learning(k, role);
            if (entry.magic > 0 && role_attr(role, kAttrLevel) >= entry.level) learn_magic(role, entry.magic, true);
        }
        int16_t& hp = role_attr(role, kAttrHp);
        int16_t& mp = role_attr(role, kAttrMp);
        hp = int16_t(hp + (role_attr(role, kAttrMaxHp) - hp) / 2);
        mp = int16_t(mp + (role_attr(role, kAttrMaxMp) - mp) / 2);
    }
}

// Victory music, and the music of a victory where flight was not allowed.
constexpr int kMusicVictory = 3, kMusicHardVictory = 2;

int end_battle(int result) {
    if (result == kDefeat) {
        update_poses();
        draw_battle_frames(1, 0);
    }
    if (result == kVictory) {
        if (battle_state.money_reward > 0 || battle_state.experience_reward > 0) {
            play_music(battle_state.flee_permission != 0 ? kMusicVictory : kMusicHardVictory, 0);
            show_money(battle_state.money_reward);
            distribute_experience(battle_state.experience_reward);
        }
        for (int s = 0; s <= battle_state.last_enemy && s < kEnemySlots; s++) {
            run_slot_script(s, enemy(s).defeat_script);
        }
        restore_after_victory();
    }
    clear_battle_records();
    battle_state.auto_mode = kAutoOff;
    globals.reload_flags = int16_t(globals.reload_flags | kReloadPartySprites | kReloadMusic);
    zel::abi::cleartre();
    zel::abi::FlushDSound();
    battle_state.result = int16_t(result);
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

}  // namespace zel::game
