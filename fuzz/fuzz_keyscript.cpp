// Key scripts of headless runs: any text is read or refused with a reason,
// and an accepted script runs without harm.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "common/common.h"
#include "engine/platform/platform_internal.h"
#include "scratch.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = fuzz_scratch_folder("keys") + "/keys.txt";
    zel::common::write_whole_file(path, data, size);
    std::string error;
    if (!zel::platform::keyscript_load(path, error)) {
        if (error.empty()) std::abort();
        return 0;
    }
    // A script with a `stop` would stop the fuzzer itself: reading it is
    // all that can be tried.
    if (std::string(reinterpret_cast<const char*>(data), size).find("stop") != std::string::npos) return 0;
    for (int frame = 0; frame < 4; frame++) {
        zel::platform::mark_frame(frame);
        zel::platform::keyscript_run();
    }
    const uint8_t* keys = zel::platform::keyscript_keys();
    volatile uint8_t sum = 0;
    for (int i = 0; i < 256; i++) sum = uint8_t(sum + keys[i]);
    return 0;
}
