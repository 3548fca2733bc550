// The slot chooser and what a failed save shows.
#include <cerrno>

#include "common/common.h"

#include "game/core/menus.h"
#include "game/core/objects.h"
#include "game/shell/world.h"
#include "screen_fixture.h"

#ifdef ZEL_DEMO_GAME

using namespace zel::game;
using SaveScreens = ScreenTest;

namespace {

void write_slot(const std::string& folder, int slot, int16_t counter, size_t size = 14064) {
    std::vector<uint8_t> bytes(size, 0x11);
    zel::common::wr16(bytes.data(), uint16_t(counter));
    zel::common::write_whole_file(folder + "/" + char('0' + slot) + ".RPG", bytes.data(), bytes.size());
}

std::vector<uint8_t> file(const std::string& path) {
    std::vector<uint8_t> out;
    zel::common::read_whole_file(path, out);
    return out;
}

size_t g_budget = 0;
ssize_t budget_write(int fd, const void* data, size_t size) {
    if (g_budget == 0) {
        errno = ENOSPC;
        return -1;
    }
    size_t n = std::min(size, g_budget);
    g_budget -= n;
    return ::write(fd, data, n);
}
int failing_sync(int) {
    errno = EIO;
    return -1;
}

}  // namespace

TEST_F(SaveScreens, ChooserMovesWithoutWrappingAndCancels) {
    struct Case {
        std::string keys;
        int result;
    } cases[] = {
        {"+5 tap Return\n", 0},
        {"+5 tap Up\n+15 tap Return\n", 0},  // up from the first keeps the first
        {"+5 tap Down\n+15 tap Down\n+15 tap Return\n", 2},
        {"+5 tap Down\n+15 tap Down\n+15 tap Down\n+15 tap Down\n+15 tap Down\n+15 tap Down\n+15 tap Return\n", 4},
        {"+5 tap Escape\n", -1},
        {"+5 tap Left\n+15 tap Q\n+15 tap Space\n", 0},  // other keys do nothing
    };
    for (const Case& c : cases) {
        keys(c.keys);
        EXPECT_EQ(choose_save_slot(), c.result) << c.keys;
    }
}

TEST_F(SaveScreens, ChooserShowsEachSlotsCounterAndRaisesTheSaveCounter) {
    write_slot(saves_, 1, 7);
    write_slot(saves_, 5, 12);
    write_slot(saves_, 4, 30, 39);  // a header cut short reads as empty
    keys("+5 capture chooser\n+5 tap Escape\n");
    EXPECT_EQ(choose_save_slot(), -1);
    EXPECT_EQ(save_counter, 12);
    auto shown = captured("chooser");
    ASSERT_EQ(shown.size(), 64000u);
    // Each slot's number as draw_digits draws it in the slot's box.
    int expected[5] = {7, 0, 0, 0, 12};
    for (int i = 0; i < 5; i++) {
        int y = 4 + 38 * i;
        auto box = drawn([&] { draw_box(180, y, 6, 0); });
        auto with = drawn([&] {
            draw_box(180, y, 6, 0);
            draw_digits(270, y + 15, expected[i], 0);
        });
        int digit_pixels = 0, matching = 0;
        for (int py = y + 10; py < y + 34; py++)
            for (int px = 250; px < 290; px++) {
                size_t p = size_t(py * 320 + px);
                if (box[p] == with[p]) continue;
                digit_pixels++;
                matching += shown[p] == with[p];
            }
        EXPECT_GT(digit_pixels, 5) << "slot " << i + 1;
        EXPECT_EQ(matching, digit_pixels) << "slot " << i + 1;
    }
    // The selected slot's label in 250, the others without it.
    EXPECT_GT(count(shown, 250, 190, 4, 260, 38), 10);
    EXPECT_EQ(count(shown, 250, 190, 42, 260, 200), 0);
    // Saving now writes a number above every slot.
    globals.scene_object_count = 0;
    ASSERT_EQ(save_game(3), 0);
    EXPECT_EQ(slot_counter(3), 13);
}

TEST_F(SaveScreens, AFailedSaveKeepsTheOldSaveAndTellsThePlayer) {
    write_slot(saves_, 2, 5, 20000);
    auto old_bytes = file(saves_ + "/2.RPG");
    globals.scene_object_count = 0;
    struct Case {
        const char* what;
        size_t budget;
        bool sync_fails;
        const char* said;
    } cases[] = {
        {"disk full at once", 0, false, "No space left on device"},
        {"disk full half way", 9000, false, "No space left on device"},
        {"flush fails", size_t(-1), true, "Input/output error"},
    };
    for (const Case& c : cases) {
        save_counter = 5;
        current_slot = 1;
        g_budget = c.budget;
        save_write = budget_write;
        save_sync = c.sync_fails ? failing_sync : ::fsync;
        auto before = screen();
        keys("+5 capture notice\n+5 tap Return\n");
        testing::internal::CaptureStderr();
        EXPECT_EQ(save_game(2), -1) << c.what;
        std::string err = testing::internal::GetCapturedStderr();
        save_write = ::write;
        save_sync = ::fsync;
        EXPECT_EQ(file(saves_ + "/2.RPG"), old_bytes) << c.what;
        EXPECT_EQ(save_counter, 5) << c.what;
        EXPECT_EQ(current_slot, 1) << c.what;
        EXPECT_NE(err.find("2.RPG"), std::string::npos) << err;
        EXPECT_NE(err.find(c.said), std::string::npos) << err;
        // A box was shown until the key, then the screen came back.
        auto notice = captured("notice");
        ASSERT_EQ(notice.size(), 64000u);
        EXPECT_GT(changed(before, notice, 40, 60, 280, 140), 500) << c.what;
        EXPECT_EQ(changed(before, screen()), 0) << c.what;
        // No temporary file stays behind.
        int files = 0;
        for (auto& e : fs::directory_iterator(saves_)) files += e.path().filename() != "2.RPG";
        EXPECT_EQ(files, 0) << c.what;
    }
    // With room again the save goes through.
    keys("");
    EXPECT_EQ(save_game(2), 0);
    EXPECT_EQ(slot_counter(2), 6);
}

TEST_F(SaveScreens, ReloadingTheCurrentGameBringsBackItsScene) {
    // What a script's reload operation asks for: bit 5, and no current scene.
    globals.current_scene = globals.next_scene = 1;
    load_scene_objects(1);
    globals.money = 100;
    globals.screen_faded = true;
    ASSERT_EQ(save_game(2), 0);
    globals.money = 5;
    buffers.scene_objects[2].state = 0;  // the chest taken away meanwhile
    globals.reload_flags = 32;
    globals.current_scene = 0;
    enter_scene();
    EXPECT_EQ(loaded_counter, 1);
    EXPECT_EQ(globals.money, 100);
    EXPECT_EQ(globals.current_scene, 1);
    EXPECT_EQ(globals.next_scene, 1);
    EXPECT_NE(buffers.scene_objects[2].state, 0);  // the scene's objects came from the loaded store
    EXPECT_EQ(globals.reload_flags, 0);
    // With no saved game behind it, the scene goes on as it was.
    current_slot = 4;
    globals.money = 5;
    globals.reload_flags = 32;
    globals.current_scene = 0;
    enter_scene();
    EXPECT_EQ(loaded_counter, 0);
    EXPECT_EQ(globals.money, 5);
    EXPECT_EQ(globals.current_scene, 1);
}

#endif
