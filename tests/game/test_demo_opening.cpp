// The demo's opening night, played headless from the title to Lin's first
// words: the scrolling picture with its rain and music, the village at night
// in the night palette, the lightning and the animation of the castle, the
// dawn, and the village music afterwards; all seen in the captured frames.
#include "game_fixture.h"

#include <algorithm>
#include <cstring>

#include "tools/png_io.h"

#ifdef ZEL_DEMO_GAME

namespace {

fs::path demo_source(const std::string& rel) { return fs::path(ZEL_SOURCE_DIR) / "demo" / rel; }

zel::tools::IndexedImage picture(const fs::path& png) {
    zel::tools::IndexedImage img;
    std::string error;
    EXPECT_TRUE(zel::tools::read_indexed_png(png.string(), img, nullptr, error)) << error;
    return img;
}

zel::tools::Palette gpl(const fs::path& file) {
    zel::tools::Palette p;
    std::string error;
    EXPECT_TRUE(zel::tools::parse_gpl(read_text(file), p, error)) << error;
    return p;
}

// The same colours but for 240 to 254, which the display cycles.
bool same_colours(const zel::tools::Palette& a, const zel::tools::Palette& b) {
    return std::memcmp(a.rgb, b.rgb, 240 * 3) == 0;
}

struct Shown {
    std::vector<uint8_t> pixels;
    zel::tools::Palette palette;
};

}  // namespace

TEST(DemoOpening, TheNightOfTheStormPlaysBeforeTheFirstWords) {
    TempFolder work(false);
    work.write("keys.txt", std::string(kPastTitle) + kPastIntro);
    auto r =
        run_zel({"--headless", "--data", ZEL_DEMO_GAME, "--frames", "3", "--keys", (work.dir / "keys.txt").string(),
                 "--capture", (work.dir / "frames").string(), "--dump-state", (work.dir / "state.json").string()},
                work.dir);
    ASSERT_EQ(r.status, 0) << r.err;
    std::string s = read_text(work.dir / "state.json");
    EXPECT_EQ(dumped(s, "world_frames"), 3) << "the first words were ended by the key";
    EXPECT_EQ(dumped(s, "night"), 0) << "day came";
    EXPECT_EQ(dumped(s, "scene_music"), 1);

    std::vector<fs::path> files;
    for (auto& e : fs::directory_iterator(work.dir / "frames")) files.push_back(e.path());
    std::sort(files.begin(), files.end());
    std::vector<Shown> shown;
    for (const fs::path& f : files) {
        Shown x;
        zel::tools::IndexedImage img;
        std::string error;
        ASSERT_TRUE(zel::tools::read_indexed_png(f.string(), img, &x.palette, error)) << error;
        x.pixels = std::move(img.pixels);
        shown.push_back(std::move(x));
    }
    auto first_showing = [&](const std::vector<uint8_t>& pixels, size_t from = 0) {
        for (size_t i = from; i < shown.size(); i++)
            if (shown[i].pixels == pixels) return i;
        return shown.size();
    };

    // The opening picture's top with the rain's last frame over it ends the
    // scrolling, in the night palette: the view has climbed to the castle.
    std::vector<uint8_t> top = picture(demo_source("pictures/020.png")).pixels;
    zel::tools::IndexedImage rain = picture(demo_source("sprites/030/003.png"));
    ASSERT_EQ(rain.width, 320);
    for (size_t i = 0; i < top.size(); i++)
        if (rain.pixels[i] != 255) top[i] = rain.pixels[i];
    size_t climbed = first_showing(top);
    ASSERT_LT(climbed, shown.size()) << "the castle at the top of the opening picture";
    const zel::tools::Palette night = gpl(demo_source("palettes/000-night.gpl"));
    const zel::tools::Palette day = gpl(demo_source("palettes/000-day.gpl"));
    EXPECT_TRUE(same_colours(shown[climbed].palette, night));

    // The village at night follows: frames of the map in the night palette
    // (the world frames around the first box), then the lightning's flash.
    size_t night_frames = 0, flash = shown.size();
    for (size_t i = climbed + 1; i < shown.size(); i++) {
        if (same_colours(shown[i].palette, night)) night_frames++;
        // A flash shows the whole palette near one pale colour.
        const auto& p = shown[i].palette.rgb;
        if (flash == shown.size() && p[0][2] > 200 && p[100][2] > 200) flash = i;
    }
    EXPECT_GT(night_frames, 20u);
    EXPECT_LT(flash, shown.size()) << "the lightning's flash";

    // The animation from RNG.MKF: its first screen, the bolt, and its last
    // screen with the light in the tower.
    std::vector<fs::path> screens;
    for (auto& e : fs::directory_iterator(demo_source("animations/001"))) screens.push_back(e.path());
    std::sort(screens.begin(), screens.end());
    ASSERT_GE(screens.size(), 4u);
    size_t a0 = first_showing(picture(screens.front()).pixels, flash);
    size_t bolt = first_showing(picture(screens[3]).pixels, flash);
    size_t lit = first_showing(picture(screens.back()).pixels, flash);
    EXPECT_LT(a0, bolt);
    EXPECT_LT(bolt, lit);
    ASSERT_LT(lit, shown.size());
    EXPECT_TRUE(same_colours(shown[lit].palette, night));

    // Then the dawn: the day palette again before the first words.
    size_t dawn = shown.size();
    for (size_t i = lit; i < shown.size() && dawn == shown.size(); i++)
        if (same_colours(shown[i].palette, day)) dawn = i;
    EXPECT_LT(dawn, shown.size());

    // The storm's music over the pictures, silence in the night, the
    // village's at dawn.
    std::vector<std::string> got = media_commands(s);
    std::vector<std::string> want = {
        "open " + std::string(ZEL_DEMO_GAME) + "\\MUSICS\\002.MID type sequencer alias midi",
        "play midi",
        "stop midi",
        "close midi",
        "open " + std::string(ZEL_DEMO_GAME) + "\\MUSICS\\001.MID type sequencer alias midi",
        "play midi",
    };
    size_t at = 0;
    for (const auto& w : want) {
        auto it = std::find(got.begin() + long(at), got.end(), w);
        ASSERT_NE(it, got.end()) << w;
        at = size_t(it - got.begin()) + 1;
    }
}

#endif
