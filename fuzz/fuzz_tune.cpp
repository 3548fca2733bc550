// Compiles any text as a tune; what compiles must be a MIDI file whose
// playing time can be read.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/core.h"
#include "tools/tune.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<uint8_t> smf;
    std::vector<std::string> errors;
    bool ok = zel::tools::compile_tune(text, "fuzz", smf, errors);
    if (ok != errors.empty()) std::abort();
    if (ok && zel::core::midi_length_ms(smf.data(), smf.size()) < 0) std::abort();
    return 0;
}
