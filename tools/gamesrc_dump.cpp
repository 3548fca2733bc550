// zeltool dump: a game folder back into the sources `zeltool build` reads.
//
// Every entry is checked as it is written: the source is encoded again in
// memory, and where that does not give the stored bytes (another
// compressor's choices, a palette value the text form cannot hold, a table
// with an odd size) the stored bytes are kept too, in .originals/ while
// the source stays as written, or in raw/ when the entry has no faithful
// source form at all. So building a dump always gives the same folder.
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "common/common.h"
#include "common/mkf.h"
#include "common/textcode.h"
#include "tools/gamesrc.h"
#include "tools/gamesrc_internal.h"
#include "tools/gamesrc_media.h"
#include "tools/zasm.h"
#include "tools/joined.h"

namespace zel::tools {

using namespace gsrc;

namespace {

// One archive of the game folder. `view` is made over `bytes` by load once they are read.
// `present` stays false when the file cannot be found or read, and every step checks it before
// touching `view`.
struct Archive {
    std::vector<uint8_t> bytes;
    zel::common::MkfView view;
    bool present = false;
};

// Holds the state the dump steps share, so their order matters. load fills `archives` and
// `palette`. scripts sets `script_entries` and leaves in `address_names` only labels the script
// file defines; tables then reads both. Every step reports through `notes`, which is the caller's
// list.
struct Dumper {
    std::string game, out, codepage;
    std::vector<std::string>& notes;
    std::map<std::string, Archive> archives;
    // Script address to label, for example 57 -> "scene3_enter". name_entry_points fills it and
    // scripts prunes it. It is emptied when the scripts go raw, so tables then write plain
    // numbers.
    std::map<uint32_t, std::string> address_names;
    // Number of 8-byte records in SSS.MKF entry 4. It stays 0 when that entry cannot be read, and
    // then add accepts no address at all.
    uint32_t script_entries = 0;
    // The built-in palette is replaced by the game's day palette when PAT.MKF entry 0 can be read.
    // Every picture, sprite and tile set is drawn with it.
    Palette palette = default_palette();
    // Only a failed write clears this. Entries that go raw or into .originals only add a note, so
    // the dump still counts as done.
    bool ok = true;

    Dumper(const std::string& g, const std::string& o, const std::string& cp, std::vector<std::string>& n)
        : game(g), out(o), codepage(cp), notes(n) {}

    void note(const std::string& s) { notes.push_back(s); }

    // `rel` is relative to the output folder. The parent folders are made first.
    bool write(const std::string& rel, const std::string& bytes) {
        std::string path = out + "/" + rel;
        // `out + "/"` guarantees a slash, so rfind always finds the folder part of the path.
        make_dirs(path.substr(0, path.rfind('/')));
        // A failed write leaves a note and clears ok, but the caller carries on with the other
        // entries.
        if (!write_file_if_changed(path, bytes)) {
            note(path + ": cannot be written");
            ok = false;
            return false;
        }
        return true;
    }
    bool write(const std::string& rel, const uint8_t* data, size_t size) {
        return write(rel, std::string(reinterpret_cast<const char*>(data), size));
    }

    void keep_raw(const std::string& file, int n, const uint8_t* data, size_t size, const std::string& why) {
        note(file + " entry " + std::to_string(n) + ": " + why + "; kept as raw/" + file + "/" + entry_name(n) +
             ".bin");
        write("raw/" + file + "/" + entry_name(n) + ".bin", data, size);
    }

    // An archive that is missing or cannot be read stays absent. The manifest then writes it as
    // "omit", and every later step skips it.
    void load() {
        for (const char* name : kArchives) {
            Archive& a = archives[name];
            std::string path;
            if (!zel::common::resolve_path(game + "/" + name, path) || !zel::common::read_whole_file(path, a.bytes))
                continue;
            a.present = true;
            a.view = zel::common::MkfView{a.bytes.data(), a.bytes.size()};
            // An archive that its entries do not rebuild exactly (gaps, an
            // odd table) travels whole; its entries are still written out
            // for reading.
            std::vector<std::vector<uint8_t>> entries;
            // Each entry is copied out and the archive is built again from the copies. Any gap,
            // padding or odd table shows up as a difference, and the whole file is then kept under
            // files/.
            for (size_t n = 0; n < a.view.count(); n++) {
                const uint8_t* p;
                size_t len;
                a.view.entry(n, p, len);
                entries.emplace_back(p, p + len);
            }
            if (zel::common::mkf_build(entries) != a.bytes) {
                note(std::string(name) + ": not a plain archive; copied whole as files/" + name);
                write(std::string("files/") + name, a.bytes.data(), a.bytes.size());
            }
        }
        const uint8_t* p;
        size_t len;
        Archive& pat = archives["PAT.MKF"];
        // Only the first 768 bytes of entry 0 are read, which is the day half of a day-and-night
        // entry (see decode_palette). A shorter or missing entry keeps the default palette.
        if (pat.present && pat.view.entry(0, p, len) && len >= 768) palette = palette_from_game(p);
    }

    // On success `p` and `len` point into the archive's own bytes. An absent archive, or a number
    // past the entry count, fails without a note. An entry inside the count that the view cannot
    // read adds a note with the view's reason.
    bool entry(const std::string& file, int n, const uint8_t*& p, size_t& len) {
        Archive& a = archives[file];
        std::string why;
        if (!a.present || !a.view.entry(size_t(n), p, len, &why)) {
            if (a.present && size_t(n) < a.view.count()) note(file + " entry " + std::to_string(n) + ": " + why);
            return false;
        }
        return true;
    }

    // game.txt names the code page. It lists every archive in kArchives order, with either "omit"
    // or its entry count, so a build knows which archives to make and how many entries each holds.
    void manifest() {
        std::string text = "# Zel game sources, written by zeltool dump\ncodepage = " + codepage + "\n";
        for (const char* name : kArchives) {
            const Archive& a = archives[name];
            if (!a.present) text += "omit " + std::string(name) + "\n";
            else text += "entries " + std::string(name) + " " + std::to_string(a.view.count()) + "\n";
        }
        write("game.txt", text);
    }

    // Names for the script addresses that tables hold, so that tables and
    // scripts refer to the same labels.
    void name_entry_points() {
        const uint8_t* p;
        size_t len;
        // An address keeps the first name it gets. Zero, and addresses at or past script_entries,
        // get none. Scenes come first, then scene objects, then objects, so a scene's name wins
        // when they share an address.
        auto add = [&](uint32_t a, const std::string& name) {
            if (a != 0 && a < script_entries && !address_names.contains(a)) address_names[a] = name;
        };
        // SSS.MKF entry 1 is read as 8-byte records, with the enter and teleport addresses at byte
        // offsets 2 and 4. Scenes count from 1, so the record at byte 16 is scene3.
        if (entry("SSS.MKF", 1, p, len))
            for (size_t r = 0; r + 8 <= len; r += 8) {
                std::string s = "scene" + std::to_string(r / 8 + 1);
                add(zel::common::rd16(p + r + 2), s + "_enter");
                add(zel::common::rd16(p + r + 4), s + "_teleport");
            }
        // SSS.MKF entry 0 is read as 32-byte records, with the trigger and auto addresses at byte
        // offsets 8 and 10. Numbering starts at 1: the record at byte 64 is sobj3.
        if (entry("SSS.MKF", 0, p, len))
            for (size_t r = 0; r + 32 <= len; r += 32) {
                std::string s = "sobj" + std::to_string(r / 32 + 1);
                add(zel::common::rd16(p + r + 8), s + "_trigger");
                add(zel::common::rd16(p + r + 10), s + "_auto");
            }
        // SSS.MKF entry 2 is read as 14-byte records, and words 2 to 5 (byte offsets 4 to 10) may
        // hold addresses. Objects count from 0, so word 3 of the record at byte 28 is named
        // object2_w3.
        if (entry("SSS.MKF", 2, p, len))
            for (size_t r = 0; r + 14 <= len; r += 14)
                for (int w = 2; w <= 5; w++)
                    add(zel::common::rd16(p + r + 2 * size_t(w)),
                        "object" + std::to_string(r / 14) + "_w" + std::to_string(w));
    }

    void scripts() {
        const uint8_t* p;
        size_t len;
        if (!entry("SSS.MKF", 4, p, len)) return;
        // Integer division drops a short tail: a 100-byte entry gives 12 records. This must be set
        // before name_entry_points, whose add rejects addresses at or above it.
        script_entries = uint32_t(len / 8);
        name_entry_points();
        DisasmOptions o;
        o.entry_points = &address_names;
        // The entry is disassembled with the table names as labels and assembled again at once.
        // The file is written only when this gives exactly the stored bytes.
        std::string text = disassemble(p, len, o);
        AsmResult r = assemble({{"scripts/main.zs", text}});
        auto bytes = r.bytes();
        if (!r.ok() || bytes.size() != len || !std::equal(bytes.begin(), bytes.end(), p)) {
            // With the scripts kept raw, no script file defines these labels, so the tables must
            // not use them.
            address_names.clear();
            keep_raw("SSS.MKF", 4, p, len, "the scripts do not reassemble to the same bytes");
            return;
        }
        // Labels the tables use must be the ones the disassembler wrote.
        for (auto it = address_names.begin(); it != address_names.end();) {
            auto l = r.labels.find(it->second);
            if (l == r.labels.end() || l->second != it->first) it = address_names.erase(it);
            else ++it;
        }
        // The header line is added only to the written file. It is a comment line, so the text
        // that was checked reads the same.
        write("scripts/main.zs", "; Zel event scripts, written by zeltool dump\n" + text);
    }

    void tables() {
        // The same names reversed (label to address), which is the form encode_table takes.
        std::map<std::string, uint32_t> labels;
        for (const auto& [a, name] : address_names) labels[name] = a;
        for (const auto& spec : table_specs()) {
            const uint8_t* p;
            size_t len;
            if (!entry(spec.archive, spec.entry, p, len)) continue;
            // Each table round-trips the same way: format, parse and encode again with the magic
            // slots left unsorted. Any difference keeps the entry raw and writes no table file.
            std::string text = format_table(spec, p, len, address_names, script_entries);
            std::string path = "tables/" + std::string(spec.file) + ".txt";
            RawTable t;
            std::vector<std::string> errs;
            std::vector<uint8_t> bytes;
            Names names;
            if (!parse_table(path, text, spec, t, errs) || !encode_table(t, names, labels, bytes, errs, false) ||
                bytes.size() != len || !std::equal(bytes.begin(), bytes.end(), p)) {
                keep_raw(spec.archive, spec.entry, p, len, "the table does not read back the same");
                continue;
            }
            std::string file = "# " + std::string(spec.file) + ": " + spec.archive + " entry " +
                               std::to_string(spec.entry) + "\n" + text;
            write(path, file);
            // The build sorts the roles' magic slots; a table that did not
            // keep them sorted stays as stored while its source is unedited.
            std::vector<uint8_t> sorted;
            // This second encode sorts the magic slots, as a build does. If that changes the
            // bytes, check_original keeps the stored entry. The hash is taken over the exact text
            // written, header line included, so any edit to the file lets the sorted form take
            // over.
            encode_table(t, names, labels, sorted, errs);
            check_original(spec.archive, spec.entry, p, len, sorted, fnv1a(file));
        }
    }

    void words() {
        std::string path;
        std::vector<uint8_t> bytes;
        if (!zel::common::resolve_path(game + "/WORD.DAT", path) || !zel::common::read_whole_file(path, bytes)) return;
        // Records are kWordBytes (10) bytes each. A size such as 1005 cannot be split into
        // records, so the file is only copied.
        if (bytes.size() % kWordBytes != 0) {
            note("WORD.DAT: not a whole number of records; copied as raw/WORD.DAT");
            write("raw/WORD.DAT", bytes.data(), bytes.size());
            return;
        }
        size_t count = bytes.size() / kWordBytes;
        // The fill byte is chosen by the last byte of each record. For example, 30 records ending
        // in 0x20 and 5 ending in 0 give 0x20; a tie also gives 0x20.
        int spaces = 0, zeros = 0;
        for (size_t i = 0; i < count; i++) {
            uint8_t last = bytes[i * kWordBytes + kWordBytes - 1];
            spaces += last == 0x20;
            zeros += last == 0;
        }
        uint8_t fill = zeros > spaces ? 0 : 0x20;
        char head[96];
        std::snprintf(head, sizeof head, "# WORD.DAT: word number, optional @name, text\nfill = 0x%02X\ncount = %zu\n",
                      fill, count);
        std::string text = head;
        for (size_t i = 0; i < count; i++) {
            std::string rec(reinterpret_cast<const char*>(&bytes[i * kWordBytes]), kWordBytes);
            while (!rec.empty() && uint8_t(rec.back()) == fill) rec.pop_back();
            text += std::to_string(i) + " " + escape_text(codepage, rec) + "\n";
        }
        std::string again;
        Names names;
        std::vector<std::string> errs;
        // The text is turned back into WORD.DAT. A mismatch, such as text the code page cannot
        // hold, also keeps raw/WORD.DAT, but words.txt is written either way.
        if (!words_from_text("words.txt", text, codepage, again, names, errs) ||
            again != std::string(bytes.begin(), bytes.end())) {
            note("WORD.DAT: the words do not read back the same in " + codepage + "; copied as raw/WORD.DAT");
            write("raw/WORD.DAT", bytes.data(), bytes.size());
        }
        write("text/words.txt", text);
    }

    void messages() {
        std::string path;
        std::vector<uint8_t> msg;
        const uint8_t* p;
        size_t len;
        bool have_msg = zel::common::resolve_path(game + "/M.MSG", path) && zel::common::read_whole_file(path, msg);
        // The offset table is SSS.MKF entry 3: 32-bit offsets into M.MSG, one more than there are
        // messages.
        bool have_offsets = entry("SSS.MKF", 3, p, len);
        if (!have_msg && !have_offsets) return;
        std::vector<uint32_t> off;
        for (size_t i = 0; i + 4 <= len && have_offsets; i += 4) off.push_back(zel::common::rd32(p + i));
        // Zero words after the last offset pad the table.
        size_t used = off.size();
        while (used > 1 && off[used - 1] == 0) used--;
        // The offsets are a plain run when the first is 0, the table is whole words, the last used
        // offset equals the size of M.MSG and none goes backwards. For example, with a 12-byte
        // M.MSG and offsets 0,5,12,0,0, two messages are written (bytes 0-4 and 5-11) and the two
        // zero words are padding.
        bool clean = have_offsets && used >= 1 && off[0] == 0 && len % 4 == 0 && off[used - 1] == msg.size();
        for (size_t i = 1; clean && i < used; i++) clean = off[i] >= off[i - 1];
        std::string text;
        if (clean) {
            size_t count = used - 1;
            text = "# M.MSG: message number, optional @name, text\ncount = " + std::to_string(count) + "\n";
            // The padding is recorded so the build makes a table of the same length. In the
            // example above, 3 used offsets take 12 bytes while the entry holds 20.
            if (used * 4 != len) text += "offsets_size = " + std::to_string(len) + "\n";
            for (size_t i = 0; i < count; i++) {
                std::string m(reinterpret_cast<const char*>(msg.data()) + off[i], off[i + 1] - off[i]);
                text += std::to_string(i) + " " + escape_text(codepage, m) + "\n";
            }
            std::string again;
            std::vector<uint8_t> again_offsets;
            Names names;
            std::vector<std::string> errs;
            // The text is built back into both M.MSG and the offset table, and both must match the
            // stored bytes exactly.
            clean = messages_from_text("messages.txt", text, codepage, again, again_offsets, names, errs) &&
                    again == std::string(msg.begin(), msg.end()) && again_offsets.size() == len &&
                    std::equal(again_offsets.begin(), again_offsets.end(), p);
        }
        // Both halves go raw together, and messages.txt is not written.
        if (!clean) {
            note("M.MSG: the message offsets are not a plain run through the file; kept raw");
            if (have_msg) write("raw/M.MSG", msg.data(), msg.size());
            if (have_offsets) write("raw/SSS.MKF/003.bin", p, len);
            return;
        }
        write("text/messages.txt", text);
    }

    // Copies out the SSS.MKF and DATA.MKF entries that no other step writes. Entries that a step
    // already kept raw count as known here, so they are not written twice.
    void raw_leftovers() {
        for (const char* file : {"SSS.MKF", "DATA.MKF"}) {
            Archive& a = archives[file];
            if (!a.present) continue;
            for (size_t n = 0; n < a.view.count(); n++) {
                // SSS.MKF entries 3 and 4 are the message offsets and the scripts, which messages
                // and scripts handle.
                bool known = table_for(file, int(n)) != nullptr || (std::string(file) == "SSS.MKF" && n >= 3 && n <= 4);
                for (const auto& d : kDataSprites)
                    if (std::string(file) == "DATA.MKF" && int(n) == d.entry) known = true;
                const uint8_t* p;
                size_t len;
                // Empty entries and entries the view cannot read get no file.
                if (known || !entry(file, int(n), p, len) || len == 0) continue;
                write("raw/" + std::string(file) + "/" + entry_name(int(n)) + ".bin", p, len);
            }
        }
    }

    // Writes the source; keeps the stored bytes in .originals/ when the
    // source does not encode back to them.
    void check_original(const std::string& file, int n, const uint8_t* p, size_t len, const std::vector<uint8_t>& again,
                        uint64_t source_hash) {
        // An empty `again` means encoding failed. Empty entries never reach this point, so such an
        // entry always keeps its stored bytes.
        if (again.size() == len && std::equal(again.begin(), again.end(), p)) return;
        char hash[24];
        // 16 hex digits, a newline and the terminator fit in 24 bytes.
        std::snprintf(hash, sizeof hash, "%016llx\n", (unsigned long long)source_hash);
        std::string base = ".originals/" + file + "/" + entry_name(n);
        // The .bin and .hash files share a name, so the build can pair the stored bytes with the
        // source hash they belong to.
        write(base + ".bin", p, len);
        write(base + ".hash", hash);
    }

    // Each media entry is decoded into source files and then encoded again from those files, not
    // from memory. The comparison therefore covers whatever the file formats lose.
    void media() {
        for (const auto& spec : media_specs()) {
            Archive& a = archives[spec.file];
            if (!a.present) continue;
            for (size_t n = 0; n < a.view.count(); n++) {
                const uint8_t* p;
                size_t len;
                if (!entry(spec.file, int(n), p, len) || len == 0) continue;
                std::string why;
                // A failed decode keeps the entry raw with the decoder's reason, and it gets no
                // source files.
                if (!decode_media(out, spec, int(n), p, len, palette, why)) {
                    keep_raw(spec.file, int(n), p, len, why);
                    continue;
                }
                std::vector<uint8_t> again;
                // An encode failure is treated as a mismatch, so the stored bytes go to .originals
                // beside the source.
                if (!encode_media(out, spec, int(n), palette, again, why)) again.clear();
                check_original(spec.file, int(n), p, len, again, media_hash(out, spec, int(n)));
            }
        }
        // The DATA.MKF sprite sets go through the same decode, encode and compare cycle. Their
        // hash covers the whole frame folder.
        for (const auto& d : kDataSprites) {
            const uint8_t* p;
            size_t len;
            if (!entry("DATA.MKF", d.entry, p, len) || len == 0) continue;
            std::string folder = out + "/" + d.folder, why;
            if (!decode_sprite_folder(folder, p, len, palette, why)) {
                keep_raw("DATA.MKF", d.entry, p, len, why);
                continue;
            }
            std::vector<uint8_t> again;
            if (!encode_sprite_folder(folder, palette, again, why)) again.clear();
            check_original("DATA.MKF", d.entry, p, len, again, hash_path(folder));
        }
    }

    // Everything else of the game folder travels as it is: music, video
    // clips, archives this tool does not know. Saved games and the key
    // file belong to a player, not to the game.
    void other_files(const std::string& dir, const std::string& rel) {
        // Walks the folder recursively and copies files to files/<rel><name>. rel is empty at the
        // top, so game data and player files are skipped only there. A file that cannot be read is
        // skipped without a note.
        DIR* d = opendir(dir.c_str());
        if (!d) return;
        while (dirent* e = readdir(d)) {
            std::string name = e->d_name;
            if (name == "." || name == "..") continue;
            std::string path = joined({dir, "/", name}), upper = name;
            for (char& c : upper) c = char(std::toupper(static_cast<unsigned char>(c)));
            struct stat st;
            // Symbolic links and entries that lstat cannot examine are skipped, so a linked folder
            // is never entered.
            if (lstat(path.c_str(), &st) != 0 || S_ISLNK(st.st_mode)) continue;
            if (S_ISDIR(st.st_mode)) {
                other_files(path, rel + name + "/");
                continue;
            }
            // Names are compared in capitals, so m.msg matches M.MSG. The game's own archives and
            // texts are already written as sources, raw or whole.
            if (rel.empty() && is_game_data_file(upper)) continue;
            if (rel.empty() && is_player_file(upper)) {
                note(name + ": a player's file, left out");
                continue;
            }
            std::vector<uint8_t> bytes;
            if (zel::common::read_whole_file(path, bytes))
                write(joined({"files/", rel, name}), bytes.data(), bytes.size());
        }
        closedir(d);
    }
};

}  // namespace

// A bad game folder, an output folder that cannot be made or an unknown code page stop the dump
// before anything is written.
bool dump_game(const std::string& game, const std::string& out, const GameDumpOptions& options,
               std::vector<std::string>& notes) {
    struct stat st;
    if (stat(game.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        notes.push_back(game + ": no such game folder");
        return false;
    }
    if (!make_dirs(out)) {
        notes.push_back(out + ": cannot be created");
        return false;
    }
    // An empty code page means GBK.
    std::string codepage = options.codepage.empty() ? "GBK" : options.codepage;
    if (!zel::common::codepage_known(codepage)) {
        notes.push_back("unknown code page " + codepage);
        return false;
    }
    // The steps run in a fixed order. load comes first for all of them. scripts must come before
    // tables, which uses the labels it prunes. raw_leftovers comes after the steps that keep
    // entries raw. other_files runs last and copies what remains.
    Dumper d(game, out, codepage, notes);
    d.load();
    d.manifest();
    d.scripts();
    d.tables();
    d.words();
    d.messages();
    d.raw_leftovers();
    d.media();
    d.other_files(game, "");
    // True even when entries were kept raw; only a failed write makes it false.
    return d.ok;
}

}  // namespace zel::tools
