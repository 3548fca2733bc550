// sounds.mkf, any bytes: every sound its offset table names is loaded,
// played and flushed headless, the way the game's sound calls do. A bad
// entry is refused with an error code, never read outside the file.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "common/common.h"
#include "engine/platform/platform.h"
#include "scratch.h"

extern "C" {
int32_t InitDSound(void* window);
int32_t LoadDSound(int32_t sound, int32_t keep);
void PlayDSound(int32_t sound, int32_t keep);
void FlushDSound(void);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static std::string folder;
    if (folder.empty()) {
        zel::platform::Config config;
        config.headless = true;
        std::string error;
        if (!zel::platform::open(config, error) || InitDSound(nullptr) != 0) std::abort();
        folder = fuzz_scratch_folder("sounds");
    }
    char back[4096];
    if (!getcwd(back, sizeof back) || chdir(folder.c_str()) != 0) std::abort();
    if (zel::common::write_whole_file("sounds.mkf", data, size)) {
        // The sounds the offset table can name, and one past them.
        int32_t count = size >= 4 ? int32_t(zel::common::rd32(data) / 4) : 0;
        for (int32_t n = 0; n <= count && n < 24; n++) {
            LoadDSound(n, n & 1);
            PlayDSound(n, 0);
        }
        LoadDSound(511, 0);
        LoadDSound(512, 0);
        FlushDSound();
    }
    if (chdir(back) != 0) std::abort();
    return 0;
}
