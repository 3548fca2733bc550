// Reads any text as a GIMP palette; what is accepted writes back as a
// palette that reads as the same colours.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tools/png_io.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size), error;
    zel::tools::Palette palette;
    if (!zel::tools::parse_gpl(text, palette, error)) {
        if (error.empty()) std::abort();
        return 0;
    }
    zel::tools::Palette again;
    if (!zel::tools::parse_gpl(zel::tools::format_gpl(palette, "fuzz"), again, error)) std::abort();
    if (std::memcmp(palette.rgb, again.rgb, sizeof palette.rgb) != 0) std::abort();
    return 0;
}
