// Sprite drawing per pixel operation (pixels covered per second) and frame
// deltas (screens per second), on generated pictures.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "engine/core/core.h"
#include "tools/sprite_codec.h"

namespace {

const zel::core::Rect kScreen = {0, 0, 320, 200};

// A figure: a filled ellipse of shaded ramps with a transparent surround,
// like the characters and tiles the game draws.
std::vector<uint8_t> figure(int w, int h) {
    zel::tools::IndexedImage img{w, h, std::vector<uint8_t>(size_t(w) * size_t(h), 255)};
    std::mt19937 rng(3);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            double dx = (x - w / 2.0) / (w / 2.0), dy = (y - h / 2.0) / (h / 2.0);
            if (dx * dx + dy * dy <= 1.0)
                img.pixels[size_t(y * w + x)] = uint8_t(0x40 | ((x + y + int(rng() % 3)) & 15));
        }
    std::vector<uint8_t> out;
    std::string error;
    zel::tools::encode_sprite(img, out, error);
    return out;
}

void BM_DrawSprite(benchmark::State& state) {
    const int mode = int(state.range(0));
    const auto s = figure(48, 64);
    std::vector<uint8_t> screen(zel::core::kScreenBytes, 0x25);
    for (auto _ : state) {
        zel::core::Rect r = zel::core::draw_sprite(screen.data(), 100, 60, s.data(), s.size(), -3, mode, kScreen);
        benchmark::DoNotOptimize(r);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * 48 * 64);
}
BENCHMARK(BM_DrawSprite)->DenseRange(0, 3)->ArgName("mode");

// A whole-screen opaque picture, and a tall figure mostly above the clip
// window (its rows there are only passed over).
void BM_DrawSpriteFullScreen(benchmark::State& state) {
    zel::tools::IndexedImage img{320, 200, std::vector<uint8_t>(64000)};
    for (size_t i = 0; i < img.pixels.size(); i++) img.pixels[i] = uint8_t(i % 251);
    std::vector<uint8_t> s;
    std::string error;
    zel::tools::encode_sprite(img, s, error);
    std::vector<uint8_t> screen(zel::core::kScreenBytes);
    for (auto _ : state) {
        benchmark::DoNotOptimize(zel::core::draw_sprite(screen.data(), 0, 0, s.data(), s.size(), 0, 0, kScreen));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * 64000);
}
BENCHMARK(BM_DrawSpriteFullScreen);

void BM_DrawSpriteClippedTop(benchmark::State& state) {
    const auto s = figure(64, 400);
    std::vector<uint8_t> screen(zel::core::kScreenBytes);
    for (auto _ : state) {
        benchmark::DoNotOptimize(zel::core::draw_sprite(screen.data(), 10, -380, s.data(), s.size(), 0, 0, kScreen));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_DrawSpriteClippedTop);

// Deltas between two screens: a figure moving on a still background
// (sparse), a scrolled picture (nearly all literal), a flash to one colour.
void BM_ApplyDelta(benchmark::State& state) {
    std::mt19937 rng(4);
    std::vector<uint8_t> a(zel::core::kScreenBytes), b;
    for (auto& p : a) p = uint8_t(rng() % 8);
    b = a;
    switch (state.range(0)) {
    case 0:
        for (int y = 80; y < 140; y++)
            for (int x = 100; x < 150; x++) b[size_t(y * 320 + x)] = uint8_t(0x40 | (x & 15));
        break;
    case 1:
        for (size_t i = 0; i + 1 < b.size(); i++) b[i] = a[i + 1];
        break;
    case 2: std::fill(b.begin(), b.end(), 0x0F); break;
    }
    const std::vector<uint8_t> d = zel::tools::encode_delta(a.data(), b.data());
    std::vector<uint8_t> screen = a;
    for (auto _ : state) {
        zel::core::apply_delta(screen.data(), d.data(), d.size());
        benchmark::ClobberMemory();
    }
    state.SetLabel(std::to_string(d.size()) + " delta bytes");
    state.SetBytesProcessed(int64_t(state.iterations()) * zel::core::kScreenBytes);
}
BENCHMARK(BM_ApplyDelta)->Arg(0)->Arg(1)->Arg(2);

void BM_EncodeDelta(benchmark::State& state) {
    std::mt19937 rng(5);
    std::vector<uint8_t> a(zel::core::kScreenBytes), b;
    for (auto& p : a) p = uint8_t(rng() % 8);
    b = a;
    for (int i = 0; i < 4000; i++) b[rng() % b.size()] ^= 0x10;
    for (auto _ : state) benchmark::DoNotOptimize(zel::tools::encode_delta(a.data(), b.data()));
}
BENCHMARK(BM_EncodeDelta);

}  // namespace
