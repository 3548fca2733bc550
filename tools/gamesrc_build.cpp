// zeltool build: a game folder from its sources.
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <set>
#include <sstream>

#include "common/common.h"
#include "common/game_records.h"
#include "common/lines.h"
#include "common/mkf.h"
#include "common/textcode.h"
#include "tools/gamecheck.h"
#include "tools/gamesrc.h"
#include "tools/gamesrc_internal.h"
#include "tools/gamesrc_media.h"
#include "tools/zasm.h"
#include "tools/joined.h"

namespace zel::tools {

using namespace gsrc;

namespace {

bool exists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

struct Builder {
    std::string src;
    GameBuildOptions options;
    std::vector<std::string>& errors;
    std::string codepage = "GBK";
    // Entry counts fixed by `entries FILE N` lines; archive_bytes raises them to the loader's
    // minimum.
    std::map<std::string, long> counts;
    std::map<std::string, int> count_lines;  // game.txt lines of `entries`
    std::set<std::string> omitted;           // archives the game folder does not have
    // Later stages overwrite earlier keys, so read_raw, which runs last, wins over every encoded
    // entry.
    std::map<std::string, std::map<int, std::vector<uint8_t>>> archives;
    std::map<std::string, std::string> files;  // plain files of the folder
    Names names;
    std::vector<RawTable> tables;
    // Script labels from the assembler; encode_table resolves script fields against them, so they
    // are empty when there are no scripts.
    std::map<std::string, uint32_t> labels;
    // Only palettes/000-day.gpl is read into this; every picture is encoded against it.
    Palette palette = default_palette();

    // Where each entry came from, so that a problem found in the folder
    // names the source that made it. A given entry (raw/, .originals/, a
    // whole file in files/) is the stored bytes of a dump: its problems
    // are reported, not refused.
    struct Origin {
        // Given means stored bytes from raw/ or the folder itself. place() treats it as given
        // whatever `given` says.
        enum Kind { Table, Text, Scripts, Media, Given } kind = Given;
        std::string path;
        size_t table = 0;  // Table: index into `tables`
        const MediaSpec* media = nullptr;
        std::map<int, int> lines;  // Text: number -> line
        bool given = false;        // the stored bytes of .originals/
        Origin() = default;
        Origin(Kind k, std::string p, size_t t = 0, const MediaSpec* m = nullptr, std::map<int, int> l = {})
            : kind(k), path(std::move(p)), table(t), media(m), lines(std::move(l)) {}
    };
    // Key entry -1 stands for a whole file or an omitted archive; place() falls back to it when no
    // exact entry matches.
    std::map<std::pair<std::string, int>, Origin> origins;  // (file, entry); entry -1 the whole file
    // Names are upper-cased so that place() matches them without regard to case, as the game does.
    std::set<std::string> whole;                            // files copied whole from files/
    std::vector<std::string> script_paths;
    // Indexed by script entry number; each gives a source index into script_paths and a line.
    std::vector<AsmResult::Origin> script_lines;
    CheckHints hints;

    // Holds the state of one build. Stages fill `archives` (file, then entry number, then bytes)
    // and `files`, and record an Origin for each entry so that check() can name the source behind
    // a problem. The stages depend on each other's results. `names` from symbols and tables must
    // be ready before scripts assemble. `labels` from the scripts must be ready before tables
    // encode. `palette` from the manifest must be ready before media encode.
    Builder(const std::string& s, const GameBuildOptions& o, std::vector<std::string>& e)
        : src(s), options(o), errors(e) {}

    void error(const std::string& message) { errors.push_back(message); }

    // Each line is split into at most three words, and a line with more words still matches on its
    // first three. A repeated key keeps its last value. `entries FILE x` with a non-number gives 0
    // through atol, which archive_bytes then refuses for SSS.MKF and DATA.MKF.
    void read_manifest() {
        std::string text;
        if (read_file(src + "/game.txt", text)) {
            std::vector<std::string> lines = zel::common::uncommented_lines(text);
            for (int number = 1; number <= int(lines.size()); number++) {
                std::istringstream ls(lines[size_t(number - 1)]);
                std::string a, b, c;
                ls >> a >> b >> c;
                if (a.empty()) continue;
                if (a == "codepage" && b == "=" && !c.empty()) {
                    codepage = c;
                } else if (a == "entries" && !b.empty() && !c.empty()) {
                    counts[b] = std::atol(c.c_str());
                    count_lines[b] = number;
                } else if (a == "omit" && !b.empty() && c.empty()) {
                    omitted.insert(b);
                } else {
                    error(src + "/game.txt:" + std::to_string(number) +
                          ": expected `codepage = NAME`, `entries FILE N` or `omit FILE`");
                }
            }
        }
        // The command-line code page wins over game.txt, and the result is checked either way.
        if (!options.codepage.empty()) codepage = options.codepage;
        if (!zel::common::codepage_known(codepage)) error("unknown code page " + codepage);
        std::string pal = src + "/palettes/000-day.gpl";
        if (read_file(pal, text)) {
            std::string why;
            // A palette that does not parse leaves the default in place; `why` is discarded.
            if (!parse_gpl(text, palette, why)) palette = default_palette();
        }
    }

    void read_symbols() {
        std::string text;
        if (!read_file(src + "/symbols.txt", text)) return;
        Symbols s;
        std::vector<AsmError> errs;
        parse_symbols(text, src + "/symbols.txt", s, errs);
        for (const auto& e : errs) error(e.text());
        // Names are stored under the prefix of their kind, so they join the names the tables
        // define; a later duplicate overwrites.
        for (const auto& [kind, map] : s.names)
            for (const auto& [name, value] : map) names[zel::common::arg_kind_prefix(kind)][name] = value;
    }

    void read_tables() {
        for (const auto& spec : table_specs()) {
            std::string path = src + "/tables/" + spec.file + ".txt", text;
            if (!read_file(path, text)) continue;
            RawTable t;
            // A table with parse errors is still kept and its names collected, so later stages can
            // go on reporting errors.
            parse_table(path, text, spec, t, errors);
            collect_table_names(t, names, errors);
            tables.push_back(t);
        }
    }

    // Number -> line of `N text` lines.
    static std::map<int, int> numbered_lines(const std::string& text) {
        std::map<int, int> out;
        std::istringstream in(text);
        std::string line;
        for (int number = 1; std::getline(in, line); number++) {
            size_t start = line.find_first_not_of(" \t");
            if (start == std::string::npos || !std::isdigit(static_cast<unsigned char>(line[start]))) continue;
            out.emplace(std::atoi(line.c_str() + start), number);
        }
        return out;
    }

    void build_words() {
        std::string path = src + "/text/words.txt", text;
        if (!read_file(path, text)) return;
        words_from_text(path, text, codepage, files["WORD.DAT"], names, errors);
        // The line map lets a problem in record N of WORD.DAT point at the line that wrote it.
        origins[{"WORD.DAT", -1}] = {Origin::Text, path, 0, nullptr, numbered_lines(text)};
    }

    void build_messages() {
        std::string path = src + "/text/messages.txt", text;
        if (!read_file(path, text)) return;
        std::vector<uint8_t> offsets;
        messages_from_text(path, text, codepage, files["M.MSG"], offsets, names, errors);
        // M.MSG and its offsets in SSS.MKF entry 3 come from one source, so both map to
        // messages.txt.
        archives["SSS.MKF"][3] = offsets;
        Origin o{Origin::Text, path, 0, nullptr, numbered_lines(text)};
        origins[{"M.MSG", -1}] = o;
        origins[{"SSS.MKF", 3}] = o;
    }

    void build_scripts() {
        std::vector<std::string> paths;
        if (DIR* d = opendir((src + "/scripts").c_str())) {
            while (dirent* e = readdir(d)) {
                std::string n = e->d_name;
                if (n.size() > 3 && n.substr(n.size() - 3) == ".zs") paths.push_back(src + "/scripts/" + n);
            }
            closedir(d);
        }
        // readdir order is unspecified; sorting makes the script table follow file names.
        std::sort(paths.begin(), paths.end());
        if (paths.empty()) return;
        std::vector<AsmSource> sources;
        for (const auto& p : paths) {
            AsmSource s{p, ""};
            read_file(p, s.text);
            sources.push_back(s);
        }
        Symbols symbols;
        for (const auto& [prefix, map] : names) {
            zel::common::ArgKind kind = zel::common::arg_kind_from_prefix(prefix);
            // Only names whose prefix is an argument kind become script symbols.
            if (kind == zel::common::ArgKind::None) continue;
            for (const auto& [name, value] : map) symbols.add(kind, name, value);
        }
        AsmResult r = assemble(sources, symbols);
        for (const auto& e : r.errors) error(e.text());
        labels = r.labels;
        script_paths = paths;
        script_lines = r.origins;
        // This names the first file only; place() narrows it through script_lines.
        origins[{"SSS.MKF", 4}] = {Origin::Scripts, paths[0]};
        auto bytes = r.bytes();
        // Each script entry takes 8 bytes, so 80,000 bytes make 10,000 entries. The bytes are
        // still stored; the error alone stops the build.
        if (bytes.size() > size_t(zel::common::kScriptEntries) * 8)
            error(src + "/scripts: the scripts take " + grouped(long(bytes.size() / 8)) + " entries; the game holds " +
                  grouped(zel::common::kScriptEntries) + " (" +
                  grouped(long(bytes.size() / 8) - zel::common::kScriptEntries) + " too many)");
        archives["SSS.MKF"][4] = bytes;
    }

    void encode_tables() {
        for (size_t i = 0; i < tables.size(); i++) {
            const RawTable& t = tables[i];
            std::vector<uint8_t> bytes;
            // When .originals holds bytes for this table's unchanged source, they are used and
            // encode_table does not run, so its errors cannot arise.
            bool given = original(t.spec->archive, t.spec->entry, hash_path(t.path), bytes);
            if (!given) encode_table(t, names, labels, bytes, errors);
            archives[t.spec->archive][t.spec->entry] = bytes;
            Origin o{Origin::Table, t.path, i};
            o.given = given;
            origins[{t.spec->archive, t.spec->entry}] = o;
            // What kind each object is, which the built table does not say.
            if (std::string(t.spec->kind) == "object")
                for (const auto& r : t.records)
                    for (const auto& f : r.fields)
                        if (f.name == "type" && !f.items.empty()) hints.object_types[r.number] = f.items[0];
        }
    }

    // The stored bytes of an entry from `.originals/` when its source is
    // unchanged since the dump that wrote them.
    bool original(const std::string& file, int n, uint64_t source_hash, std::vector<uint8_t>& out) {
        // Reads NNN.hash and compares its trimmed text with the source hash as 16 lower-case hex
        // digits. For example, 0x1f must read "000000000000001f". Any mismatch or missing file
        // means the source was edited, and the entry is encoded anew.
        std::string base = src + "/.originals/" + file + "/" + entry_name(n), hash;
        if (!read_file(base + ".hash", hash)) return false;
        char want[24];
        std::snprintf(want, sizeof want, "%016llx", (unsigned long long)source_hash);
        if (zel::common::trim(hash) != want) return false;
        return zel::common::read_whole_file(base + ".bin", out);
    }

    void build_media() {
        for (const auto& spec : media_specs()) {
            for (int n : media_entries(src, spec)) {
                uint64_t h = media_hash(src, spec, n);
                std::vector<uint8_t> bytes;
                bool given = original(spec.file, n, h, bytes);
                if (!given) {
                    std::string why;
                    // A failed entry is reported and left out, and the loop goes on so that one
                    // build lists every failing entry.
                    if (!encode_media(src, spec, n, palette, bytes, why)) {
                        error(why);
                        continue;
                    }
                }
                archives[spec.file][n] = bytes;
                Origin o{Origin::Media, media_source(src, spec, n), 0, &spec};
                o.given = given;
                origins[{spec.file, n}] = o;
            }
        }
        // Sprite sets of DATA.MKF, each made from a whole folder and hashed as one source.
        for (const auto& d : kDataSprites) {
            std::string folder = src + "/" + d.folder;
            if (!exists(folder)) continue;
            std::vector<uint8_t> bytes;
            bool given = original("DATA.MKF", d.entry, hash_path(folder), bytes);
            if (!given) {
                std::string why;
                if (!encode_sprite_folder(folder, palette, bytes, why)) {
                    error(why);
                    continue;
                }
            }
            archives["DATA.MKF"][d.entry] = bytes;
            Origin o{Origin::Media, folder};
            o.given = given;
            origins[{"DATA.MKF", d.entry}] = o;
        }
    }

    // Runs after every encoding stage, so a raw entry replaces whatever its source produced.
    void read_raw() {
        std::string root = src + "/raw";
        DIR* d = opendir(root.c_str());
        if (!d) return;
        while (dirent* e = readdir(d)) {
            std::string name = e->d_name;
            // Skips ".", ".." and hidden names.
            if (name[0] == '.') continue;
            std::string path = joined({root, "/", name});
            struct stat st;
            if (stat(path.c_str(), &st) != 0) continue;
            if (!S_ISDIR(st.st_mode)) {
                // A plain file under raw/ is a whole game file, not an archive.
                read_file(path, files[name]);  // a whole file: WORD.DAT, M.MSG
                origins[{name, -1}] = {Origin::Given, path};
                continue;
            }
            for (const auto& [n, file] : numbered(path, ".bin", false)) {
                std::vector<uint8_t> bytes;
                // The error stops build_game before anything is written.
                if (!zel::common::read_whole_file(file, bytes)) error(file + ": cannot be read");
                archives[name][n] = bytes;
                origins[{name, n}] = {Origin::Given, file};
            }
        }
        closedir(d);
    }

    // Entry count is the highest entry plus one: entries {0, 3} give 4, with 1 and 2 empty. A
    // game.txt count below that is an error, and entries at or beyond the count are dropped. The
    // count is then raised to the loader's minimum, so DATA.MKF holding only entry 2 still gets 15
    // entries. An archive with no entries and no count gets none.
    std::vector<uint8_t> archive_bytes(const std::string& file) {
        const auto& entries = archives[file];
        long count = entries.empty() ? 0 : entries.rbegin()->first + 1;
        auto c = counts.find(file);
        // count_lines gives 0 for files without an `entries` line; `at` is only used when one
        // exists.
        std::string at = src + "/game.txt:" + std::to_string(count_lines[file]) + ": ";
        if (c != counts.end()) {
            if (c->second < count)
                error(at + file + " has " + std::to_string(c->second) + " entries, but entry " +
                      std::to_string(count - 1) + " has a source");
            count = c->second;
        }
        // The loader reads a fixed number of offsets; entries with nothing
        // to hold are written empty.
        long least = loader_entries(file);
        if (c != counts.end() && c->second < least)
            error(at + file + " needs at least " + std::to_string(least) + " entries: the loader reads entries 0 to " +
                  std::to_string(least - 1));
        count = std::max(count, least);
        std::vector<std::vector<uint8_t>> list(static_cast<size_t>(count));
        for (const auto& [n, bytes] : entries)
            if (n < count) list[size_t(n)] = bytes;
        return zel::common::mkf_build(list);
    }

    // The source that made the entry a problem lies in, and whether the
    // entry was given as stored bytes.
    std::string place(const GameProblem& p, bool& given) {
        given = false;
        std::string u = p.file;
        for (char& ch : u) ch = char(std::toupper(static_cast<unsigned char>(ch)));
        for (const auto& w : whole)
            if (w == u) {
                given = true;
                return src + "/files/" + p.file;
            }
        auto it = origins.find({p.file, p.entry});
        if (it == origins.end()) it = origins.find({p.file, -1});
        if (it == origins.end()) return "";
        const Origin& o = it->second;
        given = o.given;
        // Line numbers of 0 or below are left out of the place.
        auto at = [](int n) { return n > 0 ? ":" + std::to_string(n) : std::string(); };
        switch (o.kind) {
        case Origin::Given: given = true; return o.path;
        case Origin::Table: return o.path + at(table_line(tables[o.table], p.record, p.word));
        case Origin::Text: {
            auto l = o.lines.find(p.record);
            return o.path + (l == o.lines.end() ? "" : at(l->second));
        }
        case Origin::Scripts:
            if (p.record >= 0 && size_t(p.record) < script_lines.size()) {
                const auto& l = script_lines[size_t(p.record)];
                return script_paths[size_t(l.source)] + at(l.line);
            }
            return src + "/scripts";
        case Origin::Media:
            // A problem in frame N of an animation points at that frame's file, .png or .delta by
            // the form the folder uses.
            if (o.media && o.media->form == Form::Animation && p.record >= 0)
                return o.path + "/" + entry_name(p.record) + (animation_from_screens(o.path) ? ".png" : ".delta");
            return o.path;
        }
        return o.path;
    }

    // Checks the folder about to be written; problems the sources made are
    // errors, the rest warnings.
    void check(std::map<std::string, std::string>& output) {
        GameFolder folder;
        folder.files.swap(output);
        std::vector<GameProblem> problems = check_game(folder, hints);
        folder.files.swap(output);
        for (const auto& p : problems) {
            bool given;
            std::string at = place(p, given);
            // "tables/enemies.txt:40: text (DATA.MKF entry 1, enemy 175)" when the source is
            // known.
            std::string text = at.empty() ? p.where() + ": " + p.text : at + ": " + p.text + " (" + p.where() + ")";
            if (p.error && !given) error(text);
            else if (options.warnings) options.warnings->push_back(text + (p.error ? " [stored as given]" : ""));
        }
    }

    // Recursive; `rel` builds the folder-relative name, such as "MUSICS/004.MID".
    void copy_files(const std::string& from, const std::string& rel, std::map<std::string, std::string>& out) {
        DIR* d = opendir(from.c_str());
        if (!d) return;
        while (dirent* e = readdir(d)) {
            std::string name = e->d_name;
            if (name == "." || name == "..") continue;
            std::string path = joined({from, "/", name});
            struct stat st;
            if (stat(path.c_str(), &st) != 0) continue;
            if (S_ISDIR(st.st_mode)) copy_files(path, rel + name + "/", out);
            else read_file(path, out[rel + name]);
        }
        closedir(d);
    }
};

}  // namespace

bool build_game(const std::string& src, const std::string& out, const GameBuildOptions& options,
                std::vector<std::string>& errors) {
    struct stat st;
    if (stat(src.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        errors.push_back(src + ": no such source folder");
        return false;
    }
    // The caller's vector may already hold messages, so success is judged by its growth, not by
    // emptiness.
    size_t before = errors.size();
    set_block_cache(options.cache_dir);
    Builder b(src, options, errors);
    b.read_manifest();
    b.read_symbols();
    b.read_tables();
    b.build_words();
    b.build_messages();
    b.build_scripts();
    b.encode_tables();
    b.build_media();
    b.read_raw();
    std::map<std::string, std::string> extra;
    b.copy_files(src + "/files", "", extra);
    std::map<std::string, std::string> output;
    // Each known archive is written, at its loader minimum even with no sources, unless game.txt
    // omits it.
    for (const char* file : kArchives) {
        if (b.omitted.contains(file)) continue;
        auto bytes = b.archive_bytes(file);
        output[file].assign(bytes.begin(), bytes.end());
    }
    // Archives named only by raw/ or other sources come after.
    for (const auto& [name, entries] : b.archives) {
        if (output.contains(name) || b.omitted.contains(name)) continue;
        auto bytes = b.archive_bytes(name);
        output[name].assign(bytes.begin(), bytes.end());
    }
    for (const auto& [name, bytes] : b.files) output[name] = bytes;
    // files/ is applied last and overwrites a same-named file from the sources.
    for (const auto& [name, bytes] : extra) {
        output[name] = bytes;
        std::string u = name;
        for (char& ch : u) ch = char(std::toupper(static_cast<unsigned char>(ch)));
        b.whole.insert(u);
    }
    // Omitted archives map to game.txt, so problems about their absence point at the line's file.
    for (const auto& name : b.omitted) b.origins[{name, -1}] = {Builder::Origin::Given, src + "/game.txt"};
    // The check runs only on a folder built without errors, and nothing is written after either
    // stage fails.
    if (errors.size() != before) return false;
    b.check(output);
    if (errors.size() != before) return false;

    if (!make_dirs(out)) {
        errors.push_back(out + ": cannot create the game folder");
        return false;
    }
    for (const auto& [name, bytes] : output) {
        std::string path = joined({out, "/", name});
        size_t slash = path.rfind('/');
        // Each file's parent folder is made, for names nested like MUSICS/004.MID.
        make_dirs(path.substr(0, slash));
        if (!write_file_if_changed(path, bytes)) errors.push_back(path + ": cannot be written");
    }
    return errors.size() == before;
}

}  // namespace zel::tools
