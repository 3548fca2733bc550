// The game's dialog routines run in this process against the engine
// library, headless, on the demo game's data: its interface sprites, word
// list, messages and portraits. Keys come from key scripts loaded while the
// test runs; `capture NAME` lines of a script keep the screen as it is then.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "game/core/dialogs.h"
#include "game/core/archives.h"
#include "game/core/engine.h"
#include "game/core/view.h"
#include "game/core/state.h"
#include "tools/png_io.h"

namespace fs = std::filesystem;

// The font the reference frames are drawn with (Debian's fonts-wqy-zenhei).
inline const char kPinnedFont[] = "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc";

class DialogTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (opened_) return;
        char tmpl[] = "/tmp/zel-dialogs-XXXXXX";
        capture_dir_ = mkdtemp(tmpl);
        // Every test runs in a process of its own: each takes its folder along.
        std::atexit([] {
            std::error_code ec;
            fs::remove_all(capture_dir_, ec);
        });
        ZelHostConfig c = {};
        c.headless = 1;
        c.capture_dir = capture_dir_.c_str();
        c.font_file = kPinnedFont;
        c.codepage = "GBK";
        ASSERT_EQ(eng::zel_host_open(&c), 0) << eng::zel_host_error();
        void* form = eng::zel_form_create("dialogs");
        ASSERT_NE(form, nullptr);
        ASSERT_EQ(eng::SetMode(form), 0);
        eng::settimer();
        ASSERT_EQ(eng::InitInput(nullptr, form), 0);
        ASSERT_EQ(chdir(ZEL_DEMO_GAME), 0);
        zg::load_tables();
        zg::H.msg = zg::open_game_file("M.MSG", false);
        ASSERT_GE(zg::H.msg, 0);
        zg::load_palette(0);
        eng::intpate(zg::current_palette());
        opened_ = true;
    }

    void SetUp() override {
        if (access(kPinnedFont, R_OK) != 0) GTEST_SKIP() << kPinnedFont << " is missing (fonts-wqy-zenhei)";
        keys("");
        zg::draw_target = nullptr;
        zg::reset_dialog_state();
        zg::dialog.screen_saved = zg::dialog.restore_after = 0;
        zg::dialog.skip_delay = false;
        zg::G.char_delay = 3;
        std::memset(zg::B.picture, 0, 64000);
        eng::popscr(zg::B.picture);
    }

    // Loads a key script (its times count from now).
    static void keys(const std::string& script) {
        std::string path = capture_dir_ + "/keys.txt";
        std::ofstream(path) << script;
        ASSERT_EQ(eng::zel_host_keys(path.c_str()), 0) << eng::zel_host_error();
    }

    static std::vector<uint8_t> screen() {
        std::vector<uint8_t> s(64000);
        eng::pushscr(s.data());
        return s;
    }

    // Pixels of colour v inside [x0, x1) x [y0, y1).
    static int count(const std::vector<uint8_t>& s, uint8_t v, int x0 = 0, int y0 = 0, int x1 = 320, int y1 = 200) {
        int n = 0;
        for (int y = y0; y < y1; y++)
            for (int x = x0; x < x1; x++) n += s[size_t(y * 320 + x)] == v;
        return n;
    }
    // Pixels that differ between two pictures inside the rectangle.
    static int changed(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int x0 = 0, int y0 = 0,
                       int x1 = 320, int y1 = 200) {
        int n = 0;
        for (int y = y0; y < y1; y++)
            for (int x = x0; x < x1; x++) n += a[size_t(y * 320 + x)] != b[size_t(y * 320 + x)];
        return n;
    }
    // Puts bytes into the text buffer as if read from M.MSG.
    static void set_text(const std::string& bytes) {
        zg::text_buffer[0] = uint8_t(bytes.size());
        std::memcpy(zg::text_buffer + 1, bytes.data(), bytes.size());
        zg::text_buffer[1 + bytes.size()] = 0;
    }

    // The indices of a captured picture; empty when there is none.
    static std::vector<uint8_t> captured(const std::string& name) {
        ztool::IndexedImage img;
        std::string error;
        if (!ztool::read_indexed_png(capture_dir_ + "/" + name + ".png", img, nullptr, error)) return {};
        return img.pixels;
    }

    static inline bool opened_ = false;
    static inline std::string capture_dir_;
};
