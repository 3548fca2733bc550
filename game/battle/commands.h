// Battle command input: at the start of a round the player chooses an
// action for each member that can act, on the four-icon command menu
// (attack, magic, cooperative magic, more) with its hot keys, target
// choices and item reservations, and may go back to the member before.
#pragma once
#include "game/core/window.h"

namespace zel::game {

// The command phase reads poll_key's game keys (core/window.h); codes 13,
// 14 and 16 mean other commands in a battle than in the world.
enum : int {
    kCodeThrowItem = kKeyEquip,
    kCodeFlee = kKeyQuit,
    kCodeAutoMagic = kKeyMagic,
};
// The battle frame down to row 140, the four icons below it and the
// party's status bar.
void show_command_screen();
// Fills the actions of the members for this round; returns when every
// member has one or automatic fighting takes over.
void choose_commands();

// The pieces, for the actions and the tests.
// An enemy slot, or -1 when cancelled; does not ask when at most one lives.
int enemy_target_choice();
// A party slot, or -1; does not ask when the battle party has one member.
int ally_target_choice();
// The icon chosen (0..3), -1 on cancel, or minus a hot key's code.
int command_menu();

}  // namespace zel::game
