// Sound entries: RIFF wave files as the sound archive stores them.
#include <cstring>

#include "common/common.h"
#include "engine/core/core.h"

namespace zcore {

bool parse_wave(const uint8_t* entry, size_t size, WaveFormat& format, size_t& data_offset,
                size_t& data_size) {
    if (size < 36 || std::memcmp(entry, "RIFF", 4) != 0) return false;
    const uint8_t* f = entry + 20;
    format.tag = zc::rd16(f);
    format.channels = zc::rd16(f + 2);
    format.rate = zc::rd32(f + 4);
    format.byte_rate = zc::rd32(f + 8);
    format.block_align = zc::rd16(f + 12);
    format.bits = zc::rd16(f + 14);
    // Positions are kept in 64 bits so that no chunk size can wrap them
    // back inside the entry.
    uint64_t pos = 20 + uint64_t(zc::rd32(entry + 16));
    while (pos + 8 <= size) {
        uint64_t chunk = zc::rd32(entry + pos + 4);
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

}  // namespace zcore
