// The classic codec of compressed blocks (see classic_codec.h). Written
// from the format alone, sharing nothing with engine/ or tools/.
#include "bench/classic_codec.h"

#include <algorithm>

namespace zclassic {

namespace {

// Symbols 0..255 are literal bytes and 256..320 are copies; a copy symbol c copies c - 253 bytes,
// so 256 copies 3 and 320 copies 67.
constexpr int N_CHAR = 321;        // 256 bytes, copy lengths 3..67
// 321 leaves need 320 inner nodes, so 641 nodes in all.
constexpr int T = 2 * N_CHAR - 1;  // nodes; the root is T - 1
constexpr int R = T - 1;
// When the root's count reaches this value, update halves every count before counting the next
// symbol.
constexpr unsigned MAX_FREQ = 0x8000;

// The prefix code of a copy position's upper six bits (the index is pos >> 6), written as '0' and
// '1' characters; the lower six bits follow as plain bits.
const char* const kPosCode[64] = {
    "111",      "1011",     "1101",     "1100",     "01111",    "10011",    "10101",    "10001",
    "01110",    "10010",    "10100",    "10000",    "010111",   "011011",   "010011",   "010101",
    "011001",   "010001",   "010110",   "011010",   "010010",   "010100",   "011000",   "010000",
    "0011111",  "0001111",  "0010111",  "0011011",  "0001011",  "0010011",  "0011101",  "0001101",
    "0010101",  "0011001",  "0001001",  "0010001",  "0011110",  "0001110",  "0010110",  "0011010",
    "0001010",  "0010010",  "0011100",  "0001100",  "0010100",  "0011000",  "0001000",  "0010000",
    "00001111", "00000111", "00001011", "00000011", "00001101", "00000101", "00001001", "00000001",
    "00001110", "00000110", "00001010", "00000010", "00001100", "00000100", "00001000", "00000000",
};

// The adaptive code tree. Nodes are kept in order of non-decreasing freq. A node's children are at
// son and son + 1, and a son value of T or more marks a leaf for symbol son - T. prnt maps each
// node to its parent and, at index T + s, symbol s to its leaf.
struct Model {
    unsigned freq[T + 1];
    int son[T];
    int prnt[T + N_CHAR];

    // Every leaf starts at count 1, and inner node j joins node 2(j - N_CHAR) and the node after
    // it, so the root R is filled last. freq[T] is a sentinel that stops count's run search, and
    // prnt[R] = 0 ends count's climb at the root.
    Model() {
        for (int i = 0; i < N_CHAR; i++) {
            freq[i] = 1;
            son[i] = i + T;
            prnt[i + T] = i;
        }
        int i = 0;
        for (int j = N_CHAR; j <= R; j++) {
            freq[j] = freq[i] + freq[i + 1];
            son[j] = i;
            prnt[i] = prnt[i + 1] = j;
            i += 2;
        }
        freq[T] = 0xffff;
        prnt[R] = 0;
    }

    // Adds one to the symbol's leaf and to every node above it. When a count outgrows the next
    // node, it swaps with the last node l of the run of smaller counts, and both subtrees' child
    // and parent links are exchanged so the order by count holds. The climb then goes on from l.
    // Example: with counts 3,3,3,5 at c..c+3, c becomes 4, l is c+2, and the 4 moves to c+2.
    void count(int c) {
        c = prnt[c + T];
        do {
            unsigned k = ++freq[c];
            if (k > freq[c + 1]) {
                int l = c + 1;
                while (k > freq[l + 1]) l++;
                freq[c] = freq[l];
                freq[l] = k;
                int i = son[c];
                prnt[i] = l;
                // Only an inner node (i < T) has a second child at i + 1; for a leaf, prnt[i] is
                // the symbol's entry above T.
                if (i < T) prnt[i + 1] = l;
                int j = son[l];
                son[l] = i;
                prnt[j] = c;
                if (j < T) prnt[j + 1] = c;
                son[c] = j;
                c = l;
            }
        } while ((c = prnt[c]) != 0);
    }

    // Each odd leaf is bumped first, which makes every leaf count, and so every inner sum, even.
    // Halving then keeps each parent the exact sum of its children, and no count drops to 0.
    void update(int c) {
        if (freq[R] == MAX_FREQ) {
            for (int s = 0; s < N_CHAR; s++)
                if (freq[prnt[s + T]] & 1) count(s);
            for (int n = 0; n < T; n++) freq[n] >>= 1;
        }
        count(c);
    }
};

// Bits are taken from the lowest bit of each byte upward. Past end it yields zero bits, and decode
// bounds itself by counting the bits it takes.
struct BitIn {
    const uint8_t* p;
    const uint8_t* end;
    unsigned buf = 0;
    int left = 0;

    int bit() {
        if (left == 0) {
            if (p < end) {
                buf = *p++;
            } else {
                buf = 0;
            }
            left = 8;
        }
        int b = int(buf & 1);
        buf >>= 1;
        left--;
        return b;
    }
};

// The position code as a binary tree walked one bit at a time: node 0 is
// the root, inner nodes hold the node of their 0-branch and 1-branch,
// leaves hold -1 - upper.
struct PosTree {
    // 0 in a slot means no child yet, since the root 0 is never a child. The last bit of each code
    // stores the leaf -1 - u, so upper 0 becomes -1 and is never mistaken for an empty slot.
    int next[128][2];
    PosTree() {
        int used = 1;
        for (auto& n : next) n[0] = n[1] = 0;
        for (int u = 0; u < 64; u++) {
            int node = 0;
            const char* c = kPosCode[u];
            for (; c[1]; c++) {
                int b = *c - '0';
                if (next[node][b] == 0) next[node][b] = used++;
                node = next[node][b];
            }
            next[node][*c - '0'] = -1 - u;
        }
    }
};

const PosTree kPosTree;

// Walks kPosTree one bit at a time, adding each bit to used, until it reaches a leaf, and returns
// that leaf's upper six bits.
int decode_upper(BitIn& in, size_t& used) {
    int node = 0;
    for (;;) {
        node = kPosTree.next[node][in.bit()];
        used++;
        if (node < 0) return -1 - node;
    }
}

// Packs bits lowest first, the order in which BitIn reads them back.
struct BitOut {
    std::vector<uint8_t>& out;
    unsigned acc = 0;
    int n = 0;
    void bit(int b) {
        acc |= unsigned(b) << n;
        if (++n == 8) {
            out.push_back(uint8_t(acc));
            acc = 0;
            n = 0;
        }
    }
    // The last partial byte is padded with zero bits.
    void flush() {
        if (n) out.push_back(uint8_t(acc));
    }
};

// Climbs from the symbol's leaf to the root, noting at each node whether it is its parent's son
// (0) or son + 1 (1). It then emits these bits root first, the order in which decode walks down.
// The model is updated only afterwards, as decode does.
void encode_symbol(Model& m, BitOut& bo, int s) {
    int path[64];
    int len = 0;
    for (int n = m.prnt[s + T]; n != R; n = m.prnt[n]) path[len++] = n - m.son[m.prnt[n]];
    while (len > 0) bo.bit(path[--len]);
    m.update(s);
}

// Example: pos 130 is sent as kPosCode[2] followed by the bits of 2, lowest first.
void encode_position(BitOut& bo, unsigned pos) {
    for (const char* c = kPosCode[pos >> 6]; *c; c++) bo.bit(*c - '0');
    for (int b = 0; b < 6; b++) bo.bit(int((pos >> b) & 1));
}

}  // namespace

size_t decode(const uint8_t* block, size_t block_size, uint8_t* dst, size_t dst_cap) {
    if (block_size <= 4) return 0;
    Model m;
    BitIn in{block + 4, block + block_size};
    // Decoding stops at a symbol boundary once used reaches the block's bit count; a last symbol
    // may still read zero bits from past the end.
    size_t stream_bits = (block_size - 4) * 8;
    size_t used = 0;  // bits taken so far
    size_t n = 0;
    for (;;) {
        if (used >= stream_bits) break;
        // Walks down from the root, taking one bit per node, until it reaches a leaf value (T or
        // more).
        int c = m.son[R];
        while (c < T) {
            c = m.son[c + in.bit()];
            used++;
        }
        c -= T;
        m.update(c);
        if (c < 256) {
            if (n >= dst_cap) break;
            dst[n++] = uint8_t(c);
            continue;
        }
        int upper = decode_upper(in, used);
        int lower = 0;
        for (int b = 0; b < 6; b++) lower |= in.bit() << b;
        used += 6;
        int pos = upper * 64 + lower;
        // Copy distances stop at 4095, so positions stop at 4094 and 4095 is left free to serve as
        // the end marker.
        if (pos == 4095) break;
        size_t dist = size_t(pos) + 1;
        if (dist > n) break;
        // The copy goes byte by byte so that an overlapping copy repeats: distance 1 with length 5
        // writes the last byte five times.
        for (int k = 0; k < c - 253; k++) {
            if (n >= dst_cap) return n;
            dst[n] = dst[n - dist];
            n++;
        }
    }
    return n;
}

// Writes the size as 4 little-endian bytes and then the symbols, and ends with copy symbol 256 at
// position 4095 as the end marker.
std::vector<uint8_t> encode_greedy(const uint8_t* data, size_t size) {
    std::vector<uint8_t> out(4);
    for (int i = 0; i < 4; i++) out[size_t(i)] = uint8_t(uint32_t(size) >> (8 * i));
    Model m;
    BitOut bo{out};
    // Hash chains over three bytes; every candidate in the window is tried.
    std::vector<int> head(1 << 16, -1), prev(size, -1);
    // Hash collisions only cost a comparison, because a match's length is measured byte by byte.
    auto hash = [&](size_t i) { return ((data[i] << 8) ^ (data[i + 1] << 4) ^ data[i + 2]) & 0xffff; };
    auto insert = [&](size_t i) {
        if (i + 3 > size) return;
        int h = hash(i);
        prev[i] = head[size_t(h)];
        head[size_t(h)] = int(i);
    };
    size_t i = 0;
    while (i < size) {
        size_t best = 0, best_dist = 0;
        if (i + 3 <= size) {
            size_t limit = std::min<size_t>(67, size - i);
            // Each chain runs newest first, so distances grow and the first distance over 4095
            // ends the search. Only a strictly longer match replaces best, which keeps the nearest
            // of equal matches.
            for (int j = head[size_t(hash(i))]; j >= 0; j = prev[size_t(j)]) {
                size_t dist = i - size_t(j);
                if (dist > 4095) break;
                size_t len = 0;
                while (len < limit && data[size_t(j) + len] == data[i + len]) len++;
                if (len > best) {
                    best = len;
                    best_dist = dist;
                    if (len == limit) break;
                }
            }
        }
        if (best >= 3) {
            encode_symbol(m, bo, int(best + 253));
            encode_position(bo, unsigned(best_dist - 1));
            // Every covered position enters the chains so that later copies can start inside this
            // one. Positions are inserted only after the search, so i never matches itself.
            for (size_t k = 0; k < best; k++) insert(i + k);
            i += best;
        } else {
            encode_symbol(m, bo, data[i]);
            insert(i);
            i++;
        }
    }
    encode_symbol(m, bo, 256);
    encode_position(bo, 4095);
    bo.flush();
    return out;
}

}  // namespace zclassic
