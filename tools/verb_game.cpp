// zeltool build and zeltool dump: game folders to and from their sources.
#include <cstdio>

#include "tools/gamesrc.h"
#include "tools/tools.h"

namespace ztool {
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
    "The layout of SRC is described at the top of tools/gamesrc.h and in\n"
    "demo/README.md.\n";

const char kDumpHelp[] =
    "usage: zeltool dump GAME OUT [--codepage NAME]\n"
    "\n"
    "Writes the sources of the game folder GAME into OUT, in the layout that\n"
    "zeltool build reads; building them gives the same bytes. Entries that have\n"
    "no faithful source form are kept as raw files and listed. Nothing outside\n"
    "OUT is written.\n";

struct Args {
    std::vector<std::string> positional;
    std::string codepage, cache;
    bool verbose = false;
    bool ok = true;
};

Args parse(const std::vector<std::string>& args, bool allow_cache) {
    Args a;
    for (size_t i = 0; i < args.size(); i++) {
        const std::string& s = args[i];
        if ((s == "--codepage" || (allow_cache && s == "--cache")) && i + 1 < args.size()) {
            (s == "--codepage" ? a.codepage : a.cache) = args[++i];
        } else if (s == "-v" || s == "--verbose") {
            a.verbose = true;
        } else if (!s.empty() && s[0] == '-') {
            fail("unknown option %s", s.c_str());
            a.ok = false;
        } else {
            a.positional.push_back(s);
        }
    }
    return a;
}

int run_build(const std::vector<std::string>& args) {
    Args a = parse(args, true);
    if (!a.ok) return 2;
    if (a.positional.size() != 2) return fail("build: expected SRC OUT (see zeltool build --help)");
    GameBuildOptions o;
    o.codepage = a.codepage;
    o.cache_dir = a.cache;
    o.verbose = a.verbose;
    std::vector<std::string> errors;
    bool ok = build_game(a.positional[0], a.positional[1], o, errors);
    for (const auto& e : errors) std::fprintf(stderr, "%s\n", e.c_str());
    if (!ok) return fail("build: %zu error%s; nothing written", errors.size(), errors.size() == 1 ? "" : "s");
    return 0;
}

int run_dump(const std::vector<std::string>& args) {
    Args a = parse(args, false);
    if (!a.ok) return 2;
    if (a.positional.size() != 2) return fail("dump: expected GAME OUT (see zeltool dump --help)");
    GameDumpOptions o;
    o.codepage = a.codepage;
    std::vector<std::string> notes;
    bool ok = dump_game(a.positional[0], a.positional[1], o, notes);
    for (const auto& n : notes) std::fprintf(stderr, "%s\n", n.c_str());
    return ok ? 0 : 1;
}

}  // namespace

ZEL_VERB(build, "build", "build a game folder from its sources", kBuildHelp, run_build);
ZEL_VERB(dump, "dump", "turn a game folder back into sources", kDumpHelp, run_dump);

}  // namespace ztool
