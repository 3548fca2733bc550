// zeltool tune: a tune written as text (tools/tune.h) to a MIDI file.
#include <cstdio>

#include "common/common.h"
#include "tools/tools.h"
#include "tools/tune.h"

namespace zel::tools {
namespace {

// The help text for zeltool tune, handed to ZEL_VERB below; it covers both call forms and the text
// grammar of a tune.
const char kHelp[] =
    "usage: zeltool tune SRC.txt OUT.mid\n"
    "       zeltool tune --instruments\n"
    "\n"
    "Compiles a tune written as text into a Standard MIDI File, one track a part.\n"
    "\n"
    "  tempo 96              quarter notes a minute, before the first part\n"
    "  part melody flute     a part and its instrument (a General MIDI program\n"
    "                        1..128, a name from --instruments, or drums)\n"
    "  volume 90             the part's loudness, 0..127\n"
    "  E4/8 G4 A4/4. r/8     notes (C4 is middle C, # and b), lengths /1 to /32\n"
    "                        kept until changed, \".\" half as long again, r rests\n"
    "  [C4 E4 G4]/2          a chord\n"
    "  pp p mp mf f ff       loudness\n"
    "  repeat 4 { ... }      repeats\n"
    "  |  # comment          bar lines and comments, for the reader\n"
    "\n"
    "Drums parts name drums: kick snare rim clap hat pedalhat openhat crash ride\n"
    "tom1 tom2 tom3 shaker tambourine triangle, or nN for GM key N.\n";

// args holds the words after the verb. The exit code is 0 on success, 2 for a wrong argument count
// (usage_error), and 1 when the source can't be read, the compile fails, or the output can't be
// written.
int run(const std::vector<std::string>& args) {
    // --instruments counts only as the sole argument; next to other arguments it falls through to
    // the argument-count check.
    if (args.size() == 1 && args[0] == "--instruments") {
        for (const auto& i : tune_instruments()) std::printf("%3d %s\n", i.program, i.name);
        return 0;
    }
    if (args.size() != 2) return usage_error("tune: expected SRC.txt OUT.mid (see zeltool tune --help)");
    std::vector<uint8_t> text;
    if (!zel::common::read_whole_file(args[0], text)) return fail("%s: cannot be read", args[0].c_str());
    std::vector<uint8_t> smf;
    std::vector<std::string> errors;
    // The bytes read are turned into a string and compiled together with the source path; nothing
    // is written unless this succeeds.
    if (!compile_tune(std::string(text.begin(), text.end()), args[0], smf, errors)) {
        // Every collected error goes to stderr, one per line, and OUT.mid is not touched.
        for (const auto& e : errors) std::fprintf(stderr, "%s\n", e.c_str());
        return 1;
    }
    if (!zel::common::write_whole_file(args[1], smf.data(), smf.size()))
        return fail("%s: cannot be written", args[1].c_str());
    return 0;
}

}  // namespace

// Registers run under the verb name "tune", with its one-line summary and kHelp.
ZEL_VERB(tune, "tune", "compile a tune written as text into a MIDI file", kHelp, run);

}  // namespace zel::tools
