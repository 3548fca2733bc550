// Captured frames of the demo's title menu and dialogs, compared with the
// reference pictures in tests/dialogs/frames/. The screen is captured by the
// key script (`capture NAME`) while the game waits for a key, exactly as a
// player sees it. The font is pinned (fonts-wqy-zenhei) so that the frames
// do not depend on the machine's fontconfig.
//
// When the demo's art, texts or the font change on purpose, make new
// reference frames with:
//
//     ZEL_UPDATE_FRAMES=1 build/bin/test_dialogs --gtest_filter='Frames.*'
//
// and look at them before committing.
#include <cstdlib>

#include "dialog_fixture.h"
#include "game/script/ops_text.h"
#include "game/core/menus.h"

#ifdef ZEL_DEMO_GAME

using namespace zel::game;

namespace {

class Frames : public DialogTest {
  protected:
    // The dark background picture of the demo under the dialogs.
    static void background(int picture) {
        read_picture(picture);
        zel::abi::popscr(buffers.picture);
    }

    static void expect_frame(const std::string& name) {
        std::string reference = std::string(ZEL_SOURCE_DIR) + "/tests/dialogs/frames/" + name + ".png";
        std::string shot = capture_dir_ + "/" + name + ".png";
        ASSERT_TRUE(fs::exists(shot)) << "nothing was captured as " << name;
        if (std::getenv("ZEL_UPDATE_FRAMES")) {
            fs::copy_file(shot, reference, fs::copy_options::overwrite_existing);
            std::printf("wrote %s\n", reference.c_str());
            return;
        }
        zel::tools::IndexedImage want, got;
        std::string error;
        ASSERT_TRUE(zel::tools::read_indexed_png(reference, want, nullptr, error)) << error;
        ASSERT_TRUE(zel::tools::read_indexed_png(shot, got, nullptr, error)) << error;
        ASSERT_EQ(got.width, want.width);
        ASSERT_EQ(got.height, want.height);
        size_t differ = 0;
        for (size_t i = 0; i < got.pixels.size(); i++) differ += got.pixels[i] != want.pixels[i];
        EXPECT_EQ(differ, 0u) << name << ": the captured frame is kept in " << shot;
    }

    static void run_line(int message, int16_t& x, int16_t& y) { show_text_line(message, x, y); }
};

}  // namespace

TEST_F(Frames, TitleMenu) {
    background(2);
    buffers.menu_scratch[0] = 7, buffers.menu_scratch[1] = 8;
    buffers.menu_scratch[100] = buffers.menu_scratch[101] = 1;
    keys("+20 tap Down\n+30 capture title_menu\n+5 tap Return\n");
    EXPECT_EQ(vertical_menu(0, 112, 84, -1, 2), 1);
    expect_frame("title_menu");
}

TEST_F(Frames, UpperDialogPageWithSpeakerName) {
    background(0);
    int16_t object = 0, a1 = 4, a2 = 0, a3 = 0, x = 0, y = 0;
    uint16_t address = 0;
    op_dialog_upper(object, address, a1, a2, a3);
    keys("+900 capture dialog_upper\n+10 tap Return\n");
    for (int m : {4, 5, 6, 7, 10}) run_line(m, x, y);  // 村长： and four lines
    end_dialog();
    expect_frame("dialog_upper");
}

TEST_F(Frames, LowerDialogWithPortrait) {
    background(0);
    int16_t object = 0, a1 = 1, a2 = 0, a3 = 0, x = 0, y = 0;
    uint16_t address = 0;
    op_dialog_lower(object, address, a1, a2, a3);
    keys("+900 capture dialog_lower\n+10 tap Return\n");
    for (int m : {1, 2, 3, 15}) run_line(m, x, y);  // 林灯： and three lines
    end_dialog();
    expect_frame("dialog_lower");
}

TEST_F(Frames, QuestionOverTheDialog) {
    background(0);
    int16_t object = 0, a1 = 4, a2 = 0, a3 = 0, x = 0, y = 0;
    uint16_t address = 0;
    op_dialog_upper(object, address, a1, a2, a3);
    globals.char_delay = 0;
    for (int m : {4, 10}) run_line(m, x, y);
    dialog.page_lines = dialog.box_lines = 0;
    keys("+20 tap Right\n+30 capture question\n+5 tap Return\n");
    EXPECT_EQ(ask_two_choices(0, 19), 1);
    expect_frame("question");
}

TEST_F(Frames, SignOfACentredBox) {
    background(0);
    int16_t object = 0, a1 = 1, a2 = 0, a3 = 0, x = 0, y = 0;
    uint16_t address = 0;
    op_dialog_boxes(object, address, a1, a2, a3);
    keys("+60 capture sign_boxes\n");
    run_line(13, x, y);
    end_dialog();  // ends by itself
    expect_frame("sign_boxes");
}

#endif
