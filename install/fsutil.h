// File helpers of the installer core (not part of its interface).
#pragma once
#include <string>

namespace zel::install {

// The folder part of a path ("." when there is none).
std::string parent_of(const std::string& path);

}  // namespace zel::install
