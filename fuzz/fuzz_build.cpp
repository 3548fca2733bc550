// `zeltool build` over hostile sources: tables, scripts, texts, palettes,
// symbols and game.txt of any content are built or refused with errors
// that name a file, and nothing is written when there are errors.
//
// Input: files, each a byte choosing the source's name, a 16-bit
// little-endian length and that many bytes.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "common/common.h"
#include "scratch.h"
#include "tools/gamesrc.h"

// Each input is laid out as a fresh source tree, one record after another, and then built: a build
// may succeed, but a failed one must report at least one error and leave no DATA.MKF behind.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Static, so the scratch folder is made once per process and reused by every input.
    static const std::string scratch = fuzz_scratch_folder("build");
    static const char* names[] = {"game.txt",
                                  "symbols.txt",
                                  "text/words.txt",
                                  "text/messages.txt",
                                  "scripts/a.zs",
                                  "scripts/b.zs",
                                  "tables/scenes.txt",
                                  "tables/scene_objects.txt",
                                  "tables/objects.txt",
                                  "tables/stores.txt",
                                  "tables/enemies.txt",
                                  "tables/teams.txt",
                                  "tables/roles.txt",
                                  "tables/magic.txt",
                                  "tables/fields.txt",
                                  "tables/learning.txt",
                                  "tables/fighter_effects.txt",
                                  "tables/formations.txt",
                                  "tables/levels.txt",
                                  "palettes/000-day.gpl",
                                  "palettes/000-night.gpl",
                                  "raw/DATA.MKF/003.bin",
                                  "raw/SSS.MKF/004.bin",
                                  "files/MUSICS/001.MID"};
    // The choosing byte is taken modulo this count: byte 25, for example, picks index 1,
    // "symbols.txt".
    constexpr size_t kNames = sizeof names / sizeof names[0];
    const std::string src = scratch + "/src", out = scratch + "/out";
    std::error_code ec;
    // Both trees are cleared first, so no file from an earlier input reaches this build or the
    // DATA.MKF check; the error_code keeps a missing folder from throwing.
    std::filesystem::remove_all(src, ec);
    std::filesystem::remove_all(out, ec);
    // The subfolders are created before writing, because several names carry a folder path.
    for (const char* folder :
         {"/text", "/scripts", "/tables", "/palettes", "/raw/DATA.MKF", "/raw/SSS.MKF", "/files/MUSICS"})
        std::filesystem::create_directories(src + folder);
    size_t p = 0;
    // A record needs its three header bytes; a shorter tail is ignored.
    while (p + 3 <= size) {
        const char* name = names[data[p] % kNames];
        // The length is clipped to what remains: with 10 bytes after the header and a length field
        // of 500, only 10 are written. A name chosen twice keeps the later record's bytes.
        size_t len = std::min<size_t>(zel::common::rd16(data + p + 1), size - p - 3);
        p += 3;
        if (!zel::common::write_whole_file(src + "/" + name, data + p, len)) std::abort();
        p += len;
    }
    zel::tools::GameBuildOptions options;
    std::vector<std::string> warnings, errors;
    // Warnings are collected but never checked.
    options.warnings = &warnings;
    bool built = zel::tools::build_game(src, out, options, errors);
    if (!built && errors.empty()) std::abort();  // a failure says why
    // A failed build must not have written its main archive.
    if (!built && std::filesystem::exists(out + "/DATA.MKF")) std::abort();
    return 0;
}
