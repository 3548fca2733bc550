// Reading texts aloud: espeak-ng's Mandarin voice synthesises each text
// into our own buffer (never its own sound output), and one mix source
// plays what waits, line after line, so that speech is heard, captured and
// paused with everything else. Synthesis runs on a worker thread of its
// own, so that a long line never holds up the game's frame; a line said in
// place of the others cancels the one being made. Headless runs wait for
// the worker, so that what is captured does not depend on its timing.
// espeak-ng is opened on the first text; a machine without it plays on in
// silence.
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>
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
// Only the worker touches espeak-ng, g_rate and g_made.
int g_rate = 0;
// What the synthesis callback collects.
std::vector<int16_t> g_made;

// Each stop starts a new generation: a line of an older one is dropped,
// and its synthesis given up at the next callback.
std::atomic<uint64_t> g_generation{0};

struct Line {
    std::string text;
    uint64_t generation;
};

// The worker and the lines waiting for it. Made once and never destroyed,
// so that a process ending without closing the platform does not meet a
// running thread in the static destructors.
struct Worker {
    std::mutex lock;
    std::condition_variable wake, idle;
    std::deque<Line> lines;
    bool making = false;  // a line is being synthesised
    bool quit = false;
    std::thread thread;
};
Worker* g_worker = nullptr;

// Under the AudioLock: the mono samples waiting at g_rate, and where the
// mix is in them (32.32 fixed point, so that any rate steps evenly).
std::vector<int16_t> g_queue;
uint64_t g_position = 0;

uint64_t g_making = 0;  // the generation of the line being synthesised

int collect(short* samples, int count, espeak_EVENT*) {
    if (g_generation.load() != g_making) return 1;  // stopped: espeak-ng gives up the line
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

// Synthesises a line and puts it behind what waits to be played, unless a
// stop came in the meantime.
void make(const Line& line) {
    if (!ready()) return;
    g_made.clear();
    g_making = line.generation;
    espeak_lib()->espeak_Synth(line.text.c_str(), line.text.size() + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr,
                               nullptr);
    if (g_made.empty()) return;
    AudioLock lock;
    if (g_generation.load() != line.generation) return;
    // What has been played is dropped before the new line goes behind it.
    size_t played = size_t(g_position >> 32);
    g_queue.erase(g_queue.begin(), g_queue.begin() + long(std::min(played, g_queue.size())));
    g_position &= 0xFFFFFFFFu;
    if (g_queue.size() + g_made.size() > kMaxSeconds * size_t(g_rate)) return;
    g_queue.insert(g_queue.end(), g_made.begin(), g_made.end());
    audio_add_source(mix_speech, Channel::Effects);
}

void work(Worker* w) {
    for (;;) {
        Line line;
        {
            std::unique_lock<std::mutex> hold(w->lock);
            w->wake.wait(hold, [w] { return w->quit || !w->lines.empty(); });
            if (w->quit) return;
            line = std::move(w->lines.front());
            w->lines.pop_front();
            w->making = true;
        }
        make(line);
        {
            std::lock_guard<std::mutex> hold(w->lock);
            w->making = false;
        }
        w->idle.notify_all();
    }
}

}  // namespace

void speech_say(const std::string& utf8, bool after) {
    if (!after) speech_stop();
    if (utf8.empty() || !audio_is_open()) return;
    if (!g_worker) g_worker = new Worker;
    Worker* w = g_worker;
    std::unique_lock<std::mutex> hold(w->lock);
    if (!w->thread.joinable()) {
        w->quit = false;
        try {
            w->thread = std::thread(work, w);
        } catch (const std::system_error&) {
            return;  // no thread to be had: nothing is read, the game goes on
        }
    }
    w->lines.push_back({utf8, g_generation.load()});
    w->wake.notify_one();
    if (config().headless) w->idle.wait(hold, [w] { return w->lines.empty() && !w->making; });
}

void speech_stop() {
    if (g_worker) {
        std::lock_guard<std::mutex> hold(g_worker->lock);
        g_worker->lines.clear();
    }
    AudioLock lock;
    g_generation++;
    g_queue.clear();
    g_position = 0;
    audio_remove_source(mix_speech);
}

bool speech_busy() {
    if (g_worker) {
        std::lock_guard<std::mutex> hold(g_worker->lock);
        if (!g_worker->lines.empty() || g_worker->making) return true;
    }
    AudioLock lock;
    return !g_queue.empty();
}

void speech_close() {
    speech_stop();
    if (!g_worker || !g_worker->thread.joinable()) return;
    {
        std::lock_guard<std::mutex> hold(g_worker->lock);
        g_worker->quit = true;
    }
    g_worker->wake.notify_all();
    g_worker->thread.join();
}

}  // namespace zel::platform
