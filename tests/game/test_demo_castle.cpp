// A game saved in the castle of Vantaro and continued from the title comes
// back in the castle's colours. A save keeps day or night but not which
// palette was loaded, and a loaded game runs no enter script, so the
// castle's own objects load its palette again.
#include "game_fixture.h"
#include "demo_copy.h"

#include <algorithm>
#include <cstring>

#include "game/shell/saves.h"
#include "game/core/state.h"
#include "tools/png_io.h"

#ifdef ZEL_DEMO_GAME

namespace {

fs::path demo_source(const std::string& rel) { return fs::path(ZEL_SOURCE_DIR) / "demo" / rel; }

zel::tools::Palette palette_file(const std::string& rel) {
    zel::tools::Palette p;
    std::string error;
    EXPECT_TRUE(zel::tools::parse_gpl(read_text(demo_source(rel)), p, error)) << error;
    return p;
}

// The colours every picture uses; the last ramp is left out.
constexpr size_t kComparedBytes = 240 * 3;

bool same_colours(const zel::tools::Palette& a, const zel::tools::Palette& b) {
    return std::memcmp(a.rgb, b.rgb, kComparedBytes) == 0;
}

// A copy of the demo with a game saved in slot 1 in `scene`, the party at
// the scene's entrance (cell 9, 100), as a player who saved on arriving.
struct CastleSave {
    TempFolder game{false};
    explicit CastleSave(int scene) {
        copy_demo_with_tables(game.dir);
        zel::game::globals.current_scene = zel::game::globals.next_scene = int16_t(scene);
        zel::game::globals.night = 0;
        zel::game::globals.viewport_x = 128, zel::game::globals.viewport_y = 1488;  // the party at (288, 1600)
        zel::game::save_folder = game.dir.string();
        zel::game::save_counter = 0;
        EXPECT_EQ(zel::game::save_game(1), 0);
    }
    // Continues slot 1 from the title and lets the world run `frames`
    // frames, capturing every one.
    RunResult play(int frames) {
        game.write("keys.txt", "t300 tap Down\nt320 tap Return\nt340 tap Return\n");
        return run_zel({"--headless", "--data", game.dir.string(), "--frames", std::to_string(frames), "--keys",
                        (game.dir / "keys.txt").string(), "--capture", (game.dir / "frames").string(), "--dump-state",
                        (game.dir / "state.json").string()},
                       game.dir);
    }
    std::vector<zel::tools::Palette> captured_palettes() const {
        std::vector<fs::path> files;
        for (auto& f : fs::directory_iterator(game.dir / "frames")) files.push_back(f.path());
        std::sort(files.begin(), files.end());
        std::vector<zel::tools::Palette> palettes;
        for (const fs::path& f : files) {
            zel::tools::IndexedImage img;
            zel::tools::Palette p;
            std::string error;
            if (zel::tools::read_indexed_png(f.string(), img, &p, error)) palettes.push_back(p);
        }
        return palettes;
    }
};

}  // namespace

TEST(DemoCastleSave, AGameContinuedInTheCastleIsInTheCastlesColours) {
    const zel::tools::Palette castle = palette_file("palettes/001-day.gpl");
    const zel::tools::Palette village = palette_file("palettes/000-day.gpl");
    ASSERT_FALSE(same_colours(castle, village)) << "the two palettes must differ for this to tell anything";
    struct Case {
        const char* name;
        int scene;
    };
    for (const Case& c : {Case{"the hall", 4}, Case{"the tower", 5}}) {
        SCOPED_TRACE(c.name);
        CastleSave save(c.scene);
        RunResult r = save.play(30);
        ASSERT_EQ(r.status, 0) << r.err;
        std::string state = read_text(save.game.dir / "state.json");
        EXPECT_EQ(dumped(state, "loaded_counter"), 1);
        EXPECT_EQ(dumped(state, "current_scene"), c.scene);
        std::vector<zel::tools::Palette> shown = save.captured_palettes();
        ASSERT_FALSE(shown.empty());
        // The title is in the village's colours; from the first world frame
        // in the castle's on, no frame goes back to them.
        auto first = std::find_if(shown.begin(), shown.end(), [&](const auto& p) { return same_colours(p, castle); });
        ASSERT_TRUE(first != shown.end()) << "no frame in the castle's colours";
        EXPECT_TRUE(std::all_of(first, shown.end(), [&](const auto& p) { return same_colours(p, castle); }));
        EXPECT_TRUE(same_colours(shown.back(), castle));
    }
}

#endif
