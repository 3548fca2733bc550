/*
 * Reads INI-style settings text into entries and problems, and rewrites one setting in place.
 * parse_settings walks the text line by line, tracking the current [section] and a 1-based line
 * number that every entry and problem carries; read_settings_file loads a file in one piece and
 * hands it to it. set_setting replaces the last line that sets the name, or appends one, and
 * save_setting reads the old file, makes its folder and writes the result back through
 * replace_file.
 */
#include "common/settings.h"

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "common/common.h"

namespace zel::common {

namespace {

// The UTF-8 byte-order mark; it is only looked for at the very start of the text.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool comment_start(char c) { return c == '#' || c == ';'; }

// The value after '=' with its quotes taken off and any comment after it
// dropped; false with `why` set when a quote is left open or text follows
// the closing quote.
bool plain_value(const std::string& written, std::string& value, std::string& why) {
    std::string text = trim(written);
    if (!text.empty() && (text[0] == '"' || text[0] == '\'')) {
        // Only the same quote character closes the value, so `"it's" # note` gives it's; there are
        // no escapes.
        size_t close = text.find(text[0], 1);
        if (close == std::string::npos) return why = "the quote is not closed", false;
        std::string rest = trim(text.substr(close + 1));
        if (!rest.empty() && !comment_start(rest[0])) return why = "text after the closing quote", false;
        value = text.substr(1, close - 1);
        return true;
    }
    // Unquoted, a comment starts at the first # or ;, so `a;b` gives a.
    size_t hash = text.find_first_of("#;");
    value = trim(hash == std::string::npos ? text : text.substr(0, hash));
    return true;
}

}  // namespace

SettingsFile parse_settings(std::string_view text, SettingsStyle style) {
    SettingsFile out;
    if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark) text.remove_prefix(kByteOrderMark.size());
    std::string section;
    int number = 0;
    while (!text.empty()) {
        size_t end = text.find('\n');
        std::string line(text.substr(0, end));
        // A last line without a newline is taken whole and ends the loop.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        number++;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::string t = trim(line);
        if (t.empty() || comment_start(t[0])) continue;
        if (t[0] == '[') {
            // rfind takes the last ], so `[a]b]` names section a]b; the name is not trimmed, and
            // after an error the previous section stays current.
            size_t close = t.rfind(']');
            if (close == std::string::npos || close == 0) out.problems.push_back({number, "expected [section]"});
            else section = t.substr(1, close - 1);
            continue;
        }
        // The first '=' splits the line, so a name cannot hold '=' while a value can.
        size_t eq = line.find('=');
        if (eq == std::string::npos || trim(line.substr(0, eq)).empty()) {
            out.problems.push_back({number, "expected name = value"});
            continue;
        }
        SettingsEntry e{number, section, trim(line.substr(0, eq)), {}};
        std::string why;
        // With raw_values the text after '=' is kept untouched, spaces, quotes and comments
        // included.
        if (style.raw_values) e.value = line.substr(eq + 1);
        else if (!plain_value(line.substr(eq + 1), e.value, why)) {
            out.problems.push_back({number, why});
            continue;
        }
        out.entries.push_back(std::move(e));
    }
    return out;
}

bool read_settings_file(const std::string& path, SettingsFile& out, SettingsStyle style) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    // In one read, not a character at a time.
    std::ostringstream text;
    // The peek skips empty files, since inserting an empty buffer sets failbit and would report
    // failure.
    if (in.peek() != std::ifstream::traits_type::eof() && !(text << in.rdbuf())) return false;
    if (in.bad()) return false;
    out = parse_settings(text.str(), style);
    return true;
}

static std::string written_value(const std::string& value) {
    // Values with comment or quote characters, or with leading or trailing spaces, are written in
    // double quotes so that plain_value reads them back.
    bool plain = value.find_first_of("#;\"'") == std::string::npos && trim(value) == value;
    return plain ? value : "\"" + value + "\"";
}

std::string set_setting(std::string_view text, const std::string& name, const std::string& value) {
    std::string line = name + " = " + written_value(value);
    // The last line of the name: the one a reader keeps.
    size_t found = std::string_view::npos, found_end = 0;
    for (size_t at = 0; at < text.size();) {
        size_t end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        std::string t = trim(std::string(text.substr(at, end - at)));
        // The byte-order mark is skipped on the first line so that a setting there can still
        // match.
        if (at == 0 && t.compare(0, 3, "\xEF\xBB\xBF") == 0) t = trim(t.substr(3));
        size_t eq = t.find('=');
        if (!t.empty() && !comment_start(t[0]) && t[0] != '[' && eq != std::string::npos &&
            trim(t.substr(0, eq)) == name)
            found = at, found_end = end;
        at = end + 1;
    }
    std::string out(text);
    if (found != std::string_view::npos) {
        // A Windows line end stays one; a byte-order mark stays in front.
        bool cr = found_end > found && text[found_end - 1] == '\r';
        size_t from = found == 0 && text.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : found;
        // The whole old line is replaced, its comment included; with a mark and "a = 1\r" the
        // replaced span starts at 3 and stops before the '\r'.
        out.replace(from, found_end - from - (cr ? 1 : 0), line);
        return out;
    }
    // Ensures the appended setting starts on a line of its own.
    if (!out.empty() && out.back() != '\n') out += '\n';
    return out + line + "\n";
}

bool save_setting(const std::string& path, const std::string& name, const std::string& value, std::string& why) {
    std::vector<uint8_t> old;
    std::string text;
    // A file that cannot be read counts as empty, so the setting ends up as the only line of new
    // text.
    if (read_whole_file(path, old)) text.assign(old.begin(), old.end());
    std::error_code ec;
    std::filesystem::path folder = std::filesystem::path(path).parent_path();
    // The error is left in ec and not checked, so the write alone decides the result.
    if (!folder.empty()) std::filesystem::create_directories(folder, ec);
    text = set_setting(text, name, value);
    // The returned error number is turned into text with strerror.
    int error = replace_file(path, text.data(), text.size(), {.sync = ::fsync});
    if (error != 0) why = std::strerror(error);
    return error == 0;
}

}  // namespace zel::common
