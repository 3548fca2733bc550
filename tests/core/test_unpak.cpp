// The block expander against hand-made streams and a deliberately plain
// reference encoder written here from the format alone: a node table, one
// bit at a time, no match finder. If the expander and the tools' compressor
// ever shared a mistake, this encoder would not.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "bench/classic_codec.h"
#include "engine/core/core.h"

namespace {

// ---- reference encoder ----------------------------------------------------

const char* const kPositionCode[64] = {
    "111",      "1011",     "1101",     "1100",     "01111",    "10011",    "10101",    "10001",
    "01110",    "10010",    "10100",    "10000",    "010111",   "011011",   "010011",   "010101",
    "011001",   "010001",   "010110",   "011010",   "010010",   "010100",   "011000",   "010000",
    "0011111",  "0001111",  "0010111",  "0011011",  "0001011",  "0010011",  "0011101",  "0001101",
    "0010101",  "0011001",  "0001001",  "0010001",  "0011110",  "0001110",  "0010110",  "0011010",
    "0001010",  "0010010",  "0011100",  "0001100",  "0010100",  "0011000",  "0001000",  "0010000",
    "00001111", "00000111", "00001011", "00000011", "00001101", "00000101", "00001001", "00000001",
    "00001110", "00000110", "00001010", "00000010", "00001100", "00000100", "00001000", "00000000",
};

struct RefModel {
    std::vector<int> freq = std::vector<int>(642);
    std::vector<int> child = std::vector<int>(641);
    std::vector<int> parent = std::vector<int>(962);

    RefModel() {
        for (int s = 0; s < 321; s++) {
            freq[s] = 1;
            child[s] = 641 + s;
            parent[641 + s] = s;
        }
        for (int k = 0; k < 320; k++) {
            freq[321 + k] = freq[2 * k] + freq[2 * k + 1];
            child[321 + k] = 2 * k;
            parent[2 * k] = parent[2 * k + 1] = 321 + k;
        }
        parent[640] = 0;
        freq[641] = 65535;
    }

    void count(int s) {
        int c = parent[641 + s];
        do {
            int k = ++freq[c];
            if (k > freq[c + 1]) {
                int l = c + 1;
                while (freq[l + 1] == k - 1) l++;
                freq[c] = k - 1;
                freq[l] = k;
                int i = child[c], j = child[l];
                child[l] = i;
                child[c] = j;
                parent[i] = l;
                if (i < 641) parent[i + 1] = l;
                parent[j] = c;
                if (j < 641) parent[j + 1] = c;
                c = l;
            }
            c = parent[c];
        } while (c != 0);
    }

    void update(int s) {
        if (freq[640] == 32768) {
            for (int q = 0; q < 321; q++)
                if (freq[parent[641 + q]] % 2 == 1) count(q);
            for (int n = 0; n < 641; n++) freq[n] /= 2;
        }
        count(s);
    }

    // Root-to-leaf bits of s.
    std::string code(int s) const {
        std::string up;
        for (int n = parent[641 + s]; n != 640; n = parent[n]) up += char('0' + (n - child[parent[n]]));
        return std::string(up.rbegin(), up.rend());
    }
};

struct RefEncoder {
    RefModel model;
    std::string bits;
    std::vector<uint8_t> expected;  // what the expander must produce
    int symbols = 0;

    void symbol(int s) {
        bits += model.code(s);
        model.update(s);
        symbols++;
    }
    void position(int p) {
        bits += kPositionCode[p >> 6];
        for (int b = 0; b < 6; b++) bits += char('0' + ((p >> b) & 1));
    }
    void literal(int b) {
        symbol(b);
        expected.push_back(uint8_t(b));
    }
    void copy(int length, int pos) {
        symbol(253 + length);
        position(pos);
        for (int i = 0; i < length; i++) expected.push_back(expected[expected.size() - 1 - pos]);
    }
    void end(int s = 256) {
        symbol(s);
        position(4095);
    }
    std::vector<uint8_t> block() const {
        std::vector<uint8_t> out(4 + (bits.size() + 7) / 8);
        uint32_t size = uint32_t(expected.size());
        for (int i = 0; i < 4; i++) out[i] = uint8_t(size >> (8 * i));
        for (size_t i = 0; i < bits.size(); i++)
            if (bits[i] == '1') out[4 + i / 8] |= uint8_t(1 << (i % 8));
        return out;
    }
};

std::vector<uint8_t> expand(const std::vector<uint8_t>& block, size_t cap, int32_t* result = nullptr) {
    std::vector<uint8_t> out(cap);
    int32_t n = zel::core::unpak_block(block.data(), block.size(), out.data(), cap);
    if (result) *result = n;
    out.resize(n > 0 ? size_t(n) : 0);
    return out;
}

// A long mix of literals and copies of every length and of positions that
// reach all 64 position codes.
RefEncoder long_stream(int symbols, uint32_t seed) {
    RefEncoder e;
    std::mt19937 rng(seed);
    while (e.symbols < symbols) {
        int size = int(e.expected.size());
        if (size < 1 || rng() % 3 != 0) {
            // skewed literals, so the tree grows deep and reorders a lot
            int b = int(rng() % 4 == 0 ? rng() % 256 : rng() % 12 + 'a');
            e.literal(b);
        } else {
            int length = 3 + int(rng() % 65);
            int pos = int(rng() % uint32_t(std::min(size, 4095)));
            if (rng() % 2) pos %= 64;
            e.copy(length, pos);
        }
    }
    e.end();
    return e;
}

// ---- fixed streams ----------------------------------------------------------

struct FixedCase {
    const char* name;
    std::vector<uint8_t> block;
    std::string expected;
};

TEST(Unpak, FixedStreams) {
    const FixedCase cases[] = {
        // symbol 256, position code of 63 (eight 0 bits), six 1 bits
        {"empty", {0, 0, 0, 0, 0x7e, 0x00, 0x3f}, ""},
        // literal 65, symbol 258 at position 0, end marker
        {"six 65s", {6, 0, 0, 0, 0xfb, 0x03, 0x0e, 0xf8, 0x01, 0xfc}, "AAAAAA"},
        // only the size field: no stream at all
        {"size only", {9, 0, 0, 0}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto out = expand(c.block, 100);
        EXPECT_EQ(std::string(out.begin(), out.end()), c.expected);
    }
}

TEST(Unpak, ReferenceEncoderReproducesFixedStreams) {
    RefEncoder empty;
    empty.end();
    EXPECT_EQ(empty.block(), (std::vector<uint8_t>{0, 0, 0, 0, 0x7e, 0x00, 0x3f}));

    RefEncoder six;
    six.literal(65);
    six.copy(5, 0);
    six.end();
    EXPECT_EQ(six.block(), (std::vector<uint8_t>{6, 0, 0, 0, 0xfb, 0x03, 0x0e, 0xf8, 0x01, 0xfc}));
}

TEST(Unpak, AnyCopySymbolCarriesTheEndMarker) {
    for (int s : {256, 290, 320}) {
        RefEncoder e;
        for (int b : {1, 2, 3}) e.literal(b);
        e.end(s);
        e.literal(9);  // after the marker: never reached
        auto out = expand(e.block(), 16);
        EXPECT_EQ(out, (std::vector<uint8_t>{1, 2, 3})) << "end symbol " << s;
    }
}

// ---- the adaptive model over long streams ---------------------------------

TEST(Unpak, RoundTripsAcrossTheRescale) {
    // The root starts at 321 and grows by one per symbol, so the 32448th
    // symbol is the first coded after a rescale. Streams ending just before,
    // at and after it, and one that passes several rescales.
    for (int symbols : {32447, 32448, 32449, 32460, 100000}) {
        SCOPED_TRACE(symbols);
        RefEncoder e = long_stream(symbols, uint32_t(symbols));
        auto block = e.block();
        int32_t n = 0;
        auto out = expand(block, e.expected.size() + 100, &n);
        ASSERT_EQ(size_t(n), e.expected.size());
        EXPECT_TRUE(out == e.expected);
    }
}

TEST(Unpak, CopiesOverlapAndReachTheWholeWindow) {
    RefEncoder e;
    std::mt19937 rng(3);
    for (int i = 0; i < 4095; i++) e.literal(int(rng() % 256));
    e.copy(67, 4094);  // farthest position
    e.copy(3, 0);      // repeats the last byte
    e.literal('a');
    e.literal('b');
    e.copy(20, 1);  // overlapping: abab...
    e.end();
    int32_t n = 0;
    auto out = expand(e.block(), 5000, &n);
    ASSERT_EQ(size_t(n), e.expected.size());
    EXPECT_TRUE(out == e.expected);
    EXPECT_EQ(out[4095], out[0]);
}

// ---- damaged and hostile input ------------------------------------------------

TEST(Unpak, CopyBeforeTheStartEndsTheBlock) {
    struct Case {
        int literals, pos;
        size_t expected;
    } cases[] = {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}, {5, 4094, 5}, {2, 1, 6}};
    for (const auto& c : cases) {
        RefEncoder e;
        for (int i = 0; i < c.literals; i++) e.literal('a' + i);
        e.symbol(256);  // a copy of 3
        e.position(c.pos);
        e.literal('z');
        e.end();
        int32_t n = 0;
        expand(e.block(), 64, &n);
        EXPECT_EQ(size_t(n), c.expected) << c.literals << " literals, position " << c.pos;
    }
}

TEST(Unpak, StopsAtTheDestinationCapacity) {
    RefEncoder e = long_stream(3000, 11);
    auto block = e.block();
    const size_t total = e.expected.size();
    for (size_t cap : {size_t(0), size_t(1), size_t(2), size_t(67), total / 2, total - 1, total, total + 1}) {
        std::vector<uint8_t> buf(cap + 64, 0xcd);
        int32_t n = zel::core::unpak_block(block.data(), block.size(), buf.data(), cap);
        ASSERT_EQ(size_t(n), std::min(cap, total)) << "cap " << cap;
        EXPECT_TRUE(std::equal(buf.begin(), buf.begin() + n, e.expected.begin())) << "cap " << cap;
        for (size_t i = cap; i < buf.size(); i++) ASSERT_EQ(buf[i], 0xcd) << "written past cap " << cap;
    }
    EXPECT_EQ(zel::core::unpak_block(block.data(), block.size(), nullptr, 100), 0);
}

TEST(Unpak, TruncatedStreamsReadNothingBeyondTheBlock) {
    RefEncoder e = long_stream(2000, 5);
    auto block = e.block();
    const size_t total = e.expected.size();
    for (size_t keep = 0; keep < block.size(); keep += 1 + keep / 16) {
        // The bytes after the cut differ between the two buffers; a decoder
        // that looks past block_size would see it.
        auto a = block, b = block;
        for (size_t i = keep; i < block.size(); i++) {
            a[i] = 0x00;
            b[i] = 0xff;
        }
        std::vector<uint8_t> oa(total + 100), ob(total + 100);
        int32_t na = zel::core::unpak_block(a.data(), keep, oa.data(), oa.size());
        int32_t nb = zel::core::unpak_block(b.data(), keep, ob.data(), ob.size());
        ASSERT_EQ(na, nb) << "keep " << keep;
        ASSERT_TRUE(std::equal(oa.begin(), oa.begin() + na, ob.begin())) << "keep " << keep;
        // Everything but the last symbol, decoded partly from zero bits, is
        // what the whole block gives.
        ASSERT_LE(size_t(na), total + 67);
        size_t sure = size_t(na) > 67 ? size_t(na) - 67 : 0;
        ASSERT_TRUE(std::equal(oa.begin(), oa.begin() + sure, e.expected.begin())) << "keep " << keep;
    }
}

TEST(Unpak, ExhaustedStreamEndsAfterItsLastSymbol) {
    // No end marker: the stream stops on a byte boundary right after a
    // symbol. Zero bits past the end must not be taken for more symbols.
    RefEncoder e;
    std::mt19937 rng(21);
    int stops = 0;
    while (stops < 20) {
        e.literal(int(rng() % 256));
        if (e.bits.size() % 8 != 0) continue;
        stops++;
        auto block = e.block();
        int32_t n = 0;
        auto out = expand(block, e.expected.size() + 100, &n);
        ASSERT_EQ(size_t(n), e.expected.size());
        ASSERT_TRUE(out == e.expected);
    }
}

TEST(Unpak, HostileStreamsStayInBounds) {
    std::mt19937 rng(99);
    std::vector<std::vector<uint8_t>> blocks;
    blocks.push_back(std::vector<uint8_t>(4000, 0x00));
    blocks.push_back(std::vector<uint8_t>(4000, 0xff));
    blocks.push_back(std::vector<uint8_t>(4000, 0x55));
    for (int i = 0; i < 200; i++) {
        std::vector<uint8_t> b(4 + rng() % 3000);
        for (auto& x : b) x = uint8_t(rng());
        blocks.push_back(b);
    }
    for (const auto& b : blocks) {
        for (size_t cap : {size_t(0), size_t(100), size_t(200000)}) {
            std::vector<uint8_t> buf(cap + 16, 0xcd);
            int32_t n = zel::core::unpak_block(b.data(), b.size(), buf.data(), cap);
            ASSERT_GE(n, 0);
            ASSERT_LE(size_t(n), cap);
            for (size_t i = cap; i < buf.size(); i++) ASSERT_EQ(buf[i], 0xcd);
        }
    }
    // All-zero bits never form the end marker: the block ends with the input.
    std::vector<uint8_t> zeros(1000, 0);
    std::vector<uint8_t> big(1 << 20);
    int32_t n = zel::core::unpak_block(zeros.data(), zeros.size(), big.data(), big.size());
    EXPECT_GT(n, 0);
    EXPECT_LT(size_t(n), big.size());
}

// Any bytes at all, damaged greedy blocks included, expand to the same bytes
// through the expander and through the classic decoder, and both stop at
// the same place.
TEST(Unpak, AgreesWithTheClassicDecoderOnAnyInput) {
    std::mt19937 rng(7);
    std::vector<std::vector<uint8_t>> blocks;
    RefEncoder e = long_stream(40000, 5);
    blocks.push_back(e.block());
    std::vector<uint8_t> text;
    while (text.size() < 20000) text.push_back(uint8_t("abcab aab  cba\n"[rng() % 15]));
    auto greedy = zclassic::encode_greedy(text.data(), text.size());
    blocks.push_back(greedy);
    for (int i = 0; i < 100; i++) {
        auto b = i % 2 ? greedy : e.block();
        b[4 + rng() % (b.size() - 4)] ^= uint8_t(1 << (rng() % 8));
        b.resize(5 + rng() % (b.size() - 5));
        blocks.push_back(b);
        std::vector<uint8_t> r(4 + rng() % 2000);
        for (auto& x : r) x = uint8_t(rng());
        blocks.push_back(r);
    }
    for (const auto& b : blocks) {
        for (size_t cap : {size_t(50), size_t(1) << 18}) {
            std::vector<uint8_t> a(cap), c(cap);
            int32_t n = zel::core::unpak_block(b.data(), b.size(), a.data(), cap);
            size_t m = zclassic::decode(b.data(), b.size(), c.data(), cap);
            ASSERT_EQ(size_t(n), m);
            ASSERT_TRUE(std::equal(a.begin(), a.begin() + n, c.begin()));
        }
    }
}

// ---- size field -----------------------------------------------------------

TEST(PakSize, HalvesTheSizeField) {
    struct Case {
        std::vector<uint8_t> block;
        int32_t words;
    } cases[] = {
        {{0x00, 0xfa, 0x00, 0x00}, 32000},  // 64000
        {{7, 0, 0, 0, 0x7e}, 3},
        {{0, 0, 0, 0}, 0},
        {{0xff, 0xff, 0xff, 0xff}, -1},  // arithmetic shift
        {{0x00, 0x00, 0x00, 0x80}, -0x40000000},
        {{7, 0, 0}, 0},  // too short for the field
    };
    for (const auto& c : cases) EXPECT_EQ(zel::core::pak_size(c.block.data(), c.block.size()), c.words);
    EXPECT_EQ(zel::core::pak_size(nullptr, 4), 0);
}

}  // namespace
