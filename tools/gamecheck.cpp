// The checks of a game folder: capacities, buffers, loader entries,
// animations, texts and references (see gamecheck.h).
#include "tools/gamecheck.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <set>

#include "common/common.h"
#include "common/dialog_layout.h"
#include "common/game_records.h"
#include "common/mkf.h"
#include "common/script_ops.h"
#include "common/sprite_set.h"
#include "engine/core/core.h"
#include "tools/gamesrc_internal.h"
#include "tools/gamesrc_media.h"
#include "tools/png_io.h"
#include "tools/sprite_codec.h"

namespace zel::tools {

// Writes the magnitude's digits with a comma before each group of three counted from the right,
// then puts the sign back: 1234567 gives "1,234,567" and -1234 gives "-1,234". A comma goes before
// digit i when the count of digits from i on, size - i, is a multiple of three, and never before
// the first digit.
std::string grouped(long long n) {
    std::string digits = std::to_string(n < 0 ? -n : n), out;
    for (size_t i = 0; i < digits.size(); i++) {
        if (i && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return n < 0 ? "-" + out : out;
}

// Builds the place a problem is reported at: the file, or "game folder" when the file is empty,
// then " entry N" only for a non-negative entry, then the record's name after a comma, e.g.
// "SSS.MKF entry 2, object 5".
std::string GameProblem::where() const {
    std::string s = file.empty() ? "game folder" : file;
    if (entry >= 0) s += " entry " + std::to_string(entry);
    if (!record_name.empty()) s += ", " + record_name;
    return s;
}

// Uppercases byte by byte through the C library, casting each byte to unsigned char first so bytes
// from 128 up are valid arguments to toupper; the argument is taken by value and the changed copy
// returned.
static std::string upper(std::string s) {
    for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// Tries the exact name first, then falls back to a case-insensitive scan of every file and returns
// the first match in the map's sorted order; the pointer points into the folder's map and lives
// only as long as that entry.
const std::string* GameFolder::find(const std::string& name) const {
    auto it = files.find(name);
    if (it != files.end()) return &it->second;
    std::string u = upper(name);
    for (const auto& [n, bytes] : files)
        if (upper(n) == u) return &bytes;
    return nullptr;
}

// Walks a directory into the folder, keying each file by its path relative to the game folder (rel
// ends in '/', e.g. "MUSICS/005.MID"). Entries lstat cannot read and symbolic links are skipped,
// and recursion stops after four levels. Only a failure to open this directory returns false;
// failures in subdirectories are ignored.
static bool load_dir(const std::string& dir, const std::string& rel, GameFolder& folder, int depth) {
    DIR* d = opendir(dir.c_str());
    if (!d) return false;
    while (dirent* e = readdir(d)) {
        std::string name = e->d_name;
        if (name == "." || name == "..") continue;
        std::string path = dir;
        path += '/';
        path += name;
        std::string u = upper(name);
        struct stat st;
        // lstat instead of stat, so a link is seen as a link and never followed, which keeps a
        // link back to a parent from looping.
        if (lstat(path.c_str(), &st) != 0 || S_ISLNK(st.st_mode)) continue;
        if (S_ISDIR(st.st_mode)) {
            if (depth < 4) load_dir(path, rel + name + "/", folder, depth + 1);
            continue;
        }
        // A player's files are no part of the game. Only the files the
        // checks read are read; music and clips are only looked for.
        if (rel.empty() && gsrc::is_player_file(u)) continue;
        // Only game data files at the top level have their bytes loaded; any other file is entered
        // with empty contents, so find() can tell it is present without its contents being read.
        bool read = rel.empty() && gsrc::is_game_data_file(u);
        std::vector<uint8_t> bytes;
        // A game data file that cannot be read is left out as though absent; a file that need not
        // be read always gets an entry.
        if (!read || zel::common::read_whole_file(path, bytes))
            folder.files[rel + name].assign(bytes.begin(), bytes.end());
    }
    closedir(d);
    return true;
}

// Clears the folder first so files of an earlier load never linger; the error text is set only
// when the top directory cannot be opened.
bool load_game_folder(const std::string& dir, GameFolder& folder, std::string& error) {
    folder.files.clear();
    if (!load_dir(dir, "", folder, 0)) {
        error = dir + ": no such game folder";
        return false;
    }
    return true;
}

namespace {

using zel::common::ArgKind;

// An archive of the folder; an absent one has no entries.
struct Archive {
    // Points into the GameFolder's bytes and is null for an absent archive; the view is only
    // usable while that folder lives.
    const std::string* bytes = nullptr;
    zel::common::MkfView view;
    // An absent archive reports 0 without consulting its view, which is then default-constructed.
    size_t count() const { return bytes ? view.count() : 0; }
    // The entry's bytes; an entry outside the table or with broken offsets
    // reads as empty, as in the game.
    bool get(long n, const uint8_t*& p, size_t& len) const {
        p = nullptr;
        len = 0;
        // Both outputs are reset first, so a false return always leaves p null and len 0; a
        // negative number is refused before the size_t cast could turn it into a huge index.
        return bytes && n >= 0 && view.entry(size_t(n), p, len);
    }
    size_t size(long n) const {
        const uint8_t* p;
        size_t len;
        return get(n, p, len) ? len : 0;
    }
    // An entry that exists but is empty counts as absent here, as do broken ones.
    bool has(long n) const { return size(n) > 0; }
};

// Tables of SSS.MKF and DATA.MKF and what each holds: the game reads each
// into a table of this many bytes. Records are numbered as the sources
// number them, from `first`.
struct TableLimit {
    const char* file;
    int entry;
    // Bytes of the game's table that this entry is read into.
    long capacity;
    int record_bytes;  // 0: not made of records
    // The number given to the record at offset 0: 1 for scene objects and scenes, 0 for the rest.
    int first;
    const char* record;  // a record's name in messages
    const char* table;
};
// Each row pairs an archive entry with the table the game reads it into. tables() reports an entry
// larger than its capacity, at the first record the table does not hold whole; rows with
// record_bytes 0 are reported in bytes only.
const TableLimit kTableLimits[] = {
    {"SSS.MKF", 0, zel::common::kStoreBytes, 32, 1, "scene object", "the scene object store"},
    {"SSS.MKF", 1, zel::common::kScenes* long(sizeof(zel::common::SceneRecord)), 8, 1, "scene", "the scene table"},
    {"SSS.MKF", 2, zel::common::kObjects* long(sizeof(zel::common::ObjectRecord)), 14, 0, "object", "the object table"},
    {"SSS.MKF", 3, zel::common::kMessageOffsetBytes, 4, 0, "message", "the message offset table"},
    {"SSS.MKF", 4, zel::common::kScriptEntries* long(sizeof(zel::common::ScriptEntry)), 8, 0, "script entry",
     "the script table"},
    {"DATA.MKF", 0, zel::common::kStores* zel::common::kStorePlaces * 2L, 0, 0, "", "the store table"},
    {"DATA.MKF", 1, zel::common::kEnemyTableBytes, 70, 0, "enemy", "the enemy table"},
    {"DATA.MKF", 2, zel::common::kTeamTableBytes, 10, 0, "team", "the enemy team table"},
    {"DATA.MKF", 3, zel::common::kRoleAttributes* zel::common::kRoles * 2L, zel::common::kRoleAttributes * 2, 0, "role",
     "the role table"},
    {"DATA.MKF", 4, zel::common::kMagicTableBytes, 32, 0, "magic", "the magic table"},
    {"DATA.MKF", 5, zel::common::kFieldTableBytes, 12, 0, "field", "the battle field table"},
    {"DATA.MKF", 6, zel::common::kLearnEntries* zel::common::kLearnRoles* long(sizeof(zel::common::LevelMagicEntry)),
     zel::common::kLearnEntries* int(sizeof(zel::common::LevelMagicEntry)), 0, "role", "the magic learning table"},
    {"DATA.MKF", 9, zel::common::kUiSpriteBytes, 0, 0, "", "the interface sprite set"},
    {"DATA.MKF", 10, zel::common::kHitSpriteBytes, 0, 0, "", "the hit effect sprite set"},
    {"DATA.MKF", 11, zel::common::kFighterEffects* long(sizeof(zel::common::FighterEffectRecord)), 4, 0,
     "fighter effect", "the fighter effect table"},
    {"DATA.MKF", 12, zel::common::kDialogCursorBytes, 0, 0, "", "the dialog cursor sprite set"},
    {"DATA.MKF", 13, zel::common::kEnemyPositions* long(sizeof(zel::common::Point16)), 20, 1, "formation",
     "the enemy position table"},
    {"DATA.MKF", 14, zel::common::kLevelTableBytes, 2, 0, "level", "the level table"},
};

// Archives whose entries the game reads into a buffer of fixed size, and
// where a compressed entry expands to.
struct EntryLimit {
    const char* file;
    long stored;  // bytes of the buffer the stored entry is read into
    const char* stored_in;
    long expanded;  // 0: stored as it is
    const char* expanded_in;
};
// Each compressed archive here is read through its stored buffer first and then expanded into the
// named pool; rows with expanded 0 are used as stored, so only their stored size is limited.
const EntryLimit kEntryLimits[] = {
    {"FBP.MKF", zel::common::kWorkBytes, "work buffer", zel::common::kPictureBytes, "picture buffer"},
    {"MGO.MKF", zel::common::kWorkBytes, "work buffer", zel::common::kSceneSpriteWords * 2L, "scene sprite pool"},
    {"F.MKF", zel::common::kWorkBytes, "work buffer", zel::common::kTileSetBytes, "fighter sprite pool"},
    {"ABC.MKF", zel::common::kWorkBytes, "work buffer", zel::common::kMapBytes, "enemy sprite pool"},
    {"FIRE.MKF", zel::common::kWorkBytes, "work buffer", zel::common::kSceneSpriteWords * 2L, "effect sprite pool"},
    {"MAP.MKF", zel::common::kWorkBytes, "work buffer", zel::common::kMapBytes, "map buffer"},
    {"GOP.MKF", zel::common::kTileSetBytes, "tile set buffer", 0, ""},
    {"PAT.MKF", zel::common::kWorkBytes, "work buffer", 0, ""},
    {"RGM.MKF", zel::common::kWorkBytes, "work buffer", 0, ""},
    {"BALL.MKF", zel::common::kWorkBytes, "work buffer", 0, ""},
};

// The loader reads the first offsets of these archives in one go.
struct LoaderEntries {
    const char* file;
    int entries;
};
// SSS.MKF needs 5 entries (6 offsets) and DATA.MKF 15 (16 offsets); files() reports an archive
// with fewer.
const LoaderEntries kLoaderEntries[] = {{"SSS.MKF", 5}, {"DATA.MKF", 15}};

// Only effects 0 to 54 are loaded for a magic; sounds are numbered below 512.
constexpr int kLastEffect = 54;
constexpr int kSounds = 512;
constexpr int kNoMusic = 29;  // the number that plays nothing

// The party's step in each direction, and where the party stands to face an
// object in that direction.
constexpr int kStepX[4] = {-16, -16, 16, 16}, kStepY[4] = {8, -8, -8, 8};
const char* const kSideNames[4] = {"upper right", "lower right", "lower left", "upper left"};
// The bounds measure_line tests every laid-out line against.
constexpr int kScreenWidth = 320, kScreenHeight = 200;
// Script operations that lay dialogs out, and those that end a run.
enum : int16_t {
    // The entry shows a line of text, with the message number in its first argument; lay_out
    // returns true only for it.
    kOpText = -1,
    kOpStop = 0,
    kOpStopAdvance = 1,
    kOpJump = 3,
    kOpDialogPlain = 59,
    kOpDialogUpper = 60,
    kOpDialogLower = 61,
    kOpDialogBoxes = 62,
    kOpDialogDescription = 167,
};

// plural(1, "entry", "entries") gives "1 entry" and plural(1500, ...) gives "1,500 entries"; zero
// takes the plural form.
std::string plural(long n, const char* one, const char* many) { return grouped(n) + " " + (n == 1 ? one : many); }

// Holds the whole check of one folder: run() has load() read the archives, the message offsets and
// the script table once, then each pass reads them and reports through add(), or through miss()
// for missing things, which flush_missing() turns into problems at the end.
struct Checker {
    const GameFolder& folder;
    const CheckHints& hints;
    std::vector<GameProblem> out;
    // Keys of problems already reported, so the same text at the same place is added only once.
    std::set<std::string> said;
    // load() fills one Archive for each name in gsrc::kArchives; arc() on any other name inserts
    // an empty Archive, which behaves as absent.
    std::map<std::string, Archive> archives;
    std::string msg;
    std::vector<uint32_t> message_offsets;  // offsets up to the last one in use
    // Every 8-byte entry of SSS.MKF entry 4, indexed by its script address.
    std::vector<zel::common::ScriptEntry> scripts;
    bool battles = false;  // some script starts a battle
    // Object numbers taken to be items, magic or enemies, from the hints or from where the tables
    // and scripts use them; object_kinds() fills them.
    std::set<int> items, magic_objects, enemy_objects;
    std::set<int> maps;  // maps whose tiles are checked

    Checker(const GameFolder& f, const CheckHints& h) : folder(f), hints(h) {}

    // The key leaves out record and word, so two problems that differ only in those are merged and
    // the first one is kept.
    void add(bool error, const std::string& file, int entry, int record, const std::string& record_name,
             const std::string& text, int word = -1) {
        std::string key = file + "|" + std::to_string(entry) + "|" + record_name + "|" + text;
        if (!said.insert(key).second) return;
        GameProblem p;
        p.error = error;
        p.file = file;
        p.entry = entry;
        p.record = record;
        p.record_name = record_name;
        p.text = text;
        p.word = word;
        out.push_back(p);
    }

    // Uses the map's operator[]: an unknown name creates an absent Archive, so the returned
    // reference is always valid and its count() is 0.
    const Archive& arc(const std::string& name) { return archives[name]; }

    // Reads signed 16-bit word `index` of an entry. A missing entry, a negative index or one whose
    // two bytes pass the entry's end reads as 0, so callers index freely: in an 8-byte entry word
    // 3 needs 2*3 + 2 = 8 bytes and is read, word 4 reads 0.
    int16_t word(const std::string& file, int entry, long index) {
        const uint8_t* p;
        size_t len;
        if (!arc(file).get(entry, p, len) || size_t(2 * index + 2) > len || index < 0) return 0;
        return zel::common::rds16(p + 2 * index);
    }
    // Counts whole records only: a 100-byte entry of 32-byte records holds 3; an absent entry
    // holds 0.
    long records(const std::string& file, int entry, int record_bytes) {
        return long(arc(file).size(entry)) / record_bytes;
    }
    // Role records lie one after another, kRoleAttributes words each, so attribute a of role r is
    // word a + kRoleAttributes * r of DATA.MKF entry 3.
    int16_t role(int r, int attribute) {
        return word("DATA.MKF", 3, long(attribute) + zel::common::kRoleAttributes * r);
    }
    // Object records are 7 words (14 bytes), the same size the object table's row in kTableLimits
    // uses.
    int16_t object_word(int n, int w) { return word("SSS.MKF", 2, 7L * n + w); }

    // The decompressed size of a stored block, as the game sizes its pools.
    long unpacked_bytes(const std::string& file, long n) {
        const uint8_t* p;
        size_t len;
        // Fewer than four bytes cannot hold the size header, and a missing entry takes no pool
        // space, so both count 0.
        if (!arc(file).get(n, p, len) || len < 4) return 0;
        // The size pak_size reads is doubled into bytes; a negative result is clamped to 0 so a
        // broken block adds nothing to a pool's sum.
        return std::max<long>(zel::core::pak_size(p, len), 0) * 2;
    }

    // Must run before every other pass: it fills archives, msg, message_offsets, scripts and
    // battles, which they all read. Without M.MSG msg stays empty, and every message end offset
    // above 0 then lies outside it.
    void load() {
        for (const char* name : gsrc::kArchives) {
            Archive& a = archives[name];
            a.bytes = folder.find(name);
            if (a.bytes)
                a.view = zel::common::MkfView{reinterpret_cast<const uint8_t*>(a.bytes->data()), a.bytes->size()};
        }
        if (const std::string* m = folder.find("M.MSG")) msg = *m;
        const uint8_t* p;
        size_t len;
        if (arc("SSS.MKF").get(3, p, len)) {
            // The table is a run of 32-bit offsets; a trailing partial word is dropped. Message n
            // runs from offset n to offset n + 1.
            for (size_t i = 0; i + 4 <= len; i += 4) message_offsets.push_back(zel::common::rd32(p + i));
            // Zero words after the last offset pad the table.
            while (message_offsets.size() > 1 && message_offsets.back() == 0) message_offsets.pop_back();
        }
        if (arc("SSS.MKF").get(4, p, len)) {
            // Each entry is a signed opcode and three signed arguments; a trailing partial entry
            // is dropped.
            for (size_t i = 0; i + 8 <= len; i += 8) {
                zel::common::ScriptEntry e;
                e.op = zel::common::rds16(p + i);
                for (int k = 0; k < 3; k++) e.arg[k] = zel::common::rds16(p + i + 2 + 2 * size_t(k));
                scripts.push_back(e);
                // Operation 7 sets battles; only then do the battle passes and the fighter, enemy
                // sprite and role sound checks run.
                if (e.op == 7) battles = true;
            }
        }
    }

    // ---- files and archives ------------------------------------------------------------

    void files() {
        // Missing SSS.MKF or DATA.MKF is an error, a missing start-up file only a warning.
        for (const char* name : {"SSS.MKF", "DATA.MKF"})
            if (!arc(name).bytes) add(true, name, -1, -1, "", "missing: the game loads its tables from it at start-up");
        for (const char* name : {"BALL.MKF", "WORD.DAT", "M.MSG"})
            if (!folder.find(name)) add(false, name, -1, -1, "", "missing: the game reads it at start-up");
        for (const char* name : gsrc::kArchives) {
            const Archive& a = arc(name);
            if (!a.bytes) continue;
            // A view with no entries over a file of any size but 4 bytes means its offset table
            // was refused; such a file is reported once and its entries are not walked.
            if (a.view.count() == 0 && a.bytes->size() != 4) {
                add(true, name, -1, -1, "", "not an archive: its offset table does not start with a sane offset");
                continue;
            }
            for (size_t n = 0; n < a.view.count(); n++) {
                const uint8_t* p;
                size_t len;
                std::string why;
                // view.entry puts the reason an entry's offsets are broken into why; each such
                // entry is reported, since Archive::get reads it as empty.
                if (!a.view.entry(n, p, len, &why))
                    add(true, name, int(n), -1, "", why + "; the game reads the entry as empty");
            }
        }
        // For example, a DATA.MKF with 12 entries is reported as having 12 while the loader reads
        // entries 0 to 14, the first 16 offsets.
        for (const auto& l : kLoaderEntries) {
            const Archive& a = arc(l.file);
            // An absent archive is left to the missing-file checks above.
            if (!a.bytes || a.count() >= size_t(l.entries)) continue;
            add(true, l.file, -1, -1, "",
                "has " + plural(long(a.count()), "entry", "entries") + "; the loader reads entries 0 to " +
                    std::to_string(l.entries - 1) + " (the first " + std::to_string(l.entries + 1) +
                    " offsets) and would take table bytes for offsets");
        }
    }

    void tables() {
        for (const auto& t : kTableLimits) {
            // An absent entry has size 0, so it never exceeds a capacity.
            long size = long(arc(t.file).size(t.entry));
            if (size <= t.capacity) continue;
            // With a capacity of 1,000 bytes and 32-byte records, 31 records fit whole; numbered
            // from first 1, the problem is reported at record 32, the first not held whole.
            long whole = t.record_bytes ? t.capacity / t.record_bytes : 0;
            std::string text = std::string(t.table) + " holds " + grouped(t.capacity) + " bytes";
            if (t.record_bytes) text += " (" + plural(whole, "record", "records") + ")";
            text += "; this one takes " + grouped(size) + " (" + grouped(size - t.capacity) + " bytes too many)";
            int record = t.record_bytes ? int(t.first + whole) : -1;
            std::string name = t.record_bytes ? std::string(t.record) + " " + std::to_string(record) : "";
            add(true, t.file, t.entry, record, name, text);
        }
    }

    void entries() {
        for (const auto& l : kEntryLimits) {
            const Archive& a = arc(l.file);
            // Every entry of each limited archive is checked; an absent archive has no entries and
            // adds nothing.
            for (size_t n = 0; n < a.count(); n++) limited_entry(l, a, n);
        }
        ball();
        palettes();
        sounds();
    }

    // An entry read into a buffer of fixed size, and expanded into another.
    void limited_entry(const EntryLimit& l, const Archive& a, size_t n) {
        const uint8_t* p;
        size_t len;
        // Empty and broken entries are skipped; files() reports broken offsets.
        if (!a.get(long(n), p, len) || len == 0) return;
        // The stored size is checked first because the game reads an oversized entry as empty and
        // never expands it, so any further check of it would say nothing new.
        if (long(len) > l.stored) {
            add(true, l.file, int(n), -1, "",
                "takes " + grouped(long(len)) + " bytes; the game reads it through its " + grouped(l.stored) +
                    "-byte " + l.stored_in + " (" + grouped(long(len) - l.stored) +
                    " bytes too many) and the entry reads as empty");
            return;
        }
        if (!l.expanded) return;
        // A block says what it expands to; one too large is not expanded.
        long claimed = len >= 4 ? long(zel::common::rd32(p)) : 0;
        if (claimed > l.expanded) {
            add(true, l.file, int(n), -1, "",
                "expands to " + grouped(claimed) + " bytes; the " + l.expanded_in + " holds " + grouped(l.expanded) +
                    " (" + grouped(claimed - l.expanded) + " bytes too many)");
            return;
        }
        std::vector<uint8_t> plain;
        std::string why;
        // A trial expansion catches a block whose claimed size fits but whose bit stream is
        // broken; the expanded bytes are thrown away.
        if (!gsrc::expand_block(p, len, plain, why))
            add(true, l.file, int(n), -1, "", "is not a compressed block the game can expand: " + why);
    }

    // BALL.MKF is read whole into a table.
    void ball() {
        const Archive& ball = arc("BALL.MKF");
        // Entries are scanned in order for the first whose end lies past kBallBytes from the
        // file's start; when none does, first_lost stays at the entry count.
        if (ball.bytes && long(ball.bytes->size()) > zel::common::kBallBytes) {
            long size = long(ball.bytes->size());
            int first_lost = int(ball.count());
            for (size_t n = 0; n < ball.count(); n++) {
                const uint8_t* p;
                size_t len;
                if (ball.get(long(n), p, len) &&
                    p + len > reinterpret_cast<const uint8_t*>(ball.bytes->data()) + zel::common::kBallBytes) {
                    first_lost = int(n);
                    break;
                }
            }
            add(true, "BALL.MKF", first_lost, -1, "",
                "the file takes " + grouped(size) + " bytes; the game reads it whole into its " +
                    grouped(zel::common::kBallBytes) + "-byte table (" + grouped(size - zel::common::kBallBytes) +
                    " bytes too many), so the item pictures from entry " + std::to_string(first_lost) + " on are lost");
        }
        for (size_t n = 0; n < ball.count(); n++) {
            const uint8_t* p;
            size_t len;
            // Entries too large for the work buffer are left to the stored-size check from
            // kEntryLimits.
            if (!ball.get(long(n), p, len) || len == 0 || long(len) > zel::common::kWorkBytes) continue;
            IndexedImage image;
            std::string why;
            // Only a warning, carrying the decoder's reason.
            if (!decode_sprite(p, len, image, why)) add(false, "BALL.MKF", int(n), -1, "", "is not a sprite: " + why);
        }
    }

    // A palette entry holds the day and the night palette.
    void palettes() {
        const Archive& pat = arc("PAT.MKF");
        for (size_t n = 0; n < pat.count(); n++) {
            size_t len = pat.size(long(n));
            // An empty entry is skipped; any non-empty one shorter than a day and a night palette
            // together is reported.
            if (len > 0 && len < 2 * zel::common::kPaletteBytes)
                add(false, "PAT.MKF", int(n), -1, "",
                    "holds " + grouped(long(len)) + " bytes; a palette entry is " +
                        grouped(2 * zel::common::kPaletteBytes) + " (a day and a night palette)");
        }
    }

    void sounds() {
        const Archive& sounds = arc("sounds.mkf");
        for (size_t n = 0; n < sounds.count(); n++) {
            const uint8_t* p;
            size_t len, data, bytes;
            zel::core::WaveFormat format;
            if (!sounds.get(long(n), p, len) || len == 0) continue;
            // Format tag 1 is PCM in the WAVE format; any other tag, or a file parse_wave refuses,
            // is reported.
            if (!zel::core::parse_wave(p, len, format, data, bytes) || format.tag != 1)
                add(false, "sounds.mkf", int(n), -1, "", "is not a PCM wave, which is all the engine plays");
        }
    }

    // ---- animations ---------------------------------------------------------------------

    void animations() {
        const Archive& rng = arc("RNG.MKF");
        for (size_t n = 0; n < rng.count(); n++) {
            const uint8_t* p;
            size_t len;
            if (!rng.get(long(n), p, len) || len == 0) continue;
            // Frame k lies between the offsets at 4k and 4k + 4; the first
            // frame whose size is below 1 ends the animation.
            // The empty frame must be one of the table: past it the game
            // takes frame data for offsets.
            bool ended = false;
            // The first offset also gives the table's length in 32-bit words: a table of three
            // offsets starts at byte 12, so frames is 3. With offsets 12, 40, 40, frame 0 runs
            // from 12 to 40 and frame 1 is empty, which ends the animation.
            size_t frames = len >= 4 ? zel::common::rd32(p) / 4 : 0;
            // Frame k needs offsets k and k + 1, so the walk stops before the last offset, and
            // before any offset that would pass the entry's end.
            for (size_t k = 0; k + 1 < frames && 4 * k + 8 <= len; k++) {
                int64_t a = zel::common::rd32(p + 4 * k), b = zel::common::rd32(p + 4 * k + 4);
                if (b - a < 1) {
                    ended = true;
                    break;
                }
                std::string frame = "frame " + std::to_string(k);
                // Frame data may neither start before the end of offset k + 1 nor end past the
                // entry; such a frame is reported and the walk stops, marked ended so the missing
                // end is not reported as well.
                if (a < int64_t(4 * k + 8) || b > int64_t(len)) {
                    add(true, "RNG.MKF", int(n), int(k), frame,
                        "lies outside the animation (offsets " + std::to_string(a) + " to " + std::to_string(b) + ")");
                    ended = true;
                    break;
                }
                std::vector<uint8_t> delta;
                std::string why;
                // A frame shorter than four bytes claims 0 and is left for expand_block to report.
                long claimed = b - a >= 4 ? long(zel::common::rd32(p + a)) : 0;
                if (claimed > zel::common::kPictureBytes)
                    add(true, "RNG.MKF", int(n), int(k), frame,
                        "expands to " + grouped(claimed) + " bytes; the picture buffer holds " +
                            grouped(zel::common::kPictureBytes));
                else if (!gsrc::expand_block(p + a, size_t(b - a), delta, why))
                    add(true, "RNG.MKF", int(n), int(k), frame, "is not a compressed frame delta: " + why);
            }
            // Reached only when the offsets or the entry's bytes ran out before an empty or
            // out-of-range frame.
            if (!ended)
                add(true, "RNG.MKF", int(n), -1, "",
                    "does not end with an empty frame: the game reads the word after its offset table as a further "
                    "frame "
                    "and plays garbage");
        }
    }

    // ---- texts -----------------------------------------------------------------------------

    void texts() {
        // A table of N offsets holds N - 1 messages; a table of one offset, or none, holds none.
        for (size_t n = 0; n + 1 < message_offsets.size(); n++) {
            uint32_t a = message_offsets[n], b = message_offsets[n + 1];
            std::string name = "message " + std::to_string(n);
            // A message whose offsets run backwards or past M.MSG cannot be read, so its other
            // checks are skipped; later messages are still checked.
            if (b < a || b > msg.size()) {
                add(true, "M.MSG", -1, int(n), name,
                    "its offsets " + std::to_string(a) + " to " + std::to_string(b) + " lie outside M.MSG (" +
                        grouped(long(msg.size())) + " bytes)");
                continue;
            }
            long len = long(b - a);
            if (len > zel::common::kMessageMax)
                add(true, "M.MSG", -1, int(n), name,
                    "takes " + grouped(len) + " bytes; a message holds at most " +
                        std::to_string(zel::common::kMessageMax) + " (" + grouped(len - zel::common::kMessageMax) +
                        " too many), and the dialog cuts it");
            // Control codes: $ and ~ take two decimal digits; a byte from 129
            // up takes the next one as the second half of its character.
            const unsigned char* t = reinterpret_cast<const unsigned char*>(msg.data()) + a;
            // Scans the whole message, even past kMessageMax, and reports only its first bad
            // control code: "$07" is skipped whole, while "$7a" is reported at the '$'.
            for (long i = 0; i < len; i++) {
                if (t[i] >= 129) {
                    // Skips the second byte of a two-byte character, so a second byte equal to '$'
                    // or '~' is never taken for a code.
                    i++;
                    continue;
                }
                if (t[i] != '$' && t[i] != '~') continue;
                // i + 2 >= len also catches a code whose digits would fall past the message's end.
                if (i + 2 >= len || !std::isdigit(t[i + 1]) || !std::isdigit(t[i + 2])) {
                    add(true, "M.MSG", -1, int(n), name,
                        std::string("the control code '") + char(t[i]) + "' at byte " + std::to_string(i) +
                            " is not followed by two decimal digits");
                    break;
                }
                i += 2;
            }
        }
        if (const std::string* words = folder.find("WORD.DAT")) {
            size_t count = words->size() / zel::common::kWordBytes;
            // Words are fixed-width records; the game reads the first kWordsInFile. Only the first
            // later word holding anything but spaces and NUL bytes is reported, then the scan
            // stops.
            for (size_t n = zel::common::kWordsInFile; n < count; n++) {
                std::string w = words->substr(n * zel::common::kWordBytes, zel::common::kWordBytes);
                // The set is built with an explicit length so the NUL byte is part of it.
                if (w.find_first_not_of(std::string(" \0", 2)) == std::string::npos) continue;
                add(true, "WORD.DAT", -1, int(n), "word " + std::to_string(n),
                    "the game reads words 0 to " + std::to_string(zel::common::kWordsInFile - 1) +
                        "; this one is never read");
                break;
            }
        }
    }

    // ---- references ------------------------------------------------------------------------

    std::string music_file(int n) { return "MUSICS/" + std::string(n > 9 ? "0" : "00") + std::to_string(n) + ".MID"; }

    // Where a reference was met: file, entry, record, the word within the record and the record's
    // name; more counts the later uses of the same missing thing.
    struct Use {
        std::string file;
        int entry, record, word;
        std::string record_name;
        int more = 0;
    };
    // Missing things, each reported once at its first use.
    std::map<std::string, Use> missing;
    // The error flag of each missing thing's first use.
    std::map<std::string, bool> missing_error;
    // Texts in the order first met, so flush_missing reports in that order rather than sorted by
    // text.
    std::vector<std::string> missing_order;

    // The text is the key: a second use with the same text only raises the count, and its own
    // place and error flag are dropped.
    void miss(bool error, const std::string& what, const Use& use) {
        auto it = missing.find(what);
        if (it != missing.end()) {
            it->second.more++;
            return;
        }
        missing[what] = use;
        missing_error[what] = error;
        missing_order.push_back(what);
    }
    // Runs once at the end, after every pass has called miss(); each missing thing becomes one
    // problem at its first use, e.g. "sound 7 is not in sounds.mkf (and 2 more uses)".
    void flush_missing() {
        for (const auto& what : missing_order) {
            const Use& u = missing[what];
            std::string text = what;
            if (u.more) text += " (and " + plural(u.more, "more use", "more uses") + ")";
            add(missing_error[what], u.file, u.entry, u.record, u.record_name, text, u.word);
        }
    }

    void need_sound(int n, const Use& use) {
        // Sound 0 and negative numbers mean no sound and are never reported.
        if (n <= 0) return;
        if (n >= kSounds)
            miss(false,
                 "sound " + std::to_string(n) + " lies beyond the engine's sounds 0 to " + std::to_string(kSounds - 1),
                 use);
        else if (!arc("sounds.mkf").has(n)) miss(false, "sound " + std::to_string(n) + " is not in sounds.mkf", use);
    }
    // A map and its tile set, which share their number; a map without its
    // tile set would have its tiles read from outside it.
    void need_map(int m, const Use& use) {
        // need_entry reports a missing map as a warning; only a map that is built while its tile
        // set is not gets the error, and a tile set missing beside a missing map is only a
        // warning.
        need_entry("MAP.MKF", "map", m, use);
        if (arc("MAP.MKF").has(m) && !arc("GOP.MKF").has(m))
            miss(true,
                 "tile set " + std::to_string(m) + " is not built (GOP.MKF entry " + std::to_string(m) +
                     "), so the tiles of map " + std::to_string(m) + " would be read from outside it",
                 use);
        else need_entry("GOP.MKF", "tile set", m, use);
        // Every map referred to is queued for tiles(), which skips those that are absent or do not
        // expand.
        maps.insert(m);
    }
    // has() also counts an empty entry as missing; the problem is a warning unless error is true.
    void need_entry(const char* file, const char* what, int n, const Use& use, bool error = false) {
        if (!arc(file).has(n))
            miss(error,
                 std::string(what) + " " + std::to_string(n) + " is not built (" + file + " entry " +
                     std::to_string(n) + ")",
                 use);
    }

    // A script reference is placed at SSS.MKF entry 4, with the entry's address as its record and
    // no word.
    Use script_use(size_t address) {
        return {"SSS.MKF", 4, int(address), -1, "script entry " + std::to_string(address)};
    }

    // Counts of the tables a script argument may number into.
    struct TableCounts {
        long messages, teams, fields;
    };

    // The counts come from the loaded tables: 10-byte team records of DATA.MKF entry 2 and 12-byte
    // field records of entry 5. Operations find_script_op does not know are skipped whole.
    void script_references() {
        TableCounts counts{message_offsets.empty() ? 0 : long(message_offsets.size()) - 1, records("DATA.MKF", 2, 10),
                           records("DATA.MKF", 5, 12)};
        for (size_t a = 0; a < scripts.size(); a++) {
            const zel::common::ScriptEntry& e = scripts[a];
            const zel::common::ScriptOp* op = zel::common::find_script_op(e.op);
            if (!op) continue;
            Use use = script_use(a);
            // Each argument is first tried as a file or entry reference; only when its kind is
            // none of those is it checked as a record number.
            for (int k = 0; k < 3; k++)
                if (!resource_argument(e, e.arg[k], op->arg[k], use))
                    numbered_argument(e.arg[k], op->arg[k], counts, use);
        }
    }

    // An argument that names a file or an archive entry; false when the
    // kind is none of those.
    bool resource_argument(const zel::common::ScriptEntry& e, int v, ArgKind kind, const Use& use) {
        switch (kind) {
        case ArgKind::Music:
            // Music 0, negatives and kNoMusic need no file; any other must have its MID file in
            // the folder, found case-insensitively.
            if (v > 0 && v != kNoMusic && !folder.find(music_file(v)))
                miss(false, "music " + std::to_string(v) + " has no file " + music_file(v), use);
            return true;
        case ArgKind::Sound: need_sound(v, use); return true;
        case ArgKind::Picture:
            // With operation 155 and a first argument of 0 the picture argument is not checked.
            if (e.op == 155 && e.arg[0] == 0) return true;
            if (v < 0) return true;
            need_entry("FBP.MKF", "picture", v, use);
            // Operation 164 needs the picture and the one after it, so both entries are required.
            if (e.op == 164) need_entry("FBP.MKF", "picture", v + 1, use);
            return true;
        case ArgKind::Sprite:
            if (v > 0) need_entry("MGO.MKF", "sprite", v, use);
            return true;
        case ArgKind::Animation:
            if (v >= 0) need_entry("RNG.MKF", "animation", v, use);
            return true;
        case ArgKind::Portrait:
            if (v > 0) need_entry("RGM.MKF", "portrait", v, use);
            return true;
        case ArgKind::Palette:
            if (v >= 0) need_entry("PAT.MKF", "palette", v, use);
            return true;
        case ArgKind::Map:
            if (v >= 0) need_map(v, use);
            return true;
        default: return false;
        }
    }

    // An argument that numbers a record of a table.
    void numbered_argument(int v, ArgKind kind, const TableCounts& counts, const Use& use) {
        switch (kind) {
        case ArgKind::Message:
            // Compared as an unsigned 16-bit number, so -1 reads as message 65535 and is reported
            // against the message count.
            if (uint16_t(v) >= counts.messages)
                miss(false,
                     "message " + std::to_string(uint16_t(v)) + " does not exist (M.MSG holds " +
                         plural(counts.messages, "message", "messages") + ")",
                     use);
            break;
        case ArgKind::Team:
            if (v < 0 || v >= counts.teams)
                miss(false,
                     "team " + std::to_string(v) + " lies beyond the enemy team table (" +
                         plural(counts.teams, "team", "teams") + ")",
                     use);
            break;
        case ArgKind::Field:
            if (v < 0 || v >= counts.fields)
                miss(false,
                     "battle field " + std::to_string(v) + " lies beyond the battle field table (" +
                         plural(counts.fields, "field", "fields") + ")",
                     use);
            else need_entry("FBP.MKF", "battle background picture", v, use);
            break;
        case ArgKind::Scene:
            // Scenes are numbered from 1, so kScenes itself is a valid scene and only larger
            // numbers are reported.
            if (v > zel::common::kScenes)
                miss(false,
                     "scene " + std::to_string(v) + " lies beyond the " + std::to_string(zel::common::kScenes) +
                         " scenes",
                     use);
            break;
        case ArgKind::Object:
            if (v >= zel::common::kObjects)
                miss(false,
                     "object " + std::to_string(v) + " lies beyond the " + std::to_string(zel::common::kObjects) +
                         " objects",
                     use);
            break;
        default: break;
        }
    }

    // Kinds of objects: from the sources, or from where the folder uses them.
    void object_kinds() {
        // Any hint replaces every guess: the kind sets then come only from the hints, without the
        // range filter applied to guesses.
        if (!hints.object_types.empty()) {
            for (const auto& [n, type] : hints.object_types) {
                if (type == "item") items.insert(n);
                if (type == "magic") magic_objects.insert(n);
                if (type == "enemy") enemy_objects.insert(n);
            }
            return;
        }
        kinds_from_stores_and_roles();
        kinds_from_battle_tables();
        kinds_from_scripts();
        // The guessed sets drop 0 and any number outside the object table; the script-based
        // guesses insert arguments unchecked and rely on this.
        for (auto* s : {&items, &magic_objects, &enemy_objects}) {
            s->erase(0);
            for (auto it = s->begin(); it != s->end();)
                it = (*it < 0 || *it >= zel::common::kObjects) ? s->erase(it) : ++it;
        }
    }

    // Adds n to the set when it names an object.
    static void add_kind(std::set<int>& kind, int n) {
        // Zero and negative words name no object.
        if (n > 0) kind.insert(n);
    }

    void kinds_from_stores_and_roles() {
        // Each store place is a word naming an item.
        for (long i = 0; i < zel::common::kStores * zel::common::kStorePlaces; i++)
            add_kind(items, word("DATA.MKF", 0, i));
        for (int r = 0; r < zel::common::kRoles; r++) {
            // Attributes 11 to 16 are read as items, 32 to 63 and 65 as magic.
            for (int a = 11; a <= 16; a++) add_kind(items, role(r, a));
            for (int a = 32; a <= 63; a++) add_kind(magic_objects, role(r, a));
            add_kind(magic_objects, role(r, 65));
        }
        // Learning entries are word pairs; the second word of each, at an odd index, names a magic
        // object.
        for (long i = 0; i < zel::common::kLearnEntries * zel::common::kLearnRoles; i++)
            add_kind(magic_objects, word("DATA.MKF", 6, 2 * i + 1));
    }

    void kinds_from_battle_tables() {
        // Enemy records are 35 words (70 bytes), with word 19 read as an item and word 15 as a
        // magic object; team records are 5 words, each an enemy object.
        long enemies = records("DATA.MKF", 1, 70);
        for (long e = 0; e < enemies; e++) {
            add_kind(items, word("DATA.MKF", 1, 35 * e + 19));
            add_kind(magic_objects, word("DATA.MKF", 1, 35 * e + 15));
        }
        long teams = records("DATA.MKF", 2, 10);
        for (long t = 0; t < 5 * teams; t++) add_kind(enemy_objects, word("DATA.MKF", 2, t));
    }

    void kinds_from_scripts() {
        for (const auto& e : scripts) {
            // The argument each of these operations names is taken as an object of the given kind.
            switch (e.op) {
            case 24: items.insert(e.arg[1]); break;
            case 31:
            case 32:
            case 88:
            case 134: items.insert(e.arg[0]); break;
            case 66:
            case 85:
            case 86:
            case 87:
            case 102:
            case 103:
            case 136: magic_objects.insert(e.arg[0]); break;
            case 158:
            case 159: enemy_objects.insert(e.arg[0]); break;
            default: break;
            }
        }
    }

    struct SceneRange {
        int first = 0, count = 0;
    };
    // Scene record s, numbered from 1, starts at word 4(s - 1); its word 3 indexes the scene's
    // first object in the store, and the next scene's word 3 ends the range. Word 3 values 10 and
    // 14 for scenes 2 and 3 give scene 2 the store objects 11 to 14, numbered from 1.
    SceneRange scene_range(int s) {
        SceneRange r;
        int base = word("SSS.MKF", 1, 4L * (s - 1) + 3);
        int next = s < zel::common::kScenes ? word("SSS.MKF", 1, 4L * s + 3) : 0;
        r.first = base;
        r.count = next - base;
        return r;
    }
    // A scene counts as used when any of its first three words is set or it has objects.
    bool scene_used(int s) {
        for (int w = 0; w < 3; w++)
            if (word("SSS.MKF", 1, 4L * (s - 1) + w) != 0) return true;
        return scene_range(s).count > 0;
    }

    void scenes() {
        // Scenes past the table's records or past kScenes are not looked at.
        long scenes = std::min<long>(records("SSS.MKF", 1, 8), zel::common::kScenes);
        long store = records("SSS.MKF", 0, 32);
        for (int s = 1; s <= scenes; s++) {
            if (!scene_used(s)) continue;
            std::string name = "scene " + std::to_string(s);
            SceneRange r = scene_range(s);
            int map = word("SSS.MKF", 1, 4L * (s - 1));
            // Word 0 of a scene record is its map; even a scene without objects needs it.
            need_map(map, {"SSS.MKF", 1, s, 0, name});
            if (r.count <= 0) continue;
            if (r.count > zel::common::kSceneObjectsMax)
                add(true, "SSS.MKF", 1, s, name,
                    "has " + grouped(r.count) + " scene objects; a scene holds " +
                        std::to_string(zel::common::kSceneObjectsMax) + " (" +
                        grouped(r.count - zel::common::kSceneObjectsMax) + " too many are never loaded)");
            // A range outside the store stops that scene's sprite checks, as its object records
            // cannot be read.
            if (r.first < 0 || r.first + r.count > store) {
                add(true, "SSS.MKF", 1, s, name,
                    "its scene objects " + grouped(r.first + 1) + " to " + grouped(r.first + r.count) +
                        " lie beyond the " + grouped(store) + " of the scene object store");
                continue;
            }
            // Each sprite is unpacked once into the scene sprite pool.
            std::set<int> sprites;
            long words = 0;
            // Only the objects the game loads, at most kSceneObjectsMax, are summed, and a sprite
            // shared by several objects counts once.
            for (int j = 0; j < std::min(r.count, zel::common::kSceneObjectsMax); j++) {
                int sprite = word("SSS.MKF", 0, 16L * (r.first + j) + 8);
                if (sprite > 0 && sprites.insert(sprite).second) words += unpacked_bytes("MGO.MKF", sprite) / 2;
            }
            if (words > zel::common::kSceneSpriteWords)
                add(true, "SSS.MKF", 1, s, name,
                    "the sprites of its objects take " + grouped(words) + " words; the scene sprite pool holds " +
                        grouped(zel::common::kSceneSpriteWords) + " (" +
                        grouped(words - zel::common::kSceneSpriteWords) + " too many)");
        }
        // Every store object with a sprite needs its MGO.MKF entry, whether or not a used scene
        // covers it.
        for (long n = 1; n <= store; n++) {
            int sprite = word("SSS.MKF", 0, 16 * (n - 1) + 8);
            if (sprite > 0)
                need_entry("MGO.MKF", "sprite", sprite, {"SSS.MKF", 0, int(n), 8, "scene object " + std::to_string(n)});
        }
    }

    // The frames of sprite set s (MGO.MKF entry s) as the game counts them
    // at scene entry; 0 when it is missing or does not expand.
    std::map<int, int32_t> sprite_frames;
    // Memoised per set, including a result of 0, so each set is expanded at most once across
    // object_frames.
    int32_t sprite_frame_count(int s) {
        auto it = sprite_frames.find(s);
        if (it != sprite_frames.end()) return it->second;
        const uint8_t* p;
        size_t len;
        std::vector<uint8_t> set;
        std::string why;
        int32_t n = 0;
        // A set claiming more than the scene sprite pool is not expanded and counts 0 frames, so
        // object_frames skips its objects.
        if (arc("MGO.MKF").get(s, p, len) && len >= 4 &&
            long(zel::common::rd32(p)) <= zel::common::kSceneSpriteWords * 2L && gsrc::expand_block(p, len, set, why))
            n = zel::common::set_frame_count(set.data(), set.size());
        return sprite_frames[s] = n;
    }

    // The frame a scene object shows is direction x frames per direction +
    // its frame within the direction (a three-frame walk shows 0, 1, 0, 2).
    // An object with frames per direction that is searched or touched is
    // turned to face the party, so it can face any direction; a frame its
    // set does not have draws nothing.
    static long highest_frame(int per_direction, int last_direction, int frame) {
        // With three frames per direction the walk shows 0, 1, 0, 2, so within is at least 2; with
        // another positive count, at least per_direction - 1; either way a larger frame itself
        // wins. Three per direction, last direction 3 and frame 0 give 3*3 + 2 = 11, so the set
        // needs 12 frames. With 0 per direction the frame stands as given.
        int within = frame;
        if (per_direction == 3) within = std::max(2, frame >= 0 && frame < 4 ? (frame == 3 ? 2 : frame % 2) : frame);
        else if (per_direction > 0) within = std::max(per_direction - 1, frame);
        return long(last_direction) * per_direction + within;
    }

    void object_frames() {
        long store = records("SSS.MKF", 0, 32);
        for (long n = 1; n <= store; n++) {
            // Object n's record starts at word 16(n - 1): word 7 is read as its trigger mode, 8
            // its sprite, 9 frames per direction, 10 direction, 11 frame.
            auto field = [&](int w) { return int(word("SSS.MKF", 0, 16 * (n - 1) + w)); };
            const int sprite = field(8), per_direction = field(9), direction = field(10), frame = field(11);
            if (sprite <= 0) continue;
            const int32_t frames = sprite_frame_count(sprite);
            if (frames <= 0) continue;
            // An object that turns can face direction 3, so the last direction used is at least 3.
            const bool turns = per_direction > 0 && field(7) > 0;
            const long highest = highest_frame(per_direction, turns ? std::max(direction, 3) : direction, frame);
            // A set of `frames` frames holds frames 0 to frames - 1.
            if (highest < frames) continue;
            std::string text = "shows frame " + std::to_string(highest);
            if (turns && direction < 3)
                text += " when it faces direction 3 (searching or touching it turns it to face the party)";
            text += " with " + plural(per_direction, "frame", "frames") + " per direction, but its sprite " +
                    std::to_string(sprite) + " (MGO.MKF entry " + std::to_string(sprite) + ") has " +
                    plural(frames, "frame", "frames") + "; a frame the set does not have draws nothing";
            if (turns) text += " (frames per direction 0 keeps it from turning)";
            // Word 9, frames per direction, is where the problem is pointed.
            add(false, "SSS.MKF", 0, int(n), "scene object " + std::to_string(n), text, 9);
        }
    }

    // Tile n of a set is drawn from the offset at word n; it must lie in
    // the table and point at a sprite inside the set.
    long tile_count(const uint8_t* p, size_t len) {
        // The first word is the offset, in words, of the first sprite, so it also counts the
        // table's offsets. Tile n counts while its offset word lies in the entry, is at least that
        // count and leaves four bytes of sprite in the entry; the first that fails ends the count,
        // so a first word of 3 allows three tiles at most.
        if (len < 2) return 0;
        long table = zel::common::rd16(p), n = 0;
        while (n < table && size_t(2 * n + 2) <= len && size_t(2 * zel::common::rd16(p + 2 * n)) + 4 <= len &&
               zel::common::rd16(p + 2 * n) >= table)
            n++;
        return n;
    }

    void tiles() {
        for (int m : maps) {
            const uint8_t *mp, *tp;
            size_t mlen, tlen;
            // Maps without both entries are left to the reference checks.
            if (!arc("MAP.MKF").get(m, mp, mlen) || mlen == 0 || !arc("GOP.MKF").get(m, tp, tlen) || tlen == 0)
                continue;
            // Entries the game could not read in or expand are skipped here; entries() reports
            // them.
            if (long(mlen) > zel::common::kWorkBytes || long(tlen) > zel::common::kTileSetBytes || mlen < 4 ||
                long(zel::common::rd32(mp)) > zel::common::kMapBytes)
                continue;
            std::vector<uint8_t> cells;
            std::string why;
            if (!gsrc::expand_block(mp, mlen, cells, why)) continue;
            // Only the bytes the map buffer holds are examined.
            cells.resize(std::min<size_t>(cells.size(), zel::common::kMapBytes));
            long count = tile_count(tp, tlen);
            std::string first;
            long bad = cells_beyond(cells, count, first);
            if (bad)
                add(true, "MAP.MKF", m, -1, "",
                    plural(bad, "cell shows a tile", "cells show tiles") + " beyond the " +
                        plural(count, "tile", "tiles") + " of tile set " + std::to_string(m) + " (GOP.MKF entry " +
                        std::to_string(m) + "), which the game would read from outside it; " + first);
        }
    }

    // How many cells show a tile beyond the set's count; first tells the
    // first of them.
    static long cells_beyond(const std::vector<uint8_t>& cells, long count, std::string& first) {
        long bad = 0;
        // Each cell is 4 bytes, a lower and an upper 16-bit word, and a 512-byte row holds 64
        // cells of two halves. A tile number is the low byte plus bit 12 moved to bit 8, so 0x1005
        // names tile 261. An upper tile field of 0 shows nothing; any other shows tile uf - 1.
        for (size_t o = 0; o + 4 <= cells.size(); o += 4) {
            uint16_t lower = zel::common::rd16(&cells[o]), upper = zel::common::rd16(&cells[o + 2]);
            long lt = (lower & 0xFF) | ((lower >> 4) & 0x100), uf = (upper & 0xFF) | ((upper >> 4) & 0x100);
            // When both halves are beyond the count, the lower tile is the one reported.
            long worst = lt >= count ? lt : (uf > 0 && uf - 1 >= count) ? uf - 1 : -1;
            if (worst < 0) continue;
            // Offset o gives x = (o % 512) / 8, y = o / 512 and half (o % 8) / 4; o = 1036 is cell
            // (1, 2, 1).
            if (bad++ == 0)
                first = "cell (" + std::to_string((o % 512) / 8) + ", " + std::to_string(o / 512) + ", " +
                        std::to_string((o % 8) / 4) + ") shows tile " + std::to_string(worst);
        }
        return bad;
    }

    void objects() {
        long objects = records("SSS.MKF", 2, 14);
        long magic = records("DATA.MKF", 4, 32), enemies = records("DATA.MKF", 1, 70);
        // Known items refuse a missing picture; items only recognised by
        // their use may be something else, and are warned about.
        bool known = !hints.object_types.empty();
        for (int n : items) {
            // Objects past the object table's records are skipped.
            if (n >= objects) continue;
            int picture = object_word(n, 0);
            // Picture 0 is no picture.
            if (picture > 0 && !arc("BALL.MKF").has(picture))
                miss(known,
                     "item picture " + std::to_string(picture) +
                         " is not in BALL.MKF: the item screens would draw whatever the work buffer holds",
                     {"SSS.MKF", 2, n, 0, "object " + std::to_string(n)});
        }
        for (int n : magic_objects) {
            if (n >= objects) continue;
            int m = object_word(n, 0);
            // Word 0 of a magic object names its magic record, which must lie in the magic table.
            if (m < 0 || m >= magic)
                miss(false,
                     "magic " + std::to_string(m) + " lies beyond the magic table (" +
                         plural(magic, "record", "records") + ")",
                     {"SSS.MKF", 2, n, 0, "object " + std::to_string(n)});
        }
        for (int n : enemy_objects) {
            if (n >= objects) continue;
            int e = object_word(n, 0);
            Use use{"SSS.MKF", 2, n, 0, "object " + std::to_string(n)};
            if (e < 0 || e >= enemies)
                miss(false,
                     "enemy " + std::to_string(e) + " lies beyond the enemy table (" +
                         plural(enemies, "record", "records") + ")",
                     use);
            else if (battles) need_entry("ABC.MKF", "enemy sprite", e, use);
        }
        // A picture in entry 0 that an item means to show: it never is.
        const uint8_t* p;
        size_t len;
        IndexedImage zero;
        std::string why;
        // Entry 0 counts as showing something only when it decodes and some pixel differs from
        // 255; only then is an item with picture 0 reported.
        bool shows = arc("BALL.MKF").get(0, p, len) && len > 0 && decode_sprite(p, len, zero, why) &&
                     std::any_of(zero.pixels.begin(), zero.pixels.end(), [](uint8_t px) { return px != 255; });
        for (int n : items)
            if (shows && n < objects && object_word(n, 0) == 0)
                miss(false,
                     "the item has picture 0, which means no picture: BALL.MKF entry 0 is never shown, "
                     "item pictures are numbered from 1",
                     {"SSS.MKF", 2, n, 0, "object " + std::to_string(n)});
    }

    // Each operation 117 names up to three roles numbered from 1; arguments outside 1 to kRoles
    // are dropped and the rest become role indices from 0. The parties come in script order, which
    // party_pools relies on.
    std::vector<std::vector<int>> parties() {
        std::vector<std::vector<int>> all;
        for (const auto& e : scripts) {
            if (e.op != 117) continue;
            std::vector<int> members;
            for (int k = 0; k < 3; k++)
                if (e.arg[k] > 0 && e.arg[k] <= zel::common::kRoles) members.push_back(e.arg[k] - 1);
            all.push_back(members);
        }
        return all;
    }

    void roles() {
        std::set<int> used;
        // A role is checked when its attribute 2 or 3 is set or a party takes it; without a role
        // table no role is checked.
        for (int r = 0; r < zel::common::kRoles; r++)
            if (role(r, 3) != 0 || role(r, 2) != 0) used.insert(r);
        for (const auto& p : parties()) used.insert(p.begin(), p.end());
        if (!arc("DATA.MKF").has(3)) used.clear();
        for (int r : used) role_references(r);
        party_pools();
    }

    // A role's magic slots hold the magic in ascending order, the empty ones
    // last.
    bool magic_sorted(int r) {
        // Compares each pair of neighbouring slots from 32 to 63: 5, 9, 0, 0 passes, while 5, 0, 9
        // and 9, 5 fail. Equal neighbours pass.
        for (int a = 32; a < 63; a++) {
            int x = role(r, a), y = role(r, a + 1);
            if ((x == 0 && y != 0) || (x != 0 && y != 0 && y < x)) return false;
        }
        return true;
    }

    void role_references(int r) {
        std::string name = "role " + std::to_string(r);
        auto use = [&](int attribute) { return Use{"DATA.MKF", 3, r, attribute, name}; };
        // Attribute 2 is read as the role's sprite and attribute 0 as its portrait; 0 or less
        // means none.
        if (role(r, 2) > 0) need_entry("MGO.MKF", "sprite", role(r, 2), use(2));
        if (role(r, 0) > 0) need_entry("RGM.MKF", "portrait", role(r, 0), use(0));
        if (battles) {
            // The fighter sprite and the sounds in attributes 68 to 74 are checked only when some
            // script starts a battle.
            need_entry("F.MKF", "fighter sprite", role(r, 1), use(1));
            for (int a = 68; a <= 74; a++) need_sound(role(r, a), use(a));
        }
        if (!magic_sorted(r))
            add(false, "DATA.MKF", 3, r, name,
                "its magic slots are not in ascending order with the empty ones last, as the game keeps them", 32);
    }

    // The party's sprites share one pool.
    void party_pools() {
        const std::vector<std::vector<int>> all = parties();
        // i walks parties() in step with the operation 117 entries, as both go through the scripts
        // in the same order with the same test.
        for (size_t a = 0, i = 0; a < scripts.size(); a++) {
            if (scripts[a].op != 117) continue;
            const auto& party = all[i++];
            std::set<int> sprites;
            long words = 0, fighters = 0;
            for (int r : party) {
                int s = role(r, 2);
                // Party sprites are summed in words, each sprite once; fighter sprites in bytes,
                // once per member even when two members share one.
                if (s > 0 && sprites.insert(s).second) words += unpacked_bytes("MGO.MKF", s) / 2;
                fighters += unpacked_bytes("F.MKF", role(r, 1));
            }
            if (words > zel::common::kPartySpriteWords)
                add(true, "SSS.MKF", 4, int(a), "script entry " + std::to_string(a),
                    "the party's sprites take " + grouped(words) + " words; the party sprite pool holds " +
                        grouped(zel::common::kPartySpriteWords) + " (" +
                        grouped(words - zel::common::kPartySpriteWords) + " too many)");
            if (battles && fighters > zel::common::kTileSetBytes)
                add(true, "SSS.MKF", 4, int(a), "script entry " + std::to_string(a),
                    "the party's fighter sprites take " + grouped(fighters) + " bytes; the fighter sprite pool holds " +
                        grouped(zel::common::kTileSetBytes) + " (" + grouped(fighters - zel::common::kTileSetBytes) +
                        " too many)");
        }
    }

    void battle() {
        if (!battles) return;
        magic_references();
        enemy_sounds();
        team_pools();
    }

    void magic_references() {
        long magic = records("DATA.MKF", 4, 32);
        std::set<int> records_used;
        for (int n : magic_objects) {
            int m = object_word(n, 0);
            if (m >= 0 && m < magic) records_used.insert(m);
        }
        for (int m : records_used) {
            Use use{"DATA.MKF", 4, m, 0, "magic " + std::to_string(m)};
            // A magic record is 16 words: word 0 is its effect, word 1 its type, word 15 its
            // sound.
            int effect = word("DATA.MKF", 4, 16L * m), type = word("DATA.MKF", 4, 16L * m + 1);
            if (type == 9) {
                // For type 9 the sprite is F.MKF entry word 4 plus 10, so a word 4 of 2 needs
                // entry 12, and no effect is checked.
                int summon = word("DATA.MKF", 4, 16L * m + 4) + 10;
                need_entry("F.MKF", "summon sprite", summon, {"DATA.MKF", 4, m, 4, use.record_name});
            } else if (effect > kLastEffect) {
                miss(false,
                     "effect " + std::to_string(effect) + ": only effects 0 to " + std::to_string(kLastEffect) +
                         " are loaded, so the magic shows the sprites loaded last",
                     use);
            } else if (effect >= 0) {
                need_entry("FIRE.MKF", "effect", effect, use);
            }
            need_sound(word("DATA.MKF", 4, 16L * m + 15), {"DATA.MKF", 4, m, 15, use.record_name});
        }
    }

    void enemy_sounds() {
        long enemies = records("DATA.MKF", 1, 70);
        std::set<int> enemy_records;
        for (int n : enemy_objects) {
            int e = object_word(n, 0);
            if (e >= 0 && e < enemies) enemy_records.insert(e);
        }
        for (int e : enemy_records)
            for (int w = 6; w <= 10; w++) {
                // Enemy words 6 to 10 are sounds; a negative number is checked as its magnitude,
                // so -5 needs sound 5.
                int s = word("DATA.MKF", 1, 35L * e + w);
                need_sound(s < 0 ? -s : s, {"DATA.MKF", 1, e, w, "enemy " + std::to_string(e)});
            }
    }

    // A team's enemies share the enemy sprite pool, each sprite once.
    void team_pools() {
        long teams = records("DATA.MKF", 2, 10);
        for (int t = 0; t < teams; t++) {
            std::set<int> sprites;
            long bytes = 0;
            for (int k = 0; k < 5; k++) {
                // Team t's five object numbers start at word 5t; 0, negatives and numbers past the
                // object table are empty places.
                int n = word("DATA.MKF", 2, 5L * t + k);
                if (n <= 0 || n >= zel::common::kObjects) continue;
                int e = object_word(n, 0);
                // Keyed by enemy record, so two objects of the same enemy add its sprite once.
                if (sprites.insert(e).second) bytes += unpacked_bytes("ABC.MKF", e);
            }
            if (bytes > zel::common::kMapBytes)
                add(true, "DATA.MKF", 2, t, "team " + std::to_string(t),
                    "its enemies' sprites take " + grouped(bytes) + " bytes; the enemy sprite pool holds " +
                        grouped(zel::common::kMapBytes) + " (" + grouped(bytes - zel::common::kMapBytes) +
                        " too many)");
        }
    }

    // ---- where searched objects stand ------------------------------------------------

    // The expanded cells of map m; empty when it is missing or does not expand.
    std::vector<uint8_t> map_cells(int m) {
        const uint8_t* p;
        size_t len;
        std::vector<uint8_t> cells;
        std::string why;
        // The same limits as tiles(): a map too large for the work buffer, or claiming more than
        // the map buffer, gives no cells.
        if (!arc("MAP.MKF").get(m, p, len) || len < 4 || long(len) > zel::common::kWorkBytes ||
            long(zel::common::rd32(p)) > zel::common::kMapBytes || !gsrc::expand_block(p, len, cells, why))
            return {};
        // Padded or cut to the whole map buffer, so map_cell can read any cell of the map.
        cells.resize(zel::common::kMapBytes);
        return cells;
    }

    struct PlacedObject {
        // Pixel position, state, trigger mode and script, from words 1, 2, 6, 7 and 4 of a scene
        // object record.
        int x, y, state, mode, script;
    };
    static zel::core::MapCell cell_of(int x, int y) { return zel::core::pixel_to_cell(x, y); }
    static bool same_cell(const zel::core::MapCell& a, const zel::core::MapCell& b) {
        return a.x == b.x && a.y == b.y && a.h == b.h;
    }
    static void centre_of(const zel::core::MapCell& c, int& x, int& y) {
        // Cell (x, y, h) is centred at pixel (32x + 16h, 16y + 8h): cell (2, 3, 1) at (80, 56).
        x = 32 * c.x + 16 * c.h;
        y = 16 * c.y + 8 * c.h;
    }

    // The object the search finds from (x, y) facing d, as the game looks:
    // the party's own cell, then up to four steps ahead and the cells beside
    // them, as far as each object's trigger mode lets the search reach.
    static int search_finds(const std::vector<PlacedObject>& objects, int target, int x, int y, int d) {
        // Slot 0 is the party's own cell; for each of four steps, slot 3k + 1 is the cell reached
        // and slots 3k + 2 and 3k + 3 the two cells beside it, worked out before the step is
        // taken. The slots are searched in that order.
        zel::core::MapCell cells[13];
        cells[0] = cell_of(x, y);
        for (int k = 0; k < 4; k++) {
            cells[3 * k + 2] = cell_of(x, y + 2 * kStepY[d]);
            cells[3 * k + 3] = cell_of(x + 2 * kStepX[d], y);
            x += kStepX[d];
            y += kStepY[d];
            cells[3 * k + 1] = cell_of(x, y);
        }
        for (int c = 0; c < 13; c++)
            for (size_t j = 0; j < objects.size(); j++) {
                const PlacedObject& o = objects[j];
                // The target counts as present even with state 0, so a hidden target can still be
                // found; any other object needs a positive state.
                bool present = int(j) == target || o.state > 0;
                // Mode 1 reaches slots 0 and 1, mode 2 slots 0 to 7, mode 3 all 13; modes from 4
                // up are never found. The first object in slot order wins, so another object
                // nearer the party may be found instead of the target.
                if (present && o.mode < 4 && c < 6 * o.mode - 4 && same_cell(cell_of(o.x, o.y), cells[c]))
                    return int(j);
            }
        return -1;
    }

    // A cell the party can stand on: the map lets it, and no blocking object
    // stands within the game's reach of its centre.
    static bool party_can_stand(const std::vector<uint8_t>& map, const std::vector<PlacedObject>& objects, int x,
                                int y) {
        zel::core::MapCell c = cell_of(x, y);
        uint16_t lower, upper;
        // A cell map_cell cannot read, or whose lower word has bit 0x2000 set, is not one the
        // party stands on.
        if (!zel::core::map_cell(map.data(), c.x, c.y, c.h, lower, upper) || (lower & 0x2000)) return false;
        return std::ranges::none_of(objects, [&](const PlacedObject& o) {
            // Objects with state above 1 block, with vertical distance counted twice: an object 10
            // pixels across and 2 down (10 + 4 = 14) blocks, one 16 across does not.
            return o.state > 1 && std::abs(o.x - x) + 2 * std::abs(o.y - y) < 16;
        });
    }

    // An object found with the search must stand on a cell's centre, and be
    // found from each side the party can reach: a player walks up to what
    // he sees and expects the search to find it from there.
    void searched_objects() {
        long scenes = std::min<long>(records("SSS.MKF", 1, 8), zel::common::kScenes);
        long store = records("SSS.MKF", 0, 32);
        for (int s = 1; s <= scenes; s++) {
            if (!scene_used(s)) continue;
            SceneRange r = scene_range(s);
            int count = std::min(r.count, zel::common::kSceneObjectsMax);
            // Scenes whose objects lie outside the store are skipped; scenes() reports them.
            if (count <= 0 || r.first < 0 || r.first + count > store) continue;
            std::vector<uint8_t> map = map_cells(word("SSS.MKF", 1, 4L * (s - 1)));
            if (map.empty()) continue;
            std::vector<PlacedObject> objects;
            for (int j = 0; j < count; j++) {
                auto field = [&](int w) { return int(word("SSS.MKF", 0, 16L * (r.first + j) + w)); };
                objects.push_back({field(1), field(2), field(6), field(7), field(4)});
            }
            for (int j = 0; j < count; j++) {
                const PlacedObject& o = objects[size_t(j)];
                // Only objects with trigger mode 1 to 3 and a script are checked as searched.
                if (o.mode < 1 || o.mode > 3 || o.script == 0) continue;
                searched_object(map, objects, j, r.first + j + 1);
            }
        }
    }

    // Object j of the scene, scene object n, as the search finds it.
    void searched_object(const std::vector<uint8_t>& map, const std::vector<PlacedObject>& objects, int j, int n) {
        const PlacedObject& o = objects[size_t(j)];
        std::string name = "scene object " + std::to_string(n);
        int cx, cy;
        centre_of(cell_of(o.x, o.y), cx, cy);
        // An object off its cell's centre is reported with the centre it should stand on; word 1,
        // its x, is pointed at.
        if (cx != o.x || cy != o.y)
            add(false, "SSS.MKF", 0, n, name,
                "is searched but stands between map cells at (" + std::to_string(o.x) + ", " + std::to_string(o.y) +
                    "): the search finds it only in the cell whose centre is (" + std::to_string(cx) + ", " +
                    std::to_string(cy) +
                    "), so beside it the party finds it from some places only; put it on that centre",
                1);
        int reachable = 0, found = 0;
        std::string missed;
        for (int d = 0; d < 4; d++) {
            int sx, sy;
            // The party faces direction d from the cell one step behind the object in that
            // direction; only sides it can stand on count.
            centre_of(cell_of(o.x - kStepX[d], o.y - kStepY[d]), sx, sy);
            if (!party_can_stand(map, objects, sx, sy)) continue;
            reachable++;
            // A side counts as found only when the search returns this very object, not another in
            // its way.
            if (search_finds(objects, j, sx, sy, d) == j) {
                found++;
                continue;
            }
            if (!missed.empty()) missed += ", ";
            missed += kSideNames[d];
            missed += " (" + std::to_string(sx) + ", " + std::to_string(sy) + ")";
        }
        // When no side finds it, the sides tried are listed, or every side is said to be blocked;
        // when only some do, the sides that miss are listed.
        if (found == 0)
            add(false, "SSS.MKF", 0, n, name,
                "is searched, but no cell beside it that the party can stand on finds it" +
                    std::string(reachable ? " (from the " + missed + ")" : ": every side is blocked"),
                1);
        else if (found < reachable)
            add(false, "SSS.MKF", 0, n, name,
                "is searched, but only some sides reach it: facing it from the " + missed +
                    " the search does not find it",
                1);
    }

    // ---- where messages are shown ----------------------------------------------------

    // Width in pixels of a text as the font lays it out: 8 for a byte below
    // 129, 16 for a two-byte character; typed lines skip their control codes.
    static int text_width(const unsigned char* t, size_t len, bool typed) {
        int w = 0;
        // A lead byte from 129 up with no byte after it counts 8, like a single byte. "$01Hi"
        // typed is 16 wide, since the code and its digits are skipped, and untyped 40.
        for (size_t i = 0; i < len; i++) {
            if (t[i] >= 129 && i + 1 < len) {
                w += 16;
                i++;
                continue;
            }
            if (typed) {
                // In typed lines quotes and parentheses take no width.
                if (t[i] == '"' || t[i] == '(' || t[i] == ')') continue;
                if (t[i] == '$' || t[i] == '~') {
                    i += 2;
                    continue;
                }
            }
            w += 8;
        }
        return w;
    }

    struct Layout {
        // Starts as the upper dialog without a portrait; lay_out resets to this on a stop.
        int mode = zel::common::kDialogUpper;
        int name_x = zel::common::kUpperPlace.name_x, name_y = zel::common::kUpperPlace.name_y;
        int text_x = zel::common::kUpperPlace.text_x, text_y = zel::common::kUpperPlace.text_y;
        int portrait = 0;
        int face_x = 0, face_y = 0;
        // page_lines counts the lines typed on the current page, box_lines the lines of centred
        // boxes, y the top of the next line.
        int page_lines = 0, box_lines = 0, y = 0;
    };

    struct Box {
        int left = 0, top = 0, right = 0, bottom = 0;
        // Overlap is strict: boxes that only touch along an edge do not meet.
        bool meets(const Box& b) const { return left < b.right && b.left < right && top < b.bottom && b.top < bottom; }
    };

    std::string portrait_name(const Layout& l) {
        return l.portrait > 0 ? " with portrait " + std::to_string(l.portrait) : "";
    }
    bool portrait_box(const Layout& l, Box& box) {
        const uint8_t* p;
        size_t len, size = 0;
        if (l.portrait <= 0 || !arc("RGM.MKF").get(l.portrait, p, len)) return false;
        const uint8_t* f = zel::common::set_frame(p, len, 0, size);
        if (!f || size < 4) return false;
        int w = zel::common::rd16(f), h = zel::common::rd16(f + 2);
        // The portrait is centred on (face_x, face_y) at the size of its frame 0: a 64 by 80 face
        // at (40, 50) covers x 8 to 72 and y 10 to 90.
        box = {l.face_x - w / 2, l.face_y - h / 2, l.face_x - w / 2 + w, l.face_y - h / 2 + h};
        return true;
    }
    int ui_width(int n) {
        const uint8_t* p;
        size_t len, size = 0;
        if (!arc("DATA.MKF").get(9, p, len)) return 0;
        const uint8_t* f = zel::common::set_frame(p, len, n, size);
        // The first word of frame n of the interface sprite set, 0 when the set or the frame is
        // missing.
        return f && size >= 2 ? zel::common::rd16(f) : 0;
    }

    void measure_line(size_t address, int n, const char* where, const Layout& l, const Box& line) {
        std::string name = "message " + std::to_string(n);
        std::string shown = "shown " + std::string(where) + " (script entry " + std::to_string(address) + ")";
        std::string span = " from x " + std::to_string(line.left) + " to " + std::to_string(line.right);
        // A line leaves the screen when it starts left of 0, or ends right of 320 or below 200.
        if (line.left < 0 || line.right > kScreenWidth || line.bottom > kScreenHeight)
            add(false, "M.MSG", -1, n, name,
                shown + ", its line runs" + span + " and leaves the " + std::to_string(kScreenWidth) + "x" +
                    std::to_string(kScreenHeight) + " screen");
        Box face;
        // The portrait test runs only when there is a portrait whose frame 0 can be read.
        if (portrait_box(l, face) && line.meets(face))
            add(false, "M.MSG", -1, n, name,
                shown + ", its line runs" + span + " and covers the portrait (x " + std::to_string(face.left) + " to " +
                    std::to_string(face.right) + ")");
    }

    // Follows the dialog operations of the scripts in order, as a script run
    // lays its lines out, and measures every message where it is shown.
    void message_places() {
        // The layout carries over from one entry to the next, so the operations between two texts
        // decide where the second is shown; entries are followed in table order, not along jumps.
        long message_count = message_offsets.empty() ? 0 : long(message_offsets.size()) - 1;
        Layout l;
        for (size_t a = 0; a < scripts.size(); a++) {
            const zel::common::ScriptEntry& e = scripts[a];
            if (!lay_out(e, l)) continue;
            // The message number is the first argument read as unsigned; numbers past the table
            // and messages with bad offsets are skipped, as texts() and script_references() report
            // them.
            int n = uint16_t(e.arg[0]);
            if (n >= message_count) continue;
            uint32_t from = message_offsets[size_t(n)], to = message_offsets[size_t(n) + 1];
            if (to < from || to > msg.size()) continue;
            // Only the first kMessageMax bytes are laid out, as the dialog shows no more.
            size_t len = std::min<size_t>(to - from, zel::common::kMessageMax);
            const unsigned char* t = reinterpret_cast<const unsigned char*>(msg.data()) + from;
            if (l.mode == zel::common::kDialogBoxes) box_line(a, n, t, len, l);
            else dialog_line(a, n, t, len, l);
        }
    }

    // Follows a dialog operation into the layout; true for a line of text,
    // which the layout then places.
    static bool lay_out(const zel::common::ScriptEntry& e, Layout& l) {
        switch (e.op) {
        case kOpText: return true;
        case kOpStop:
        // Stopping resets the layout to the upper dialog without a portrait.
        case kOpStopAdvance: l = Layout{}; return false;
        case kOpJump:
            // A jump with second argument 0 also resets the layout; other jumps keep it.
            if (e.arg[1] == 0) l = Layout{};
            return false;
        case kOpDialogPlain:
            l.mode = zel::common::kDialogPlain, l.text_x = zel::common::kPlainTextX,
            l.text_y = zel::common::kPlainTextY, l.portrait = 0;
            return false;
        case kOpDialogUpper:
        case kOpDialogLower: {
            const zel::common::DialogPlace& place =
                e.op == kOpDialogUpper ? zel::common::kUpperPlace : zel::common::kLowerPlace;
            l.mode = e.op == kOpDialogUpper ? zel::common::kDialogUpper : zel::common::kDialogLower;
            // A positive first argument is the portrait; with one, the name and text start at the
            // place's face positions.
            l.portrait = e.arg[0] > 0 ? e.arg[0] : 0;
            l.name_x = l.portrait ? place.name_x_face : place.name_x, l.name_y = place.name_y;
            l.text_x = l.portrait ? place.text_x_face : place.text_x, l.text_y = place.text_y;
            l.face_x = place.face_x, l.face_y = place.face_y;
            return false;
        }
        case kOpDialogBoxes:
            l.mode = zel::common::kDialogBoxes, l.text_x = zel::common::kBoxesCentreX,
            l.text_y = zel::common::kBoxesTopY, l.portrait = 0;
            return false;
        case kOpDialogDescription:
            l.mode = zel::common::kDialogScroll, l.text_x = zel::common::kScrollTextX, l.portrait = 0;
            return false;
        default:
            // Other operations end the page the dialog was typing.
            l.page_lines = l.box_lines = 0;
            return false;
        }
    }

    // A line of the centred boxes.
    void box_line(size_t address, int n, const unsigned char* t, size_t len, Layout& l) {
        // Half the byte count gives the box's width in 16-pixel units, and x centres it on text_x:
        // a 10-byte line has h 5 and starts 40 left of the centre.
        int h = int(len) / 2, x = l.text_x - 8 * h;
        if (l.box_lines == 0) l.y = l.text_y;
        // The right edge is the further of the drawn box (interface frames 44, then h of 45, then
        // 46) and 6 pixels plus the text's width.
        int right = std::max(x + ui_width(44) + h * ui_width(45) + ui_width(46), x + 6 + text_width(t, len, false));
        measure_line(address, n, "in a centred box", l, {x, l.y, right, l.y + 16});
        // Only lay_out resets box_lines, so later boxes go on down from text_y until a stop or
        // another operation.
        l.y += zel::common::kBoxLineStep;
        l.box_lines++;
    }

    // A line ending in a colon (ASCII or either full-width one) names the
    // speaker.
    static bool names_speaker(const unsigned char* t, size_t len) {
        return len > 0 && (t[len - 1] == ':' || (len >= 2 && ((t[len - 2] == 0xA1 && t[len - 1] == 0x47) ||
                                                              (t[len - 2] == 0xA3 && t[len - 1] == 0xBA))));
    }

    // A line of a dialog or a description.
    void dialog_line(size_t address, int n, const unsigned char* t, size_t len, Layout& l) {
        // A page holds kPageLines lines; the next one starts a fresh page at text_y.
        if (l.page_lines >= zel::common::kPageLines) l.page_lines = 0;
        if (l.page_lines == 0) l.y = l.text_y;
        const char* where = l.mode == zel::common::kDialogPlain    ? "in the plain dialog"
                            : l.mode == zel::common::kDialogLower  ? "in the lower dialog"
                            : l.mode == zel::common::kDialogScroll ? "as a description"
                                                                   : "in the upper dialog";
        std::string place = std::string(where) + portrait_name(l);
        // Outside the plain dialog, the first line of a page that ends in a colon is the speaker's
        // name, measured at the name position; it neither moves y nor counts as a page line.
        if (l.mode != zel::common::kDialogPlain && l.page_lines == 0 && names_speaker(t, len)) {
            int w = text_width(t, len, false);
            measure_line(address, n, (place + " as the speaker's name").c_str(), l,
                         {l.name_x, l.name_y, l.name_x + w, l.name_y + 16});
            return;
        }
        // Descriptions count no page lines and are measured with their control codes as shown
        // bytes.
        bool typed = l.mode != zel::common::kDialogScroll;
        int w = text_width(t, len, typed);
        measure_line(address, n, place.c_str(), l, {l.text_x, l.y, l.text_x + w, l.y + 16});
        // The plain dialog has its own line step; every other layout uses the dialog line step.
        l.y += l.mode == zel::common::kDialogPlain ? zel::common::kPlainLineStep : zel::common::kDialogLineStep;
        if (typed) l.page_lines++;
    }

    void run() {
        // load() must come first; script_references() and scenes() fill maps for tiles();
        // object_kinds() fills the kind sets before objects() and battle() read them;
        // flush_missing() comes last to report what every pass collected.
        load();
        files();
        tables();
        entries();
        animations();
        texts();
        object_kinds();
        script_references();
        scenes();
        object_frames();
        tiles();
        objects();
        roles();
        battle();
        searched_objects();
        message_places();
        flush_missing();
    }
};

}  // namespace

int loader_entries(const std::string& file) {
    // Compared case-insensitively; an archive the loader does not read in one go gives 0.
    for (const auto& l : kLoaderEntries)
        if (upper(file) == l.file) return l.entries;
    return 0;
}

std::vector<GameProblem> check_game(const GameFolder& folder, const CheckHints& hints) {
    // A fresh Checker per call, so nothing carries over from one folder to the next.
    Checker c(folder, hints);
    c.run();
    // The stable sort moves errors ahead of warnings and keeps each group in the order the passes
    // reported them.
    std::stable_sort(c.out.begin(), c.out.end(),
                     [](const GameProblem& a, const GameProblem& b) { return a.error && !b.error; });
    return c.out;
}

}  // namespace zel::tools
