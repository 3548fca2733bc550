// The tables of SSS.MKF and DATA.MKF as text: their schemas, the record
// format, and the conversions both ways.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "common/common.h"
#include "common/game_records.h"
#include "common/lines.h"
#include "tools/gamecheck.h"
#include "tools/gamesrc_internal.h"
#include "tools/joined.h"

namespace zel::tools::gsrc {

namespace {

// F describes a single word at `offset`, with count 1 and stride 1. L describes `count` words
// starting at `offset` and `stride` words apart. A count of 0 means the field runs over the whole
// entry: encode_field then allows half the table's byte capacity in values, and format_field reads
// every word of a table with no fixed record size.
FieldSpec F(const char* name, int offset, const char* kind = "") { return {name, offset, 1, 1, kind}; }
FieldSpec L(const char* name, int offset, int count, const char* kind = "", int stride = 1) {
    return {name, offset, count, stride, kind};
}

// The positional members of each spec are: the table's own name (also the key of the capacity map
// below), archive, entry number, record kind, first record number, words per record, interleaved
// record count, and fields. With an interleaved count N, word w of record i lies at i + N*w rather
// than at i*record_words + w.
std::vector<TableSpec> make_specs() {
    std::vector<TableSpec> t;
    // Scene objects number from 1, so record n is stored at index n-1 with 16 words each. Every
    // word has a field of its own.
    t.push_back({"scene_objects",
                 "SSS.MKF",
                 0,
                 "scene_object",
                 1,
                 16,
                 0,
                 {F("countdown", 0), F("x", 1), F("y", 2), F("layer", 3), F("trigger", 4, "addr"), F("auto", 5, "addr"),
                  F("state", 6), F("trigger_mode", 7), F("sprite", 8, "sprite"), F("frames_per_direction", 9),
                  F("direction", 10, "dir"), F("frame", 11), F("trigger_loop", 12), F("sprite_offset", 13),
                  F("sprite_frames", 14), F("auto_loop", 15)}});
    t.push_back({"scenes",
                 "SSS.MKF",
                 1,
                 "scene",
                 1,
                 4,
                 0,
                 {F("map", 0, "map"), F("enter", 1, "addr"), F("teleport", 2, "addr"), F("object_base", 3)}});
    // Object records number from 0 and have only the generic names w0..w6 here. A record's `type`
    // field adds the names of kItemAliases and its kin for the same words.
    t.push_back({"objects",
                 "SSS.MKF",
                 2,
                 "object",
                 0,
                 7,
                 0,
                 {F("w0", 0), F("w1", 1), F("w2", 2, "addr"), F("w3", 3, "addr"), F("w4", 4, "addr"),
                  F("w5", 5, "addr"), F("w6", 6)}});
    // The 21 stores are interleaved: item i of store s is word s + 21*i, not s*9 + i.
    t.push_back({"stores", "DATA.MKF", 0, "store", 0, 9, 21, {L("items", 0, 9, "obj")}});
    // resist takes words 27 to 31, so physical_divisor follows at 32. All 35 words are covered.
    t.push_back({"enemies",
                 "DATA.MKF",
                 1,
                 "enemy",
                 0,
                 35,
                 0,
                 {F("idle_frames", 0),
                  F("cast_frames", 1),
                  F("attack_frames", 2),
                  F("idle_period", 3),
                  F("action_frame_length", 4),
                  F("y_offset", 5),
                  F("attack_sound", 6, "sound"),
                  F("leap_sound", 7, "sound"),
                  F("cast_sound", 8, "sound"),
                  F("fall_sound", 9, "sound"),
                  F("strike_sound", 10, "sound"),
                  F("hp", 11),
                  F("experience", 12),
                  F("money", 13),
                  F("level", 14),
                  F("magic", 15, "obj"),
                  F("magic_rate", 16),
                  F("strike_status", 17, "obj"),
                  F("strike_status_rate", 18),
                  F("steal", 19, "obj"),
                  F("steal_quantity", 20),
                  F("attack", 21),
                  F("magic_strength", 22),
                  F("defence", 23),
                  F("dexterity", 24),
                  F("w25", 25),
                  F("resist_poison", 26),
                  L("resist", 27, 5),
                  F("physical_divisor", 32),
                  F("extra_action", 33),
                  F("collect_value", 34)}});
    t.push_back({"teams", "DATA.MKF", 2, "team", 0, 5, 0, {L("enemies", 0, 5, "obj")}});
    // equip takes words 11 to 16, resist 23 to 27, magic 32 to 63 and sounds 68 to 74.
    // sort_magic_slots depends on the magic slots being words 32 to 63.
    t.push_back({"roles",
                 "DATA.MKF",
                 3,
                 "role",
                 0,
                 75,
                 0,
                 {F("portrait", 0, "face"),
                  F("fighter", 1),
                  F("sprite", 2, "sprite"),
                  F("name", 3, "word"),
                  F("sweep", 4),
                  F("a5", 5),
                  F("level", 6),
                  F("max_hp", 7),
                  F("max_mp", 8),
                  F("hp", 9),
                  F("mp", 10),
                  L("equip", 11, 6, "obj"),
                  F("attack", 17),
                  F("magic_power", 18),
                  F("defence", 19),
                  F("dexterity", 20),
                  F("flee", 21),
                  F("resist_poison", 22),
                  L("resist", 23, 5),
                  F("a28", 28),
                  F("a29", 29),
                  F("a30", 30),
                  F("protector", 31, "role"),
                  L("magic", 32, 32, "obj"),
                  F("walk_frames", 64),
                  F("coop_magic", 65, "obj"),
                  F("a66", 66),
                  F("a67", 67),
                  L("sounds", 68, 7, "sound")}});
    t.push_back({"magic",
                 "DATA.MKF",
                 4,
                 "magic",
                 0,
                 16,
                 0,
                 {F("effect", 0), F("type", 1), F("x_offset", 2), F("y_offset", 3), F("lift", 4), F("frame_delay", 5),
                  F("leave_mark", 6), F("lead_in", 7), F("repeats", 8), F("shake_frames", 9), F("wave", 10),
                  F("w11", 11), F("cost", 12), F("power", 13), F("element", 14), F("sound", 15, "sound")}});
    t.push_back({"fields", "DATA.MKF", 5, "field", 0, 6, 0, {F("wave", 0), L("elements", 1, 5)}});
    // The 20 level/magic pairs interleave within a record: the levels are words 0, 2, …, 38 and
    // the magic are words 1, 3, …, 39.
    t.push_back(
        {"learning", "DATA.MKF", 6, "learning", 0, 40, 0, {L("level", 0, 20, "", 2), L("magic", 1, 20, "obj", 2)}});
    t.push_back({"fighter_effects", "DATA.MKF", 11, "fighter_effect", 0, 2, 0, {F("sparkle", 0), F("strike", 1)}});
    // Formations number from 1. Each record holds 5 points as x at words 0, 2, …, 8 and y at words
    // 1, 3, …, 9.
    t.push_back({"formations", "DATA.MKF", 13, "formation", 1, 10, 0, {L("x", 0, 5, "", 2), L("y", 1, 5, "", 2)}});
    // One record holding the whole entry: the points needed to leave each level.
    t.push_back({"levels", "DATA.MKF", 14, "levels", 0, 0, 0, {L("points", 0, 0)}});
    // The game's tables, which the entries must fit.
    const std::map<std::string, long> capacity = {
        {"scene_objects", zel::common::kStoreBytes},
        {"scenes", zel::common::kScenes * long(sizeof(zel::common::SceneRecord))},
        {"objects", zel::common::kObjects * long(sizeof(zel::common::ObjectRecord))},
        {"stores", zel::common::kStores * zel::common::kStorePlaces * long(sizeof(int16_t))},
        {"enemies", zel::common::kEnemyTableBytes},
        {"teams", zel::common::kTeamTableBytes},
        {"roles", zel::common::kRoleAttributes * zel::common::kRoles * long(sizeof(int16_t))},
        {"magic", zel::common::kMagicTableBytes},
        {"fields", zel::common::kFieldTableBytes},
        {"learning",
         zel::common::kLearnEntries * zel::common::kLearnRoles * long(sizeof(zel::common::LevelMagicEntry))},
        {"fighter_effects", zel::common::kFighterEffects * long(sizeof(zel::common::FighterEffectRecord))},
        {"formations", zel::common::kEnemyPositions * long(sizeof(zel::common::Point16))},
        {"levels", zel::common::kLevelTableBytes},
    };
    // map::at throws std::out_of_range for a table name missing from the map, so every table
    // pushed above needs a capacity entry.
    for (auto& spec : t) spec.capacity = capacity.at(spec.file);
    return t;
}

// Each name stands for one bit; Resolver::one turns a name into 1 << bit. For example, "usable |
// sellable" becomes 1 + 32 = 33.
const std::vector<FlagName> kItemFlags = {{"usable", 0},      {"equipable", 1}, {"throwable", 2}, {"consumed", 3},
                                          {"whole_party", 4}, {"sellable", 5},  {"role0", 6},     {"role1", 7},
                                          {"role2", 8},       {"role3", 9},     {"role4", 10},    {"role5", 11}};
// Bit 2 has no name here, so it can only be given as a number.
const std::vector<FlagName> kMagicFlags = {{"world", 0}, {"battle", 1}, {"enemies", 3}, {"whole_side", 4}};

// Alias names for object records whose type is item. Each names one of the words w0 to w6 and
// gives its value kind; "addr" values may be script labels.
const std::vector<FieldSpec> kItemAliases = {F("picture", 0),       F("price", 1),         F("use", 2, "addr"),
                                             F("equip", 3, "addr"), F("throw", 4, "addr"), F("description", 5, "addr"),
                                             F("flags", 6)};
const std::vector<FieldSpec> kMagicAliases = {F("magic", 0, "magic"), F("effect", 2, "addr"), F("use", 3, "addr"),
                                              F("description", 5, "addr"), F("flags", 6)};
const std::vector<FieldSpec> kEnemyAliases = {F("enemy", 0, "enemy"), F("resistance", 1), F("round", 2, "addr"),
                                              F("defeat", 3, "addr"), F("turn", 4, "addr")};
const std::vector<FieldSpec> kPoisonAliases = {F("level", 0), F("colour", 1), F("script", 4, "addr")};
const std::vector<FieldSpec> kRoleAliases = {F("cover", 2, "addr"), F("help", 3, "addr")};

// Produces the "path:line: " prefix that starts every error message.
std::string where(const std::string& path, int line) { return path + ":" + std::to_string(line) + ": "; }

// For example, "scene_objects" becomes "the scene objects table".
std::string table_name(const TableSpec& spec) {
    std::string name = spec.file;
    std::replace(name.begin(), name.end(), '_', ' ');
    return "the " + name + " table";
}

// Base 0 makes strtol accept decimal, 0x hex and leading-zero octal, so "010" reads as 8. An
// embedded NUL is rejected because c_str would stop the parse there and leave `end` on the NUL, so
// "1\0x" would otherwise pass. Trailing text and out-of-range values (ERANGE) fail too. `v` may be
// written even on failure.
bool parse_number(const std::string& s, long& v) {
    if (s.empty() || s.find('\0') != std::string::npos) return false;
    char* end = nullptr;
    errno = 0;
    v = std::strtol(s.c_str(), &end, 0);
    return *end == '\0' && errno == 0;
}

// Returns the first field with that name, or nullptr. The pointer points into `fields`.
const FieldSpec* find_field(const std::vector<FieldSpec>& fields, const std::string& name) {
    for (const auto& f : fields)
        if (name == f.name) return &f;
    return nullptr;
}

// A name starts with neither a digit nor '-', and holds letters, digits, '_' or bytes of 0x80 and
// above, so UTF-8 letters pass. A name like "12" is therefore kept apart from a record number.
bool is_name(const std::string& s) {
    if (s.empty() || std::isdigit(static_cast<unsigned char>(s[0])) || s[0] == '-') return false;
    return std::ranges::all_of(s, [](unsigned char c) { return std::isalnum(c) || c == '_' || c >= 0x80; });
}

}  // namespace

// The specs are built once, on the first call; the function-local static's initialisation is
// thread-safe in C++.
const std::vector<TableSpec>& table_specs() {
    static const std::vector<TableSpec> specs = make_specs();
    return specs;
}

// Returns the first spec whose archive and entry number match, or nullptr when that archive entry
// is not a table.
const TableSpec* table_for(const std::string& archive, int entry) {
    for (const auto& t : table_specs())
        if (archive == t.archive && entry == t.entry) return &t;
    return nullptr;
}

// Returns nullptr for an empty or unknown type; encode_record treats the latter as an error.
const std::vector<FieldSpec>* object_aliases(const std::string& type) {
    if (type == "item") return &kItemAliases;
    if (type == "magic") return &kMagicAliases;
    if (type == "enemy") return &kEnemyAliases;
    if (type == "poison") return &kPoisonAliases;
    if (type == "role") return &kRoleAliases;
    return nullptr;
}

// Only items and magic have flag names. Every other type resolves flags from numbers alone.
const std::vector<FlagName>* object_flags(const std::string& type) {
    if (type == "item") return &kItemFlags;
    if (type == "magic") return &kMagicFlags;
    return nullptr;
}

namespace {

// Where a line of a table source is, and what it adds to the table.
struct TableLine {
    // TableLine holds only references, so it must not outlive the parse_table call that builds one
    // per source line.
    const std::string& path;
    int number;
    const TableSpec& spec;
    RawTable& out;
    std::vector<std::string>& errors;

    void error(const std::string& text) { errors.push_back(where(path, number) + text); }
};

// A record header: [kind N name].
void parse_record_header(TableLine& at, const std::string& line) {
    // The text between the brackets splits on whitespace into up to three tokens. A fourth token
    // is reported as an error.
    const TableSpec& spec = at.spec;
    if (line.back() != ']') return at.error("a record header ends with ']'");
    std::istringstream hs(line.substr(1, line.size() - 2));
    std::string kind, num, name, extra;
    hs >> kind >> num >> name >> extra;
    long n;
    if (kind != spec.kind)
        return at.error("expected a [" + std::string(spec.kind) + " N] record, found [" + kind + "]");
    // A table with no fixed record size holds a single record, so "[levels]" is taken as record 0.
    if (spec.record_words == 0) num = num.empty() ? "0" : num;
    if (!parse_number(num, n) || n < 0 || n > 100000) return at.error("bad record number '" + num + "'");
    // This check applies only when max_records() is nonzero and the table is not interleaved. A
    // record number n must then lie between first and first + max_records() - 1. Interleaved
    // tables are checked later, in encode_record.
    if (spec.max_records() && !spec.strided_records && n - spec.first >= spec.max_records())
        return at.error(spec.kind + (" " + num) + " lies beyond " + table_name(spec) + ", which holds " +
                        grouped(spec.capacity) + " bytes: " + spec.kind + " " + std::to_string(spec.first) + " to " +
                        std::to_string(spec.first + spec.max_records() - 1));
    if (!name.empty() && !is_name(name)) return at.error("'" + name + "' is not a name (letters, digits, _)");
    if (!extra.empty()) return at.error("a record header is [kind N name]");
    // A duplicate number is reported, but the record is still added so that its fields are parsed
    // and checked like any other.
    for (const auto& r : at.out.records)
        if (r.number == n) at.error("record " + num + " is given twice");
    // The header's line is kept in the record so table_line can point back at it.
    at.out.records.push_back({int(n), name, at.number, {}});
}

// count = N or size = N, checked before anything is laid out for it.
void parse_extent(TableLine& at, const std::string& key, const std::string& value) {
    // count is in records and becomes bytes as v * 2 * record_words, so count = 10 for scenes (4
    // words) asks for 80 bytes. size is already in bytes. A value over capacity is reported and
    // not stored, so the table keeps whatever extent it had.
    const TableSpec& spec = at.spec;
    long v;
    if (!parse_number(value, v) || v < 0 || v > 16 * 1024 * 1024) return at.error(key + " must be a number");
    long bytes = key == "size" ? v : v * 2 * spec.record_words;
    if (bytes > spec.capacity)
        return at.error(key + " = " + value + " asks for " + grouped(bytes) + " bytes; " + table_name(spec) +
                        " holds " + grouped(spec.capacity) + " (" + grouped(bytes - spec.capacity) + " too many)");
    (key == "count" ? at.out.count : at.out.size) = v;
    (key == "count" ? at.out.count_line : at.out.size_line) = at.number;
}

// tail = hex bytes after the records.
void parse_tail(TableLine& at, const std::string& value) {
    // The line is remembered before the bytes are parsed, so even a faulty tail can be blamed.
    // Later tail lines append to the earlier ones.
    at.out.tail_line = at.number;
    std::istringstream ts(value);
    std::string b;
    long v;
    while (ts >> b) {
        // Each token is one or two hex digits; "0x" is prepended so strtol reads it in base 16.
        // "0a ff" gives 10 and 255, while "00ff" and "-1" fail. Bytes before a bad token are kept.
        if (!parse_number("0x" + b, v) || v < 0 || v > 255 || b.size() > 2)
            return at.error("tail holds hex bytes, not '" + b + "'");
        at.out.tail.push_back(uint8_t(v));
    }
}

// field = value, value...
void parse_field(TableLine& at, const std::string& key, const std::string& value) {
    // Values split on commas and are trimmed, so "1, x ,2" gives 1, x, 2. An empty middle item
    // such as in "1,,2" is kept and fails later, when it is resolved.
    RawField f{key, {}, at.number};
    std::string item;
    std::istringstream vs(value);
    while (std::getline(vs, item, ',')) f.items.push_back(zel::common::trim(item));
    // "x =" yields no items and "x = ," yields one empty item; both count as no value.
    if (f.items.empty() || (f.items.size() == 1 && f.items[0].empty())) return at.error("'" + key + "' has no value");
    at.out.records.back().fields.push_back(f);
}

// Every line reaching here is already trimmed and non-empty. Once a record header has been seen,
// every key is taken as a field of the latest record. A count, size or tail written after the
// first header therefore ends up as an unknown field.
void parse_table_line(TableLine& at, const std::string& line) {
    if (line[0] == '[') return parse_record_header(at, line);
    size_t eq = line.find('=');
    if (eq == std::string::npos) return at.error("expected 'field = value'");
    std::string key = zel::common::trim(line.substr(0, eq)), value = zel::common::trim(line.substr(eq + 1));
    if (!at.out.records.empty()) return parse_field(at, key, value);
    if (key == "count" || key == "size") parse_extent(at, key, value);
    else if (key == "tail") parse_tail(at, value);
    else at.error("'" + key + "' before the first record");
}

}  // namespace

// Returns true only if this call added no errors; earlier entries in `errors` are kept. Line
// numbers count the entries of uncommented_lines from 1.
bool parse_table(const std::string& path, const std::string& text, const TableSpec& spec, RawTable& out,
                 std::vector<std::string>& errors) {
    size_t before = errors.size();
    out = RawTable{};
    out.path = path;
    out.spec = &spec;
    std::vector<std::string> lines = zel::common::uncommented_lines(text);
    for (int number = 1; number <= int(lines.size()); number++) {
        std::string line = zel::common::trim(lines[size_t(number - 1)]);
        if (line.empty()) continue;
        TableLine at{path, number, spec, out, errors};
        parse_table_line(at, line);
    }
    return errors.size() == before;
}

// Fills names[prefix][name] with record numbers. The prefix is the record kind, except that
// scene_object, object and store become sobj, obj and shop. On a duplicate the first number is
// kept.
void collect_table_names(const RawTable& table, Names& names, std::vector<std::string>& errors) {
    const char* prefix = table.spec->kind;
    // Scene objects, objects and battle fields go by the assembler's prefixes.
    std::string p = prefix;
    if (p == "scene_object") p = "sobj";
    else if (p == "object") p = "obj";
    else if (p == "store") p = "shop";
    for (const auto& r : table.records) {
        if (r.name.empty()) continue;
        auto& space = names[p];
        if (space.contains(r.name)) {
            errors.push_back(where(table.path, r.line) + "the name " + p + "." + r.name + " is given twice");
            continue;
        }
        space[r.name] = r.number;
    }
}

namespace {

struct Resolver {
    const Names& names;
    const std::map<std::string, uint32_t>& labels;
    const std::vector<FlagName>* flags;

    // Resolves one value; false with a reason.
    bool value(const std::string& item, const std::string& kind, long& out, std::string& why) const {
        // Parts separated by '|' are trimmed, resolved one by one and ORed together; the first
        // part that fails fails the whole value. For item flags, "usable | consumed" gives 1 | 8 =
        // 9.
        if (item.find('|') != std::string::npos) {
            out = 0;
            std::istringstream ps(item);
            std::string part;
            while (std::getline(ps, part, '|')) {
                long v;
                if (!one(zel::common::trim(part), kind, v, why)) return false;
                out |= v;
            }
            return true;
        }
        return one(item, kind, out, why);
    }

    // The order decides ties: a numeric literal beats a flag name, and a dotted name is never
    // looked up as a label. For a field of kind "obj", a bare "x" is retried as "obj.x". That
    // retry passes an empty kind, so the recursion ends after one step.
    bool one(const std::string& item, const std::string& kind, long& out, std::string& why) const {
        if (parse_number(item, out)) return true;
        if (flags) {
            for (const auto& f : *flags)
                if (item == f.name) return out = 1L << f.bit, true;
        }
        size_t dot = item.find('.');
        if (dot != std::string::npos) return named(item.substr(0, dot), item.substr(dot + 1), out, why);
        if (kind == "addr") {
            auto it = labels.find(item);
            if (it == labels.end()) return why = "no script label '" + item + "'", false;
            out = long(it->second);
            return true;
        }
        if (!kind.empty()) return one(kind + "." + item, "", out, why);
        why = "'" + item + "' is not a number";
        return false;
    }

    // prefix.name: a record the sources name, or a name the assembler knows.
    bool named(const std::string& prefix, const std::string& name, long& out, std::string& why) const {
        // Names given to records in the sources are checked first, so they shadow any built-in
        // name with the same spelling. The built-in list is walked up to its entry with a null
        // name.
        auto space = names.find(prefix);
        if (space != names.end()) {
            auto it = space->second.find(name);
            if (it != space->second.end()) return out = it->second, true;
        }
        const zel::common::ArgKind k = zel::common::arg_kind_from_prefix(prefix);
        if (k != zel::common::ArgKind::None) {
            if (const zel::common::BuiltinName* b = zel::common::builtin_names(k))
                for (; b->name; b++)
                    if (name == b->name) return out = b->value, true;
        }
        why = "unknown name '" + prefix + "." + name + "'";
        return false;
    }
};

// How many records a table lays out, and how many words they take.
void table_extent(const RawTable& table, long& records, long& words) {
    // A table with no fixed record size is one record. Its word count is the longest field's value
    // count, raised to size/2 when size is given: 12 points with size = 40 give 20 words. An
    // interleaved table always has all its records, e.g. stores 21 * 9 = 189 words. Otherwise the
    // highest record number sets the count (scenes from 1 with record 300 give 300 records and
    // 1200 words), unless count overrides it, even downwards.
    const TableSpec& spec = *table.spec;
    records = 0;
    if (spec.record_words == 0) {
        long n = 0;
        for (const auto& r : table.records)
            for (const auto& f : r.fields) n = std::max<long>(n, long(f.items.size()));
        words = table.size >= 0 ? std::max<long>(n, table.size / 2) : n;
        records = 1;
    } else if (spec.strided_records) {
        records = spec.strided_records;
        words = records * spec.record_words;
    } else {
        for (const auto& r : table.records) records = std::max<long>(records, r.number - spec.first + 1);
        if (table.count >= 0) records = table.count;
        words = records * spec.record_words;
    }
}

// The words of a table being laid out.
struct TableWords {
    // The words start at zero, so any word no field sets is encoded as 0.
    const RawTable& table;
    long records;
    std::vector<int16_t> w;
    std::vector<std::string>& errors;

    void error(int line, const std::string& text) { errors.push_back(where(table.path, line) + text); }
};

// The type an object record gives itself, if any.
std::string object_type(const RawRecord& r) {
    // The last "type" field wins. items[0] exists because parse_field rejects a field with no
    // items.
    std::string type;
    for (const auto& f : r.fields)
        if (f.name == "type") type = f.items[0];
    return type;
}

// The values of one field of record `index`.
void encode_field(TableWords& t, long index, const RawField& f, const FieldSpec& fs, const Resolver& resolve) {
    const TableSpec& spec = *t.table.spec;
    // Fields with count 0 may hold as many values as half the table's byte capacity. A field with
    // too many values is skipped whole.
    int capacity = fs.count ? fs.count : int(spec.capacity / 2);
    if (int(f.items.size()) > capacity)
        return t.error(f.line, f.name + " holds at most " + std::to_string(capacity) + " values");
    for (size_t i = 0; i < f.items.size(); i++) {
        long v;
        std::string why;
        if (!resolve.value(f.items[i], fs.kind, v, why)) {
            t.error(f.line, joined({f.name, ": ", why}));
            continue;
        }
        // Both signed and unsigned 16-bit ranges are accepted, so 65535 and -1 store the same
        // bits.
        if (v < -32768 || v > 65535) {
            t.error(f.line, joined({f.name, ": ", std::to_string(v), " does not fit 16 bits"}));
            continue;
        }
        // The word's position is worked out per layout. For learning record 2, magic item 3: word
        // 1 + 3*2 = 7, so pos = 2*40 + 7 = 87. For stores record 5, item 2: word 2, so pos = 5 +
        // 21*2 = 47.
        long word = fs.offset + long(i) * fs.stride;
        long pos = spec.strided_records ? index + t.records * word : index * spec.record_words + word;
        t.w[size_t(pos)] = int16_t(uint16_t(v));
    }
}

void encode_record(TableWords& t, const RawRecord& r, const Names& names,
                   const std::map<std::string, uint32_t>& labels) {
    const TableSpec& spec = *t.table.spec;
    // Records outside [first, first + records) are reported and skipped. This can happen when
    // count was set lower than the highest record number.
    long index = r.number - spec.first;
    if (index < 0 || index >= t.records)
        return t.error(r.line, spec.kind + (" " + std::to_string(r.number)) + " lies outside the table (" +
                                   std::to_string(t.records) + " records from " + std::to_string(spec.first) + ")");
    // Object records may say what kind of object they are, which lets
    // them use the kind's field and flag names.
    bool is_object = std::string(spec.kind) == "object";
    std::string type = is_object ? object_type(r) : "";
    const std::vector<FieldSpec>* aliases = is_object ? object_aliases(type) : nullptr;
    if (!type.empty() && !aliases)
        return t.error(r.line, "unknown object type '" + type + "' (item, magic, enemy, poison, role)");
    // Flag names apply only to item and magic objects. In every other table, `type` is empty and
    // so the flag list is null.
    Resolver resolve{names, labels, object_flags(type)};
    for (const auto& f : r.fields) {
        // Without aliases, "type" is treated as an ordinary field name and reported as unknown.
        if (f.name == "type" && aliases) continue;
        // The table's own field names are looked up before the aliases, so w0..w6 work for every
        // object type and take precedence over an alias of the same name.
        const FieldSpec* fs = find_field(spec.fields, f.name);
        if (!fs && aliases) fs = find_field(*aliases, f.name);
        if (!fs) {
            t.error(f.line, joined({"no field '", f.name, "' in a ", spec.kind}));
            continue;
        }
        encode_field(t, index, f, *fs, resolve);
    }
}

// Magic slots 32..63: ascending, the empty ones last.
void sort_magic_slots(std::vector<int16_t>& w, long records, int record_words) {
    // The comparator puts nonzero values before zeros, sorts nonzero values ascending as signed
    // numbers, and treats zeros as equal. So [0, 7, 3, 0, 5] becomes [3, 5, 7, 0, 0]. This needs
    // the non-interleaved layout and at least 64 words per record.
    for (long r = 0; r < records; r++) {
        int16_t* slots = &w[size_t(r * record_words + 32)];
        std::stable_sort(slots, slots + 32, [](int16_t a, int16_t b) {
            if (a == 0 || b == 0) return a != 0 && b == 0;
            return a < b;
        });
    }
}

}  // namespace

// Steps run in order: lay out zeroed words, write the records, optionally sort role magic, emit
// the words with wr16, and append the tail. A given size then cuts or zero-pads the whole entry,
// tail included. Capacity is checked only on the final length. `out` is filled even when errors
// were found.
bool encode_table(const RawTable& table, const Names& names, const std::map<std::string, uint32_t>& labels,
                  std::vector<uint8_t>& out, std::vector<std::string>& errors, bool sort_magic) {
    const TableSpec& spec = *table.spec;
    size_t before = errors.size();
    long records, words;
    table_extent(table, records, words);
    TableWords t{table, records, std::vector<int16_t>(size_t(words), 0), errors};
    for (const auto& r : table.records) encode_record(t, r, names, labels);
    if (sort_magic && std::string(spec.kind) == "role") sort_magic_slots(t.w, records, spec.record_words);
    out.assign(t.w.size() * 2, 0);
    for (size_t i = 0; i < t.w.size(); i++) zel::common::wr16(&out[2 * i], uint16_t(t.w[i]));
    out.insert(out.end(), table.tail.begin(), table.tail.end());
    if (table.size >= 0) out.resize(size_t(table.size), 0);
    if (long(out.size()) > spec.capacity) {
        // An overflow is blamed on the tail line if there is one, then on the count line, and
        // otherwise on the file alone.
        int line = table.tail_line ? table.tail_line : table.count_line;
        errors.push_back((line ? where(table.path, line) : table.path + ": ") + "the entry takes " +
                         grouped(long(out.size())) + " bytes; " + table_name(spec) + " holds " +
                         grouped(spec.capacity) + " (" + grouped(long(out.size()) - spec.capacity) + " too many)");
    }
    return errors.size() == before;
}

namespace {

// The line of the field of record r that sets `word`, else the record's.
int field_line(const TableSpec& spec, const RawRecord& r, int word) {
    // Unlike encode_record, this tolerates an unknown type by using no aliases, and it skips
    // fields with no known name.
    std::string type;
    for (const auto& f : r.fields)
        if (f.name == "type" && !f.items.empty()) type = f.items[0];
    const std::vector<FieldSpec>* aliases = std::string(spec.kind) == "object" ? object_aliases(type) : nullptr;
    for (const auto& f : r.fields) {
        const FieldSpec* fs = find_field(spec.fields, f.name);
        if (!fs && aliases) fs = find_field(*aliases, f.name);
        if (!fs) continue;
        int k = word - fs->offset;
        // The word matches when it lies at or after the field's offset, on its stride, and within
        // its count (count 0 means no limit). For learning, word 7 gives magic with k = 6, item 3;
        // word 6 is odd for magic and matches level. The first matching field in source order
        // wins.
        if (k >= 0 && k % fs->stride == 0 && (fs->count == 0 || k / fs->stride < fs->count)) return f.line;
    }
    return r.line;
}

}  // namespace

// Maps a record number and word back to a source line, where a negative word means the record
// header. A record missing from the source is blamed on the header of the nearest higher record,
// then on the tail, size and count lines. The result is 0 when none of these were given.
int table_line(const RawTable& table, long number, int word) {
    const RawRecord* after = nullptr;
    for (const auto& r : table.records) {
        if (r.number == number) return word < 0 ? r.line : field_line(*table.spec, r, word);
        if (r.number > number && (!after || r.number < after->number)) after = &r;
    }
    if (after) return after->line;
    if (table.tail_line) return table.tail_line;
    if (table.size_line) return table.size_line;
    return table.count_line;
}

namespace {

// A table entry's words as the format reads them.
struct TableData {
    const TableSpec& spec;
    const uint8_t* data;
    size_t size;
    long records;
    const std::map<uint32_t, std::string>& address_names;
    uint32_t script_entries;

    // A table cut short may end in the low half of a word.
    int16_t word(long pos) const {
        // When only the low byte of the last word is present, as at pos 2 with size 5, that byte
        // alone is the value. Positions past the end read as 0, so a size that cuts the table
        // short still formats.
        if (2 * pos + 2 <= long(size)) return zel::common::rds16(data + 2 * pos);
        return 2 * pos + 1 == long(size) ? int16_t(data[2 * pos]) : int16_t(0);
    }
};

// "name = v, v..." for field f of record r, up to its last value that is not
// 0; empty when all are 0.
std::string format_field(const TableData& t, long r, const FieldSpec& f) {
    const TableSpec& spec = t.spec;
    // Only tables with no fixed record size give count-0 fields a length, which is all of the
    // entry's whole words.
    long total_words = spec.record_words == 0 ? long(t.size / 2) : 0;
    int count = f.count ? f.count : int(total_words);
    std::vector<std::string> items;
    int last = -1;
    for (int i = 0; i < count; i++) {
        long wpos = f.offset + long(i) * f.stride;
        long pos = spec.strided_records ? r + t.records * wpos : r * spec.record_words + wpos;
        int16_t v = t.word(pos);
        std::string s = std::to_string(v);
        // An address shows as its label only when it is nonzero, below script_entries and named.
        // Otherwise it prints as the signed number, so 0xFFFF appears as -1.
        if (std::string(f.kind) == "addr") {
            uint32_t a = uint16_t(v);
            auto it = t.address_names.find(a);
            if (a != 0 && a < t.script_entries && it != t.address_names.end()) s = it->second;
        }
        items.push_back(s);
        // Values after the last nonzero one are dropped: [3, 0, 5, 0, 0] prints as "name = 3, 0,
        // 5". Dropping zeros loses nothing, because encoding starts from zeroed words.
        if (v != 0) last = i;
    }
    if (last < 0) return "";
    std::string line = f.name;
    line += " = ";
    for (int i = 0; i <= last; i++) line += (i ? ", " : "") + items[size_t(i)];
    line += "\n";
    return line;
}

// count, size and tail: what the records alone do not say.
std::string format_extent(const TableSpec& spec, const uint8_t* data, size_t size, long records, long natural) {
    std::string out;
    // count is always written for non-interleaved tables. Otherwise trailing all-zero records,
    // which are not printed, would be lost, since table_extent would stop at the highest printed
    // record.
    if (spec.record_words != 0 && !spec.strided_records) out += "count = " + std::to_string(records) + "\n";
    // size is written when the entry is shorter than its natural length, and it is always written
    // for tables with no fixed record size.
    if (long(size) < natural || spec.record_words == 0) out += "size = " + std::to_string(size) + "\n";
    // Bytes past the natural length become the tail, as two-digit hex that parse_tail reads back.
    // For scenes with 21 bytes: records = 21 / 8 = 2, natural = 16, so count = 2 and a tail of 5
    // bytes.
    if (long(size) > natural) {
        out += "tail =";
        for (size_t i = size_t(natural); i < size; i++) {
            char b[4];
            std::snprintf(b, sizeof b, " %02x", data[i]);
            out += b;
        }
        out += "\n";
    }
    return out;
}

}  // namespace

// Writes the extent lines first, then a "[kind N]" header and its fields for each record with any
// nonzero value; N is the index plus first. No record names are written. Only the spec's own
// fields are printed, so objects always show w0..w6 rather than aliases.
std::string format_table(const TableSpec& spec, const uint8_t* data, size_t size,
                         const std::map<uint32_t, std::string>& address_names, uint32_t script_entries) {
    long records, natural;
    if (spec.record_words == 0) {
        records = 1;
        // This rounds down to whole words. An odd final byte becomes a one-byte tail, alongside
        // the size line.
        natural = long(size / 2) * 2;
    } else if (spec.strided_records) {
        records = spec.strided_records;
        natural = records * spec.record_words * 2;
    } else {
        // A partial last record is not counted; its bytes fall into the tail.
        records = long(size) / (spec.record_words * 2);
        natural = records * spec.record_words * 2;
    }
    std::string out = format_extent(spec, data, size, records, natural);
    TableData t{spec, data, size, records, address_names, script_entries};
    for (long r = 0; r < records; r++) {
        std::string body;
        for (const auto& f : spec.fields) body += format_field(t, r, f);
        if (body.empty()) continue;
        out += "\n[" + std::string(spec.kind) + " " + std::to_string(r + spec.first) + "]\n" + body;
    }
    return out;
}

}  // namespace zel::tools::gsrc
