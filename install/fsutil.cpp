/*
 * Returns a path's folder part: "." with no slash, "/" for root-level paths.
 */
#include "install/fsutil.h"

namespace zel::install {

std::string parent_of(const std::string& path) {
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

}  // namespace zel::install
