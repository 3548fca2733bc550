// zeltool delta: animation frame deltas between 320x200 screens.
#include <cstdio>
#include <cstdlib>

#include "common/cmdline.h"
#include "common/common.h"
#include "engine/core/core.h"
#include "tools/png_io.h"
#include "tools/sprite_codec.h"
#include "tools/tools.h"

namespace zel::tools {
namespace {

const char kHelp[] =
    "usage: zeltool delta encode A.png buffers.png OUT [PALETTE OPTIONS]\n"
    "       zeltool delta apply DELTA A.png OUT.png [PALETTE OPTIONS]\n"
    "\n"
    "encode   writes the frame delta that turns screen A into screen B: unchanged\n"
    "         stretches are skipped, runs of one pixel pair repeated, the rest copied.\n"
    "apply    applies a frame delta to screen A and writes the result as OUT.png,\n"
    "         with A's palette (or the --palette one when A is truecolour).\n"
    "\n"
    "Screens are 320x200 PNGs. Indexed PNGs give their indices; truecolour PNGs are\n"
    "mapped to indices through the palette:\n"
    "  --palette P   .gpl, .png swatch, .mkf palette archive or raw game palette\n"
    "  --entry N     archive entry of the palette (default 0)\n"
    "  --night       the night half of a 1536-byte palette\n";

// `positional` keeps the action word as element 0. `entry` and `night` matter only when --palette
// is given, because load_palette is called only then.
struct Options {
    std::vector<std::string> positional;
    std::string palette_path;
    int entry = 0;
    bool night = false;
};

enum OptionId { kPalette, kEntry, kNight };

// --night is given no value name, which matches how parse treats it as a flag. --palette and
// --entry each take one value.
const zel::common::OptionSpec kOptions[] = {
    {kPalette, "palette", 0, "P", ""},
    {kEntry, "entry", 0, "N", ""},
    {kNight, "night", 0, nullptr, ""},
};

// Fills `o`, or sets `error` and returns false. run then reports the error as a usage error with a
// "delta:" prefix. Any option that is neither --night nor --palette is --entry, which parse_count
// checks against kLastEntry.
bool parse(const std::vector<std::string>& args, Options& o, std::string& error) {
    zel::common::CommandLine line;
    if (!zel::common::parse_arguments(kOptions, args, line)) {
        if (line.problem == zel::common::LineProblem::kNeedsValue) error = line.problem_option + " needs a value";
        else error = "unknown option " + line.problem_option + " (see zeltool delta --help)";
        return false;
    }
    o.positional = line.operands;
    for (const zel::common::ParsedOption& p : line.options) {
        if (p.spec->id == kNight) o.night = true;
        else if (p.spec->id == kPalette) o.palette_path = p.value;
        else if (!parse_count(p.value, kLastEntry, o.entry))
            return error = "--entry: '" + p.value + "' is not an entry number", false;
    }
    return true;
}

// Reads a 320x200 screen; `own_palette` receives its colours when it is
// indexed, else the mapping palette.
bool read_screen(const std::string& path, const Palette* map_palette, IndexedImage& img, Palette* own_palette,
                 std::string& error) {
    if (!read_png_indices(path, map_palette, img, error)) return false;
    // Both screens must be exactly kScreenW x kScreenH. This keeps the buffers passed to
    // encode_delta and apply_delta the same length.
    if (img.width != zel::core::kScreenW || img.height != zel::core::kScreenH) {
        error = path + ": a screen is 320x200, this picture is " + std::to_string(img.width) + "x" +
                std::to_string(img.height);
        return false;
    }
    // The file is read a second time only to get its own colours. If that read fails, the mapping
    // palette is copied in when there is one; otherwise *own_palette keeps what the caller put
    // there. The error text of this read is discarded.
    if (own_palette) {
        IndexedImage again;
        std::string ignored;
        if (!read_indexed_png(path, again, own_palette, ignored) && map_palette) *own_palette = *map_palette;
    }
    return true;
}

int run(const std::vector<std::string>& args) {
    Options o;
    std::string error;
    if (!parse(args, o, error)) return usage_error("delta: %s", error.c_str());
    // Exactly four positionals are required: the action and three paths.
    if (o.positional.size() != 4 || (o.positional[0] != "encode" && o.positional[0] != "apply"))
        return usage_error(
            "delta: expected 'encode A.png buffers.png OUT' or 'apply DELTA A.png OUT.png' "
            "(see zeltool delta --help)");
    Palette palette;
    // `map` stays null unless --palette was given. When it is set, both screens are read through
    // it.
    const Palette* map = nullptr;
    if (!o.palette_path.empty()) {
        if (!load_palette(o.palette_path, o.entry, o.night, palette, error)) return fail("%s", error.c_str());
        map = &palette;
    }

    if (o.positional[0] == "encode") {
        IndexedImage a, b;
        if (!read_screen(o.positional[1], map, a, nullptr, error) ||
            !read_screen(o.positional[2], map, b, nullptr, error))
            return fail("%s", error.c_str());
        // Both pixel buffers have been checked to be 320x200 at this point.
        std::vector<uint8_t> delta = encode_delta(a.pixels.data(), b.pixels.data());
        if (!zel::common::write_whole_file(o.positional[3], delta.data(), delta.size()))
            return fail("%s: cannot write the file", o.positional[3].c_str());
        // Prints only the size of the delta, on standard output.
        std::printf("%zu bytes\n", delta.size());
        return 0;
    }

    std::vector<uint8_t> delta;
    if (!zel::common::read_whole_file(o.positional[1], delta))
        return fail("%s: cannot read the file", o.positional[1].c_str());
    IndexedImage screen;
    // Starts from the --palette colours, or the default palette. read_screen replaces these with
    // A's own palette when A is indexed.
    Palette own = map ? palette : default_palette();
    if (!read_screen(o.positional[2], map, screen, &own, error)) return fail("%s", error.c_str());
    // apply_delta changes screen.pixels in place, so the written picture is A with the delta
    // applied.
    zel::core::apply_delta(screen.pixels.data(), delta.data(), delta.size());
    // A screen has no transparent colour: index 255 is shown like any other.
    if (!write_indexed_png(o.positional[3], screen, own, error, false)) return fail("%s", error.c_str());
    return 0;
}

}  // namespace

ZEL_VERB(delta, "delta", "animation frame deltas between 320x200 screens", kHelp, run);

}  // namespace zel::tools
