/*
 * Keeps the list of zeltool verbs, which VerbRegistrar constructors fill, and shared helpers for
 * verbs: messages to stderr prefixed "zeltool: " that return exit code 1 (fail) or 2
 * (usage_error), a strict decimal count parser, and a check for --help or -h among the arguments.
 */
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "tools/tools.h"

namespace zel::tools {

// A function-local static exists before its first use, so registrars in other files may add verbs
// during static initialization whatever order the files initialize in.
static std::vector<Verb>& verb_list() {
    static std::vector<Verb> list;
    return list;
}

VerbRegistrar::VerbRegistrar(const Verb& verb) { verb_list().push_back(verb); }

const std::vector<Verb>& verbs() { return verb_list(); }

static void say(const char* format, va_list ap) {
    std::fputs("zeltool: ", stderr);
    std::vfprintf(stderr, format, ap);
    std::fputc('\n', stderr);
}

int fail(const char* format, ...) {
    va_list ap;
    va_start(ap, format);
    say(format, ap);
    va_end(ap);
    return 1;
}

int usage_error(const char* format, ...) {
    va_list ap;
    va_start(ap, format);
    say(format, ap);
    va_end(ap);
    return 2;
}

// Takes 1 to 10 ASCII digits only, with no sign or spaces: "007" gives 7, while "", "-1" and "+3"
// fail; out keeps its old value on failure.
bool parse_count(const std::string& text, long max, long& out) {
    if (text.empty() || text.size() > 10) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    long v = std::strtol(text.c_str(), nullptr, 10);
    if (v > max) return false;
    out = v;
    return true;
}

bool wants_help(const std::vector<std::string>& args) {
    return std::ranges::any_of(args, [](const std::string& a) { return a == "--help" || a == "-h"; });
}

}  // namespace zel::tools
