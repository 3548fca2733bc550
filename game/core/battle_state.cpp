// The in-battle records and the rules over them that the whole battle
// shares.
#include "game/core/battle_state.h"

#include "game/core/random.h"

#include <cstring>

namespace zel::game {

// Holds the one battle's records and the rules every part of the battle reads them by. The table
// accessors bound each index and return the sink record for one outside its table. The slot rules
// (alive, able, resistances) go through the header's bounded accessors, so a stray slot reads
// harmlessly. The random picks draw from random_unit themselves, while the roll helpers take r
// from the caller so the draws keep their order. clear_battle_records resets the records at a
// battle's end.
Battle battle_state;

const EnemyRecord& enemy_table_record(int index) {
    if (!in_range(index, int(std::size(tables.enemies)))) return sink<EnemyRecord>();
    return tables.enemies[index];
}

const EnemyTeam& team_record(int index) {
    if (!in_range(index, int(std::size(tables.teams)))) return sink<EnemyTeam>();
    return tables.teams[index];
}

const MagicRecord& magic_record(int index) {
    if (!in_range(index, int(std::size(tables.magic)))) return sink<MagicRecord>();
    return tables.magic[index];
}

const BattleFieldRecord& field_record(int index) {
    if (!in_range(index, int(std::size(tables.fields)))) return sink<BattleFieldRecord>();
    return tables.fields[index];
}

Point16 enemy_position(int places, int place) {
    // There are five records for each count of places: a battle of 3 places reads place 2 from
    // record (3-1)*5+2 = 12.
    int record = (places - 1) * kEnemySlots + place;
    if (places < 1 || places > kEnemySlots || !in_range(place, places) || !in_range(record, kEnemyPositionRecords))
        return Point16{0, 0};
    return tables.enemy_positions[record];
}

bool member_alive(int slot) { return member_hp(slot) > 0; }

bool enemy_alive(int slot) { return enemy(slot).hp > 0; }

int living_members() {
    int n = 0;
    // The loop stops at both the last member and the party slots, so a last_member that is too
    // large cannot read past the party.
    for (int m = 0; m <= battle_state.last_member && m < kPartySlots; m++) n += member_alive(m);
    return n;
}

int living_enemies() {
    int n = 0;
    for (int s = 0; s <= battle_state.last_enemy && s < kEnemySlots; s++) n += enemy_alive(s);
    return n;
}

int able(int slot) {
    // The statuses are checked before the pose, so a member in the weak pose who is asleep still
    // cannot act.
    if (member_has(slot, kStatusConfused) || member_has(slot, kStatusFrozen) || member_has(slot, kStatusSleeping) ||
        member_hp(slot) <= 0)
        return kCannotAct;
    return fighter(slot).pose == kPoseWeak ? kActsWeakly : kActsFully;
}

// The level's part of the enemy's formulas.
constexpr int kLevelFactorBase = 6;

int level_factor(int enemy_slot) { return enemy_record(enemy_slot).level + kLevelFactorBase; }

// round_even(0.5) is 0, so r of exactly one half is tails.
bool coin_heads(double r) { return round_even(r) == 1; }
// With tenths 3 and r 0.3, the test 3 >= 3 passes; tenths 10 passes for every r.
bool tenths_chance(int tenths, double r) { return tenths >= 10 * r; }
bool die_shows(int faces, int face, double r) { return int(faces * r) == face; }
// r of 0 gives 90 per cent and r near 1 nearly 110: speed 100 with r 0.5 gives 100.
int spread_speed(int speed, double r) { return round_even(speed * (0.9 + r / 5)); }

int first_or_random_living_enemy() {
    if (enemy_alive(0)) return 0;
    // Without this check, the draw loop below would never end when no enemy lives.
    if (living_enemies() == 0) return -1;
    for (;;) {
        int s = int(random_unit() * battle_state.enemy_count);
        if (enemy_alive(s)) return s;
    }
}

int random_living_member() {
    if (living_members() == 0) return -1;
    for (;;) {
        int m = int(random_unit() * battle_state.party_count);
        if (member_hp(m) >= 1) return m;
    }
}

int first_living_enemy_from(int slot) {
    if (battle_state.enemy_count <= 0 || living_enemies() == 0) return -1;
    if (slot < 0) slot = 0;
    // The start is wrapped into the places first: slot 7 with 3 places starts the search at slot
    // 1.
    slot %= battle_state.enemy_count;
    while (!enemy_alive(slot)) slot = (slot + 1) % battle_state.enemy_count;
    return slot;
}

int16_t apply_field_modifier(int16_t damage, int element) {
    if (element < kFirstElement || element > kLastFieldElement) return damage;
    // Damage 100 with modifier -3 gives 70; damage 5 with modifier 5 gives 7.5, which rounds to 8.
    int modifier = field_record(globals.battle_field).element[element - kFirstElement];
    // The modifier is in tenths.
    return int16_t(round_even(damage * (10.0 + modifier) / 10.0));
}

int enemy_resistance(int enemy_slot, int element) {
    // Element 6 reads index 6 % 6 = 0, and elements 1..5 read their own index.
    if (element < kFirstElement || element > kPoisonElement) return -1;
    // The record keeps the poison-like element first, then elements 1..5.
    return enemy_record(enemy_slot).resistance[element % kPoisonElement];
}

int member_resistance(int party_slot, int element) {
    if (element < kFirstElement || element > kPoisonElement || !in_range(party_slot, kPartySlots)) return -1;
    int attribute = element == kPoisonElement ? kAttrPoisonResist : kAttrResistFirst + element - kFirstElement;
    return effective_attribute(member_role(party_slot), attribute);
}

void free_floating_numbers() {
    for (FloatingNumber& n : battle_state.numbers) n.frames_left = 0;
}

void clear_battle_records() {
    std::memset(battle_state.enemies, 0, sizeof battle_state.enemies);
    std::memset(battle_state.fighters, 0, sizeof battle_state.fighters);
    std::memset(battle_state.enemy_poison, 0, sizeof battle_state.enemy_poison);
    // The party's poisons live in the working state, so they are cleared here too; the actions and
    // previous actions are left untouched.
    std::memset(working.poison, 0, sizeof working.poison);
    std::memset(battle_state.member_status, 0, sizeof battle_state.member_status);
    std::memset(battle_state.enemy_status, 0, sizeof battle_state.enemy_status);
}

}  // namespace zel::game
