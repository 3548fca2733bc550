// Sound entries: RIFF wave files as the sound archive stores them.
#include <cstring>

#include "common/common.h"
#include "engine/core/core.h"

namespace zel::core {

bool parse_wave(const uint8_t* entry, size_t size, WaveFormat& format, size_t& data_offset, size_t& data_size) {
    if (size < 36 || std::memcmp(entry, "RIFF", 4) != 0) return false;
    const uint8_t* f = entry + 20;
    format.tag = zel::common::rd16(f);
    format.channels = zel::common::rd16(f + 2);
    format.rate = zel::common::rd32(f + 4);
    format.byte_rate = zel::common::rd32(f + 8);
    format.block_align = zel::common::rd16(f + 12);
    format.bits = zel::common::rd16(f + 14);
    // Positions are kept in 64 bits so that no chunk size can wrap them
    // back inside the entry.
    uint64_t pos = 20 + uint64_t(zel::common::rd32(entry + 16));
    while (pos + 8 <= size) {
        uint64_t chunk = zel::common::rd32(entry + pos + 4);
        if (std::memcmp(entry + pos, "data", 4) == 0) {
            if (pos + 8 + chunk > size) return false;
            data_offset = size_t(pos + 8);
            data_size = size_t(chunk);
            return true;
        }
        pos += 8 + chunk;
    }
    return false;
}

}  // namespace zel::core
