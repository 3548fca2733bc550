// The declared option tables every program parses its command line with.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/cmdline.h"

namespace {

// These are the ids the parser hands back through each option's spec.
enum { kData, kHeadless, kYes, kHelp };

// The fields hold the id, long name, short letter (0 for none), the value's name in help (null for
// no value), the help text and a last flag, which find_option reports as setting.
const zel::common::OptionSpec kTable[] = {
    {kData, "data", 0, "DIR", "the game folder", true},
    {kHeadless, "headless", 0, nullptr, "no window"},
    {kYes, "yes", 'y', nullptr, "without asking"},
    {kHelp, "help", 'h', nullptr, "this help\nand a second line"},
};

struct Parse {
    bool ok;
    zel::common::CommandLine line;
    std::string error;
};

// The program name is put in front to stand as argv[0]. The argv pointers point into words, which
// lives until the end of this function, longer than the parse that uses them.
Parse parse(std::vector<std::string> words) {
    words.insert(words.begin(), "prog");
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    Parse p;
    p.ok = zel::common::parse_command_line(kTable, int(argv.size()), argv.data(), p.line, p.error);
    return p;
}

// Spaced and joined values, short letters and unique prefixes of long names must all give the same
// three options in the same order.
TEST(CommandLine, ValuesSpacedOrJoinedShortAndAbbreviated) {
    for (const auto& words : std::vector<std::vector<std::string>>{
             {"--data", "/g", "--headless", "-y"},
             {"--data=/g", "--headless", "--yes"},
             {"--da=/g", "--head", "-y"},  // unique abbreviations
         }) {
        Parse p = parse(words);
        ASSERT_TRUE(p.ok) << p.error;
        ASSERT_EQ(p.line.options.size(), 3u);
        EXPECT_EQ(p.line.options[0].spec->id, kData);
        EXPECT_EQ(p.line.options[0].value, "/g");
        EXPECT_EQ(p.line.options[1].spec->id, kHeadless);
        EXPECT_EQ(p.line.options[2].spec->id, kYes);
        EXPECT_TRUE(p.line.operands.empty());
    }
}

// A value is the next word even when it starts with dashes, and "--data=" gives an empty value.
TEST(CommandLine, ValuesMayLookLikeOptionsAndBeEmpty) {
    Parse p = parse({"--data", "--yes", "--data="});
    ASSERT_TRUE(p.ok) << p.error;
    ASSERT_EQ(p.line.options.size(), 2u);
    EXPECT_EQ(p.line.options[0].value, "--yes");
    EXPECT_EQ(p.line.options[1].value, "");
}

// Option parsing stops at the first operand, so later dashed words are operands; a "--" is dropped
// and ends the options too.
TEST(CommandLine, OptionsEndAtTheFirstOperandOrDoubleDash) {
    Parse p = parse({"-y", "verb", "--headless", "x"});
    ASSERT_TRUE(p.ok);
    EXPECT_EQ(p.line.options.size(), 1u);
    EXPECT_EQ(p.line.operands, (std::vector<std::string>{"verb", "--headless", "x"}));
    p = parse({"--headless", "--", "--yes"});
    ASSERT_TRUE(p.ok);
    EXPECT_EQ(p.line.options.size(), 1u);
    EXPECT_EQ(p.line.operands, (std::vector<std::string>{"--yes"}));
}

// A zeltool verb's arguments: options among the operands, in their order,
// up to "--"; a lone "-" is an operand (standard input or output).
TEST(CommandLine, ArgumentsTakeOptionsAnywhereBeforeDoubleDash) {
    zel::common::CommandLine line;
    ASSERT_TRUE(zel::common::parse_arguments(kTable, {"in", "--data", "d", "-", "-y", "out", "--", "--yes"}, line));
    ASSERT_EQ(line.options.size(), 2u);
    EXPECT_EQ(line.options[0].spec->id, kData);
    EXPECT_EQ(line.options[0].value, "d");
    EXPECT_EQ(line.options[1].spec->id, kYes);
    EXPECT_EQ(line.operands, (std::vector<std::string>{"in", "-", "out", "--yes"}));

    // A failed parse reports what went wrong in problem and names the offending word in
    // problem_option.
    EXPECT_FALSE(zel::common::parse_arguments(kTable, {"in", "out", "--bogus"}, line));
    EXPECT_EQ(line.problem, zel::common::LineProblem::kUnknownOption);
    EXPECT_EQ(line.problem_option, "--bogus");
    EXPECT_FALSE(zel::common::parse_arguments(kTable, {"in", "--data"}, line));
    EXPECT_EQ(line.problem, zel::common::LineProblem::kNeedsValue);
}

TEST(CommandLine, WrongCommandLinesSayWhat) {
    using zel::common::LineProblem;
    struct Case {
        std::vector<std::string> words;
        const char* error;
        const char* option;
        LineProblem problem;
    } cases[] = {
        {{"--bogus"}, "unknown option --bogus", "--bogus", LineProblem::kUnknownOption},
        {{"-x"}, "unknown option -x", "-x", LineProblem::kUnknownOption},
        {{"--data"}, "--data needs a value", "--data", LineProblem::kNeedsValue},
        {{"--headless=1"}, "--headless takes no value", "--headless", LineProblem::kTakesNoValue},
        {{"--yes=no"}, "--yes takes no value", "--yes", LineProblem::kTakesNoValue},
    };
    for (const Case& c : cases) {
        Parse p = parse(c.words);
        EXPECT_FALSE(p.ok) << c.words[0];
        EXPECT_EQ(p.error, c.error);
        EXPECT_EQ(p.line.problem_option, c.option) << c.words[0];
        EXPECT_EQ(p.line.problem, c.problem) << c.words[0];
    }
    // Each parse starts afresh after a failed one.
    EXPECT_TRUE(parse({"--headless"}).ok);
}

// Names and values are padded so every help text starts in the same column, and each further line
// of a help text is indented to that column.
TEST(CommandLine, HelpListsEveryOptionInItsColumn) {
    EXPECT_EQ(zel::common::options_help(kTable),
              "  --data DIR         the game folder\n"
              "  --headless         no window\n"
              "  -y, --yes          without asking\n"
              "  -h, --help         this help\n"
              "                     and a second line\n");
    EXPECT_EQ(zel::common::find_option(kTable, "data")->id, kData);
    EXPECT_TRUE(zel::common::find_option(kTable, "data")->setting);
    // find_option matches only whole names, unlike the command line, which accepts unique
    // prefixes.
    EXPECT_EQ(zel::common::find_option(kTable, "dat"), nullptr);  // settings files name them whole
}

}  // namespace
