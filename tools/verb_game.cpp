// zeltool build and zeltool dump: game folders to and from their sources.
#include <cstdio>

#include "common/cmdline.h"
#include "tools/gamecheck.h"
#include "tools/gamesrc.h"
#include "tools/tools.h"

namespace zel::tools {
namespace {

const char kBuildHelp[] =
    "usage: zeltool build SRC OUT [--codepage NAME] [--cache DIR] [-v]\n"
    "\n"
    "Builds the game folder OUT from the sources in SRC: tables as text, texts in\n"
    "UTF-8 (written in the game's code page, GBK unless game.txt or --codepage\n"
    "says otherwise), scripts in assembly, pictures and sprites as indexed PNG,\n"
    "palettes as GIMP palettes, maps from Tiled, sounds as WAV. Errors name the\n"
    "source file and line; nothing is written when there are any. Files whose\n"
    "bytes did not change are left alone, and --cache keeps compressed blocks\n"
    "between builds, so the build is quick to repeat.\n"
    "\n"
    "Before anything is written, the folder goes through the checks of\n"
    "zeltool check: what the game cannot hold (a table beyond its capacity, an\n"
    "entry larger than the buffer the game reads it into, a message over 254\n"
    "bytes, a tile beyond its tile set...) is an error that names the source;\n"
    "references to things that are not built are warnings.\n"
    "\n"
    "The layout of SRC is described at the top of tools/gamesrc.h and in\n"
    "demo/README.md.\n";

const char kDumpHelp[] =
    "usage: zeltool dump GAME OUT [--codepage NAME]\n"
    "\n"
    "Writes the sources of the game folder GAME into OUT, in the layout that\n"
    "zeltool build reads; building them gives the same bytes. Entries that have\n"
    "no faithful source form are kept as raw files and listed. Nothing outside\n"
    "OUT is written.\n";

const char kCheckHelp[] =
    "usage: zeltool check GAME\n"
    "\n"
    "Checks the game folder GAME as the game would read it and prints each\n"
    "problem with its archive, entry and record:\n"
    "  error    the game would lose data or read outside an entry: a table\n"
    "           beyond its capacity, an entry larger than the buffer the game\n"
    "           reads it into, BALL.MKF beyond its 147,456 bytes, a sprite pool\n"
    "           overflowing, too few entries for the loader, an animation\n"
    "           without its empty last frame, a message over 254 bytes or with\n"
    "           a malformed control code, a tile beyond its tile set, an item\n"
    "           picture that is not there;\n"
    "  warning  a reference to something that is not built (a map, sprite,\n"
    "           portrait, sound, music file, picture, fighter sprite, effect),\n"
    "           or a scene object whose direction and frames per direction\n"
    "           can name a frame its sprite set does not have; the game shows\n"
    "           these as nothing. Also a searched object that stands between\n"
    "           map cells, or that the search does not find from every side\n"
    "           the party can stand on; and a message line that leaves the\n"
    "           320x200 screen or covers the portrait, measured with the\n"
    "           font's widths where the scripts show it (dialog and its\n"
    "           position, portrait, speaker's name, centred box, description).\n"
    "Exit status 1 when there are errors, 0 otherwise.\n";

// Shared by build, dump and check. When `ok` is false, parse has already printed the problem and
// the caller returns 2 without any further message.
struct Args {
    std::vector<std::string> positional;
    std::string codepage, cache;
    bool verbose = false;
    bool ok = true;
};

enum OptionId { kCodepage, kCache, kVerbose };

// build's options; dump and check take all but --cache.
const zel::common::OptionSpec kBuildOptions[] = {
    {kCodepage, "codepage", 0, "NAME", ""},
    {kVerbose, "verbose", 'v', nullptr, ""},
    {kCache, "cache", 0, "DIR", ""},
};
// These are the first two specs of kBuildOptions, --codepage and --verbose. --cache is listed last
// so that table.first(2) leaves it out for dump and check.
constexpr size_t kWithoutCache = 2;

// Parses with all three options when allow_cache is true, otherwise with the first kWithoutCache.
// Operands are kept in order in `positional`.
Args parse(const std::vector<std::string>& args, bool allow_cache) {
    Args a;
    std::span<const zel::common::OptionSpec> table(kBuildOptions);
    zel::common::CommandLine line;
    if (!zel::common::parse_arguments(allow_cache ? table : table.first(kWithoutCache), args, line)) {
        if (line.problem == zel::common::LineProblem::kNeedsValue)
            fail("%s needs a value", line.problem_option.c_str());
        else fail("unknown option %s", line.problem_option.c_str());
        a.ok = false;
        return a;
    }
    a.positional = line.operands;
    for (const zel::common::ParsedOption& o : line.options) {
        if (o.spec->id == kVerbose) a.verbose = true;
        else (o.spec->id == kCodepage ? a.codepage : a.cache) = o.value;
    }
    return a;
}

int run_build(const std::vector<std::string>& args) {
    Args a = parse(args, true);
    if (!a.ok) return 2;
    if (a.positional.size() != 2) return usage_error("build: expected SRC OUT (see zeltool build --help)");
    GameBuildOptions o;
    o.codepage = a.codepage;
    o.cache_dir = a.cache;
    o.verbose = a.verbose;
    std::vector<std::string> errors, warnings;
    // build_game gets the address of the local list, which lives until the warnings are printed
    // below.
    o.warnings = &warnings;
    bool ok = build_game(a.positional[0], a.positional[1], o, errors);
    // Warnings are printed even when the build succeeds, and always before the errors.
    for (const auto& w : warnings) std::fprintf(stderr, "warning: %s\n", w.c_str());
    for (const auto& e : errors) std::fprintf(stderr, "%s\n", e.c_str());
    // The count chooses between "error" and "errors". The exit status is whatever fail returns.
    if (!ok) return fail("build: %zu error%s; nothing written", errors.size(), errors.size() == 1 ? "" : "s");
    return 0;
}

int run_dump(const std::vector<std::string>& args) {
    Args a = parse(args, false);
    if (!a.ok) return 2;
    if (a.positional.size() != 2) return usage_error("dump: expected GAME OUT (see zeltool dump --help)");
    GameDumpOptions o;
    o.codepage = a.codepage;
    std::vector<std::string> notes;
    // The notes are printed whether or not the dump succeeded. A failure gives status 1 with no
    // extra message here.
    bool ok = dump_game(a.positional[0], a.positional[1], o, notes);
    for (const auto& n : notes) std::fprintf(stderr, "%s\n", n.c_str());
    return ok ? 0 : 1;
}

int run_check(const std::vector<std::string>& args) {
    Args a = parse(args, false);
    if (!a.ok) return 2;
    if (a.positional.size() != 1) return usage_error("check: expected GAME (see zeltool check --help)");
    GameFolder folder;
    std::string error;
    // A folder that cannot be loaded gets one message and no checks are run.
    if (!load_game_folder(a.positional[0], folder, error)) return fail("check: %s", error.c_str());
    size_t errors = 0, warnings = 0;
    // Each problem is printed as "error: WHERE: TEXT" or "warning: WHERE: TEXT", and the matching
    // counter is incremented.
    for (const auto& p : check_game(folder)) {
        std::printf("%s: %s: %s\n", p.error ? "error" : "warning", p.where().c_str(), p.text.c_str());
        (p.error ? errors : warnings)++;
    }
    // The summary line appears only when there is at least one problem. Warnings alone still exit
    // with 0.
    if (errors || warnings)
        std::printf("%zu error%s, %zu warning%s\n", errors, errors == 1 ? "" : "s", warnings, warnings == 1 ? "" : "s");
    return errors ? 1 : 0;
}

}  // namespace

ZEL_VERB(check, "check", "check a game folder as the game would read it", kCheckHelp, run_check);
ZEL_VERB(build, "build", "build a game folder from its sources", kBuildHelp, run_build);
ZEL_VERB(dump, "dump", "turn a game folder back into sources", kDumpHelp, run_dump);

}  // namespace zel::tools
