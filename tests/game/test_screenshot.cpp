// F12 writes the picture on the screen, at the display mode's size, as a PNG
// named by date and time in the pictures folder, and says where.
#include <png.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <regex>

#include "game_fixture.h"

#ifdef ZEL_DEMO_GAME

namespace {

// HOME and the XDG folders of the test's own making while it lives.
struct Home {
    // Each variable's earlier value, with an empty string for one that was unset; an empty value
    // that was set is also restored as unset.
    std::vector<std::pair<std::string, std::string>> saved;
    // Points HOME at the test folder and unsets both XDG variables, so the game's data and config
    // paths fall back on the locations under HOME.
    explicit Home(const fs::path& home) {
        for (const char* v : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME"}) {
            const char* old = std::getenv(v);
            saved.push_back({v, old ? old : ""});
        }
        setenv("HOME", home.c_str(), 1);
        unsetenv("XDG_DATA_HOME");
        unsetenv("XDG_CONFIG_HOME");
    }
    // Puts each variable back as it was before the constructor ran, so later tests see the
    // original environment.
    ~Home() {
        for (const auto& [name, value] : saved)
            if (value.empty()) unsetenv(name.c_str());
            else setenv(name.c_str(), value.c_str(), 1);
    }
};

// Reads only the PNG header through libpng's simplified API and returns false if the file cannot
// be opened as a PNG; the struct has to be zeroed and its version set before the read begins.
bool png_size(const fs::path& p, unsigned& w, unsigned& h) {
    png_image img;
    std::memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&img, p.c_str())) return false;
    w = img.width;
    h = img.height;
    png_image_free(&img);
    return true;
}

// Shots are taken once on the title screen and once after the intro, so each mode must leave
// exactly two files, each the size of that mode: mode 0 is 320x200, mode 1 is 640x400, mode 2 is
// 640x480.
TEST(Screenshot, F12WritesTheShownPictureInEveryDisplayMode) {
    const unsigned widths[3] = {320, 640, 640}, heights[3] = {200, 400, 480};
    for (int mode = 0; mode < 3; mode++) {
        TempFolder work(false);
        Home home(work.dir);
        fs::create_directories(work.dir / "Pictures");
        work.write("keys.txt", std::string("t250 tap F12\nt300 tap Return\n") + kPastIntro + "f2 tap F12\n");
        RunResult r = run_zel({"--headless", "--data", ZEL_DEMO_GAME, "--mode", std::to_string(mode), "--frames", "4",
                               "--keys", (work.dir / "keys.txt").string()},
                              work.dir);
        ASSERT_EQ(r.status, 0) << r.err;
        std::vector<fs::path> shots;
        for (const auto& e : fs::directory_iterator(work.dir / "Pictures")) shots.push_back(e.path());
        ASSERT_EQ(shots.size(), 2u) << "mode " << mode << ": " << r.err;
        std::sort(shots.begin(), shots.end());
        // Date and time to the second, with an optional "-2" so a second shot in the same second
        // gets its own name.
        std::regex name(R"(zel-\d{4}-\d\d-\d\d_\d\d-\d\d-\d\d(-2)?\.png)");
        for (const auto& s : shots) {
            EXPECT_TRUE(std::regex_match(s.filename().string(), name)) << s;
            // The game's stderr must give the full path of each file it wrote.
            EXPECT_NE(r.err.find("screenshot saved as " + s.string()), std::string::npos) << r.err;
            unsigned w = 0, h = 0;
            ASSERT_TRUE(png_size(s, w, h)) << s;
            EXPECT_EQ(w, widths[mode]);
            EXPECT_EQ(h, heights[mode]);
        }
    }
}

// No Pictures folder is created under HOME here, so the one shot must be the only entry under
// HOME's .local/share/zel/screenshots.
TEST(Screenshot, WithoutAPicturesFolderTheDataFolderTakesThem) {
    TempFolder work(false);
    Home home(work.dir);
    // On the title screen; the close ends the run there.
    work.write("keys.txt", "t250 tap F12\n+10 close\n");
    RunResult r = run_zel(
        {"--headless", "--data", ZEL_DEMO_GAME, "--frames", "1", "--keys", (work.dir / "keys.txt").string()}, work.dir);
    ASSERT_EQ(r.status, 0) << r.err;
    fs::path folder = work.dir / ".local/share/zel/screenshots";
    ASSERT_TRUE(fs::is_directory(folder)) << r.err;
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
}

}  // namespace

#endif
