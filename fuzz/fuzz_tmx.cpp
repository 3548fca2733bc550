// Reads any text as a TMX map: a map of the game's size, or a refusal that
// says why. (Writing maps back has fuzz_tmx_write.)
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "tools/tiled.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<uint8_t> map;
    std::string error;
    if (!zel::tools::tmx_to_map(text, map, error)) {
        if (error.empty()) std::abort();  // a refusal always says why
        return 0;
    }
    if (map.size() != zel::tools::kMapBytes) std::abort();
    return 0;
}
