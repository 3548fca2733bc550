// PNG through libpng's simplified interface: it keeps libpng's longjmp
// error handling inside libpng, so no C++ frame is ever jumped over.
#include "tools/png_io.h"

#include <png.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unordered_map>

#include "common/common.h"
#include "common/mkf.h"

namespace zel::tools {

// Pictures larger than this are refused before any pixel memory is taken.
static const uint32_t kMaxSide = 16384;

// Takes libpng's own message when it left one, frees the image and returns false, so callers can
// return its result directly.
static bool png_failed(png_image& image, const std::string& path, std::string& error) {
    error = path + ": " + (image.message[0] ? image.message : "cannot be read as PNG");
    png_image_free(&image);
    return false;
}

// Refuses a zero or over-large side once only the header is read. It frees the image itself, so
// the caller just returns false.
static bool check_size(png_image& image, const std::string& path, std::string& error) {
    if (image.width == 0 || image.height == 0 || image.width > kMaxSide || image.height > kMaxSide) {
        error = path + ": picture of " + std::to_string(image.width) + "x" + std::to_string(image.height) +
                " pixels is outside 1.." + std::to_string(kMaxSide);
        png_image_free(&image);
        return false;
    }
    return true;
}

bool write_indexed_png(const std::string& path, const IndexedImage& img, const Palette& palette, std::string& error,
                       bool transparent255) {
    // pixels holds one index byte per pixel, row after row, so its size must be width times
    // height.
    if (img.width <= 0 || img.height <= 0 || img.pixels.size() != size_t(img.width) * size_t(img.height)) {
        error = path + ": picture has no pixels or a wrong pixel count";
        return false;
    }
    // The colormap holds all 256 entries as RGBA, fully opaque except entry 255 when
    // transparent255 is set.
    uint8_t colormap[256 * 4];
    for (int i = 0; i < 256; i++) {
        colormap[4 * i + 0] = palette.rgb[i][0];
        colormap[4 * i + 1] = palette.rgb[i][1];
        colormap[4 * i + 2] = palette.rgb[i][2];
        colormap[4 * i + 3] = 255;
    }
    if (transparent255) colormap[4 * 255 + 3] = 0;

    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(img.width);
    image.height = png_uint_32(img.height);
    image.format = PNG_FORMAT_RGBA_COLORMAP;
    image.colormap_entries = 256;
    // A row stride of 0 tells libpng the rows are packed one after another.
    if (!png_image_write_to_file(&image, path.c_str(), 0, img.pixels.data(), 0, colormap))
        return png_failed(image, path, error);
    png_image_free(&image);
    return true;
}

bool read_indexed_png(const std::string& path, IndexedImage& img, Palette* palette, std::string& error) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return png_failed(image, path, error);
    if (!check_size(image, path, error)) return false;
    // Truecolour and grey files are refused here; read_png_indices sends those through
    // read_rgba_png instead.
    if (!(image.format & PNG_FORMAT_FLAG_COLORMAP)) {
        error = path + ": not an indexed (palette) PNG";
        png_image_free(&image);
        return false;
    }
    // A palette file keeps its own entries and indices in this mode.
    image.format = PNG_FORMAT_RGBA_COLORMAP;
    uint8_t colormap[256 * 4] = {};
    // One byte per pixel, since the colormap format gives one index per pixel.
    std::vector<uint8_t> pixels(size_t(image.width) * image.height);
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, colormap)) return png_failed(image, path, error);
    img.width = int(image.width);
    img.height = int(image.height);
    img.pixels = std::move(pixels);
    if (palette) {
        *palette = Palette{};
        // Entries past colormap_entries keep their Palette{} values.
        for (unsigned i = 0; i < image.colormap_entries && i < 256; i++)
            for (int c = 0; c < 3; c++) palette->rgb[i][c] = colormap[4 * i + c];
    }
    png_image_free(&image);
    return true;
}

// Any PNG is converted to 8-bit RGBA, four bytes per pixel, row after row.
bool read_rgba_png(const std::string& path, int& width, int& height, std::vector<uint8_t>& rgba, std::string& error) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return png_failed(image, path, error);
    if (!check_size(image, path, error)) return false;
    image.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) return png_failed(image, path, error);
    width = int(image.width);
    height = int(image.height);
    rgba = std::move(pixels);
    png_image_free(&image);
    return true;
}

// Reads only the header, to learn whether the file is palette-based.
static bool is_indexed_png(const std::string& path, bool& indexed, std::string& error) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return png_failed(image, path, error);
    indexed = (image.format & PNG_FORMAT_FLAG_COLORMAP) != 0;
    png_image_free(&image);
    return true;
}

// An indexed PNG keeps its own indices, and the palette argument is not used. A truecolour PNG is
// mapped through the palette by exact colour, and its alpha decides transparency.
bool read_png_indices(const std::string& path, const Palette* palette, IndexedImage& img, std::string& error) {
    bool indexed = false;
    if (!is_indexed_png(path, indexed, error)) return false;
    if (indexed) return read_indexed_png(path, img, nullptr, error);
    if (!palette) {
        error = path + ": a truecolour PNG needs a palette to map its colours to indices";
        return false;
    }
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
    if (!read_rgba_png(path, w, h, rgba, error)) return false;

    std::unordered_map<uint32_t, uint8_t> index_of;
    // The map is built from 254 down to 0, so where entries share a colour the lowest index wins:
    // black at entries 3 and 9 maps to 3. Entry 255 is never matched by colour.
    for (int i = 254; i >= 0; i--)
        index_of[uint32_t(palette->rgb[i][0]) << 16 | uint32_t(palette->rgb[i][1]) << 8 | palette->rgb[i][2]] =
            uint8_t(i);
    std::vector<uint8_t> pixels(size_t(w) * size_t(h));
    for (size_t i = 0; i < pixels.size(); i++) {
        const uint8_t* p = &rgba[4 * i];
        // Pixels under half opacity become index 255, the entry write_indexed_png can make
        // transparent.
        if (p[3] < 128) {
            pixels[i] = 255;
            continue;
        }
        auto it = index_of.find(uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2]);
        if (it == index_of.end()) {
            char buf[160];
            std::snprintf(buf, sizeof buf, ": pixel (%d, %d) has colour #%02x%02x%02x, which is not in the palette",
                          int(i % size_t(w)), int(i / size_t(w)), p[0], p[1], p[2]);
            error = path + buf;
            return false;
        }
        pixels[i] = it->second;
    }
    img.width = w;
    img.height = h;
    img.pixels = std::move(pixels);
    return true;
}

// ---- palettes ----------------------------------------------------------------

Palette palette_from_game(const uint8_t* bytes) {
    Palette p;
    for (int i = 0; i < 256; i++)
        for (int c = 0; c < 3; c++) p.rgb[i][c] = uint8_t(4 * bytes[3 * i + c]);
    return p;
}

void palette_to_game(const Palette& palette, uint8_t* bytes) {
    // Shifting right by 2 drops the low bits, so 255 and 252 both become 63. Only multiples of 4
    // survive a round trip unchanged.
    for (int i = 0; i < 256; i++)
        for (int c = 0; c < 3; c++) bytes[3 * i + c] = uint8_t(palette.rgb[i][c] >> 2);
}

// Blank lines before the header are skipped. After it, blank, #, Name: and Columns: lines are
// passed over, and every other line must begin with three numbers 0..255. Anything after them,
// such as a colour name, is ignored. Up to 256 colours fill entries from 0, and unlisted entries
// keep their Palette{} values.
bool parse_gpl(const std::string& text, Palette& palette, std::string& error) {
    palette = Palette{};
    size_t pos = 0, line_no = 0, count = 0;
    bool header = false;
    // The <= also reads a last line that has no newline. After a final newline the loop sees one
    // empty line, which is skipped.
    while (pos <= text.size()) {
        size_t nl = text.find('\n', pos);
        if (nl == std::string::npos) nl = text.size();
        std::string line = zel::common::trim(text.substr(pos, nl - pos));
        pos = nl + 1;
        line_no++;
        if (!header) {
            if (line.empty()) continue;
            if (line != "GIMP Palette") {
                error = "not a GIMP palette (the first line must read \"GIMP Palette\")";
                return false;
            }
            header = true;
            continue;
        }
        if (line.empty() || line[0] == '#' || line.rfind("Name:", 0) == 0 || line.rfind("Columns:", 0) == 0) continue;
        long v[3];
        const char* p = line.c_str();
        for (int c = 0; c < 3; c++) {
            char* e = nullptr;
            v[c] = std::strtol(p, &e, 10);
            if (e == p || v[c] < 0 || v[c] > 255) {
                error =
                    "line " + std::to_string(line_no) + ": expected three colour values 0..255, found \"" + line + "\"";
                return false;
            }
            p = e;
        }
        if (count == 256) {
            error = "line " + std::to_string(line_no) + ": more than 256 colours";
            return false;
        }
        for (int c = 0; c < 3; c++) palette.rgb[count][c] = uint8_t(v[c]);
        count++;
    }
    if (!header) {
        error = "not a GIMP palette (empty)";
        return false;
    }
    return true;
}

std::string format_gpl(const Palette& palette, const std::string& name) {
    // The 16 columns match the swatch grid, and parse_gpl ignores the Index N name after each
    // triple when the file is read back.
    std::string out = "GIMP Palette\nName: " + name + "\nColumns: 16\n#\n";
    char buf[64];
    for (int i = 0; i < 256; i++) {
        std::snprintf(buf, sizeof buf, "%3d %3d %3d\tIndex %d\n", palette.rgb[i][0], palette.rgb[i][1],
                      palette.rgb[i][2], i);
        out += buf;
    }
    return out;
}

bool write_swatch_png(const std::string& path, const Palette& palette, std::string& error) {
    IndexedImage img;
    img.width = img.height = 256;
    img.pixels.resize(256 * 256);
    for (int y = 0; y < 256; y++)
        for (int x = 0; x < 256; x++) img.pixels[size_t(y) * 256 + size_t(x)] = uint8_t((y / 16) * 16 + x / 16);
    return write_indexed_png(path, img, palette, error, false);
}

// Accepts any size that is a multiple of 16 each way and samples the centre of each cell. For
// 512x256 the cells are 32x16, and index 17 is read at (48, 24).
bool read_swatch_png(const std::string& path, Palette& palette, std::string& error) {
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
    if (!read_rgba_png(path, w, h, rgba, error)) return false;
    if (w % 16 != 0 || h % 16 != 0) {
        error = path + ": a swatch is a 16x16 grid of equal cells, but the picture is " + std::to_string(w) + "x" +
                std::to_string(h);
        return false;
    }
    int cw = w / 16, ch = h / 16;
    for (int i = 0; i < 256; i++) {
        int x = (i % 16) * cw + cw / 2, y = (i / 16) * ch + ch / 2;
        const uint8_t* p = &rgba[(size_t(y) * size_t(w) + size_t(x)) * 4];
        for (int c = 0; c < 3; c++) palette.rgb[i][c] = p[c];
    }
    return true;
}

std::string file_extension(const std::string& path) {
    size_t slash = path.find_last_of('/');
    size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
    std::string ext = path.substr(dot);
    for (auto& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
    return ext;
}

// Picks the reader by extension: .png as a swatch, .gpl as a GIMP palette, .mkf as archive entry
// entry, and anything else as raw game bytes. A raw file must hold exactly one palette or two,
// while an archive entry may be longer. night takes the second palette of a day and night pair.
bool load_palette(const std::string& path, int entry, bool night, Palette& palette, std::string& error) {
    std::string ext = file_extension(path);
    if (ext == ".png") return read_swatch_png(path, palette, error);

    std::vector<uint8_t> data;
    if (!zel::common::read_whole_file(path, data)) {
        error = path + ": cannot read the file";
        return false;
    }
    if (ext == ".gpl") {
        if (!parse_gpl(std::string(data.begin(), data.end()), palette, error)) {
            error = path + ": " + error;
            return false;
        }
        return true;
    }

    const uint8_t* bytes = data.data();
    size_t size = data.size();
    std::string what = path;
    if (ext == ".mkf") {
        zel::common::MkfView mkf{data.data(), data.size()};
        std::string why;
        if (entry < 0 || !mkf.entry(size_t(entry), bytes, size, &why)) {
            // entry is checked for being negative before it is cast to size_t for the archive
            // lookup.
            if (entry < 0) why = "negative entry number";
            error = path + ": entry " + std::to_string(entry) + ": " + why + " (the archive has " +
                    std::to_string(mkf.count()) + " entries)";
            return false;
        }
        what = path + " entry " + std::to_string(entry);
    }
    size_t need = night ? 2 * kGamePaletteBytes : kGamePaletteBytes;
    if (size < need || (ext != ".mkf" && size != kGamePaletteBytes && size != 2 * kGamePaletteBytes)) {
        error = what + ": holds " + std::to_string(size) + " bytes; a palette needs " + std::to_string(need) +
                (ext == ".mkf" ? " or more" : " (768 for one palette, 1536 for day and night)");
        return false;
    }
    palette = palette_from_game(bytes + (night ? kGamePaletteBytes : 0));
    return true;
}

Palette default_palette() {
    // Base colours of the 16 ramps: grey, then hues around the wheel.
    static const uint8_t base[16][3] = {{255, 255, 255}, {255, 64, 64},  {255, 128, 0},   {255, 200, 0},
                                        {200, 255, 0},   {64, 255, 64},  {0, 255, 160},   {0, 255, 255},
                                        {0, 160, 255},   {64, 64, 255},  {160, 0, 255},   {255, 0, 255},
                                        {255, 0, 128},   {160, 120, 80}, {120, 160, 120}, {120, 120, 200}};
    Palette p;
    for (int i = 0; i < 256; i++)
        for (int c = 0; c < 3; c++) p.rgb[i][c] = uint8_t(base[i / 16][c] * (i % 16) / 15);
    return p;
}

}  // namespace zel::tools
