// The options overlay in a real window: the 4:3 shape from zel.ini opens a
// 640x480 window at scale 2 and shows the title in the middle 4:3 of one
// the player made 640x400 (533x400, black bars at the sides); F10's
// overlay switches to the whole window, which is written back into zel.ini
// beside the player's own lines, as is a new window size; the captured game
// frames stay the game's 320x200 pictures throughout.
#include "window_fixture.h"

#if defined(ZEL_DEMO_GAME) && defined(ZEL_HAVE_X11)

namespace {

// How many pixels of window column x are not black.
int lit_in_column(const GameScreen& g, int x, int height) {
    Window w = g.window();
    if (!w) return -1;
    XImage* img = XGetImage(g.d, w, x, 0, 1, unsigned(height), AllPlanes, ZPixmap);
    if (!img) return -1;
    int lit = 0;
    for (int y = 0; y < height; y++) lit += (XGetPixel(img, 0, y) & 0xFFFFFF) != 0;
    XDestroyImage(img);
    return lit;
}

// Width and height in a PNG's header.
std::pair<int, int> png_size(const fs::path& file) {
    std::string png = read_text(file);
    if (png.size() < 24) return {0, 0};
    auto be32 = [&](size_t at) {
        return int(uint8_t(png[at])) << 24 | int(uint8_t(png[at + 1])) << 16 | int(uint8_t(png[at + 2])) << 8 |
               int(uint8_t(png[at + 3]));
    };
    return {be32(16), be32(20)};
}

std::pair<int, int> window_size(const GameScreen& g) {
    XWindowAttributes a = {};
    Window w = g.window();
    if (!w || !XGetWindowAttributes(g.d, w, &a)) return {0, 0};
    return {a.width, a.height};
}

void press(const GameScreen& g, KeySym key) {
    g.key(key, true);
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    g.key(key, false);
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
}

TEST(WindowOptions, TheFourThreeShapeAndTheOverlayNeverReachTheGameFrames) {
    if (!on_path("Xvfb")) GTEST_SKIP() << "no Xvfb";
    OpenDisplay x;
    ASSERT_NE(x.d, nullptr) << "no virtual display came up";
    TempFolder config(false);
    fs::create_directories(config.dir / "zel");
    config.write("zel/zel.ini", "# the player's own words\nshape = 4:3\n");
    const fs::path frames = config.dir / "frames";
    Game game(x.name(), config.dir, {"--demo", "--scale", "2", "--capture", frames.string(), "--capture-every", "20"});
    GameScreen g{x.d, game.pid};
    // The title comes up: the middle of the window is lit.
    ASSERT_TRUE(within(30, [&] { return lit_in_column(g, 320, 400) > 100; })) << "no title";
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    // Twice 320 wide in 4:3 is 640x480, and the picture fills it.
    EXPECT_EQ(window_size(g), (std::pair<int, int>{640, 480}));
    EXPECT_GT(lit_in_column(g, 30, 480), 300);
    // Made 640x400 by the player: 533x400 from x = 53, the sides are black bars.
    XResizeWindow(x.d, g.window(), 640, 400);
    XSync(x.d, False);
    EXPECT_TRUE(within(10, [&] { return window_size(g) == std::pair<int, int>{640, 400}; }));
    EXPECT_TRUE(within(10, [&] { return lit_in_column(g, 30, 400) == 0; }));
    EXPECT_EQ(lit_in_column(g, 610, 400), 0);
    EXPECT_GT(lit_in_column(g, 60, 400), 100);
    EXPECT_GT(lit_in_column(g, 580, 400), 100);

    // The overlay: down to the shape (five rows below the music volume),
    // on to the next shape, the whole window.
    press(g, XK_F10);
    for (int i = 0; i < 5; i++) press(g, XK_Down);
    press(g, XK_Right);
    press(g, XK_Escape);
    EXPECT_TRUE(within(10, [&] { return lit_in_column(g, 30, 400) > 100; })) << "the picture fills the window";
    EXPECT_EQ(window_size(g), (std::pair<int, int>{640, 400})) << "the player's size stays";
    const fs::path ini = config.dir / "zel" / "zel.ini";
    EXPECT_EQ(read_text(ini), "# the player's own words\nshape = stretch\nwindow = 640x400\n");
    // A window resized by the player is remembered too.
    XResizeWindow(x.d, g.window(), 700, 500);
    XSync(x.d, False);
    EXPECT_TRUE(within(10, [&] { return read_text(ini).find("window = 700x500\n") != std::string::npos; }))
        << read_text(ini);

    game.end();
    int count = 0;
    for (const auto& e : fs::directory_iterator(frames)) {
        count++;
        EXPECT_EQ(png_size(e.path()), (std::pair<int, int>{320, 200})) << e.path();
    }
    EXPECT_GT(count, 0);
}

}  // namespace

#endif
