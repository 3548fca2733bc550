// Block expander: an adaptive Huffman code over 321 symbols (256 literal
// bytes, 65 copy lengths 3..67) and a fixed prefix code for the upper six
// bits of a 12-bit copy position. Position 4095 ends the block.
//
// This runs for every scene load, so the tree starts from a prepared image,
// bits come from a 64-bit buffer refilled a word at a time, and the position
// code is one table lookup.
#include <cstring>

#include "engine/core/block_model.h"
#include "engine/core/core.h"

namespace zel::core {

namespace {

using namespace block;

// Indexed by the next 8 stream bits (first bit in bit 0): upper six
// position bits in the low byte, code length in the high byte.
struct PositionTable {
    uint16_t entry[256];
};

constexpr PositionTable position_table() {
    PositionTable t{};
    for (int upper = 0; upper < 64; upper++) {
        const char* code = kPositionCodes[upper];
        int len = 0, bits = 0;
        for (; code[len]; len++)
            if (code[len] == '1') bits |= 1 << len;
        for (int rest = 0; rest < (256 >> len); rest++) t.entry[bits | (rest << len)] = uint16_t(upper | (len << 8));
    }
    return t;
}

constexpr PositionTable kPositionTable = position_table();

inline uint64_t load64(const uint8_t* p) {
    uint64_t v;
    std::memcpy(&v, p, 8);
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    v = __builtin_bswap64(v);
#endif
    return v;
}

// Stream bits not yet used sit at the bottom of acc; `avail` of them are
// valid. Past the end of the block zero bits are shifted in, counted in
// `padding`; once only those remain the block is over.
struct BitStream {
    const uint8_t* in;
    const uint8_t* end;
    uint64_t acc = 0;
    int avail = 0;
    int padding = 0;
};

// One symbol takes at most 21 tree bits (the root never exceeds 32768, a
// Fibonacci bound on the depth) and 14 position bits: 40 bits are enough.
inline void refill(BitStream& b) {
    if (b.avail >= 40) return;
    if (b.end - b.in >= 8) {
        b.acc |= load64(b.in) << b.avail;
        b.in += (63 - b.avail) >> 3;
        b.avail |= 56;
        return;
    }
    while (b.avail <= 56) {
        uint64_t byte = 0;
        if (b.in < b.end) byte = *b.in++;
        else b.padding += 8;
        b.acc |= byte << b.avail;
        b.avail += 8;
    }
}

inline void drop_bits(BitStream& b, unsigned count) {
    b.acc >>= count;
    b.avail -= int(count);
}

// Copies `count` bytes from `dist` back; an overlapping copy repeats them.
inline void copy_match(uint8_t* to, size_t dist, size_t count) {
    const uint8_t* from = to - dist;
    if (dist >= count) {
        std::memcpy(to, from, count);
    } else {
        for (size_t i = 0; i < count; i++) to[i] = from[i];
    }
}

}  // namespace

int32_t unpak_block(const uint8_t* block, size_t block_size, uint8_t* dst, size_t dst_cap) {
    if (!block || block_size <= 4) return 0;
    if (!dst) dst_cap = 0;
    if (dst_cap > 0x7fffffff) dst_cap = 0x7fffffff;

    Tree t;
    std::memcpy(&t, &kInitialTree, sizeof t);

    BitStream bits{block + 4, block + block_size};
    size_t n = 0;

    for (;;) {
        refill(bits);
        if (bits.avail <= bits.padding) break;

        unsigned c = t.child[kRoot];
        while (c < unsigned(kNodes)) {
            c = t.child[c + unsigned(bits.acc & 1)];
            drop_bits(bits, 1);
        }
        unsigned s = c - kNodes;
        update(t, s);

        if (s < 256) {
            if (n >= dst_cap) break;
            dst[n++] = uint8_t(s);
            continue;
        }

        unsigned e = kPositionTable.entry[bits.acc & 255];
        unsigned len = e >> 8;
        unsigned pos = ((e & 63) << 6) | unsigned((bits.acc >> len) & 63);
        drop_bits(bits, len + 6);
        if (pos == kEndPosition) break;

        size_t dist = size_t(pos) + 1;
        if (dist > n) break;
        size_t count = s - 253;
        bool full = false;
        if (count >= dst_cap - n) {
            count = dst_cap - n;
            full = true;
        }
        copy_match(dst + n, dist, count);
        n += count;
        if (full) break;
    }
    return int32_t(n);
}

int32_t pak_size(const uint8_t* block, size_t block_size) {
    if (!block || block_size < 4) return 0;
    int32_t v = int32_t(uint32_t(block[0]) | (uint32_t(block[1]) << 8) | (uint32_t(block[2]) << 16) |
                        (uint32_t(block[3]) << 24));
    return v >> 1;
}

}  // namespace zel::core
