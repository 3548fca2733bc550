// The block compressor of the tools: produces the compressed blocks that the
// engine expands (32-bit expanded size, then the adaptive Huffman bit stream
// of literals and window copies, closed by the end marker). The engine never
// compresses, so this lives with the tools only.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace zel::tools {

struct BlockPackStats {
    size_t literals = 0;
    size_t copies = 0;
    size_t symbols = 0;  // literals + copies + the end marker
};

// Compresses `size` bytes into a complete block. Any size is accepted; the
// size field holds the low 32 bits of it (blocks of the game stay far below).
std::vector<uint8_t> compress_block(const uint8_t* data, size_t size, BlockPackStats* stats = nullptr);

}  // namespace zel::tools
