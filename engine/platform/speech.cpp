// Reading texts aloud: espeak-ng's Mandarin voice synthesises each text
// into our own buffer (never its own sound output), and one mix source
// plays what waits, line after line, so that speech is heard, captured and
// paused with everything else. espeak-ng is opened on the first text; a
// machine without it plays on in silence.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "common/words.h"
#include "engine/platform/media_libs.h"
#include "engine/platform/platform_internal.h"

namespace zel::platform {

namespace {

constexpr const char* kVoice = "cmn";
// Words a minute: a little slower than espeak's 175, for lines read once.
constexpr int kWordsPerMinute = 150;
// More than this waiting (in seconds) is not kept: a stuck dialog must not
// fill the memory.
constexpr size_t kMaxSeconds = 120;

// Set up once; 0 until then, -1 when espeak-ng is missing or has no voice.
int g_rate = 0;
// What the synthesis callback collects (the synthesis runs on one thread).
std::vector<int16_t> g_made;

// Under the AudioLock: the mono samples waiting at g_rate, and where the
// mix is in them (32.32 fixed point, so that any rate steps evenly).
std::vector<int16_t> g_queue;
uint64_t g_position = 0;

int collect(short* samples, int count, espeak_EVENT*) {
    if (samples && count > 0) g_made.insert(g_made.end(), samples, samples + count);
    return 0;
}

bool ready() {
    if (g_rate != 0) return g_rate > 0;
    g_rate = -1;
    const EspeakLib* lib = espeak_lib();
    if (!lib) return false;
    int rate = lib->espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 200, nullptr, espeakINITIALIZE_DONT_EXIT);
    if (rate <= 0) {
        std::fprintf(stderr, "%s", _("zel: espeak-ng cannot start; nothing is read aloud\n"));
        return false;
    }
    if (lib->espeak_SetVoiceByName(kVoice) != EE_OK) {
        std::fprintf(stderr, _("zel: espeak-ng has no %s voice; nothing is read aloud\n"), kVoice);
        return false;
    }
    lib->espeak_SetParameter(espeakRATE, kWordsPerMinute, 0);
    lib->espeak_SetSynthCallback(collect);
    g_rate = rate;
    return true;
}

void mix_speech(float* mix, int frames) {
    const uint64_t step = (uint64_t(g_rate) << 32) / uint64_t(kAudioRate);
    const size_t count = g_queue.size();
    for (int i = 0; i < frames; i++) {
        size_t at = size_t(g_position >> 32);
        if (at + 1 >= count) {
            g_queue.clear();
            g_position = 0;
            audio_remove_source(mix_speech);
            return;
        }
        float t = float(g_position & 0xFFFFFFFFu) * (1.0f / 4294967296.0f);
        float v = (float(g_queue[at]) * (1.0f - t) + float(g_queue[at + 1]) * t) * (1.0f / 32768.0f);
        mix[2 * i] += v;
        mix[2 * i + 1] += v;
        g_position += step;
    }
}

}  // namespace

void speech_say(const std::string& utf8, bool after) {
    if (!after) speech_stop();
    if (utf8.empty() || !audio_is_open() || !ready()) return;
    g_made.clear();
    espeak_lib()->espeak_Synth(utf8.c_str(), utf8.size() + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr, nullptr);
    if (g_made.empty()) return;
    AudioLock lock;
    // What has been played is dropped before the new line goes behind it.
    size_t played = size_t(g_position >> 32);
    g_queue.erase(g_queue.begin(), g_queue.begin() + long(std::min(played, g_queue.size())));
    g_position &= 0xFFFFFFFFu;
    if (g_queue.size() + g_made.size() > kMaxSeconds * size_t(g_rate)) return;
    g_queue.insert(g_queue.end(), g_made.begin(), g_made.end());
    audio_add_source(mix_speech, Channel::Effects);
}

void speech_stop() {
    AudioLock lock;
    g_queue.clear();
    g_position = 0;
    audio_remove_source(mix_speech);
}

bool speech_busy() {
    AudioLock lock;
    return !g_queue.empty();
}

}  // namespace zel::platform
