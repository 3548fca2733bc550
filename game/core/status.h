// The status screens of the party members, the party status bar and the
// stat panel that the item screen and the battle share, and the two ways
// of choosing a member: a name menu and a pointer over the status bar.
#pragma once
#include <cstdint>

namespace zel::game {

// Key code 15 (or the main menu's first item): one member's screen after
// another; up or left goes back, cancel or stepping past either end leaves.
void status_screens();
// The status screen of party slot `slot`, until a key (left in last_key).
void show_status(int slot);

// One member's panel: small face (tinted when tint != 0), HP and MP.
void draw_member_box(int x, int y, int role, int tint);
// The panels of every member along the bottom of the screen; sorts each
// member's poisons, most severe first, and tints its face by them.
void draw_party_status_bar();
// Level, HP and MP, attack to flee of a role in one column, with their
// words (labels != 0) or a small mark before each.
void draw_stat_panel(int x, int y, int role, int labels);

// A menu of the members' names; a member whose role's bit is clear in
// `mask` cannot be chosen. A party of one gives slot 0 at once. Returns the
// party slot or -1.
int choose_member(int x, int y, int mask);
// A pointer moved with left and right over the status bar; the party slot
// or -1.
int choose_target_member();

}  // namespace zel::game
