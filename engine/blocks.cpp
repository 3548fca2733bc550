// Compressed blocks: the game's two block exports over the core expander.
#include "engine/core/core.h"
#include "engine/zel.h"

extern "C" int32_t unpak(const uint8_t* block, uint8_t* dest, int32_t source_size, int32_t dest_capacity) {
    size_t src = source_size > 0 ? size_t(source_size) : 0;
    size_t cap = dest_capacity > 0 ? size_t(dest_capacity) : 0;
    return zel::core::unpak_block(block, src, dest, cap);
}

// The game sizes its pools in 16-bit words from the size field alone.
extern "C" int32_t paksize(const uint8_t* block) { return zel::core::pak_size(block, 4); }
