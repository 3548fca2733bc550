// DrawString: lines per second into a frame buffer, with the glyphs cached
// (every line after the first) and, for comparison, rasterised afresh.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/internal.h"
#include "engine/testing.h"
#include "engine/zel.h"

namespace {

// 孩子，那盏灯是你祖父留下的。 (a typical dialog line, 14 characters)
const char kLine[] =
    "\xba\xa2\xd7\xd3\xa3\xac\xc4\xc7\xd5\xb5\xb5\xc6\xca\xc7\xc4\xe3\xd7\xe6\xb8\xb8\xc1\xf4\xcf\xc2\xb5\xc4\xa1\xa3";

void BM_DrawStringCached(benchmark::State& state) {
    std::vector<uint8_t> frame(64000, 0);
    DrawString(kLine, 20, 40, 0, 79, frame.data());
    for (auto _ : state) {
        DrawString(kLine, 20, 40, 0, 79, frame.data());
        benchmark::DoNotOptimize(frame.data());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DrawStringCached);

void BM_DrawStringUncached(benchmark::State& state) {
    std::vector<uint8_t> frame(64000, 0);
    for (auto _ : state) {
        zel::engine::text_use_font("", "");
        DrawString(kLine, 20, 40, 0, 79, frame.data());
        benchmark::DoNotOptimize(frame.data());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DrawStringUncached)->Iterations(20);

}  // namespace
