// The main menu of the world with its item and system menus.
#pragma once

namespace zel::game {

// Key code 1 in the world: the money and the menu of status, magic, items
// and system; redraws the background when it closes.
void main_menu();
// Equipment or using an item.
void items_submenu();
// Save, load, music, sound, quit; one action, then back.
void system_menu();

}  // namespace zel::game
