// The settings file: any content is read, or its lines are reported and
// skipped, and the options stay within their ranges.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "common/common.h"
#include "game/shell/shell.h"
#include "scratch.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static std::string home;
    static bool made = false;
    static FILE* quiet = std::fopen("/dev/null", "w");
    if (!made) {
        home = fuzz_scratch_folder("settings");
        setenv("XDG_CONFIG_HOME", home.c_str(), 1);
        std::string dir = std::string(home) + "/zel";
        mkdir(dir.c_str(), 0700);
        FILE* out = std::freopen("/dev/null", "w", stdout);  // --help says nothing
        (void)out;
        made = true;
    }
    zel::common::write_whole_file(zel::game::settings_path(), data, size);
    zel::game::options = zel::game::Options{};
    char arg0[] = "zel";
    char* argv[] = {arg0, nullptr};
    // The warnings about bad lines go nowhere (a log line per line of each
    // input filled gigabytes); the sanitizers write to the descriptor, not
    // through this stream.
    FILE* told = stderr;
    stderr = quiet;
    int result = zel::game::parse_options(1, argv);
    stderr = told;
    if (result != -1) std::abort();  // a bad setting never stops the game
    if (zel::game::options.mode < 0 || zel::game::options.mode > 2 || zel::game::options.scale < 0 ||
        zel::game::options.scale > 16)
        std::abort();
    return 0;
}
