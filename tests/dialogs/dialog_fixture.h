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
        ASSERT_EQ(zel::abi::zel_host_open(&c), 0) << zel::abi::zel_host_error();
        void* form = zel::abi::zel_form_create("dialogs");
        ASSERT_NE(form, nullptr);
        ASSERT_EQ(zel::abi::SetMode(form), 0);
        zel::abi::settimer();
        ASSERT_EQ(zel::abi::InitInput(nullptr, form), 0);
        ASSERT_EQ(chdir(ZEL_DEMO_GAME), 0);
        zel::game::load_tables();
        zel::game::handles.msg = zel::game::open_game_file("M.MSG", false);
        ASSERT_GE(zel::game::handles.msg, 0);
        zel::game::load_palette(0);
        zel::abi::intpate(zel::game::current_palette());
        opened_ = true;
    }

    void SetUp() override {
        if (access(kPinnedFont, R_OK) != 0) GTEST_SKIP() << kPinnedFont << " is missing (fonts-wqy-zenhei)";
        keys("");
        zel::game::draw_target = nullptr;
        zel::game::reset_dialog_state();
        zel::game::dialog.screen_saved = zel::game::dialog.restore_after = 0;
        zel::game::dialog.skip_delay = false;
        zel::game::globals.char_delay = 3;
        std::memset(zel::game::buffers.picture, 0, 64000);
        zel::abi::popscr(zel::game::buffers.picture);
    }

    // Loads a key script (its times count from now).
    static void keys(const std::string& script) {
        std::string path = capture_dir_ + "/keys.txt";
        std::ofstream(path) << script;
        ASSERT_EQ(zel::abi::zel_host_keys(path.c_str()), 0) << zel::abi::zel_host_error();
    }

    static std::vector<uint8_t> screen() {
        std::vector<uint8_t> s(64000);
        zel::abi::pushscr(s.data());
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
        zel::game::text_buffer[0] = uint8_t(bytes.size());
        std::memcpy(zel::game::text_buffer + 1, bytes.data(), bytes.size());
        zel::game::text_buffer[1 + bytes.size()] = 0;
    }

    // The indices of a captured picture; empty when there is none.
    static std::vector<uint8_t> captured(const std::string& name) {
        zel::tools::IndexedImage img;
        std::string error;
        if (!zel::tools::read_indexed_png(capture_dir_ + "/" + name + ".png", img, nullptr, error)) return {};
        return img.pixels;
    }

    static inline bool opened_ = false;
    static inline std::string capture_dir_;
};
