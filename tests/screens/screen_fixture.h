// The game's screens run in this process against the engine library,
// headless, on the demo game's data, with keys from key scripts (see the
// dialog tests' fixture). Saves go to a folder of the test's own.
#pragma once
#include "dialogs/dialog_fixture.h"
#include "game/shell/saves.h"

class ScreenTest : public DialogTest {
  protected:
    void SetUp() override {
        DialogTest::SetUp();
        char tmpl[] = "/tmp/zel-saves-XXXXXX";
        saves_ = mkdtemp(tmpl);
        zel::game::save_folder = saves_;
        zel::game::save_counter = 0;
        zel::game::current_slot = 0;
        zel::game::globals.screen_faded = false;
    }
    void TearDown() override { fs::remove_all(saves_); }

    // The screen drawn by `draw` over a black screen, without keeping it.
    template <class Draw>
    static std::vector<uint8_t> drawn(Draw draw) {
        std::vector<uint8_t> keep = screen();
        std::vector<uint8_t> black(64000, 0);
        zel::abi::popscr(black.data());
        draw();
        std::vector<uint8_t> out = screen();
        zel::abi::popscr(keep.data());
        return out;
    }

    std::string saves_;
};
