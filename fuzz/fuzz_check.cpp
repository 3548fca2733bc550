// Checks any game folder: the checks read hostile archives, tables and
// texts without reading outside them.
#include <cstdint>
#include <cstring>
#include <string>

#include "tools/gamecheck.h"
#include "tools/gamesrc_internal.h"

// The input is a list of files: a byte choosing the name, a 32-bit
// little-endian length, and that many bytes.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const char* extra[] = {"WORD.DAT", "M.MSG", "MUSICS/001.MID"};
    constexpr size_t archives = sizeof zel::tools::gsrc::kArchives / sizeof zel::tools::gsrc::kArchives[0];
    zel::tools::GameFolder folder;
    size_t p = 0;
    while (p + 5 <= size) {
        size_t which = data[p] % (archives + 3);
        uint32_t len = uint32_t(data[p + 1]) | uint32_t(data[p + 2]) << 8 | uint32_t(data[p + 3]) << 16 |
                       uint32_t(data[p + 4]) << 24;
        p += 5;
        len = uint32_t(std::min<size_t>(len, size - p));
        std::string name = which < archives ? zel::tools::gsrc::kArchives[which] : extra[which - archives];
        folder.files[name].assign(reinterpret_cast<const char*>(data + p), len);
        p += len;
    }
    for (const auto& problem : zel::tools::check_game(folder)) {
        if (problem.text.empty()) __builtin_trap();
    }
    return 0;
}
