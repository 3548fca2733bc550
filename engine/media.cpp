// The CD-ROM drive and the media command service: string commands, as the
// game's music control and the video clips send them, turned into calls on
// the devices of the platform layer (the MIDI sequencer, the CD audio
// device, the clip player). Every command sent is kept in a log that tests
// read.
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <deque>
#include <mutex>
#include <string>

#include "common/common.h"
#include "engine/core/core.h"
#include "engine/internal.h"
#include "engine/platform/platform.h"
#include "engine/testing.h"
#include "engine/zel.h"

namespace zel::engine {

namespace {

enum class Kind { Sequencer, CdAudio, Video };

struct Device {
    std::string alias;
    Kind kind;
};

// The tick thread asks for the clip's status while the game thread sends
// its own commands.
std::recursive_mutex g_lock;
std::deque<std::string> g_log;
size_t g_log_bytes = 0;
constexpr size_t kLogLines = 4096;
Device g_devices[4];
int g_device_count = 0;

// The window and screen size PlayAvi gives the clip device.
void* g_video_window = nullptr;
int g_clip_screen_w = 0, g_clip_screen_h = 0;

// The game disc, found once for the life of the library.
zel::platform::CdDrive g_drive;
bool g_drive_found = false;
int g_drive_searches = 0;

Device* find_device(const std::string& alias) {
    for (int i = 0; i < g_device_count; i++)
        if (g_devices[i].alias == alias) return &g_devices[i];
    return nullptr;
}

void forget_device(Device* d) { *d = g_devices[--g_device_count]; }

// The game window's handle is an address, different in every run: the log
// names it with a token, so that the logs of two runs of the same keys
// compare equal.
constexpr char kWindowToken[] = "game-window";

void note(const char* command, const zel::core::MediaCommand& parsed, bool valid) {
    g_log.emplace_back(command);
    if (valid && parsed.verb == "window" && g_video_window &&
        parsed.handle == int64_t(reinterpret_cast<intptr_t>(g_video_window))) {
        std::string& line = g_log.back();
        std::string number = std::to_string(parsed.handle);
        size_t at = line.rfind(number);
        if (at != std::string::npos) line.replace(at, number.size(), kWindowToken);
    }
    g_log_bytes += g_log.back().size() + 1;
    if (g_log.size() > kLogLines) {
        g_log_bytes -= g_log.front().size() + 1;
        g_log.pop_front();
    }
}

// Backslashes of the game's path names are folder separators here.
std::string local_path(const std::string& name) {
    std::string p = name;
    std::replace(p.begin(), p.end(), '\\', '/');
    if (p.size() >= 2 && p.front() == '"' && p.back() == '"') p = p.substr(1, p.size() - 2);
    return p;
}

// Opens what the command names: a MIDI file, a clip or the CD drive.
int32_t open_element(const zel::core::MediaCommand& c, Kind& kind) {
    if (c.type == "sequencer") {
        if (c.element.empty()) return zel::core::kMediaMissingValue;
        if (zel::platform::midi_is_open()) return zel::core::kMediaAliasInUse;  // one sequencer
        kind = Kind::Sequencer;
        return zel::platform::midi_open(local_path(c.element));
    }
    if (c.type == "avivideo") {
        if (c.element.empty()) return zel::core::kMediaMissingValue;
        std::string path;
        if (!zel::common::resolve_path(local_path(c.element), path)) return zel::core::kMediaFileNotFound;
        kind = Kind::Video;
        return zel::platform::clip_open(path);
    }
    if (c.device == "cdaudio" && c.element.empty()) {
        if (!g_drive_found) return zel::core::kMediaNoDevice;
        kind = Kind::CdAudio;
        return zel::platform::cd_audio_open(g_drive);
    }
    return zel::core::kMediaNoDevice;
}

int32_t open_device(const zel::core::MediaCommand& c) {
    if (c.alias.empty() && c.device.empty()) return zel::core::kMediaMissingValue;
    std::string alias = c.alias.empty() ? c.device : c.alias;
    if (find_device(alias)) return zel::core::kMediaAliasInUse;
    if (g_device_count == int(std::size(g_devices))) return zel::core::kMediaUnsupported;
    Kind kind;
    if (int32_t err = open_element(c, kind); err != 0) return err;
    g_devices[g_device_count++] = {alias, kind};
    return 0;
}

void reply_with(char* reply, int32_t size, const char* text) {
    if (!reply || size <= 0) return;
    std::snprintf(reply, size_t(size), "%s", text);
}

int32_t sequencer_command(Device* d, const zel::core::MediaCommand& c, char* reply, int32_t reply_size) {
    if (c.verb == "play") {
        if (c.has_from || c.has_to) return zel::core::kMediaUnsupported;
        zel::platform::midi_play();
    } else if (c.verb == "stop") {
        zel::platform::midi_stop();
    } else if (c.verb == "seek") {
        if (c.item != "start") return zel::core::kMediaUnsupported;
        zel::platform::midi_seek_start();
    } else if (c.verb == "status") {
        if (c.item != "mode") return zel::core::kMediaUnsupported;
        reply_with(reply, reply_size, zel::platform::midi_playing() ? "playing" : "stopped");
    } else if (c.verb == "close") {
        zel::platform::midi_close();
        forget_device(d);
    } else if (c.verb == "set") {
        // Time formats change nothing that is asked of a sequencer here.
    } else {
        return zel::core::kMediaUnsupported;
    }
    return 0;
}

int32_t cd_command(Device* d, const zel::core::MediaCommand& c, char* reply, int32_t reply_size) {
    if (c.verb == "play") {
        // Positions are tracks (time format tmsf, minutes, seconds and
        // frames 0); without "from" the current track starts again.
        return zel::platform::cd_audio_play(c.has_from ? c.from : 1, c.has_to ? c.to : 0);
    } else if (c.verb == "stop") {
        zel::platform::cd_audio_stop();
    } else if (c.verb == "status") {
        if (c.item != "mode") return zel::core::kMediaUnsupported;
        reply_with(reply, reply_size, zel::platform::cd_audio_playing() ? "playing" : "stopped");
    } else if (c.verb == "close") {
        zel::platform::cd_audio_close();
        forget_device(d);
    } else if (c.verb == "set") {
        if (c.item != "time format tmsf" && c.item != "time format milliseconds") return zel::core::kMediaUnsupported;
    } else {
        return zel::core::kMediaUnsupported;
    }
    return 0;
}

int32_t video_command(Device* d, const zel::core::MediaCommand& c, char* reply, int32_t reply_size) {
    if (c.verb == "window") {
        if (!g_video_window || c.handle != int64_t(reinterpret_cast<intptr_t>(g_video_window)))
            return zel::core::kMediaOutOfRange;
        return zel::platform::clip_set_window(static_cast<zel::platform::Form*>(g_video_window), g_clip_screen_w,
                                              g_clip_screen_h);
    } else if (c.verb == "put") {
        if (c.value_count != 4) return zel::core::kMediaMissingValue;
        return zel::platform::clip_set_rect(c.values[0], c.values[1], c.values[2], c.values[3]);
    } else if (c.verb == "play") {
        if (c.has_to || (c.has_from && c.from != 0)) return zel::core::kMediaUnsupported;
        return zel::platform::clip_play();
    } else if (c.verb == "status") {
        if (c.item != "mode") return zel::core::kMediaUnsupported;
        reply_with(reply, reply_size, zel::platform::clip_playing() ? "playing" : "stopped");
    } else if (c.verb == "stop") {
        zel::platform::clip_stop();
    } else if (c.verb == "close") {
        zel::platform::clip_close();
        forget_device(d);
    } else {
        return zel::core::kMediaUnsupported;
    }
    return 0;
}

}  // namespace

std::atomic<int32_t> g_video_playing{0};
std::atomic<int32_t> g_skip_allowed{0};
std::atomic<uint32_t> g_clip_polls{0};

void poll_clip() {
    if (!g_video_playing.load()) return;
    if (g_clip_polls.fetch_add(1) < 100) return;
    g_clip_polls = 0;
    int32_t unskippable_yet = 0;
    g_skip_allowed.compare_exchange_strong(unskippable_yet, 1);
    char reply[10];
    media_send("status avi mode", reply, 10);
    if (std::strcmp(reply, "playing") != 0) g_video_playing = 0;
}

int cd_drive_searches() { return g_drive_searches; }

std::string cd_drive_root() {
    if (!g_drive_found) {
        g_drive_searches++;
        g_drive_found = zel::platform::cd_drive_search(g_drive) != 0;
    }
    if (!g_drive_found) return "";
    std::string root = zel::platform::cd_root(g_drive);
    if (!root.empty() && root.back() != '/') root += '/';
    return root;
}

int32_t media_send(const char* command, char* reply, int32_t reply_size) {
    std::lock_guard<std::recursive_mutex> lock(g_lock);
    reply_with(reply, reply_size, "");
    zel::core::MediaCommand c;
    int32_t err = zel::core::parse_media_command(command, c);
    note(command ? command : "", c, err == 0);
    if (err) return err;
    if (c.verb == "open") return open_device(c);
    Device* d = find_device(c.device);
    if (!d) return zel::core::kMediaNoDevice;
    switch (d->kind) {
    case Kind::Sequencer: return sequencer_command(d, c, reply, reply_size);
    case Kind::CdAudio: return cd_command(d, c, reply, reply_size);
    case Kind::Video: return video_command(d, c, reply, reply_size);
    }
    return zel::core::kMediaUnsupported;
}

namespace {

// A display mode, and where the clip goes in it: a 288 x 180 clip centred
// on a 320-wide screen, doubled on a 640-wide one.
struct ClipMode {
    int width, height, x, y, w, h;
};
constexpr ClipMode kClipModes[] = {
    {320, 200, 16, 10, 288, 180},
    {320, 240, 16, 30, 288, 180},
    {640, 400, 32, 20, 576, 360},
    {640, 480, 32, 60, 576, 360},
};

// The platform's number of a display mode, or -1.
int mode_index(const ClipMode& m) {
    int index = -1;
    for (int i = 0; i < 3; i++)
        if (zel::platform::kModeWidth[i] == m.width && zel::platform::kModeHeight[i] == m.height) index = i;
    return index;
}

// Opens the first display mode the platform accepts; null when none.
const ClipMode* open_clip_mode(void* window) {
    // 16-bit modes first, then 8-bit: the platform takes either depth.
    for (int depth = 0; depth < 2; depth++) {
        for (const ClipMode& m : kClipModes) {
            int index = mode_index(m);
            std::string error;
            if (index >= 0 && zel::platform::video_mode_available(index) &&
                zel::platform::video_open(static_cast<zel::platform::Form*>(window), index, error))
                return &m;
        }
    }
    return nullptr;
}

// The clip's own window procedure: keys and clicks end a skippable clip
// once the first poll has allowed it; the window's closing ends it and is
// kept for the game.
void run_clip(void* window) {
    uint64_t presses = zel::platform::input_presses();
    while (g_video_playing.load() == 1) {
        int bits = zel::platform::form_pump(static_cast<zel::platform::Form*>(window), true);
        if (bits & ZEL_FORM_CLOSE) {
            zel::platform::form_post_close();
            break;
        }
        if (zel::platform::input_presses() != presses) {
            presses = zel::platform::input_presses();
            if (g_video_playing.load() && g_skip_allowed.load() == 1) g_video_playing = 0;
        }
        zel::platform::clip_service();
    }
}

// Plays the clip file through the media commands, as the game's own code
// would, until it ends or is skipped.
void play_clip(void* window, const std::string& path, const ClipMode& mode, int32_t unskippable) {
    char text[1200];
    std::snprintf(text, sizeof text, "open avivideo!%s alias avi", path.c_str());
    if (media_send(text, nullptr, 0) != 0) return;
    std::snprintf(text, sizeof text, "window avi handle %lld", (long long)reinterpret_cast<intptr_t>(window));
    if (media_send(text, nullptr, 0) != 0) {
        media_send("close avi wait", nullptr, 0);
        return;
    }
    std::snprintf(text, sizeof text, "put avi destination at %d %d %d %d", mode.x, mode.y, mode.w, mode.h);
    media_send(text, nullptr, 0);
    g_skip_allowed = int16_t(unskippable) != 0 ? -1 : 0;
    media_send("play avi window from 0", nullptr, 0);
    g_video_playing = 1;
    run_clip(window);
    g_video_playing = 0;
    media_send("stop avi wait", nullptr, 0);
    media_send("close avi wait", nullptr, 0);
}

}  // namespace

}  // namespace zel::engine

extern "C" {

int32_t InitCD(void) {
    std::string root = zel::engine::cd_drive_root();
    if (root.empty()) return 1;
    FILE* f = zel::common::open_file(root + "1.avi", "rb");
    if (!f) return 1;
    std::fclose(f);
    zel::engine::media_send("open cdaudio alias cdtrack", nullptr, 0);
    zel::engine::media_send("set cdtrack time format tmsf", nullptr, 0);
    return 0;
}

void PlayAvi(void* window, int32_t clip, int32_t unskippable) {
    using namespace zel::engine;
    release_display_objects();
    ShutdownDSound();
    if (const ClipMode* mode = open_clip_mode(window)) {
        // The clip file: in the current folder, else on the disc.
        std::string name = std::to_string(int16_t(clip)) + ".avi", path;
        if (!zel::common::resolve_path(name, path)) path = cd_drive_root() + name;
        g_video_window = window;
        g_clip_screen_w = mode->width;
        g_clip_screen_h = mode->height;
        play_clip(window, path, *mode, unskippable);
        g_video_window = nullptr;
    }
    InitDSound(window);
    if (g_display.exists) create_display_objects();
}

int32_t zel_mci_send(const char* command, char* reply, int32_t reply_size) {
    return zel::engine::media_send(command, reply, reply_size);
}

int32_t zel_mci_log(char* out, int32_t capacity, int32_t clear) {
    std::lock_guard<std::recursive_mutex> lock(zel::engine::g_lock);
    int32_t total = int32_t(zel::engine::g_log_bytes);
    if (out && capacity > 0) {
        size_t at = 0;
        for (const std::string& line : zel::engine::g_log) {
            if (at + line.size() + 1 >= size_t(capacity)) break;
            std::memcpy(out + at, line.data(), line.size());
            at += line.size();
            out[at++] = '\n';
        }
        out[at] = '\0';
    }
    if (clear) {
        zel::engine::g_log.clear();
        zel::engine::g_log_bytes = 0;
    }
    return total;
}

}  // extern "C"
