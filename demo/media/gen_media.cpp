// The demo's sound and pictures in motion, made at build time:
//   - its MIDI music, compiled from the tunes in music/NNN-name.txt;
//   - its sound effects, synthesised here (sounds.mkf);
//   - the opening clips 1 and 2, clip 3 (before a new game) and the closing
//     clips 4, 5 and 6 (the ending), drawn from the demo's own art with
//     their sound rendered from clips/N.txt;
//   - the disc's CD audio tracks, the music rendered through FluidSynth.
//
// usage: demo_media DEMO GEN DISC
//   DEMO  the demo's sources
//   GEN   sources made here for the data compiler: GEN/sounds/NNN.wav and
//         GEN/files/MUSICS/NNN.MID
//   DISC  files for the demo disc: 1.avi to 6.avi, trackNN.flac
//
// Everything is drawn and synthesised by this program; nothing is taken
// from anywhere else.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "common/common.h"
#include "engine/platform/media_write.h"
#include "engine/platform/platform.h"
#include "tools/png_io.h"
#include "tools/tune.h"

namespace {

constexpr int kRate = zel::platform::kAudioRate;
constexpr int kClipW = 288, kClipH = 180, kFps = 15;
constexpr double kPi = 3.14159265358979323846;

bool g_failed = false;

void complain(const std::string& what) {
    std::fprintf(stderr, "demo_media: %s\n", what.c_str());
    g_failed = true;
}

void make_dirs(const std::string& path) {
    std::string at;
    for (size_t i = 0; i <= path.size(); i++) {
        if (i == path.size() || path[i] == '/') {
            if (!at.empty()) mkdir(at.c_str(), 0777);
        }
        if (i < path.size()) at += path[i];
    }
}

std::vector<std::string> list_dir(const std::string& dir, const std::string& suffix) {
    std::vector<std::string> out;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d)) {
            std::string n = e->d_name;
            if (n.size() > suffix.size() && n.compare(n.size() - suffix.size(), suffix.size(), suffix) == 0)
                out.push_back(n);
        }
        closedir(d);
    }
    std::sort(out.begin(), out.end());
    return out;
}

bool compile(const std::string& path, std::vector<uint8_t>& smf) {
    std::vector<uint8_t> text;
    if (!zel::common::read_whole_file(path, text)) {
        complain(path + ": cannot be read");
        return false;
    }
    std::vector<std::string> errors;
    if (!zel::tools::compile_tune(std::string(text.begin(), text.end()), path, smf, errors)) {
        for (const auto& e : errors) complain(e);
        return false;
    }
    return true;
}

// Stereo samples of a tune played through the SoundFont; empty (with a
// word on stderr) when there is no SoundFont to play it with.
std::vector<int16_t> render(const std::vector<uint8_t>& smf, double seconds, const std::string& scratch) {
    std::vector<int16_t> pcm;
    if (zel::platform::soundfont_path().empty() || !zel::platform::midi_render(smf, seconds, pcm, scratch)) {
        std::fprintf(stderr, "demo_media: no General MIDI SoundFont: the clips and CD tracks are silent\n");
        pcm.clear();
    }
    return pcm;
}

// ---- sound effects ----------------------------------------------------------------

// A mono sound at 22050 Hz as a 16-bit wave file.
std::vector<uint8_t> wave_file(const std::vector<float>& s) {
    std::vector<uint8_t> w(zel::common::kWaveHeaderBytes + 2 * s.size());
    zel::common::wave_header(w.data(), 1, 22050, 16, uint32_t(2 * s.size()));
    for (size_t i = 0; i < s.size(); i++) {
        float v = std::max(-1.0f, std::min(1.0f, s[i]));
        zel::common::wr16(w.data() + 44 + 2 * i, uint16_t(int16_t(v * 32000)));
    }
    return w;
}

// One voice of a sound: a tone sweeping from f0 to f1 (or noise when both
// are 0), starting at `at` seconds, with a quick attack and an exponential
// decay.
struct Voice {
    double at, length, f0, f1, level, decay;
    int shape;  // 0 sine, 1 square, 2 triangle, 3 noise
};

std::vector<float> synth(const std::vector<Voice>& voices) {
    const int rate = 22050;
    double total = 0;
    for (const Voice& v : voices) total = std::max(total, v.at + v.length);
    std::vector<float> out(size_t(total * rate) + 1, 0.0f);
    std::mt19937 noise(12345);
    std::uniform_real_distribution<float> white(-1, 1);
    for (const Voice& v : voices) {
        double phase = 0;
        size_t start = size_t(v.at * rate), n = size_t(v.length * rate);
        for (size_t i = 0; i < n && start + i < out.size(); i++) {
            double t = double(i) / rate, u = t / v.length;
            double f = v.f0 + (v.f1 - v.f0) * u;
            phase += f / rate;
            double p = phase - std::floor(phase), s;
            switch (v.shape) {
            case 1: s = p < 0.5 ? 0.6 : -0.6; break;
            case 2: s = 4 * std::abs(p - 0.5) - 1; break;
            case 3: s = white(noise); break;
            default: s = std::sin(2 * kPi * p); break;
            }
            double env = std::min(1.0, t / 0.004) * std::exp(-v.decay * t) * std::min(1.0, (v.length - t) / 0.01);
            out[start + i] += float(s * env * v.level);
        }
    }
    return out;
}

// The sounds the game keeps loaded from the start, and the demo's own.
std::map<int, std::vector<Voice>> effect_recipes() {
    return {
        // 27: the cursor moves: a short wooden tick.
        {27, {{0, 0.05, 1800, 1500, 0.5, 60, 2}, {0, 0.02, 0, 0, 0.15, 120, 3}}},
        // 28: a choice is made: two rising bell notes.
        {28,
         {{0, 0.18, 1046, 1046, 0.5, 14, 0},
          {0.07, 0.25, 1568, 1568, 0.45, 12, 0},
          {0.07, 0.25, 3136, 3136, 0.1, 20, 0}}},
        // 29: back out: a falling blip.
        {29, {{0, 0.12, 900, 500, 0.45, 18, 2}}},
        // 30: not allowed: a low buzz, twice.
        {30, {{0, 0.09, 140, 130, 0.35, 10, 1}, {0.12, 0.09, 140, 130, 0.35, 10, 1}}},
        // 45: a chest opens: a creak and a thump.
        {45, {{0, 0.25, 300, 520, 0.25, 6, 1}, {0.22, 0.15, 90, 60, 0.6, 18, 0}, {0.22, 0.08, 0, 0, 0.3, 40, 3}}},
        // 47: something found: a little rising arpeggio.
        {47,
         {{0, 0.2, 784, 784, 0.4, 10, 2},
          {0.08, 0.2, 988, 988, 0.4, 10, 2},
          {0.16, 0.2, 1175, 1175, 0.4, 10, 2},
          {0.24, 0.45, 1568, 1568, 0.45, 6, 2}}},
        // 61: thunder: a crack, then a long low rumble rolling away.
        {61,
         {{0, 0.25, 0, 0, 0.9, 14, 3},
          {0.05, 1.6, 70, 38, 0.55, 1.8, 2},
          {0.1, 1.5, 0, 0, 0.22, 2.0, 3},
          {0.3, 1.3, 55, 45, 0.4, 2.2, 0}}},
        // 80: a step on wooden boards: a hollow knock.
        {80, {{0, 0.09, 190, 120, 0.55, 38, 2}, {0, 0.03, 0, 0, 0.18, 110, 3}}},
        // 81: a step on stone: a short gritty scuff.
        {81, {{0, 0.07, 0, 0, 0.3, 55, 3}, {0, 0.05, 420, 300, 0.18, 70, 0}}},
        // 82: a door: a creaking swing, then the thud of the leaf.
        {82,
         {{0, 0.42, 210, 330, 0.12, 2.5, 1},
          {0.05, 0.35, 420, 520, 0.05, 4, 1},
          {0.42, 0.25, 85, 50, 0.65, 14, 0},
          {0.42, 0.08, 0, 0, 0.25, 45, 3}}},
        // 83: a hit: a smack of noise over a falling thump.
        {83, {{0, 0.12, 0, 0, 0.4, 30, 3}, {0, 0.18, 170, 60, 0.5, 18, 0}}},
        // 84: fire magic: a rising whoosh with crackles.
        {84,
         {{0, 0.75, 0, 0, 0.32, 3.5, 3},
          {0, 0.6, 180, 620, 0.18, 4, 2},
          {0.12, 0.04, 0, 0, 0.4, 60, 3},
          {0.27, 0.04, 0, 0, 0.35, 60, 3},
          {0.41, 0.05, 0, 0, 0.3, 60, 3}}},
        // 85: frost magic: a crack of ice and glassy chimes falling.
        {85,
         {{0, 0.06, 0, 0, 0.45, 50, 3},
          {0.02, 0.5, 3136, 3136, 0.18, 7, 0},
          {0.09, 0.5, 2637, 2637, 0.18, 7, 0},
          {0.16, 0.55, 2093, 2093, 0.2, 6, 0},
          {0.23, 0.6, 1568, 1480, 0.18, 5, 0}}},
        // 86: thunder magic: a zap, a crack, a short rumble.
        {86,
         {{0, 0.15, 1400, 220, 0.28, 12, 1},
          {0.08, 0.2, 0, 0, 0.65, 16, 3},
          {0.1, 0.9, 65, 40, 0.5, 3, 2},
          {0.15, 0.8, 0, 0, 0.16, 3.5, 3}}},
        // 87: the game is saved: a soft rising chime and its shimmer.
        {87,
         {{0, 0.6, 523, 523, 0.28, 5, 0},
          {0.1, 0.6, 659, 659, 0.28, 5, 0},
          {0.2, 0.7, 784, 784, 0.28, 4.5, 0},
          {0.3, 0.9, 1046, 1046, 0.3, 4, 0},
          {0.3, 0.9, 2093, 2093, 0.06, 5, 0}}},
        // 212: healing: a shimmer of high sines.
        {212,
         {{0, 0.6, 1318, 1760, 0.25, 4, 0}, {0.05, 0.6, 1975, 2637, 0.2, 4, 0}, {0.1, 0.55, 2637, 3520, 0.12, 5, 0}}},
    };
}

void make_sounds(const std::string& gen) {
    make_dirs(gen + "/sounds");
    for (const auto& [n, voices] : effect_recipes()) {
        auto bytes = wave_file(synth(voices));
        char name[32];
        std::snprintf(name, sizeof name, "/sounds/%03d.wav", n);
        if (!zel::common::write_whole_file(gen + name, bytes.data(), bytes.size()))
            complain(gen + name + ": cannot be written");
    }
}

// ---- pictures ---------------------------------------------------------------------

struct Art {
    zel::tools::Palette day, night;
    zel::tools::IndexedImage title, lantern, walker[12], scholar[12], dawn, shore;
};

bool load_art(const std::string& demo, Art& art) {
    std::string error;
    std::vector<uint8_t> text;
    auto palette = [&](const std::string& file, zel::tools::Palette& p) {
        return zel::common::read_whole_file(demo + "/palettes/" + file, text) &&
               zel::tools::parse_gpl(std::string(text.begin(), text.end()), p, error);
    };
    if (!palette("000-day.gpl", art.day) || !palette("000-night.gpl", art.night)) {
        complain("the demo's palettes: " + error);
        return false;
    }
    bool ok = zel::tools::read_indexed_png(demo + "/pictures/002.png", art.title, nullptr, error) &&
              zel::tools::read_indexed_png(demo + "/pictures/022.png", art.dawn, nullptr, error) &&
              zel::tools::read_indexed_png(demo + "/pictures/021.png", art.shore, nullptr, error) &&
              zel::tools::read_indexed_png(demo + "/sprites/006/000.png", art.lantern, nullptr, error);
    for (int f = 0; f < 12 && ok; f++) {
        char name[64];
        std::snprintf(name, sizeof name, "/sprites/001/%03d.png", f);
        ok = zel::tools::read_indexed_png(demo + name, art.walker[f], nullptr, error);
        std::snprintf(name, sizeof name, "/sprites/002/%03d.png", f);
        ok = ok && zel::tools::read_indexed_png(demo + name, art.scholar[f], nullptr, error);
    }
    if (!ok) complain("the demo's art: " + error);
    return ok;
}

struct Frame {
    std::vector<uint32_t> px = std::vector<uint32_t>(size_t(kClipW) * kClipH, 0xFF000000u);
    void fill(uint32_t c) { std::fill(px.begin(), px.end(), c); }
    uint32_t& at(int x, int y) { return px[size_t(y) * kClipW + size_t(x)]; }
};

uint32_t rgb(double r, double g, double b) {
    auto c = [](double v) { return uint32_t(std::max(0.0, std::min(255.0, v))); };
    return 0xFF000000u | c(r) << 16 | c(g) << 8 | c(b);
}

uint32_t shade(const zel::tools::Palette& p, uint8_t index, double light) {
    return rgb(p.rgb[index][0] * light, p.rgb[index][1] * light, p.rgb[index][2] * light);
}

// A window of the picture (left, top, width, height in picture pixels)
// stretched over the whole frame.
void draw_picture(Frame& f, const zel::tools::IndexedImage& pic, const zel::tools::Palette& p, double left, double top,
                  double width, double height, double light) {
    for (int y = 0; y < kClipH; y++) {
        int sy = std::clamp(int(top + (y + 0.5) * height / kClipH), 0, pic.height - 1);
        for (int x = 0; x < kClipW; x++) {
            int sx = std::clamp(int(left + (x + 0.5) * width / kClipW), 0, pic.width - 1);
            f.at(x, y) = shade(p, pic.pixels[size_t(sy) * size_t(pic.width) + size_t(sx)], light);
        }
    }
}

// A sprite scaled by `scale` with its bottom centre at (x, y); index 255 is
// transparent.
void draw_sprite(Frame& f, const zel::tools::IndexedImage& s, const zel::tools::Palette& p, int x, int y, int scale,
                 double light) {
    int left = x - s.width * scale / 2, top = y - s.height * scale;
    for (int sy = 0; sy < s.height * scale; sy++) {
        for (int sx = 0; sx < s.width * scale; sx++) {
            uint8_t i = s.pixels[size_t(sy / scale) * size_t(s.width) + size_t(sx / scale)];
            int fx = left + sx, fy = top + sy;
            if (i != 255 && fx >= 0 && fx < kClipW && fy >= 0 && fy < kClipH) f.at(fx, fy) = shade(p, i, light);
        }
    }
}

// Warm light added around (cx, cy), fading out by radius r.
void glow(Frame& f, double cx, double cy, double r, double strength) {
    if (r <= 0) return;
    for (int y = 0; y < kClipH; y++) {
        for (int x = 0; x < kClipW; x++) {
            double d = std::hypot(x - cx, (y - cy) * 1.1) / r;
            if (d >= 1) continue;
            double a = (1 - d) * (1 - d) * strength;
            uint32_t c = f.at(x, y);
            f.at(x, y) = rgb(((c >> 16) & 255) + 255 * a, ((c >> 8) & 255) + 170 * a, (c & 255) + 70 * a);
        }
    }
}

using Painter = std::function<void(Frame&, double /*t*/, double /*length*/)>;

// Clip 1: darkness, then a lantern is lit and its light spreads.
Painter lantern_lit(const Art& art) {
    return [&art](Frame& f, double t, double length) {
        f.fill(rgb(4, 4, 12));
        double lit = std::clamp((t - 0.4) / 1.6, 0.0, 1.0);
        double flicker = 1 + 0.06 * std::sin(t * 23) + 0.04 * std::sin(t * 37);
        double fade = std::clamp((length - t) / 0.5, 0.0, 1.0);
        // Stars come out as the light grows.
        std::mt19937 stars(7);
        for (int s = 0; s < 60; s++) {
            int x = int(stars() % kClipW), y = int(stars() % (kClipH / 2));
            double twinkle = 0.5 + 0.5 * std::sin(t * 3 + s);
            f.at(x, y) = rgb(150 * lit * twinkle * fade, 150 * lit * twinkle * fade, 190 * lit * twinkle * fade);
        }
        draw_sprite(f, art.lantern, art.day, kClipW / 2, kClipH - 8, 3, (0.15 + 0.85 * lit) * fade);
        glow(f, kClipW / 2, kClipH - 8 - 40 * 3 + 12, 150 * lit * flicker, 0.55 * lit * fade);
    };
}

// Clip 2: the title picture rises out of the dark while the lantern-bearer
// walks along the shore.
Painter title_rises(const Art& art) {
    return [&art](Frame& f, double t, double length) {
        double light = std::clamp(t / 1.5, 0.0, 1.0);
        draw_picture(f, art.title, art.day, 16, 10, 288, 180, light);
        double x = -20 + (kClipW + 40) * t / length;
        int step = int(t * 8) % 4;
        int frame = 3 * 3 + (step == 0 ? 1 : step == 2 ? 2 : 0);  // walking down-right
        draw_sprite(f, art.walker[frame], art.day, int(x), 178, 2, light);
    };
}

// Clip 3: night falls on the valley; the view closes in on the castle and
// goes dark.
Painter night_falls(const Art& art) {
    return [&art](Frame& f, double t, double length) {
        double u = t / length;
        double zoom = 1 - 0.45 * u * u;
        double cx = 160 + (250 - 160) * u, cy = 100 + (105 - 100) * u;
        double w = 288 * zoom, h = 180 * zoom;
        double light = std::clamp((length - t) / 1.0, 0.0, 1.0);
        draw_picture(f, art.title, art.night, cx - w / 2, cy - h / 2, w, h, light);
    };
}

// Clip 4: Vantaro at dawn; the view closes in on the tall tower while the
// light in its window grows.
Painter tower_lit(const Art& art) {
    return [&art](Frame& f, double t, double length) {
        double u = t / length, ease = u * u * (3 - 2 * u);
        double w = 320 - 200 * ease, h = 200 - 125 * ease;
        double cx = 160 + (206 - 160) * ease, cy = 100 + (62 - 100) * ease;
        double light = std::clamp(t / 0.8, 0.0, 1.0);
        draw_picture(f, art.dawn, art.day, cx - w / 2, cy - h / 2, w, h, light);
        // The window at (206, 45) of the picture, where the frame shows it.
        double wx = (206 - (cx - w / 2)) * kClipW / w, wy = (45 - (cy - h / 2)) * kClipH / h;
        glow(f, wx, wy, (20 + 50 * ease) * (1 + 0.05 * std::sin(t * 19)), 0.45 * light);
    };
}

// Clip 5: in the evening Lin and Qiu walk home along the shore, past the
// lantern post, the lake behind them.
Painter walk_home(const Art& art) {
    return [&art](Frame& f, double t, double length) {
        double light = std::clamp(t / 0.6, 0.0, 1.0) * std::clamp((length - t) / 0.6, 0.0, 1.0);
        draw_picture(f, art.shore, art.day, 0, 60, 320, 140, light);
        int step = int(t * 8) % 4;
        int stride = step == 0 ? 1 : step == 2 ? 2 : 0;
        double x = kClipW + 30 - (kClipW + 90) * t / length;  // walking left, towards the village
        draw_sprite(f, art.walker[0 * 3 + stride], art.day, int(x), 172, 2, light);
        draw_sprite(f, art.scholar[0 * 3 + (stride == 0 ? 0 : 3 - stride)], art.day, int(x + 44), 176, 2, light);
    };
}

// Clip 6, the end: Vantaro at dusk from the title picture, every window
// lit, the view drawing back from the tall tower over the castle and the
// water (and clear of the title's menu pane), then the dark.
Painter the_end(const Art& art) {
    return [&art](Frame& f, double t, double length) {
        double u = std::clamp(t / (length - 1.0), 0.0, 1.0), ease = u * u * (3 - 2 * u);
        double w = 56 + 54 * ease, h = 35 + 33.75 * ease;
        double cx = 252 + (265 - 252) * ease, cy = 88 + (100 - 88) * ease;
        double light = std::clamp((length - t) / 1.0, 0.0, 1.0);
        draw_picture(f, art.title, art.night, cx - w / 2, cy - h / 2, w, h, light);
    };
}

// Writes a clip: `length` seconds of pictures from the painter, with the
// rendered tune as its sound, faded out over its last half second.
void make_clip(const std::string& path, double length, const Painter& paint, const std::vector<uint8_t>& smf,
               const std::string& scratch) {
    std::vector<int16_t> pcm = render(smf, length + 1, scratch);
    size_t frames = size_t(length * kRate);
    pcm.resize(2 * frames, 0);
    for (size_t i = 0; i < frames; i++) {
        double left = double(frames - i) / kRate;
        if (left < 0.5)
            for (int c = 0; c < 2; c++) pcm[2 * i + size_t(c)] = int16_t(pcm[2 * i + size_t(c)] * left / 0.5);
    }
    std::string error;
    zel::platform::ClipWriter* w = zel::platform::clip_writer_open(path, kClipW, kClipH, kFps, true, error);
    if (!w) {
        complain(path + ": " + error);
        return;
    }
    Frame f;
    int pictures = int(length * kFps);
    size_t per_picture = size_t(kRate / kFps);
    bool ok = true;
    for (int p = 0; p < pictures && ok; p++) {
        paint(f, double(p) / kFps, length);
        ok = zel::platform::clip_writer_picture(w, f.px.data()) &&
             zel::platform::clip_writer_sound(w, pcm.data() + 2 * per_picture * size_t(p), per_picture);
    }
    if (!zel::platform::clip_writer_finish(w, error) || !ok) complain(path + ": " + error);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: demo_media DEMO GEN DISC\n");
        return 2;
    }
    std::string demo = argv[1], gen = argv[2], disc = argv[3];
    std::string scratch = gen + "/render.raw";
    make_dirs(gen + "/files/MUSICS");
    make_dirs(disc);
    std::string error;

    // The music, by number: NNN-name.txt becomes MUSICS/NNN.MID.
    std::map<int, std::vector<uint8_t>> music;
    for (const auto& name : list_dir(demo + "/music", ".txt")) {
        int n = std::atoi(name.c_str());
        std::vector<uint8_t> smf;
        if (n <= 0 || !compile(demo + "/music/" + name, smf)) {
            if (n <= 0) complain(demo + "/music/" + name + ": the name must start with the music number");
            continue;
        }
        char file[64];
        std::snprintf(file, sizeof file, "/files/MUSICS/%03d.MID", n);
        if (!zel::common::write_whole_file(gen + file, smf.data(), smf.size()))
            complain(gen + file + ": cannot be written");
        music[n] = smf;
    }

    make_sounds(gen);

    Art art;
    if (load_art(demo, art)) {
        struct ClipSpec {
            int number;
            double length;
            Painter paint;
        } clips[] = {{1, 3.0, lantern_lit(art)}, {2, 3.5, title_rises(art)}, {3, 3.0, night_falls(art)},
                     {4, 3.5, tower_lit(art)},   {5, 4.0, walk_home(art)},   {6, 4.0, the_end(art)}};
        for (const auto& c : clips) {
            std::vector<uint8_t> smf;
            if (compile(demo + "/clips/" + std::to_string(c.number) + ".txt", smf))
                make_clip(disc + "/" + std::to_string(c.number) + ".avi", c.length, c.paint, smf, scratch);
        }
    }

    // The disc's audio tracks: track 2 is the village music, track 3 the
    // title's (track 1 of a game disc holds its files).
    const std::pair<int, int> tracks[] = {{2, 1}, {3, 4}};
    for (auto [track, number] : tracks) {
        if (!music.count(number)) continue;
        std::vector<int16_t> pcm = render(music[number], 120, scratch);
        if (pcm.empty()) pcm.assign(2 * kRate, 0);  // no SoundFont: a second of silence keeps the disc whole
        char name[32];
        std::snprintf(name, sizeof name, "/track%02d.flac", track);
        if (!zel::platform::sound_file_write(disc + name, pcm.data(), pcm.size() / 2, error))
            complain(disc + name + ": " + error);
    }
    std::remove(scratch.c_str());
    return g_failed ? 1 : 0;
}
