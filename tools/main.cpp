// zeltool: content tools for Zel game folders.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "tools/tools.h"

static void usage(FILE* out) {
    std::fprintf(out, "usage: zeltool VERB [ARGS...]\n       zeltool VERB --help\n\nverbs:\n");
    auto list = ztool::verbs();
    std::sort(list.begin(), list.end(),
              [](const ztool::Verb& a, const ztool::Verb& b) { return std::strcmp(a.name, b.name) < 0; });
    for (const auto& v : list) std::fprintf(out, "  %-10s %s\n", v.name, v.summary);
}

int main(int argc, char** argv) {
    if (argc < 2) {
        usage(stderr);
        return 2;
    }
    std::string name = argv[1];
    if (name == "--help" || name == "-h" || name == "help") {
        usage(stdout);
        return 0;
    }
    if (name == "--version") {
        std::printf("zeltool %s\n", ZEL_VERSION);
        return 0;
    }
    for (const auto& v : ztool::verbs()) {
        if (name != v.name) continue;
        std::vector<std::string> args(argv + 2, argv + argc);
        if (!args.empty() && (args[0] == "--help" || args[0] == "-h")) {
            std::fputs(v.help, stdout);
            return 0;
        }
        return v.run(args);
    }
    std::fprintf(stderr, "zeltool: unknown verb '%s'\n", name.c_str());
    usage(stderr);
    return 2;
}
