// Applies any bytes as a frame delta, then checks that the tools' encoder
// rebuilds the result: encoding (before, after) and applying it to before
// must give after.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/core/core.h"
#include "tools/sprite_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> delta(data, data + size);  // exact size for the sanitizer
    std::vector<uint8_t> before(zcore::kScreenBytes);
    for (size_t i = 0; i < before.size(); i++) before[i] = uint8_t((i / 7) % 5);
    std::vector<uint8_t> after = before;
    zcore::apply_delta(after.data(), delta.data(), delta.size());

    std::vector<uint8_t> rebuilt = ztool::encode_delta(before.data(), after.data());
    std::vector<uint8_t> check = before;
    zcore::apply_delta(check.data(), rebuilt.data(), rebuilt.size());
    if (check != after) std::abort();
    return 0;
}
