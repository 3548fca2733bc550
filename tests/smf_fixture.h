// Small Standard MIDI Files for tests of the music.
#pragma once
#include <cstdint>
#include <vector>

// Format 0, one track: `notes` quarter notes at 480 ticks per quarter and
// 120 beats a minute (0.5 s each), on GM program `program`.
inline std::vector<uint8_t> make_smf(int notes, int program = 0) {
    std::vector<uint8_t> track;
    auto ev = [&](std::initializer_list<int> bytes) {
        for (int b : bytes) track.push_back(uint8_t(b));
    };
    ev({0x00, 0xC0, program});
    for (int i = 0; i < notes; i++) {
        ev({0x00, 0x90, 60 + 2 * (i % 6), 100});
        ev({0x83, 0x60, 0x80, 60 + 2 * (i % 6), 0});  // 480 ticks later
    }
    ev({0x00, 0xFF, 0x2F, 0x00});
    std::vector<uint8_t> f = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0x01, 0xE0, 'M', 'T', 'r', 'k'};
    uint32_t n = uint32_t(track.size());
    for (int s = 24; s >= 0; s -= 8) f.push_back(uint8_t(n >> s));
    f.insert(f.end(), track.begin(), track.end());
    return f;
}
