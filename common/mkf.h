// Archives: a table of 32-bit little-endian offsets from the start of the
// file, one more than there are entries; entry i spans offset[i] up to
// offset[i + 1]. These helpers work on whole archives in memory (tools,
// tests); the game reads entries from open files.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace zel::common {

struct MkfView {
    const uint8_t* data = nullptr;
    size_t size = 0;
    // Number of entries: offset[0] / 4 - 1 when the table looks sane, else 0.
    size_t count() const;
    // Entry i's bytes; false (and an empty span) when the entry number lies
    // outside the table or its offsets are not an ordered range inside the
    // file. `why` then says what is wrong.
    bool entry(size_t i, const uint8_t*& begin, size_t& length, std::string* why = nullptr) const;
};

// Builds an archive from the entries in order.
std::vector<uint8_t> mkf_build(const std::vector<std::vector<uint8_t>>& entries);

}  // namespace zel::common
