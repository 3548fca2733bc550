// Line-oriented text files (the key scripts, the game source's manifest and
// tables): '#' starts a comment that runs to the end of its line.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace zel::common {

// The lines of `text` with their comments cut off, blank ones kept so that
// line N of the file is element N-1. Line ends are '\n'; a last line without
// one counts, an empty text has no lines.
std::vector<std::string> uncommented_lines(std::string_view text);

}  // namespace zel::common
