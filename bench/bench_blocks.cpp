// Block expansion (bytes out per second) and compression on a fixed,
// generated corpus: text-like, a sprite-like picture and random bytes, each
// the size of a full-screen picture.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

#include "engine/core/core.h"
#include "tools/blockpack.h"

namespace {

constexpr size_t kSize = 64000;

std::vector<uint8_t> make_text() {
    static const char* const words[] = {"the ",  "party ",   "enters ", "a ",     "village ", "where ", "an ",
                                        "old ",  "man ",     "speaks: ", "beware ", "of ",     "cave. ", "\n",
                                        "sword ", "30 gold ", "potion ",  "rests ", "north ",  "gate "};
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

void BM_Unpak(benchmark::State& state) {
    const auto& data = corpus(int(state.range(0)));
    auto block = ztool::compress_block(data.data(), data.size());
    std::vector<uint8_t> out(data.size());
    for (auto _ : state) {
        int32_t n = zcore::unpak_block(block.data(), block.size(), out.data(), out.size());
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
        auto block = ztool::compress_block(data.data(), data.size());
        packed = block.size();
        benchmark::DoNotOptimize(block.data());
    }
    state.SetLabel(kNames[state.range(0)]);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(data.size()));
    state.counters["ratio"] = double(packed) / double(data.size());
}
BENCHMARK(BM_Compress)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

}  // namespace
