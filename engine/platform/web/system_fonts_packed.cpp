// A build without fontconfig (the browser's): the one font file the build
// packed in with the program, at the path it had on the build machine. Each
// of its faces is a candidate (one that does not exist fails to open).
#include "engine/platform/system_fonts.h"

namespace zel::platform {

std::vector<SystemFont> system_fonts() {
    constexpr int kFacesTried = 8;
    std::vector<SystemFont> fonts;
    for (int index = 0; index < kFacesTried; index++) fonts.push_back({ZEL_PACKED_FONT, index});
    return fonts;
}

}  // namespace zel::platform
