/*
 * Reads and builds archives held in memory. count takes the entry total from the first offset,
 * entry checks a pair of neighbouring offsets against the file size, and mkf_build writes the
 * offset table followed by the entries' bytes in order.
 */
#include "common/mkf.h"

#include <algorithm>

#include "common/common.h"

namespace zel::common {

size_t MkfView::count() const {
    if (size < 4) return 0;
    uint32_t first = rd32(data);
    // The first offset is also the table's length: e.g. 12 means three offsets and so two entries.
    if (first < 4 || first % 4 != 0 || first > size) return 0;
    return first / 4 - 1;
}

bool MkfView::entry(size_t i, const uint8_t*& begin, size_t& length, std::string* why) const {
    begin = nullptr;
    length = 0;
    if (i >= count()) {
        if (why) *why = "entry number outside the offset table";
        return false;
    }
    int64_t a = rds32(data + 4 * i), b = rds32(data + 4 * i + 4);
    // Offsets are widened to 64 bits, so a negative, reversed or past-the-end pair is refused
    // before any pointer is formed.
    if (a < 0 || b < a || uint64_t(b) > size) {
        if (why) *why = "offsets " + std::to_string(a) + ".." + std::to_string(b) + " outside the file";
        return false;
    }
    begin = data + a;
    length = size_t(b - a);
    return true;
}

std::vector<uint8_t> mkf_build(const std::vector<std::vector<uint8_t>>& entries) {
    // One offset more than there are entries; an empty list gives a 4-byte archive holding only
    // the offset 4.
    size_t table = 4 * (entries.size() + 1);
    size_t total = table;
    for (const auto& e : entries) total += e.size();
    std::vector<uint8_t> out(total);
    size_t pos = table;
    for (size_t i = 0; i < entries.size(); i++) {
        wr32(&out[4 * i], uint32_t(pos));
        if (!entries[i].empty()) std::copy(entries[i].begin(), entries[i].end(), out.begin() + pos);
        pos += entries[i].size();
    }
    wr32(&out[4 * entries.size()], uint32_t(pos));
    return out;
}

}  // namespace zel::common
