// Where the programs find themselves and where they put what the player
// keeps: saved games, screenshots. Folders follow the XDG base directory
// and user directory conventions.
#pragma once
#include <string>

namespace zel::common {

// The folder of the running program (from /proc/self/exe), "." if unknown.
std::string executable_dir();

// The player's home folder: $HOME, else the password database's, else ".".
std::string home_folder();

// The XDG base folders: the variable when it holds an absolute path (a
// relative one is ignored, as the XDG rules say), else the default below
// the home folder. Every program asks these, never the variables.
std::string data_home();    // $XDG_DATA_HOME, or ~/.local/share
std::string config_home();  // $XDG_CONFIG_HOME, or ~/.config

// The folder for a game's saved games: the game folder itself when files
// can be created in it (the original writes 1.RPG..5.RPG beside its
// archives), otherwise data_home()/zel/<game name>, where the game name is
// the game folder's last component; that folder is created. An installed,
// read-only game thus keeps its saves in the player's home. Returns an
// empty string when no folder can be had.
std::string save_folder(const std::string& game_folder);

// The player's pictures folder (XDG_PICTURES_DIR from user-dirs.dirs, or
// ~/Pictures when it exists), otherwise data_home()/zel/screenshots; the
// folder is created. Empty when none can be had.
std::string pictures_folder();

// True when a file can be created in `folder` (tried, then removed).
bool folder_writable(const std::string& folder);

// Creates a folder and its missing parents (mode 0777 less the umask, as
// mkdir -p does); true when it is a folder after.
bool make_folders(const std::string& folder);

}  // namespace zel::common
