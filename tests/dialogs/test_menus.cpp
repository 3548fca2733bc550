// The list menus: frame boxes, digits, and the vertical menu's keys.
#include "dialog_fixture.h"
#include "game/core/menus.h"

#ifdef ZEL_DEMO_GAME

using namespace zel::game;
using Menus = DialogTest;

namespace {

// Rows and columns of the frame that a drawing changed.
struct Extent {
    int x0 = 320, y0 = 200, x1 = 0, y1 = 0;
};
Extent extent(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    Extent e;
    for (int y = 0; y < 200; y++)
        for (int x = 0; x < 320; x++)
            if (a[size_t(y * 320 + x)] != b[size_t(y * 320 + x)]) {
                e.x0 = std::min(e.x0, x), e.y0 = std::min(e.y0, y);
                e.x1 = std::max(e.x1, x + 1), e.y1 = std::max(e.y1, y + 1);
            }
    return e;
}

}  // namespace

TEST_F(Menus, FrameBoxesHaveRowsPlusOneTileRows) {
    static uint8_t frame[64000];
    draw_target = frame;
    std::vector<uint8_t> blank(64000, 0x44);
    struct Case {
        int width, rows, w, h;
    } cases[] = {
        {3, 1, 64, 40},  // rows 1: a top and a bottom row only
        {3, 0, 64, 40},
        {0, 2, 16, 58},  // width 0: one tile a row
        {4, 3, 80, 76},  // 20 + 2 x 18 + 20
    };
    for (const Case& c : cases) {
        std::memcpy(frame, blank.data(), 64000);
        draw_frame_box(10, 10, 0, c.width, c.rows, 0);
        Extent e = extent(blank, std::vector<uint8_t>(frame, frame + 64000));
        EXPECT_EQ(e.x0, 10);
        EXPECT_EQ(e.y0, 10);
        EXPECT_EQ(e.x1 - e.x0, c.w) << c.width << "x" << c.rows;
        EXPECT_EQ(e.y1 - e.y0, c.h) << c.width << "x" << c.rows;
    }
    std::memcpy(frame, blank.data(), 64000);
    draw_frame_box(10, 10, 0, -1, 3, 1);
    EXPECT_EQ(changed(blank, std::vector<uint8_t>(frame, frame + 64000)), 0);
    // With the shadow, six more pixels each way.
    draw_frame_box(10, 10, 0, 3, 1, 1);
    Extent e = extent(blank, std::vector<uint8_t>(frame, frame + 64000));
    EXPECT_EQ(e.x1, 10 + 64 + 6);
    EXPECT_EQ(e.y1, 10 + 40 + 6);
    draw_target = nullptr;
}

TEST_F(Menus, DigitsEndAtXWithAtLeastOneDigit) {
    static uint8_t frame[64000];
    draw_target = frame;
    std::vector<uint8_t> blank(64000, 0x44);
    struct Case {
        int32_t value;
        int style, digits;
    } cases[] = {{0, 0, 1}, {7, 1, 1}, {305, 2, 3}, {70000, 0, 4} /* 16-bit: 4464 */, {12, 9, 2}};
    for (const Case& c : cases) {
        std::memcpy(frame, blank.data(), 64000);
        draw_digits(100, 40, c.value, c.style);
        Extent e = extent(blank, std::vector<uint8_t>(frame, frame + 64000));
        EXPECT_EQ(e.x0, 100 - 6 * (c.digits - 1)) << c.value;
        if (c.style <= 2) {
            EXPECT_EQ(e.x1, 106) << c.value;  // other styles draw frames 0..9
        }
    }
    std::memcpy(frame, blank.data(), 64000);
    draw_digits(100, 40, -5, 0);
    EXPECT_EQ(changed(blank, std::vector<uint8_t>(frame, frame + 64000)), 0);
    draw_target = nullptr;
}

TEST_F(Menus, TheSelectionWrapsAndDisabledItemsCannotBeChosen) {
    struct Case {
        std::string keys;
        int result;
    } cases[] = {
        {"+5 tap Return\n", 0},
        {"+5 tap Up\n+15 tap Return\n", 3},  // up on the first selects the last
        {"+5 tap Down\n+15 tap Down\n+15 tap Down\n+15 tap Down\n+15 tap Return\n", 0},
        {"+5 tap Down\n+15 tap Return\n+15 tap Down\n+15 tap Return\n", 2},  // item 1 is disabled
        {"+5 tap Escape\n", -1},
        {"+5 tap Space\n", 0},
    };
    for (const Case& c : cases) {
        for (int i = 0; i < 4; i++) {
            buffers.menu_scratch[i] = int16_t(11 + i);
            buffers.menu_scratch[100 + i] = i != 1;
        }
        keys(c.keys);
        EXPECT_EQ(vertical_menu(0, 40, 60, 4, 4), c.result) << c.keys;
    }
    // The chosen entry is drawn once more in colour 43; the others in 78 and
    // the disabled one in 24.
    keys("+5 tap Return\n");
    EXPECT_EQ(word_menu(0, 40, 60, 11, 4, 3), 0);
    auto s = screen();
    EXPECT_GT(count(s, 43, 53, 72, 120, 88), 10);
    EXPECT_GT(count(s, 78, 53, 90, 120, 124), 10);
    EXPECT_EQ(count(s, 250), 0);
}

#endif
