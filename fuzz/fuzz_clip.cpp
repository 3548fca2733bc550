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
        zel::platform::Config config;
        config.headless = true;
        std::string error;
        if (!zel::platform::open(config, error)) std::abort();
        path = fuzz_scratch_folder("clip") + "/clip.avi";
    }
    if (!zel::common::write_whole_file(path, data, size)) return 0;
    if (zel::platform::clip_open(path) == 0) {
        // Any non-null window will do: nothing is drawn without a display.
        // A tiny screen and a picture rectangle reaching past two of its
        // edges: the decoding and the clipping are the same as at full size,
        // without scaling and copying 64,000 pixels a frame.
        zel::platform::clip_set_window(reinterpret_cast<zel::platform::Form*>(&path), 32, 20);
        zel::platform::clip_set_rect(-4, -2, 40, 24);
        zel::platform::clip_play();
        for (int tick = 0; tick < 1000 && zel::platform::clip_playing(); tick++) {
            zel::platform::clock_advance_virtual();
            zel::platform::clip_service();
        }
        zel::platform::clip_stop();
        zel::platform::clip_close();
    }
    return 0;
}
