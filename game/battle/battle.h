// The battle as a script starts it, and its round loop: set-up of the
// enemies and the party, the battle field, rounds of command input, the
// speed-sorted turn list, its places, the upkeep of statuses and poisons,
// the end checks, and the return to the world.
#pragma once
#include <cstdint>

namespace zg {

// Fights enemy team `team`; a non-zero flee permission lets the party
// flee. Returns 0 when the team has no enemy place, 1 when the party was
// defeated, 2 when it fled, 3 on a victory, or the value a script forced.
int run_battle(int team, int flee_permission);

// The steps of run_battle, in order; its actions, the script operations
// and the tests use them one by one.

// Set-up up to the enemy slots: flee permission, members lifted to 1 HP,
// the party's battle records, the scalars, the team. Returns the number
// of enemy places (0: there is no battle).
int set_up_battle(int team, int flee_permission);
// Enemy and fighter sprites placed, battle music and field, the opening.
void show_battle_field();
// Round start: the round scripts, the checks, the command phase. Returns
// the result that ends the battle before any place, or 0.
int start_round();
// What every end does (and a victory's rewards and healing); returns the
// result.
int end_battle(int result);

// Sets enemy `slot` up from `enemy_object`: its working record, HP,
// scripts, its share of the rewards and its five sounds.
void set_up_enemy_slot(int slot, int enemy_object);
// Each member's pose from its HP and statuses; marks those who just fell.
void update_poses();
// One or two places for every enemy, one for every member, by speed.
void build_turn_list();
// Runs the places of the turn list; returns the result that ends the
// battle, or 0 to go on to the upkeep.
int run_turn_list();
// The end of a round: statuses count down, poisons act, keys can stop
// automatic fighting.
void round_upkeep();

// The results at which the places stop.
int end_check();

}  // namespace zg
