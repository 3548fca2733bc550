// The tools' block compressor: every block it makes must expand to the same
// bytes, across the model's rescale, the window's edges and data that
// repeats a lot or not at all, and its blocks must be small.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "bench/classic_codec.h"
#include "common/common.h"
#include "engine/core/core.h"
#include "tools/blockpack.h"

namespace {

std::vector<uint8_t> random_bytes(size_t n, uint32_t seed) {
    std::mt19937 rng(seed);
    std::vector<uint8_t> v(n);
    for (auto& b : v) b = uint8_t(rng());
    return v;
}

// Words from a small vocabulary: text with plenty of short and medium
// matches at every distance.
std::vector<uint8_t> text_like(size_t n, uint32_t seed) {
    static const char* const words[] = {"the ", "party ", "enters ",  "a ",      "village ", "where ",    "an ",
                                        "old ", "man ",   "speaks: ", "beware ", "of ",      "mountain ", "cave. ",
                                        "\n",   "sword ", "gold ",    "30 ",     "potion ",  "rests "};
    std::mt19937 rng(seed);
    std::vector<uint8_t> v;
    while (v.size() < n) {
        const char* w = words[rng() % 20];
        v.insert(v.end(), w, w + std::strlen(w));
    }
    v.resize(n);
    return v;
}

// 320-wide picture: flat areas, gradients and noisy patches of a few colours.
std::vector<uint8_t> image_like(size_t n, uint32_t seed) {
    std::mt19937 rng(seed);
    std::vector<uint8_t> v(n);
    for (size_t i = 0; i < n; i++) {
        size_t x = i % 320, y = i / 320;
        if ((x / 40 + y / 25) % 3 == 0) v[i] = uint8_t(0x40 | ((x + y) / 8 % 16));
        else if ((x / 40 + y / 25) % 3 == 1) v[i] = 0xff;
        else v[i] = uint8_t(0x80 | (rng() % 4));
    }
    return v;
}

void expect_round_trip(const std::vector<uint8_t>& data, const char* what) {
    SCOPED_TRACE(what);
    zel::tools::BlockPackStats st;
    auto block = zel::tools::compress_block(data.data(), data.size(), &st);
    ASSERT_GE(block.size(), 4u);
    EXPECT_EQ(zel::common::rd32(block.data()), uint32_t(data.size()));
    // Room to spare: the end marker, not the capacity, must stop it.
    std::vector<uint8_t> out(data.size() + 200);
    int32_t n = zel::core::unpak_block(block.data(), block.size(), out.data(), out.size());
    ASSERT_EQ(size_t(n), data.size());
    out.resize(size_t(n));
    EXPECT_TRUE(out == data);
    EXPECT_EQ(st.symbols, st.literals + st.copies + 1);
    // The same block through a decoder that shares no code with either.
    std::vector<uint8_t> again(data.size() + 200);
    ASSERT_EQ(zclassic::decode(block.data(), block.size(), again.data(), again.size()), data.size());
    again.resize(data.size());
    EXPECT_TRUE(again == data);
}

std::vector<uint8_t> read_bench_file(const char* name) {
    std::string path = std::string(ZEL_SOURCE_DIR) + "/bench/data/" + name;
    FILE* f = std::fopen(path.c_str(), "rb");
    std::vector<uint8_t> v;
    if (!f) return v;
    int c;
    while ((c = std::fgetc(f)) != EOF) v.push_back(uint8_t(c));
    std::fclose(f);
    return v;
}

TEST(BlockPack, RoundTrips) {
    std::vector<std::pair<const char*, std::vector<uint8_t>>> cases;
    cases.push_back({"empty", {}});
    cases.push_back({"one byte", {42}});
    cases.push_back({"two bytes", {1, 1}});
    cases.push_back({"three equal", {7, 7, 7}});
    cases.push_back({"zeros 100000", std::vector<uint8_t>(100000, 0)});
    cases.push_back({"period 2", [] {
                         std::vector<uint8_t> v(20000);
                         for (size_t i = 0; i < v.size(); i++) v[i] = uint8_t(i & 1);
                         return v;
                     }()});
    cases.push_back({"text 64000", text_like(64000, 1)});
    cases.push_back({"image 64000", image_like(64000, 2)});
    // > 32448 literals: the model rescales several times
    cases.push_back({"random 100000", random_bytes(100000, 3)});
    // mixed: random stretches between repeated ones
    cases.push_back({"mixed", [] {
                         auto v = random_bytes(3000, 4);
                         auto t = text_like(30000, 5);
                         auto r = random_bytes(40000, 6);
                         v.insert(v.end(), t.begin(), t.end());
                         v.insert(v.end(), r.begin(), r.end());
                         v.insert(v.end(), t.begin(), t.begin() + 5000);
                         return v;
                     }()});
    for (const auto& c : cases) expect_round_trip(c.second, c.first);
}

TEST(BlockPack, UsesTheWholeWindowAndNoMore) {
    // A random stretch repeated once: matches exist only at exactly that
    // distance. 4095 is the farthest copy; 4096 would be the end marker.
    for (size_t period : {4094, 4095, 4096, 4097}) {
        auto r = random_bytes(period, uint32_t(period));
        std::vector<uint8_t> v = r;
        v.insert(v.end(), r.begin(), r.end());
        zel::tools::BlockPackStats st;
        auto block = zel::tools::compress_block(v.data(), v.size(), &st);
        std::vector<uint8_t> out(v.size());
        int32_t n = zel::core::unpak_block(block.data(), block.size(), out.data(), out.size());
        ASSERT_EQ(size_t(n), v.size()) << "period " << period;
        EXPECT_TRUE(out == v) << "period " << period;
        if (period <= 4095)
            EXPECT_LT(block.size(), period + period / 4) << "repeat at distance " << period << " not found";
        else EXPECT_GT(block.size(), 2 * period) << "impossible copy at distance " << period;
    }
}

// The benchmark inputs: a licence text and a program binary. Our blocks
// must stay clearly below the plain greedy encoder's, and both must expand
// exactly through both decoders.
TEST(BlockPack, SmallerThanGreedyOnTextAndProgram) {
    struct Case {
        const char* file;
        double max_ratio;  // ours / greedy
    } cases[] = {{"text.txt", 0.96}, {"program.so", 0.985}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        auto data = read_bench_file(c.file);
        ASSERT_GT(data.size(), 20000u);
        auto greedy = zclassic::encode_greedy(data.data(), data.size());
        std::vector<uint8_t> out(data.size());
        ASSERT_EQ(size_t(zel::core::unpak_block(greedy.data(), greedy.size(), out.data(), out.size())), data.size());
        EXPECT_TRUE(out == data);
        expect_round_trip(data, c.file);
        auto ours = zel::tools::compress_block(data.data(), data.size());
        EXPECT_LT(double(ours.size()) / double(greedy.size()), c.max_ratio);
    }
}

TEST(BlockPack, BlocksAreSmall) {
    struct Case {
        const char* name;
        std::vector<uint8_t> data;
        double max_ratio;  // compressed / original
    } cases[] = {
        {"zeros", std::vector<uint8_t>(64000, 0), 0.022},
        {"text", text_like(64000, 9), 0.35},
        {"image", image_like(64000, 10), 0.30},
        // incompressible: the adaptive code may cost a little above 8 bits
        {"random", random_bytes(64000, 11), 1.02},
    };
    for (const auto& c : cases) {
        auto block = zel::tools::compress_block(c.data.data(), c.data.size());
        double ratio = double(block.size()) / double(c.data.size());
        EXPECT_LT(ratio, c.max_ratio) << c.name;
    }
}

}  // namespace
