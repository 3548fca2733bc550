// Sound effects: wave entries of sounds.mkf loaded into 512 slots, each
// with a keep flag that decides whether it survives FlushDSound.
//
// Results other than 0 and -1 are this file's error codes (below), standing
// for the error code of the platform call that failed.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "common/common.h"
#include "engine/core/core.h"
#include "engine/internal.h"
#include "engine/platform/platform.h"
#include "engine/testing.h"
#include "engine/zel.h"

namespace zel::engine {

namespace {

constexpr int kSlots = 512;
constexpr int32_t kNoDevice = 1;   // the sound output could not be opened
constexpr int32_t kNoArchive = 2;  // sounds.mkf is missing, or its entry could not be read
constexpr int32_t kBadBuffer = 3;  // the wave's format or size makes no playback buffer
constexpr int32_t kBadNumber = 4;  // a sound number outside 0..511

struct Slot {
    int buffer = -1;  // platform effect buffer, -1 when empty
    uint8_t keep = 0;
};

bool g_sound_open = false;
Slot g_slots[kSlots];

void empty_slot(Slot& s) {
    if (s.buffer >= 0) {
        zel::platform::effect_stop(s.buffer);
        zel::platform::effect_free(s.buffer);
    }
    s.buffer = -1;
}

bool valid_number(int32_t n) { return n >= 0 && n < kSlots; }

// Reads entry n of sounds.mkf. 0 with an empty `entry` for an empty entry.
int32_t read_sound_entry(int32_t n, std::vector<uint8_t>& entry) {
    FILE* f = zel::common::open_file("sounds.mkf", "rb");
    if (!f) return kNoArchive;
    uint8_t offsets[8];
    int32_t result = kNoArchive;
    if (std::fseek(f, long(n) * 4, SEEK_SET) == 0 && std::fread(offsets, 1, 8, f) == 8) {
        int64_t first = zel::common::rd32(offsets), size = int64_t(zel::common::rd32(offsets + 4)) - first;
        std::fseek(f, 0, SEEK_END);
        int64_t file_size = std::ftell(f);
        if (size == 0) {
            result = 0;
        } else if (size > 0 && first + size <= file_size) {
            entry.resize(size_t(size));
            if (std::fseek(f, long(first), SEEK_SET) == 0 &&
                std::fread(entry.data(), 1, entry.size(), f) == entry.size())
                result = 0;
            else entry.clear();
        }
    }
    std::fclose(f);
    return result;
}

}  // namespace

bool sound_loaded(int n) { return valid_number(n) && g_slots[n].buffer >= 0; }
int sound_buffer(int n) { return valid_number(n) ? g_slots[n].buffer : -1; }

}  // namespace zel::engine

using namespace zel::engine;

extern "C" {

int32_t InitDSound(void* window) {
    if (g_sound_open) return 0;
    for (Slot& s : g_slots) {
        empty_slot(s);
        s.keep = 0;
    }
    std::string error;
    if (!zel::platform::audio_open(error)) return kNoDevice;
    g_sound_open = true;
    return 0;
}

int32_t LoadDSound(int32_t n, int32_t keep) {
    if (!g_sound_open) return 0;
    if (!valid_number(n)) return kBadNumber;
    Slot& slot = g_slots[n];
    if (slot.buffer >= 0) {
        slot.keep = uint8_t(keep);
        return 0;
    }
    std::vector<uint8_t> entry;
    int32_t result = read_sound_entry(n, entry);
    if (result != 0) return result;
    if (entry.empty()) {
        slot.keep = uint8_t(keep);
        return 0;
    }
    zel::core::WaveFormat format;
    size_t data = 0, bytes = 0;
    if (!zel::core::parse_wave(entry.data(), entry.size(), format, data, bytes)) return -1;
    if (format.tag != 1) return kBadBuffer;  // only PCM makes a playback buffer
    int buffer =
        zel::platform::effect_create(format.channels, int(format.rate), format.bits, entry.data() + data, bytes);
    if (buffer < 0) return kBadBuffer;
    slot.buffer = buffer;
    slot.keep = uint8_t(keep);
    return 0;
}

void PlayDSound(int32_t n, int32_t keep) {
    if (!valid_number(n)) return;
    Slot& slot = g_slots[n];
    if (slot.buffer < 0) LoadDSound(n, keep);
    if (slot.buffer >= 0) zel::platform::effect_play(slot.buffer);
    slot.keep = uint8_t(keep);
}

void FlushDSound(void) {
    for (Slot& s : g_slots)
        if (s.keep == 0 && s.buffer >= 0) empty_slot(s);
}

void ShutdownDSound(void) {
    for (Slot& s : g_slots) {
        empty_slot(s);
        s.keep = 0;
    }
    g_sound_open = false;
}

}  // extern "C"
