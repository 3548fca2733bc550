// What happens when a party member's place in the turn list comes: the
// physical attack, the sweep, the confused attack, defending, magic on
// allies and on enemies, the cooperative magic, using and throwing items,
// the flight attempt; and the damage formula and magic they share.
//
// The round loop resolves the enemy target before calling them; each
// action draws its own frames. Every random number is drawn from the
// game's one generator in the order written here, so that the same keys
// and seed play a battle the same way again.
#pragma once
#include <cstdint>

#include "game/battle/battle.h"

namespace zel::game {

// The physical damage formula (at most 16,383, 0 for attack <= 0).
int16_t damage_formula(int attack, int defence);

void member_attack(int member, int enemy_slot);

// A blow's damage spreads up to an eighth more.
constexpr int kSpreadEighths = 8;

// The random numbers of one strike, in the order they are drawn.
struct StrikeRoll {
    double base, critical, spread, hero;
};
// A strike's damage from `damage`: at least damage + 1, three times on a critical
// (one chance in six, or always in fury), up to an eighth more, and twice
// that again for the hero (role 0) one time in twelve. `critical` tells
// whether the strike shows as one.
int strike_damage(int damage, const StrikeRoll& roll, bool fury, bool hero, bool& critical);
void sweep_attack(int member);
void confused_attack(int member);
void defend(int member);
void magic_on_allies(int member);
void magic_on_enemies(int member, int enemy_slot);
void cooperative_magic(int member, int enemy_slot);
void use_item(int member);
void throw_item(int member, int enemy_slot);
void flight_attempt(int member);

// Rising numbers and flashes for every enemy whose HP changed since the
// place began (the round loop's "HP before"); true when any did.
bool show_enemy_changes();
// Every member's HP and MP, for show_member_changes.
void remember_members();
// Rising numbers for the members whose HP or MP changed since
// remember_members; HP and MP are then kept at 0 or more. True when any
// changed.
bool show_member_changes();

// Adds to the count of experience kind `kind` of the member's role: "kind +1"
// (count_experience) and "kind +random", round(2r) (count_experience_random).
void count_experience(int member, int kind, int amount);
void count_experience_random(int member, int kind);

// A member or an enemy moved by (dx, dy).
void move_member(int member, int dx, int dy);
void move_enemy(int enemy_slot, int dx, int dy);

// Words of an object record that a battle reads: its flags, and the
// addresses of the scripts that make its effect. A role's own object
// keeps its cover script in the effect word and its call for help in
// the use word; an enemy's keeps its round, defeat and turn scripts in
// words 2, 3 and 4.
enum BattleObjectWord : int {
    kObjEffectScript = 2,
    kObjUseScript = 3,
    kObjThrowScript = 4,
    kObjFlags = 6,
    kObjCoverScript = kObjEffectScript,
    kObjHelpScript = kObjUseScript,
    kObjRoundScript = 2,
    kObjDefeatScript = 3,
    kObjTurnScript = 4,
};

// The script address held in word w (2, 3 or 4) of an object record, as
// the interpreter's holder: run_script writes its resume address there.
uint16_t& object_script(int object, int word);

}  // namespace zel::game
