// The presentation, sound and general script operations, run from small
// scripts in this process against the engine library, headless, on a small
// game folder written here: palettes, pictures, an animation, a sprite set,
// a map of one tile, music files. Every presentation (a composed frame, a
// palette set) is captured as a PNG with its palette, and the commands the
// music control sends are read from the media command service.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "common/common.h"
#include "common/mkf.h"
#include "game/script/ops.h"
#include "game/script/script.h"
#include "game/core/engine.h"
#include "game/core/music.h"
#include "game/shell/shell.h"
#include "game/core/state.h"
#include "smf_fixture.h"
#include "sprite_fixture.h"
#include "tools/blockpack.h"
#include "tools/png_io.h"
#include "tools/sprite_codec.h"
#include "tools/zasm.h"

namespace fs = std::filesystem;
using Screen = std::vector<uint8_t>;

// Full-screen picture p of the folder: a pattern of its own, every row
// different, no two pictures alike.
inline Screen test_picture(int p) {
    Screen s(64000);
    for (int y = 0; y < 200; y++)
        for (int x = 0; x < 320; x++) s[size_t(y * 320 + x)] = uint8_t((x / 8 + 3 * y + 37 * p) % 240);
    return s;
}

// Palette entry 0: a day palette and a darker night one; entry 1 another.
inline std::vector<uint8_t> test_palettes(int which) {
    std::vector<uint8_t> pal(1536);
    for (int i = 0; i < 256; i++) {
        int level = i & 15, ramp = i >> 4;
        uint8_t day[3] = {uint8_t(level * 4), uint8_t(ramp * 4), uint8_t(63 - level * 3)};
        // The colours the display cycles are all one: cycling shows nothing.
        if (i >= 240) day[0] = day[1] = day[2] = 40;
        if (which == 1) day[0] = uint8_t(63 - day[0]);
        for (int c = 0; c < 3; c++) {
            pal[size_t(3 * i + c)] = day[c];
            pal[size_t(768 + 3 * i + c)] = uint8_t(day[c] / 2);
        }
    }
    return pal;
}

// An animation: the first frame draws screen 0 whole, each next one turns
// the screen before it into the next; `ended` adds the empty frame that
// ends it.
inline std::vector<uint8_t> test_animation(const std::vector<Screen>& screens, bool ended) {
    std::vector<std::vector<uint8_t>> frames;
    Screen before(64000);
    for (size_t i = 0; i < 64000; i++) before[i] = uint8_t(~screens[0][i]);
    for (const Screen& s : screens) {
        frames.push_back(packed(zel::tools::encode_delta(before.data(), s.data())));
        before = s;
    }
    if (ended) frames.push_back({});
    return zel::common::mkf_build(frames);
}

class ShowTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        if (opened_) return;
        char tmpl[] = "/tmp/zel-show-XXXXXX";
        dir_ = mkdtemp(tmpl);
        // Every test runs in a process of its own: each takes its folder along.
        std::atexit([] {
            std::error_code ec;
            fs::remove_all(dir_, ec);
        });
        ASSERT_EQ(chdir(dir_.c_str()), 0);
        write_game();
        ZelHostConfig c = {};
        c.headless = 1;
        std::string frames = (dir_ / "frames").string();
        c.capture_dir = frames.c_str();  // the host keeps its own copy
        ASSERT_EQ(zel::abi::zel_host_open(&c), 0) << zel::abi::zel_host_error();
        form_ = zel::abi::zel_form_create("show");
        ASSERT_NE(form_, nullptr);
        ASSERT_EQ(zel::abi::SetMode(form_), 0);
        ASSERT_EQ(zel::abi::InitInput(nullptr, form_), 0);
        zel::abi::settimer();
        sound_ = zel::abi::InitDSound(form_) == 0;
        zel::game::handles.mgo = zel::game::open_game_file("MGO.MKF", false);
        zel::game::handles.rng = zel::game::open_game_file("RNG.MKF", false);
        opened_ = true;
    }

    static void write_game() {
        auto write = [](const char* name, const std::vector<uint8_t>& b) {
            zel::common::write_whole_file((dir_ / name).string(), b.data(), b.size());
        };
        write("PAT.MKF", zel::common::mkf_build({test_palettes(0), test_palettes(1)}));
        std::vector<std::vector<uint8_t>> pictures;
        for (int p = 0; p < 8; p++) pictures.push_back(packed(test_picture(p)));
        write("FBP.MKF", zel::common::mkf_build(pictures));
        write("RNG.MKF",
              zel::common::mkf_build({test_animation({test_picture(4), test_picture(5), test_picture(6)}, true),
                                      test_animation({test_picture(4), test_picture(5)}, false)}));
        // Sprite set 1: three frames of 8 x 8 in colours 250, 251, 252.
        write("MGO.MKF",
              zel::common::mkf_build(
                  {{}, packed(sprite_set({flat_sprite(8, 8, 250), flat_sprite(8, 8, 251), flat_sprite(8, 8, 252)}))}));
        // Map 1: every cell's lower tile is tile 0, a diamond's box in colour 100.
        std::vector<uint8_t> map(65536, 0);
        write("MAP.MKF", zel::common::mkf_build({{}, packed(map)}));
        write("GOP.MKF", zel::common::mkf_build({{}, sprite_set({flat_sprite(32, 15, 100)})}));
        fs::create_directories(dir_ / "MUSICS");
        for (int n : {5, 6, 12}) {
            char name[32];
            std::snprintf(name, sizeof name, "MUSICS/%03d.MID", n);
            write(name, make_smf(8));
        }
    }

    void SetUp() override {
        using namespace zel::game;
        std::memset(static_cast<void*>(&tables), 0, sizeof tables);
        std::memset(static_cast<void*>(&working), 0, sizeof working);
        std::memset(static_cast<void*>(&buffers), 0, sizeof buffers);
        std::memset(static_cast<void*>(&globals), 0, sizeof globals);
        map_view = MapView{};
        globals.chase_factor = 1;
        globals.party_screen_x = 160;
        globals.party_screen_y = 112;
        globals.current_scene = globals.next_scene = 1;
        tables.scenes[1].map = 1;
        tables.last_script = -1;
        std::snprintf(globals.game_folder, sizeof globals.game_folder, "%s", dir_.c_str());
        globals.sound_available = globals.effects_available = globals.music_on = globals.effects_on = sound_;
        stop_midi();
        stop_cd();
        music = {};
        load_palette(0);
        zel::abi::intpate(current_palette());
        globals.loaded_map = 0;
        load_scene_map(1);
        redraw_background();
        present_world_frame(0);
        commands();
        clear_frames();
    }

    // Assembles the source into the script table (after a stop at 0).
    void load(const std::string& source) {
        zel::tools::AsmResult r = zel::tools::assemble({{"test.zs", "    stop\n" + source}});
        ASSERT_TRUE(r.ok()) << (r.errors.empty() ? "" : r.errors[0].text());
        for (size_t i = 0; i < r.entries.size(); i++) zel::game::tables.scripts[i] = r.entries[i];
        zel::game::tables.last_script = int32_t(r.entries.size()) - 1;
        labels_ = r.labels;
    }
    // Runs the script at `label`; returns the address it stopped at. The
    // frames counted start with it.
    uint16_t run_at(const std::string& label, int16_t object = 0) {
        clear_frames();
        uint16_t address = at(label);
        zel::game::run_script(object, address);
        return address;
    }
    uint16_t run(const std::string& source, const std::string& label = "start") {
        load(source);
        return run_at(label);
    }
    uint16_t at(const std::string& label) {
        auto it = labels_.find(label);
        EXPECT_NE(it, labels_.end()) << label;
        return it == labels_.end() ? 0 : uint16_t(it->second);
    }

    // The frames shown since the last clear, oldest first. The window shows
    // what was presented when the game next waits, as it does sooner or
    // later after every operation: a wait of no ticks comes first here. The
    // display shows the screen again whenever it has cycled its colours
    // (240 to 254, all one colour here): a frame that shows what the one
    // before it showed is not counted, so neither are two equal frames in
    // a row.
    static std::vector<fs::path> frames() {
        zel::abi::wtime(0);
        std::vector<fs::path> out;
        std::string last = baseline_;
        for (const fs::path& p : captures()) {
            std::string bytes = read_file(p);
            if (bytes == last) continue;
            out.push_back(p);
            last = std::move(bytes);
        }
        return out;
    }
    static void clear_frames() {
        zel::abi::wtime(0);
        auto all = captures();
        if (!all.empty()) baseline_ = read_file(all.back());
        for (const fs::path& p : all) fs::remove(p);
    }
    static std::vector<fs::path> captures() {
        std::vector<fs::path> out;
        if (!fs::exists(dir_ / "frames")) return out;
        for (auto& e : fs::directory_iterator(dir_ / "frames")) out.push_back(e.path());
        std::sort(out.begin(), out.end());
        return out;
    }
    static std::string read_file(const fs::path& p) {
        std::vector<uint8_t> b;
        zel::common::read_whole_file(p.string(), b);
        return std::string(b.begin(), b.end());
    }
    // The pictures shown since the last clear, each differing from the one
    // before it, and the palettes likewise.
    static std::vector<Screen> pictures() {
        std::vector<Screen> out;
        for (const fs::path& p : frames()) out.push_back(pixels_of(p));
        return distinct(out);
    }
    static std::vector<std::vector<uint8_t>> palettes() {
        std::vector<std::vector<uint8_t>> out;
        for (const fs::path& p : frames()) out.push_back(palette_of(p));
        return distinct(out);
    }
    // The list without the entries equal to the one before them (the first
    // compared with `before` when given).
    template <class T>
    static std::vector<T> distinct(const std::vector<T>& v, const T* before = nullptr) {
        std::vector<T> out;
        for (const T& x : v) {
            const T* last = out.empty() ? before : &out.back();
            if (!last || !(x == *last)) out.push_back(x);
        }
        return out;
    }
    static Screen pixels_of(const fs::path& png) {
        zel::tools::IndexedImage img;
        std::string error;
        EXPECT_TRUE(zel::tools::read_indexed_png(png.string(), img, nullptr, error)) << error;
        return img.pixels;
    }
    // The colours shown with a frame, as 6-bit game components.
    static std::vector<uint8_t> palette_of(const fs::path& png) {
        zel::tools::IndexedImage img;
        zel::tools::Palette pal;
        std::string error;
        EXPECT_TRUE(zel::tools::read_indexed_png(png.string(), img, &pal, error)) << error;
        std::vector<uint8_t> out(768);
        zel::tools::palette_to_game(pal, out.data());
        return out;
    }
    static std::vector<uint8_t> palette(const uint8_t* p) { return std::vector<uint8_t>(p, p + 768); }
    static std::vector<uint8_t> scaled(const uint8_t* p, int factor) {
        std::vector<uint8_t> out(768);
        for (int i = 0; i < 768; i++) out[size_t(i)] = uint8_t(p[i] * factor / 64);
        return out;
    }
    static Screen screen() {
        Screen s(64000);
        zel::abi::pushscr(s.data());
        return s;
    }
    static Screen scene_image() { return Screen(zel::game::buffers.picture, zel::game::buffers.picture + 64000); }

    // The media commands sent since the last call.
    static std::vector<std::string> commands() {
        std::string log(size_t(zel::abi::zel_mci_log(nullptr, 0, 0)) + 1, '\0');
        zel::abi::zel_mci_log(log.data(), int32_t(log.size()), 1);
        std::vector<std::string> out;
        size_t at = 0;
        for (size_t nl; (nl = log.find('\n', at)) != std::string::npos; at = nl + 1)
            out.push_back(log.substr(at, nl - at));
        return out;
    }
    // The game's clock in ticks.
    static long ticks() { return long(zel::abi::zel_host_clock() / 10); }

    std::map<std::string, uint32_t> labels_;
    static inline bool opened_ = false, sound_ = false;
    static inline fs::path dir_;
    static inline std::string baseline_;
    static inline void* form_ = nullptr;
};
