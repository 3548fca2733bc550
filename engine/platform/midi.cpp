// The MIDI sequencer: Standard MIDI Files played by FluidSynth with a
// General MIDI SoundFont, mixed into the sound output. The player keeps
// time by the samples rendered, so in headless runs it follows the virtual
// clock like everything else. FluidSynth is loaded when a piece is first
// synthesised; without it music keeps its time silently.
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "common/common.h"
#include "engine/core/core.h"
#include "engine/platform/media_libs.h"
#include "engine/platform/platform_internal.h"

namespace zel::platform {

namespace {

// FluidSynth once loaded (on the main thread, before any synthesiser exists).
const FluidSynthLib* fs = nullptr;
fluid_settings_t* g_settings = nullptr;
fluid_synth_t* g_synth = nullptr;
fluid_player_t* g_player = nullptr;
std::vector<uint8_t> g_file;  // the open MIDI file
bool g_open = false;
bool g_started = false;  // play was asked for since the last stop or rewind
bool g_ended = false;    // the piece played to its end (until rewound)
float g_left[4096], g_right[4096];

// Headless runs that keep no sound need no synthesis, and runs without
// FluidSynth can have none: the piece's place is kept by the clock alone,
// from its length, so that an hour of idle music costs nothing.
bool g_silent = false;
int64_t g_length_ms = 0;
double g_place_ms = 0;
bool g_silent_playing = false;

bool file_exists(const std::string& p) {
    struct stat st;
    return !p.empty() && stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool load_fluidsynth() {
    if (!fs) fs = fluidsynth_lib();
    return fs != nullptr;
}

// FluidSynth reports to stderr by default; only its failures matter here.
void quiet_log(int level, const char* message, void*) {
    if (level <= FLUID_ERR) std::fprintf(stderr, "zel: fluidsynth: %s\n", message);
}

fluid_settings_t* make_settings() {
    fs->fluid_set_log_function(FLUID_WARN, nullptr, nullptr);
    fs->fluid_set_log_function(FLUID_INFO, nullptr, nullptr);
    fs->fluid_set_log_function(FLUID_DBG, nullptr, nullptr);
    fs->fluid_set_log_function(FLUID_ERR, quiet_log, nullptr);
    fs->fluid_set_log_function(FLUID_PANIC, quiet_log, nullptr);
    fluid_settings_t* s = fs->new_fluid_settings();
    if (!s) return nullptr;
    fs->fluid_settings_setnum(s, "synth.sample-rate", kAudioRate);
    fs->fluid_settings_setnum(s, "synth.gain", 1.0);
    // Only the samples of the instruments a piece uses are read.
    fs->fluid_settings_setint(s, "synth.dynamic-sample-loading", 1);
    fs->fluid_settings_setstr(s, "player.timing-source", "sample");
    return s;
}

bool load_soundfont(fluid_synth_t* synth) {
    std::string path = soundfont_path();
    if (path.empty() && !config().soundfont.empty()) path = config().soundfont;
    if (path.empty() || fs->fluid_synth_sfload(synth, path.c_str(), 1) == FLUID_FAILED) {
        static bool told = false;
        if (!told) {
            if (path.empty())
                std::fprintf(stderr,
                             "zel: no General MIDI SoundFont found; MIDI music is silent "
                             "(soundfont = FILE in the settings names one)\n");
            else std::fprintf(stderr, "zel: the SoundFont %s cannot be read; MIDI music is silent\n", path.c_str());
        }
        told = true;
        return false;
    }
    return true;
}

bool ensure_synth() {
    if (g_synth) return true;
    g_settings = make_settings();
    if (!g_settings) return false;
    g_synth = fs->new_fluid_synth(g_settings);
    if (!g_synth) return false;
    load_soundfont(g_synth);
    return true;
}

// The player goes on for a grace time after its last event so that notes
// can fade; the piece itself has ended at its last tick.
bool at_end() {
    if (!g_player) return true;
    if (fs->fluid_player_get_status(g_player) != FLUID_PLAYER_PLAYING) return true;
    int total = fs->fluid_player_get_total_ticks(g_player);
    return total > 0 && fs->fluid_player_get_current_tick(g_player) >= total;
}

void mix_midi(float* mix, int frames) {
    if (g_silent) {
        if (!g_silent_playing) return;
        g_place_ms += frames * 1000.0 / kAudioRate;
        if (g_place_ms >= double(g_length_ms)) g_silent_playing = false, g_ended = true;
        return;
    }
    if (!g_synth) return;
    if (g_started && g_player && fs->fluid_player_get_status(g_player) == FLUID_PLAYER_PLAYING && at_end()) {
        fs->fluid_player_stop(g_player);
        g_ended = true;
    }
    std::memset(g_left, 0, sizeof(float) * size_t(frames));
    std::memset(g_right, 0, sizeof(float) * size_t(frames));
    float* out[2] = {g_left, g_right};
    fs->fluid_synth_process(g_synth, frames, 0, nullptr, 2, out);
    for (int i = 0; i < frames; i++) {
        mix[2 * i] += g_left[i];
        mix[2 * i + 1] += g_right[i];
    }
}

void silence() {
    if (g_synth) fs->fluid_synth_all_notes_off(g_synth, -1);
}

// A fresh player at the start of the open file.
bool rewind_player() {
    if (g_silent) {
        g_place_ms = 0;
        g_started = g_ended = false;
        return true;
    }
    if (g_player) {
        fs->fluid_player_stop(g_player);
        fs->delete_fluid_player(g_player);
        g_player = nullptr;
    }
    g_started = false;
    g_ended = false;
    if (g_synth) fs->fluid_synth_system_reset(g_synth);
    g_player = fs->new_fluid_player(g_synth);
    if (!g_player) return false;
    if (fs->fluid_player_add_mem(g_player, g_file.data(), g_file.size()) != FLUID_OK) {
        fs->delete_fluid_player(g_player);
        g_player = nullptr;
        return false;
    }
    return true;
}

}  // namespace

std::string soundfont_path() {
    if (!config().soundfont.empty()) return file_exists(config().soundfont) ? config().soundfont : std::string();
    static const char* const kPlaces[] = {
        "/usr/share/sounds/sf2/default-GM.sf2", "/usr/share/sounds/sf2/FluidR3_GM.sf2",
        "/usr/share/soundfonts/default.sf2",    "/usr/share/soundfonts/FluidR3_GM.sf2",
        "/usr/share/sounds/sf3/default-GM.sf3", "/usr/share/sounds/sf2/TimGM6mb.sf2",
    };
    for (const char* p : kPlaces)
        if (file_exists(p)) return p;
    return "";
}

int32_t midi_open(const std::string& path) {
    std::string found;
    std::vector<uint8_t> bytes;
    if (!zel::common::resolve_path(path, found) || !zel::common::read_whole_file(found, bytes))
        return zel::core::kMediaFileNotFound;
    // A Standard MIDI File starts with its header chunk.
    if (bytes.size() < 14 || std::memcmp(bytes.data(), "MThd", 4) != 0) return zel::core::kMediaBadFile;
    std::string error;
    if (!audio_open(error)) return zel::core::kMediaNoDevice;
    // Without FluidSynth too the piece keeps its place by the clock alone.
    g_silent = (config().headless && config().audio_capture.empty()) || !load_fluidsynth();
    if (!g_silent && !ensure_synth()) return zel::core::kMediaNoDevice;
    AudioLock lock;
    midi_close();
    // A file that cannot be read to its end plays nothing.
    g_length_ms = std::max<int64_t>(0, zel::core::midi_length_ms(bytes.data(), bytes.size()));
    g_file = std::move(bytes);
    if (!rewind_player()) {
        g_file.clear();
        return zel::core::kMediaBadFile;
    }
    g_open = true;
    audio_add_source(mix_midi, Channel::Music);
    return 0;
}

bool midi_is_open() { return g_open; }

void midi_play() {
    AudioLock lock;
    if (g_silent && g_open) {
        if (!g_ended) g_started = g_silent_playing = true;
        return;
    }
    if (!g_player) return;
    // A piece that has ended stays at its end until it is rewound.
    if (g_ended || (g_started && at_end())) return;
    g_started = true;
    fs->fluid_player_play(g_player);
}

void midi_stop() {
    AudioLock lock;
    g_silent_playing = false;
    if (!g_player) return;
    if (fs->fluid_player_get_status(g_player) == FLUID_PLAYER_PLAYING) {
        fs->fluid_player_stop(g_player);
        g_started = false;
        // Stopping keeps the position: a later play goes on from there.
    }
    silence();
}

void midi_seek_start() {
    AudioLock lock;
    if (!g_open) return;
    bool was_playing =
        g_silent ? g_silent_playing : g_player && fs->fluid_player_get_status(g_player) == FLUID_PLAYER_PLAYING;
    rewind_player();
    if (g_silent) {
        g_silent_playing = g_started = was_playing;
        return;
    }
    if (was_playing && g_player) {
        g_started = true;
        fs->fluid_player_play(g_player);
    }
}

bool midi_playing() {
    AudioLock lock;
    if (g_silent) return g_open && g_silent_playing;
    return g_started && !g_ended && !at_end();
}

void midi_close() {
    AudioLock lock;
    if (g_player) {
        fs->fluid_player_stop(g_player);
        fs->delete_fluid_player(g_player);
        g_player = nullptr;
    }
    silence();
    g_file.clear();
    g_open = false;
    g_started = false;
    g_ended = false;
    g_silent_playing = false;
    audio_remove_source(mix_midi);
}

void midi_shutdown() {
    midi_close();
    if (g_synth) fs->delete_fluid_synth(g_synth);
    if (g_settings) fs->delete_fluid_settings(g_settings);
    g_synth = nullptr;
    g_settings = nullptr;
}

bool midi_render(const std::vector<uint8_t>& smf, double max_seconds, std::vector<int16_t>& out,
                 const std::string& scratch_file) {
    out.clear();
    if (!load_fluidsynth()) return false;
    fluid_settings_t* s = make_settings();
    if (!s) return false;
    fs->fluid_settings_setstr(s, "audio.file.name", scratch_file.c_str());
    fs->fluid_settings_setstr(s, "audio.file.type", "raw");
    fs->fluid_settings_setstr(s, "audio.file.format", "s16");
    fs->fluid_settings_setstr(s, "audio.file.endian", "little");
    fluid_synth_t* synth = fs->new_fluid_synth(s);
    fluid_player_t* player = synth ? fs->new_fluid_player(synth) : nullptr;
    fluid_file_renderer_t* renderer = synth ? fs->new_fluid_file_renderer(synth) : nullptr;
    bool ok = synth && player && renderer && load_soundfont(synth) &&
              fs->fluid_player_add_mem(player, smf.data(), smf.size()) == FLUID_OK &&
              fs->fluid_player_play(player) == FLUID_OK;
    int period = 64;
    fs->fluid_settings_getint(s, "audio.period-size", &period);
    double blocks = max_seconds * kAudioRate / period;
    for (double b = 0; ok && b < blocks && fs->fluid_player_get_status(player) == FLUID_PLAYER_PLAYING; b++)
        if (fs->fluid_file_renderer_process_block(renderer) != FLUID_OK) break;
    if (renderer) fs->delete_fluid_file_renderer(renderer);
    if (player) fs->delete_fluid_player(player);
    if (synth) fs->delete_fluid_synth(synth);
    fs->delete_fluid_settings(s);
    std::vector<uint8_t> raw;
    if (ok && zel::common::read_whole_file(scratch_file, raw)) {
        out.resize(raw.size() / 2);
        for (size_t i = 0; i < out.size(); i++) out[i] = int16_t(zel::common::rd16(raw.data() + 2 * i));
    }
    std::remove(scratch_file.c_str());
    return ok;
}

}  // namespace zel::platform
