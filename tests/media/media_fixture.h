// The engine's CD-ROM drive, CD audio and video clips, headless, with a
// disc folder of the test's own and the sound output kept in a file.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/common.h"
#include "engine/internal.h"
#include "engine/platform/platform.h"
#include "engine/testing.h"
#include "engine/zel.h"

namespace fs = std::filesystem;

// A WAV file of a sine tone: 16-bit stereo.
inline std::vector<uint8_t> tone_wave(double seconds, double hertz, int rate = 44100) {
    size_t frames = size_t(seconds * rate);
    std::vector<uint8_t> w(zel::common::kWaveHeaderBytes + frames * 4);
    zel::common::wave_header(w.data(), 2, rate, 16, uint32_t(frames * 4));
    for (size_t i = 0; i < frames; i++) {
        auto v = uint16_t(int16_t(std::sin(double(i) * hertz * 6.2831853 / rate) * 12000));
        zel::common::wr16(w.data() + 44 + 4 * i, v);
        zel::common::wr16(w.data() + 46 + 4 * i, v);
    }
    return w;
}

class MediaTest : public ::testing::Test {
  protected:
    // work/disc is the game disc, work/game the current folder, work/frames
    // the captured pictures and work/heard.wav the sound output.
    static void SetUpTestSuite() {
        if (form_) return;
        char tmpl[] = "/tmp/zel-media-XXXXXX";
        work_ = mkdtemp(tmpl);
        disc_ = work_ / "disc";
        frames_ = work_ / "frames";
        fs::create_directories(disc_);
        fs::create_directories(work_ / "game");
        ASSERT_EQ(chdir((work_ / "game").c_str()), 0);
        heard_ = (work_ / "heard.wav").string();
        static std::string disc, frames;
        disc = disc_.string();
        frames = frames_.string();
        ZelHostConfig c = {};
        c.headless = 1;
        c.disc_dir = disc.c_str();
        c.capture_dir = frames.c_str();
        c.audio_capture = heard_.c_str();
        ASSERT_EQ(zel_host_open(&c), 0) << zel_host_error();
        form_ = zel_form_create("media");
        ASSERT_NE(form_, nullptr);
        ASSERT_EQ(SetMode(form_), 0);
        settimer();
        ASSERT_EQ(InitDSound(form_), 0);
        std::atexit(remove_work);
    }
    // The engine stays open for the process: its display, like the game's,
    // is set once.
    static void remove_work() {
        std::error_code ec;
        fs::remove_all(work_, ec);
    }

    static void write(const fs::path& p, const std::vector<uint8_t>& bytes) {
        fs::create_directories(p.parent_path());
        zel::common::write_whole_file(p.string(), bytes.data(), bytes.size());
    }
    // The commands sent since the last call, one a line.
    static std::string commands() {
        std::string log(size_t(zel_mci_log(nullptr, 0, 0)) + 1, '\0');
        zel_mci_log(log.data(), int32_t(log.size()), 1);
        return log.c_str();
    }
    static std::string status(const char* alias) {
        char reply[32] = {};
        zel_mci_send((std::string("status ") + alias + " mode").c_str(), reply, 30);
        return reply;
    }
    static void ticks(int n) {
        for (int i = 0; i < n; i++) zel::platform::clock_wait();
    }
    static size_t heard_bytes() { return fs::exists(heard_) ? size_t(fs::file_size(heard_)) : 0; }
    // The loudest sample heard from byte `from` up to byte `to` of the sound output.
    static int peak_since(size_t from, size_t to = SIZE_MAX) {
        std::ifstream in(heard_, std::ios::binary);
        std::vector<char> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        int peak = 0;
        for (size_t i = std::max<size_t>(from, 44) & ~size_t(1); i + 1 < b.size() && i + 1 < to; i += 2)
            peak = std::max(peak, std::abs(int(int16_t(zel::common::rd16(reinterpret_cast<uint8_t*>(b.data()) + i)))));
        return peak;
    }

  public:
    static fs::path frames_dir();

  protected:
    static inline void* form_ = nullptr;
    static inline fs::path work_, disc_, frames_;
    static inline std::string heard_;
};
