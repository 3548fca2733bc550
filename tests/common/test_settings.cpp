// The one reader of settings files: zel.ini, the installer's registry,
// user-dirs.dirs, written by hand or by other programs.
#include <gtest/gtest.h>

#include <string>

#include "common/settings.h"

namespace {

struct Case {
    const char* text;
    const char* name;   // of the one entry expected
    const char* value;
};

TEST(Settings, ValuesAsPeopleWriteThem) {
    const Case cases[] = {
        {"scale = 3\n", "scale", "3"},
        {"\xEF\xBB\xBFscale = 3\n", "scale", "3"},                      // byte-order mark of a Windows editor
        {"scale = 3\r\n", "scale", "3"},                                // Windows line ends
        {"scale=3", "scale", "3"},                                      // no blanks, no last line end
        {"  scale\t=\t3   # the biggest that fits\n", "scale", "3"},     // a comment after the value
        {"scale = 3 ; the same with ;\n", "scale", "3"},
        {"font = \"/fonts/#1 font.ttc\"\n", "font", "/fonts/#1 font.ttc"},  // quoted: # is part of it
        {"font = '/fonts/a;b.ttc'  # quoted, then a comment\n", "font", "/fonts/a;b.ttc"},
        {"gamepad = a:Space, b:Escape\n", "gamepad", "a:Space, b:Escape"},
        {"data = \n", "data", ""},
        {"# comment\n; comment\n\n[zel]\nmode = 2\n", "mode", "2"},
    };
    for (const Case& c : cases) {
        zc::SettingsFile f = zc::parse_settings(c.text);
        ASSERT_EQ(f.entries.size(), 1u) << c.text;
        EXPECT_EQ(f.entries[0].name, c.name) << c.text;
        EXPECT_EQ(f.entries[0].value, c.value) << c.text;
        EXPECT_TRUE(f.problems.empty()) << c.text << f.problems[0].why;
    }
}

TEST(Settings, BadLinesAreReportedByNumberAndTheRestIsRead) {
    zc::SettingsFile f = zc::parse_settings("mode = 1\njust words\n= 4\nfont = \"/open\n[open\nscale = 3\n");
    ASSERT_EQ(f.entries.size(), 2u);
    EXPECT_EQ(f.entries[0].value, "1");
    EXPECT_EQ(f.entries[1].line, 6);
    EXPECT_EQ(f.entries[1].value, "3");
    ASSERT_EQ(f.problems.size(), 4u);
    EXPECT_EQ(f.problems[0].line, 2);
    EXPECT_EQ(f.problems[1].line, 3);
    EXPECT_EQ(f.problems[2].line, 4);
    EXPECT_EQ(f.problems[2].why, "the quote is not closed");
    EXPECT_EQ(f.problems[3].line, 5);
}

TEST(Settings, TextAfterTheClosingQuoteIsAProblem) {
    zc::SettingsFile f = zc::parse_settings("font = \"a\" b\n");
    EXPECT_TRUE(f.entries.empty());
    ASSERT_EQ(f.problems.size(), 1u);
    EXPECT_EQ(f.problems[0].why, "text after the closing quote");
}

TEST(Settings, SectionsAndRawValues) {
    // The registry's writer escapes its values itself: they are taken as
    // written, blanks, quotes and # included.
    const char* text = "\xEF\xBB\xBF; Values\r\n[HKEY_LOCAL_MACHINE\\Software\\Zel]\r\nRootDir= /games/#1 \"x\"\r\n"
                       "[Other]\nName=v ; w\n";
    zc::SettingsFile f = zc::parse_settings(text, {.raw_values = true});
    ASSERT_EQ(f.entries.size(), 2u);
    EXPECT_EQ(f.entries[0].section, "HKEY_LOCAL_MACHINE\\Software\\Zel");
    EXPECT_EQ(f.entries[0].name, "RootDir");
    EXPECT_EQ(f.entries[0].value, " /games/#1 \"x\"");
    EXPECT_EQ(f.entries[1].section, "Other");
    EXPECT_EQ(f.entries[1].value, "v ; w");
}

TEST(Settings, EmptyAndMissing) {
    EXPECT_TRUE(zc::parse_settings("").entries.empty());
    EXPECT_TRUE(zc::parse_settings("\xEF\xBB\xBF").problems.empty());
    zc::SettingsFile f;
    EXPECT_FALSE(zc::read_settings_file("/proc/self/no-such-file", f));
}

}  // namespace
