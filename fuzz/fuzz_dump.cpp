// `zeltool dump` over a hostile game folder, and `zeltool build` of what it
// wrote: a damaged entry is kept raw with a note, and the dump builds again.
//
// Input: files, each a byte choosing the name (an archive, WORD.DAT, M.MSG
// or a music file), a 32-bit little-endian length and that many bytes.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "common/common.h"
#include "scratch.h"
#include "tools/gamesrc.h"
#include "tools/gamesrc_internal.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string scratch = fuzz_scratch_folder("dump");
    static const char* extra[] = {"WORD.DAT", "M.MSG", "MUSICS/001.MID"};
    constexpr size_t archives = sizeof zel::tools::gsrc::kArchives / sizeof zel::tools::gsrc::kArchives[0];
    const std::string game = scratch + "/game", src = scratch + "/src", out = scratch + "/out";
    std::error_code ec;
    for (const std::string& f : {game, src, out}) std::filesystem::remove_all(f, ec);
    std::filesystem::create_directories(game + "/MUSICS");
    size_t p = 0;
    while (p + 5 <= size) {
        size_t which = data[p] % (archives + 3);
        size_t len = std::min<size_t>(zel::common::rd32(data + p + 1), size - p - 5);
        p += 5;
        std::string name = which < archives ? zel::tools::gsrc::kArchives[which] : extra[which - archives];
        if (!zel::common::write_whole_file(game + "/" + name, data + p, len)) std::abort();
        p += len;
    }
    std::vector<std::string> notes, errors;
    if (!zel::tools::dump_game(game, src, {}, notes)) std::abort();  // only an unwritable OUT fails
    zel::tools::GameBuildOptions options;
    std::vector<std::string> warnings;
    options.warnings = &warnings;
    zel::tools::build_game(src, out, options, errors);
    for (const std::string& e : errors)
        if (e.empty()) std::abort();
    return 0;
}
