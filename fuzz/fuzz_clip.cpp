// Plays any input as a video clip file, headless, the way PlayAvi does:
// opened, given a screen and its rectangle, then served on the clock until
// it ends.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "common/common.h"
#include "engine/platform/platform_internal.h"
#include "scratch.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static std::string path;
    if (path.empty()) {
        zplat::Config config;
        config.headless = true;
        std::string error;
        if (!zplat::open(config, error)) std::abort();
        path = fuzz_scratch_folder("clip") + "/clip.avi";
    }
    if (!zc::write_whole_file(path, data, size)) return 0;
    if (zplat::clip_open(path) == 0) {
        // Any non-null window will do: nothing is drawn without a display.
        zplat::clip_set_window(reinterpret_cast<zplat::Form*>(&path), 320, 200);
        zplat::clip_set_rect(16, 10, 288, 180);
        zplat::clip_play();
        for (int tick = 0; tick < 1000 && zplat::clip_playing(); tick++) {
            zplat::clock_advance_virtual();
            zplat::clip_service();
        }
        zplat::clip_stop();
        zplat::clip_close();
    }
    return 0;
}
