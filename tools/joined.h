// Strings joined in one allocation, for paths and messages built of parts
// inside loops.
#pragma once
#include <initializer_list>
#include <string>
#include <string_view>

namespace zel::tools {

inline std::string joined(std::initializer_list<std::string_view> parts) {
    size_t size = 0;
    for (std::string_view part : parts) size += part.size();
    std::string out;
    out.reserve(size);
    for (std::string_view part : parts) out += part;
    return out;
}

}  // namespace zel::tools
