// zeltool palette: the game's palettes to and from swatch PNGs and GIMP
// palettes. A palette archive entry is 1536 bytes, the day palette then
// the night palette, each 256 x 3 components of 0..63.
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "common/cmdline.h"
#include "common/common.h"
#include "common/mkf.h"
#include "tools/png_io.h"
#include "tools/tools.h"

namespace zel::tools {
namespace {

const char kHelp[] =
    "usage: zeltool palette export IN [N] OUT [--night]\n"
    "       zeltool palette import DAY [NIGHT] OUT [--entry N]\n"
    "\n"
    "export IN [N] OUT   writes one palette as OUT: a .png swatch (16x16 cells of\n"
    "                    16x16 pixels, colour i in row i/16, column i%16) or a .gpl\n"
    "                    GIMP palette. IN is a palette archive (.mkf, entry N,\n"
    "                    default 0), a raw 768/1536-byte palette, a .gpl or a swatch.\n"
    "                    The day palette is written unless --night is given.\n"
    "import DAY [NIGHT] OUT\n"
    "                    builds a 1536-byte palette entry from a day and a night\n"
    "                    palette (.png swatch, .gpl, or anything export reads); with\n"
    "                    no NIGHT the day palette serves for both. OUT receives the\n"
    "                    raw entry, or with --entry N becomes an archive whose entry\n"
    "                    N is replaced (the archive is created if missing; entries\n"
    "                    added before N are left empty).\n"
    "\n"
    "The game stores components as 0..63 and shows them as 4 x component; the\n"
    "files written here hold the shown 8-bit values, and import takes the top six\n"
    "bits of each 8-bit value.\n";

// pos holds the action word, IN, the optional N and OUT, so 3 or 4 operands are valid and OUT is
// always the last. OUT's extension is checked before any input is read, and that extension alone
// chooses between a swatch PNG and GIMP text.
int do_export(const std::vector<std::string>& pos, bool night) {
    if (pos.size() != 3 && pos.size() != 4)
        return usage_error("palette export: expected IN [N] OUT (see zeltool palette --help)");
    // Entry 0 is used unless N is given, and N may be at most 65535.
    int entry = 0;
    if (pos.size() == 4 && !parse_count(pos[2], 65535, entry))
        return usage_error("palette export: entry '%s' is not a number", pos[2].c_str());
    const std::string& out = pos.back();
    std::string ext = file_extension(out), error;
    if (ext != ".png" && ext != ".gpl") return fail("palette export: %s must end in .png or .gpl", out.c_str());

    Palette palette;
    if (!load_palette(pos[1], entry, night, palette, error)) return fail("%s", error.c_str());
    if (ext == ".png") {
        if (!write_swatch_png(out, palette, error)) return fail("%s", error.c_str());
        return 0;
    }
    // The GIMP palette's name joins the input's file name, the entry number and day or night, for
    // example "pal.mkf 3 night". The entry number appears even when the input is not an archive.
    std::string name =
        std::filesystem::path(pos[1]).filename().string() + " " + std::to_string(entry) + (night ? " night" : " day");
    std::string text = format_gpl(palette, name);
    if (!zel::common::write_whole_file(out, text.data(), text.size()))
        return fail("%s: cannot write the file", out.c_str());
    return 0;
}

// Both inputs are read as the day palette of entry 0, so an archive given as DAY or NIGHT gives
// its first entry's day half. Without NIGHT, the night palette stays a copy of the day palette.
int do_import(const std::vector<std::string>& pos, int entry) {
    if (pos.size() != 3 && pos.size() != 4)
        return usage_error("palette import: expected DAY [NIGHT] OUT (see zeltool palette --help)");
    std::string error;
    Palette day, night;
    if (!load_palette(pos[1], 0, false, day, error)) return fail("%s", error.c_str());
    night = day;
    if (pos.size() == 4 && !load_palette(pos[2], 0, false, night, error)) return fail("%s", error.c_str());

    // The entry holds the day palette and then the night palette, each kGamePaletteBytes long, and
    // each is written by palette_to_game.
    std::vector<uint8_t> bytes(2 * kGamePaletteBytes);
    palette_to_game(day, bytes.data());
    palette_to_game(night, bytes.data() + kGamePaletteBytes);
    const std::string& out = pos.back();

    // entry is -1 unless --entry was given. When it was given, the raw entry is placed into an
    // archive and bytes is replaced by the whole archive, so the one write below serves both
    // cases.
    if (entry >= 0) {
        std::vector<std::vector<uint8_t>> entries;
        std::vector<uint8_t> old;
        std::error_code ec;
        // A failed existence check counts as a missing archive, which is then created holding only
        // the new entry and empty ones before it. An existing empty file is also taken as having
        // no entries, while non-empty data without a valid table is refused rather than
        // overwritten.
        if (std::filesystem::exists(out, ec)) {
            if (!zel::common::read_whole_file(out, old)) return fail("%s: cannot read the archive", out.c_str());
            zel::common::MkfView mkf{old.data(), old.size()};
            if (mkf.count() == 0 && !old.empty())
                return fail("%s: not an archive (its offset table is not valid)", out.c_str());
            for (size_t i = 0; i < mkf.count(); i++) {
                const uint8_t* b = nullptr;
                size_t n = 0;
                // Every old entry is copied out before rebuilding. A damaged entry stops the
                // import, so the archive is never rewritten without it.
                if (!mkf.entry(i, b, n, &error)) return fail("%s: entry %zu: %s", out.c_str(), i, error.c_str());
                entries.emplace_back(b, b + n);
            }
        }
        // Entries past N keep their places, and missing ones up to N are added empty. For example,
        // an archive of 2 entries with --entry 5 gets empty entries 2, 3 and 4 and the palette as
        // entry 5.
        if (entries.size() <= size_t(entry)) entries.resize(size_t(entry) + 1);
        entries[size_t(entry)] = bytes;
        bytes = zel::common::mkf_build(entries);
    }
    if (!zel::common::write_whole_file(out, bytes.data(), bytes.size()))
        return fail("%s: cannot write the file", out.c_str());
    return 0;
}

enum OptionId { kNight, kEntry };

// --night takes no value and --entry takes one named N. parse_arguments reports kNeedsValue when
// --entry is given without a value.
const zel::common::OptionSpec kOptions[] = {
    {kNight, "night", 0, nullptr, ""},
    {kEntry, "entry", 0, "N", ""},
};

int run(const std::vector<std::string>& args) {
    zel::common::CommandLine line;
    if (!zel::common::parse_arguments(kOptions, args, line)) {
        if (line.problem == zel::common::LineProblem::kNeedsValue)
            return usage_error("palette: --entry needs an entry number");
        return usage_error("palette: unknown option %s (see zeltool palette --help)", line.problem_option.c_str());
    }
    const std::vector<std::string>& pos = line.operands;
    bool night = false;
    int entry = -1;
    // With only two options, any option that is not --night is --entry, limited to kLastEntry. If
    // --entry is repeated, the last value is kept.
    for (const zel::common::ParsedOption& o : line.options) {
        if (o.spec->id == kNight) night = true;
        else if (!parse_count(o.value, kLastEntry, entry)) return usage_error("palette: --entry needs an entry number");
    }
    // Each action rejects the other action's option: export takes its entry as the N operand, and
    // import takes the night palette as a file.
    if (!pos.empty() && pos[0] == "export") {
        if (entry >= 0) return fail("palette export: give the entry number as N, not --entry");
        return do_export(pos, night);
    }
    if (!pos.empty() && pos[0] == "import") {
        if (night) return fail("palette import: give the night palette as the NIGHT file, not --night");
        return do_import(pos, entry);
    }
    return usage_error("palette: expected 'export' or 'import' (see zeltool palette --help)");
}

}  // namespace

ZEL_VERB(palette, "palette", "game palettes to and from swatch PNGs and GIMP palettes", kHelp, run);

}  // namespace zel::tools
