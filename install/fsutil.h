// File helpers of the installer core (not part of its interface).
#pragma once
#include <string>

namespace zi {

// The folder part of a path ("." when there is none).
std::string parent_of(const std::string& path);

}  // namespace zi
