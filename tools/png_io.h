// Pictures and palettes as the tools exchange them with people: indexed
// PNG (through libpng), GIMP palettes and 16x16 swatch PNGs, and the game's
// own palettes of 6-bit components.
//
// Every routine returns false with a one-line reason in `error` when it
// cannot do its work; nothing is written on failure except a partial output
// file where the file system fails.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace zel::tools {

// 256 colours of 8-bit red, green, blue.
struct Palette {
    uint8_t rgb[256][3] = {};
};

// One colour index per pixel, rows top to bottom. Index 255 is transparent
// wherever transparency means something (sprites).
struct IndexedImage {
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;  // width * height
};

// ---- PNG ---------------------------------------------------------------------
// Writes an 8-bit indexed PNG with all 256 palette entries. With
// `transparent255` a tRNS chunk makes index 255 fully transparent.
bool write_indexed_png(const std::string& path, const IndexedImage& img, const Palette& palette, std::string& error,
                       bool transparent255 = true);

// Reads a palette-based PNG keeping its stored indices; `palette` (may be
// null) receives its colours, entries the file does not define are black.
bool read_indexed_png(const std::string& path, IndexedImage& img, Palette* palette, std::string& error);

// Reads any PNG as 8-bit RGBA, four bytes a pixel.
bool read_rgba_png(const std::string& path, int& width, int& height, std::vector<uint8_t>& rgba, std::string& error);

// Reads a picture as colour indices: a palette-based PNG keeps its indices;
// any other PNG needs `palette`, and each pixel becomes the index of the
// entry with exactly its colour (the lowest such index below 255), or 255
// where its alpha is below 128. A colour missing from the palette is an
// error naming the first such pixel.
bool read_png_indices(const std::string& path, const Palette* palette, IndexedImage& img, std::string& error);

// ---- palettes ----------------------------------------------------------------
// The game's palettes hold 6-bit components; the display shows the low 8
// bits of 4 x component, which is what these convert to and from.
constexpr size_t kGamePaletteBytes = 768;
Palette palette_from_game(const uint8_t* bytes768);
void palette_to_game(const Palette& palette, uint8_t* bytes768);

// GIMP palette text: at most 256 colours; missing entries are black.
bool parse_gpl(const std::string& text, Palette& palette, std::string& error);
std::string format_gpl(const Palette& palette, const std::string& name);

// Swatch PNG: a 16x16 grid of equal cells, entry i in row i / 16, column
// i % 16. Written as 256x256 indexed without transparency; read from any
// PNG whose sides are multiples of 16 by the colour at each cell's centre.
bool write_swatch_png(const std::string& path, const Palette& palette, std::string& error);
bool read_swatch_png(const std::string& path, Palette& palette, std::string& error);

// Loads a palette from a file, chosen by its name's extension:
//   .gpl   GIMP palette
//   .png   swatch
//   .mkf   palette archive: entry `entry` of 1536 bytes, day then night
//   other  raw game palette bytes: 768 (one palette) or 1536 (day, night)
// `night` picks the second palette of a 1536-byte entry or file.
bool load_palette(const std::string& path, int entry, bool night, Palette& palette, std::string& error);

// A stand-in when no palette is given: each ramp of 16 a hue of its own,
// brightness rising through the ramp.
Palette default_palette();

// Lower-case extension with its dot (".png"), or "" when there is none.
std::string file_extension(const std::string& path);

}  // namespace zel::tools
