// The one reader of settings files: zel.ini, the installer's registry,
// user-dirs.dirs, written by hand or by other programs.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/common.h"
#include "common/settings.h"

namespace {

struct Case {
    const char* text;
    const char* name;  // of the one entry expected
    const char* value;
};

TEST(Settings, ValuesAsPeopleWriteThem) {
    const Case cases[] = {
        {"scale = 3\n", "scale", "3"},
        {"\xEF\xBB\xBFscale = 3\n", "scale", "3"},                    // byte-order mark of a Windows editor
        {"scale = 3\r\n", "scale", "3"},                              // Windows line ends
        {"scale=3", "scale", "3"},                                    // no blanks, no last line end
        {"  scale\t=\t3   # the biggest that fits\n", "scale", "3"},  // a comment after the value
        {"scale = 3 ; the same with ;\n", "scale", "3"},
        {"font = \"/fonts/#1 font.ttc\"\n", "font", "/fonts/#1 font.ttc"},  // quoted: # is part of it
        {"font = '/fonts/a;b.ttc'  # quoted, then a comment\n", "font", "/fonts/a;b.ttc"},
        {"gamepad = a:Space, b:Escape\n", "gamepad", "a:Space, b:Escape"},
        {"data = \n", "data", ""},
        {"# comment\n; comment\n\n[zel]\nmode = 2\n", "mode", "2"},
    };
    for (const Case& c : cases) {
        zel::common::SettingsFile f = zel::common::parse_settings(c.text);
        ASSERT_EQ(f.entries.size(), 1u) << c.text;
        EXPECT_EQ(f.entries[0].name, c.name) << c.text;
        EXPECT_EQ(f.entries[0].value, c.value) << c.text;
        EXPECT_TRUE(f.problems.empty()) << c.text << f.problems[0].why;
    }
}

TEST(Settings, BadLinesAreReportedByNumberAndTheRestIsRead) {
    zel::common::SettingsFile f =
        zel::common::parse_settings("mode = 1\njust words\n= 4\nfont = \"/open\n[open\nscale = 3\n");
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
    zel::common::SettingsFile f = zel::common::parse_settings("font = \"a\" b\n");
    EXPECT_TRUE(f.entries.empty());
    ASSERT_EQ(f.problems.size(), 1u);
    EXPECT_EQ(f.problems[0].why, "text after the closing quote");
}

TEST(Settings, SectionsAndRawValues) {
    // The registry's writer escapes its values itself: they are taken as
    // written, blanks, quotes and # included.
    const char* text =
        "\xEF\xBB\xBF; Values\r\n[HKEY_LOCAL_MACHINE\\Software\\Zel]\r\nRootDir= /games/#1 \"x\"\r\n"
        "[Other]\nName=v ; w\n";
    zel::common::SettingsFile f = zel::common::parse_settings(text, {.raw_values = true});
    ASSERT_EQ(f.entries.size(), 2u);
    EXPECT_EQ(f.entries[0].section, "HKEY_LOCAL_MACHINE\\Software\\Zel");
    EXPECT_EQ(f.entries[0].name, "RootDir");
    EXPECT_EQ(f.entries[0].value, " /games/#1 \"x\"");
    EXPECT_EQ(f.entries[1].section, "Other");
    EXPECT_EQ(f.entries[1].value, "v ; w");
}

TEST(Settings, EmptyAndMissing) {
    EXPECT_TRUE(zel::common::parse_settings("").entries.empty());
    EXPECT_TRUE(zel::common::parse_settings("\xEF\xBB\xBF").problems.empty());
    zel::common::SettingsFile f;
    EXPECT_FALSE(zel::common::read_settings_file("/proc/self/no-such-file", f));
}

}  // namespace

// What the game writes back into zel.ini: one line changed or added, the
// rest of the file as the player wrote it.
TEST(Settings, OneSettingIsWrittenBackAndTheRestKept) {
    const struct {
        const char* text;
        const char* name;
        const char* value;
        const char* expected;
    } cases[] = {
        {"", "scale", "3", "scale = 3\n"},
        {"# my settings\nscale = 2  # big\nfont = a.ttf\n", "scale", "3", "# my settings\nscale = 3\nfont = a.ttf\n"},
        {"mode = 1", "scale", "3", "mode = 1\nscale = 3\n"},                       // no last line end
        {"scale = 1\r\nmode = 1\r\n", "scale", "4", "scale = 4\r\nmode = 1\r\n"},  // Windows line ends
        {"\xEF\xBB\xBFscale = 1\n", "scale", "2", "\xEF\xBB\xBFscale = 2\n"},      // byte-order mark
        {"scale = 1\nscale = 2\n", "scale", "5", "scale = 1\nscale = 5\n"},        // the one a reader keeps
        {"# scale = 1\nunknown = x\n", "scale", "2", "# scale = 1\nunknown = x\nscale = 2\n"},
        {"[zel]\nscale = 1\n", "scale", "2", "[zel]\nscale = 2\n"},
        {"", "font", "/f/#1.ttc", "font = \"/f/#1.ttc\"\n"},  // quoted when it must be
        {"", "bindings", "search:K, menu:Escape", "bindings = search:K, menu:Escape\n"},
    };
    for (const auto& c : cases) {
        std::string out = zel::common::set_setting(c.text, c.name, c.value);
        EXPECT_EQ(out, c.expected) << c.text;
        // Read back, it gives the value.
        zel::common::SettingsFile f = zel::common::parse_settings(out);
        ASSERT_FALSE(f.entries.empty());
        std::string last;
        for (const auto& e : f.entries)
            if (e.name == c.name) last = e.value;
        EXPECT_EQ(last, c.value) << c.text;
    }
}

TEST(Settings, SavingCreatesTheFileAndReplacesItWhole) {
    char tmpl[] = "/tmp/zel-settings-XXXXXX";
    std::string dir = mkdtemp(tmpl);
    std::string path = dir + "/zel/zel.ini";
    std::string why;
    ASSERT_TRUE(zel::common::save_setting(path, "scale", "2", why)) << why;
    ASSERT_TRUE(zel::common::save_setting(path, "music-volume", "40", why)) << why;
    ASSERT_TRUE(zel::common::save_setting(path, "scale", "3", why)) << why;
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(zel::common::read_whole_file(path, bytes));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "scale = 3\nmusic-volume = 40\n");
    // No temporary file is left beside it.
    int files = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir + "/zel")) files += e.is_regular_file();
    EXPECT_EQ(files, 1);
    // A folder where the file should be: an error, not a crash.
    EXPECT_FALSE(zel::common::save_setting(dir + "/zel", "scale", "1", why));
    EXPECT_FALSE(why.empty());
    std::filesystem::remove_all(dir);
}
