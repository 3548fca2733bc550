// Shared between the data compiler's build and dump: the table schemas, the
// record text format, texts, names and small file helpers.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "common/script_ops.h"

namespace zel::tools::gsrc {

// ---- names -------------------------------------------------------------------------
// Every name of a source folder by prefix: "obj" -> {"herb" -> 12}. Script
// kinds use the assembler's prefixes; tables add their own ("enemy",
// "magic").
using Names = std::map<std::string, std::map<std::string, int>>;

// ---- the game folder --------------------------------------------------------------------
// Every archive a game folder holds, in the order they are written.
inline constexpr const char* kArchives[] = {"SSS.MKF", "DATA.MKF", "BALL.MKF", "PAT.MKF",   "FBP.MKF",
                                            "MGO.MKF", "RGM.MKF",  "F.MKF",    "ABC.MKF",   "FIRE.MKF",
                                            "RNG.MKF", "MAP.MKF",  "GOP.MKF",  "sounds.mkf"};

// The sprite sets kept in DATA.MKF and their source folders.
struct DataSpriteFolder {
    int entry;
    const char* folder;
};
inline constexpr DataSpriteFolder kDataSprites[] = {{9, "ui"}, {10, "hit_effects"}, {12, "dialog_cursors"}};

// ---- tables --------------------------------------------------------------------------
struct FieldSpec {
    const char* name;
    int offset;        // first word within the record
    int count;         // words in the field (lists)
    int stride;        // words between list items
    const char* kind;  // "" number, "addr" script address, else a name prefix
};

struct TableSpec {
    const char* file;     // tables/<file>.txt
    const char* archive;  // SSS.MKF or DATA.MKF
    int entry;
    const char* kind;  // record header word, also the name prefix
    int first;         // number of the first record
    int record_words;
    // Strided tables keep record n's word k at n + records * k (the store
    // table: place k of store n). 0 for ordinary tables.
    int strided_records;
    std::vector<FieldSpec> fields;
    long capacity = 0;  // bytes of the game's table (common/game_records.h)

    // Whole records the game's table holds (0 for the one-record tables).
    long max_records() const {
        if (strided_records) return strided_records;
        return record_words ? capacity / (2L * record_words) : 0;
    }
};

const std::vector<TableSpec>& table_specs();
const TableSpec* table_for(const std::string& archive, int entry);

// Field names that an object record of a given `type` may use instead of
// w0..w6, and the flag names of its w6.
const std::vector<FieldSpec>* object_aliases(const std::string& type);
struct FlagName {
    const char* name;
    int bit;
};
const std::vector<FlagName>* object_flags(const std::string& type);

// One parsed table file, before names are resolved.
struct RawField {
    std::string name;
    std::vector<std::string> items;  // comma-separated values as written
    int line = 0;
};
struct RawRecord {
    int number = 0;
    std::string name;
    int line = 0;
    std::vector<RawField> fields;
};
struct RawTable {
    std::string path;
    const TableSpec* spec = nullptr;
    long count = -1;  // records, when given
    long size = -1;   // entry bytes, when given
    std::vector<uint8_t> tail;
    std::vector<RawRecord> records;
    int count_line = 0, size_line = 0, tail_line = 0;
};

bool parse_table(const std::string& path, const std::string& text, const TableSpec& spec, RawTable& out,
                 std::vector<std::string>& errors);
// Adds the record names of a parsed table to `names`.
void collect_table_names(const RawTable& table, Names& names, std::vector<std::string>& errors);
// Resolves the values and lays out the entry bytes. The roles' magic slots
// are sorted ascending with the empty ones last, as the game keeps them,
// unless `sort_magic` is false.
bool encode_table(const RawTable& table, const Names& names, const std::map<std::string, uint32_t>& labels,
                  std::vector<uint8_t>& out, std::vector<std::string>& errors, bool sort_magic = true);
// The line of a table source that says word `word` of record `number`
// (-1: the record itself), or the nearest line that makes the record: the
// record after it, or the count, size or tail setting. 0 when none does.
int table_line(const RawTable& table, long number, int word = -1);
// Writes the table file of an entry. `address_name` gives the label of a
// script address (empty: write the number).
std::string format_table(const TableSpec& spec, const uint8_t* data, size_t size,
                         const std::map<uint32_t, std::string>& address_names, uint32_t script_entries);

// ---- texts ----------------------------------------------------------------------------
// A line of text source: N [@name] text. Bytes that do not convert, control
// bytes, a backslash and trailing blanks are written as escapes (\xHH, \\).
std::string escape_text(const std::string& codepage, const std::string& bytes);
bool unescape_text(const std::string& codepage, const std::string& text, std::string& bytes, std::string& why);

struct TextLine {
    int number;
    std::string name;
    std::string bytes;  // encoded
    int line;
};
bool parse_text_lines(const std::string& path, const std::string& text, const std::string& codepage,
                      std::vector<TextLine>& out, std::vector<std::string>& errors);

// WORD.DAT: fixed records padded with a fill byte.
constexpr int kWordBytes = 10;

// Settings lines (`name = value`) of a text file, taken out of `text` so
// the rest reads as numbered lines; line numbers stay.
using Directives = std::map<std::string, std::pair<std::string, int>>;
Directives take_directives(std::string& text);

// WORD.DAT from words.txt, and M.MSG with its offset table from
// messages.txt. Names given with @name are added to `names` (word, msg).
bool words_from_text(const std::string& path, std::string text, const std::string& codepage, std::string& out,
                     Names& names, std::vector<std::string>& errors);
bool messages_from_text(const std::string& path, std::string text, const std::string& codepage, std::string& msg,
                        std::vector<uint8_t>& offsets, Names& names, std::vector<std::string>& errors);

// ---- files ------------------------------------------------------------------------------
bool read_file(const std::string& path, std::string& out);
bool write_file_if_changed(const std::string& path, const std::string& bytes);
bool make_dirs(const std::string& path);
// Entry files of a folder: number -> path of `NNN<suffix>` (files) or `NNN`
// (folders when `folders`).
std::map<int, std::string> numbered(const std::string& dir, const std::string& suffix, bool folders);
std::string entry_name(int n);  // "007"
// Files at the top of a game folder, by their names in capitals: those the
// game reads itself (its archives, WORD.DAT, M.MSG), and a player's own
// (ZEL.INI, the saved games 1.RPG to 5.RPG).
bool is_game_data_file(const std::string& upper);
bool is_player_file(const std::string& upper);
uint64_t fnv1a(const std::string& bytes, uint64_t h = 0xcbf29ce484222325ull);
// Hash of a file, or of a folder's files and their names.
uint64_t hash_path(const std::string& path);

}  // namespace zel::tools::gsrc
