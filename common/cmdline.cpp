/*
 * Turns a program's OptionSpec table into getopt_long's short-option string and long-option array,
 * runs getopt_long over a copy of argv, and maps each code it returns back to a table entry.
 * Options come out in command-line order with their values, and the remaining arguments become
 * operands. getopt_long's globals are reset at the start of each parse, so parses can follow one
 * another. The same table lays out the --help text, with every help line starting at one column.
 */
#include "common/cmdline.h"

#include <getopt.h>

#include <cstdio>
#include <cstring>

#include "common/words.h"

namespace zel::common {

namespace {

// getopt_long's value for table entry i: above every short option letter.
constexpr int kLongBase = 256;

// A label that would leave fewer than two spaces before this column gets two spaces instead.
// Example: "  -y, --yes" is 11 characters long and is padded with 10 spaces.
constexpr size_t kHelpColumn = 21;

std::string dashed(const OptionSpec& o) { return std::string("--") + o.name; }

}  // namespace

// Matches the exact name, first entry winning; abbreviations are not accepted here.
const OptionSpec* find_option(std::span<const OptionSpec> table, const std::string& name) {
    for (const OptionSpec& o : table)
        if (name == o.name) return &o;
    return nullptr;
}

namespace {

// getopt_long's tables of a table of options.
struct GetoptTables {
    std::string shorts;
    std::vector<option> longs;
};

GetoptTables getopt_tables(std::span<const OptionSpec> table, OptionPlace place) {
    // '+': stop at the first operand; ':': report a missing value as ':'.
    GetoptTables t{place == OptionPlace::kBeforeOperands ? "+:" : ":", {}};
    for (size_t i = 0; i < table.size(); i++) {
        const OptionSpec& o = table[i];
        // Each long entry's code is kLongBase plus its index, which spec_of_code turns back into
        // the entry. The option structs point at the table's names, so the table must outlive t.
        // Example: short 'k' with a value adds "k:" to the short string.
        t.longs.push_back({o.name, o.value_name ? required_argument : no_argument, nullptr, kLongBase + int(i)});
        if (o.short_name) t.shorts += std::string(1, o.short_name) + (o.value_name ? ":" : "");
    }
    // getopt_long finds the end of the long array by this all-zero entry.
    t.longs.push_back({nullptr, 0, nullptr, 0});
    return t;
}

// The entry of what getopt_long returned (or of optopt): a long option's
// place above kLongBase, or a short option's letter; nullptr for none.
const OptionSpec* spec_of_code(std::span<const OptionSpec> table, int code) {
    // Code 0 matches no short option, because a short_name of 0 means the option has none.
    if (code >= kLongBase) return size_t(code - kLongBase) < table.size() ? &table[code - kLongBase] : nullptr;
    for (const OptionSpec& o : table)
        if (code && o.short_name == code) return &o;
    return nullptr;
}

// Records what getopt_long found wrong (`code` ':' or '?') and words it.
void note_problem(std::span<const OptionSpec> table, int code, const char* written, CommandLine& out,
                  std::string& error) {
    // When optopt names no table entry, an unknown short option is shown as "-x" and anything else
    // as it was written.
    const OptionSpec* spec = spec_of_code(table, optopt);
    std::string shown = spec ? dashed(*spec) : written;
    if (!spec && optopt && optopt < kLongBase) shown = std::string("-") + char(optopt);
    out.problem_option = shown;
    if (code == ':') {
        out.problem = LineProblem::kNeedsValue;
        error = format_text(_("%s needs a value"), shown.c_str());
    } else if (spec) {
        out.problem = LineProblem::kTakesNoValue;
        error = format_text(_("%s takes no value"), shown.c_str());
    } else {
        out.problem = LineProblem::kUnknownOption;
        error = format_text(_("unknown option %s"), shown.c_str());
    }
}

}  // namespace

bool parse_command_line(std::span<const OptionSpec> table, int argc, char* const* argv, CommandLine& out,
                        std::string& error, OptionPlace place) {
    GetoptTables getopt = getopt_tables(table, place);
    // getopt_long may reorder what it is given: it gets a copy.
    std::vector<char*> args(argv, argv + argc);
    // The copy ends in a null, as argv does at argv[argc].
    args.push_back(nullptr);

    out = {};
    optind = 0;  // start afresh (GNU), whatever an earlier parse left
    // Stops getopt_long from printing its own messages; problems are worded here.
    opterr = 0;
    int c;
    while ((c = getopt_long(argc, args.data(), getopt.shorts.c_str(), getopt.longs.data(), nullptr)) != -1) {
        // The argument just consumed, which is shown when a code has no table entry.
        const char* written = optind - 1 < argc ? args[optind - 1] : "";
        if (c == ':' || c == '?') return note_problem(table, c, written, out, error), false;
        const OptionSpec* spec = spec_of_code(table, c);
        if (!spec) {  // not one of the table's: cannot happen, as getopt_long had only those
            out.problem = LineProblem::kUnknownOption;
            out.problem_option = written;
            return error = format_text(_("unknown option %s"), written), false;
        }
        // An option that takes no value gets an empty value.
        out.options.push_back({spec, spec->value_name && optarg ? optarg : ""});
    }
    // getopt_long may have moved operands behind the options in args, so operands are read from
    // args and not from argv.
    for (int i = optind; i < argc; i++) out.operands.push_back(args[i]);
    return true;
}

bool parse_arguments(std::span<const OptionSpec> table, const std::vector<std::string>& args, CommandLine& out) {
    // An empty program name fills argv[0], which getopt_long skips. The pointers stay valid only
    // while args does.
    std::vector<char*> argv{const_cast<char*>("")};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    std::string error;
    return parse_command_line(table, int(argv.size()), argv.data(), out, error, OptionPlace::kAnywhere);
}

bool read_command_line(const char* program, std::span<const OptionSpec> table, int argc, char* const* argv,
                       bool operands, CommandLine& out) {
    std::string error;
    if (parse_command_line(table, argc, argv, out, error) && (operands || out.operands.empty())) return true;
    // An empty error after a failure means the line parsed but had an operand where none is
    // allowed, and the first operand is named.
    if (error.empty()) error = format_text(_("unexpected argument '%s'"), out.operands[0].c_str());
    std::fprintf(stderr, _("%s: %s (see %s --help)\n"), program, error.c_str(), program);
    return false;
}

std::string options_help(std::span<const OptionSpec> table) {
    std::string text;
    for (const OptionSpec& o : table) {
        std::string label = "  ";
        if (o.short_name) label += std::string("-") + o.short_name + ", ";
        label += dashed(o);
        if (o.value_name) label += std::string(" ") + o.value_name;
        label += label.size() + 2 <= kHelpColumn ? std::string(kHelpColumn - label.size(), ' ') : "  ";
        text += label;
        // The help text is split at '\n', and each following line is indented to kHelpColumn.
        for (const char* line = _(o.help); *line;) {
            const char* end = std::strchr(line, '\n');
            size_t n = end ? size_t(end - line) : std::strlen(line);
            text.append(line, n);
            text += '\n';
            if (!end) break;
            line = end + 1;
            text += std::string(kHelpColumn, ' ');
        }
    }
    return text;
}

}  // namespace zel::common
