// Applies any bytes as a frame delta to a screen: whatever the codes say,
// nothing is read past the delta nor written past the screen. (The tools'
// encoder has fuzz_delta_encode.)
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/core/core.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static std::vector<uint8_t> before = [] {
        std::vector<uint8_t> s(zel::core::kScreenBytes);
        for (size_t i = 0; i < s.size(); i++) s[i] = uint8_t((i / 7) % 5);
        return s;
    }();
    static std::vector<uint8_t> screen(zel::core::kScreenBytes);
    std::memcpy(screen.data(), before.data(), before.size());
    std::vector<uint8_t> delta(data, data + size);  // exact size for the sanitizer
    zel::core::apply_delta(screen.data(), delta.data(), delta.size());
    return 0;
}
