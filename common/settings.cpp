#include "common/settings.h"

#include <fstream>
#include <iterator>

#include "common/common.h"

namespace zc {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool comment_start(char c) { return c == '#' || c == ';'; }

// The value after '=' with its quotes taken off and any comment after it
// dropped; false with `why` set when a quote is left open or text follows
// the closing quote.
bool plain_value(const std::string& written, std::string& value, std::string& why) {
    std::string text = trim(written);
    if (!text.empty() && (text[0] == '"' || text[0] == '\'')) {
        size_t close = text.find(text[0], 1);
        if (close == std::string::npos) return why = "the quote is not closed", false;
        std::string rest = trim(text.substr(close + 1));
        if (!rest.empty() && !comment_start(rest[0])) return why = "text after the closing quote", false;
        value = text.substr(1, close - 1);
        return true;
    }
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
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        number++;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::string t = trim(line);
        if (t.empty() || comment_start(t[0])) continue;
        if (t[0] == '[') {
            size_t close = t.rfind(']');
            if (close == std::string::npos || close == 0)
                out.problems.push_back({number, "expected [section]"});
            else
                section = t.substr(1, close - 1);
            continue;
        }
        size_t eq = line.find('=');
        if (eq == std::string::npos || trim(line.substr(0, eq)).empty()) {
            out.problems.push_back({number, "expected name = value"});
            continue;
        }
        SettingsEntry e{number, section, trim(line.substr(0, eq)), {}};
        std::string why;
        if (style.raw_values)
            e.value = line.substr(eq + 1);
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
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return false;
    out = parse_settings(text, style);
    return true;
}

}  // namespace zc
