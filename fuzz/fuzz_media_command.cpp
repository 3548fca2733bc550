// Parses any text as a media command string.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/core/core.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Copying into a string gives the parser a terminating zero; any zero byte inside the input
    // ends the command early.
    std::string text(reinterpret_cast<const char*>(data), size);
    zel::core::MediaCommand c;
    int32_t err = zel::core::parse_media_command(text.c_str(), c);
    // A result of zero counts as accepted, and then the verb must be non-empty with 0 to 4 values,
    // or the run aborts.
    if (err == 0 && (c.verb.empty() || c.value_count < 0 || c.value_count > 4)) std::abort();
    return 0;
}
