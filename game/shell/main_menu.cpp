// The main menu of the world (key code 1) with its item and system menus.
#include "game/shell/main_menu.h"

#include "game/core/dialogs.h"
#include "game/core/items.h"
#include "game/core/menus.h"
#include "game/core/music.h"
#include "game/core/state.h"
#include "game/core/status.h"
#include "game/core/view.h"
#include "game/core/window.h"
#include "game/shell/saves.h"
#include "game/shell/world.h"

namespace zg {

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
        if (ask_two_choices(0, 19) == 1) shutdown_game();
        break;
    default:
        break;
    }
}

}  // namespace zg
