// The list menus every screen of the game is built from: frame boxes,
// small digits, the list pointer, the vertical menu and the word menu.
#pragma once
#include <cstdint>

namespace zel::game {

// Menu items: word numbers at menu scratch positions 0.., enabled flags at
// 100.. (nonzero enabled). A menu holds at most 100 items.
constexpr int kMenuItemsMax = 100;

// Colours of list entries.
enum {
    kEntrySelected = 250,
    kEntrySelectedDisabled = 28,
    kEntryEnabled = 78,
    kEntryDisabled = 24,
    kEntryChosen = 43,
};

// A box of rows + 1 tile rows (rows 0 and 1 both give two) of width + 1
// tiles, from the nine interface sprites style .. style + 8; nothing when
// width < 0. Style 0 is the menu box, 9 the list box.
void draw_frame_box(int x, int y, int style, int width, int rows, int shadow);
// A 16-bit value right-aligned: last digit at (x, y), each earlier one 6
// pixels left; nothing for a negative value. Styles 0, 1, 2 use digit sprites
// 19, 29, 56 + d, any other 0 + d.
void draw_digits(int x, int y, int32_t value, int style);
// The list pointer (sprite 69) with its shadow.
void draw_pointer(int x, int y);
// Runs a menu of `count` items from the menu scratch in a box of width
// box_width at (x, y) (no box when negative). Returns the chosen index, or
// -1 when cancelled.
int vertical_menu(int selection, int x, int y, int box_width, int count);
// The same over the words first_word .. first_word + count - 1, all enabled.
int word_menu(int selection, int x, int y, int first_word, int box_width, int count);

}  // namespace zel::game
