// zeltool: one program, one verb per content family. Each verb lives in its
// own file and registers itself with ZEL_VERB; its function receives the
// arguments after the verb name and returns the exit status.
#pragma once
#include <cstdarg>
#include <cstdint>
#include <string>
#include <vector>

namespace zel::tools {

struct Verb {
    const char* name;
    const char* summary;  // one line for the verb list
    const char* help;     // full text for `zeltool VERB --help`
    int (*run)(const std::vector<std::string>& args);
};

struct VerbRegistrar {
    explicit VerbRegistrar(const Verb& verb);
};
const std::vector<Verb>& verbs();

#define ZEL_VERB(id, name, summary, help, fn) \
    static ::zel::tools::VerbRegistrar zel_verb_registrar_##id({name, summary, help, fn})

// Prints "zeltool: <message>" on stderr and returns 1, for `return fail(...)`.
int fail(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The same for a wrong command line: returns 2, as every Zel program does.
int usage_error(const char* format, ...) __attribute__((format(printf, 1, 2)));
// A decimal number from 0 to max and nothing else (entry numbers, counts).
bool parse_count(const std::string& text, long max, long& out);
template <class T>
bool parse_count(const std::string& text, long max, T& out) {
    long v;
    if (!parse_count(text, max, v)) return false;
    out = T(v);
    return true;
}

// The largest archive entry number the verbs' --entry takes.
constexpr long kLastEntry = 65535;

// True when args hold --help or -h.
bool wants_help(const std::vector<std::string>& args);

}  // namespace zel::tools
