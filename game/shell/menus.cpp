// The list menus: boxes of interface sprites and words of the word list,
// run as modal loops over wait_key.
#include "game/shell/menus.h"

#include "game/script/dialogs.h"
#include "game/shell/items.h"
#include "game/shell/music.h"
#include "game/shell/saves.h"
#include "game/shell/status.h"
#include "game/shell/view.h"
#include "game/shell/world.h"
#include "game/state.h"

namespace zg {

// A negative width draws nothing. The top row uses tiles style..style+2, each middle row
// style+3..+5, and the bottom style+6..+8. For rows = 3, the middle rows lie at y+20 and y+38 and
// the bottom row at y+56. For rows of 1 or less, the bottom row lies at y+20.
void draw_frame_box(int x, int y, int style, int width, int rows, int shadow) {
    if (width < 0) return;
    load_ui_sprites();
    draw_tile_row(x, y, style, style + 1, style + 2, width - 1, shadow);
    int row_y = y + 20;
    for (int r = 1; r < rows; r++, row_y += 18)
        draw_tile_row(x, row_y, style + 3, style + 4, style + 5, width - 1, shadow);
    int bottom = rows > 1 ? row_y : y + 20;
    draw_tile_row(x, bottom, style + 6, style + 7, style + 8, width - 1, shadow);
}

// The value is cut to 16 bits, and a negative result draws nothing. Digits are drawn right to left
// from x, 6 pixels apart: 305 puts 5 at x, 0 at x-6 and 3 at x-12. Zero draws one digit. Styles 0,
// 1 and 2 pick the first digit sprite 19, 29 or 56; any other style picks 0.
void draw_digits(int x, int y, int32_t value, int style) {
    int16_t v = int16_t(value);
    if (v < 0) return;
    int first = style == 0 ? 19 : style == 1 ? 29 : style == 2 ? 56 : 0;
    load_ui_sprites();
    do {
        put_ui_sprite(first + v % 10, x, y, 0);
        v = int16_t(v / 10);
        x -= 6;
    } while (v > 0);
}

void draw_pointer(int x, int y) {
    load_ui_sprites();
    // The offset copy goes first so that the one at (x, y) lies on top.
    put_ui_sprite(69, x + 3, y + 2, 3);
    put_ui_sprite(69, x, y, 0);
}

static int entry_colour(bool selected, bool enabled) {
    if (selected) return enabled ? kEntrySelected : kEntrySelectedDisabled;
    return enabled ? kEntryEnabled : kEntryDisabled;
}

// Words come from menu_scratch[0..count) and their enabled flags from
// menu_scratch[100..100+count). A count of 0 or less returns -1 without drawing. Key 1 cancels
// with -1, and key 2 returns only an enabled entry. Keys 3 and 4 move the selection up and down.
int vertical_menu(int selection, int x, int y, int box_width, int count) {
    if (count > kMenuItemsMax) count = kMenuItemsMax;
    if (count <= 0) return -1;
    draw_frame_box(x, y, 0, box_width, count, 1);
    int spoken = -1;
    for (;;) {
        // The selection wraps: with count 4, -1 becomes 3 and 4 becomes 0.
        if (selection < 0) selection = count - 1;
        if (selection > count - 1) selection = 0;
        for (int i = 0; i < count; i++)
            draw_word(x + 13, y + 12 + 18 * i, B.menu_scratch[i], 0,
                      entry_colour(i == selection, B.menu_scratch[100 + i] != 0));
        // A word is spoken only when the selection has changed since the last one spoken.
        if (selection != spoken) speak_word(B.menu_scratch[spoken = selection], false);
        switch (wait_key()) {
        case 1:
            stop_speaking();
            return -1;
        case 2:
            if (B.menu_scratch[100 + selection] != 0) {
                stop_speaking();
                draw_word(x + 13, y + 12 + 18 * selection, B.menu_scratch[selection], 0, kEntryChosen);
                return selection;
            }
            break;
        case 3:
            selection--;
            break;
        case 4:
            selection++;
            break;
        default:
            break;
        }
    }
}

// Fills the scratch with consecutive word numbers, all enabled. First word 11 and count 5 give
// words 11..15.
int word_menu(int selection, int x, int y, int first_word, int box_width, int count) {
    if (count > kMenuItemsMax) count = kMenuItemsMax;
    for (int i = 0; i < count; i++) {
        B.menu_scratch[i] = int16_t(first_word + i);
        B.menu_scratch[100 + i] = 1;
    }
    return vertical_menu(selection, x, y, box_width, count);
}

// ---- the main menu and its menus ------------------------------------------------------

void main_menu() {
    draw_label_box(21, 0, 0, G.money, 1);
    switch (word_menu(0, 3, 37, 3, 3, 4)) {
    case 0:
        status_screens();
        break;
    case 1:
        magic_screen();
        break;
    case 2:
        items_submenu();
        break;
    case 3:
        system_menu();
        break;
    default:
        break;
    }
    // The background is redrawn after every choice, including a cancel.
    redraw_background();
}

void items_submenu() {
    switch (word_menu(0, 30, 60, 22, 2, 2)) {
    case 0:
        equipment_screen();
        break;
    case 1:
        use_item_screen();
        break;
    default:
        break;
    }
}

void system_menu() {
    int choice;
    switch (word_menu(0, 40, 60, 11, 4, 5)) {
    case 0:
        // The slot index from the chooser is 0-based; the save takes it plus one.
        if (int i = choose_save_slot(); i >= 0) save_game(i + 1);
        break;
    case 1:
        if (int i = choose_save_slot(); i >= 0) load_game(i + 1);
        break;
    case 2:
        choice = ask_two_choices(G.music_on, 17);
        if (choice >= 0) set_music_switch(choice);
        break;
    case 3:
        choice = ask_two_choices(G.effects_on, 17);
        if (choice >= 0) set_effects_switch(choice);
        break;
    case 4:
        // Only the answer 1 quits; a cancel or the other answer returns.
        if (ask_two_choices(0, 19) == 1) shutdown_game();
        break;
    default:
        break;
    }
}

}  // namespace zg
