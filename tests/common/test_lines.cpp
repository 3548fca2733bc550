// The comment-free lines of the tools' and key scripts' text files.
#include <gtest/gtest.h>

#include "common/lines.h"

namespace {

using Lines = std::vector<std::string>;

// Everything from # to the end of a line is cut but the line itself stays, so indexes match line
// numbers; a final newline adds no empty line, and a carriage return before the newline is kept.
TEST(UncommentedLines, CommentsCutLineNumbersKept) {
    struct Case {
        const char* text;
        Lines lines;
    } cases[] = {
        {"", {}},
        {"\n", {""}},
        {"a\nb", {"a", "b"}},
        {"a\nb\n", {"a", "b"}},
        {"# whole line\nx = 1 # after\n\ny#", {"", "x = 1 ", "", "y"}},
        {"a\r\n#b\r\n", {"a\r", ""}},
        {"#\n#\n#", {"", "", ""}},
    };
    for (const Case& c : cases) EXPECT_EQ(zel::common::uncommented_lines(c.text), c.lines) << c.text;
}

}  // namespace
