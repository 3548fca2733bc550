// Archives of pictures, sprites, palettes, sounds, animations and maps as
// the data compiler sees them: which folder holds each, and how an entry is
// encoded from its source and decoded back into it.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tools/png_io.h"

namespace zel::tools::gsrc {

enum class Form {
    Picture,    // NNN.png, 320x200
    Sprite,     // NNN.png, one sprite
    SpriteSet,  // NNN/MMM.png
    Palette,    // NNN-day.gpl and NNN-night.gpl
    Wave,       // NNN.wav, stored as it is
    Animation,  // NNN/MMM.delta or NNN/MMM.png screens, each frame compressed, in an inner archive
    Map,        // maps/NNN.tmx
    Tiles,      // tiles/NNN.tsx with tiles/NNN/
};

struct MediaSpec {
    const char* file;    // archive in the game folder
    const char* folder;  // source folder
    Form form;
    bool compressed;
};

const std::vector<MediaSpec>& media_specs();

// The source path of entry n (the file or folder that must exist).
std::string media_source(const std::string& src, const MediaSpec& spec, int n);
// A hash of every file an entry's source consists of.
uint64_t media_hash(const std::string& src, const MediaSpec& spec, int n);
// Every entry number with a source in the folder.
std::vector<int> media_entries(const std::string& src, const MediaSpec& spec);

// Encodes entry n from its sources into the bytes stored in the archive
// (compressed where the archive is). `palette` maps truecolour pictures.
bool encode_media(const std::string& src, const MediaSpec& spec, int n, const Palette& palette,
                  std::vector<uint8_t>& out, std::string& error);

// Writes the source of a stored entry. False (with a reason) when the bytes
// are not of the archive's kind; the caller keeps them raw then.
bool decode_media(const std::string& dir, const MediaSpec& spec, int n, const uint8_t* data, size_t size,
                  const Palette& palette, std::string& error);

// The same for the sprite sets kept in DATA.MKF (interface, hit effects,
// dialog cursors): a folder of MMM.png.
bool encode_sprite_folder(const std::string& folder, const Palette& palette, std::vector<uint8_t>& out,
                          std::string& error);
bool decode_sprite_folder(const std::string& folder, const uint8_t* data, size_t size, const Palette& palette,
                          std::string& error);

// The frame deltas of an animation folder: its MMM.delta files as they
// are, or the deltas between its MMM.png screens (320x200), the first of
// them drawing its screen whole over whatever is shown. A folder holds one
// kind or the other.
bool animation_deltas(const std::string& folder, const Palette& palette, std::vector<std::vector<uint8_t>>& deltas,
                      std::string& error);
// Whether an animation folder is made of screens.
bool animation_from_screens(const std::string& folder);

// Compressed blocks, remembered in a cache folder between builds.
void set_block_cache(const std::string& dir);
std::vector<uint8_t> compress_cached(const std::vector<uint8_t>& data);
bool expand_block(const uint8_t* data, size_t size, std::vector<uint8_t>& out, std::string& error);

}  // namespace zel::tools::gsrc
