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

namespace zcore {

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
        for (int rest = 0; rest < (256 >> len); rest++)
            t.entry[bits | (rest << len)] = uint16_t(upper | (len << 8));
    }
    return t;
}

constexpr PositionTable kPositionTable = position_table();

// The last node of the run of frequency f that starts at node l. Runs get
// long when many symbols are about equally common (noisy data), so four
// frequencies are compared at once; the stop value ends every run.
inline unsigned run_end(const Tree& t, unsigned l, unsigned f) {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    const uint64_t pattern = 0x0001000100010001ull * f;
    unsigned m = l + 1;
    for (;;) {
        uint64_t w;
        std::memcpy(&w, &t.freq[m], 8);
        w ^= pattern;
        if (w) return m + unsigned(__builtin_ctzll(w) >> 4) - 1;
        m += 4;
    }
#else
    while (t.freq[l + 1] == f) l++;
    return l;
#endif
}

// Counts one more occurrence of symbol s and restores the ordering of
// frequencies by moving the grown node past its equals.
inline void count_symbol(Tree& t, unsigned s) {
    unsigned c = t.parent[kNodes + s];
    do {
        unsigned k = ++t.freq[c];
        if (k > t.freq[c + 1]) {
            unsigned l = c + 1;
            if (t.freq[l + 1] == k - 1) l = run_end(t, l + 1, k - 1);
            t.freq[c] = uint16_t(k - 1);
            t.freq[l] = uint16_t(k);
            unsigned i = t.child[c], j = t.child[l];
            t.child[l] = uint16_t(i);
            t.parent[i] = uint16_t(l);
            if (i < unsigned(kNodes)) t.parent[i + 1] = uint16_t(l);
            t.child[c] = uint16_t(j);
            t.parent[j] = uint16_t(c);
            if (j < unsigned(kNodes)) t.parent[j + 1] = uint16_t(c);
            c = l;
        }
        c = t.parent[c];
    } while (c != 0);
}

// Halves every frequency but keeps the tree's shape: odd leaves are counted
// once more first, so each inner node stays the sum of its children.
void rescale(Tree& t) {
    for (unsigned s = 0; s < unsigned(kSymbols); s++)
        if (t.freq[t.parent[kNodes + s]] & 1) count_symbol(t, s);
    for (int n = 0; n < kNodes; n++) t.freq[n] >>= 1;
}

inline void update(Tree& t, unsigned s) {
    if (t.freq[kRoot] == kRescaleAt) rescale(t);
    count_symbol(t, s);
}

inline uint64_t load64(const uint8_t* p) {
    uint64_t v;
    std::memcpy(&v, p, 8);
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    v = __builtin_bswap64(v);
#endif
    return v;
}

}  // namespace

int32_t unpak_block(const uint8_t* block, size_t block_size, uint8_t* dst, size_t dst_cap) {
    if (!block || block_size <= 4) return 0;
    if (!dst) dst_cap = 0;
    if (dst_cap > 0x7fffffff) dst_cap = 0x7fffffff;

    Tree t;
    std::memcpy(&t, &kInitialTree, sizeof t);

    const uint8_t* in = block + 4;
    const uint8_t* in_end = block + block_size;
    // Stream bits not yet used sit at the bottom of acc; `avail` of them are
    // valid. Past the end of the block zero bits are shifted in, counted in
    // `padding`; once only those remain the block is over.
    uint64_t acc = 0;
    int avail = 0;
    int padding = 0;
    size_t n = 0;

    for (;;) {
        // One symbol takes at most 21 tree bits (the root never exceeds
        // 32768, a Fibonacci bound on the depth) and 14 position bits.
        if (avail < 40) {
            if (in_end - in >= 8) {
                acc |= load64(in) << avail;
                in += (63 - avail) >> 3;
                avail |= 56;
            } else {
                while (avail <= 56) {
                    uint64_t b = 0;
                    if (in < in_end)
                        b = *in++;
                    else
                        padding += 8;
                    acc |= b << avail;
                    avail += 8;
                }
            }
        }
        if (avail <= padding) break;

        unsigned c = t.child[kRoot];
        while (c < unsigned(kNodes)) {
            c = t.child[c + unsigned(acc & 1)];
            acc >>= 1;
            avail--;
        }
        unsigned s = c - kNodes;
        update(t, s);

        if (s < 256) {
            if (n >= dst_cap) break;
            dst[n++] = uint8_t(s);
            continue;
        }

        unsigned e = kPositionTable.entry[acc & 255];
        unsigned len = e >> 8;
        unsigned pos = ((e & 63) << 6) | unsigned((acc >> len) & 63);
        acc >>= len + 6;
        avail -= int(len + 6);
        if (pos == kEndPosition) break;

        size_t dist = size_t(pos) + 1;
        if (dist > n) break;
        size_t count = s - 253;
        bool full = false;
        if (count >= dst_cap - n) {
            count = dst_cap - n;
            full = true;
        }
        uint8_t* to = dst + n;
        const uint8_t* from = to - dist;
        if (dist >= count) {
            std::memcpy(to, from, count);
        } else {
            for (size_t i = 0; i < count; i++) to[i] = from[i];
        }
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

}  // namespace zcore
