// zeltool map and zeltool tiles: maps and tile sets to and from Tiled.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "common/cmdline.h"
#include "common/common.h"
#include "common/mkf.h"
#include "engine/core/core.h"
#include "tools/blockpack.h"
#include "tools/tiled.h"
#include "tools/tools.h"

namespace fs = std::filesystem;

namespace zel::tools {
namespace {

const char kMapHelp[] =
    "usage: zeltool map export MAP.MKF GOP.MKF N OUTDIR [PALETTE OPTIONS]\n"
    "       zeltool map import IN.tmx OUT [--compress]\n"
    "       zeltool map render MAP TILES OUT.png [PALETTE OPTIONS]\n"
    "       zeltool map render GAME --scene N OUT.png [--night]\n"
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
    "render   draws the whole map, both layers, as the game draws it, into a\n"
    "         2048x2048 indexed PNG. MAP is a map entry (the 65536-byte map or\n"
    "         its compressed block), TILES the tile set entry; or, with --scene,\n"
    "         the map and tile set of scene N of the game folder GAME in the\n"
    "         colours of its palette 0.\n"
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

// Shared by map and tiles. `scene` stays -1 unless --scene is accepted, and map_render uses that
// to choose between its two forms. `have_palette` records whether --palette was given.
struct Options {
    std::vector<std::string> positional;
    std::string palette_path;
    int entry = 0;
    long scene = -1;
    bool night = false, compress = false, have_palette = false;
};

enum OptionId { kPalette, kEntry, kScene, kNight, kCompress };

// map and tiles both accept all five options. --scene and --compress have an effect only in map.
const zel::common::OptionSpec kOptions[] = {
    {kPalette, "palette", 0, "P", ""}, {kEntry, "entry", 0, "N", ""},           {kScene, "scene", 0, "N", ""},
    {kNight, "night", 0, nullptr, ""}, {kCompress, "compress", 0, nullptr, ""},
};

// The highest scene number --scene accepts. take_option enforces the lowest, 1.
constexpr long kLastScene = 300;

// One option's value; false after telling what is wrong with it.
bool take_option(const zel::common::ParsedOption& p, const char* verb, Options& o) {
    switch (p.spec->id) {
    case kPalette:
        o.palette_path = p.value;
        o.have_palette = true;
        return true;
    case kScene:
        // parse_count caps the value at kLastScene, and the second test rejects 0, so only 1 to
        // 300 are accepted.
        if (parse_count(p.value, kLastScene, o.scene) && o.scene >= 1) return true;
        fail("%s: --scene '%s' is not a scene number (1 to 300)", verb, p.value.c_str());
        return false;
    case kEntry:
        if (parse_count(p.value, kLastEntry, o.entry)) return true;
        fail("%s: --entry '%s' is not a number", verb, p.value.c_str());
        return false;
    case kNight: o.night = true; return true;
    default: o.compress = true; return true;
    }
}

// Stops at the first bad option. positional[0] holds the action word for run_map and run_tiles.
bool parse(const std::vector<std::string>& args, const char* verb, Options& o) {
    zel::common::CommandLine line;
    if (!zel::common::parse_arguments(kOptions, args, line)) {
        if (line.problem == zel::common::LineProblem::kNeedsValue)
            fail("%s: %s needs a value", verb, line.problem_option.c_str());
        else fail("%s: unknown option %s (see zeltool %s --help)", verb, line.problem_option.c_str(), verb);
        return false;
    }
    o.positional = line.operands;
    for (const zel::common::ParsedOption& p : line.options)
        if (!take_option(p, verb, o)) return false;
    return true;
}

// Reads entry n of an archive into `out`.
bool archive_entry(const std::string& path, size_t n, std::vector<uint8_t>& out) {
    std::vector<uint8_t> file;
    if (!zel::common::read_whole_file(path, file)) {
        fail("cannot read %s: %s", path.c_str(), std::strerror(errno));
        return false;
    }
    zel::common::MkfView view{file.data(), file.size()};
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

// Starts from the default palette and replaces it only when --palette was given, so --entry or
// --night alone change nothing.
bool get_palette(const Options& o, Palette& palette) {
    palette = default_palette();
    std::string error;
    if (o.have_palette && !load_palette(o.palette_path, o.entry, o.night, palette, error)) {
        fail("%s", error.c_str());
        return false;
    }
    return true;
}

// Formats an entry number with at least three digits, padded with zeros: 7 gives "007" and 1234
// gives "1234". Used for the NNN file and folder names.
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

// A map entry as stored: the map itself, or a compressed block of it.
bool expand_map(const std::vector<uint8_t>& entry, const std::string& where, std::vector<uint8_t>& map) {
    // An entry of exactly kMapBytes is taken as the map itself, without looking at its content.
    if (entry.size() == kMapBytes) {
        map = entry;
        return true;
    }
    // Otherwise the first 32 bits must be a size field equal to kMapBytes. A block of any other
    // size is refused as well.
    if (entry.size() < 4 || zel::common::rd32(entry.data()) != kMapBytes) {
        fail("%s: not a %zu-byte map, nor a compressed block of one", where.c_str(), kMapBytes);
        return false;
    }
    map.assign(kMapBytes, 0);
    // The block must produce exactly kMapBytes. A stream that stops short is refused rather than
    // leaving the zero fill at the end.
    if (zel::core::unpak_block(entry.data(), entry.size(), map.data(), map.size()) != int32_t(kMapBytes)) {
        fail("%s: the block ends before the map does", where.c_str());
        return false;
    }
    return true;
}

int map_export(const Options& o) {
    // The positionals are "export", MAP.MKF, GOP.MKF, N and OUTDIR. The same N selects the entry
    // in both archives.
    if (o.positional.size() != 5)
        return usage_error("map export takes MAP.MKF GOP.MKF N OUTDIR (see zeltool map --help)");
    const std::string &map_mkf = o.positional[1], &gop_mkf = o.positional[2], &out = o.positional[4];
    size_t n = 0;
    if (!parse_count(o.positional[3], 999999999, n))
        return usage_error("map export: '%s' is not an entry number", o.positional[3].c_str());
    Palette palette;
    if (!get_palette(o, palette)) return 1;

    std::vector<uint8_t> block, gop, map;
    // Both entries are read and the map is expanded before the folder is created, so a bad entry
    // leaves OUTDIR untouched.
    if (!archive_entry(map_mkf, n, block) || !archive_entry(gop_mkf, n, gop)) return 1;
    if (!expand_map(block, map_mkf + " entry " + std::to_string(n), map)) return 1;

    std::string name = number_name(n), error, tmx;
    std::error_code ec;
    // create_directories does not report an error when the folder already exists. Only a real
    // failure sets ec.
    fs::create_directories(out, ec);
    if (ec) return fail("%s: cannot create the folder: %s", out.c_str(), ec.message().c_str());
    // The TMX refers to its tile set only by the file name NNN.tsx. export_tiles writes that file
    // into the same folder.
    if (!map_to_tmx(map.data(), map.size(), name + ".tsx", tmx, error)) return fail("%s", error.c_str());
    std::string tmx_path = (fs::path(out) / (name + ".tmx")).string();
    if (!zel::common::write_whole_file(tmx_path, tmx.data(), tmx.size()))
        return fail("%s: cannot write the file", tmx_path.c_str());
    // The flags tile set has fixed names, so exporting several maps into one folder writes the
    // same flags.tsx and flags.png again.
    if (!write_flags_tileset(out, error)) return fail("%s", error.c_str());
    return export_tiles(gop, gop_mkf + " entry " + std::to_string(n), palette, out, name);
}

int map_import(const Options& o) {
    if (o.positional.size() != 3) return usage_error("map import takes IN.tmx OUT (see zeltool map --help)");
    const std::string &in = o.positional[1], &out = o.positional[2];
    std::vector<uint8_t> text, map;
    if (!zel::common::read_whole_file(in, text)) return fail("cannot read %s: %s", in.c_str(), std::strerror(errno));
    std::string error;
    if (!tmx_to_map(std::string(text.begin(), text.end()), map, error))
        return fail("%s: %s", in.c_str(), error.c_str());
    // With --compress the map becomes a block, the form MAP.MKF stores. Otherwise the expanded
    // bytes are written as they are.
    std::vector<uint8_t> bytes = o.compress ? compress_block(map.data(), map.size()) : map;
    if (!zel::common::write_whole_file(out, bytes.data(), bytes.size()))
        return fail("%s: cannot write the file", out.c_str());
    return 0;
}

// The whole map through the engine's own drawing, 320 x 192 pixels at a
// time: each window starts on the centre of an h = 0 cell.
int render_png(const std::vector<uint8_t>& map, const std::vector<uint8_t>& tiles, const Palette& palette,
               const std::string& out) {
    // The picture is 2048 pixels on each side, the size the help text gives for the render.
    const int kSide = 2048;
    IndexedImage img;
    img.width = img.height = kSide;
    img.pixels.assign(size_t(kSide) * kSide, 0);
    std::vector<uint8_t> frame(zel::core::kScreenBytes);
    // Windows step 320 pixels across and 192 down, giving 7 columns and 11 rows that each start at
    // 0 to 1920. The last column and row add only 128 pixels, because the copy stops at 2048. The
    // first cell of a window is (wx/32, wy/16), so the window at (640, 384) starts at cell (20,
    // 24).
    for (int wy = 0; wy < kSide; wy += 192)
        for (int wx = 0; wx < kSide; wx += 320) {
            // Cleared for every window, so anything draw_map_view leaves undrawn is index 0 rather
            // than pixels left from the previous window.
            std::fill(frame.begin(), frame.end(), 0);
            zel::core::draw_map_view(wx / 32, wy / 16, 0, map.data(), tiles.data(), tiles.size(), frame.data(),
                                     zel::core::Rect{0, 0, zel::core::kScreenW, zel::core::kScreenH});
            // Only the top 192 of the frame's 200 rows are copied, which matches the vertical step
            // so that windows do not overlap.
            for (int y = 0; y < 192 && wy + y < kSide; y++)
                for (int x = 0; x < 320 && wx + x < kSide; x++)
                    img.pixels[size_t(wy + y) * kSide + size_t(wx + x)] = frame[size_t(y) * 320 + size_t(x)];
        }
    std::string error;
    // The final false is passed just as in delta apply, where it means index 255 is not treated as
    // transparent.
    if (!write_indexed_png(out, img, palette, error, false)) return fail("%s", error.c_str());
    return 0;
}

// The map, tiles and palette of a scene of a game folder; 0, or the exit
// status of the failure.
int scene_map(const Options& o, std::vector<uint8_t>& map, std::vector<uint8_t>& tiles, Palette& palette) {
    // The positionals are "render", GAME and OUT.png. SSS.MKF, MAP.MKF and GOP.MKF must all
    // resolve inside GAME; PAT.MKF is optional.
    if (o.positional.size() != 3) return usage_error("map render --scene takes GAME OUT.png (see zeltool map --help)");
    const fs::path game = o.positional[1];
    std::string sss, map_mkf, gop_mkf, pat;
    if (!zel::common::resolve_path((game / "SSS.MKF").string(), sss) ||
        !zel::common::resolve_path((game / "MAP.MKF").string(), map_mkf) ||
        !zel::common::resolve_path((game / "GOP.MKF").string(), gop_mkf))
        return fail("%s: no SSS.MKF, MAP.MKF and GOP.MKF there", game.c_str());
    std::vector<uint8_t> scenes, block;
    if (!archive_entry(sss, 1, scenes)) return 1;
    // Scene records are 8 bytes each in entry 1 of SSS.MKF, and scene s starts at 8*(s-1). Only
    // the signed 16-bit map number at its start is read. For scene 3 that is bytes 16 and 17, so
    // the entry needs at least 18 bytes.
    size_t at = 8 * size_t(o.scene - 1);
    if (at + 2 > scenes.size()) return fail("%s: the scene table has no scene %ld", sss.c_str(), o.scene);
    int n = zel::common::rds16(scenes.data() + at);
    // A negative map number is refused before it is used as an entry index in MAP.MKF and GOP.MKF.
    if (n < 0) return fail("scene %ld names map %d", o.scene, n);
    if (!archive_entry(map_mkf, size_t(n), block) || !archive_entry(gop_mkf, size_t(n), tiles)) return 1;
    if (!expand_map(block, map_mkf + " entry " + std::to_string(n), map)) return 1;
    // Without PAT.MKF the default palette is kept. With it, entry 0 is loaded, and --night selects
    // its night half.
    palette = default_palette();
    std::string error;
    if (zel::common::resolve_path((game / "PAT.MKF").string(), pat) && !load_palette(pat, 0, o.night, palette, error))
        return fail("%s", error.c_str());
    return 0;
}

// The map and tiles of two files and the palette the options give; 0, or
// the exit status of the failure.
int file_map(const Options& o, std::vector<uint8_t>& map, std::vector<uint8_t>& tiles, Palette& palette) {
    // The positionals are "render", MAP, TILES and OUT.png. TILES is used as the whole file, not
    // as an archive entry.
    if (o.positional.size() != 4) return usage_error("map render takes MAP TILES OUT.png (see zeltool map --help)");
    std::vector<uint8_t> entry;
    if (!zel::common::read_whole_file(o.positional[1], entry))
        return fail("cannot read %s: %s", o.positional[1].c_str(), std::strerror(errno));
    if (!zel::common::read_whole_file(o.positional[2], tiles))
        return fail("cannot read %s: %s", o.positional[2].c_str(), std::strerror(errno));
    if (!expand_map(entry, o.positional[1], map)) return 1;
    if (!get_palette(o, palette)) return 1;
    return 0;
}

int map_render(const Options& o) {
    std::vector<uint8_t> map, tiles;
    Palette palette;
    // take_option only ever sets scene to 1 or more, so a value of 0 or above means --scene was
    // given.
    int status = o.scene >= 0 ? scene_map(o, map, tiles, palette) : file_map(o, map, tiles, palette);
    if (status) return status;
    // The output is the last positional in both forms.
    return render_png(map, tiles, palette, o.positional.back());
}

int run_map(const std::vector<std::string>& args) {
    // A help request is answered before parsing, so it works even alongside otherwise bad options.
    if (wants_help(args)) {
        std::fputs(kMapHelp, stdout);
        return 0;
    }
    Options o;
    if (!parse(args, "map", o)) return 2;
    if (o.positional.empty())
        return usage_error("map: expected 'export', 'import' or 'render' (see zeltool map --help)");
    if (o.positional[0] == "export") return map_export(o);
    if (o.positional[0] == "import") return map_import(o);
    if (o.positional[0] == "render") return map_render(o);
    return usage_error("map: unknown action '%s' (see zeltool map --help)", o.positional[0].c_str());
}

int run_tiles(const std::vector<std::string>& args) {
    if (wants_help(args)) {
        std::fputs(kTilesHelp, stdout);
        return 0;
    }
    Options o;
    if (!parse(args, "tiles", o)) return 2;
    if (o.positional.empty()) return usage_error("tiles: expected 'export' or 'import' (see zeltool tiles --help)");
    Palette palette;
    // The palette is loaded before the action is looked at, so a bad --palette fails both export
    // and import.
    if (!get_palette(o, palette)) return 1;
    const std::string& action = o.positional[0];
    if (action == "export") {
        if (o.positional.size() != 4)
            return usage_error("tiles export takes GOP.MKF N OUTDIR (see zeltool tiles --help)");
        size_t n = 0;
        // Accepts the same range of entry numbers as map export.
        if (!parse_count(o.positional[2], 999999999, n))
            return usage_error("tiles export: '%s' is not an entry number", o.positional[2].c_str());
        std::vector<uint8_t> gop;
        if (!archive_entry(o.positional[1], n, gop)) return 1;
        // The files are named after the entry number, NNN.tsx and the NNN folder, just as in map
        // export.
        return export_tiles(gop, o.positional[1] + " entry " + std::to_string(n), palette, o.positional[3],
                            number_name(n));
    }
    if (action == "import") {
        if (o.positional.size() != 3) return usage_error("tiles import takes IN.tsx OUT (see zeltool tiles --help)");
        std::vector<uint8_t> data;
        std::string error;
        // A palette is passed only when --palette was given; indexed tile pictures keep their own
        // indices. OUT receives the raw entry, with no compression option here.
        if (!tiled_to_tileset(o.positional[1], o.have_palette ? &palette : nullptr, data, error))
            return fail("%s", error.c_str());
        if (!zel::common::write_whole_file(o.positional[2], data.data(), data.size()))
            return fail("%s: cannot write the file", o.positional[2].c_str());
        return 0;
    }
    return usage_error("tiles: unknown action '%s' (see zeltool tiles --help)", action.c_str());
}

}  // namespace

ZEL_VERB(map, "map", "maps to and from Tiled (TMX), with their tile sets", kMapHelp, run_map);
ZEL_VERB(tiles, "tiles", "tile sets to and from Tiled (TSX and PNG tiles)", kTilesHelp, run_tiles);

}  // namespace zel::tools
