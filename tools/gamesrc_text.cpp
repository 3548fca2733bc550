// Texts of the game as source lines, and the file helpers of the data
// compiler.
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <sstream>

#include "common/common.h"
#include "common/textcode.h"
#include "tools/gamesrc_internal.h"
#include "tools/joined.h"

namespace zel::tools::gsrc {

namespace {

// Bytes 0x20 through 0x7E stand as themselves; every other ASCII byte becomes a hex escape.
bool printable_ascii(unsigned char c) { return c >= 0x20 && c < 0x7F; }

void hex_escape(std::string& out, unsigned char c) {
    char b[8];
    std::snprintf(b, sizeof b, "\\x%02X", c);
    out += b;
}

// The backslash is doubled because a lone one starts an escape. Control bytes such as a tab or a
// line break become hex escapes, so each text stays on one source line.
void escape_ascii(std::string& out, unsigned char c) {
    if (c == '\\') out += "\\\\";
    else if (printable_ascii(c)) out += char(c);
    else hex_escape(out, c);
}

// UTF-8 that may stand in a line as it is: every character at U+00A0 or
// above, so no byte of it is ASCII (a backslash, a line break, a tab) and
// none is a C1 control. Counts the characters.
bool plain_letters(const std::string& utf8, size_t& letters) {
    letters = 0;
    for (size_t k = 0; k < utf8.size(); k++) {
        unsigned char b = static_cast<unsigned char>(utf8[k]);
        if (b < 0x80) return false;
        // 0xC2 followed by 0x80..0x9F encodes U+0080..U+009F, a C1 control, so the whole string is
        // refused.
        if (b == 0xC2 && k + 1 < utf8.size() && static_cast<unsigned char>(utf8[k + 1]) < 0xA0) return false;
        // Only lead bytes start a character, so each character counts once whatever its length.
        if (b >= 0xC0) letters++;
    }
    return true;
}

// The bytes as letters of the code page: they decode, without a byte left
// over or taken as ASCII, into `letters` characters that encode back to the
// same bytes (0 letters: any number).
bool as_letters(const std::string& codepage, const std::string& bytes, size_t letters, std::string& utf8) {
    bool ok = false;
    utf8 = zel::common::decode_text(codepage, bytes, &ok);
    size_t n = 0;
    // The decode must report success and give no ASCII or C1 character. It must give the asked
    // count when one is asked for, and it must encode back to the same bytes, so the letters read
    // back unchanged.
    return ok && plain_letters(utf8, n) && (letters == 0 || n == letters) &&
           zel::common::encode_text(codepage, utf8) == bytes;
}

// A run of bytes from 0x80 up, each with the byte after it. Written as
// letters where every byte belongs to a character of the code page (a
// decoder may take a lone byte as a character of its own and the byte
// after it as ASCII); otherwise character by character, and every byte
// that forms no character is escaped.
void escape_run(const std::string& codepage, const std::string& run, std::string& out) {
    std::string utf8;
    if (as_letters(codepage, run, 0, utf8)) {
        out += utf8;
        return;
    }
    size_t i = 0;
    while (i < run.size()) {
        unsigned char c = static_cast<unsigned char>(run[i]);
        if (c < 0x80) {
            escape_ascii(out, c);
            i++;
            continue;
        }
        // A pair is tried before the lead byte alone, so a double-byte character is not split.
        // Asking for exactly one character refuses a pair that decodes into two.
        if (i + 1 < run.size() && as_letters(codepage, run.substr(i, 2), 1, utf8)) {
            out += utf8;
            i += 2;
        } else if (as_letters(codepage, run.substr(i, 1), 1, utf8)) {
            out += utf8;
            i++;
        } else {
            hex_escape(out, c);
            i++;
        }
    }
}

}  // namespace

// Gives one source line that unescape_text turns back into the same bytes. ASCII bytes go through
// escape_ascii, and each run of bytes at 0x80 or above goes through escape_run.
std::string escape_text(const std::string& codepage, const std::string& bytes) {
    std::string out;
    size_t i = 0;
    while (i < bytes.size()) {
        unsigned char c = static_cast<unsigned char>(bytes[i]);
        if (c >= 0x80) {
            // A run of double-byte characters: each lead byte with the byte
            // after it, whatever it is.
            size_t j = i;
            // Each step takes a lead byte and the byte after it. So bytes 81 41 42 give the run 81
            // 41, and 42 is then handled as ASCII.
            while (j < bytes.size() && static_cast<unsigned char>(bytes[j]) >= 0x80)
                j += (j + 1 < bytes.size()) ? 2 : 1;
            escape_run(codepage, bytes.substr(i, j - i), out);
            i = j;
            continue;
        }
        escape_ascii(out, c);
        i++;
    }
    // Blanks at either end would not survive editors or the line format.
    size_t lead = 0;
    while (lead < out.size() && out[lead] == ' ') lead++;
    // The trail count stops at lead, so a text of blanks only counts entirely as leading blanks.
    // For "  hi " lead is 2 and trail is 1, giving \x20\x20hi\x20.
    size_t trail = 0;
    while (trail < out.size() - lead && out[out.size() - 1 - trail] == ' ') trail++;
    std::string core = out.substr(lead, out.size() - lead - trail);
    std::string result;
    for (size_t k = 0; k < lead; k++) result += "\\x20";
    // parse_text_lines would read a text starting with @ as a name. After escaped leading blanks
    // the text already starts with a backslash and needs no escape.
    if (lead == 0 && !core.empty() && core[0] == '@') {
        result += "\\x40";
        core.erase(0, 1);
    }
    result += core;
    for (size_t k = 0; k < trail; k++) result += "\\x20";
    return result;
}

// Literal text is taken as UTF-8 and gathered in plain, then encoded into the code page whenever
// an escape or the end is reached. Escapes add their bytes directly, without encoding. On failure
// why gives the reason, and bytes holds only what was produced so far.
bool unescape_text(const std::string& codepage, const std::string& text, std::string& bytes, std::string& why) {
    bytes.clear();
    std::string plain;
    auto flush = [&]() {
        if (plain.empty()) return true;
        bool ok = true;
        std::string enc = zel::common::encode_text(codepage, plain, &ok);
        if (!ok) {
            why = "'" + plain + "' cannot be written in " + codepage;
            return false;
        }
        bytes += enc;
        plain.clear();
        return true;
    };
    for (size_t i = 0; i < text.size(); i++) {
        if (text[i] != '\\') {
            plain += text[i];
            continue;
        }
        if (!flush()) return false;
        if (i + 1 < text.size() && text[i + 1] == '\\') {
            bytes += '\\';
            i++;
        } else if (i + 3 < text.size() && text[i + 1] == 'x' &&
                   std::isxdigit(static_cast<unsigned char>(text[i + 2])) &&
                   std::isxdigit(static_cast<unsigned char>(text[i + 3]))) {
            bytes += char(std::strtol(text.substr(i + 2, 2).c_str(), nullptr, 16));
            i += 3;
        } else {
            // Any other backslash fails the line, including one at the very end of the text.
            why = "a backslash starts \\xHH or \\\\";
            return false;
        }
    }
    return flush();
}

// Reads lines of the form: number, one blank or tab, an optional @name and a blank, then the
// escaped text. For example, 12 @door Open gives number 12, name door and the encoded bytes of
// Open. Blank lines and # lines are skipped. A faulty line adds an error and is left out. The
// result is true only when this call added no error.
bool parse_text_lines(const std::string& path, const std::string& text, const std::string& codepage,
                      std::vector<TextLine>& out, std::vector<std::string>& errors) {
    size_t before = errors.size();
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        number++;
        // Drops the carriage return of a CRLF ending so it does not become a byte of the text.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line[start] == '#') continue;
        size_t end = line.find_first_of(" \t", start);
        std::string num = line.substr(start, end - start);
        char* stop = nullptr;
        long n = std::strtol(num.c_str(), &stop, 10);
        if (num.empty() || *stop != '\0' || n < 0 || n > 1000000) {
            errors.push_back(path + ":" + std::to_string(number) + ": a line starts with its number");
            continue;
        }
        // Only one separator is dropped. Any further blanks belong to the text, which is why
        // escape_text escapes leading blanks.
        std::string rest = end == std::string::npos ? "" : line.substr(end + 1);
        TextLine t{int(n), "", "", number};
        if (!rest.empty() && rest[0] == '@') {
            size_t sp = rest.find(' ');
            t.name = rest.substr(1, sp == std::string::npos ? std::string::npos : sp - 1);
            rest = sp == std::string::npos ? "" : rest.substr(sp + 1);
        }
        std::string why;
        if (!unescape_text(codepage, rest, t.bytes, why)) {
            errors.push_back(joined({path, ":", std::to_string(number), ": ", why}));
            continue;
        }
        out.push_back(t);
    }
    return errors.size() == before;
}

// ---- words and messages -------------------------------------------------------------

Directives take_directives(std::string& text) {
    // Lines whose trimmed form starts with a letter and holds = become settings, kept with their
    // line numbers. Numbered lines start with a digit, so they stay. Each taken line leaves an
    // empty line behind so that later line numbers still match the file. A repeated key keeps its
    // last value.
    Directives out;
    std::istringstream in(text);
    std::string line, kept;
    int number = 0;
    while (std::getline(in, line)) {
        number++;
        std::string t = zel::common::trim(line);
        if (!t.empty() && std::isalpha(static_cast<unsigned char>(t[0])) && t.find('=') != std::string::npos) {
            size_t eq = t.find('=');
            out[zel::common::trim(t.substr(0, eq))] = {zel::common::trim(t.substr(eq + 1)), number};
            kept += "\n";
        } else {
            kept += line + "\n";
        }
    }
    text = kept;
    return out;
}

namespace {

std::string at(const std::string& path, int line) { return path + ":" + std::to_string(line) + ": "; }

// Numbered lines with their settings checked and their names recorded.
bool read_numbered(const std::string& path, std::string& text, const std::string& codepage, const char* prefix,
                   const std::vector<std::string>& settings, Directives& dir, std::vector<TextLine>& lines,
                   Names& names, std::vector<std::string>& errors) {
    // Settings are taken out first so that parse_text_lines sees only numbered lines. Unknown
    // keys, numbers given twice and names given twice under prefix are errors. A repeated name
    // keeps the later line's number.
    size_t before = errors.size();
    dir = take_directives(text);
    for (const auto& [key, value] : dir)
        if (std::find(settings.begin(), settings.end(), key) == settings.end())
            errors.push_back(at(path, value.second) + "unknown setting '" + key + "'");
    parse_text_lines(path, text, codepage, lines, errors);
    std::map<int, int> seen;
    for (const auto& l : lines) {
        if (seen.contains(l.number))
            errors.push_back(at(path, l.line) + "number " + std::to_string(l.number) + " is given twice");
        seen[l.number] = l.line;
        if (l.name.empty()) continue;
        if (names[prefix].contains(l.name))
            errors.push_back(at(path, l.line) + "the name " + prefix + "." + l.name + " is given twice");
        names[prefix][l.name] = l.number;
    }
    return errors.size() == before;
}

long setting(const Directives& dir, const std::string& key, const std::string& path, long fallback,
             std::vector<std::string>& errors) {
    auto it = dir.find(key);
    if (it == dir.end()) return fallback;
    char* end = nullptr;
    // Base 0 reads 0x40 as hex and a leading 0 as octal. Trailing characters, or a value outside
    // 0..16*1024*1024, add an error and give fallback.
    long v = std::strtol(it->second.first.c_str(), &end, 0);
    if (*end || v < 0 || v > 16 * 1024 * 1024) {
        errors.push_back(at(path, it->second.second) + key + " must be a number");
        return fallback;
    }
    return v;
}

}  // namespace

bool words_from_text(const std::string& path, std::string text, const std::string& codepage, std::string& out,
                     Names& names, std::vector<std::string>& errors) {
    size_t before = errors.size();
    Directives dir;
    std::vector<TextLine> lines;
    read_numbered(path, text, codepage, "word", {"fill", "count"}, dir, lines, names, errors);
    long fill = setting(dir, "fill", path, 0x20, errors);
    long count = 0;
    // Without a count setting the table ends after the highest number: words 0 and 4 give 5 slots.
    // Each slot is kWordBytes long and is first filled with fill.
    for (const auto& l : lines) count = std::max<long>(count, l.number + 1);
    count = setting(dir, "count", path, count, errors);
    out.assign(size_t(count) * kWordBytes, char(fill));
    for (const auto& l : lines) {
        if (l.number >= count) {
            errors.push_back(at(path, l.line) + "word " + std::to_string(l.number) + " lies past count");
            continue;
        }
        if (l.bytes.size() > size_t(kWordBytes)) {
            errors.push_back(at(path, l.line) + "a word holds at most 10 bytes; this one takes " +
                             std::to_string(l.bytes.size()) + " in " + codepage);
            continue;
        }
        std::copy(l.bytes.begin(), l.bytes.end(), out.begin() + long(l.number) * kWordBytes);
    }
    return errors.size() == before;
}

// msg holds the messages end to end in number order. offsets holds count+1 values written with
// wr32: entry i is the start of message i, and the last entry is the total length. Numbers with no
// line give empty messages, so 0 Hi and 2 Yo with count 3 give HiYo and offsets 0, 2, 2, 4.
bool messages_from_text(const std::string& path, std::string text, const std::string& codepage, std::string& msg,
                        std::vector<uint8_t>& offsets, Names& names, std::vector<std::string>& errors) {
    size_t before = errors.size();
    Directives dir;
    std::vector<TextLine> lines;
    read_numbered(path, text, codepage, "msg", {"count", "offsets_size"}, dir, lines, names, errors);
    long count = 0;
    for (const auto& l : lines) count = std::max<long>(count, l.number + 1);
    count = setting(dir, "count", path, count, errors);
    std::vector<std::string> texts(static_cast<size_t>(count));
    for (const auto& l : lines) {
        if (l.number >= count)
            errors.push_back(at(path, l.line) + "message " + std::to_string(l.number) + " lies past count");
        else texts[size_t(l.number)] = l.bytes;
    }
    msg.clear();
    offsets.assign(4 * (size_t(count) + 1), 0);
    for (long i = 0; i < count; i++) {
        zel::common::wr32(&offsets[4 * size_t(i)], uint32_t(msg.size()));
        msg += texts[size_t(i)];
    }
    zel::common::wr32(&offsets[4 * size_t(count)], uint32_t(msg.size()));
    // offsets_size pads the table with zero bytes. A size below the table's own size is an error.
    long pad = setting(dir, "offsets_size", path, long(offsets.size()), errors);
    if (pad < long(offsets.size()))
        errors.push_back(path + ": offsets_size is smaller than the " + std::to_string(offsets.size()) +
                         " bytes of offsets");
    else offsets.resize(size_t(pad), 0);
    // This is checked after padding, so a large offsets_size can also trigger it.
    if (offsets.size() > 65536)
        errors.push_back(path + ": " + std::to_string(count) + " messages are more than the game holds");
    return errors.size() == before;
}

// ---- files ---------------------------------------------------------------------------

bool read_file(const std::string& path, std::string& out) {
    std::vector<uint8_t> bytes;
    if (!zel::common::read_whole_file(path, bytes)) return false;
    out.assign(bytes.begin(), bytes.end());
    return true;
}

bool write_file_if_changed(const std::string& path, const std::string& bytes) {
    std::string old;
    // A file whose contents are equal is left untouched, so its modification time stays. A file
    // that cannot be read is simply written.
    if (read_file(path, old) && old == bytes) return true;
    return zel::common::write_whole_file(path, bytes.data(), bytes.size());
}

// Creates each prefix in turn (a, then a/b, then a/b/c) and ignores mkdir's result, since a prefix
// may already exist. Success is judged only by the full path being a directory at the end.
bool make_dirs(const std::string& path) {
    std::string p;
    std::istringstream in(path);
    std::string part;
    if (!path.empty() && path[0] == '/') p = "/";
    while (std::getline(in, part, '/')) {
        if (part.empty()) continue;
        p += part;
        mkdir(p.c_str(), 0777);
        p += '/';
    }
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Maps the numbered entries of dir to their paths. Names must start with 3 to 6 digits. With
// folders, an entry must be a directory named by digits only; otherwise it must be a non-directory
// whose rest is exactly suffix, so 012.png with .png gives key 12. A missing dir gives an empty
// map. If 012 and 0012 both exist, the one readdir returns later wins.
std::map<int, std::string> numbered(const std::string& dir, const std::string& suffix, bool folders) {
    std::map<int, std::string> out;
    DIR* d = opendir(dir.c_str());
    if (!d) return out;
    while (dirent* e = readdir(d)) {
        std::string name = e->d_name;
        size_t digits = 0;
        while (digits < name.size() && std::isdigit(static_cast<unsigned char>(name[digits]))) digits++;
        if (digits < 3 || digits > 6) continue;
        std::string path = joined({dir, "/", name});
        struct stat st;
        if (stat(path.c_str(), &st) != 0) continue;
        bool is_dir = S_ISDIR(st.st_mode);
        if (folders ? (!is_dir || digits != name.size()) : (is_dir || name.substr(digits) != suffix)) continue;
        out[std::atoi(name.substr(0, digits).c_str())] = path;
    }
    closedir(d);
    return out;
}

// upper must already be upper case; kArchives names are upper-cased before comparing.
bool is_game_data_file(const std::string& upper) {
    if (upper == "WORD.DAT" || upper == "M.MSG") return true;
    return std::ranges::any_of(kArchives, [&](const char* a) {
        std::string ua = a;
        for (char& c : ua) c = char(std::toupper(static_cast<unsigned char>(c)));
        return upper == ua;
    });
}

bool is_player_file(const std::string& upper) {
    return upper == "ZEL.INI" || (upper.size() == 5 && upper[0] >= '1' && upper[0] <= '5' && upper.substr(1) == ".RPG");
}

// Zero-padded to three digits, so 7 becomes 007, the form numbered accepts.
std::string entry_name(int n) {
    char b[16];
    std::snprintf(b, sizeof b, "%03d", n);
    return b;
}

uint64_t fnv1a(const std::string& bytes, uint64_t h) {
    for (unsigned char c : bytes) {
        h ^= c;
        h *= 0x100000001b3ull;
    }
    return h;
}

// A missing path gives 0 and a file gives the hash of its bytes. A directory gives a hash of its
// sorted names, each followed by a NUL and the 8 bytes of that entry's own hash in host byte
// order.
uint64_t hash_path(const std::string& path) {
    struct stat st;
    if (stat(path.c_str(), &st) != 0) return 0;
    if (!S_ISDIR(st.st_mode)) {
        std::string bytes;
        read_file(path, bytes);
        return fnv1a(bytes);
    }
    std::vector<std::string> names;
    if (DIR* d = opendir(path.c_str())) {
        while (dirent* e = readdir(d))
            if (e->d_name[0] != '.') names.push_back(e->d_name);
        closedir(d);
    }
    std::sort(names.begin(), names.end());
    uint64_t h = 0xcbf29ce484222325ull;
    for (const auto& n : names) {
        h = fnv1a(n + '\0', h);
        uint64_t sub = hash_path(joined({path, "/", n}));
        h = fnv1a(std::string(reinterpret_cast<const char*>(&sub), 8), h);
    }
    return h;
}

}  // namespace zel::tools::gsrc
