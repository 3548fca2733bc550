// zeltool: content tools for Zel game folders.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "common/cmdline.h"
#include "common/words.h"
#include "tools/tools.h"

namespace {

enum OptionId { kHelp, kVersion };

const zel::common::OptionSpec kOptions[] = {
    {kHelp, "help", 'h', nullptr, N_("show this help and leave (zeltool VERB --help: the verb's)")},
    {kVersion, "version", 0, nullptr, N_("show the version and leave")},
};

void usage(FILE* out) {
    std::fputs(_("usage: zeltool VERB [ARGS...]\n       zeltool VERB --help\n\n"), out);
    std::fputs(zel::common::options_help(kOptions).c_str(), out);
    std::fputs(_("\nverbs:\n"), out);
    auto list = zel::tools::verbs();
    std::sort(list.begin(), list.end(),
              [](const zel::tools::Verb& a, const zel::tools::Verb& b) { return std::strcmp(a.name, b.name) < 0; });
    // Verbs are listed sorted by name, with %-10s padding each name to ten columns.
    for (const auto& v : list) std::fprintf(out, "  %-10s %s\n", v.name, v.summary);
    std::fputs(_("\nExit status: 0 on success, 1 when the work failed, 2 for a wrong command line.\n"), out);
}

}  // namespace

int main(int argc, char** argv) {
    zel::common::choose_language(zel::common::kLanguageAuto);
    zel::common::CommandLine line;
    // A command line that read_command_line refuses ends here with status 2, as the usage text
    // promises.
    if (!zel::common::read_command_line("zeltool", kOptions, argc, argv, true, line)) return 2;
    // The first option decides. help prints usage, and since kVersion is the only other id, any
    // other option prints the version.
    for (const zel::common::ParsedOption& o : line.options) {
        if (o.spec->id == kHelp) {
            usage(stdout);
            return 0;
        }
        std::printf("zeltool %s\n", ZEL_VERSION);
        return 0;
    }
    // Without a verb there is nothing to run, so usage goes to stderr with status 2.
    if (line.operands.empty()) {
        usage(stderr);
        return 2;
    }
    const std::string name = line.operands[0];
    if (name == "help") {
        usage(stdout);
        return 0;
    }
    for (const auto& v : zel::tools::verbs()) {
        if (name != v.name) continue;
        // Takes the operands as the last entries of argv, so the verb's arguments begin just after
        // the verb name and are passed on unparsed.
        char** verb_args = argv + (argc - int(line.operands.size())) + 1;
        // Each verb reads `--name=value` and `--name value` alike (common/cmdline.h).
        std::vector<std::string> args(verb_args, argv + argc);
        // Only a first argument of --help or -h shows the verb's help; later ones reach the verb
        // itself.
        if (!args.empty() && (args[0] == "--help" || args[0] == "-h")) {
            std::fputs(v.help, stdout);
            return 0;
        }
        return v.run(args);
    }
    std::fprintf(stderr, _("zeltool: unknown verb '%s'\n"), name.c_str());
    usage(stderr);
    return 2;
}
