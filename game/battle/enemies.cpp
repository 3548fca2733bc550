// Enemy turns: the turn script, the magic draw, the physical attack with
// the party's blocks and covers, the magic with its divisors, the strike
// statuses, and the party's cries and calls for help afterwards.
#include "game/battle/enemies.h"

#include "game/battle/actions.h"
#include "game/battle/battle.h"
#include "game/battle/frames.h"
#include "game/core/battle_state.h"
#include "game/core/engine.h"
#include "game/core/music.h"
#include "game/core/random.h"
#include "game/script/script.h"

#include <algorithm>

namespace zel::game {

// Heights above the bottom line where rising numbers start.
constexpr int kMemberNumberRise = 70, kEnemyNumberRise = 110;
// An enemy's level weighs six times in its attack and its magic, four
// times in its defence.
constexpr int kLevelAttack = 6, kLevelDefence = 4;

static void member_loss(int member, int damage) {
    add_floating_number(fighter(member).x, fighter(member).y - kMemberNumberRise, damage, kNumberLoss);
}

// The role that covers the member's role.
static int protector_of(int member) { return member_attr(member, kAttrProtector); }

void show_enemy_cast(int slot) {
    const EnemyRecord& r = enemy_record(slot);
    if (r.cast_frames <= 0) {
        draw_battle_frames(1, 0);
        return;
    }
    for (int i = r.idle_frames; i < r.idle_frames + frame_run(r.cast_frames); i++) {
        enemy(slot).frame = int16_t(i);
        draw_battle_frames(frame_run(r.action_frame_length), 0);
    }
}

// A confused enemy closes in on its victim halving the distance three
// times; the blow's effect frames start at kEnemyHitFrames.
constexpr int kHalvingSteps = 3, kEnemyHitFrames = 9, kEnemyHitLift = 99;

void confused_enemy_attack(int slot, int target) {
    EnemyInstance& a = enemy(slot);
    EnemyInstance& victim = enemy(target);
    battle_state.effect_count = 0;
    load_hit_effects();
    for (int i = 0; i < kHalvingSteps; i++) {
        a.x = int16_t((a.x + victim.x) / 2);
        a.y = int16_t((a.y + victim.y) / 2);
        draw_battle_frames(1, 0);
    }
    battle_state.effect_count = 1;
    battle_state.effect_places[1] =
        EffectPlace{int16_t((a.x + victim.x) / 2), int16_t(victim.y - victim.height / 3 + 10), kEnemyHitLift};
    const int steps[] = {16, -8, 4};
    for (int i = 0; i < int(std::size(steps)); i++) {
        move_enemy(target, -steps[i], 0);
        battle_state.effect_frame = int16_t(kEnemyHitFrames + i);
        draw_battle_frames(1, 0);
    }
    battle_state.effect_count = 0;
    int x = damage_formula(enemy_record(slot).attack + kLevelAttack * level_factor(slot),
                           kLevelDefence * level_factor(target) + enemy_record(target).defence);
    int d = x * 2 / std::max<int>(enemy_record(target).physical_divisor, 1);
    add_floating_number(victim.x, victim.y - kEnemyNumberRise, d, kNumberLoss);
    battle_state.enemy_flash[target] = 1;
    draw_battle_frames(1, 0);
    a.x = a.base_x;
    a.y = a.base_y;
    draw_battle_frames(2, 0);
    victim.hp = sat16(victim.hp - d);
    if (victim.hp <= 0) {
        battle_state.death_pending = 1;
    } else {
        victim.x = victim.base_x;
        victim.y = victim.base_y;
    }
}

// What a member does about an enemy's physical attack (the scratch's member
// code): blocks it, is hurt, is hit without a pose of its own, or is
// covered by its protector v (kBlockCovered - v).
enum BlockCode { kBlockCovered = -10, kBlocks = -1, kBlockHurt = 0, kBlockHitStill = 1 };

// A member braces against a blow about two times in five; against magic
// one time in three.
static bool blocks_in_time(double r) { return round_even(-0.85 * r) == -1; }
static bool braces_in_time(double r) { return round_even(-0.75 * r) == -1; }

// The block code of `target` against a physical attack, and the slot of its
// protector when the protector covers it.
static int choose_block(int target, int& protector) {
    int block = blocks_in_time(random_unit()) ? kBlocks : kBlockHurt;
    protector = -1;
    if (able(target) > kActsWeakly) return block;
    if (block == kBlocks) {
        for (int j = 0; j <= battle_state.last_member && j < kPartySlots; j++)
            if (member_role(j) == protector_of(target)) protector = j;
        return protector < 0 || able(protector) < kActsFully ? kBlockHitStill : kBlockCovered - protector;
    }
    return kBlockHitStill;
}

// Where the attacker lands before the member, and where a protector steps in.
constexpr Point16 kAttackerPlace{-44, -16}, kProtectorPlace{-24, -12};
// The attacker's steps before its leap: three, less its casting frames.
constexpr int kApproachSteps = 3, kCastFrameLength = 2, kNoAttackFrames = 3;

// The enemy's cry, casting frames and steps forward, then its leap to the
// member.
static void approach_member(int slot, int target, int action_index) {
    EnemyInstance& a = enemy(slot);
    const EnemyRecord& r = enemy_record(slot);
    int sound = r.attack_sound;
    if (r.magic == 0 && action_index != 0) sound = r.cast_sound;
    play_sound(sound, 0);
    if (r.cast_frames > 0) {
        battle_state.idle_animation = 0;
        for (int i = 1; i <= frame_run(r.cast_frames); i++) {
            a.frame = int16_t(r.idle_frames + i - 1);
            draw_battle_frames(kCastFrameLength, 0);
        }
    }
    for (int i = 1; i <= frame_run(kApproachSteps - r.cast_frames); i++) {
        move_enemy(slot, -2, -1);
        draw_battle_frames(1, 0);
    }
    play_sound(r.leap_sound, 0);
    draw_battle_frames(1, 0);
    battle_state.idle_animation = 0;
    a.x = int16_t(fighter(target).x + kAttackerPlace.x);
    a.y = int16_t(fighter(target).y + kAttackerPlace.y);
}

// The member's guard or its protector's, and the sound the blow makes.
static int take_guard(int slot, int target, int block, int protector) {
    FighterState& f = fighter(target);
    int hit_sound = enemy_record(slot).strike_sound;
    if (block == kBlocks) {
        f.pose = kPoseDefend;
        hit_sound = member_attr(target, kAttrSoundBlock);
    }
    if (block <= kBlockCovered) {
        fighter(protector).pose = kPoseDefend;
        hit_sound = member_attr(protector, kAttrSoundBlock);
        fighter(protector).x = int16_t(f.x + kProtectorPlace.x);
        fighter(protector).y = int16_t(f.y + kProtectorPlace.y);
    }
    return hit_sound;
}

static void show_attack_frames(int slot) {
    EnemyInstance& a = enemy(slot);
    const EnemyRecord& r = enemy_record(slot);
    if (r.attack_frames != 0) {
        for (int i = 1; i <= frame_run(r.attack_frames); i++) {
            a.frame = int16_t(r.idle_frames + r.cast_frames + i - 1);
            draw_battle_frames(frame_run(r.action_frame_length), 0);
        }
    } else {
        a.frame = int16_t(r.idle_frames - 1);
        draw_battle_frames(kNoAttackFrames, 0);
    }
}

// The blow's damage to a member who did not block it: up to an eighth
// more, halved by a guard, never more than the member's HP.
static void strike_member(int target, int strength, int defence) {
    battle_state.member_flash[std::clamp(target, 0, kPartySlots - 1)] = 1;
    int s = round_even(strength + random_unit());
    int d = damage_formula(s, defence);
    double r1 = random_unit();
    d = round_even(d * (1 + r1 / kSpreadEighths) + random_unit());
    if (member_has(target, kStatusGuarded)) d /= 2;
    d = std::min<int>(d, member_hp(target));
    member_hp(target) = sat16(member_hp(target) - d);
    member_loss(target, d);
}

// The blow drives the member (or its protector and the attacker) back;
// both return.
constexpr Point16 kProtectorPush{4, 2}, kAttackerPush{-10, -8}, kMemberPush{8, 4};
constexpr int kAfterBlowFrames = 3;

static void recoil_from_blow(int slot, int target, int block, int protector) {
    EnemyInstance& a = enemy(slot);
    FighterState& f = fighter(target);
    if (block <= kBlockCovered) {
        move_enemy(slot, kAttackerPush.x, kAttackerPush.y);
        move_member(protector, kProtectorPush.x, kProtectorPush.y);
    } else {
        move_member(target, kMemberPush.x, kMemberPush.y);
    }
    draw_battle_frames(1, 0);
    if (member_hp(target) < 1) play_sound(member_attr(target, kAttrSoundFall), 1);
    move_member(target, 2, 1);
    draw_battle_frames(kAfterBlowFrames, 0);
    a.x = a.base_x;
    a.y = a.base_y;
    a.frame = 0;
    draw_battle_frames(1, 0);
    f.pose = f.resting_pose;
    draw_battle_frames(1, 0);
    battle_state.idle_animation = 1;
}

// The strike status of the enemy's record: its rate in tenths, against
// the member's poison resistance in per cent.
static void strike_status(int slot, int target, int block) {
    const EnemyRecord& r = enemy_record(slot);
    double r1 = random_unit(), r2 = random_unit();
    if (block >= kBlockHurt && r.strike_status_rate > 10 * r1 &&
        100 * r2 > effective_attribute(member_role(target), kAttrPoisonResist))
        run_slot_script(target, object_script(r.strike_status_object, kObjEffectScript));
}

void enemy_attack(int slot, int target, int strength, int action_index) {
    for (int i = 0; i <= kScratchPartyEnd; i++) buffers.menu_scratch[i] = 0;
    FighterState& f = fighter(target);
    int defence = effective_attribute(member_role(target), kAttrDefence) * (f.pose == kPoseDefend ? 2 : 1);
    if (in_range(target, kPartySlots)) buffers.menu_scratch[target] = -1;
    int protector;
    int block = choose_block(target, protector);
    if (in_range(target, kPartySlots)) buffers.menu_scratch[kScratchMemberCodes + target] = int16_t(block);

    approach_member(slot, target, action_index);
    int hit_sound = take_guard(slot, target, block, protector);
    show_attack_frames(slot);
    if (block == kBlockHurt) f.pose = kPoseHurt;
    if (block >= kBlockHurt) strike_member(target, strength, defence);
    play_sound(hit_sound, 0);
    draw_battle_frames(1, 0);
    recoil_from_blow(slot, target, block, protector);
    strike_status(slot, target, block);
}

// Where an enemy's magic shows at the party, by type, before the record's
// offsets.
constexpr Point16 kPartySpreadPlaces[3] = {{180, 180}, {234, 170}, {270, 146}};
constexpr Point16 kPartyCentrePlace{240, 150}, kPartyLowPlace{160, 200};

// The effect's places for a magic cast by an enemy at member `target`.
static void place_enemy_effect(int target) {
    const MagicRecord& m = battle_state.magic;
    int n = 0;
    auto place = [&](Point16 p) {
        n++;
        battle_state.effect_places[n] = EffectPlace{int16_t(p.x + m.x_offset), int16_t(p.y + m.y_offset), m.lift};
    };
    switch (m.type) {
    case kMagicAtEnemiesLow: place(kPartyLowPlace); break;
    case kMagicAtEnemiesCentre: place(kPartyCentrePlace); break;
    case kMagicAtEnemiesSpread:
        for (Point16 p : kPartySpreadPlaces) place(p);
        break;
    case kMagicAtOneEnemy: place({fighter(target).x, fighter(target).y}); break;
    default: break;
    }
    battle_state.effect_count = int16_t(n);
}

// Frames first..last of the enemy's set, each for its action frame length.
static void show_enemy_frames(int slot, int first, int last) {
    for (int f = first; f <= last; f++) {
        enemy(slot).frame = int16_t(f);
        draw_battle_frames(frame_run(enemy_record(slot).action_frame_length), 0);
    }
}

// The caster's two steps forward, its cry and its casting frames. Returns
// the sound control of the effect.
constexpr Point16 kCastSteps[2] = {{12, 6}, {4, 2}};

static int cast_wind_up(int slot) {
    const EnemyRecord& r = enemy_record(slot);
    battle_state.idle_animation = 0;
    move_enemy(slot, kCastSteps[0].x, kCastSteps[0].y);
    draw_battle_frames(1, 0);
    move_enemy(slot, kCastSteps[1].x, kCastSteps[1].y);
    draw_battle_frames(1, kShortDelay);
    int cast_sound = r.cast_sound, sound_control = 0;
    if (cast_sound < 0) {
        // Its own cry in place of the magic's sound.
        cast_sound = -cast_sound;
        sound_control = kEffectOwnCry;
    }
    play_sound(cast_sound, 0);
    if (r.cast_frames <= 0) draw_battle_frames(1, 0);
    else show_enemy_frames(slot, r.idle_frames, r.idle_frames + frame_run(r.cast_frames) - 1);
    return sound_control;
}

// The magic's lead-in frames with the caster's attack frames after them.
// Returns the sound control of the effect.
static int enemy_lead_in(int slot, int first, int last, int sound_control) {
    battle_state.effect_frame = 0;
    int lead_in = frame_run(battle_state.magic.lead_in);
    if (lead_in <= 0) return sound_control;
    play_sound(battle_state.magic.sound, 0);
    enemy(slot).frame = int16_t(first);
    for (int f = 0; f < lead_in; f++) {
        battle_state.effect_frame = int16_t(f);
        draw_battle_frames(1, battle_state.magic.frame_delay);
    }
    battle_state.effect_frame = int16_t(lead_in);
    show_enemy_frames(slot, first + 1, last);
    return kEffectSoundPlayed;
}

// Divisors of the damage: defending halves it, a guard halves it again,
// and a member who braces in time takes a share less. Flags the members
// the magic reaches.
static void set_magic_divisors(int target, int16_t* divisor, int16_t* flag) {
    if (battle_state.magic.type <= kMagicAtOneEnemy) {
        if (!in_range(target, kPartySlots)) return;
        divisor[target] = 1;
        flag[target] = -1;
        if (fighter(target).pose == kPoseDefend) divisor[target] = 2;
        if (member_has(target, kStatusGuarded)) divisor[target] = int16_t(divisor[target] * 2);
        bool braced = braces_in_time(random_unit());
        if (member_status(kStatusFrozen, target) + member_status(kStatusSleeping, target) < 1 &&
            fighter(target).pose != kPoseWeak && braced) {
            fighter(target).pose = kPoseDefend;
            divisor[target]++;
        }
        return;
    }
    for (int i = 0; i <= battle_state.last_member && i < kPartySlots; i++) {
        divisor[i] = 1;
        flag[i] = 0;
        if (member_hp(i) <= 0) continue;
        divisor[i] = int16_t(fighter(i).pose == kPoseDefend ? 2 : 1);
        if (member_has(i, kStatusGuarded)) divisor[i] = int16_t(divisor[i] * 2);
        flag[i] = -1;
        bool braced = braces_in_time(random_unit());
        if (able(i) == kActsFully && braced) {
            fighter(i).pose = kPoseDefend;
            divisor[i]++;
        }
    }
}

// The magic's damage to each flagged member; resistances are in per cent.
constexpr int kStrengthSpread = 4;

static void hurt_members(int strength, const int16_t* divisor, const int16_t* flag) {
    int element = battle_state.magic.element;
    for (int i = 0; i <= battle_state.last_member && i < kPartySlots; i++) {
        int s = round_even(strength + kStrengthSpread * random_unit());
        if (!flag[i]) continue;
        int x = damage_formula(s, effective_attribute(member_role(i), kAttrDefence));
        int d = (x / 2 + battle_state.magic.power) / std::max<int>(divisor[i], 1);
        if (element >= kFirstElement && element <= kPoisonElement)
            d = round_even(d * (100.0 - member_resistance(i, element)) / 100);
        d = apply_field_modifier(sat16(d), element);
        d = std::max(std::min<int>(d, member_hp(i)), 0);
        member_hp(i) = sat16(member_hp(i) - d);
        if (member_hp(i) < 1) play_sound(member_attr(i, kAttrSoundFall), 1);
        member_loss(i, d);
    }
}

// Those it reached reel back, unless they stood firm enough (a divisor of
// four or more); they flash for the first three steps.
constexpr int kKnock[] = {16, 8, 4, 2, 1, 0};
constexpr int kFirmDivisor = 4, kReelFlashSteps = 3;

static void reel_back(const int16_t* divisor, const int16_t* flag) {
    for (int k = 0; k < int(std::size(kKnock)); k++) {
        for (int i = 0; i <= battle_state.last_member && i < kPartySlots; i++) {
            if (!flag[i] || divisor[i] >= kFirmDivisor) continue;
            fighter(i).pose = kPoseHurt;
            if (k > 0) move_member(i, kKnock[k], kKnock[k] / 2);
            if (k < kReelFlashSteps) battle_state.member_flash[i] = 1;
        }
        draw_battle_frames(1, 0);
    }
}

// The pause before the effect when the caster did not act just before.
constexpr int kCastPause = 20;

void enemy_cast(int slot, int target, int magic, int strength) {
    EnemyInstance& a = enemy(slot);
    const EnemyRecord& r = enemy_record(slot);
    int n = object(magic).w[0];
    battle_state.magic = magic_record(n);
    int sound_control = cast_wind_up(slot);
    load_effect_sprites(n);
    if (!battle_state.consecutive) zel::abi::wtime(kCastPause);
    int first = r.idle_frames + r.cast_frames - 1;
    int last = first + std::min<int>(r.attack_frames, kLongestFrameRun);
    if (battle_state.magic.lead_in == 0) show_enemy_frames(slot, first, last);
    place_enemy_effect(target);
    run_slot_script(target, object_script(magic, kObjUseScript));
    sound_control = enemy_lead_in(slot, first, last, sound_control);

    for (int i = 0; i <= kScratchPartyEnd; i++) buffers.menu_scratch[i] = 0;
    int16_t* divisor = &buffers.menu_scratch[kScratchMemberCodes];
    int16_t* flag = &buffers.menu_scratch[0];
    set_magic_divisors(target, divisor, flag);
    play_effect(n, battle_state.effect_frame, sound_control);
    battle_state.effect_count = 0;
    hurt_members(strength, divisor, flag);
    reel_back(divisor, flag);
    a.frame = 0;
    a.x = a.base_x;
    a.y = a.base_y;
    draw_battle_frames(1, 0);
    for (int i = 0; i <= battle_state.last_member && i < kPartySlots; i++)
        if (flag[i]) fighter(i).pose = fighter(i).resting_pose;
    battle_state.idle_animation = 1;
}

// The party's answer to an enemy's turn: the weak cry out (a fifth of
// their maximum HP or less, and below kCryHp), and a member nearly down
// (below kHelpHp) may call its protector; the fallen reel back in halving
// steps while their protectors may come to cover them.
constexpr int kCryHp = 50, kCryShare = 5, kHelpHp = 10, kFallSteps = 5, kFirstFallStep = 10;

static int call_for_help() {
    int help = -1;
    for (int i = 0; i <= battle_state.last_member && i < kPartySlots; i++) {
        int hp = member_hp(i);
        if (fighter(i).resting_pose != kPoseStand || hp <= 0) continue;
        if (hp < kCryHp && member_attr(i, kAttrMaxHp) / kCryShare >= hp) play_sound(member_attr(i, kAttrSoundLowHp), 1);
        if (hp < kHelpHp) {
            double r1 = random_unit();
            if (role_attr(protector_of(i), kAttrHp) > 0 && coin_heads(r1)) help = i;
        }
    }
    return help;
}

static int cover_the_fallen() {
    int cover = -1;
    for (int step = kFirstFallStep, k = 0; k < kFallSteps; k++, step /= 2) {
        for (int i = 0; i <= battle_state.last_member && i < kPartySlots; i++) {
            if (!action(i).fell) continue;
            move_member(i, step, step / 2);
            for (int j = 0; j <= battle_state.last_member && j < kPartySlots; j++) {
                double r1 = random_unit();
                if (member_role(j) == protector_of(i) && coin_heads(r1)) cover = j;
            }
        }
        draw_battle_frames(1, -1);
    }
    return cover;
}

void enemy_turn(int slot, int target, int action_index) {
    battle_state.enemy_acting = 1;
    if (enemy_has(slot, kStatusConfused)) {
        int t = first_or_random_living_enemy();
        if (t >= 0 && t != slot) confused_enemy_attack(slot, t);
        battle_state.enemy_acting = 0;
        return;
    }
    run_slot_script(slot, enemy(slot).turn_script);
    const EnemyRecord& r = enemy_record(slot);
    int chosen = tenths_chance(r.magic_rate, random_unit()) ? r.magic : 0;
    bool lost = false;
    if (chosen > 0 && enemy_has(slot, kStatusSilenced)) {
        chosen = 0;
        lost = coin_heads(random_unit());
    }
    if (lost || chosen < 0) return;
    if (in_range(target, kPartySlots)) {
        if (chosen > 0) {
            enemy_cast(slot, target, chosen, r.magic_strength + kLevelAttack * level_factor(slot));
            run_slot_script(target, object_script(chosen, kObjEffectScript));
        } else {
            enemy_attack(slot, target, r.attack + kLevelAttack * level_factor(slot), action_index);
        }
    }

    int help = call_for_help();
    update_poses();
    int cover = cover_the_fallen();
    if (cover >= 0 && member_hp(cover) >= 1)
        run_slot_script(cover, object_script(member_attr(cover, kAttrName), kObjCoverScript));
    else if (help >= 0) run_slot_script(help, object_script(member_attr(help, kAttrName), kObjHelpScript));
    battle_state.enemy_acting = 0;
}

}  // namespace zel::game
