#include "common/sprite_set.h"

#include "common/common.h"

namespace zel::common {

// Counts frames, stopping once `limit` are found.
static int32_t count_frames(const uint8_t* set, size_t size, int32_t limit) {
    if (!set || size < 2) return 0;
    const size_t table_end = rd16(set);  // frame 0's offset: no table word lies at or past it
    int32_t n = 0;
    while (n < limit && size_t(n) < table_end && size_t(n) * 2 + 2 <= size && rds16(set + 2 * size_t(n)) > 0) n++;
    return n;
}

int32_t set_frame_count(const uint8_t* set, size_t size) { return count_frames(set, size, INT32_MAX); }

const uint8_t* set_frame(const uint8_t* set, size_t size, int32_t n, size_t& frame_size) {
    frame_size = 0;
    if (n < 0 || n > 0xffff || count_frames(set, size, n + 1) <= n) return nullptr;
    const size_t start = 2 * size_t(rd16(set + 2 * size_t(n)));
    if (start + 4 > size) return nullptr;
    frame_size = size - start;
    return set + start;
}

}  // namespace zel::common
