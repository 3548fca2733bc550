// The party's actions and the formulas they share.
#include "game/battle/actions.h"

#include <algorithm>
#include <cstring>

#include "game/battle/battle.h"
#include "game/battle/frames.h"
#include "game/battle/state.h"
#include "game/script/dialogs.h"
#include "game/script/script.h"
#include "game/shell/engine.h"
#include "game/shell/items.h"
#include "game/shell/music.h"
#include "game/shell/random.h"
#include "game/shell/world.h"

namespace zg {

// ---- shared pieces --------------------------------------------------------------------------

int16_t damage_formula(int attack, int defence) {
    if (attack <= 0) return 0;
    int c = round_even(defence / 5.0 * 3);
    int x = c < attack ? attack - c + (attack > defence ? attack - defence : 0) : 0;
    int h = x / 2;
    return (h & 16384) ? 0 : int16_t(h);
}

uint16_t& object_script(int n, int word) {
    // Signed and unsigned forms of one type may alias: the record keeps the
    // address as a word, the interpreter as an unsigned one.
    return reinterpret_cast<uint16_t&>(object(n).w[word]);
}

void run_slot_script(int slot, uint16_t& address) {
    int16_t argument = int16_t(slot);
    run_script(argument, address);
}

void count_experience(int m, int kind, int amount) {
    Experience& e = experience(kind, member_role(m));
    e.count = sat16(e.count + amount);
}

void count_experience_random(int m, int kind) {
    Experience& e = experience(kind, member_role(m));
    e.count = sat16(round_even(e.count + 2 * random_unit()));
}

void restore_member(int m) {
    FighterState& f = fighter(m);
    f.x = f.base_x;
    f.y = f.base_y;
    f.pose = f.resting_pose;
    f.lift = 0;
}

void move_member(int m, int dx, int dy) {
    fighter(m).x = int16_t(fighter(m).x + dx);
    fighter(m).y = int16_t(fighter(m).y + dy);
}

void move_enemy(int e, int dx, int dy) {
    enemy(e).x = int16_t(enemy(e).x + dx);
    enemy(e).y = int16_t(enemy(e).y + dy);
}

static const FighterEffectRecord& fighter_effects_of(int m) {
    return T.fighter_effects[std::clamp<int>(fighter(m).sprite, 0, kFighterEffects - 1)];
}

// What an enemy's armour stops, and what its body divides the rest by.
static int enemy_defence(int e) { return 4 * level_factor(e) + enemy_record(e).defence; }
// The data must keep it above 0; a record that does not is taken as 1.
static int physical_divisor(int e) { return std::max<int>(enemy_record(e).physical_divisor, 1); }

static void enemy_loss(int e, int d) { add_floating_number(enemy(e).x, enemy(e).y - 110, d, 1); }
static void member_number(int m, int d, int colour) {
    add_floating_number(fighter(m).x, fighter(m).y - (colour == 2 ? 62 : 70), d, colour);
}

static void set_effect_place(int i, int x, int y, int lift) {
    if (i >= 1 && i <= kEffectPlaces) BT.effect_places[i] = EffectPlace{int16_t(x), int16_t(y), int16_t(lift)};
}

static void clear_scratch(int last) {
    for (int i = 0; i <= last; i++) B.menu_scratch[i] = 0;
}
static bool flagged(int i) { return B.menu_scratch[i] != 0; }

void apply_enemy_damage() {
    for (int s = 0; s <= BT.last_enemy && s < kEnemySlots; s++) {
        if (!flagged(s)) continue;
        EnemyInstance& e = enemy(s);
        e.hp = sat16(e.hp - B.menu_scratch[20 + s]);
        if (e.hp < 1) {
            BT.fall_sound_pending = enemy_record(s).fall_sound;
        } else {
            e.x = e.base_x;
            e.y = e.base_y;
        }
    }
}

bool show_enemy_changes() {
    bool changed = false;
    for (int s = 0; s < kEnemySlots; s++) {
        int before = BT.enemy_hp_before[s], now = enemy(s).hp;
        if (before <= 0 || now == before) continue;
        if (now < before)
            enemy_loss(s, before - now);
        else
            add_floating_number(enemy(s).x, enemy(s).y - 110, now - before, 0);
        BT.enemy_flash[s] = 1;
        changed = true;
    }
    return changed;
}

void remember_members() {
    for (int m = 0; m < kPartySlots; m++) {
        BT.member_hp_before[m] = member_hp(m);
        BT.member_mp_before[m] = member_mp(m);
    }
}

bool show_member_changes() {
    bool changed = false;
    for (int m = 0; m <= BT.last_member && m < kPartySlots; m++) {
        int hp = member_hp(m), mp = member_mp(m);
        if (hp != BT.member_hp_before[m]) {
            if (hp < BT.member_hp_before[m])
                member_number(m, BT.member_hp_before[m] - hp, 1);
            else
                member_number(m, hp - BT.member_hp_before[m], 0);
            changed = true;
        }
        if (mp > BT.member_mp_before[m]) {
            member_number(m, mp - BT.member_mp_before[m], 2);
            changed = true;
        }
        member_hp(m) = int16_t(std::max(hp, 0));
        member_mp(m) = int16_t(std::max(mp, 0));
    }
    return changed;
}

// ---- physical attacks -----------------------------------------------------------------------

int strike_damage(int d, const StrikeRoll& roll, bool fury, bool hero, bool& critical) {
    d = round_even(d + 1 + roll.base);
    critical = int(6 * roll.critical) == 3 || fury;
    if (critical) d *= 3;
    d = round_even(d * (1 + roll.spread / 8));
    // The hero's own second chance: a critical can come twice.
    if (hero && int(12 * roll.hero) == 3) {
        d *= 2;
        critical = true;
    }
    return d;
}

// One strike of member m on enemy e: d is the damage before the strike's
// own chances and comes back as dealt.
static void strike(int m, int e, int& d, bool quick) {
    FighterState& f = fighter(m);
    EnemyInstance& target = enemy(e);
    int role = member_role(m);
    BT.effect_count = 0;
    load_hit_effects();
    int o = e > 2 ? (e - m) * 8 : 0;
    if (!quick) {
        f.pose = kPoseWindUp;
        draw_battle_frames(4, 0);
    }
    // The four draws in their order; the hero's only for the hero.
    StrikeRoll roll;
    roll.base = random_unit();
    roll.critical = random_unit();
    roll.spread = random_unit();
    roll.hero = role == 0 ? random_unit() : 0;
    bool critical;
    d = strike_damage(d, roll, member_has(m, kStatusFury), role == 0, critical);
    int places = critical ? 2 : 1;
    int sound = role_attr(role, critical ? 71 : 69);
    play_sound(sound, 1);
    f.pose = kPoseLunge;
    f.x = int16_t(target.x - o + 64);
    f.y = int16_t(target.y + o + 20);
    draw_battle_frames(2, 0);
    f.lift = 4;
    move_member(m, -10, -2);
    draw_battle_frames(1, 0);
    f.pose = kPoseStrike;
    move_member(m, -16, -4);

    BT.effect_count = int16_t(places);
    BT.effect_frame = int16_t(3 * fighter_effects_of(m).strike_set);
    int px = target.x, py = target.y - target.height / 3 + 10;
    set_effect_place(1, px, py, 50);
    set_effect_place(2, px - 16, py + 16, 50);
    play_sound(role_attr(role, 70), 1);
    draw_battle_frames(1, 0);
    BT.effect_frame++;
    enemy_loss(e, d);
    BT.enemy_flash[e] = 1;
    draw_battle_frames(1, 0);
    BT.effect_frame++;
    move_member(m, 2, 1);
    draw_battle_frames(1, 0);
    BT.effect_count = 0;
    for (int recoil : {8, -4, 2}) {
        move_enemy(e, -recoil, -recoil / 2);
        draw_battle_frames(1, 0);
    }
}

void member_attack(int m, int e) {
    if (role_attr(member_role(m), 4) != 0) {
        sweep_attack(m);
        return;
    }
    bool quick = member_has(m, kStatusDoubleStrike);
    int attack = effective_attribute(member_role(m), 17);
    int total = 0;
    for (int i = 0; i < (quick ? 2 : 1); i++) {
        int d = damage_formula(attack, enemy_defence(e)) * 2 / physical_divisor(e);
        strike(m, e, d, quick);
        total += d;
    }
    restore_member(m);
    draw_battle_frames(1, 0);
    EnemyInstance& target = enemy(e);
    target.hp = sat16(target.hp - total);
    if (target.hp <= 0) {
        BT.fall_sound_pending = enemy_record(e).fall_sound;
    } else {
        target.x = target.base_x;
        target.y = target.base_y;
    }
    count_experience_random(m, 1);
    count_experience(m, 3, 1);
}

void sweep_attack(int m) {
    clear_scratch(24);
    bool quick = member_has(m, kStatusDoubleStrike);
    int role = member_role(m);
    int attack = effective_attribute(role, 17);
    for (int i = 0; i < (quick ? 2 : 1); i++) {
        int sound = role_attr(role, 69);
        double c = 1;
        if (member_has(m, kStatusFury) || int(6 * random_unit()) == 4) {
            sound = role_attr(role, 71);
            c = 3;
        }
        BT.effect_count = 0;
        load_hit_effects();
        if (!quick) {
            fighter(m).pose = kPoseWindUp;
            draw_battle_frames(4, 0);
        }
        play_sound(sound, 1);
        fighter(m).pose = kPoseLunge;
        if (!quick) move_member(m, -40, -18);
        draw_battle_frames(2, 0);
        move_member(m, -10, -5);
        fighter(m).pose = kPoseStrike;
        draw_battle_frames(1, 0);
        move_member(m, -2, -1);

        BT.effect_frame = int16_t(3 * fighter_effects_of(m).strike_set);
        int places = 0;
        for (int s = 0; s <= BT.last_enemy && s < kEnemySlots; s++) {
            if (!enemy_alive(s)) continue;
            places++;
            set_effect_place(places, enemy(s).x, enemy(s).y - enemy(s).height / 3 + 10, 99);
        }
        BT.effect_count = int16_t(std::min(places, int(kEffectPlaces)));
        play_sound(role_attr(role, 70), 1);
        draw_battle_frames(1, 0);
        BT.effect_frame++;
        // The nearest enemies take the blow first, the others less and less.
        for (int s : F.sweep_order) {
            if (!in_range(s, kEnemySlots) || !enemy_alive(s)) continue;
            B.menu_scratch[s] = -1;
            int x = damage_formula(attack, enemy_defence(s));
            int d = round_even((x * 2 / physical_divisor(s)) * c);
            B.menu_scratch[20 + s] = sat16(B.menu_scratch[20 + s] + d);
            enemy_loss(s, d);
            BT.enemy_flash[s] = 1;
            c /= 2;
        }
        draw_battle_frames(1, 0);
        BT.effect_frame++;
        move_member(m, 2, 1);
        draw_battle_frames(1, 0);
        BT.effect_count = 0;
        shake_enemies(3);
    }
    restore_member(m);
    draw_battle_frames(1, 0);
    apply_enemy_damage();
    count_experience_random(m, 1);
    count_experience(m, 3, 1);
}

void confused_attack(int m) {
    int t = random_living_member();
    if (t < 0 || t == m) return;
    FighterState& f = fighter(m);
    FighterState& target = fighter(t);
    int defence = effective_attribute(member_role(t), 19) * (target.pose == kPoseDefend ? 2 : 1);
    BT.effect_count = 0;
    load_hit_effects();
    f.pose = kPoseWindUp;
    draw_battle_frames(3, 0);
    f.pose = kPoseStand;
    draw_battle_frames(2, 0);
    f.pose = kPoseWindUp;
    draw_battle_frames(1, 0);
    f.pose = kPoseLunge;
    f.x = int16_t(target.x + 32);
    f.y = int16_t(target.y + 10);
    draw_battle_frames(2, 0);
    move_member(m, -4, 2);
    draw_battle_frames(2, 0);
    f.pose = kPoseStrike;

    BT.effect_count = 1;
    set_effect_place(1, target.x, target.y - 10, 99);
    BT.effect_frame = int16_t(3 * member_role(m));
    const int steps[3] = {21, 5, 1};
    for (int i = 0; i < 3; i++) {
        if (i > 0) {
            BT.member_flash[t] = 1;
            if (target.pose == kPoseStand) target.pose = kPoseHurt;
        }
        move_member(t, -steps[i], -steps[i] / 2);
        draw_battle_frames(1, 0);
        BT.effect_frame++;
    }
    BT.effect_count = 0;
    int d = std::min<int>(damage_formula(effective_attribute(member_role(m), 17), defence), member_hp(t));
    member_hp(t) = sat16(member_hp(t) - d);
    member_number(t, d, 1);
    draw_battle_frames(1, 0);
    restore_member(m);
    draw_battle_frames(2, 0);
    target.pose = target.resting_pose;
    draw_battle_frames(1, 0);
}

void defend(int m) {
    fighter(m).pose = kPoseDefend;
    fighter(m).forced_pose = kPoseDefend;
    draw_battle_frames(4, 0);
    count_experience(m, 5, 2);
}

// ---- magic ----------------------------------------------------------------------------------

void caster_preparation(int m, bool voice) {
    fighter(m).pose = kPoseStand;
    for (int k = 4; k >= 1; k--) {
        move_member(m, -k, -k / 2);
        draw_battle_frames(1, 0);
    }
    draw_battle_frames(2, 0);
    fighter(m).pose = kPoseCharge;
    if (voice) {
        play_sound(member_attr(m, 72), 1);
        casting_sparkle(m);
    }
    draw_battle_frames(1, 0);
}

static_assert(kCasterParty >= kPartySlots, "the cooperative magic's caster names no member");

static bool party_slot_of_battle(int slot) { return slot >= 0 && slot <= BT.last_member && slot < kPartySlots; }

// The effect's places for a magic cast by the party.
static void place_party_effect(int target) {
    const MagicRecord& r = BT.magic;
    int n = 0;
    auto place = [&](int x, int y) {
        n++;
        set_effect_place(n, x + r.x_offset, y + r.y_offset, r.lift);
    };
    switch (r.type) {
    case 0:
        if (in_range(target, kEnemySlots)) B.menu_scratch[target] = -1;
        place(enemy(target).x, enemy(target).y);
        break;
    case 1:
        place(70, 140);
        place(100, 110);
        place(160, 100);
        break;
    case 2: place(120, 100); break;
    case 3: place(160, 200); break;
    case 4:
        if (in_range(target, kPartySlots)) B.menu_scratch[target] = -1;
        place(fighter(target).x, fighter(target).y);
        break;
    case 5:
        for (int m = 0; m <= BT.last_member && m < kPartySlots; m++) {
            B.menu_scratch[m] = -1;
            place(fighter(m).x, fighter(m).y);
        }
        break;
    case 6: place(240, 160); break;
    case 7: place(160, 200); break;
    default: break;
    }
    BT.effect_count = int16_t(n);
}

void cast_party_magic(int caster, int target, int g, int power) {
    clear_scratch(24);
    int n = object(g).w[0];
    BT.magic = magic_record(n);
    if (BT.magic.effect < 0) return;
    int base = BT.magic.power;
    if (party_slot_of_battle(caster)) {
        load_effect_sprites(n);
        if (BT.magic.lead_in == 0) fighter(caster).pose = kPoseRelease;
    }
    if (caster == kCasterSummon) {
        // The summon strikes with a record of its own; its power stays.
        n = BT.magic.effect;
        BT.magic = magic_record(n);
    }
    BT.idle_animation = 0;
    int type = BT.magic.type;
    if (type > 0 && type < 4)
        for (int s = 0; s <= BT.last_enemy && s < kEnemySlots; s++)
            if (enemy_alive(s)) B.menu_scratch[s] = -1;
    place_party_effect(target);

    BT.effect_frame = 0;
    int sound_control = caster;
    int lead_in = frame_run(BT.magic.lead_in);
    if (lead_in > 0) {
        if (caster < kCasterSummon) play_sound(BT.magic.sound, 0);
        for (int f = 0; f < lead_in; f++) {
            BT.effect_frame = int16_t(f);
            draw_battle_frames(1, BT.magic.frame_delay);
        }
        BT.effect_frame = int16_t(lead_in);
        // Casters 5, 8 and 9 are no member: their record shows nothing.
        fighter(caster).pose = kPoseRelease;
        sound_control = 10;
    }
    play_effect(n, BT.effect_frame, sound_control);
    BT.effect_count = 0;
    BT.sway_step = 0;

    if (type > 3) {
        draw_battle_frames(1, -4);
        if (type <= 7) {
            for (int j = 2; j <= 16; j++) {
                eng::wtime(4);
                for (int m = 0; m <= BT.last_member && m < kPartySlots; m++)
                    if (flagged(m)) draw_member_directly(m, 10 - std::abs(j - 10));
            }
        }
    } else {
        int element = BT.magic.element;
        for (int i = 0; i <= BT.last_enemy && i < kEnemySlots; i++) {
            int s = power + round_even(power * random_unit()) / 10;
            if (!flagged(i)) continue;
            int d = damage_formula(s, enemy_defence(i)) / 2 + base;
            if (element >= 1 && element <= 6) d = round_even(d * (10.0 - enemy_resistance(i, element)) / 5);
            d = apply_field_modifier(sat16(d), element);
            B.menu_scratch[20 + i] = sat16(std::max(d, 0));
        }
    }
    BT.idle_animation = 1;
    BT.sway = 0;
}

void magic_on_allies(int m) {
    const BattleAction& a = action(m);
    int g = a.object, t = a.target;
    BT.magic = magic_record(object(g).w[0]);
    int power = effective_attribute(member_role(m), 18);
    bool transform = BT.magic.type == 8;
    caster_preparation(m, !transform);
    run_slot_script(m, object_script(g, 3));
    if (!script_succeeded) return;
    if (transform) {
        play_sound(BT.magic.sound, 0);
        brighten_members_away(m, m);
    }
    if (BT.magic.effect >= 0) cast_party_magic(m, t, g, power);
    member_mp(m) = sat16(member_mp(m) - BT.magic.cost);
    remember_members();
    run_slot_script(t, object_script(g, 2));
    if (show_member_changes()) {
        draw_battle_frames(7, 0);
        update_poses();
    }
    if (transform) {
        fighter(m).x = fighter(m).base_x;
        fighter(m).y = fighter(m).base_y;
        // The effect script may have given the member another figure.
        load_fighter_sprites();
        BT.death_pending = 1;
    }
    count_experience_random(m, 2);
    count_experience(m, 4, 1);
}

void magic_on_enemies(int m, int e) {
    int g = action(m).object;
    BT.magic = magic_record(object(g).w[0]);
    // A summon puts its strike record in place of this one later.
    int cost = BT.magic.cost;
    bool summon = BT.magic.type == 9;
    caster_preparation(m, !summon);
    run_slot_script(m, object_script(g, 3));
    if (!script_succeeded) return;
    int caster = m;
    BT.summon_shown = 0;
    int power = effective_attribute(member_role(m), 18);
    if (summon) {
        BT.summon_shown = 1;
        show_summon(object(g).w[0], g);
        restore_member(m);
        caster = kCasterSummon;
    }
    cast_party_magic(caster, e, g, power);
    run_slot_script(e, object_script(g, 2));
    apply_enemy_damage();
    if (show_enemy_changes()) shake_enemies(5);
    member_mp(m) = sat16(member_mp(m) - cost);
    count_experience_random(m, 2);
    count_experience(m, 4, 1);
}

// Where the members stand for a cooperative magic: the caster in front.
static void set_formation(int m) {
    static const Point16 kTwo[2] = {{244, 172}, {216, 158}};
    static const Point16 kThree[3] = {{274, 186}, {244, 172}, {216, 158}};
    // Parties of four and five continue the line behind.
    static const Point16 kFive[5] = {{300, 198}, {274, 186}, {244, 172}, {216, 158}, {188, 144}};
    int count = std::clamp<int>(BT.last_member + 1, 1, kPartySlots);
    for (int i = 0; i < count; i++) {
        BT.walk_target[i] = count <= 2   ? kTwo[i]
                            : count == 3 ? kThree[i]
                                         : kFive[i + 5 - count];
    }
    std::swap(BT.walk_target[std::clamp(m, 0, count - 1)], BT.walk_target[count - 1]);
}

void cooperative_magic(int m, int e) {
    int g = fighter(m).coop_magic;
    int n = object(g).w[0];
    BT.magic = magic_record(n);
    int cost = BT.magic.cost;
    int sum = 0;
    for (int i = 0; i <= BT.last_member && i < kPartySlots; i++) {
        if (able(i) != 2 || member_hp(i) < cost) continue;
        member_hp(i) = sat16(member_hp(i) - cost);
        sum += member_attr(i, 17) + member_attr(i, 18);
    }
    int type = BT.magic.type;
    if (type < 9) {
        set_formation(m);
        play_sound(kSoundFormation, 0);
        walk_to_places();
        BT.formation_moved = 1;
    }
    int last = std::min<int>(BT.last_member, kPartySlots - 1);
    int able_count = 0;
    int order[kPartySlots];
    for (int i = 0; i <= last; i++) {
        able_count += able(i) == 2;
        order[i] = i;
    }
    if (in_range(m, last + 1)) std::swap(order[m], order[last]);
    if (able_count < 2) {
        draw_battle_frames(2, 0);
        play_sound(kSoundCooperativeFails, 0);
        for (int i = 0; i <= last; i++)
            if (fighter(i).pose == kPoseStand) fighter(i).pose = kPoseCharge;
        draw_battle_frames(7, 0);
        return;
    }
    if (type > 8) {
        caster_preparation(m, false);
    } else {
        for (int k = 0; k <= last; k++) {
            int i = order[k];
            if (able(i) != 2) continue;
            if (i == m) {
                BT.member_flash[i] = 1;
                fighter(i).pose = kPoseCharge;
                draw_battle_frames(1, 8);
            } else {
                fighter(i).pose = kPoseCharge;
                draw_battle_frames(3, 0);
                fighter(i).pose = kPoseRelease;
                draw_battle_frames(1, 0);
            }
        }
    }
    load_effect_sprites(n);
    if (type < 9 && fighter(m).pose == kPoseCharge) fighter(m).pose = kPoseRelease;
    int caster = kCasterParty;
    BT.summon_shown = 0;
    if (type == 9) {
        BT.summon_shown = 1;
        show_summon(n, g);
        caster = kCasterSummon;
    }
    cast_party_magic(caster, e, g, sum / 4);
    apply_enemy_damage();
    if (show_enemy_changes()) shake_enemies(5);
}

// ---- items ----------------------------------------------------------------------------------

void use_item(int m) {
    BattleAction& a = action(m);
    int g = a.object;
    caster_preparation(m, false);
    draw_word(200, 50, g, 0, 14);
    play_sound(kSoundUseItem, 0);
    int first = a.target, last = a.target;
    if (a.target == -1) {
        first = 0;
        last = BT.last_member;
        a.target = int16_t(m);
    }
    for (int l = 2; l <= 16; l++) {
        for (int t = std::max(first, 0); t <= last && t < kPartySlots; t++) draw_member_directly(t, 10 - std::abs(l - 10));
        eng::wtime(5);
    }
    remember_members();
    run_slot_script(a.target, object_script(g, 2));
    if (show_member_changes()) {
        draw_battle_frames(7, 0);
        update_poses();
    }
    if (object(g).w[6] & kItemConsumed) remove_item(g, 1);
}

void throw_item(int m, int e) {
    int g = action(m).object;
    caster_preparation(m, false);
    draw_word(200, 50, g, 0, 14);
    eng::delay1(35);
    fighter(m).pose = kPoseRelease;
    for (int i = 0; i < kPartySlots; i++) {
        if (member_role(i) >= 5) continue;
        BT.member_hp_before[i] = member_hp(i);
        BT.member_mp_before[i] = member_mp(i);
    }
    play_sound(kSoundThrow, 0);
    run_slot_script(e, object_script(g, 4));
    if (script_succeeded && (object(g).w[6] & kItemConsumed)) remove_item(g, 1);
    bool members = show_member_changes();
    bool enemies = show_enemy_changes();
    if (members || enemies) {
        draw_battle_frames(3, 0);
        draw_battle_frames(5, 0);
    }
    for (int s = 0; s < kEnemySlots; s++) {
        if (BT.enemy_hp_before[s] > 0 && enemy(s).hp < 1) {
            BT.death_pending = 1;
            BT.fall_sound_pending = enemy_record(s).fall_sound;
        }
    }
}

// ---- flight ---------------------------------------------------------------------------------

void flee_party() {
    play_sound(kSoundFlee, 1);
    for (int k = 0; k < 10; k++) {
        draw_battle_frames(1, 0);
        for (int i = 0; i <= BT.last_member && i < kPartySlots; i++) {
            if (!member_alive(i)) continue;
            fighter(i).pose = kPoseStand;
            move_member(i, 2 * i + 6, 4 - i);
        }
    }
    BT.hidden_rounds = -1;
    BT.flight_result = kFled;
}

void flight_attempt(int m) {
    int sum = 0;
    for (int s = 0; s <= BT.last_enemy && s < kEnemySlots; s++)
        if (enemy_alive(s)) sum += 4 * level_factor(s) + enemy_record(s).dexterity;
    bool success = effective_attribute(member_role(m), 21) >= sum * random_unit();
    if (BT.flee_permission == 0) success = false;
    if (success) {
        flee_party();
    } else {
        FighterState& f = fighter(m);
        for (int k = 0; k < 4; k++) {
            draw_battle_frames(1, 0);
            if (member_alive(m)) {
                f.pose = kPoseStand;
                move_member(m, 2 * m + 6, 4 - m);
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
