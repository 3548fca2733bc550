// The run-length sprite format and sprite sets, for the tools.
//
// Sprite: width and height (16-bit little-endian), then each row as runs
// that cover exactly the width: a byte 0x80 | n skips n transparent pixels
// (n <= 127), a byte n <= 127 is followed by n colour indices.
// Sprite set: a table of 16-bit word offsets; sprite n starts at byte
// 2 x offset[n]. The first offset therefore also counts the table's words.
// The game counts a set's frames as the leading positive words of its
// table, so a table ends with a zero word: without it the sprite data's
// width and height would count as further frames.
//
// The engine's drawing code is forgiving about bad data; these routines are
// strict and say what is wrong, so that tools never write or accept a
// malformed sprite silently.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tools/png_io.h"

namespace zel::tools {

constexpr int kSpriteMaxWidth = 320;
constexpr int kSpriteMaxHeight = 65535;

// Encodes a picture (index 255 transparent) of width 1..320 and height
// 1..65535. Runs are as long as the format allows, so equal pictures always
// give equal bytes.
bool encode_sprite(const IndexedImage& img, std::vector<uint8_t>& out, std::string& error);

// Decodes the sprite at data[0..size); transparent pixels become 255.
// `used` (may be null) receives the bytes the sprite took, header included.
bool decode_sprite(const uint8_t* data, size_t size, IndexedImage& img, std::string& error, size_t* used = nullptr);

// Lays the sprites out after their offset table, each at an even position
// (an odd-sized sprite gets one padding byte of 0). The table lists the
// sprites, then `end_entries` entries that point at the end of the set
// (some tile sets carry them), then the zero word. Fails when the set grows
// past what 16-bit word offsets reach.
bool build_sprite_set(const std::vector<std::vector<uint8_t>>& sprites, std::vector<uint8_t>& out, std::string& error,
                      size_t end_entries = 0);

// Splits a set into the bytes of each table entry: from its offset up to
// the next higher offset in the table, or the end of the block. The table
// ends at its first entry that is not positive (a zero word, or a negative
// word that points nowhere in the block: offsets of 32,768 words and more
// are sprites of a large tile set) or where the sprite data begins. An
// entry that points at the end of the block comes back empty.
bool split_sprite_set(const uint8_t* data, size_t size, std::vector<std::vector<uint8_t>>& sprites, std::string& error);

// ---- frame deltas --------------------------------------------------------------
// A frame delta edits a 320x200 screen seen as 32000 pixel pairs (words):
// codes skip unchanged words, copy literal words, or repeat one word.
// Builds the delta that turns screen `a` into screen `b` (64000 bytes each):
// unchanged stretches become skips, runs of one word become repeats, the
// rest literal copies; it ends with code 0 after the last change.
std::vector<uint8_t> encode_delta(const uint8_t* a, const uint8_t* b);

}  // namespace zel::tools
