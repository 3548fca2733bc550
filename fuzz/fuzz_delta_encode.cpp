// The tools' frame delta encoder: a screen edited by the input (runs of
// bytes at offsets it names) is encoded against the screen before, and the
// delta applied to that screen must give the edited one.
//
// Input: edits of {16-bit word offset, length byte, that many bytes}.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "common/common.h"
#include "engine/core/core.h"
#include "tools/sprite_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static std::vector<uint8_t> before = [] {
        std::vector<uint8_t> s(zel::core::kScreenBytes);
        for (size_t i = 0; i < s.size(); i++) s[i] = uint8_t((i / 7) % 5);
        return s;
    }();
    static std::vector<uint8_t> after(zel::core::kScreenBytes), check(zel::core::kScreenBytes);
    std::memcpy(after.data(), before.data(), before.size());
    size_t p = 0;
    while (p + 3 <= size) {
        size_t at = 2 * size_t(zel::common::rd16(data + p)) % zel::core::kScreenBytes, n = data[p + 2];
        p += 3;
        n = std::min(n, std::min(size - p, size_t(zel::core::kScreenBytes) - at));
        std::memcpy(after.data() + at, data + p, n);
        p += n;
    }
    std::vector<uint8_t> delta = zel::tools::encode_delta(before.data(), after.data());
    std::memcpy(check.data(), before.data(), before.size());
    zel::core::apply_delta(check.data(), delta.data(), delta.size());
    if (std::memcmp(check.data(), after.data(), after.size()) != 0) std::abort();
    return 0;
}
