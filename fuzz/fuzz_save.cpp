// Reads any bytes as a saved game. What loads must be exactly what the file
// held: saving again gives the same bytes for every part the file held in
// full (the header's fill words and the day/night word excepted).
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "game/shell/saves.h"
#include "game/core/state.h"

using namespace zel::game;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The store's record count as loaded at start-up: a few records, so
    // that short inputs reach the end of the store.
    tables.store_count = size > 0 ? data[0] % 8 : 0;
    int16_t counter = read_save_image(data, size);
    if (size < size_t(kSaveHeaderBytes)) {
        if (counter != 0) std::abort();
        return 0;
    }
    if (counter <= 0) return 0;
    static uint8_t again[kSaveMaxBytes];
    int32_t n = make_save_image(counter, again);
    size_t whole = std::min(size, size_t(n));
    for (size_t i = 0; i < whole; i++) {
        if (i == 10 || i == 11 || (i >= 22 && i < 24) || (i >= 34 && i < 40)) continue;
        if (again[i] != data[i]) std::abort();
    }
    // Day stays day, anything else is night.
    bool night = data[10] != 0 || data[11] != 0;
    if ((again[10] != 0 || again[11] != 0) != night) std::abort();
    return 0;
}
