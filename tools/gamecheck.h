// What a game folder must be for the game to read all of it: every table
// within its capacity, every entry within the buffer the game reads it
// into, the archive entries the loader reads, animations that end, texts
// the dialog code can hold, and references between tables, scripts and
// archives that lead somewhere. `zeltool check GAME` runs these checks on
// any game folder; `zeltool build` runs them on what it is about to write.
//
// Capacities are those of the game's own tables (common/game_records.h), so the
// compiler and the game cannot disagree about them.
#pragma once
#include <map>
#include <string>
#include <vector>

namespace zel::tools {

struct GameProblem {
    // An error loses data or makes the game read outside an entry (a table
    // cut short, an entry larger than its buffer, a tile beyond its tile
    // set); a warning names something that is not there, which the game
    // shows as nothing.
    bool error = false;
    std::string file;         // "DATA.MKF", "M.MSG", "MUSICS"; "" for the folder
    int entry = -1;           // archive entry, -1 for the whole file
    int record = -1;          // record as the sources number it, -1 for none
    std::string record_name;  // "scene 2", "message 14", "script entry 37", "frame 3"
    int word = -1;            // 16-bit word within the record that says it, -1 for none
    std::string text;

    // "DATA.MKF entry 1, enemy 175"
    std::string where() const;
};

// A game folder in memory: file names as the folder spells them, relative
// to it ("MUSICS/004.MID"), and their bytes. Names are matched without
// regard to case, as the game does.
struct GameFolder {
    std::map<std::string, std::string> files;
    const std::string* find(const std::string& name) const;
};

// Reads the archives, the word list and the message file of the folder,
// and lists its other files (music, clips) without their bytes; saved
// games and the key file are left out. False when the folder cannot be
// read.
bool load_game_folder(const std::string& dir, GameFolder& folder, std::string& error);

// What the sources know and a built folder does not say.
struct CheckHints {
    // Object number -> kind ("item", "magic", "enemy", "poison", "role").
    // Without it, items are recognised by where they are used: stores,
    // equipment, stealing and the item operations of scripts.
    std::map<int, std::string> object_types;
};

std::vector<GameProblem> check_game(const GameFolder& folder, const CheckHints& hints = {});

// The entries of an archive that the table loader reads (SSS.MKF 5,
// DATA.MKF 15), 0 for the others: an archive written for the game has at
// least these, empty where there is nothing to hold.
int loader_entries(const std::string& file);

// "12,288"
std::string grouped(long long n);

}  // namespace zel::tools
