// The battle as a script starts it, and its round loop: set-up of the
// enemies and the party, the battle field, rounds of command input, the
// speed-sorted turn list, its places, the upkeep of statuses and poisons,
// the end checks, and the return to the world.
#pragma once
#include <cstdint>

namespace zel::game {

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

// ---- what scripts do in a battle -------------------------------------------------------------
// The battle's routines that script operations call; the rest of the
// battle is its own (actions.h, frames.h, enemies.h...).

// Fixed sound numbers of the battle.
enum : int16_t {
    kSoundThrow = 27,
    kSoundUseItem = 28,
    kSoundFormation = 29,
    kSoundCooperativeFails = 30,
    kSoundFlee = 45,
};

// Draws `count` frames (none when count <= 0), waiting delay + 5 ticks after each.
void draw_battle_frames(int count, int delay);
void load_enemy_sprites();
// FIRE.MKF entry of magic record n's effect word, when it is 0..54.
void load_effect_sprites(int magic);
// Members first..last brightened away over fifteen steps, on the screen.
void brighten_members_away(int first, int last);
// Dissolves from the screen to the current scene: in a battle the static
// scene, otherwise the world frame. Steps 0 count as 88.
void dissolve_to_scene(int ticks, int steps);
// The casting frames of enemy `slot`, each shown for its action frame length.
void show_enemy_cast(int slot);
// Caster codes of cast_party_magic beside the party slots. The cooperative
// magic's caster is the whole party: its code lies past the five party
// slots, so that in a party of four no member takes the caster's pose.
enum : int16_t { kCasterParty = 5, kCasterScript = 8, kCasterSummon = 9 };

// Shows magic object `magic`'s effect and computes its damage to enemies into
// the menu scratch (places 0..4 the enemies it reaches, 20..24 the
// damage). `caster` is a party slot, or one of the codes above.
void cast_party_magic(int caster, int target, int magic, int power);
// Enemies flagged in the menu scratch lose the damage written for them;
// the fallen set the fall sound, the others go back to their places.
void apply_enemy_damage();
// The member steps back, takes the charging pose and, with `voice`, cries
// out in a sparkle.
void caster_preparation(int member, bool voice);
// The whole party runs away: flight result 2, the party hidden.
void flee_party();
// Position back to base, pose back to the resting pose, lift 0.
void restore_member(int member);
// Values kept within 16 bits: HP can be pushed far below 0 by scripts
// without wrapping round to a living value.
inline int16_t sat16(int v) { return int16_t(v < -32768 ? -32768 : v > 32767 ? 32767 : v); }
// run_script with a slot (or any number) as the object argument.
void run_slot_script(int slot, uint16_t& address);

}  // namespace zel::game
