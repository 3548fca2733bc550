// The tools' compressor on any bytes: both the engine's expander and the
// classic decoder must give the input back from the block it writes.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "bench/classic_codec.h"
#include "engine/core/core.h"
#include "tools/blockpack.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 1 << 14) return 0;
    std::vector<uint8_t> packed = zel::tools::compress_block(data, size);
    std::vector<uint8_t> back(size);
    int32_t k = zel::core::unpak_block(packed.data(), packed.size(), back.data(), back.size());
    if (size_t(k) != size || (size && std::memcmp(back.data(), data, size) != 0)) std::abort();
    size_t j = zclassic::decode(packed.data(), packed.size(), back.data(), back.size());
    if (j != size || (size && std::memcmp(back.data(), data, size) != 0)) std::abort();
    return 0;
}
