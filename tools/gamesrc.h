// The data compiler: a game folder built from sources anyone can edit
// (`zeltool build SRC OUT`), and a game folder turned back into those
// sources (`zeltool dump GAME OUT`). Building a dump gives the same bytes.
//
// Source layout (every part optional; NNN is an entry number, three digits
// or more):
//
//   game.txt                 codepage = GBK | BIG5; `entries FILE N` fixes an
//                            archive's entry count (default: highest + 1;
//                            SSS.MKF has at least 5 and DATA.MKF 15, the
//                            entries the table loader reads)
//   symbols.txt              extra names for scripts: `kind name number` lines
//   tables/*.txt             the tables, as [kind N name] records (below)
//   text/words.txt           WORD.DAT, `N [@name] text` lines, UTF-8
//   text/messages.txt        M.MSG and its offsets, `N [@name] text` lines
//   scripts/*.zs             the script table, assembled in name order
//   palettes/NNN-day.gpl     PAT.MKF entry NNN (with NNN-night.gpl; a
//                            missing night palette repeats the day one)
//   pictures/NNN.png         FBP.MKF, 320x200 indexed
//   items/NNN.png            BALL.MKF, one sprite each; an item's picture 0
//                            means none, so pictures are numbered from 1
//   portraits/NNN/MMM.png    RGM.MKF, sprite sets (frame MMM)
//   sprites/NNN/MMM.png      MGO.MKF
//   fighters/NNN/MMM.png     F.MKF
//   enemies/NNN/MMM.png      ABC.MKF
//   effects/NNN/MMM.png      FIRE.MKF
//   animations/NNN/MMM.delta RNG.MKF: frame deltas in order (an empty frame
//                            is added after the last: it ends the animation)
//   animations/NNN/MMM.png   or the animation's screens, 320x200: the first
//                            is drawn whole, each next one as the delta from
//                            the one before
//   maps/NNN.tmx             MAP.MKF (Tiled), with tiles/NNN.tsx for GOP.MKF
//   sounds/NNN.wav           sounds.mkf
//   ui/MMM.png               DATA.MKF 9, the user-interface sprite set
//   hit_effects/MMM.png      DATA.MKF 10
//   dialog_cursors/MMM.png   DATA.MKF 12
//   raw/FILE/NNN.bin         any entry stored exactly as given (an archive
//                            entry that has no source form, or could not be
//                            decoded); wins over every other source
//   files/...                copied into the game folder as they are (music,
//                            video clips)
//   .originals/FILE/NNN.*    written by dump: the stored bytes of an entry
//                            whose source re-encodes differently, used while
//                            that source stays unedited
//
// Tables: one file per table (scenes, scene_objects, objects, stores,
// enemies, teams, roles, magic, fields, learning, fighter_effects,
// formations, levels). A record starts with `[kind N]` or `[kind N name]`
// (the name becomes the symbol kind.name for scripts and other tables) and
// holds `field = value` lines; fields left out are 0, records left out are
// all zero. Values are numbers, script labels (in script fields), names
// (`obj.herb`, or a bare name of the field's own kind), or for lists
// comma-separated values. `count = N` before the first record fixes the
// number of records; `size = N` and `tail = hex bytes` keep entries whose
// size is not a whole number of records.
#pragma once
#include <string>
#include <vector>

namespace zel::tools {

struct GameBuildOptions {
    std::string codepage;   // overrides game.txt
    std::string cache_dir;  // compressed blocks are kept here between builds
    bool verbose = false;
    // Receives what the checks of the folder (tools/gamecheck.h) warn
    // about: references to things that are not built, and the problems of
    // entries stored as given.
    std::vector<std::string>* warnings = nullptr;
};

// Builds OUT from SRC. Errors name the source file and line; nothing is
// written when there are errors. The folder is checked as the game would
// read it before it is written (tools/gamecheck.h): what the game cannot
// hold is an error, except in entries stored as given (raw/, .originals/,
// files/), whose problems are only reported. Files whose bytes did not
// change are not rewritten.
bool build_game(const std::string& src, const std::string& out, const GameBuildOptions& options,
                std::vector<std::string>& errors);

struct GameDumpOptions {
    std::string codepage;  // default GBK
};

// Writes the sources of the game folder GAME into OUT (created; nothing
// outside it is written). Problems with single entries are reported in
// `notes` and the entry is kept raw; false only when OUT cannot be written.
bool dump_game(const std::string& game, const std::string& out, const GameDumpOptions& options,
               std::vector<std::string>& notes);

}  // namespace zel::tools
