// Battle command input: at the start of a round the player chooses an
// action for each member that can act, on the four-icon command menu
// (attack, magic, cooperative magic, more) with its hot keys, target
// choices and item reservations, and may go back to the member before.
#pragma once

namespace zel::game {

// Command codes of poll_key that the command phase reads.
enum {
    kCodeCancel = 1,
    kCodeConfirm = 2,
    kCodeUp = 3,
    kCodeDown = 4,
    kCodeLeft = 5,
    kCodeRight = 6,
    kCodeRepeat = 9,
    kCodeAuto = 10,
    kCodeDefend = 11,
    kCodeUseItem = 12,
    kCodeThrowItem = 13,
    kCodeFlee = 14,
    kCodeStatus = 15,
    kCodeAutoMagic = 16,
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
