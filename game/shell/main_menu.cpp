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

namespace zel::game {

namespace {

// The main menu and its menus: the money box, then word menus at (x, y).
constexpr int kWordMoney = 21;
struct WordMenu {
    int x, y, first_word, box_width, count;
};
constexpr WordMenu kMainMenu = {3, 37, 3, 3, 4};      // status, magic, items, system
constexpr WordMenu kItemsMenu = {30, 60, 22, 2, 2};   // equipment, use
constexpr WordMenu kSystemMenu = {40, 60, 11, 4, 5};  // save, load, music, sound, quit
constexpr int kWordOnOff = 17, kWordYes = 19;
// Their entries, in the order of their words.
enum MainEntry { kMainStatus, kMainMagic, kMainItems, kMainSystem };
enum ItemsEntry { kItemsEquip, kItemsUse };
enum SystemEntry { kSystemSave, kSystemLoad, kSystemMusic, kSystemSound, kSystemQuit };

int run_word_menu(const WordMenu& m) { return word_menu(0, m.x, m.y, m.first_word, m.box_width, m.count); }

}  // namespace

void main_menu() {
    draw_label_box(kWordMoney, 0, 0, globals.money, 1);
    switch (run_word_menu(kMainMenu)) {
    case kMainStatus: status_screens(); break;
    case kMainMagic: magic_screen(); break;
    case kMainItems: items_submenu(); break;
    case kMainSystem: system_menu(); break;
    default: break;
    }
    redraw_background();
}

void items_submenu() {
    switch (run_word_menu(kItemsMenu)) {
    case kItemsEquip: equipment_screen(); break;
    case kItemsUse: use_item_screen(); break;
    default: break;
    }
}

void system_menu() {
    int choice;
    switch (run_word_menu(kSystemMenu)) {
    case kSystemSave:
        if (int i = choose_save_slot(); i >= 0) save_game(i + 1);
        break;
    case kSystemLoad:
        if (int i = choose_save_slot(); i >= 0) load_game(i + 1);
        break;
    case kSystemMusic:
        choice = ask_two_choices(globals.music_on, kWordOnOff);
        if (choice >= 0) set_music_switch(choice);
        break;
    case kSystemSound:
        choice = ask_two_choices(globals.effects_on, kWordOnOff);
        if (choice >= 0) set_effects_switch(choice);
        break;
    case kSystemQuit:
        if (ask_two_choices(0, kWordYes) == 1) shutdown_game();
        break;
    default: break;
    }
}

}  // namespace zel::game
