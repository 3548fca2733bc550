// DrawString over any bytes: a line of text in GBK or Big5 with invalid
// sequences, lone lead bytes and any position. Nothing may be read past the
// string's terminating zero nor written outside the frame buffer.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/internal.h"
#include "engine/testing.h"

extern "C" void DrawString(const char* text, int32_t x, int32_t y, int32_t no_shadow, int32_t colour, uint8_t* target);

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 6) return 0;
    static int codepage = -1;
    // Switching the code page reloads the font: Big5 only when asked by the
    // byte 0xB5, so that most inputs keep the font that is loaded.
    int want = data[0] == 0xB5;
    if (want != codepage) {
        zel::engine::text_use_font("", want ? "BIG5" : "GBK");
        codepage = want;
    }
    int32_t x = int16_t(data[1] | data[2] << 8), y = int16_t(data[3] | data[4] << 8);
    int32_t flags = data[5];
    // The text exactly as long as it is, so that a read past its zero shows.
    std::vector<char> text(data + 6, data + size);
    text.push_back('\0');
    // Allocated once: a fresh frame per input costs the sanitizer's
    // allocator new pages every time.
    static std::vector<uint8_t> frame(64000);
    std::fill(frame.begin(), frame.end(), uint8_t(0x33));
    DrawString(text.data(), x, y, flags & 1, flags >> 1, frame.data());
    DrawString(text.data(), x, y, flags & 1, flags >> 1, nullptr);
    // Everything written lies in the 20 rows from y: the rows above and
    // below are as they were (compared whole, which is far cheaper than a
    // byte at a time under the fuzzer's comparison tracing).
    static const std::vector<uint8_t> untouched(64000, uint8_t(0x33));
    const int above = std::clamp(y, 0, 200), below = std::clamp(y + 20, 0, 200);
    if (std::memcmp(frame.data(), untouched.data(), size_t(above) * 320) != 0 ||
        std::memcmp(frame.data() + below * 320, untouched.data(), size_t(200 - below) * 320) != 0)
        std::abort();
    return 0;
}
