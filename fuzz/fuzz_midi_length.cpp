// Reads any input as a MIDI file for its playing time.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/core/core.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> smf(data, data + size);
    int64_t ms = zel::core::midi_length_ms(smf.data(), smf.size());
    if (ms < -1) std::abort();
    return 0;
}
