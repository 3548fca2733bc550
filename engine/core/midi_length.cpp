// The playing time of a Standard MIDI File: every track is walked for its
// length in ticks and its tempo changes, and the longest track's end is
// turned into time through the tempo map.
#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/core/core.h"

namespace zel::core {

namespace {

struct Tempo {
    uint64_t tick;
    uint32_t us_per_quarter;
};

constexpr size_t kMaxTempoChanges = 1 << 16;

uint32_t be32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }

// A variable-length quantity of at most four bytes.
bool read_var(const uint8_t* p, size_t end, size_t& at, uint32_t& out) {
    out = 0;
    for (int i = 0; i < 4; i++) {
        if (at >= end) return false;
        uint8_t b = p[at++];
        out = (out << 7) | (b & 0x7F);
        if (!(b & 0x80)) return true;
    }
    return false;
}

enum class TrackEvent { Next, End, Damaged };

// A meta event, its type at `at`: keeps a tempo change, ends at the end of
// the track.
TrackEvent meta_event(const uint8_t* p, size_t& at, size_t end, uint64_t tick, std::vector<Tempo>& tempi) {
    if (at >= end) return TrackEvent::Damaged;
    uint8_t type = p[at++];
    uint32_t len;
    if (!read_var(p, end, at, len) || len > end - at) return TrackEvent::Damaged;
    if (type == 0x51 && len == 3 && tempi.size() < kMaxTempoChanges) {
        uint32_t us = uint32_t(p[at]) << 16 | uint32_t(p[at + 1]) << 8 | p[at + 2];
        if (us > 0) tempi.push_back({tick, us});
    }
    at += len;
    return type == 0x2F ? TrackEvent::End : TrackEvent::Next;
}

// Skips the event of `status` whose data starts at `at`; a channel message
// becomes the running status.
TrackEvent skip_event(const uint8_t* p, size_t& at, size_t end, uint8_t status, uint8_t& running) {
    if (status == 0xF0 || status == 0xF7) {
        uint32_t len;
        if (!read_var(p, end, at, len) || len > end - at) return TrackEvent::Damaged;
        at += len;
        return TrackEvent::Next;
    }
    // System messages have no place in a file.
    if (status < 0x80 || status >= 0xF0) return TrackEvent::Damaged;
    running = status;
    size_t data = (status & 0xF0) == 0xC0 || (status & 0xF0) == 0xD0 ? 1 : 2;
    if (data > end - at) return TrackEvent::Damaged;
    at += data;
    return TrackEvent::Next;
}

// Walks one track; false when it is damaged.
bool walk_track(const uint8_t* p, size_t at, size_t end, uint64_t& length, std::vector<Tempo>& tempi) {
    uint64_t tick = 0;
    uint8_t running = 0;
    while (at < end) {
        uint32_t delta;
        if (!read_var(p, end, at, delta) || at >= end) return false;
        tick += delta;
        uint8_t status = p[at];
        if (status & 0x80) {
            at++;
        } else if (running) {
            status = running;  // the data byte belongs to the last status
        } else {
            return false;
        }
        TrackEvent event =
            status == 0xFF ? meta_event(p, at, end, tick, tempi) : skip_event(p, at, end, status, running);
        if (event == TrackEvent::Damaged) return false;
        if (event == TrackEvent::End) break;
    }
    length = tick;
    return true;
}

}  // namespace

int64_t midi_length_ms(const uint8_t* smf, size_t size) {
    if (size < 14 || std::memcmp(smf, "MThd", 4) != 0) return -1;
    uint32_t header = be32(smf + 4);
    if (header < 6 || header > size - 8) return -1;
    uint16_t tracks = uint16_t(smf[10] << 8 | smf[11]);
    uint16_t division = uint16_t(smf[12] << 8 | smf[13]);
    if (division == 0) return -1;
    std::vector<Tempo> tempi;
    uint64_t longest = 0;
    size_t at = 8 + header;
    for (uint16_t t = 0; t < tracks && at + 8 <= size; t++) {
        uint32_t len = be32(smf + at + 4);
        bool is_track = std::memcmp(smf + at, "MTrk", 4) == 0;
        at += 8;
        if (len > size - at) return -1;
        if (is_track) {
            uint64_t length = 0;
            if (!walk_track(smf, at, at + len, length, tempi)) return -1;
            longest = std::max(longest, length);
        }
        at += len;
    }
    // Time code divisions count ticks per frame at a number of frames a second.
    if (division & 0x8000) {
        int fps = -int8_t(division >> 8), per_frame = division & 0xFF;
        if (fps <= 0 || per_frame == 0) return -1;
        return int64_t(longest * 1000 / (uint64_t(fps) * uint64_t(per_frame)));
    }
    std::stable_sort(tempi.begin(), tempi.end(), [](const Tempo& a, const Tempo& b) { return a.tick < b.tick; });
    double us = 0;
    uint64_t tick = 0;
    uint32_t tempo = 500000;  // 120 quarter notes a minute until told otherwise
    for (const Tempo& c : tempi) {
        if (c.tick >= longest) break;
        us += double(c.tick - tick) * tempo / division;
        tick = c.tick;
        tempo = c.us_per_quarter;
    }
    us += double(longest - tick) * tempo / division;
    return int64_t(us / 1000);
}

}  // namespace zel::core
