// A classic codec of the compressed block format, kept apart from the
// engine's expander and the tools' compressor on purpose: the benchmarks
// measure against it and the tests cross-check every block with it.
//
// The decoder is the textbook one: one node of the adaptive tree per
// stream bit, one bit taken from the stream at a time, the update's run
// search one node at a time. The encoder is a plain greedy one: at each
// byte the longest copy the 4 KiB window offers (the nearest of equals),
// else a literal.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace zclassic {

// Expands a block; stops at the end marker, at the end of the block (bits
// past it read as 0), at a copy from before the start, or when dst_cap
// bytes are written. Returns the bytes written.
size_t decode(const uint8_t* block, size_t block_size, uint8_t* dst, size_t dst_cap);

std::vector<uint8_t> encode_greedy(const uint8_t* data, size_t size);

}  // namespace zclassic
