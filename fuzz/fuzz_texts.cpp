// Game texts as source lines: any bytes escape into a line that reads back
// as the same bytes, and any text reads as words or messages without harm.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "tools/gamesrc_internal.h"

using namespace zel::tools::gsrc;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string bytes(reinterpret_cast<const char*>(data), size);
    for (const char* codepage : {"GBK", "BIG5"}) {
        std::string line = escape_text(codepage, bytes), back, why;
        if (!unescape_text(codepage, line, back, why) || back != bytes) std::abort();
    }
    Names names;
    std::vector<std::string> errors;
    std::string words, msg;
    std::vector<uint8_t> offsets;
    words_from_text("w.txt", bytes, "GBK", words, names, errors);
    messages_from_text("m.txt", bytes, "GBK", msg, offsets, names, errors);
    return 0;
}
