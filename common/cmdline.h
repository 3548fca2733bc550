// Command lines from a declared table of options, one per program: the
// table is parsed with getopt_long (so `--name value`, `--name=value`,
// unique abbreviations and `--` work the same everywhere) and gives the
// option list of --help, which the man pages repeat.
#pragma once
#include <span>
#include <string>
#include <vector>

namespace zel::common {

struct OptionSpec {
    int id;                  // what the program switches on
    const char* name;        // the long name, without "--"
    char short_name;         // 0 for none
    const char* value_name;  // the value's name in the help ("DIR"); nullptr: takes no value
    const char* help;        // one line, or more separated by '\n'
    bool setting = false;    // also read from the settings file under its name
};

struct ParsedOption {
    const OptionSpec* spec;
    std::string value;  // empty for options without a value
};

// What was wrong with a command line, for a program that words it its own way.
enum class LineProblem { kNone, kUnknownOption, kNeedsValue, kTakesNoValue };

struct CommandLine {
    std::vector<ParsedOption> options;  // in command-line order
    std::vector<std::string> operands;  // from the first argument that is no option, or after "--"
    LineProblem problem = LineProblem::kNone;
    std::string problem_option;  // the option it is about: "--keys", "-x", as written when unknown
};

// Where options may stand.
enum class OptionPlace {
    kBeforeOperands,  // options end at the first operand
    kAnywhere,        // options and operands mixed, up to "--" (a zeltool verb's arguments)
};

// Parses argv[1..argc-1]. Options end at the first operand (so that
// `zeltool VERB --flag` leaves the verb's options alone) or at "--". On a
// wrong command line returns false with `error` set ("unknown option --x",
// "--keys needs a value", "--headless takes no value").
bool parse_command_line(std::span<const OptionSpec> table, int argc, char* const* argv, CommandLine& out,
                        std::string& error, OptionPlace place = OptionPlace::kBeforeOperands);

// parse_command_line over a list of arguments (no program name in front),
// options anywhere up to "--"; false with out.problem set on a wrong one.
bool parse_arguments(std::span<const OptionSpec> table, const std::vector<std::string>& args, CommandLine& out);

// parse_command_line for a program's main: a wrong command line (or an
// operand where `operands` is false) is told on stderr as
// "PROGRAM: why (see PROGRAM --help)", and the result is false (exit 2).
bool read_command_line(const char* program, std::span<const OptionSpec> table, int argc, char* const* argv,
                       bool operands, CommandLine& out);

// The options as --help lists them, one per line or more:
//   "  -y, --yes          remove without asking\n"
std::string options_help(std::span<const OptionSpec> table);

// The table entry of a name (without "--"); nullptr when there is none.
const OptionSpec* find_option(std::span<const OptionSpec> table, const std::string& name);

}  // namespace zel::common
