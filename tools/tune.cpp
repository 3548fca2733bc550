// The tune compiler: text in the notation of tune.h to a format-1 Standard
// MIDI File, 480 ticks to the quarter note, a tempo track first.
#include "tools/tune.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <map>

namespace zel::tools {

namespace {

// Division of the quarter note, written into the header; every length derives from it, so /8 is
// 240 ticks and /32 is 60.
constexpr int kTicksPerQuarter = 480;
// Counts note-on and note-off events over the whole tune, two for each sounded key.
constexpr size_t kMaxEvents = 200000;  // a tune larger than this is a mistake
// 2^27 ticks, checked after each step, so even one more length and its note-off stay within the 28
// bits of an SMF variable-length delta.
constexpr int64_t kMaxTicks = int64_t(1) << 27;
// Nesting limit for repeat blocks, checked in repeat() before the body is entered.
constexpr int kMaxDepth = 8;
constexpr int kMaxParts = 15;
// Bounds work that does not advance time, such as nested empty repeats, which the tick limit never
// catches.
constexpr uint64_t kMaxSteps = 2000000;  // tokens read, repeats counted: no endless empty repeats

// One three-byte channel message at an absolute tick; write() sorts a part's events and turns the
// ticks into deltas.
struct Event {
    int64_t tick;
    // Sort key within a tick: 0 for note-offs, 1 for note-ons, so a note ending where another
    // begins is released first.
    int order;  // note-offs before note-ons at the same tick
    uint8_t bytes[3];
    int size;
};

// One per part statement; write() emits each as a track of its own after the tempo track.
struct Part {
    std::string name;
    int channel = 0;
    int program = 0;
    bool drums = false;
    int volume = 100;
    // Lets write() pad the track so trailing rests still count toward its length.
    int64_t end = 0;  // the tick after its last note or rest
    std::vector<Event> events;
};

struct Token {
    std::string text;
    int line;
};

// General MIDI percussion keys for the drum names; key_of looks here first in a drums part.
const std::map<std::string, int>& drum_keys() {
    static const std::map<std::string, int> keys = {
        {"kick", 36},     {"rim", 37},     {"snare", 38},      {"clap", 39},   {"hat", 42},
        {"pedalhat", 44}, {"openhat", 46}, {"tom1", 50},       {"tom2", 47},   {"tom3", 43},
        {"crash", 49},    {"ride", 51},    {"tambourine", 54}, {"shaker", 70}, {"triangle", 81},
    };
    return keys;
}

// Single-use: run() tokenizes, parses and writes once. Every stage checks ok(), so the first error
// stops all loops.
class Compiler {
  public:
    Compiler(const std::string& name, std::vector<std::string>& errors) : name_(name), errors_(errors) {}

    // Statements consume tokens by advancing i; on success the SMF bytes go to smf.
    bool run(const std::string& text, std::vector<uint8_t>& smf) {
        tokenize(text);
        size_t i = 0;
        while (i < tokens_.size() && ok()) statement(i);
        if (!ok()) return false;
        // A text holding only a tempo statement has no tracks to write.
        if (parts_.empty()) return error(0, "the tune has no part");
        write(smf);
        return true;
    }

  private:
    std::string name_;
    // ok() means this vector is empty, so the compiler must be given an empty one; compile_tune
    // passes a fresh local.
    std::vector<std::string>& errors_;
    std::vector<Token> tokens_;
    std::vector<Part> parts_;
    // Kept when the text has no tempo statement.
    int tempo_ = 120;
    // The current part's place and manner.
    int64_t tick_ = 0;
    // Note length in ticks. It persists from note to note and is reset per part in start_part.
    int length_ = kTicksPerQuarter;
    int velocity_ = 80;
    // Neither counter is reset between parts, so their limits apply to the whole tune.
    size_t events_ = 0;
    uint64_t steps_ = 0;

    bool ok() const { return errors_.empty(); }
    bool error(int line, const std::string& why) {
        errors_.push_back(name_ + ":" + std::to_string(line) + ": " + why);
        return false;
    }

    // Braces, brackets and bar lines become tokens even when glued to words, so "[C4" gives "["
    // and "C4". A '#' only starts a comment at the start of a token; inside a word the scan at 241
    // keeps it, so "C#4" stays whole.
    void tokenize(const std::string& text) {
        int line = 1;
        size_t i = 0;
        while (i < text.size()) {
            char c = text[i];
            // Newlines are handled before the isspace branch so the line count advances.
            if (c == '\n') {
                line++;
                i++;
            } else if (c == '#') {
                while (i < text.size() && text[i] != '\n') i++;
            } else if (std::isspace(uint8_t(c))) {
                i++;
            } else if (c == '{' || c == '}' || c == '[' || c == ']' || c == '|') {
                tokens_.push_back({std::string(1, c), line});
                i++;
            } else {
                size_t s = i;
                while (i < text.size() && !std::isspace(uint8_t(text[i])) &&
                       std::string("{}[]|").find(text[i]) == std::string::npos)
                    i++;
                tokens_.push_back({text.substr(s, i - s), line});
            }
        }
    }

    // Reads the token after i and leaves i on it; callers step past it. For example, "tempo 96x"
    // is refused because strtol stops at 'x'. Errors carry the keyword's line.
    bool number(size_t& i, int low, int high, int& out, const char* what) {
        int line = tokens_[i].line;
        if (i + 1 >= tokens_.size()) return error(line, std::string("expected ") + what);
        const std::string& t = tokens_[++i].text;
        char* end = nullptr;
        long v = std::strtol(t.c_str(), &end, 10);
        if (t.empty() || *end || t.size() > 6 || v < low || v > high)
            return error(line, std::string(what) + " must be " + std::to_string(low) + " to " + std::to_string(high) +
                                   ", not '" + t + "'");
        out = int(v);
        return true;
    }

    void statement(size_t& i) {
        const Token& t = tokens_[i];
        if (t.text == "tempo") {
            // The tempo becomes a single event in track 0, shared by all parts, so it cannot
            // change once a part has started.
            if (!parts_.empty()) {
                error(t.line, "the tempo comes before the first part");
                return;
            }
            // Step past the number.
            if (number(i, 20, 400, tempo_, "a tempo")) i++;
        } else if (t.text == "part") {
            start_part(i);
        } else if (parts_.empty()) {
            error(t.line, "'" + t.text + "' before the first part");
        } else {
            // At depth 0 the music runs until the next part or tempo keyword, which the next
            // statement() call handles.
            music(i, 0);
        }
    }

    void start_part(size_t& i) {
        int line = tokens_[i].line;
        // Needs both the name and the instrument token after "part".
        if (i + 2 >= tokens_.size()) {
            error(line, "expected: part NAME INSTRUMENT");
            return;
        }
        if (int(parts_.size()) == kMaxParts) {
            error(line, "at most " + std::to_string(kMaxParts) + " parts");
            return;
        }
        Part p;
        p.name = tokens_[i + 1].text;
        std::string inst = tokens_[i + 2].text;
        i += 3;
        // Channel 9 is the General MIDI percussion channel. Every drums part shares it.
        if (inst == "drums") {
            p.drums = true;
            p.channel = 9;
        } else {
            char* end = nullptr;
            // A bare number from 1 to 128 is a program; anything else is looked up by name.
            // Programs are stored 0-based.
            long v = std::strtol(inst.c_str(), &end, 10);
            if (!inst.empty() && !*end && v >= 1 && v <= 128) {
                p.program = int(v) - 1;
            } else {
                auto& list = tune_instruments();
                auto it =
                    std::find_if(list.begin(), list.end(), [&](const TuneInstrument& x) { return inst == x.name; });
                if (it == list.end()) {
                    error(line, "unknown instrument '" + inst + "'");
                    return;
                }
                p.program = it->program - 1;
            }
            int melodic = 0;
            for (const Part& q : parts_) melodic += !q.drums;
            // Melodic parts take channels in order, skipping 9: the tenth melodic part (nine
            // before it) gets channel 10.
            p.channel = melodic < 9 ? melodic : melodic + 1;
        }
        parts_.push_back(p);
        // Each part starts at tick 0 with a quarter-note length and velocity 80 (mf).
        tick_ = 0;
        length_ = kTicksPerQuarter;
        velocity_ = 80;
    }

    // Notes, chords, rests, loudness and repeats up to the next statement
    // (or the closing brace of a repeat).
    void music(size_t& i, int depth) {
        while (i < tokens_.size() && ok()) {
            const Token& t = tokens_[i];
            // Each visit counts, so a repeat body counts once per pass.
            if (++steps_ > kMaxSteps) {
                error(t.line, "the tune is too long");
                return;
            }
            // Leaves i on the ending token: statement() reads part/tempo, and repeat() steps over
            // '}'.
            if (ends_music(t, depth)) return;
            music_token(i, depth);
        }
        // Tokens ran out inside a repeat, so its body was never closed.
        if (depth > 0 && ok()) error(tokens_.empty() ? 0 : tokens_.back().line, "a repeat without its '}'");
    }

    // A statement or a '}' ends the music; either is wrong at some depths.
    bool ends_music(const Token& t, int depth) {
        if (t.text == "part" || t.text == "tempo") {
            if (depth > 0) error(t.line, "'" + t.text + "' inside a repeat");
            return true;
        }
        if (t.text == "}") {
            // Still returns true so the loop stops; the recorded error then ends run().
            if (depth == 0) error(t.line, "'}' without a repeat");
            return true;
        }
        return false;
    }

    // A bar line, volume, repeat, chord, loudness or note at token i.
    void music_token(size_t& i, int depth) {
        const Token& t = tokens_[i];
        if (t.text == "|") {
            i++;
        } else if (t.text == "volume") {
            int v;
            // Only one volume event is written at the start of the track, so the part's last
            // volume statement wins.
            if (number(i, 0, 127, v, "a volume")) parts_.back().volume = v;
            i++;
        } else if (t.text == "repeat") {
            repeat(i, depth);
        } else if (t.text == "[") {
            chord(i);
        } else if (!dynamic(t.text)) {
            note(i);
        } else {
            i++;
        }
    }

    // Sets velocity_ as a side effect; it affects only notes that follow.
    bool dynamic(const std::string& s) {
        static const std::map<std::string, int> levels = {{"pp", 32}, {"p", 48},  {"mp", 64},
                                                          {"mf", 80}, {"f", 100}, {"ff", 120}};
        auto it = levels.find(s);
        if (it == levels.end()) return false;
        velocity_ = it->second;
        return true;
    }

    // Plays the body count times by rewinding i to the token after '{'. Length and loudness carry
    // over from pass to pass.
    void repeat(size_t& i, int depth) {
        int line = tokens_[i].line;
        int count;
        if (!number(i, 1, 64, count, "a repeat count")) return;
        i++;
        if (i >= tokens_.size() || tokens_[i].text != "{") {
            error(line, "expected '{' after the repeat count");
            return;
        }
        if (depth + 1 > kMaxDepth) {
            error(line, "repeats nested too deep");
            return;
        }
        size_t body = ++i;
        for (int k = 0; k < count && ok(); k++) {
            i = body;
            music(i, depth + 1);
        }
        // After the last pass music() has stopped on the '}'.
        if (ok()) i++;  // the '}'
    }

    // A length suffix "/N" and dots; the text before it is returned in `head`.
    bool split_length(const Token& t, std::string& head) {
        // Without a slash the whole token is the head and length_ stays as it was. For example,
        // "E4/8." gives head "E4", rest "8" and one dot: 240 + 120 = 360 ticks.
        size_t slash = t.text.find('/');
        head = t.text.substr(0, slash);
        if (slash == std::string::npos) return true;
        std::string rest = t.text.substr(slash + 1);
        int dots = 0;
        while (!rest.empty() && rest.back() == '.') {
            rest.pop_back();
            dots++;
        }
        static const std::map<std::string, int> lengths = {{"1", 4 * kTicksPerQuarter},  {"2", 2 * kTicksPerQuarter},
                                                           {"4", kTicksPerQuarter},      {"8", kTicksPerQuarter / 2},
                                                           {"16", kTicksPerQuarter / 4}, {"32", kTicksPerQuarter / 8}};
        auto it = lengths.find(rest);
        // At most two dots: "/4.." is 480 + 240 + 120 = 840 ticks.
        if (it == lengths.end() || dots > 2) return error(t.line, "bad length in '" + t.text + "'");
        int len = it->second, add = len / 2;
        for (int d = 0; d < dots; d++, add /= 2) len += add;
        // Set for rests and chords too, and kept for the tokens after.
        length_ = len;
        return true;
    }

    // Returns a MIDI key, or -1 after recording an error. For example, "C#4" is 0 + 1 + 12 × (4 +
    // 1) = 61, and "A4" is 69.
    int key_of(const Token& t, const std::string& head) {
        if (parts_.back().drums) {
            auto it = drum_keys().find(head);
            if (it != drum_keys().end()) return it->second;
            // "n36" names key 36 directly; only the digits after the 'n' count.
            if (head.size() > 1 && head[0] == 'n') {
                char* end = nullptr;
                long v = std::strtol(head.c_str() + 1, &end, 10);
                if (!*end && v >= 0 && v <= 127) return int(v);
            }
            error(t.line, "unknown drum '" + head + "'");
            return -1;
        }
        static const int steps[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
        // Letter, optional accidental, one octave digit.
        if (head.size() < 2 || head.size() > 3) {
            error(t.line, "not a note: '" + t.text + "'");
            return -1;
        }
        // Lower-case letters are accepted, and a 'b' after the letter is a flat, so "bb3" is B
        // flat 3.
        char letter = char(std::toupper(uint8_t(head[0])));
        if (letter < 'A' || letter > 'G') {
            error(t.line, "not a note: '" + t.text + "'");
            return -1;
        }
        int key = steps[letter - 'A'];
        size_t at = 1;
        if (head[at] == '#') key++, at++;
        else if (head[at] == 'b') key--, at++;
        if (at + 1 != head.size() || !std::isdigit(uint8_t(head[at]))) {
            error(t.line, "not a note: '" + t.text + "'");
            return -1;
        }
        key += 12 * (head[at] - '0' + 1);
        // In octave 9 only keys up to G9 (127) fit; "G#9" gives 128.
        if (key < 0 || key > 127) {
            error(t.line, "note out of range: '" + t.text + "'");
            return -1;
        }
        return key;
    }

    // Past the limit the counter still rises, but the error is recorded only once.
    void add(int64_t tick, int order, uint8_t a, uint8_t b, uint8_t c) {
        if (++events_ > kMaxEvents) {
            if (events_ == kMaxEvents + 1) error(0, "the tune has too many notes");
            return;
        }
        parts_.back().events.push_back({tick, order, {a, b, c}, 3});
    }

    bool advance(int line) {
        tick_ += length_;
        parts_.back().end = tick_;
        // Checked after the move, so tick_ may exceed the limit by one length before the tune is
        // refused.
        if (tick_ > kMaxTicks) return error(line, "the tune is too long");
        return true;
    }

    // Every key of a chord shares the start, the length and the velocity.
    void sound(const std::vector<int>& keys, int line) {
        uint8_t ch = uint8_t(parts_.back().channel);
        // Notes sound a little short of their length, so repeated notes part.
        int64_t off = tick_ + std::max(1, length_ * 15 / 16);
        for (int k : keys) {
            add(tick_, 1, uint8_t(0x90 | ch), uint8_t(k), uint8_t(velocity_));
            add(off, 0, uint8_t(0x80 | ch), uint8_t(k), 0);
        }
        // One advance per chord, not one per key.
        advance(line);
    }

    void note(size_t& i) {
        const Token& t = tokens_[i++];
        std::string head;
        if (!split_length(t, head)) return;
        // A rest writes no events but moves the part's end.
        if (head == "r") {
            advance(t.line);
            return;
        }
        int key = key_of(t, head);
        if (key >= 0) sound({key}, t.line);
    }

    // Chord keys carry no length of their own; a length comes only after the ']'.
    void chord(size_t& i) {
        int line = tokens_[i].line;
        std::vector<int> keys;
        for (i++; i < tokens_.size() && tokens_[i].text != "]" && ok(); i++) {
            std::string head;
            if (tokens_[i].text.find('/') != std::string::npos) {
                error(tokens_[i].line, "a length goes after the chord's ']'");
                return;
            }
            int k = key_of(tokens_[i], tokens_[i].text);
            if (k >= 0) keys.push_back(k);
        }
        if (!ok()) return;
        if (i >= tokens_.size()) {
            error(line, "a chord without its ']'");
            return;
        }
        i++;  // ']'
        // A length right after the bracket: "]/2".
        if (i < tokens_.size() && !tokens_[i].text.empty() && tokens_[i].text[0] == '/') {
            std::string head;
            if (!split_length(tokens_[i], head)) return;
            i++;
        }
        // Checked after the length, so "[]/2" is refused here.
        if (keys.empty()) {
            error(line, "an empty chord");
            return;
        }
        sound(keys, line);
    }

    // Big-endian, as SMF chunk lengths are.
    static void put32(std::vector<uint8_t>& v, uint32_t x) {
        for (int s = 24; s >= 0; s -= 8) v.push_back(uint8_t(x >> s));
    }
    // SMF variable-length quantity: seven bits a byte, most significant first, bit 7 set on all
    // but the last. For example, 480 = 0x1E0 becomes 83 60.
    static void put_var(std::vector<uint8_t>& v, uint32_t x) {
        uint8_t b[5];
        int n = 0;
        b[n++] = uint8_t(x & 0x7F);
        while (x >>= 7) b[n++] = uint8_t(0x80 | (x & 0x7F));
        while (n > 0) v.push_back(b[--n]);
    }
    // Writes a track chunk: its tag, the body length, then the body.
    static void chunk(std::vector<uint8_t>& smf, const std::vector<uint8_t>& body) {
        for (char c : std::string("MTrk")) smf.push_back(uint8_t(c));
        put32(smf, uint32_t(body.size()));
        smf.insert(smf.end(), body.begin(), body.end());
    }

    void write(std::vector<uint8_t>& smf) {
        smf.clear();
        for (char c : std::string("MThd")) smf.push_back(uint8_t(c));
        put32(smf, 6);
        uint16_t tracks = uint16_t(parts_.size() + 1);
        // Format 1, the track count (parts plus the tempo track), then the division.
        for (int x : {0, 1, tracks >> 8, tracks & 255, kTicksPerQuarter >> 8, kTicksPerQuarter & 255})
            smf.push_back(uint8_t(x));
        // Microseconds per quarter: tempo 120 gives 500000.
        uint32_t us = uint32_t(60000000 / tempo_);
        std::vector<uint8_t> t0 = {0, 0xFF, 0x51, 3, uint8_t(us >> 16), uint8_t(us >> 8), uint8_t(us),
                                   0, 0xFF, 0x2F, 0};
        chunk(smf, t0);
        for (Part& p : parts_) {
            std::vector<uint8_t> body;
            uint8_t ch = uint8_t(p.channel);
            // Drums get no program change; channel 9 already selects percussion.
            if (!p.drums) {
                body.insert(body.end(), {0, uint8_t(0xC0 | ch), uint8_t(p.program)});
            }
            // Controller 7, channel volume, at delta 0.
            body.insert(body.end(), {0, uint8_t(0xB0 | ch), 7, uint8_t(p.volume)});
            // The stable sort keeps insertion order within the same tick and kind, so a chord's
            // keys stay as written.
            std::stable_sort(p.events.begin(), p.events.end(), [](const Event& a, const Event& b) {
                return a.tick != b.tick ? a.tick < b.tick : a.order < b.order;
            });
            int64_t at = 0;
            for (const Event& e : p.events) {
                put_var(body, uint32_t(e.tick - at));
                at = e.tick;
                body.insert(body.end(), e.bytes, e.bytes + e.size);
            }
            // The track ends when its last note or rest does.
            put_var(body, uint32_t(std::max(p.end, at) - at));
            body.insert(body.end(), {0xFF, 0x2F, 0});
            chunk(smf, body);
        }
    }
};

}  // namespace

// Programs are 1-based; start_part subtracts 1 when it stores them.
const std::vector<TuneInstrument>& tune_instruments() {
    static const std::vector<TuneInstrument> list = {
        {"piano", 1},        {"epiano", 5},      {"harpsichord", 7},  {"celesta", 9},      {"glockenspiel", 10},
        {"musicbox", 11},    {"vibraphone", 12}, {"marimba", 13},     {"xylophone", 14},   {"bells", 15},
        {"dulcimer", 16},    {"organ", 20},      {"accordion", 22},   {"guitar", 25},      {"steelguitar", 26},
        {"bass", 33},        {"fingerbass", 34}, {"fretless", 36},    {"violin", 41},      {"viola", 42},
        {"cello", 43},       {"contrabass", 44}, {"tremolo", 45},     {"pizzicato", 46},   {"harp", 47},
        {"timpani", 48},     {"strings", 49},    {"slowstrings", 50}, {"choir", 53},       {"voice", 54},
        {"trumpet", 57},     {"trombone", 58},   {"tuba", 59},        {"horn", 61},        {"brass", 62},
        {"sax", 66},         {"oboe", 69},       {"englishhorn", 70}, {"bassoon", 71},     {"clarinet", 72},
        {"piccolo", 73},     {"flute", 74},      {"recorder", 75},    {"panflute", 76},    {"bottle", 77},
        {"shakuhachi", 78},  {"whistle", 79},    {"ocarina", 80},     {"pad", 89},         {"warmpad", 90},
        {"sitar", 105},      {"banjo", 106},     {"shamisen", 107},   {"koto", 108},       {"kalimba", 109},
        {"bagpipe", 110},    {"fiddle", 111},    {"shanai", 112},     {"tinklebell", 113}, {"agogo", 114},
        {"steeldrums", 115}, {"woodblock", 116}, {"taiko", 117},      {"tom", 118},        {"synthdrum", 119},
    };
    return list;
}

// Compiles into a fresh error vector, so errors already in the caller's vector neither stop
// compiling nor are lost; new messages are appended after them.
bool compile_tune(const std::string& text, const std::string& name, std::vector<uint8_t>& smf,
                  std::vector<std::string>& errors) {
    std::vector<std::string> mine;
    Compiler c(name, mine);
    bool ok = c.run(text, smf);
    errors.insert(errors.end(), mine.begin(), mine.end());
    if (!ok) smf.clear();
    // Success needs run() to succeed and no message to be recorded; on failure smf is left empty.
    return ok && mine.empty();
}

}  // namespace zel::tools
