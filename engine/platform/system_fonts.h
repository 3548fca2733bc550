// Where the system keeps its Chinese fonts: fontconfig's list on a desktop,
// the font packed in with the program in the browser (CMake picks the file).
#pragma once
#include <string>
#include <vector>

namespace zel::platform {

struct SystemFont {
    std::string file;
    int index = 0;  // face in the file
};

// Faces for Chinese text at 16 pixels, the preferred first.
std::vector<SystemFont> system_fonts();

}  // namespace zel::platform
