// Keyboard states, command keys, the key file and the clock.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "engine/platform/platform_internal.h"
#include "engine_fixture.h"

using Input = HeadlessEngine;

namespace {

struct Keys {
    uint8_t raw[256] = {};
    Keys& down(int code) {
        raw[code] = 1;
        return *this;
    }
    void apply() const { zel::platform::keyboard_inject(raw); }
};

// Runs a test body in a fresh temporary folder, then returns.
struct TempDir {
    std::filesystem::path old = std::filesystem::current_path();
    std::filesystem::path dir;
    TempDir() {
        char tmpl[] = "/tmp/zel-input-XXXXXX";
        dir = mkdtemp(tmpl);
        std::filesystem::current_path(dir);
    }
    ~TempDir() {
        std::filesystem::current_path(old);
        std::filesystem::remove_all(dir);
    }
};

}  // namespace

TEST_F(Input, KeyStatesFollowPressHoldRelease) {
    InitInput(nullptr, form_);
    uint8_t states[256] = {};
    Keys k;
    k.down(0x39).apply();
    int seen[5];
    for (int i = 0; i < 3; i++) {
        ReadKey(states);
        seen[i] = states[0x39];
    }
    Keys().apply();
    for (int i = 3; i < 5; i++) {
        ReadKey(states);
        seen[i] = states[0x39];
    }
    EXPECT_EQ(seen[0], 2);
    EXPECT_EQ(seen[1], 3);
    EXPECT_EQ(seen[2], 3);
    EXPECT_EQ(seen[3], 1);
    EXPECT_EQ(seen[4], 0);
}

TEST_F(Input, CKeyTakesTheFirstNewlyPressedKeyInTableOrder) {
    InitInput(nullptr, form_);
    uint8_t states[256] = {};
    // Esc held (pressed in an earlier poll), Space newly pressed: 2.
    Keys().down(0x01).apply();
    CKey(states);
    Keys().down(0x01).down(0x39).apply();
    EXPECT_EQ(CKey(states), 2);
    // Both newly pressed: Esc comes first.
    Keys().apply();
    CKey(states);
    CKey(states);
    Keys().down(0x01).down(0x39).apply();
    EXPECT_EQ(CKey(states), 1);
    // A held key gives no command; extended keys are + 128.
    EXPECT_EQ(CKey(states), 0);
    Keys().apply();
    CKey(states);
    Keys().down(0xC8).apply();
    EXPECT_EQ(CKey(states), 3);
    Keys().apply();
    CKey(states);
    Keys().down(0x21).apply();
    EXPECT_EQ(CKey(states), 16);
}

TEST_F(Input, SecondInitInputFails) {
    InitInput(nullptr, form_);
    EXPECT_EQ(InitInput(nullptr, form_), -1);
    ShutDownInput();
    EXPECT_EQ(InitInput(nullptr, form_), 0);
}

TEST_F(Input, GetKeyDefineReadsZelIni) {
    TempDir tmp;
    uint8_t keys[4] = {9, 9, 9, 9};
    GetKeyDefine(keys);
    EXPECT_EQ(keys[0], 0x48);
    EXPECT_EQ(keys[1], 0x50);
    EXPECT_EQ(keys[2], 0x4B);
    EXPECT_EQ(keys[3], 0x4D);

    FILE* f = std::fopen("zel.ini", "wb");  // any case of the name
    std::fwrite("\xC8\xD0\xCB\xCD", 1, 4, f);
    std::fclose(f);
    GetKeyDefine(keys);
    EXPECT_EQ(keys[0], 0xC8);
    EXPECT_EQ(keys[3], 0xCD);

    // A short file keeps the bytes it does not hold.
    f = std::fopen("zel.ini", "wb");
    std::fwrite("\x11", 1, 1, f);
    std::fclose(f);
    uint8_t kept[4] = {1, 2, 3, 4};
    GetKeyDefine(kept);
    EXPECT_EQ(kept[0], 0x11);
    EXPECT_EQ(kept[1], 2);
    EXPECT_EQ(kept[3], 4);
}

TEST_F(Input, WaitsCountTicksOfTheVirtualClock) {
    wtime(0);
    uint32_t t0 = zel_host_clock();
    wtime(0);
    EXPECT_EQ(zel_host_clock(), t0);  // returns at once
    delay1(22);
    EXPECT_EQ(zel_host_clock() - t0, 220u);
    // wtime counts from the previous wait: work done in between counts.
    wtime(0);
    t0 = zel_host_clock();
    delay1(3);
    wtime(10);
    EXPECT_EQ(zel_host_clock() - t0, 100u);
    // A negative count does not hang.
    t0 = zel_host_clock();
    wtime(-5);
    delay1(0xFFFF);
    EXPECT_EQ(zel_host_clock(), t0);
}

TEST_F(Input, StoppedClockDoesNotHangWaits) {
    StopApp(1);
    uint32_t t0 = zel_host_clock();
    delay1(50);
    EXPECT_EQ(zel_host_clock(), t0);
    StopApp(0);
    delay1(5);
    EXPECT_EQ(zel_host_clock() - t0, 50u);
}

TEST_F(Input, PaletteCyclesEveryEleventhTick) {
    uint8_t pal[768] = {};
    for (int i = 240; i < 256; i++) pal[3 * i] = uint8_t(i - 230);  // red 10..25
    intpate(pal);
    zel::engine::PaletteEntry before[256];
    std::memcpy(before, zel::engine::g_display.palette, sizeof before);
    // The counter may be anywhere; run ticks until the first rotation.
    int ticks = 0;
    while (std::memcmp(before, zel::engine::g_display.palette, sizeof before) == 0 && ticks < 20) {
        TimerProc(0, 0, 0, 0, 0);
        ticks++;
    }
    ASSERT_LE(ticks, 11);
    const auto* p = zel::engine::g_display.palette;
    EXPECT_EQ(p[240].r, before[241].r);
    EXPECT_EQ(p[245].r, before[240].r);
    EXPECT_EQ(p[248].r, before[246].r);
    EXPECT_EQ(p[254].r, before[249].r);
    EXPECT_EQ(p[255].r, before[255].r);
    EXPECT_EQ(p[239].r, before[239].r);
    std::memcpy(before, zel::engine::g_display.palette, sizeof before);
    for (int i = 0; i < 10; i++) TimerProc(0, 0, 0, 0, 0);
    EXPECT_EQ(0, std::memcmp(before, zel::engine::g_display.palette, sizeof before));
    TimerProc(0, 0, 0, 0, 0);
    EXPECT_NE(0, std::memcmp(before, zel::engine::g_display.palette, sizeof before));
    // A new palette puts the cycling colours back.
    intpate(pal);
    EXPECT_EQ(zel::engine::g_display.palette[240].r, 40);
}

// Through the key script: a key pressed and released between two reads is
// never seen; a tap across reads goes 2, 3 ..., 1, 0.
TEST_F(Input, AKeyPressedAndReleasedBetweenTwoReadsIsNotSeen) {
    InitInput(nullptr, form_);
    TempDir tmp;
    {
        std::FILE* f = std::fopen("keys.txt", "w");
        ASSERT_NE(f, nullptr);
        std::fputs("t3 down Q\n+0 up Q\nt6 tap W\n", f);
        std::fclose(f);
    }
    ASSERT_EQ(zel_host_keys("keys.txt"), 0) << zel_host_error();
    uint8_t states[256] = {};
    std::string q, w;
    for (int i = 0; i < 24; i++) {
        ReadKey(states);
        q += char('0' + states[0x10]);
        w += char('0' + states[0x11]);
    }
    zel_host_keys(nullptr);
    EXPECT_EQ(q, std::string(24, '0'));
    EXPECT_NE(w.find("2333333333100"), std::string::npos) << w;
}

TEST_F(Input, RepeatingEventsFireEveryPeriodAndKeepTheRunOpen) {
    TempDir tmp;
    std::FILE* f = std::fopen("keys.txt", "w");
    std::fputs("*12 tap Return\n+5 tap Space\n", f);
    std::fclose(f);
    std::string error;
    ASSERT_TRUE(zel::platform::keyscript_load("keys.txt", error)) << error;
    int returns = 0, spaces = 0;
    uint8_t last_return = 0, last_space = 0;
    for (int tick = 0; tick < 120; tick++) {
        zel::platform::keyscript_run();
        const uint8_t* k = zel::platform::keyscript_keys();
        returns += k[0x1C] && !last_return;
        spaces += k[0x39] && !last_space;
        last_return = k[0x1C];
        last_space = k[0x39];
        zel::platform::clock_advance_virtual();
    }
    EXPECT_EQ(returns, 10);  // every 12 ticks, pressed 10 of them
    EXPECT_EQ(spaces, 1);    // the next event did not wait for the repeater
    EXPECT_FALSE(zel::platform::keyscript_wants_close());
    EXPECT_FALSE(zel::platform::keyscript_load("missing-dir/x", error));
    f = std::fopen("bad.txt", "w");
    std::fputs("*0 tap Return\n", f);
    std::fclose(f);
    EXPECT_FALSE(zel::platform::keyscript_load("bad.txt", error));
    EXPECT_NE(error.find("N > 0"), std::string::npos) << error;
    ASSERT_TRUE(zel::platform::keyscript_load("", error));
}

// What a headless run waits for that its key script can still give: events
// to come (whatever they do; each is looked at again once it has fired), or
// a repeating one that answers the wait. Not an event tied to a world frame
// after the last one started, nor pictures taken for ever.
TEST_F(Input, AScriptThatCanNoLongerEndAWaitIsStalled) {
    struct Case {
        const char* script;
        int frame_marked;  // -1: no world frame has started
        int wait;
        int stalled;
        int frame;  // the frame the next event waits for
    } cases[] = {
        {"", -1, ZEL_WAIT_KEY, 1, -1},
        {"t5 tap Return\n", -1, ZEL_WAIT_KEY, 0, -1},
        {"+500 capture x\n", -1, ZEL_WAIT_KEY, 0, -1},
        {"f3 tap Return\n", -1, ZEL_WAIT_KEY, 1, 3},
        {"f3 tap Return\n", 2, ZEL_WAIT_KEY, 1, 3},
        {"f3 tap Return\n+5 tap Return\n", 3, ZEL_WAIT_KEY, 0, -1},
        {"*40 capture x\n", -1, ZEL_WAIT_KEY, 1, -1},
        {"*40 up Return\n", -1, ZEL_WAIT_KEY, 1, -1},
        {"*40 tap Return\n", -1, ZEL_WAIT_KEY, 0, -1},
        {"*40 pad-tap a\n", -1, ZEL_WAIT_KEY, 0, -1},
        {"*40 tap Return\n", -1, ZEL_WAIT_WINDOW, 1, -1},
        {"*40 focus-in\n", -1, ZEL_WAIT_WINDOW, 0, -1},
        {"*40 close\n", -1, ZEL_WAIT_WINDOW, 0, -1},
    };
    TempDir tmp;
    for (const Case& c : cases) {
        std::FILE* f = std::fopen("keys.txt", "w");
        std::fputs(c.script, f);
        std::fclose(f);
        ASSERT_EQ(zel_host_keys("keys.txt"), 0) << zel_host_error();
        if (c.frame_marked >= 0) zel_host_mark_frame(c.frame_marked);
        // Lets the repeating events start.
        zel::platform::keyscript_run();
        int32_t frame = 99;
        EXPECT_EQ(zel_host_keys_stalled(c.wait, &frame), c.stalled) << c.script << " frame " << c.frame_marked;
        EXPECT_EQ(frame, c.frame) << c.script;
    }
    // Keys injected by a test are a source of their own.
    zel_host_keys(nullptr);
    Keys().apply();
    EXPECT_EQ(zel_host_keys_stalled(ZEL_WAIT_KEY, nullptr), 0);
    zel::platform::keyboard_inject(nullptr);
    EXPECT_EQ(zel_host_keys_stalled(ZEL_WAIT_KEY, nullptr), 1);
}
