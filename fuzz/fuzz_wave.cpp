// Reads any input as a sound entry, and turns the waves it accepts into
// effect buffers the way LoadDSound does.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/core/core.h"
#include "engine/platform/platform.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> entry(data, data + size);
    zel::core::WaveFormat format;
    size_t offset = 0, bytes = 0;
    if (!zel::core::parse_wave(entry.data(), entry.size(), format, offset, bytes)) return 0;
    if (offset < 8 || offset > size || bytes > size - offset) std::abort();
    if (format.tag != 1) return 0;
    int id = zel::platform::effect_create(format.channels, int(format.rate), format.bits, entry.data() + offset, bytes);
    zel::platform::effect_free(id);
    return 0;
}
