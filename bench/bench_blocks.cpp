// Block expansion (bytes out per second) and compression.
//
// BM_UnpakVsClassic and BM_PackVsGreedy hold the figures that matter, each
// in one run: the expander against the classic bit-at-a-time decoder on
// blocks of the plain greedy encoder, and our compressor's block size
// against the greedy encoder's, over a 30 KB text and a 40 KB program
// binary (bench/data). The others time a generated corpus the size of a
// full-screen picture: text-like, sprite-like and random bytes.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <vector>

#include "bench/classic_codec.h"
#include "engine/core/core.h"
#include "tools/blockpack.h"

namespace {

constexpr size_t kSize = 64000;

std::vector<uint8_t> make_text() {
    static const char* const words[] = {"the ",   "party ",   "enters ",  "a ",      "village ", "where ", "an ",
                                        "old ",   "man ",     "speaks: ", "beware ", "of ",      "cave. ", "\n",
                                        "sword ", "30 gold ", "potion ",  "rests ",  "north ",   "gate "};
    std::mt19937 rng(1);
    std::vector<uint8_t> v;
    while (v.size() < kSize) {
        const char* w = words[rng() % 20];
        v.insert(v.end(), w, w + std::strlen(w));
    }
    v.resize(kSize);
    return v;
}

// Sprites on a transparent background: outlined blobs with shaded ramps.
std::vector<uint8_t> make_sprites() {
    std::mt19937 rng(2);
    std::vector<uint8_t> v(kSize, 0xff);
    for (int s = 0; s < 40; s++) {
        int cx = int(rng() % 320), cy = int(rng() % 200), r = 8 + int(rng() % 24);
        uint8_t hue = uint8_t((rng() % 16) << 4);
        for (int y = cy - r; y <= cy + r; y++) {
            for (int x = cx - r; x <= cx + r; x++) {
                if (x < 0 || x >= 320 || y < 0 || y >= 200) continue;
                int d2 = (x - cx) * (x - cx) + (y - cy) * (y - cy);
                if (d2 > r * r) continue;
                int shade = d2 > (r - 1) * (r - 1) ? 1 : 4 + (x - cx + r) * 10 / (2 * r + 1) + int(rng() % 2);
                v[size_t(y * 320 + x)] = uint8_t(hue | shade);
            }
        }
    }
    return v;
}

std::vector<uint8_t> make_random() {
    std::mt19937 rng(3);
    std::vector<uint8_t> v(kSize);
    for (auto& b : v) b = uint8_t(rng());
    return v;
}

const std::vector<uint8_t>& corpus(int which) {
    static const std::vector<uint8_t> sets[3] = {make_text(), make_sprites(), make_random()};
    return sets[which];
}

const char* const kNames[3] = {"text", "sprites", "random"};

// ---- the two files ------------------------------------------------------------
const char* const kFileNames[2] = {"text.txt", "program.so"};

const std::vector<uint8_t>& file(int which) {
    static std::vector<uint8_t> files[2];
    auto& v = files[which];
    if (v.empty()) {
        std::string path = std::string(ZEL_SOURCE_DIR) + "/bench/data/" + kFileNames[which];
        std::ifstream in(path, std::ios::binary);
        v.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        if (v.empty()) std::fprintf(stderr, "bench_blocks: cannot read %s\n", path.c_str());
    }
    return v;
}

double seconds_since(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// Both decoders expand the greedy encoder's block of the file in turn; the
// iteration time is the expander's. `speedup` is how many times faster it
// is than the classic decoder.
void BM_UnpakVsClassic(benchmark::State& state) {
    const auto& data = file(int(state.range(0)));
    auto block = zclassic::encode_greedy(data.data(), data.size());
    std::vector<uint8_t> a(data.size()), b(data.size());
    double fast = 0, classic = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        int32_t n = zel::core::unpak_block(block.data(), block.size(), a.data(), a.size());
        benchmark::DoNotOptimize(n);
        benchmark::ClobberMemory();
        double t = seconds_since(t0);
        fast += t;
        state.SetIterationTime(t);
        t0 = std::chrono::steady_clock::now();
        size_t m = zclassic::decode(block.data(), block.size(), b.data(), b.size());
        benchmark::DoNotOptimize(m);
        benchmark::ClobberMemory();
        classic += seconds_since(t0);
    }
    if (a != data || b != data) state.SkipWithError("a decoder did not give the input back");
    state.SetLabel(kFileNames[state.range(0)]);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(data.size()));
    state.counters["speedup"] = classic / fast;
    state.counters["classic_MBps"] = double(state.iterations()) * double(data.size()) / classic / 1e6;
}
BENCHMARK(BM_UnpakVsClassic)->DenseRange(0, 1)->UseManualTime();

// Our compressor against the greedy encoder: `size_ratio` is our block's
// size over the greedy block's; both blocks are checked with both decoders.
void BM_PackVsGreedy(benchmark::State& state) {
    const auto& data = file(int(state.range(0)));
    auto greedy = zclassic::encode_greedy(data.data(), data.size());
    std::vector<uint8_t> block;
    for (auto _ : state) {
        block = zel::tools::compress_block(data.data(), data.size());
        benchmark::DoNotOptimize(block.data());
    }
    std::vector<uint8_t> a(data.size()), b(data.size());
    int32_t n = zel::core::unpak_block(block.data(), block.size(), a.data(), a.size());
    size_t m = zclassic::decode(block.data(), block.size(), b.data(), b.size());
    if (size_t(n) != data.size() || m != data.size() || a != data || b != data)
        state.SkipWithError("the block does not expand to the input");
    state.SetLabel(kFileNames[state.range(0)]);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(data.size()));
    state.counters["size_ratio"] = double(block.size()) / double(greedy.size());
    state.counters["bytes"] = double(block.size());
    state.counters["greedy_bytes"] = double(greedy.size());
}
BENCHMARK(BM_PackVsGreedy)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);

void BM_Unpak(benchmark::State& state) {
    const auto& data = corpus(int(state.range(0)));
    auto block = zel::tools::compress_block(data.data(), data.size());
    std::vector<uint8_t> out(data.size());
    for (auto _ : state) {
        int32_t n = zel::core::unpak_block(block.data(), block.size(), out.data(), out.size());
        benchmark::DoNotOptimize(n);
        benchmark::ClobberMemory();
    }
    state.SetLabel(kNames[state.range(0)]);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(data.size()));
    state.counters["ratio"] = double(block.size()) / double(data.size());
}
BENCHMARK(BM_Unpak)->DenseRange(0, 2);

void BM_Compress(benchmark::State& state) {
    const auto& data = corpus(int(state.range(0)));
    size_t packed = 0;
    for (auto _ : state) {
        auto block = zel::tools::compress_block(data.data(), data.size());
        packed = block.size();
        benchmark::DoNotOptimize(block.data());
    }
    state.SetLabel(kNames[state.range(0)]);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(data.size()));
    state.counters["ratio"] = double(packed) / double(data.size());
}
BENCHMARK(BM_Compress)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

}  // namespace
