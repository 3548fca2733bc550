// Sprite sets: a table of 16-bit word offsets, one per frame, each from the
// start of the set, then the frames. The table ends at its first word that
// is not positive (sets carry a zero word there); frame n starts at 2 x
// offset n. Every place that picks a frame from a set goes through here, so
// that a frame number past the table (a direction the set has no frames
// for, a script's stray pose) draws nothing instead of whatever bytes
// follow the table.
#pragma once
#include <cstddef>
#include <cstdint>

namespace zel::common {

// The number of frames of a set of `size` bytes: its leading positive
// offsets, counted up to the terminating word, the end of the block, or the
// word where the first frame begins (a table without its terminating word
// would otherwise count the first frame's width and height as frames).
int32_t set_frame_count(const uint8_t* set, size_t size);

// Frame n of a set and the bytes from it to the end of the set; null (and
// size 0) when n is not below the set's frame count or the frame's header
// lies outside the block.
const uint8_t* set_frame(const uint8_t* set, size_t size, int32_t n, size_t& frame_size);

}  // namespace zel::common
