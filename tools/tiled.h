// Maps and tile sets as Tiled files (TMX maps, TSX tile sets, PNG tiles).
//
// Map (65536 bytes): 128 rows y of 64 columns x of two halves h; cell
// (x, y, h) at byte 512y + 8x + 4h holds a lower and an upper 16-bit word.
//   lower: tile number in bits 0..7 and 12 (0..511), height in 8..11,
//          blocked in 13, bits 14..15 kept as they are
//   upper: tile field in bits 0..7 and 12 (0 none, else tile field - 1),
//          height in 8..11, bits 13..15 kept as they are
// The cell's diamond is 32x16, centred at (32x + 16h, 16y + 8h).
//
// In Tiled a map is a staggered map of 64 x 256 cells of 32x16 with
// staggeraxis="y" and staggerindex="odd": Tiled row r = 2y + h, column x.
// Odd rows are the h = 1 cells, shifted half a cell to the right, and every
// row sits 8 pixels below the one before, as the game draws them.
//
// Layers, found by name (tile layers anywhere in the file, groups allowed):
//   lower        gid = tiles firstgid + lower tile number (never empty)
//   upper        0 when there is no upper tile, else tiles firstgid + tile
//   lower_flags  the lower word's other bits, flags firstgid + v (v = 0 empty)
//   upper_flags  the same for the upper word
// with v = height | bit13 << 4 | bit14 << 5 | bit15 << 6 (0..127), so a
// flags tile shows a cell's height as a hex digit and, in lower_flags, a
// red hatched diamond where the cell is blocked. Every bit of the map
// survives the trip through Tiled.
//
// Source layout the data compiler reads:
//   maps/NNN.tmx        the map, referencing ../tiles/NNN.tsx and ../tiles/flags.tsx
//   tiles/NNN.tsx       tile set NNN, a collection of images tiles/NNN/000.png ...
//   tiles/flags.tsx     the generated flags tile set (tiles/flags.png)
//
// Tile images: the game draws a tile's top-left corner at the top-left of
// its cell's 32x16 box, Tiled anchors tile images at the box's bottom left.
// The tile set therefore carries a tile offset of (tallest tile - 16), and
// in a set of mixed heights shorter tiles are padded at the bottom with
// transparent rows to the tallest one, their own height kept in the tile
// property "image_height". Tiled then shows each tile where the game draws it.
// (Tiled draws the whole lower layer before the upper one; the game draws
// lower and upper cell by cell, so where tall tiles overlap the two can
// differ.)
//
// Every routine returns false with a one-line reason in `error`.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/png_io.h"

namespace zel::tools {

constexpr size_t kMapBytes = 65536;
constexpr int kTiledColumns = 64;
constexpr int kTiledRows = 256;
constexpr int kMaxTiles = 512;     // tile numbers 0..511
constexpr int kFlagsTiles = 128;   // flags values 0..127
constexpr int kTilesFirstGid = 1;  // what map_to_tmx writes
constexpr int kFlagsFirstGid = 1 + kMaxTiles;

// Writes the TMX text of a map. `tileset_tsx` is the tile set's file name
// as the TMX refers to it (relative to the TMX, e.g. "../tiles/001.tsx");
// the flags tile set is referred to as flags.tsx in the same folder.
// A map of any size other than 65536 bytes is refused.
bool map_to_tmx(const uint8_t* map, size_t size, const std::string& tileset_tsx, std::string& tmx, std::string& error);

// Reads TMX text back into a 65536-byte map. Layer data may be CSV, XML
// <tile> elements, or base64 (uncompressed, zlib or gzip). The tile sets'
// firstgid values are taken as written; the flags tile set is the one whose
// file (or name) is "flags", the tile set is the other one.
bool tmx_to_map(const std::string& tmx_text, std::vector<uint8_t>& map, std::string& error);

// Writes a tile set (a sprite set, sprite n = tile n) as dir/name.tsx and
// the tiles as indexed PNGs dir/name/000.png ... (index 255 transparent).
// Empty table entries at the end of the set (table terminators) are kept
// as the tile set property "terminators".
bool tileset_to_tiled(const uint8_t* data, size_t size, const Palette& palette, const std::string& dir,
                      const std::string& name, std::string& error);

// Reads a TSX back into a sprite set, tile n from the tile with id n (ids
// must run 0..N-1). Truecolour PNGs are mapped through `palette` (may be
// null: then only palette-based PNGs are accepted). Image-sheet tile sets
// (one picture cut into equal tiles) are read too.
bool tiled_to_tileset(const std::string& tsx_path, const Palette* palette, std::vector<uint8_t>& data,
                      std::string& error);

// Writes dir/flags.tsx and dir/flags.png, the tile set of the flags layers.
bool write_flags_tileset(const std::string& dir, std::string& error);

}  // namespace zel::tools
