// Sound output: one small mixer of our own over SDL2 audio. It mixes the
// effect buffers and the sources that music, CD audio and video clips add,
// in floats, into stereo 16-bit samples.
//
// Why not SDL2_mixer: its mix runs only on the sound device's thread, at
// the pace of the wall clock. Headless runs live on a virtual clock, and
// the game polls whether music is still playing to loop it; with the mix
// pulled by that clock (10 ms of sound per tick) a scripted run hears, and
// decides, the same on every run, and its output can be kept as a file.
// The rest of what a mixer does is little here: the game plays whole
// buffers once, restarts them and asks whether they play; conversion of
// rates and formats is SDL's (SDL_AudioCVT).
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

#include "common/common.h"
#include "engine/platform/platform_internal.h"
#include "engine/platform/testing.h"

namespace zel::platform {

namespace {

struct Effect {
    std::vector<int16_t> pcm;  // stereo frames at kAudioRate
    size_t position = 0;       // in frames
    bool playing = false;
    bool used = false;
};

std::recursive_mutex g_lock;
bool g_open = false;
SDL_AudioDeviceID g_device = 0;
std::vector<Effect> g_effects;
struct Source {
    MixSource mix;
    Channel channel;
};
std::vector<Source> g_sources;
float g_mix[4096 * 2];
float g_part[4096 * 2];  // one source's sound before its channel's volume
// By Channel; what the player set, 0-100, and the factor it gives.
int g_volume[3] = {100, 100, 100};
float g_gain[3] = {1.0f, 1.0f, 1.0f};
int16_t g_out[441 * 2];

// The headless output file.
FILE* g_capture = nullptr;
uint64_t g_captured_frames = 0;
bool g_capture_failed = false;

// The longest effect kept: a minute of output.
constexpr size_t kMaxEffectFrames = size_t(kAudioRate) * 60;

// Adds n frames of the playing effects to the mix, at the effects' gain.
void mix_effects(int n) {
    const float effect_gain = g_gain[int(Channel::Effects)] * (1.0f / 32768.0f);
    for (Effect& e : g_effects) {
        if (!e.playing) continue;
        size_t total = e.pcm.size() / 2;
        size_t take = std::min(total - e.position, size_t(n));
        const int16_t* src = e.pcm.data() + 2 * e.position;
        for (size_t i = 0; i < 2 * take; i++) g_mix[i] += float(src[i]) * effect_gain;
        e.position += take;
        if (e.position >= total) e.playing = false;
    }
}

// Adds n frames of each source to the mix, at its channel's gain.
void mix_sources(int n) {
    // A source may leave the list while it mixes.
    Source sources[8];
    size_t count = std::min(g_sources.size(), std::size(sources));
    std::copy(g_sources.begin(), g_sources.begin() + long(count), sources);
    for (size_t i = 0; i < count; i++) {
        const float gain = g_gain[int(sources[i].channel)];
        if (gain == 1.0f) {
            sources[i].mix(g_mix, n);
            continue;
        }
        std::fill(g_part, g_part + 2 * n, 0.0f);
        sources[i].mix(g_part, n);
        for (int k = 0; k < 2 * n; k++) g_mix[k] += g_part[k] * gain;
    }
}

void mix_locked(int16_t* out, int frames) {
    while (frames > 0) {
        int n = std::min(frames, 4096);
        std::fill(g_mix, g_mix + 2 * n, 0.0f);
        mix_effects(n);
        mix_sources(n);
        for (int i = 0; i < 2 * n; i++) {
            float v = g_mix[i] * 32767.0f;
            out[i] = int16_t(v > 32767.0f ? 32767 : v < -32768.0f ? -32768 : int(v));
        }
        out += 2 * n;
        frames -= n;
    }
}

void SDLCALL device_callback(void*, Uint8* stream, int len) {
    std::lock_guard<std::recursive_mutex> lock(g_lock);
    mix_locked(reinterpret_cast<int16_t*>(stream), len / 4);
}

void write_wave_header(FILE* f, uint64_t frames) {
    uint8_t h[zel::common::kWaveHeaderBytes];
    zel::common::wave_header(h, 2, kAudioRate, 16, uint32_t(std::min<uint64_t>(frames * 4, 0xFFFFFFF0u)));
    std::fseek(f, 0, SEEK_SET);
    std::fwrite(h, 1, sizeof h, f);
    std::fseek(f, 0, SEEK_END);
}

bool valid_id(int id) { return id >= 0 && size_t(id) < g_effects.size() && g_effects[size_t(id)].used; }

}  // namespace

AudioLock::AudioLock() { g_lock.lock(); }
AudioLock::~AudioLock() { g_lock.unlock(); }

bool audio_is_open() { return g_open; }

bool audio_open(std::string& error) {
    if (g_open) return true;
    if (!config().headless) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            error = SDL_GetError();
            return false;
        }
        SDL_AudioSpec want = {}, have = {};
        want.freq = kAudioRate;
        want.format = AUDIO_S16SYS;
        want.channels = 2;
        want.samples = 1024;
        want.callback = device_callback;
        g_device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        if (g_device == 0) {
            error = SDL_GetError();
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return false;
        }
        SDL_PauseAudioDevice(g_device, 0);
    } else if (!config().audio_capture.empty() && !g_capture) {
        g_capture = std::fopen(config().audio_capture.c_str(), "wb");
        g_capture_failed = !g_capture;
        if (!g_capture)
            std::fprintf(stderr, "zel: cannot write the sound to %s: %s\n", config().audio_capture.c_str(),
                         std::strerror(errno));
        else write_wave_header(g_capture, 0);
    }
    g_open = true;
    return true;
}

bool audio_capture_failed() { return g_capture_failed; }

void audio_close() {
    if (!g_open) return;
    if (g_device) {
        SDL_CloseAudioDevice(g_device);
        g_device = 0;
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    if (g_capture) {
        write_wave_header(g_capture, g_captured_frames);
        std::fclose(g_capture);
        g_capture = nullptr;
        g_captured_frames = 0;
    }
    std::lock_guard<std::recursive_mutex> lock(g_lock);
    g_effects.clear();
    g_sources.clear();
    g_open = false;
}

void audio_advance_virtual() {
    if (!g_open || g_device) return;
    std::lock_guard<std::recursive_mutex> lock(g_lock);
    bool busy = !g_sources.empty();
    for (const Effect& e : g_effects) busy = busy || e.playing;
    if (!busy && !g_capture) return;
    mix_locked(g_out, kAudioRate / 100);
    if (g_capture) {
        // Written as it is made, so that what has sounded can be read at once.
        bool written = std::fwrite(g_out, sizeof g_out, 1, g_capture) == 1 && std::fflush(g_capture) == 0;
        g_captured_frames += kAudioRate / 100;
        if (!written) {
            std::fprintf(stderr, "zel: cannot write the sound to %s: %s\n", config().audio_capture.c_str(),
                         std::strerror(errno));
            std::fclose(g_capture);
            g_capture = nullptr;
            g_capture_failed = true;
        }
    }
}

int effect_create(int channels, int rate, int bits, const uint8_t* pcm, size_t bytes) {
    if ((channels != 1 && channels != 2) || (bits != 8 && bits != 16) || rate < 1000 || rate > 192000) return -1;
    size_t frame = size_t(channels * bits / 8);
    size_t frames = bytes / frame;
    if (frames == 0 || frames > kMaxEffectFrames * 4) return -1;
    SDL_AudioCVT cvt;
    SDL_AudioFormat from = bits == 8 ? AUDIO_U8 : AUDIO_S16LSB;
    if (SDL_BuildAudioCVT(&cvt, from, Uint8(channels), rate, AUDIO_S16SYS, 2, kAudioRate) < 0) return -1;
    size_t in_bytes = frames * frame;
    double out_bytes = double(in_bytes) * cvt.len_ratio;
    if (out_bytes > double(kMaxEffectFrames * 4)) return -1;
    // SDL asks for room for the worst case, several times what the result
    // takes: left uninitialised, the pages it never writes cost nothing.
    std::unique_ptr<uint8_t[]> work(new uint8_t[in_bytes * size_t(cvt.len_mult) + 16]);
    std::memcpy(work.get(), pcm, in_bytes);
    cvt.buf = work.get();
    cvt.len = int(in_bytes);
    if (cvt.needed && SDL_ConvertAudio(&cvt) != 0) return -1;
    size_t out_len = cvt.needed ? size_t(cvt.len_cvt) : in_bytes;
    // A wave too short to give one frame at the mixer's rate holds nothing.
    if (out_len < 4) return -1;
    Effect e;
    e.pcm.resize(out_len / 4 * 2);
    std::memcpy(e.pcm.data(), work.get(), e.pcm.size() * 2);
    e.used = true;
    std::lock_guard<std::recursive_mutex> lock(g_lock);
    for (size_t i = 0; i < g_effects.size(); i++) {
        if (!g_effects[i].used) {
            g_effects[i] = std::move(e);
            return int(i);
        }
    }
    g_effects.push_back(std::move(e));
    return int(g_effects.size() - 1);
}

void effect_play(int id) {
    std::lock_guard<std::recursive_mutex> lock(g_lock);
    if (!valid_id(id)) return;
    g_effects[size_t(id)].position = 0;
    g_effects[size_t(id)].playing = true;
}

void effect_stop(int id) {
    std::lock_guard<std::recursive_mutex> lock(g_lock);
    if (valid_id(id)) g_effects[size_t(id)].playing = false;
}

bool effect_playing(int id) {
    std::lock_guard<std::recursive_mutex> lock(g_lock);
    return valid_id(id) && g_effects[size_t(id)].playing;
}

void effect_free(int id) {
    std::lock_guard<std::recursive_mutex> lock(g_lock);
    if (!valid_id(id)) return;
    g_effects[size_t(id)] = Effect();
}

int effects_playing() {
    std::lock_guard<std::recursive_mutex> lock(g_lock);
    int n = 0;
    for (const Effect& e : g_effects) n += e.playing;
    return n;
}

void audio_add_source(MixSource source, Channel channel) {
    std::lock_guard<std::recursive_mutex> lock(g_lock);
    for (const Source& s : g_sources)
        if (s.mix == source) return;
    g_sources.push_back({source, channel});
}

void audio_remove_source(MixSource source) {
    std::lock_guard<std::recursive_mutex> lock(g_lock);
    std::erase_if(g_sources, [source](const Source& s) { return s.mix == source; });
}

void audio_set_volume(Channel channel, int volume) {
    volume = std::clamp(volume, 0, 100);
    std::lock_guard<std::recursive_mutex> lock(g_lock);
    g_volume[int(channel)] = volume;
    // Loudness is heard about as the square of the factor: the steps of the
    // setting sound even, and 50 is clearly half as loud.
    float f = float(volume) / 100.0f;
    g_gain[int(channel)] = f * f;
}

int audio_volume(Channel channel) {
    std::lock_guard<std::recursive_mutex> lock(g_lock);
    return g_volume[int(channel)];
}

}  // namespace zel::platform
