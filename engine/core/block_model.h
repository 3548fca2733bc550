// The model of compressed blocks that the expander and the tools' compressor
// share: the symbol alphabet, the adaptive tree's starting shape and the
// fixed code of copy positions.
#pragma once
#include <cstdint>
#include <cstring>

namespace zel::core::block {

constexpr int kSymbols = 321;             // 256 literals, copy lengths 3..67
constexpr int kNodes = 2 * kSymbols - 1;  // 641; the root is node 640
constexpr int kRoot = kNodes - 1;
constexpr unsigned kRescaleAt = 32768;   // root frequency that halves the tree
constexpr unsigned kEndPosition = 4095;  // the copy position that ends a block
constexpr int kCopyBase = 253;           // copy symbol = length + kCopyBase

// Node n holds freq[n] and child[n]; child >= kNodes marks a leaf of symbol
// child - kNodes, otherwise the children are nodes child and child + 1.
// parent[n] for n < kNodes is the node above n; parent[kNodes + s] is the
// node holding symbol s. freq[kNodes] and the words after it hold 65535,
// which stops the upward searches (the expander reads four at a time).
struct Tree {
    uint16_t freq[kNodes + 4];
    uint16_t child[kNodes + 1];
    uint16_t parent[kNodes + kSymbols];
};

// Every block starts from this tree: leaves of frequency 1 for the symbols
// in order, each inner node the parent of the next two unclaimed nodes.
constexpr Tree initial_tree() {
    Tree t{};
    for (int s = 0; s < kSymbols; s++) {
        t.freq[s] = 1;
        t.child[s] = uint16_t(kNodes + s);
        t.parent[kNodes + s] = uint16_t(s);
    }
    for (int k = 0; k < kSymbols - 1; k++) {
        int n = kSymbols + k;
        t.freq[n] = uint16_t(t.freq[2 * k] + t.freq[2 * k + 1]);
        t.child[n] = uint16_t(2 * k);
        t.parent[2 * k] = uint16_t(n);
        t.parent[2 * k + 1] = uint16_t(n);
    }
    t.parent[kRoot] = 0;
    for (int n = kNodes; n < kNodes + 4; n++) t.freq[n] = 65535;
    t.child[kNodes] = 0;
    return t;
}

inline constexpr Tree kInitialTree = initial_tree();

// The code of the upper six bits of a copy position, each word written as
// its bits in reading order.
inline constexpr const char* kPositionCodes[64] = {
    "111",      "1011",     "1101",     "1100",     "01111",    "10011",    "10101",    "10001",
    "01110",    "10010",    "10100",    "10000",    "010111",   "011011",   "010011",   "010101",
    "011001",   "010001",   "010110",   "011010",   "010010",   "010100",   "011000",   "010000",
    "0011111",  "0001111",  "0010111",  "0011011",  "0001011",  "0010011",  "0011101",  "0001101",
    "0010101",  "0011001",  "0001001",  "0010001",  "0011110",  "0001110",  "0010110",  "0011010",
    "0001010",  "0010010",  "0011100",  "0001100",  "0010100",  "0011000",  "0001000",  "0010000",
    "00001111", "00000111", "00001011", "00000011", "00001101", "00000101", "00001001", "00000001",
    "00001110", "00000110", "00001010", "00000010", "00001100", "00000100", "00001000", "00000000",
};

// ---- the adaptive tree's update --------------------------------------------------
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
inline void rescale(Tree& t) {
    for (unsigned s = 0; s < unsigned(kSymbols); s++)
        if (t.freq[t.parent[kNodes + s]] & 1) count_symbol(t, s);
    for (int n = 0; n < kNodes; n++) t.freq[n] >>= 1;
}

inline void update(Tree& t, unsigned s) {
    if (t.freq[kRoot] == kRescaleAt) rescale(t);
    count_symbol(t, s);
}

}  // namespace zel::core::block
