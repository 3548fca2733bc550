/*
 * Splits the text at each '\n' into lines and cuts each line at its first '#'.
 */
#include "common/lines.h"

namespace zel::common {

std::vector<std::string> uncommented_lines(std::string_view text) {
    std::vector<std::string> lines;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(at, end - at);
        // When no '#' occurs, find gives npos and substr keeps the whole line.
        lines.emplace_back(line.substr(0, line.find('#')));
        at = end + 1;
    }
    return lines;
}

}  // namespace zel::common
