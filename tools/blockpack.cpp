// Block compressor. The expander's adaptive model is mirrored symbol by
// symbol: every symbol is written with the code the tree gives it at that
// moment, then counted exactly as the expander will count it.
//
// Parsing is cost based: matches for a stretch of input are gathered from
// hash chains over the 4 KiB window, a shortest-path pass prices every
// literal and copy with the tree's current code lengths, and the first part
// of the cheapest path is written. The model has moved by then, so prices
// are taken afresh for the next stretch.
#include "tools/blockpack.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "common/common.h"
#include "engine/core/block_model.h"

namespace zel::tools {

namespace {

using namespace zel::core::block;

constexpr int kMinMatch = 3;
constexpr int kMaxMatch = 67;
constexpr size_t kMaxDistance = 4095;  // position 4094; 4095 is the end marker

// ---- the adaptive model (the same tree and counting as the expander) ------

// The code of s as the expander reads it: first bit in bit 0.
void tree_code(const Tree& t, unsigned s, uint32_t& bits, int& len) {
    bits = 0;
    len = 0;
    unsigned n = t.parent[kNodes + s];
    while (n != unsigned(kRoot)) {
        unsigned up = t.parent[n];
        bits = (bits << 1) | (n - t.child[up]);
        len++;
        n = up;
    }
}

// Code length of every symbol. Children always lie below their parent, so
// one downward sweep over the node numbers reaches every node after its
// parent.
void tree_lengths(const Tree& t, uint8_t* sym_len) {
    uint8_t depth[kNodes];
    depth[kRoot] = 0;
    for (int n = kRoot; n >= 0; n--) {
        unsigned c = t.child[n];
        if (c >= unsigned(kNodes)) {
            sym_len[c - kNodes] = depth[n];
        } else {
            depth[c] = uint8_t(depth[n] + 1);
            depth[c + 1] = uint8_t(depth[n] + 1);
        }
    }
}

// ---- the position code ----------------------------------------------------

struct PositionCode {
    uint8_t bits[64];
    uint8_t len[64];
};

constexpr PositionCode position_code() {
    PositionCode p{};
    for (int u = 0; u < 64; u++) {
        int len = 0, bits = 0;
        for (const char* c = kPositionCodes[u]; *c; c++, len++)
            if (*c == '1') bits |= 1 << len;
        p.bits[u] = uint8_t(bits);
        p.len[u] = uint8_t(len);
    }
    return p;
}

constexpr PositionCode kPosition = position_code();

// Bits a copy position costs: its upper code plus the six lower bits.
inline int position_bits(size_t distance) { return kPosition.len[(distance - 1) >> 6] + 6; }

// ---- bit output, first bit in the lowest bit of each byte ------------------

struct BitWriter {
    std::vector<uint8_t>& out;
    uint64_t acc = 0;
    int count = 0;

    explicit BitWriter(std::vector<uint8_t>& o) : out(o) {}

    void put(uint32_t bits, int len) {
        acc |= uint64_t(bits) << count;
        count += len;
        while (count >= 8) {
            out.push_back(uint8_t(acc));
            acc >>= 8;
            count -= 8;
        }
    }
    void flush() {
        if (count > 0) out.push_back(uint8_t(acc));
        acc = 0;
        count = 0;
    }
};

struct Encoder {
    Tree tree;
    BitWriter bw;
    BlockPackStats stats;

    explicit Encoder(std::vector<uint8_t>& out) : tree(kInitialTree), bw(out) {}

    void symbol(unsigned s) {
        uint32_t bits;
        int len;
        tree_code(tree, s, bits, len);
        bw.put(bits, len);
        update(tree, s);
        stats.symbols++;
    }
    void position(unsigned pos) {
        unsigned u = pos >> 6;
        bw.put(kPosition.bits[u], kPosition.len[u]);
        bw.put(pos & 63, 6);
    }
    void literal(uint8_t b) {
        symbol(b);
        stats.literals++;
    }
    void copy(int length, size_t distance) {
        symbol(unsigned(length + kCopyBase));
        position(unsigned(distance - 1));
        stats.copies++;
    }
    // Any copy symbol carries the end marker; take the one that is cheapest
    // at this point.
    void end() {
        uint8_t len[kSymbols];
        tree_lengths(tree, len);
        unsigned best = 256;
        for (unsigned s = 257; s < unsigned(kSymbols); s++)
            if (len[s] < len[best]) best = s;
        symbol(best);
        position(kEndPosition);
        bw.flush();
    }
};

// ---- match finding ----------------------------------------------------------

constexpr int kHashBits = 15;
constexpr int kChainDepth = 128;

inline uint32_t hash3(const uint8_t* p) {
    uint32_t v = uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16);
    return (v * 2654435761u) >> (32 - kHashBits);
}

struct Match {
    uint16_t length;
    uint16_t distance;
};

struct MatchFinder {
    const uint8_t* data;
    size_t size;
    std::unique_ptr<int32_t[]> prev;  // the previous position with the same hash

    MatchFinder(const uint8_t* d, size_t n) : data(d), size(n), prev(new int32_t[n]) {
        // The heads are kept from block to block and every entry set to -1
        // (all bits) by one memset: a fresh table and an element loop cost
        // more than the search itself for a small block in a checked build.
        constexpr size_t kHeads = size_t(1) << kHashBits;
        thread_local std::unique_ptr<int32_t[]> head(new int32_t[kHeads]);
        std::memset(head.get(), 0xff, kHeads * sizeof(int32_t));
        std::memset(prev.get(), 0xff, n * sizeof(int32_t));
        for (size_t i = 0; i + kMinMatch <= n; i++) {
            uint32_t h = hash3(d + i);
            prev[i] = head[h];
            head[h] = int32_t(i);
        }
    }

    // Appends the matches at i that are longer than every nearer one, so
    // lengths and distances both rise; returns how many were added.
    int find(size_t i, std::vector<Match>& out) const {
        size_t limit = std::min<size_t>(kMaxMatch, size - i);
        if (limit < size_t(kMinMatch)) return 0;
        const uint8_t* cur = data + i;
        size_t best = kMinMatch - 1;
        int found = 0;
        int depth = kChainDepth;
        for (int32_t j = prev[i]; j >= 0 && depth-- > 0; j = prev[size_t(j)]) {
            size_t distance = i - size_t(j);
            if (distance > kMaxDistance) break;
            const uint8_t* cand = data + j;
            if (cand[best] != cur[best] || cand[0] != cur[0]) continue;
            size_t len = 0;
            while (len < limit && cand[len] == cur[len]) len++;
            if (len > best) {
                best = len;
                out.push_back({uint16_t(len), uint16_t(distance)});
                found++;
                if (len == limit) break;
            }
        }
        return found;
    }
};

// ---- cost-based parsing -------------------------------------------------------

// How far each shortest-path pass looks ahead, and how much of its path is
// written before the prices are refreshed.
constexpr size_t kHorizon = 2048;
constexpr size_t kCommit = 512;

struct Step {
    uint32_t cost;
    uint16_t length;    // 1: literal
    uint16_t distance;  // copies only
};

// Matches of the positions from `base` on; the passes overlap, so they are
// kept until the written path has moved past them. first[k] is where the
// matches of position base + k start in `matches`.
struct MatchWindow {
    std::vector<Match> matches;
    std::vector<uint32_t> first{0};
    size_t base = 0;

    // Forgets the matches of the positions before pos.
    void drop_before(size_t pos) {
        if (pos <= base) return;
        size_t drop = pos - base;
        uint32_t cut = first[drop];
        matches.erase(matches.begin(), matches.begin() + cut);
        first.erase(first.begin(), first.begin() + long(drop));
        for (auto& f : first) f -= cut;
        base = pos;
    }

    // Finds the matches of every position up to lim.
    void fill_to(const MatchFinder& finder, size_t lim) {
        while (base + first.size() - 1 < lim) {
            finder.find(base + first.size() - 1, matches);
            first.push_back(uint32_t(matches.size()));
        }
    }
};

// Prices every literal and copy of data[pos, pos + span) with the current
// code lengths; path[i] is the cheapest way to reach pos + i.
void price_paths(const uint8_t* data, size_t pos, size_t span, const MatchWindow& window, const uint8_t* sym_len,
                 std::vector<Step>& path) {
    path[0] = {0, 0, 0};
    for (size_t i = 1; i <= span; i++) path[i].cost = UINT32_MAX;
    size_t offset = pos - window.base;
    for (size_t i = 0; i < span; i++) {
        uint32_t here = path[i].cost;
        uint32_t lit = here + sym_len[data[pos + i]];
        if (lit < path[i + 1].cost) path[i + 1] = {lit, 1, 0};
        size_t room = span - i;
        int from = kMinMatch;
        for (uint32_t m = window.first[offset + i]; m < window.first[offset + i + 1]; m++) {
            const Match& match = window.matches[m];
            int to = std::min<int>(match.length, int(room));
            uint32_t pbase = here + uint32_t(position_bits(match.distance));
            for (int len = from; len <= to; len++) {
                uint32_t c = pbase + sym_len[len + kCopyBase];
                if (c < path[i + len].cost) path[i + len] = {c, uint16_t(len), match.distance};
            }
            from = std::max(from, to + 1);
        }
    }
}

// The cheapest path's steps (length, distance) from the start to span.
void trace_path(const std::vector<Step>& path, size_t span, std::vector<std::pair<uint16_t, uint16_t>>& steps) {
    steps.clear();
    for (size_t i = span; i > 0; i -= path[i].length) steps.push_back({path[i].length, path[i].distance});
    std::reverse(steps.begin(), steps.end());
}

// Writes the path up to the commit point (the last stretch of input whole);
// returns how many bytes it covered.
size_t write_path(Encoder& enc, const uint8_t* at, const std::vector<std::pair<uint16_t, uint16_t>>& steps, bool last) {
    size_t done = 0;
    for (const auto& st : steps) {
        if (!last && done >= kCommit) break;
        if (st.first == 1) enc.literal(at[done]);
        else enc.copy(st.first, st.second);
        done += st.first;
    }
    return done;
}

}  // namespace

std::vector<uint8_t> compress_block(const uint8_t* data, size_t size, BlockPackStats* stats) {
    std::vector<uint8_t> out(4);
    zel::common::wr32(out.data(), uint32_t(size));
    out.reserve(size / 2 + 64);

    Encoder enc(out);
    if (size == 0 || !data) {
        enc.end();
        if (stats) *stats = enc.stats;
        return out;
    }

    MatchFinder finder(data, size);
    MatchWindow window;
    std::vector<Step> path(kHorizon + 1);
    std::vector<std::pair<uint16_t, uint16_t>> steps;
    uint8_t sym_len[kSymbols];

    size_t pos = 0;
    while (pos < size) {
        size_t lim = std::min(size, pos + kHorizon);
        tree_lengths(enc.tree, sym_len);
        window.drop_before(pos);
        window.fill_to(finder, lim);
        price_paths(data, pos, lim - pos, window, sym_len, path);
        trace_path(path, lim - pos, steps);
        pos += write_path(enc, data + pos, steps, lim == size);
    }

    enc.end();
    if (stats) *stats = enc.stats;
    return out;
}

}  // namespace zel::tools
