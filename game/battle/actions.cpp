// The party's actions and the formulas they share.
#include "game/battle/actions.h"

#include "game/battle/battle.h"
#include "game/battle/frames.h"
#include "game/core/battle_state.h"
#include "game/core/dialogs.h"
#include "game/core/engine.h"
#include "game/core/items.h"
#include "game/core/music.h"
#include "game/core/random.h"
#include "game/script/script.h"

#include <algorithm>
#include <cstring>

namespace zel::game {

// Heights above an enemy's or a member's bottom line where rising numbers
// start.
constexpr int kEnemyNumberRise = 110, kMemberNumberRise = 70, kMemberMpRise = 62;
// Where the name of a used or thrown item shows, and how long the flight
// failure's word stays.
constexpr Point16 kItemNamePlace{200, 50};
constexpr int kItemNameColour = 14;
constexpr Point16 kFleeFailedPlace{128, 90};
constexpr int kWordFleeFailed = 31;
// Frames of the common pauses: a strike's wind-up, and the time the
// party's rising numbers stay.
constexpr int kWindUpFrames = 4, kChangesShownFrames = 7;
// An enemy struck shakes this many times.
constexpr int kStruckShakes = 5;
// The effect sprites of a strike or sweep lie three frames apart per set.
constexpr int kFramesPerStrikeSet = 3;
// Where a strike's effect shows: a third down the enemy's height, and the
// lift of the effect over it.
constexpr int kStrikeEffectLift = 50, kSweepEffectLift = 99;

// ---- shared pieces --------------------------------------------------------------------------

// Damage with this bit set is taken as none.
constexpr int kDamageOverflowBit = 1 << 14;

int16_t damage_formula(int attack, int defence) {
    if (attack <= 0) return 0;
    // Three fifths of the defence stop the attack.
    int c = round_even(defence / 5.0 * 3);
    int x = c < attack ? attack - c + (attack > defence ? attack - defence : 0) : 0;
    int h = x / 2;
    return (h & kDamageOverflowBit) ? 0 : int16_t(h);
}

uint16_t& object_script(int object_number, int word) {
    // Signed and unsigned forms of one type may alias: the record keeps the
    // address as a word, the interpreter as an unsigned one.
    return reinterpret_cast<uint16_t&>(object(object_number).w[word]);
}

void run_slot_script(int slot, uint16_t& address) {
    int16_t argument = int16_t(slot);
    run_script(argument, address);
}

void count_experience(int member, int kind, int amount) {
    Experience& e = experience(kind, member_role(member));
    e.count = sat16(e.count + amount);
}

void count_experience_random(int member, int kind) {
    Experience& e = experience(kind, member_role(member));
    e.count = sat16(round_even(e.count + 2 * random_unit()));
}

void restore_member(int member) {
    FighterState& f = fighter(member);
    f.x = f.base_x;
    f.y = f.base_y;
    f.pose = f.resting_pose;
    f.lift = 0;
}

void move_member(int member, int dx, int dy) {
    fighter(member).x = int16_t(fighter(member).x + dx);
    fighter(member).y = int16_t(fighter(member).y + dy);
}

void move_enemy(int enemy_slot, int dx, int dy) {
    enemy(enemy_slot).x = int16_t(enemy(enemy_slot).x + dx);
    enemy(enemy_slot).y = int16_t(enemy(enemy_slot).y + dy);
}

static const FighterEffectRecord& fighter_effects_of(int member) {
    return tables.fighter_effects[std::clamp<int>(fighter(member).sprite, 0, kFighterEffects - 1)];
}

// What an enemy's armour stops, and what its body divides the rest by.
constexpr int kLevelDefence = 4;
static int enemy_defence(int enemy_slot) {
    return kLevelDefence * level_factor(enemy_slot) + enemy_record(enemy_slot).defence;
}
// The data must keep it above 0; a record that does not is taken as 1.
static int physical_divisor(int enemy_slot) { return std::max<int>(enemy_record(enemy_slot).physical_divisor, 1); }

static void enemy_loss(int enemy_slot, int damage) {
    add_floating_number(enemy(enemy_slot).x, enemy(enemy_slot).y - kEnemyNumberRise, damage, kNumberLoss);
}
static void member_number(int member, int number, int colour) {
    add_floating_number(fighter(member).x,
                        fighter(member).y - (colour == kNumberMp ? kMemberMpRise : kMemberNumberRise), number, colour);
}

// Where a blow lands on an enemy: a third down its height, a little lower.
static Point16 hit_point(const EnemyInstance& e) { return Point16{e.x, int16_t(e.y - e.height / 3 + 10)}; }

static void set_effect_place(int place, int x, int y, int lift) {
    if (place >= 1 && place <= kEffectPlaces)
        battle_state.effect_places[place] = EffectPlace{int16_t(x), int16_t(y), int16_t(lift)};
}

static void clear_scratch(int last_place) {
    for (int i = 0; i <= last_place; i++) buffers.menu_scratch[i] = 0;
}
static bool flagged(int place) { return buffers.menu_scratch[place] != 0; }

void apply_enemy_damage() {
    for (int s = 0; s <= battle_state.last_enemy && s < kEnemySlots; s++) {
        if (!flagged(s)) continue;
        EnemyInstance& e = enemy(s);
        e.hp = sat16(e.hp - buffers.menu_scratch[kScratchDamage + s]);
        if (e.hp < 1) {
            battle_state.fall_sound_pending = enemy_record(s).fall_sound;
        } else {
            e.x = e.base_x;
            e.y = e.base_y;
        }
    }
}

bool show_enemy_changes() {
    bool changed = false;
    for (int s = 0; s < kEnemySlots; s++) {
        int before = battle_state.enemy_hp_before[s], now = enemy(s).hp;
        if (before <= 0 || now == before) continue;
        if (now < before) enemy_loss(s, before - now);
        else add_floating_number(enemy(s).x, enemy(s).y - kEnemyNumberRise, now - before, kNumberGain);
        battle_state.enemy_flash[s] = 1;
        changed = true;
    }
    return changed;
}

void remember_members() {
    for (int m = 0; m < kPartySlots; m++) {
        battle_state.member_hp_before[m] = member_hp(m);
        battle_state.member_mp_before[m] = member_mp(m);
    }
}

bool show_member_changes() {
    bool changed = false;
    for (int m = 0; m <= battle_state.last_member && m < kPartySlots; m++) {
        int hp = member_hp(m), mp = member_mp(m);
        if (hp != battle_state.member_hp_before[m]) {
            if (hp < battle_state.member_hp_before[m])
                member_number(m, battle_state.member_hp_before[m] - hp, kNumberLoss);
            else member_number(m, hp - battle_state.member_hp_before[m], kNumberGain);
            changed = true;
        }
        if (mp > battle_state.member_mp_before[m]) {
            member_number(m, mp - battle_state.member_mp_before[m], kNumberMp);
            changed = true;
        }
        member_hp(m) = int16_t(std::max(hp, 0));
        member_mp(m) = int16_t(std::max(mp, 0));
    }
    return changed;
}

// ---- physical attacks -----------------------------------------------------------------------

// A critical: one chance in six, three times the damage; the hero's own
// one chance in twelve; a spread of up to an eighth more.
constexpr int kCriticalDie = 6, kHeroDie = 12, kCriticalFace = 3, kCriticalTimes = 3;

int strike_damage(int damage, const StrikeRoll& roll, bool fury, bool hero, bool& critical) {
    damage = round_even(damage + 1 + roll.base);
    critical = die_shows(kCriticalDie, kCriticalFace, roll.critical) || fury;
    if (critical) damage *= kCriticalTimes;
    damage = round_even(damage * (1 + roll.spread / kSpreadEighths));
    // The hero's own second chance: a critical can come twice.
    if (hero && die_shows(kHeroDie, kCriticalFace, roll.hero)) {
        damage *= 2;
        critical = true;
    }
    return damage;
}

// Where a striking member stands beside its target (shifted by the slots
// between them for the enemies at the back), its lift and its two lunges.
constexpr Point16 kStrikeReach{64, 20};
constexpr int kStrikeSlotShift = 8, kStrikeLift = 4;
constexpr Point16 kStrikeLunge[2] = {{-10, -2}, {-16, -4}};
// The effect's second place, down and to the left of the first.
constexpr Point16 kSecondPlaceShift{-16, 16};
// An enemy's recoil from a strike, step by step.
constexpr int kRecoil[3] = {8, -4, 2};

// One strike of member m on enemy e: d is the damage before the strike's
// own chances and comes back as dealt.
static void strike(int member, int enemy_slot, int& damage, bool quick) {
    FighterState& f = fighter(member);
    EnemyInstance& target = enemy(enemy_slot);
    int role = member_role(member);
    battle_state.effect_count = 0;
    load_hit_effects();
    int o = enemy_slot > 2 ? (enemy_slot - member) * kStrikeSlotShift : 0;
    if (!quick) {
        f.pose = kPoseWindUp;
        draw_battle_frames(kWindUpFrames, 0);
    }
    // The four draws in their order; the hero's only for the hero.
    StrikeRoll roll;
    roll.base = random_unit();
    roll.critical = random_unit();
    roll.spread = random_unit();
    roll.hero = role == 0 ? random_unit() : 0;
    bool critical;
    damage = strike_damage(damage, roll, member_has(member, kStatusFury), role == 0, critical);
    int places = critical ? 2 : 1;
    int sound = role_attr(role, critical ? kAttrSoundCritical : kAttrSoundStrike);
    play_sound(sound, 1);
    f.pose = kPoseLunge;
    f.x = int16_t(target.x - o + kStrikeReach.x);
    f.y = int16_t(target.y + o + kStrikeReach.y);
    draw_battle_frames(2, 0);
    f.lift = kStrikeLift;
    move_member(member, kStrikeLunge[0].x, kStrikeLunge[0].y);
    draw_battle_frames(1, 0);
    f.pose = kPoseStrike;
    move_member(member, kStrikeLunge[1].x, kStrikeLunge[1].y);

    battle_state.effect_count = int16_t(places);
    battle_state.effect_frame = int16_t(kFramesPerStrikeSet * fighter_effects_of(member).strike_set);
    Point16 hit = hit_point(target);
    set_effect_place(1, hit.x, hit.y, kStrikeEffectLift);
    set_effect_place(2, hit.x + kSecondPlaceShift.x, hit.y + kSecondPlaceShift.y, kStrikeEffectLift);
    play_sound(role_attr(role, kAttrSoundSwing), 1);
    draw_battle_frames(1, 0);
    battle_state.effect_frame++;
    enemy_loss(enemy_slot, damage);
    battle_state.enemy_flash[enemy_slot] = 1;
    draw_battle_frames(1, 0);
    battle_state.effect_frame++;
    move_member(member, 2, 1);
    draw_battle_frames(1, 0);
    battle_state.effect_count = 0;
    for (int recoil : kRecoil) {
        move_enemy(enemy_slot, -recoil, -recoil / 2);
        draw_battle_frames(1, 0);
    }
}

void member_attack(int member, int enemy_slot) {
    if (role_attr(member_role(member), kAttrSweep) != 0) {
        sweep_attack(member);
        return;
    }
    bool quick = member_has(member, kStatusDoubleStrike);
    int attack = effective_attribute(member_role(member), kAttrAttack);
    int total = 0;
    for (int i = 0; i < (quick ? 2 : 1); i++) {
        int d = damage_formula(attack, enemy_defence(enemy_slot)) * 2 / physical_divisor(enemy_slot);
        strike(member, enemy_slot, d, quick);
        total += d;
    }
    restore_member(member);
    draw_battle_frames(1, 0);
    EnemyInstance& target = enemy(enemy_slot);
    target.hp = sat16(target.hp - total);
    if (target.hp <= 0) {
        battle_state.fall_sound_pending = enemy_record(enemy_slot).fall_sound;
    } else {
        target.x = target.base_x;
        target.y = target.base_y;
    }
    count_experience_random(member, kExpHp);
    count_experience(member, kExpAttack, 1);
}

// A sweep's critical face, its leap to the front and its lunge.
constexpr int kSweepCriticalFace = 4, kSweepShakes = 3;
constexpr Point16 kSweepLeap{-40, -18}, kSweepLunge{-10, -5};

void sweep_attack(int member) {
    clear_scratch(kScratchDamageEnd);
    bool quick = member_has(member, kStatusDoubleStrike);
    int role = member_role(member);
    int attack = effective_attribute(role, kAttrAttack);
    for (int i = 0; i < (quick ? 2 : 1); i++) {
        int sound = role_attr(role, kAttrSoundStrike);
        double c = 1;
        if (member_has(member, kStatusFury) || die_shows(kCriticalDie, kSweepCriticalFace, random_unit())) {
            sound = role_attr(role, kAttrSoundCritical);
            c = kCriticalTimes;
        }
        battle_state.effect_count = 0;
        load_hit_effects();
        if (!quick) {
            fighter(member).pose = kPoseWindUp;
            draw_battle_frames(kWindUpFrames, 0);
        }
        play_sound(sound, 1);
        fighter(member).pose = kPoseLunge;
        if (!quick) move_member(member, kSweepLeap.x, kSweepLeap.y);
        draw_battle_frames(2, 0);
        move_member(member, kSweepLunge.x, kSweepLunge.y);
        fighter(member).pose = kPoseStrike;
        draw_battle_frames(1, 0);
        move_member(member, -2, -1);

        battle_state.effect_frame = int16_t(kFramesPerStrikeSet * fighter_effects_of(member).strike_set);
        int places = 0;
        for (int s = 0; s <= battle_state.last_enemy && s < kEnemySlots; s++) {
            if (!enemy_alive(s)) continue;
            places++;
            Point16 hit = hit_point(enemy(s));
            set_effect_place(places, hit.x, hit.y, kSweepEffectLift);
        }
        battle_state.effect_count = int16_t(std::min(places, int(kEffectPlaces)));
        play_sound(role_attr(role, kAttrSoundSwing), 1);
        draw_battle_frames(1, 0);
        battle_state.effect_frame++;
        // The nearest enemies take the blow first, the others less and less.
        for (int s : fixed.sweep_order) {
            if (!in_range(s, kEnemySlots) || !enemy_alive(s)) continue;
            buffers.menu_scratch[s] = -1;
            int x = damage_formula(attack, enemy_defence(s));
            int share = x * 2 / physical_divisor(s);
            int d = round_even(share * c);
            buffers.menu_scratch[kScratchDamage + s] = sat16(buffers.menu_scratch[kScratchDamage + s] + d);
            enemy_loss(s, d);
            battle_state.enemy_flash[s] = 1;
            c /= 2;
        }
        draw_battle_frames(1, 0);
        battle_state.effect_frame++;
        move_member(member, 2, 1);
        draw_battle_frames(1, 0);
        battle_state.effect_count = 0;
        shake_enemies(kSweepShakes);
    }
    restore_member(member);
    draw_battle_frames(1, 0);
    apply_enemy_damage();
    count_experience_random(member, kExpHp);
    count_experience(member, kExpAttack, 1);
}

// A confused member's strike on another member: its wind-up, where it
// stands beside its victim, its lunge, where the blow lands.
constexpr int kConfusedWindUpFrames = 3, kConfusedHitHeight = 10;
constexpr Point16 kConfusedReach{32, 10}, kConfusedLunge{-4, 2};

void confused_attack(int member) {
    int t = random_living_member();
    if (t < 0 || t == member) return;
    FighterState& f = fighter(member);
    FighterState& target = fighter(t);
    int defence = effective_attribute(member_role(t), kAttrDefence) * (target.pose == kPoseDefend ? 2 : 1);
    battle_state.effect_count = 0;
    load_hit_effects();
    f.pose = kPoseWindUp;
    draw_battle_frames(kConfusedWindUpFrames, 0);
    f.pose = kPoseStand;
    draw_battle_frames(2, 0);
    f.pose = kPoseWindUp;
    draw_battle_frames(1, 0);
    f.pose = kPoseLunge;
    f.x = int16_t(target.x + kConfusedReach.x);
    f.y = int16_t(target.y + kConfusedReach.y);
    draw_battle_frames(2, 0);
    move_member(member, kConfusedLunge.x, kConfusedLunge.y);
    draw_battle_frames(2, 0);
    f.pose = kPoseStrike;

    battle_state.effect_count = 1;
    set_effect_place(1, target.x, target.y - kConfusedHitHeight, kSweepEffectLift);
    battle_state.effect_frame = int16_t(kFramesPerStrikeSet * member_role(member));
    const int steps[] = {21, 5, 1};
    for (int i = 0; i < int(std::size(steps)); i++) {
        if (i > 0) {
            battle_state.member_flash[t] = 1;
            if (target.pose == kPoseStand) target.pose = kPoseHurt;
        }
        move_member(t, -steps[i], -steps[i] / 2);
        draw_battle_frames(1, 0);
        battle_state.effect_frame++;
    }
    battle_state.effect_count = 0;
    int d = std::min<int>(damage_formula(effective_attribute(member_role(member), kAttrAttack), defence), member_hp(t));
    member_hp(t) = sat16(member_hp(t) - d);
    member_number(t, d, kNumberLoss);
    draw_battle_frames(1, 0);
    restore_member(member);
    draw_battle_frames(2, 0);
    target.pose = target.resting_pose;
    draw_battle_frames(1, 0);
}

constexpr int kDefendFrames = 4;

void defend(int member) {
    fighter(member).pose = kPoseDefend;
    fighter(member).forced_pose = kPoseDefend;
    draw_battle_frames(kDefendFrames, 0);
    count_experience(member, kExpDefence, 2);
}

// ---- magic ----------------------------------------------------------------------------------

// A caster's steps back, each one pixel shorter.
constexpr int kStepBackFirst = 4;

void caster_preparation(int member, bool voice) {
    fighter(member).pose = kPoseStand;
    for (int k = kStepBackFirst; k >= 1; k--) {
        move_member(member, -k, -k / 2);
        draw_battle_frames(1, 0);
    }
    draw_battle_frames(2, 0);
    fighter(member).pose = kPoseCharge;
    if (voice) {
        play_sound(member_attr(member, kAttrSoundCast), 1);
        casting_sparkle(member);
    }
    draw_battle_frames(1, 0);
}

// Members reached by a magic or an item glow up to a peak and back.
constexpr int kGlowFirstStep = 2, kGlowPeak = 10, kGlowLastStep = 16;
constexpr int kMagicGlowTicks = 4, kItemGlowTicks = 5;
static int glow_level(int step) { return kGlowPeak - std::abs(step - kGlowPeak); }

static_assert(kCasterParty >= kPartySlots, "the cooperative magic's caster names no member");

static bool party_slot_of_battle(int slot) {
    return slot >= 0 && slot <= battle_state.last_member && slot < kPartySlots;
}

// Where the party's magic shows, by type, before the record's offsets.
constexpr Point16 kEnemiesSpreadPlaces[3] = {{70, 140}, {100, 110}, {160, 100}};
constexpr Point16 kEnemiesCentrePlace{120, 100}, kLowPlace{160, 200}, kRightPlace{240, 160};

// The effect's places for a magic cast by the party.
static void place_party_effect(int target) {
    const MagicRecord& r = battle_state.magic;
    int n = 0;
    auto place = [&](Point16 p) {
        n++;
        set_effect_place(n, p.x + r.x_offset, p.y + r.y_offset, r.lift);
    };
    switch (r.type) {
    case kMagicAtOneEnemy:
        if (in_range(target, kEnemySlots)) buffers.menu_scratch[target] = -1;
        place({enemy(target).x, enemy(target).y});
        break;
    case kMagicAtEnemiesSpread:
        for (Point16 p : kEnemiesSpreadPlaces) place(p);
        break;
    case kMagicAtEnemiesCentre: place(kEnemiesCentrePlace); break;
    case kMagicAtEnemiesLow: place(kLowPlace); break;
    case kMagicAtOneMember:
        if (in_range(target, kPartySlots)) buffers.menu_scratch[target] = -1;
        place({fighter(target).x, fighter(target).y});
        break;
    case kMagicAtMembers:
        for (int m = 0; m <= battle_state.last_member && m < kPartySlots; m++) {
            buffers.menu_scratch[m] = -1;
            place({fighter(m).x, fighter(m).y});
        }
        break;
    case kMagicAtRight: place(kRightPlace); break;
    case kMagicAtLow: place(kLowPlace); break;
    default: break;
    }
    battle_state.effect_count = int16_t(n);
}

// The record the cast shows: the magic's own, or for a summon the record
// of its strike; `n` gets its number and `base` the magic's own power.
// False for a magic that shows nothing and deals nothing.
static bool cast_record(int caster, int magic, int& n, int& base) {
    n = object(magic).w[0];
    battle_state.magic = magic_record(n);
    base = battle_state.magic.power;
    if (battle_state.magic.effect < 0) return false;
    if (party_slot_of_battle(caster)) {
        load_effect_sprites(n);
        if (battle_state.magic.lead_in == 0) fighter(caster).pose = kPoseRelease;
    }
    if (caster == kCasterSummon) {
        // The summon strikes with a record of its own; its power stays.
        n = battle_state.magic.effect;
        battle_state.magic = magic_record(n);
    }
    return true;
}

// The effect's lead-in frames; the caster then releases. Returns the sound
// control of the effect.
static int party_lead_in(int caster) {
    battle_state.effect_frame = 0;
    int lead_in = frame_run(battle_state.magic.lead_in);
    if (lead_in <= 0) return caster;
    if (caster < kCasterSummon) play_sound(battle_state.magic.sound, 0);
    for (int f = 0; f < lead_in; f++) {
        battle_state.effect_frame = int16_t(f);
        draw_battle_frames(1, battle_state.magic.frame_delay);
    }
    battle_state.effect_frame = int16_t(lead_in);
    // Casters 5, 8 and 9 are no member: their record shows nothing.
    fighter(caster).pose = kPoseRelease;
    return kEffectSoundPlayed;
}

// The members a helping magic reached glow.
static void glow_flagged_members() {
    for (int j = kGlowFirstStep; j <= kGlowLastStep; j++) {
        zel::abi::wtime(kMagicGlowTicks);
        for (int m = 0; m <= battle_state.last_member && m < kPartySlots; m++)
            if (flagged(m)) draw_member_directly(m, glow_level(j));
    }
}

// The magic formula's damage to each flagged enemy, into the scratch.
static void magic_damage_to_enemies(int power, int base) {
    int element = battle_state.magic.element;
    for (int i = 0; i <= battle_state.last_enemy && i < kEnemySlots; i++) {
        // The power grows by up to a tenth.
        int s = power + round_even(power * random_unit()) / 10;
        if (!flagged(i)) continue;
        int d = damage_formula(s, enemy_defence(i)) / 2 + base;
        // Resistances are in tenths; none doubles the damage.
        if (element >= kFirstElement && element <= kPoisonElement)
            d = round_even(d * (10.0 - enemy_resistance(i, element)) / 5);
        d = apply_field_modifier(sat16(d), element);
        buffers.menu_scratch[kScratchDamage + i] = sat16(std::max(d, 0));
    }
}

void cast_party_magic(int caster, int target, int magic, int power) {
    clear_scratch(kScratchDamageEnd);
    int n, base;
    if (!cast_record(caster, magic, n, base)) return;
    battle_state.idle_animation = 0;
    int type = battle_state.magic.type;
    if (type > kMagicAtOneEnemy && hurts_enemies(type))
        for (int s = 0; s <= battle_state.last_enemy && s < kEnemySlots; s++)
            if (enemy_alive(s)) buffers.menu_scratch[s] = -1;
    place_party_effect(target);
    int sound_control = party_lead_in(caster);
    play_effect(n, battle_state.effect_frame, sound_control);
    battle_state.effect_count = 0;
    battle_state.sway_step = 0;
    if (hurts_enemies(type)) {
        magic_damage_to_enemies(power, base);
    } else {
        draw_battle_frames(1, kShortDelay);
        if (type <= kMagicAtLow) glow_flagged_members();
    }
    battle_state.idle_animation = 1;
    battle_state.sway = 0;
}

void magic_on_allies(int member) {
    const BattleAction& a = action(member);
    int g = a.object, t = a.target;
    battle_state.magic = magic_record(object(g).w[0]);
    int power = effective_attribute(member_role(member), kAttrMagicPower);
    bool transform = battle_state.magic.type == kMagicTransform;
    caster_preparation(member, !transform);
    run_slot_script(member, object_script(g, kObjUseScript));
    if (!script_succeeded) return;
    if (transform) {
        play_sound(battle_state.magic.sound, 0);
        brighten_members_away(member, member);
    }
    if (battle_state.magic.effect >= 0) cast_party_magic(member, t, g, power);
    member_mp(member) = sat16(member_mp(member) - battle_state.magic.cost);
    remember_members();
    run_slot_script(t, object_script(g, kObjEffectScript));
    if (show_member_changes()) {
        draw_battle_frames(kChangesShownFrames, 0);
        update_poses();
    }
    if (transform) {
        fighter(member).x = fighter(member).base_x;
        fighter(member).y = fighter(member).base_y;
        // The effect script may have given the member another figure.
        load_fighter_sprites();
        battle_state.death_pending = 1;
    }
    count_experience_random(member, kExpMp);
    count_experience(member, kExpMagicPower, 1);
}

void magic_on_enemies(int member, int enemy_slot) {
    int g = action(member).object;
    battle_state.magic = magic_record(object(g).w[0]);
    // A summon puts its strike record in place of this one later.
    int cost = battle_state.magic.cost;
    bool summon = battle_state.magic.type == kMagicSummon;
    caster_preparation(member, !summon);
    run_slot_script(member, object_script(g, kObjUseScript));
    if (!script_succeeded) return;
    int caster = member;
    battle_state.summon_shown = 0;
    int power = effective_attribute(member_role(member), kAttrMagicPower);
    if (summon) {
        battle_state.summon_shown = 1;
        show_summon(object(g).w[0], g);
        restore_member(member);
        caster = kCasterSummon;
    }
    cast_party_magic(caster, enemy_slot, g, power);
    run_slot_script(enemy_slot, object_script(g, kObjEffectScript));
    apply_enemy_damage();
    if (show_enemy_changes()) shake_enemies(kStruckShakes);
    member_mp(member) = sat16(member_mp(member) - cost);
    count_experience_random(member, kExpMp);
    count_experience(member, kExpMagicPower, 1);
}

// Where the members stand for a cooperative magic: the caster in front.
static void set_formation(int member) {
    static const Point16 kTwo[2] = {{244, 172}, {216, 158}};
    static const Point16 kThree[3] = {{274, 186}, {244, 172}, {216, 158}};
    // Parties of four and five continue the line behind.
    static const Point16 kFive[5] = {{300, 198}, {274, 186}, {244, 172}, {216, 158}, {188, 144}};
    int count = std::clamp<int>(battle_state.last_member + 1, 1, kPartySlots);
    for (int i = 0; i < count; i++) {
        battle_state.walk_target[i] = count <= int(std::size(kTwo))     ? kTwo[i]
                                      : count == int(std::size(kThree)) ? kThree[i]
                                                                        : kFive[i + kPartySlots - count];
    }
    std::swap(battle_state.walk_target[std::clamp(member, 0, count - 1)], battle_state.walk_target[count - 1]);
}

// The cooperative magic's power is a quarter of what the able members
// bring; the caster charges longer than the others.
constexpr int kCooperativeShares = 4, kCasterChargeDelay = 8, kHelperChargeFrames = 3;

// Every able member who can pay the HP cost pays it; returns the sum of
// their attack and magic power.
static int pay_cooperative_cost() {
    int cost = battle_state.magic.cost;
    int sum = 0;
    for (int i = 0; i <= battle_state.last_member && i < kPartySlots; i++) {
        if (able(i) != kActsFully || member_hp(i) < cost) continue;
        member_hp(i) = sat16(member_hp(i) - cost);
        sum += member_attr(i, kAttrAttack) + member_attr(i, kAttrMagicPower);
    }
    return sum;
}

// The able members charge one after the other, the caster last.
static void charge_in_turn(int member, const int* order, int last) {
    for (int k = 0; k <= last; k++) {
        int i = order[k];
        if (able(i) != kActsFully) continue;
        if (i == member) {
            battle_state.member_flash[i] = 1;
            fighter(i).pose = kPoseCharge;
            draw_battle_frames(1, kCasterChargeDelay);
        } else {
            fighter(i).pose = kPoseCharge;
            draw_battle_frames(kHelperChargeFrames, 0);
            fighter(i).pose = kPoseRelease;
            draw_battle_frames(1, 0);
        }
    }
}

// Fewer than two able members: the magic fails.
static void cooperation_fails(int last) {
    draw_battle_frames(2, 0);
    play_sound(kSoundCooperativeFails, 0);
    for (int i = 0; i <= last; i++)
        if (fighter(i).pose == kPoseStand) fighter(i).pose = kPoseCharge;
    draw_battle_frames(kChangesShownFrames, 0);
}

void cooperative_magic(int member, int enemy_slot) {
    int g = fighter(member).coop_magic;
    int n = object(g).w[0];
    battle_state.magic = magic_record(n);
    int sum = pay_cooperative_cost();
    int type = battle_state.magic.type;
    if (type < kMagicSummon) {
        set_formation(member);
        play_sound(kSoundFormation, 0);
        walk_to_places();
        battle_state.formation_moved = 1;
    }
    int last = std::min<int>(battle_state.last_member, kPartySlots - 1);
    int able_count = 0;
    int order[kPartySlots];
    for (int i = 0; i <= last; i++) {
        able_count += able(i) == kActsFully;
        order[i] = i;
    }
    if (in_range(member, last + 1)) std::swap(order[member], order[last]);
    if (able_count < 2) {
        cooperation_fails(last);
        return;
    }
    if (type > kMagicTransform) caster_preparation(member, false);
    else charge_in_turn(member, order, last);
    load_effect_sprites(n);
    if (type < kMagicSummon && fighter(member).pose == kPoseCharge) fighter(member).pose = kPoseRelease;
    int caster = kCasterParty;
    battle_state.summon_shown = 0;
    if (type == kMagicSummon) {
        battle_state.summon_shown = 1;
        show_summon(n, g);
        caster = kCasterSummon;
    }
    cast_party_magic(caster, enemy_slot, g, sum / kCooperativeShares);
    apply_enemy_damage();
    if (show_enemy_changes()) shake_enemies(kStruckShakes);
}

// ---- items ----------------------------------------------------------------------------------

void use_item(int member) {
    BattleAction& a = action(member);
    int g = a.object;
    caster_preparation(member, false);
    draw_word(kItemNamePlace.x, kItemNamePlace.y, g, 0, kItemNameColour);
    play_sound(kSoundUseItem, 0);
    int first = a.target, last = a.target;
    if (a.target == -1) {
        first = 0;
        last = battle_state.last_member;
        a.target = int16_t(member);
    }
    for (int l = kGlowFirstStep; l <= kGlowLastStep; l++) {
        for (int t = std::max(first, 0); t <= last && t < kPartySlots; t++) draw_member_directly(t, glow_level(l));
        zel::abi::wtime(kItemGlowTicks);
    }
    remember_members();
    run_slot_script(a.target, object_script(g, kObjEffectScript));
    if (show_member_changes()) {
        draw_battle_frames(kChangesShownFrames, 0);
        update_poses();
    }
    if (object(g).w[kObjFlags] & kItemConsumed) remove_item(g, 1);
}

// The pause before a throw, the two runs of frames that show what it did,
// and the roles whose HP and MP it watches.
constexpr int kThrowPause = 35;
constexpr int kThrowShownFrames[2] = {3, 5};
constexpr int kFightingRoles = 5;

void throw_item(int member, int enemy_slot) {
    int g = action(member).object;
    caster_preparation(member, false);
    draw_word(kItemNamePlace.x, kItemNamePlace.y, g, 0, kItemNameColour);
    zel::abi::delay1(kThrowPause);
    fighter(member).pose = kPoseRelease;
    for (int i = 0; i < kPartySlots; i++) {
        if (member_role(i) >= kFightingRoles) continue;
        battle_state.member_hp_before[i] = member_hp(i);
        battle_state.member_mp_before[i] = member_mp(i);
    }
    play_sound(kSoundThrow, 0);
    run_slot_script(enemy_slot, object_script(g, kObjThrowScript));
    if (script_succeeded && (object(g).w[kObjFlags] & kItemConsumed)) remove_item(g, 1);
    bool members = show_member_changes();
    bool enemies = show_enemy_changes();
    if (members || enemies) {
        draw_battle_frames(kThrowShownFrames[0], 0);
        draw_battle_frames(kThrowShownFrames[1], 0);
    }
    for (int s = 0; s < kEnemySlots; s++) {
        if (battle_state.enemy_hp_before[s] > 0 && enemy(s).hp < 1) {
            battle_state.death_pending = 1;
            battle_state.fall_sound_pending = enemy_record(s).fall_sound;
        }
    }
}

// ---- flight ---------------------------------------------------------------------------------

// Running away: ten steps for the party, four for a failed attempt, each
// to the lower right, a member further back taking longer steps.
constexpr int kFleeSteps = 10, kFailedFleeSteps = 4, kFailedFleePause = 22;
static void run_step(int member) { move_member(member, 2 * member + 6, 4 - member); }

void flee_party() {
    play_sound(kSoundFlee, 1);
    for (int k = 0; k < kFleeSteps; k++) {
        draw_battle_frames(1, 0);
        for (int i = 0; i <= battle_state.last_member && i < kPartySlots; i++) {
            if (!member_alive(i)) continue;
            fighter(i).pose = kPoseStand;
            run_step(i);
        }
    }
    battle_state.hidden_rounds = -1;
    battle_state.flight_result = kFled;
}

// An enemy's level weighs four times in its dexterity against a flight.
constexpr int kLevelDexterity = 4;

void flight_attempt(int member) {
    int sum = 0;
    for (int s = 0; s <= battle_state.last_enemy && s < kEnemySlots; s++)
        if (enemy_alive(s)) sum += kLevelDexterity * level_factor(s) + enemy_record(s).dexterity;
    bool success = effective_attribute(member_role(member), kAttrFlee) >= sum * random_unit();
    if (battle_state.flee_permission == 0) success = false;
    if (success) {
        flee_party();
    } else {
        FighterState& f = fighter(member);
        for (int k = 0; k < kFailedFleeSteps; k++) {
            draw_battle_frames(1, 0);
            if (member_alive(member)) {
                f.pose = kPoseStand;
                run_step(member);
            }
        }
        f.pose = kPoseWeak;
        draw_battle_frames(1, 0);
        draw_word(kFleeFailedPlace.x, kFleeFailedPlace.y, kWordFleeFailed, 0, kItemNameColour);
        zel::abi::delay1(kFailedFleePause);
        f.pose = f.resting_pose;
        draw_battle_frames(1, 0);
        f.x = f.base_x;
        f.y = f.base_y;
        count_experience(member, kExpFlee, 2);
    }
    draw_battle_frames(1, kShortDelay);
    battle_state.flight_result = success ? kFled : 0;
}

}  // namespace zel::game
