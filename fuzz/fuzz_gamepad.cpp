// The gamepad setting (zel.ini's gamepad=, --gamepad), any text: buttons
// are bound or the setting is refused with a message and the pad keeps its
// usual buttons.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/platform/platform_internal.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static FILE* quiet = std::fopen("/dev/null", "w");
    static bool open = false;
    if (!open) {
        // Headless, so that no controller subsystem starts per input.
        zel::platform::Config config;
        config.headless = true;
        std::string error;
        if (!zel::platform::open(config, error)) std::abort();
        open = true;
    }
    std::string setting(reinterpret_cast<const char*>(data), size);
    // One message per refused setting would fill the log.
    FILE* told = stderr;
    stderr = quiet;
    bool enabled = zel::platform::gamepad_open(setting);
    stderr = told;
    if (!enabled) std::abort();  // headless runs always take the virtual pad
    uint8_t raw[256] = {};
    zel::platform::gamepad_read(raw);
    zel::platform::gamepad_close();
    return 0;
}
