// The media command strings: "verb device keywords...". The open command
// names a file that may hold spaces, so its keywords are taken from the end.
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <vector>

#include "engine/core/core.h"

namespace zel::core {

namespace {

// Splits on any run of whitespace, so repeated blanks give no empty words; an empty or all-blank
// string gives an empty vector.
std::vector<std::string> words_of(const std::string& s) {
    std::vector<std::string> out;
    size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && std::isspace(uint8_t(s[i]))) i++;
        size_t start = i;
        while (i < s.size() && !std::isspace(uint8_t(s[i]))) i++;
        if (i > start) out.push_back(s.substr(start, i - start));
    }
    return out;
}

// Each byte goes through uint8_t before tolower, so bytes above 127 are never passed as negative
// values.
std::string lower(std::string s) {
    for (char& c : s) c = char(std::tolower(uint8_t(c)));
    return s;
}

bool to_int(const std::string& s, int32_t& out) {
    if (s.empty() || s.size() > 11) return false;
    size_t i = s[0] == '-' ? 1 : 0;
    if (i == s.size()) return false;
    for (size_t k = i; k < s.size(); k++)
        if (!std::isdigit(uint8_t(s[k]))) return false;
    long long v = std::strtoll(s.c_str(), nullptr, 10);
    if (v < INT32_MIN || v > INT32_MAX) return false;
    out = int32_t(v);
    return true;
}

std::string trim_spaces(const std::string& s) {
    size_t a = 0, b = s.size();
    while (a < b && std::isspace(uint8_t(s[a]))) a++;
    while (b > a && std::isspace(uint8_t(s[b - 1]))) b--;
    return s.substr(a, b - a);
}

// Removes the last word of `s` (and the blanks before it) into `word`.
bool pop_word(std::string& s, std::string& word) {
    // Trimming first means trailing blanks never yield an empty last word. An empty or all-blank
    // string returns false.
    s = trim_spaces(s);
    size_t cut = s.find_last_of(" \t\r\n");
    if (cut == std::string::npos) {
        word = s;
        s.clear();
    } else {
        word = s.substr(cut + 1);
        s = trim_spaces(s.substr(0, cut));
    }
    return !word.empty();
}

// Keywords are peeled from the end until a word is not one of them. Example: "C:\my song.mid type
// sequencer alias bgm wait". The loop sets wait, then alias "bgm", then type "sequencer". It stops
// at "song.mid" because "my" is not alias or type. Rest becomes "C:\my song.mid", which is taken
// as the element, and the device falls back to "sequencer".
int32_t parse_open(std::string rest, MediaCommand& out) {
    // Keywords from the end: "alias X", "type X", "wait", "shareable".
    for (bool more = true; more;) {
        more = false;
        // The pops work on copies, so `rest` shrinks only once a keyword is confirmed.
        std::string probe = rest, last, before;
        if (!pop_word(probe, last)) break;
        std::string l = lower(last);
        // "shareable" and "notify" are consumed but only "wait" sets the flag.
        if (l == "wait" || l == "shareable" || l == "notify") {
            out.wait = out.wait || l == "wait";
            rest = probe;
            more = true;
            continue;
        }
        std::string probe2 = probe;
        if (!pop_word(probe2, before)) break;
        std::string b = lower(before);
        if (b == "alias" || b == "type") {
            (b == "alias" ? out.alias : out.type) = lower(last);
            rest = probe2;
            more = true;
        }
    }
    rest = trim_spaces(rest);
    if (rest.empty()) return kMediaMissingValue;
    // With a "type!element" form such as "waveaudio!a.wav", the part before '!' is the type and
    // the part after is the element. Either part being empty is an error.
    size_t bang = rest.find('!');
    if (bang != std::string::npos) {
        out.type = lower(rest.substr(0, bang));
        out.element = rest.substr(bang + 1);
        if (out.type.empty() || out.element.empty()) return kMediaMissingValue;
    } else if (out.type.empty()) {
        // With no type, the whole remainder, lowered, names the device.
        out.device = lower(rest);
    } else {
        out.element = rest;
    }
    if (out.device.empty()) out.device = out.type;
    return 0;
}

// The number after keyword w[i]; i moves onto it.
int32_t read_number(const std::vector<std::string>& w, size_t& i, int32_t& v) {
    // On a bad number, i has already moved onto the word that failed.
    if (i + 1 >= w.size()) return kMediaMissingValue;
    if (!to_int(w[++i], v)) return kMediaBadNumber;
    return 0;
}

// "to N", or a seek's "to start" and "to end".
int32_t read_to(const std::vector<std::string>& w, size_t& i, MediaCommand& out) {
    // Only seek takes start/end. "play cd to end" reaches read_number and returns kMediaBadNumber.
    if (out.verb == "seek" && i + 1 < w.size() && (lower(w[i + 1]) == "start" || lower(w[i + 1]) == "end")) {
        out.item = lower(w[++i]);
        return 0;
    }
    out.has_to = true;
    return read_number(w, i, out.to);
}

// "handle N": a window handle, as wide as a pointer.
int32_t read_handle(const std::vector<std::string>& w, size_t& i, MediaCommand& out) {
    if (i + 1 >= w.size()) return kMediaMissingValue;
    char* end = nullptr;
    errno = 0;
    long long h = std::strtoll(w[++i].c_str(), &end, 10);
    // The end check rejects trailing characters, and errno catches a value beyond the long long
    // range.
    if (*end != '\0' || errno != 0 || w[i].empty()) return kMediaBadNumber;
    out.handle = h;
    return 0;
}

// "destination [at] X Y W H".
int32_t read_destination(const std::vector<std::string>& w, size_t& i, MediaCommand& out) {
    // "at" is optional. Each element of `values` then takes the next number in order.
    if (i + 1 < w.size() && lower(w[i + 1]) == "at") i++;
    for (int32_t& value : out.values)
        if (int32_t err = read_number(w, i, value); err != 0) return err;
    out.value_count = 4;
    return 0;
}

// The keyword w[i] of the command's verb, and the values it takes (i moves
// past them); an error, or 0.
int32_t parse_keyword(const std::vector<std::string>& w, size_t& i, MediaCommand& out) {
    const std::string k = lower(w[i]);
    const std::string& verb = out.verb;
    // wait/notify are tested before the status item, so "status cd wait mode" still takes "mode"
    // as the item.
    if (k == "wait" || k == "notify") {
        out.wait = out.wait || k == "wait";
        return 0;
    }
    if (verb == "play" && k == "from") {
        out.has_from = true;
        return read_number(w, i, out.from);
    }
    if ((verb == "play" || verb == "seek") && k == "to") return read_to(w, i, out);
    if (verb == "play" && k == "window") {
        out.window = true;
        return 0;
    }
    // Only the first unmatched word becomes the item; a second one falls through to
    // kMediaBadKeyword.
    if (verb == "status" && out.item.empty()) {
        out.item = k;
        return 0;
    }
    // "set cd time format ms" gives item "time format ms", with i left on "ms".
    if (verb == "set" && k == "time" && i + 2 < w.size() && lower(w[i + 1]) == "format") {
        out.item = "time format " + lower(w[i + 2]);
        i += 2;
        return 0;
    }
    if (verb == "window" && k == "handle") return read_handle(w, i, out);
    if (verb == "put" && k == "destination") return read_destination(w, i, out);
    return kMediaBadKeyword;
}

}  // namespace

int32_t parse_media_command(const char* text, MediaCommand& out) {
    // Resets every field, so nothing from an earlier parse survives an error return.
    out = MediaCommand();
    if (!text) return kMediaBadCommand;
    std::string s = trim_spaces(text);
    // With no blank, substr(0, npos) takes the whole string as the verb and rest is empty.
    size_t space = s.find_first_of(" \t\r\n");
    out.verb = lower(s.substr(0, space));
    std::string rest = space == std::string::npos ? "" : s.substr(space + 1);
    static const char* const kVerbs[] = {"open", "close", "play", "stop", "seek", "status", "set", "window", "put"};
    bool known = false;
    for (const char* v : kVerbs) known = known || out.verb == v;
    if (!known) return kMediaBadCommand;
    // Open keeps its unsplit remainder because a file name may contain spaces.
    if (out.verb == "open") return parse_open(rest, out);

    std::vector<std::string> w = words_of(rest);
    if (w.empty()) return kMediaMissingValue;
    out.device = lower(w[0]);
    // parse_keyword moves i onto the last value it consumed; the loop's increment then steps past
    // it.
    for (size_t i = 1; i < w.size(); i++)
        if (int32_t err = parse_keyword(w, i, out); err != 0) return err;
    // Status and set are incomplete without an item.
    if (out.verb == "status" && out.item.empty()) return kMediaMissingValue;
    if (out.verb == "set" && out.item.empty()) return kMediaMissingValue;
    return 0;
}

}  // namespace zel::core
