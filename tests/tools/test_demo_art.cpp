// The demo's committed art: what the data compiler and the game rely on.
// The art is drawn by demo/art/gen_art.cpp and may be edited by hand
// afterwards, so these checks read the files, not the generator.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tools/png_io.h"
#include "tools/sprite_codec.h"

namespace {

namespace fs = std::filesystem;
using zel::tools::IndexedImage;
using zel::tools::Palette;

const fs::path kDemo = fs::path(ZEL_SOURCE_DIR) / "demo";

std::string read_text(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

IndexedImage read_png(const fs::path& p, Palette* palette = nullptr) {
    IndexedImage img;
    std::string error;
    EXPECT_TRUE(zel::tools::read_indexed_png(p.string(), img, palette, error)) << error;
    return img;
}

// The frames of a numbered folder (000.png, 001.png, ...) in order; a gap
// in the numbering fails, since the game addresses frames by number.
std::vector<IndexedImage> read_frames(const fs::path& dir) {
    std::vector<IndexedImage> frames;
    size_t count = 0;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().extension() == ".png") count++;
    for (size_t i = 0; i < count; i++) {
        char name[32];
        std::snprintf(name, sizeof name, "%03zu.png", i);
        if (!fs::exists(dir / name)) {
            ADD_FAILURE() << (dir / name) << " is missing: frame numbers must be continuous";
            break;
        }
        frames.push_back(read_png(dir / name));
    }
    return frames;
}

size_t encoded_set_size(const std::vector<IndexedImage>& frames) {
    std::vector<std::vector<uint8_t>> sprites;
    std::string error;
    for (const IndexedImage& f : frames) {
        std::vector<uint8_t> bytes;
        EXPECT_TRUE(zel::tools::encode_sprite(f, bytes, error)) << error;
        sprites.push_back(bytes);
    }
    std::vector<uint8_t> set;
    EXPECT_TRUE(zel::tools::build_sprite_set(sprites, set, error)) << error;
    return set.size();
}

double luma(const uint8_t* rgb) { return 0.299 * rgb[0] + 0.587 * rgb[1] + 0.114 * rgb[2]; }

Palette load_gpl(const std::string& name) {
    Palette p;
    std::string error;
    EXPECT_TRUE(zel::tools::parse_gpl(read_text(kDemo / "palettes" / name), p, error)) << name << ": " << error;
    return p;
}

TEST(DemoArt, PalettesHold256ColoursTheGameCanShow) {
    for (const char* name : {"000-day.gpl", "000-night.gpl"}) {
        SCOPED_TRACE(name);
        std::istringstream lines(read_text(kDemo / "palettes" / name));
        std::string line;
        int colours = 0;
        while (std::getline(lines, line)) {
            size_t i = line.find_first_not_of(" \t");
            if (i == std::string::npos || !std::isdigit(static_cast<unsigned char>(line[i]))) continue;
            std::istringstream fields(line);
            int rgb[3] = {-1, -1, -1};
            fields >> rgb[0] >> rgb[1] >> rgb[2];
            for (int v : rgb) {
                // The game keeps 6-bit components and shows 4 x component.
                EXPECT_TRUE(v >= 0 && v <= 252 && v % 4 == 0) << "colour " << colours << ": " << line;
            }
            colours++;
        }
        EXPECT_EQ(colours, 256);
    }
}

TEST(DemoArt, RampsRiseInBrightnessAndNightIsDarker) {
    Palette day = load_gpl("000-day.gpl"), night = load_gpl("000-night.gpl");
    // Brightness effects step the low four bits of a colour, so each of the
    // fifteen ramps below the cycling colours must get brighter level by level.
    for (const Palette* p : {&day, &night})
        for (int ramp = 0; ramp < 15; ramp++)
            for (int level = 1; level < 16; level++) {
                int i = ramp * 16 + level;
                EXPECT_GE(luma(p->rgb[i]), luma(p->rgb[i - 1])) << (p == &day ? "day" : "night") << " colour " << i;
            }
    for (int i = 0; i < 255; i++) EXPECT_LE(luma(night.rgb[i]), luma(day.rgb[i])) << "colour " << i;
    // Black at 0, and the transparent key the same in both.
    for (int c = 0; c < 3; c++) {
        EXPECT_EQ(day.rgb[0][c], 0);
        EXPECT_EQ(night.rgb[255][c], day.rgb[255][c]);
    }
}

TEST(DemoArt, EveryPictureIsIndexedWithTheDayPalette) {
    Palette day = load_gpl("000-day.gpl");
    int files = 0;
    for (const char* dir : {"pictures", "ui", "dialog_cursors", "sprites", "items", "portraits"})
        for (const auto& e : fs::recursive_directory_iterator(kDemo / dir)) {
            if (e.path().extension() != ".png") continue;
            files++;
            Palette p;
            IndexedImage img = read_png(e.path(), &p);
            EXPECT_GT(img.width, 0) << e.path();
            // Same colours, so that an editor shows what the game will show
            // (the transparent key may be stored without its colour).
            for (int i = 0; i < 255; i++)
                for (int c = 0; c < 3; c++) ASSERT_EQ(p.rgb[i][c], day.rgb[i][c]) << e.path() << " colour " << i;
        }
    EXPECT_GT(files, 100);
}

TEST(DemoArt, PicturesFillTheScreen) {
    for (const char* name : {"000.png", "001.png", "002.png"}) {
        IndexedImage img = read_png(kDemo / "pictures" / name);
        EXPECT_EQ(img.width, 320) << name;
        EXPECT_EQ(img.height, 200) << name;
    }
}

TEST(DemoArt, InterfaceSetHasEveryFrameTheGameDrawsAndFits) {
    std::vector<IndexedImage> ui = read_frames(kDemo / "ui");
    ASSERT_GE(ui.size(), 71u);  // the item frame, 70, is the highest the game draws
    EXPECT_LE(encoded_set_size(ui), 26624u);

    // Digits are set 6 pixels apart.
    for (int first : {19, 29, 56})
        for (int d = 0; d < 10; d++) EXPECT_LE(ui[size_t(first + d)].width, 6) << "digit frame " << first + d;
    // The one-row box: its three pieces stand side by side.
    EXPECT_EQ(ui[44].height, ui[45].height);
    EXPECT_EQ(ui[45].height, ui[46].height);
    // Frame boxes: rows are laid 20 pixels below the top row and 18 apart
    // after that, and each column of tiles must line up.
    for (int style : {0, 9}) {
        for (int col = 0; col < 3; col++) {
            SCOPED_TRACE("style " + std::to_string(style) + ", column " + std::to_string(col));
            const IndexedImage& top = ui[size_t(style + col)];
            const IndexedImage& mid = ui[size_t(style + 3 + col)];
            const IndexedImage& bottom = ui[size_t(style + 6 + col)];
            EXPECT_EQ(top.height, 20);
            EXPECT_EQ(mid.height, 18);
            EXPECT_EQ(mid.width, top.width);
            EXPECT_EQ(bottom.width, top.width);
        }
    }
}

TEST(DemoArt, DialogCursorsFitTheirTable) {
    std::vector<IndexedImage> cursors = read_frames(kDemo / "dialog_cursors");
    EXPECT_EQ(cursors.size(), 3u);
    EXPECT_LE(encoded_set_size(cursors), 300u);
}

TEST(DemoArt, FiguresHaveThreeFramesForEachOfFourDirections) {
    // Party members 1 to 3 and the villager 4 walk with three frames a
    // direction (standing, two strides), frame = direction x 3 + step.
    // So do the people of the village, the hermit and the castle ghost.
    for (int entry : {1, 2, 3, 4, 7, 8, 9, 10, 11, 31, 32, 33}) {
        char dir[32];
        std::snprintf(dir, sizeof dir, "%03d", entry);
        std::vector<IndexedImage> frames = read_frames(kDemo / "sprites" / dir);
        EXPECT_EQ(frames.size(), 12u) << "sprite " << entry;
    }
    EXPECT_EQ(read_frames(kDemo / "sprites" / "005").size(), 2u);  // chest: closed, open
    EXPECT_GE(read_frames(kDemo / "sprites" / "006").size(), 1u);  // lantern post
    EXPECT_EQ(read_frames(kDemo / "sprites" / "012").size(), 4u);  // save crystal: four glow frames
    EXPECT_EQ(read_frames(kDemo / "sprites" / "013").size(), 2u);  // door: closed, open
}

// The enemy table says how many idle, casting and attack frames each enemy
// has; the game picks its frames by those counts, so together they are
// exactly the frames of the enemy's figure.
TEST(DemoArt, EveryEnemysFrameCountsAddUpToItsFigure) {
    std::ifstream table(kDemo / "tables/enemies.txt");
    ASSERT_TRUE(table) << "tables/enemies.txt";
    const std::regex record(R"(^\[enemy (\d+))"), count(R"(^(idle|cast|attack)_frames\s*=\s*(\d+))");
    std::map<int, int> counted;
    int current = -1;
    for (std::string line; std::getline(table, line);) {
        std::smatch m;
        if (std::regex_search(line, m, record)) {
            current = std::stoi(m[1].str());
            counted[current] = 0;
        } else if (current >= 0 && std::regex_search(line, m, count)) {
            counted[current] += std::stoi(m[2].str());
        }
    }
    ASSERT_FALSE(counted.empty());
    for (auto [enemy, frames] : counted) {
        char dir[16];
        std::snprintf(dir, sizeof dir, "%03d", enemy);
        ASSERT_TRUE(fs::is_directory(kDemo / "enemies" / dir)) << "enemy " << enemy << " has no enemies/" << dir;
        EXPECT_EQ(size_t(frames), read_frames(kDemo / "enemies" / dir).size())
            << "enemy " << enemy << ": the table's idle, casting and attack frames against enemies/" << dir;
    }
}

}  // namespace
