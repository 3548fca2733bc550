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
    // Everything written lies in the 20 rows from y.
    for (int row = 0; row < 200; row++) {
        if (row >= y && row < y + 20) continue;
        for (int col = 0; col < 320; col++)
            if (frame[size_t(row * 320 + col)] != 0x33) std::abort();
    }
    return 0;
}
