// The engine's CD-ROM drive, CD audio and video clips, headless, with a
// disc folder of the test's own and the sound output kept in a file.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/common.h"
#include "engine/internal.h"
#include "engine/platform/platform.h"
#include "engine/zel.h"

namespace fs = std::filesystem;

// A WAV file of a sine tone: 16-bit stereo.
inline std::vector<uint8_t> tone_wave(double seconds, double hertz, int rate = 44100) {
    size_t frames = size_t(seconds * rate);
    std::vector<uint8_t> w(44 + frames * 4);
    std::memcpy(w.data(), "RIFF", 4);
    zc::wr32(w.data() + 4, uint32_t(w.size() - 8));
    std::memcpy(w.data() + 8, "WAVEfmt ", 8);
    zc::wr32(w.data() + 16, 16);
    zc::wr16(w.data() + 20, 1);
    zc::wr16(w.data() + 22, 2);
    zc::wr32(w.data() + 24, uint32_t(rate));
    zc::wr32(w.data() + 28, uint32_t(rate * 4));
    zc::wr16(w.data() + 32, 4);
    zc::wr16(w.data() + 34, 16);
    std::memcpy(w.data() + 36, "data", 4);
    zc::wr32(w.data() + 40, uint32_t(frames * 4));
    for (size_t i = 0; i < frames; i++) {
        auto v = uint16_t(int16_t(std::sin(double(i) * hertz * 6.2831853 / rate) * 12000));
        zc::wr16(w.data() + 44 + 4 * i, v);
        zc::wr16(w.data() + 46 + 4 * i, v);
    }
    return w;
}

class MediaTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (form_) return;
        char tmpl[] = "/tmp/zel-disc-XXXXXX";
        disc_ = mkdtemp(tmpl);
        heard_ = (disc_ / "heard.raw.wav").string();
        static std::string disc = disc_.string();
        ZelHostConfig c = {};
        c.headless = 1;
        c.disc_dir = disc.c_str();
        c.audio_capture = heard_.c_str();
        ASSERT_EQ(zel_host_open(&c), 0) << zel_host_error();
        form_ = zel_form_create("media");
        ASSERT_NE(form_, nullptr);
        ASSERT_EQ(SetMode(form_), 0);
        settimer();
        ASSERT_EQ(InitDSound(form_), 0);
    }
    static void TearDownTestSuite() {
        zel_host_close();
        fs::remove_all(disc_);
        form_ = nullptr;
    }

    static void write(const fs::path& p, const std::vector<uint8_t>& bytes) {
        fs::create_directories(p.parent_path());
        zc::write_whole_file(p.string(), bytes.data(), bytes.size());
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
        for (int i = 0; i < n; i++) zplat::clock_wait();
    }
    static size_t heard_bytes() { return fs::exists(heard_) ? size_t(fs::file_size(heard_)) : 0; }
    // The loudest sample heard from byte `from` of the sound output on.
    static int peak_since(size_t from) {
        std::ifstream in(heard_, std::ios::binary);
        std::vector<char> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        int peak = 0;
        for (size_t i = std::max<size_t>(from, 44) & ~size_t(1); i + 1 < b.size(); i += 2)
            peak = std::max(peak, std::abs(int(int16_t(zc::rd16(reinterpret_cast<uint8_t*>(b.data()) + i)))));
        return peak;
    }

    static inline void* form_ = nullptr;
    static inline fs::path disc_;
    static inline std::string heard_;
};
