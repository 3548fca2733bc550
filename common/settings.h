// Settings files as people write them: `name = value` lines, `[section]`
// headers, comments. One reader serves the game's zel.ini, the installer's
// registry file and the XDG user-dirs file.
//
//   - a UTF-8 byte-order mark and Windows line ends are skipped;
//   - a line whose first non-blank character is '#' or ';' is a comment;
//   - with inline comments (the default), '#' or ';' after a value starts a
//     comment, unless the value is in double or single quotes: the quotes
//     are taken off and what is between them is kept as written;
//   - with raw values, the value is everything after the first '=', exactly
//     (for files whose writer escapes its values itself).
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace zel::common {

struct SettingsEntry {
    int line = 0;         // 1-based line number
    std::string section;  // the last [section] above it, "" before any
    std::string name;     // trimmed
    std::string value;
};

struct SettingsProblem {
    int line = 0;
    std::string why;
};

struct SettingsFile {
    std::vector<SettingsEntry> entries;
    std::vector<SettingsProblem> problems;  // lines that are neither blank, comment, section nor name = value
};

struct SettingsStyle {
    bool raw_values = false;  // the value as written after '=', no trimming, quotes or comments
};

SettingsFile parse_settings(std::string_view text, SettingsStyle style = {});

// Reads and parses a file; false (and nothing parsed) when it cannot be read.
bool read_settings_file(const std::string& path, SettingsFile& out, SettingsStyle style = {});

// The settings text with `name` set to `value`: the last line that names it
// (the one a reader keeps; sections are not told apart, as zel.ini's reader
// does not) is rewritten, every other line is kept as it was, comments and
// unknown names too; a name not there yet gets a line at the end. A value that a reader would cut (a '#' or ';', blanks
// at an end) is written in double quotes.
std::string set_setting(std::string_view text, const std::string& name, const std::string& value);

// Sets `name` in the settings file at `path` and writes it back at once,
// atomically (a half-written file is never left in its place); a file not
// there yet is created with its folder. False with the reason otherwise.
bool save_setting(const std::string& path, const std::string& name, const std::string& value, std::string& why);

}  // namespace zel::common
