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

namespace zc {

struct SettingsEntry {
    int line = 0;          // 1-based line number
    std::string section;   // the last [section] above it, "" before any
    std::string name;      // trimmed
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

}  // namespace zc
