// Reads any text as a TMX map. Whatever is accepted must write back to TMX
// and read again to the same map.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "tools/tiled.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<uint8_t> map;
    std::string error;
    if (!ztool::tmx_to_map(text, map, error)) {
        if (error.empty()) std::abort();  // a refusal always says why
        return 0;
    }
    if (map.size() != ztool::kMapBytes) std::abort();
    std::string tmx;
    std::vector<uint8_t> again;
    if (!ztool::map_to_tmx(map.data(), map.size(), "t.tsx", tmx, error)) std::abort();
    if (!ztool::tmx_to_map(tmx, again, error) || again != map) std::abort();
    return 0;
}
