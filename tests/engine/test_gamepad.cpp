// Game controllers as keys, through SDL's virtual controller: the d-pad and
// stick hold the game's direction keys and the arrows, the buttons give the
// world's command keys, the setting rebinds them, and key scripts drive
// the pad.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/platform/platform_internal.h"
#include "engine_fixture.h"

namespace {

class Gamepad : public HeadlessEngine {
  protected:
    void SetUp() override {
        HeadlessEngine::SetUp();
        InitInput(nullptr, form_);  // -1 when another test opened it already
        zel::platform::gamepad_close();
        ASSERT_TRUE(zel::platform::gamepad_open(""));
        release_all();
        read();
        read();
    }
    void TearDown() override {
        release_all();
        zel::platform::gamepad_close();
        zel::platform::gamepad_open("");
    }
    static void release_all() {
        for (const char* b : {"a", "b", "x", "y", "back", "start", "leftshoulder", "rightshoulder", "dpup", "dpdown",
                              "dpleft", "dpright", "leftstick"})
            press(b, 0);
        for (const char* a : {"leftx", "lefty", "lefttrigger", "righttrigger"}) move(a, 0);
    }
    static void press(const char* name, int down) {
        int index = 0;
        bool axis = true;
        ASSERT_TRUE(zel::platform::vpad_control(name, index, axis)) << name;
        ASSERT_FALSE(axis) << name;
        zel::platform::vpad_set(index, false, down);
    }
    static void move(const char* name, int position) {
        int index = 0;
        bool axis = false;
        ASSERT_TRUE(zel::platform::vpad_control(name, index, axis)) << name;
        ASSERT_TRUE(axis) << name;
        zel::platform::vpad_set(index, true, position);
    }
    // One poll of the keyboard: the key states, and the command CKey gives.
    int read() { return CKey(states_); }
    uint8_t states_[256] = {};
};

TEST_F(Gamepad, ButtonsGiveTheWorldsCommandKeys) {
    struct Case {
        const char* button;
        int command;
    } cases[] = {{"a", 2},
                 {"b", 1},
                 {"start", 1},
                 {"x", 12},
                 {"y", 16},
                 {"leftshoulder", 13},
                 {"rightshoulder", 15},
                 {"back", 14},
                 {"dpup", 3},
                 {"dpdown", 4},
                 {"dpleft", 5},
                 {"dpright", 6}};
    for (const auto& c : cases) {
        // Back and Start together open zel's options: alone, each gives its
        // key once it is let go.
        const bool on_release = std::string(c.button) == "back" || std::string(c.button) == "start";
        press(c.button, 1);
        if (on_release) {
            EXPECT_EQ(read(), 0) << c.button << " held";
            press(c.button, 0);
        }
        EXPECT_EQ(read(), c.command) << c.button;
        EXPECT_EQ(read(), 0) << c.button << " held";
        press(c.button, 0);
        read();
    }
    // Together, neither reaches the game.
    press("back", 1);
    EXPECT_EQ(read(), 0);
    press("start", 1);
    EXPECT_EQ(read(), 0);
    press("start", 0);
    press("back", 0);
    EXPECT_EQ(read(), 0);
    EXPECT_EQ(read(), 0);
    press("leftstick", 1);  // not bound
    EXPECT_EQ(read(), 0);
}

TEST_F(Gamepad, DpadAndStickHoldTheChosenDirectionKeysAndTheArrows) {
    char tmpl[] = "/tmp/zel-pad-XXXXXX";
    std::filesystem::path dir = mkdtemp(tmpl), old = std::filesystem::current_path();
    std::filesystem::current_path(dir);
    std::ofstream("ZEL.INI", std::ios::binary) << "\x17\x24\x25\x26";  // I J K L
    ShutDownInput();
    InitInput(nullptr, form_);
    std::filesystem::current_path(old);
    std::filesystem::remove_all(dir);

    const uint8_t chosen[4] = {0x17, 0x24, 0x25, 0x26}, arrows[4] = {0xC8, 0xD0, 0xCB, 0xCD};
    const char* const pad[4] = {"dpup", "dpdown", "dpleft", "dpright"};
    struct Stick {
        const char* axis;
        int position, direction;
    } sticks[4] = {{"lefty", -30000, 0}, {"lefty", 30000, 1}, {"leftx", -30000, 2}, {"leftx", 30000, 3}};
    for (int d = 0; d < 4; d++) {
        press(pad[d], 1);
        read();
        EXPECT_EQ(states_[chosen[d]], 2) << pad[d];
        EXPECT_EQ(states_[arrows[d]], 2) << pad[d];
        read();
        EXPECT_EQ(states_[chosen[d]], 3) << pad[d];
        press(pad[d], 0);
        read();
        EXPECT_EQ(states_[chosen[d]], 1) << pad[d];
        read();

        move(sticks[d].axis, sticks[d].position);
        read();
        EXPECT_EQ(states_[chosen[sticks[d].direction]], 2) << sticks[d].axis << " " << sticks[d].position;
        EXPECT_EQ(states_[arrows[sticks[d].direction]], 2);
        move(sticks[d].axis, sticks[d].position / 4);  // a slight push is no step
        read();
        EXPECT_EQ(states_[chosen[sticks[d].direction]], 1);
        move(sticks[d].axis, 0);
        read();
    }
    ShutDownInput();
    InitInput(nullptr, form_);  // the default keys again
}

TEST_F(Gamepad, TheSettingRebindsButtons) {
    zel::platform::gamepad_close();
    ASSERT_TRUE(zel::platform::gamepad_open("a:Space, b:none, lefttrigger:R, y:down, x:0x1E"));
    press("a", 1);
    read();
    EXPECT_EQ(states_[0x39], 2);  // Space
    EXPECT_EQ(states_[0x1C], 0);  // not Enter
    press("a", 0);
    press("b", 1);
    EXPECT_EQ(read(), 0);  // unbound
    press("b", 0);
    press("start", 1);
    read();
    press("start", 0);
    EXPECT_EQ(read(), 1);  // not named: keeps its key (given when let go)
    move("lefttrigger", 30000);
    EXPECT_EQ(read(), 9);  // R
    move("lefttrigger", 0);
    press("y", 1);
    EXPECT_EQ(read(), 4);  // a direction: down
    press("y", 0);
    press("x", 1);
    EXPECT_EQ(read(), 10);  // A by scan code
    press("x", 0);
    read();

    // A setting that names no button, or no key, leaves the usual buttons.
    for (const char* bad : {"a:Nothing", "z:Return", "a-Return"}) {
        zel::platform::gamepad_close();
        ASSERT_TRUE(zel::platform::gamepad_open(bad));
        press("a", 1);
        EXPECT_EQ(read(), 2) << bad;
        press("a", 0);
        read();
    }

    // Off: the pad is not read at all.
    zel::platform::gamepad_close();
    ASSERT_TRUE(zel::platform::gamepad_open("off"));
    press("a", 1);
    EXPECT_EQ(read(), 0);
}

TEST_F(Gamepad, KeyScriptsNameButtonsAndAxes) {
    struct Case {
        const char* line;
        const char* error;  // part of the error, or null when the line is good
    } cases[] = {
        {"t1 pad-tap a", nullptr},
        {"t1 pad-down dpleft", nullptr},
        {"t1 pad-axis lefty -32768", nullptr},
        {"t1 pad-axis righttrigger 32767", nullptr},
        {"t1 pad-tap z", "no pad button or axis 'z'"},
        {"t1 pad-tap leftx", "'leftx' is an axis"},
        {"t1 pad-axis a 5", "'a' is a button"},
        {"t1 pad-axis leftx", "needs a position"},
        {"t1 pad-down a b", "unexpected 'b'"},
    };
    char tmpl[] = "/tmp/zel-padkeys-XXXXXX";
    int fd = mkstemp(tmpl);
    ASSERT_GE(fd, 0);
    close(fd);
    for (const auto& c : cases) {
        std::ofstream(tmpl) << c.line << "\n";
        std::string error;
        bool ok = zel::platform::keyscript_load(tmpl, error);
        if (!c.error) {
            EXPECT_TRUE(ok) << c.line << ": " << error;
        } else {
            EXPECT_FALSE(ok) << c.line;
            EXPECT_NE(error.find(c.error), std::string::npos) << c.line << ": " << error;
        }
    }
    std::string error;
    zel::platform::keyscript_load("", error);
    std::remove(tmpl);
}

}  // namespace
