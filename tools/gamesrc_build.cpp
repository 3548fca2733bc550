// zeltool build: a game folder from its sources.
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <set>
#include <sstream>

#include "common/common.h"
#include "common/mkf.h"
#include "common/textcode.h"
#include "tools/gamesrc.h"
#include "tools/gamesrc_internal.h"
#include "tools/gamesrc_media.h"
#include "tools/zasm.h"

namespace ztool {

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
    std::map<std::string, long> counts;
    std::set<std::string> omitted;  // archives the game folder does not have
    std::map<std::string, std::map<int, std::vector<uint8_t>>> archives;
    std::map<std::string, std::string> files;  // plain files of the folder
    Names names;
    std::vector<RawTable> tables;
    std::map<std::string, uint32_t> labels;
    Palette palette = default_palette();

    Builder(const std::string& s, const GameBuildOptions& o, std::vector<std::string>& e)
        : src(s), options(o), errors(e) {}

    void error(const std::string& message) { errors.push_back(message); }

    void read_manifest() {
        std::string text;
        if (read_file(src + "/game.txt", text)) {
            std::istringstream in(text);
            std::string line;
            int number = 0;
            while (std::getline(in, line)) {
                number++;
                size_t hash = line.find('#');
                if (hash != std::string::npos) line.erase(hash);
                std::istringstream ls(line);
                std::string a, b, c;
                ls >> a >> b >> c;
                if (a.empty()) continue;
                if (a == "codepage" && b == "=" && !c.empty()) {
                    codepage = c;
                } else if (a == "entries" && !b.empty() && !c.empty()) {
                    counts[b] = std::atol(c.c_str());
                } else if (a == "omit" && !b.empty() && c.empty()) {
                    omitted.insert(b);
                } else {
                    error(src + "/game.txt:" + std::to_string(number) +
                          ": expected `codepage = NAME`, `entries FILE N` or `omit FILE`");
                }
            }
        }
        if (!options.codepage.empty()) codepage = options.codepage;
        if (!zc::codepage_known(codepage)) error("unknown code page " + codepage);
        std::string pal = src + "/palettes/000-day.gpl";
        if (read_file(pal, text)) {
            std::string why;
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
        for (const auto& [kind, map] : s.names)
            for (const auto& [name, value] : map) names[zc::arg_kind_prefix(kind)][name] = value;
    }

    void read_tables() {
        for (const auto& spec : table_specs()) {
            std::string path = src + "/tables/" + spec.file + ".txt", text;
            if (!read_file(path, text)) continue;
            RawTable t;
            parse_table(path, text, spec, t, errors);
            collect_table_names(t, names, errors);
            tables.push_back(t);
        }
    }

    void build_words() {
        std::string path = src + "/text/words.txt", text;
        if (!read_file(path, text)) return;
        words_from_text(path, text, codepage, files["WORD.DAT"], names, errors);
    }

    void build_messages() {
        std::string path = src + "/text/messages.txt", text;
        if (!read_file(path, text)) return;
        std::vector<uint8_t> offsets;
        messages_from_text(path, text, codepage, files["M.MSG"], offsets, names, errors);
        archives["SSS.MKF"][3] = offsets;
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
            zc::ArgKind kind = zc::arg_kind_from_prefix(prefix);
            if (kind == zc::ArgKind::None) continue;
            for (const auto& [name, value] : map) symbols.add(kind, name, value);
        }
        AsmResult r = assemble(sources, symbols);
        for (const auto& e : r.errors) error(e.text());
        labels = r.labels;
        auto bytes = r.bytes();
        if (bytes.size() > 389120) error("the scripts take " + std::to_string(bytes.size() / 8) +
                                         " entries; the game holds 48,640");
        archives["SSS.MKF"][4] = bytes;
    }

    void encode_tables() {
        for (const auto& t : tables) {
            std::vector<uint8_t> bytes;
            encode_table(t, names, labels, bytes, errors);
            archives[t.spec->archive][t.spec->entry] = bytes;
        }
    }

    // The stored bytes of an entry from `.originals/` when its source is
    // unchanged since the dump that wrote them.
    bool original(const std::string& file, int n, uint64_t source_hash, std::vector<uint8_t>& out) {
        std::string base = src + "/.originals/" + file + "/" + entry_name(n), hash;
        if (!read_file(base + ".hash", hash)) return false;
        char want[24];
        std::snprintf(want, sizeof want, "%016llx", (unsigned long long)source_hash);
        if (zc::trim(hash) != want) return false;
        return zc::read_whole_file(base + ".bin", out);
    }

    void build_media() {
        for (const auto& spec : media_specs()) {
            for (int n : media_entries(src, spec)) {
                uint64_t h = media_hash(src, spec, n);
                std::vector<uint8_t> bytes;
                if (!original(spec.file, n, h, bytes)) {
                    std::string why;
                    if (!encode_media(src, spec, n, palette, bytes, why)) {
                        error(why);
                        continue;
                    }
                }
                archives[spec.file][n] = bytes;
            }
        }
        for (const auto& d : kDataSprites) {
            std::string folder = src + "/" + d.folder;
            if (!exists(folder)) continue;
            std::vector<uint8_t> bytes;
            if (!original("DATA.MKF", d.entry, hash_path(folder), bytes)) {
                std::string why;
                if (!encode_sprite_folder(folder, palette, bytes, why)) {
                    error(why);
                    continue;
                }
            }
            archives["DATA.MKF"][d.entry] = bytes;
        }
    }

    void read_raw() {
        std::string root = src + "/raw";
        DIR* d = opendir(root.c_str());
        if (!d) return;
        while (dirent* e = readdir(d)) {
            std::string name = e->d_name;
            if (name[0] == '.') continue;
            std::string path = root + "/" + name;
            struct stat st;
            if (stat(path.c_str(), &st) != 0) continue;
            if (!S_ISDIR(st.st_mode)) {
                read_file(path, files[name]);  // a whole file: WORD.DAT, M.MSG
                continue;
            }
            for (const auto& [n, file] : numbered(path, ".bin", false)) {
                std::vector<uint8_t> bytes;
                if (!zc::read_whole_file(file, bytes)) error(file + ": cannot be read");
                archives[name][n] = bytes;
            }
        }
        closedir(d);
    }

    std::vector<uint8_t> archive_bytes(const std::string& file) {
        const auto& entries = archives[file];
        long count = entries.empty() ? 0 : entries.rbegin()->first + 1;
        auto c = counts.find(file);
        if (c != counts.end()) {
            if (c->second < count)
                error("game.txt: " + file + " has " + std::to_string(c->second) + " entries, but entry " +
                      std::to_string(count - 1) + " has a source");
            count = c->second;
        }
        std::vector<std::vector<uint8_t>> list(static_cast<size_t>(count));
        for (const auto& [n, bytes] : entries)
            if (n < count) list[size_t(n)] = bytes;
        return zc::mkf_build(list);
    }

    void copy_files(const std::string& from, const std::string& rel, std::map<std::string, std::string>& out) {
        DIR* d = opendir(from.c_str());
        if (!d) return;
        while (dirent* e = readdir(d)) {
            std::string name = e->d_name;
            if (name == "." || name == "..") continue;
            std::string path = from + "/" + name;
            struct stat st;
            if (stat(path.c_str(), &st) != 0) continue;
            if (S_ISDIR(st.st_mode))
                copy_files(path, rel + name + "/", out);
            else
                read_file(path, out[rel + name]);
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
    for (const char* file : kArchives) {
        if (b.omitted.count(file)) continue;
        auto bytes = b.archive_bytes(file);
        output[file].assign(bytes.begin(), bytes.end());
    }
    for (const auto& [name, entries] : b.archives) {
        if (output.count(name) || b.omitted.count(name)) continue;
        auto bytes = b.archive_bytes(name);
        output[name].assign(bytes.begin(), bytes.end());
    }
    for (const auto& [name, bytes] : b.files) output[name] = bytes;
    for (const auto& [name, bytes] : extra) output[name] = bytes;
    if (errors.size() != before) return false;

    if (!make_dirs(out)) {
        errors.push_back(out + ": cannot create the game folder");
        return false;
    }
    for (const auto& [name, bytes] : output) {
        std::string path = out + "/" + name;
        size_t slash = path.rfind('/');
        make_dirs(path.substr(0, slash));
        if (!write_file_if_changed(path, bytes)) errors.push_back(path + ": cannot be written");
    }
    return errors.size() == before;
}

}  // namespace ztool
