// zeltool map and zeltool tiles: maps and tile sets to and from Tiled.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "common/common.h"
#include "common/mkf.h"
#include "engine/core/core.h"
#include "tools/blockpack.h"
#include "tools/tiled.h"
#include "tools/tools.h"

namespace fs = std::filesystem;

namespace ztool {
namespace {

const char kMapHelp[] =
    "usage: zeltool map export MAP.MKF GOP.MKF N OUTDIR [PALETTE OPTIONS]\n"
    "       zeltool map import IN.tmx OUT [--compress]\n"
    "\n"
    "Maps as Tiled maps (staggered, 64x256 cells of 32x16, odd rows shifted).\n"
    "\n"
    "export   expands map N of MAP.MKF and writes OUTDIR/NNN.tmx, its tile set\n"
    "         (entry N of GOP.MKF) as OUTDIR/NNN.tsx with the tiles in\n"
    "         OUTDIR/NNN/, and the flags tile set OUTDIR/flags.tsx + flags.png.\n"
    "         Layers: lower, upper (tiles), lower_flags, upper_flags (heights as\n"
    "         hex digits, blocked cells hatched red, and the other bits).\n"
    "import   reads a TMX back into the 65536-byte map; with --compress OUT is a\n"
    "         compressed block, ready to be an entry of MAP.MKF.\n"
    "\n"
    "Palette options (the colours of the tile pictures):\n"
    "  --palette P   .gpl, .png swatch, .mkf palette archive or raw game palette\n"
    "  --entry N     archive entry of the palette (default 0)\n"
    "  --night       the night half of a 1536-byte palette\n";

const char kTilesHelp[] =
    "usage: zeltool tiles export GOP.MKF N OUTDIR [PALETTE OPTIONS]\n"
    "       zeltool tiles import IN.tsx OUT [PALETTE OPTIONS]\n"
    "\n"
    "Tile sets as Tiled tile sets (a collection of images, one PNG per tile).\n"
    "\n"
    "export   writes entry N of GOP.MKF as OUTDIR/NNN.tsx and OUTDIR/NNN/000.png...\n"
    "import   reads a TSX back into a tile set (tile n is the tile with id n);\n"
    "         OUT is the raw entry, as GOP.MKF stores it.\n"
    "\n"
    "Palette options: as for zeltool map. Indexed PNGs keep their indices; a\n"
    "truecolour PNG needs --palette and is mapped through it (index 255 where\n"
    "transparent).\n";

struct Options {
    std::vector<std::string> positional;
    std::string palette_path;
    int entry = 0;
    bool night = false, compress = false, have_palette = false;
};

bool parse(const std::vector<std::string>& args, const char* verb, Options& o) {
    for (size_t i = 0; i < args.size(); i++) {
        const std::string& a = args[i];
        if (a == "--palette" || a == "--entry") {
            if (i + 1 >= args.size()) {
                fail("%s: %s needs a value", verb, a.c_str());
                return false;
            }
            const std::string& v = args[++i];
            if (a == "--palette") {
                o.palette_path = v;
                o.have_palette = true;
            } else {
                char* end = nullptr;
                long n = std::strtol(v.c_str(), &end, 10);
                if (v.empty() || *end || n < 0 || n > 65535) {
                    fail("%s: --entry '%s' is not a number", verb, v.c_str());
                    return false;
                }
                o.entry = int(n);
            }
        } else if (a == "--night") {
            o.night = true;
        } else if (a == "--compress") {
            o.compress = true;
        } else if (a.size() > 1 && a[0] == '-') {
            fail("%s: unknown option %s (see zeltool %s --help)", verb, a.c_str(), verb);
            return false;
        } else {
            o.positional.push_back(a);
        }
    }
    return true;
}

// Reads entry n of an archive into `out`.
bool archive_entry(const std::string& path, size_t n, std::vector<uint8_t>& out) {
    std::vector<uint8_t> file;
    if (!zc::read_whole_file(path, file)) {
        fail("cannot read %s: %s", path.c_str(), std::strerror(errno));
        return false;
    }
    zc::MkfView view{file.data(), file.size()};
    const uint8_t* p = nullptr;
    size_t len = 0;
    std::string why;
    if (!view.entry(n, p, len, &why)) {
        fail("%s: entry %zu: %s", path.c_str(), n, why.c_str());
        return false;
    }
    out.assign(p, p + len);
    return true;
}

bool get_palette(const Options& o, Palette& palette) {
    palette = default_palette();
    std::string error;
    if (o.have_palette && !load_palette(o.palette_path, o.entry, o.night, palette, error)) {
        fail("%s", error.c_str());
        return false;
    }
    return true;
}

std::string number_name(size_t n) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%03zu", n);
    return buf;
}

// Writes the tile set and says when reading it back would not give the
// same bytes (the pictures are always the same).
int export_tiles(const std::vector<uint8_t>& gop, const std::string& where, const Palette& palette,
                 const std::string& dir, const std::string& name) {
    std::string error;
    if (!tileset_to_tiled(gop.data(), gop.size(), palette, dir, name, error))
        return fail("%s: %s", where.c_str(), error.c_str());
    std::vector<uint8_t> again;
    std::string tsx = (fs::path(dir) / (name + ".tsx")).string();
    if (!tiled_to_tileset(tsx, nullptr, again, error)) return fail("%s", error.c_str());
    if (again != gop)
        std::fprintf(stderr,
                     "zeltool: note: %s: the tile set is laid out or run-length coded differently from "
                     "how it will be rebuilt; the tiles will be the same, the bytes not\n",
                     where.c_str());
    return 0;
}

int map_export(const Options& o) {
    if (o.positional.size() != 5) return fail("map export takes MAP.MKF GOP.MKF N OUTDIR (see zeltool map --help)");
    const std::string &map_mkf = o.positional[1], &gop_mkf = o.positional[2], &out = o.positional[4];
    size_t n = 0;
    if (!parse_count(o.positional[3], 999999999, n)) return fail("map export: '%s' is not an entry number", o.positional[3].c_str());
    Palette palette;
    if (!get_palette(o, palette)) return 1;

    std::vector<uint8_t> block, gop;
    if (!archive_entry(map_mkf, n, block) || !archive_entry(gop_mkf, n, gop)) return 1;
    if (block.size() < 4) return fail("%s: entry %zu is not a compressed block (%zu bytes)", map_mkf.c_str(), n, block.size());
    uint32_t expanded = zc::rd32(block.data());
    if (expanded != kMapBytes)
        return fail("%s: entry %zu expands to %u bytes, not a %zu-byte map", map_mkf.c_str(), n, unsigned(expanded),
                    kMapBytes);
    std::vector<uint8_t> map(kMapBytes);
    int32_t got = zcore::unpak_block(block.data(), block.size(), map.data(), map.size());
    if (got != int32_t(kMapBytes))
        return fail("%s: entry %zu: the block ends after %d of %zu bytes", map_mkf.c_str(), n, int(got), kMapBytes);

    std::string name = number_name(n), error, tmx;
    std::error_code ec;
    fs::create_directories(out, ec);
    if (ec) return fail("%s: cannot create the folder: %s", out.c_str(), ec.message().c_str());
    if (!map_to_tmx(map.data(), map.size(), name + ".tsx", tmx, error)) return fail("%s", error.c_str());
    std::string tmx_path = (fs::path(out) / (name + ".tmx")).string();
    if (!zc::write_whole_file(tmx_path, tmx.data(), tmx.size())) return fail("%s: cannot write the file", tmx_path.c_str());
    if (!write_flags_tileset(out, error)) return fail("%s", error.c_str());
    return export_tiles(gop, gop_mkf + " entry " + std::to_string(n), palette, out, name);
}

int map_import(const Options& o) {
    if (o.positional.size() != 3) return fail("map import takes IN.tmx OUT (see zeltool map --help)");
    const std::string &in = o.positional[1], &out = o.positional[2];
    std::vector<uint8_t> text, map;
    if (!zc::read_whole_file(in, text)) return fail("cannot read %s: %s", in.c_str(), std::strerror(errno));
    std::string error;
    if (!tmx_to_map(std::string(text.begin(), text.end()), map, error)) return fail("%s: %s", in.c_str(), error.c_str());
    std::vector<uint8_t> bytes = o.compress ? compress_block(map.data(), map.size()) : map;
    if (!zc::write_whole_file(out, bytes.data(), bytes.size())) return fail("%s: cannot write the file", out.c_str());
    return 0;
}

int run_map(const std::vector<std::string>& args) {
    if (wants_help(args)) {
        std::fputs(kMapHelp, stdout);
        return 0;
    }
    Options o;
    if (!parse(args, "map", o)) return 1;
    if (o.positional.empty()) return fail("map: expected 'export' or 'import' (see zeltool map --help)");
    if (o.positional[0] == "export") return map_export(o);
    if (o.positional[0] == "import") return map_import(o);
    return fail("map: unknown action '%s' (see zeltool map --help)", o.positional[0].c_str());
}

int run_tiles(const std::vector<std::string>& args) {
    if (wants_help(args)) {
        std::fputs(kTilesHelp, stdout);
        return 0;
    }
    Options o;
    if (!parse(args, "tiles", o)) return 1;
    if (o.positional.empty()) return fail("tiles: expected 'export' or 'import' (see zeltool tiles --help)");
    Palette palette;
    if (!get_palette(o, palette)) return 1;
    const std::string& action = o.positional[0];
    if (action == "export") {
        if (o.positional.size() != 4) return fail("tiles export takes GOP.MKF N OUTDIR (see zeltool tiles --help)");
        size_t n = 0;
        if (!parse_count(o.positional[2], 999999999, n)) return fail("tiles export: '%s' is not an entry number", o.positional[2].c_str());
        std::vector<uint8_t> gop;
        if (!archive_entry(o.positional[1], n, gop)) return 1;
        return export_tiles(gop, o.positional[1] + " entry " + std::to_string(n), palette, o.positional[3],
                            number_name(n));
    }
    if (action == "import") {
        if (o.positional.size() != 3) return fail("tiles import takes IN.tsx OUT (see zeltool tiles --help)");
        std::vector<uint8_t> data;
        std::string error;
        if (!tiled_to_tileset(o.positional[1], o.have_palette ? &palette : nullptr, data, error))
            return fail("%s", error.c_str());
        if (!zc::write_whole_file(o.positional[2], data.data(), data.size()))
            return fail("%s: cannot write the file", o.positional[2].c_str());
        return 0;
    }
    return fail("tiles: unknown action '%s' (see zeltool tiles --help)", action.c_str());
}

}  // namespace

ZEL_VERB(map, "map", "maps to and from Tiled (TMX), with their tile sets", kMapHelp, run_map);
ZEL_VERB(tiles, "tiles", "tile sets to and from Tiled (TSX and PNG tiles)", kTilesHelp, run_tiles);

}  // namespace ztool
