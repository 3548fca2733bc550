// zeltool sprite: run-length sprites and sprite sets to and from PNG.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "common/cmdline.h"
#include "common/common.h"
#include "tools/png_io.h"
#include "tools/sprite_codec.h"
#include "tools/tools.h"

namespace fs = std::filesystem;

namespace zel::tools {
namespace {

const char kHelp[] =
    "usage: zeltool sprite decode IN OUT [--set | --strip] [PALETTE OPTIONS]\n"
    "       zeltool sprite encode IN OUT [--strip --frames N] [PALETTE OPTIONS]\n"
    "\n"
    "Converts run-length sprites to indexed PNG and back. Index 255 is transparent.\n"
    "\n"
    "decode IN OUT            IN is one sprite; OUT a PNG.\n"
    "decode IN OUT --set      IN is a sprite set (offset table and sprites); OUT a\n"
    "                         folder that receives 000.png, 001.png, ...\n"
    "decode IN OUT --strip    IN is a sprite set; OUT one PNG with the sprites side\n"
    "                         by side in equal cells of the largest sprite's size\n"
    "                         (smaller sprites sit at the top left of their cell, the\n"
    "                         rest transparent).\n"
    "encode IN OUT            IN is one PNG, or a folder: then every *.png in it, in\n"
    "                         name order, becomes a sprite set.\n"
    "encode IN OUT --strip --frames N\n"
    "                         IN is a PNG of N equal cells side by side; OUT a sprite\n"
    "                         set of N sprites of the cell size.\n"
    "\n"
    "Palette options (the colours of written PNGs, and how truecolour PNGs are\n"
    "mapped to indices; an indexed PNG's own indices are always kept):\n"
    "  --palette P   .gpl GIMP palette, .png 16x16 swatch, .mkf palette archive\n"
    "                (see --entry, --night), or raw 768/1536-byte game palette.\n"
    "                Without it, decoding uses a stand-in palette of 16 hues.\n"
    "  --entry N     archive entry of the palette (default 0)\n"
    "  --night       take the night palette (second half of a 1536-byte palette)\n";

// The parsed command line. positional holds the action, IN and OUT in that order. entry and night
// only choose what is loaded from palette_path. frames is the cell count for encoding a strip,
// where 0 means it was not given.
struct Options {
    std::vector<std::string> positional;
    std::string palette_path;
    int entry = 0;
    bool night = false, set = false, strip = false;
    int frames = 0;
};

enum OptionId { kPalette, kEntry, kFrames, kNight, kSet, kStrip };

// Only palette, entry and frames take a value; when one of them has no value, parse_arguments
// reports kNeedsValue.
const zel::common::OptionSpec kOptions[] = {
    {kPalette, "palette", 0, "P", ""}, {kEntry, "entry", 0, "N", ""}, {kFrames, "frames", 0, "N", ""},
    {kNight, "night", 0, nullptr, ""}, {kSet, "set", 0, nullptr, ""}, {kStrip, "strip", 0, nullptr, ""},
};

// The upper bound accepted for both --entry and --frames.
constexpr long kLargestCount = 1000000;

// Fills o from args, or sets error and returns false. The last branch handles both numeric
// options, parsing into o.entry or o.frames according to the option's id. Its return uses the
// comma operator to set error and give false in one statement.
bool parse(const std::vector<std::string>& args, Options& o, std::string& error) {
    zel::common::CommandLine line;
    if (!zel::common::parse_arguments(kOptions, args, line)) {
        const std::string& a = line.problem_option;
        if (line.problem != zel::common::LineProblem::kNeedsValue)
            error = "unknown option " + a + " (see zeltool sprite --help)";
        else error = a + " needs " + (a == "--palette" ? "a palette file" : "a number");
        return false;
    }
    o.positional = line.operands;
    for (const zel::common::ParsedOption& p : line.options) {
        const int id = p.spec->id;
        if (id == kPalette) o.palette_path = p.value;
        else if (id == kNight) o.night = true;
        else if (id == kSet) o.set = true;
        else if (id == kStrip) o.strip = true;
        else if (!parse_count(p.value, kLargestCount, id == kEntry ? o.entry : o.frames))
            return error = "--" + std::string(p.spec->name) + ": '" + p.value + "' is not a number", false;
    }
    return true;
}

// Reads an input PNG as indices, mapping truecolour through the palette.
bool read_picture(const std::string& path, const Options& o, const Palette* palette, IndexedImage& img,
                  std::string& error) {
    // The palette is passed on only when --palette was given, so the default palette held by the
    // caller never takes part in reading.
    return read_png_indices(path, o.palette_path.empty() ? nullptr : palette, img, error);
}

// One sprite to one PNG.
int decode_one(const std::string& in, const std::vector<uint8_t>& data, const std::string& out,
               const Palette& palette) {
    std::string error;
    IndexedImage img;
    // used receives the number of bytes the sprite took up. The note appears only when at least
    // two bytes follow the sprite, so a single trailing byte passes without a note. The count it
    // reports covers every byte after the sprite.
    size_t used = 0;
    if (!decode_sprite(data.data(), data.size(), img, error, &used))
        return fail("%s: %s (a sprite set needs --set)", in.c_str(), error.c_str());
    if (used + 1 < data.size())
        std::fprintf(stderr, "zeltool: note: %s: %zu bytes after the sprite were ignored\n", in.c_str(),
                     data.size() - used);
    if (!write_indexed_png(out, img, palette, error)) return fail("%s", error.c_str());
    return 0;
}

// The sprites of a set; 0, or the exit status of the failure.
int decode_set(const std::string& in, const std::vector<uint8_t>& data, std::vector<IndexedImage>& images) {
    std::string error;
    std::vector<std::vector<uint8_t>> parts;
    if (!split_sprite_set(data.data(), data.size(), parts, error)) return fail("%s: %s", in.c_str(), error.c_str());
    // An entry pointing at the very end is a table terminator, not a sprite.
    size_t count = parts.size();
    while (count > 0 && parts[count - 1].empty()) count--;
    // Only empty parts at the end of the table are dropped; an empty part in the middle stays and
    // goes to decode_sprite. For example, parts of sizes 40, 0, 52, 0, 0 give count 3.
    if (count < parts.size())
        std::fprintf(stderr, "zeltool: note: %s: %zu empty entries at the end of the table were ignored\n", in.c_str(),
                     parts.size() - count);
    images.resize(count);
    for (size_t i = 0; i < count; i++)
        if (!decode_sprite(parts[i].data(), parts[i].size(), images[i], error))
            return fail("%s: sprite %zu: %s", in.c_str(), i, error.c_str());
    // This is checked after the loop, which does nothing when count is 0, so a table holding only
    // terminators is reported as having no sprites.
    if (count == 0) return fail("%s: the set holds no sprites", in.c_str());
    return 0;
}

// The sprites side by side in cells of the largest one's size.
int write_strip(const std::vector<IndexedImage>& images, const std::string& out, const Palette& palette) {
    size_t count = images.size();
    // cw and ch become the largest width and the largest height, found independently of each
    // other, so a cell can be wider than one sprite and taller than another. mixed is set when an
    // image differs from the largest size seen before it.
    int cw = 0, ch = 0;
    bool mixed = false;
    for (const auto& img : images) {
        if (cw && (img.width != cw || img.height != ch)) mixed = true;
        cw = std::max(cw, img.width);
        ch = std::max(ch, img.height);
    }
    if (mixed)
        std::fprintf(stderr,
                     "zeltool: note: the sprites differ in size; each is padded to %dx%d in the "
                     "strip (decode to a folder to keep their sizes)\n",
                     cw, ch);
    IndexedImage strip;
    strip.width = cw * int(count);
    strip.height = ch;
    // Filling with 255 makes every pixel that no sprite covers transparent, which pads smaller
    // sprites at the right and bottom of their cells.
    strip.pixels.assign(size_t(strip.width) * size_t(ch), 255);
    // Row y of sprite i goes to row y of the strip, starting at column i*cw. For example, three
    // sprites with 16x24 cells make a 48x24 strip, and row 5 of sprite 2 starts at pixel 5*48+32 =
    // 272.
    for (size_t i = 0; i < count; i++)
        for (int y = 0; y < images[i].height; y++)
            std::copy_n(&images[i].pixels[size_t(y) * size_t(images[i].width)], images[i].width,
                        &strip.pixels[size_t(y) * size_t(strip.width) + i * size_t(cw)]);
    std::string error;
    if (!write_indexed_png(out, strip, palette, error)) return fail("%s", error.c_str());
    std::printf("%zu sprites in cells of %dx%d\n", count, cw, ch);
    return 0;
}

// The sprites as NNN.png in a folder.
int write_folder(const std::vector<IndexedImage>& images, const std::string& out, const Palette& palette) {
    std::error_code ec;
    // create_directories also succeeds when the folder already exists; only a real error stops the
    // decode.
    fs::create_directories(out, ec);
    if (ec) return fail("%s: cannot create the folder: %s", out.c_str(), ec.message().c_str());
    std::string error;
    for (size_t i = 0; i < images.size(); i++) {
        char name[32];
        // Three-digit zero padding keeps name order the same as index order for up to 1000
        // sprites, and name order is what folder_images sorts by when encoding.
        std::snprintf(name, sizeof name, "%03zu.png", i);
        if (!write_indexed_png((fs::path(out) / name).string(), images[i], palette, error))
            return fail("%s", error.c_str());
    }
    std::printf("%zu sprites\n", images.size());
    return 0;
}

int decode(const Options& o, const Palette& palette) {
    const std::string& in = o.positional[1];
    const std::string& out = o.positional[2];
    std::vector<uint8_t> data;
    if (!zel::common::read_whole_file(in, data)) return fail("%s: cannot read the file", in.c_str());
    // Without --set or --strip, IN is one sprite. When both options are given, --strip wins.
    if (!o.set && !o.strip) return decode_one(in, data, out, palette);
    std::vector<IndexedImage> images;
    if (int status = decode_set(in, data, images)) return status;
    return o.strip ? write_strip(images, out, palette) : write_folder(images, out, palette);
}

// The PNGs of a folder in name order; 0, or the exit status of the failure.
int folder_images(const std::string& in, const Options& o, const Palette& palette, std::vector<IndexedImage>& images) {
    std::error_code ec;
    std::vector<fs::path> files;
    // Only regular files whose extension file_extension reports as .png are taken. On a listing
    // error the loop ends and ec is checked after it.
    for (const auto& e : fs::directory_iterator(in, ec))
        if (e.is_regular_file() && file_extension(e.path().string()) == ".png") files.push_back(e.path());
    if (ec) return fail("%s: cannot list the folder: %s", in.c_str(), ec.message().c_str());
    if (files.empty()) return fail("%s: no .png files in the folder", in.c_str());
    // directory_iterator gives no fixed order, so sorting the paths is what makes sprite i come
    // from the i-th name.
    std::sort(files.begin(), files.end());
    std::string error;
    for (const auto& f : files) {
        // The image is appended before reading so that read_picture can fill it in place; if
        // reading fails, the whole encode stops.
        images.emplace_back();
        if (!read_picture(f.string(), o, &palette, images.back(), error)) return fail("%s", error.c_str());
    }
    return 0;
}

// A strip cut into --frames equal cells; 0, or the exit status of the
// failure.
int strip_images(const std::string& in, const Options& o, const Palette& palette, std::vector<IndexedImage>& images) {
    // frames stays 0 unless --frames was given, so a value of 0 or less means the cell count is
    // missing.
    if (o.frames <= 0) return fail("--strip needs --frames N, the number of cells");
    std::string error;
    IndexedImage strip;
    if (!read_picture(in, o, &palette, strip, error)) return fail("%s", error.c_str());
    // The width must divide exactly. A 96-pixel strip with --frames 4 gives cells 24 wide, and
    // cell i copies columns 24*i to 24*i+23 of each row; a 100-pixel strip with 4 frames is
    // refused.
    if (strip.width % o.frames != 0)
        return fail("%s: width %d does not split into %d equal cells", in.c_str(), strip.width, o.frames);
    int cw = strip.width / o.frames;
    for (int i = 0; i < o.frames; i++) {
        IndexedImage cell;
        cell.width = cw;
        cell.height = strip.height;
        cell.pixels.resize(size_t(cw) * size_t(strip.height));
        for (int y = 0; y < strip.height; y++)
            std::copy_n(&strip.pixels[size_t(y) * size_t(strip.width) + size_t(i) * size_t(cw)], cw,
                        &cell.pixels[size_t(y) * size_t(cw)]);
        images.push_back(std::move(cell));
    }
    return 0;
}

// The sprites of a folder or a strip as one set.
int encode_set(const std::string& in, bool folder, const Options& o, const Palette& palette,
               std::vector<uint8_t>& bytes) {
    std::vector<IndexedImage> images;
    // Either source gives the images in sprite order. Each image is encoded on its own, and
    // build_sprite_set then assembles the encoded sprites into one set.
    int status = folder ? folder_images(in, o, palette, images) : strip_images(in, o, palette, images);
    if (status) return status;
    std::string error;
    std::vector<std::vector<uint8_t>> sprites(images.size());
    for (size_t i = 0; i < images.size(); i++)
        if (!encode_sprite(images[i], sprites[i], error))
            return fail("%s: sprite %zu: %s", in.c_str(), i, error.c_str());
    if (!build_sprite_set(sprites, bytes, error)) return fail("%s: %s", in.c_str(), error.c_str());
    return 0;
}

int encode(const Options& o, const Palette& palette) {
    const std::string& in = o.positional[1];
    const std::string& out = o.positional[2];
    std::string error;
    std::vector<uint8_t> bytes;
    std::error_code ec;
    // A failed directory check counts as not a folder. A folder is always encoded as a set, even
    // with --strip. --set on its own needs a folder, and a file with --strip is cut into cells.
    bool folder = fs::is_directory(in, ec);
    if (o.set && !folder && !o.strip)
        return fail("%s: --set encodes a folder of PNGs, or a strip with --strip --frames N", in.c_str());

    // A single file without --strip becomes one sprite, and its encoded bytes go straight to OUT.
    if (!folder && !o.strip) {
        IndexedImage img;
        if (!read_picture(in, o, &palette, img, error)) return fail("%s", error.c_str());
        if (!encode_sprite(img, bytes, error)) return fail("%s: %s", in.c_str(), error.c_str());
    } else if (int status = encode_set(in, folder, o, palette, bytes)) {
        return status;
    }
    if (!zel::common::write_whole_file(out, bytes.data(), bytes.size()))
        return fail("%s: cannot write the file", out.c_str());
    return 0;
}

int run(const std::vector<std::string>& args) {
    Options o;
    std::string error;
    if (!parse(args, o, error)) return usage_error("sprite: %s", error.c_str());
    if (o.positional.size() != 3 || (o.positional[0] != "decode" && o.positional[0] != "encode"))
        return usage_error("sprite: expected 'decode IN OUT' or 'encode IN OUT' (see zeltool sprite --help)");
    Palette palette = default_palette();
    if (!o.palette_path.empty() && !load_palette(o.palette_path, o.entry, o.night, palette, error))
        return fail("%s", error.c_str());
    return o.positional[0] == "decode" ? decode(o, palette) : encode(o, palette);
}

}  // namespace

ZEL_VERB(sprite, "sprite", "run-length sprites and sprite sets to and from indexed PNG", kHelp, run);

}  // namespace zel::tools
