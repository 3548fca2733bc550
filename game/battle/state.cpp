// The in-battle records and the rules over them that the whole battle
// shares.
#include "game/battle/state.h"

#include <cstring>

#include "game/shell/random.h"

namespace zg {

// The battle state shared by these rules; last_member, last_enemy, enemy_count and party_count
// bound the counts and random picks below.
Battle BT;

const EnemyRecord& enemy_table_record(int n) {
    // An n outside the table never indexes it; the caller gets sink's record instead.
    if (!in_range(n, int(std::size(T.enemies)))) return sink<EnemyRecord>();
    return T.enemies[n];
}

const EnemyTeam& team_record(int n) {
    if (!in_range(n, int(std::size(T.teams)))) return sink<EnemyTeam>();
    return T.teams[n];
}

const MagicRecord& magic_record(int n) {
    if (!in_range(n, int(std::size(T.magic)))) return sink<MagicRecord>();
    return T.magic[n];
}

const BattleFieldRecord& field_record(int n) {
    if (!in_range(n, int(std::size(T.fields)))) return sink<BattleFieldRecord>();
    return T.fields[n];
}

// Positions for a battle of c enemies start at record (c - 1) * 5, so c = 3, i = 1 reads record
// 11; c outside 1..5 or i not below c gives {0, 0}.
Point16 enemy_position(int c, int i) {
    int k = (c - 1) * 5 + i;
    if (c < 1 || c > 5 || !in_range(i, c) || !in_range(k, kEnemyPositionRecords)) return Point16{0, 0};
    return T.enemy_positions[k];
}

bool member_alive(int slot) { return member_hp(slot) > 0; }

bool enemy_alive(int slot) { return enemy(slot).hp > 0; }

int living_members() {
    int n = 0;
    for (int m = 0; m <= BT.last_member && m < kPartySlots; m++) n += member_alive(m);
    return n;
}

int living_enemies() {
    int n = 0;
    for (int s = 0; s <= BT.last_enemy && s < kEnemySlots; s++) n += enemy_alive(s);
    return n;
}

// 0 when the member cannot choose its action, 1 when it stands weak, 2 otherwise.
int able(int slot) {
    if (member_has(slot, kStatusConfused) || member_has(slot, kStatusFrozen) || member_has(slot, kStatusSleeping) ||
        member_hp(slot) <= 0)
        return 0;
    return fighter(slot).pose == kPoseWeak ? 1 : 2;
}

// Level 4 gives 10, which enemy_places triples into the enemy's speed.
int level_factor(int enemy_slot) { return enemy_record(enemy_slot).level + 6; }

// Slot 0 wins while it lives; otherwise random slots are drawn until a living one comes up, and -1
// means none lives.
int first_or_random_living_enemy() {
    if (enemy_alive(0)) return 0;
    if (living_enemies() == 0) return -1;
    for (;;) {
        int s = int(random_unit() * BT.enemy_count);
        if (enemy_alive(s)) return s;
    }
}

int random_living_member() {
    if (living_members() == 0) return -1;
    for (;;) {
        int m = int(random_unit() * BT.party_count);
        if (member_hp(m) >= 1) return m;
    }
}

// The start wraps into the team and then steps forward past the dead: with 4 enemies, s = 5 starts
// at 1, and a dead 3 passes on to 0.
int first_living_enemy_from(int s) {
    if (BT.enemy_count <= 0 || living_enemies() == 0) return -1;
    if (s < 0) s = 0;
    s %= BT.enemy_count;
    while (!enemy_alive(s)) s = (s + 1) % BT.enemy_count;
    return s;
}

int16_t apply_field_modifier(int16_t damage, int element) {
    if (element < 1 || element > 5) return damage;
    int modifier = field_record(G.battle_field).element[element - 1];
    // Damage 40 on a field modifier of 3 gives 40 * 13 / 10 = 52; a modifier of -2 gives 32.
    return int16_t(round_even(damage * (10.0 + modifier) / 10.0));
}

int enemy_resistance(int enemy_slot, int element) {
    if (element < 1 || element > 6) return -1;
    // The record keeps element 6 first, then elements 1..5.
    return enemy_record(enemy_slot).resistance[element % 6];
}

int member_resistance(int party_slot, int element) {
    if (element < 1 || element > 6 || !in_range(party_slot, kPartySlots)) return -1;
    // Element 6 reads attribute 22 and element k reads 22 + k.
    return effective_attribute(member_role(party_slot), element == 6 ? 22 : 22 + element);
}

void free_floating_numbers() {
    for (FloatingNumber& n : BT.numbers) n.frames_left = 0;
}

void clear_battle_records() {
    std::memset(BT.enemies, 0, sizeof BT.enemies);
    std::memset(BT.fighters, 0, sizeof BT.fighters);
    std::memset(BT.enemy_poison, 0, sizeof BT.enemy_poison);
    std::memset(W.poison, 0, sizeof W.poison);
    std::memset(BT.member_status, 0, sizeof BT.member_status);
    std::memset(BT.enemy_status, 0, sizeof BT.enemy_status);
}

}  // namespace zg
