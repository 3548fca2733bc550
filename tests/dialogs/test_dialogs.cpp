// Texts and dialog boxes: messages from a damaged table, the control codes
// of typed text, numbers and boxes, the key waits, the two-choice question,
// the text line's pages, names and centred boxes, and the layout operations.
#include "dialog_fixture.h"
#include "common/common.h"
#include "game/script/ops_text.h"

#ifdef ZEL_DEMO_GAME

using namespace zel::game;
using Dialogs = DialogTest;

namespace {

std::string message_text() { return std::string(reinterpret_cast<char*>(text_buffer + 1), text_buffer[0]); }

// Keeps the message offsets of the demo and puts them back afterwards.
struct KeepOffsets {
    std::vector<uint8_t> offsets{tables.message_offsets, tables.message_offsets + kMessageOffsetBytes};
    int32_t bytes = tables.message_offset_bytes;
    ~KeepOffsets() {
        std::memcpy(tables.message_offsets, offsets.data(), offsets.size());
        tables.message_offset_bytes = bytes;
    }
};

}  // namespace

TEST_F(Dialogs, ReadMessageTakesTheBytesBetweenTwoOffsets) {
    read_message(1);
    EXPECT_EQ(message_text(), "\xc1\xd6\xb5\xc6\xa3\xba");  // 林灯：
    EXPECT_EQ(text_buffer[7], 0);
    read_message(0);
    EXPECT_EQ(text_buffer[0], 0);
}

TEST_F(Dialogs, DamagedOffsetsReadCutOrEmpty) {
    KeepOffsets keep;
    // A message file of 600 bytes in place of the demo's.
    int demo_msg = handles.msg;
    char name[] = "/tmp/zel-msg-XXXXXX";
    handles.msg = mkstemp(name);
    ASSERT_GE(handles.msg, 0);
    unlink(name);
    std::string bytes(600, 'm');
    ASSERT_EQ(write(handles.msg, bytes.data(), bytes.size()), 600);
    off_t file_size = 600;
    struct Case {
        uint32_t a, b;
        int length;
    } cases[] = {
        {0, uint32_t(file_size), 254},                              // longer than a message may be: cut
        {10, 5, 0},                                                 // reversed
        {uint32_t(file_size) + 100, uint32_t(file_size) + 110, 0},  // past the end of M.MSG
        {uint32_t(file_size) - 3, uint32_t(file_size) + 50, 3},     // running off the end
        {0xFFFFFFF0u, 0xFFFFFFFFu, 0},
    };
    for (const Case& c : cases) {
        zel::common::wr32(tables.message_offsets + 4, c.a);
        zel::common::wr32(tables.message_offsets + 8, c.b);
        std::memset(text_buffer, 0xEE, sizeof text_buffer);
        read_message(1);
        EXPECT_EQ(text_buffer[0], c.length) << c.a << ".." << c.b;
        EXPECT_EQ(text_buffer[1 + c.length], 0);
    }
    // A number beyond the table reads empty.
    tables.message_offset_bytes = 8;
    read_message(1);
    EXPECT_EQ(text_buffer[0], 0);
    for (int n : {-1, 100000, 16383}) {
        read_message(n);
        EXPECT_EQ(text_buffer[0], 0) << n;
    }
    close(handles.msg);
    handles.msg = demo_msg;
}

TEST_F(Dialogs, ControlCodesChangeColourDelayAndCursor) {
    struct Case {
        std::string text;
        int delay, cursor_kind, cursor_x;
    } cases[] = {
        {"$15AB", 21, 0, 116},  // 15 x 10 / 7 = 21.43
        {"$00AB", 0, 0, 116},
        {"$05", 7, 0, 100},  // 7.14; a code draws nothing and takes no room
        {"A(B", 3, 2, 116},
        {"A)B", 3, 1, 116},
        {"\x81\x40"
         "A",
         3, 0, 124},  // 81h starts a 16-pixel character
        {"\x80"
         "A",
         3, 0, 116},          // 80h is a one-byte one
        {"A$1", 14, 0, 108},  // cut by the end of the message: a missing digit is 0
    };
    for (const Case& c : cases) {
        globals.char_delay = 3;
        set_text(c.text);
        type_text(100, 50);
        EXPECT_EQ(globals.char_delay, c.delay) << c.text;
        EXPECT_EQ(dialog.cursor_kind, c.cursor_kind) << c.text;
        EXPECT_EQ(dialog.cursor_x, c.cursor_x) << c.text;
        EXPECT_EQ(dialog.cursor_y, 50);
    }
}

TEST_F(Dialogs, TheQuoteSwapsTextAndAlternateColours) {
    globals.char_delay = 0;
    set_text("\xb5\xc6\"\xb5\xc6\"\xb5\xc6");  // 灯 "灯" 灯
    type_text(20, 60);
    auto s = screen();
    EXPECT_GT(count(s, 79, 20, 60, 36, 80), 10);
    EXPECT_EQ(count(s, 45, 20, 60, 36, 80), 0);
    EXPECT_GT(count(s, 45, 36, 60, 52, 80), 10);
    EXPECT_GT(count(s, 79, 52, 60, 68, 80), 10);
    EXPECT_EQ(dialog.text_colour, 79);
    EXPECT_EQ(dialog.alt_colour, 45);
    EXPECT_GT(count(s, 0, 21, 61, 69, 81), 10);  // the shadow
}

TEST_F(Dialogs, TildeWaitsAndStartsANewPage) {
    dialog.page_lines = 3;
    globals.char_delay = 0;
    set_text("A~07B");
    uint32_t before = zel::abi::zel_host_clock();
    type_text(0, 0);
    uint32_t spent = zel::abi::zel_host_clock() - before;
    EXPECT_EQ(dialog.page_lines, 0);
    EXPECT_GE(spent, 100u);  // 70 / 7 = 10 ticks
    EXPECT_LT(spent, 200u);
}

TEST_F(Dialogs, ConfirmDuringTypingSkipsTheRemainingDelays) {
    std::string line(20, 'A');
    globals.char_delay = 20;
    set_text(line);
    uint32_t before = zel::abi::zel_host_clock();
    type_text(0, 0);
    uint32_t slow = zel::abi::zel_host_clock() - before;
    EXPECT_GE(slow, 20u * 200u);
    EXPECT_FALSE(dialog.skip_delay);

    // (A tap shorter than a character's delay would fall between two polls.)
    keys("+30 down Return\n+60 up Return\n");
    before = zel::abi::zel_host_clock();
    type_text(0, 0);
    uint32_t fast = zel::abi::zel_host_clock() - before;
    EXPECT_TRUE(dialog.skip_delay);
    EXPECT_LT(fast, 1000u);
    // The key wait at the end of the page clears it again.
    keys("+5 tap Return\n");
    wait_key_with_cursor();
    EXPECT_FALSE(dialog.skip_delay);
}

TEST_F(Dialogs, NumbersAreRightAlignedInSixPixelPlaces) {
    static uint8_t frame[64000];
    draw_target = frame;
    auto draw = [&](int32_t value, int digits) {
        std::memset(frame, 0xEE, sizeof frame);
        draw_number(100, 50, value, digits);
        std::vector<uint8_t> v(frame, frame + 64000);
        return v;
    };
    // The expected picture: digit sprites placed by hand.
    auto digits_at = [&](std::vector<std::pair<int, int>> places) {
        std::memset(frame, 0xEE, sizeof frame);
        load_ui_sprites();
        for (auto [x, d] : places) put_ui_sprite(19 + d, x, 50, 0);
        std::vector<uint8_t> v(frame, frame + 64000);
        return v;
    };
    EXPECT_EQ(draw(0, 6), digits_at({{130, 0}}));
    EXPECT_EQ(draw(1234, 6), digits_at({{130, 4}, {124, 3}, {118, 2}, {112, 1}}));
    EXPECT_EQ(draw(987654321, 3), digits_at({{112, 1}, {106, 2}, {100, 3}}));
    EXPECT_EQ(count(draw(-5, 6), 0xEE), 64000);
    draw_target = nullptr;
}

TEST_F(Dialogs, BoxesAreTilesSideBySideWithAnOptionalShadow) {
    static uint8_t frame[64000];
    draw_target = frame;
    std::memset(frame, 0x44, sizeof frame);
    draw_box(40, 30, 3, 0);
    std::vector<uint8_t> plain(frame, frame + 64000);
    int tile_w = 16;  // the demo's box tiles
    int right = 40 + 5 * tile_w;
    EXPECT_GT(count(plain, 0x44, 0, 0, 320, 30) + count(plain, 0x44, 0, 60, 320, 200), 0);
    EXPECT_EQ(changed(plain, std::vector<uint8_t>(64000, 0x44), 0, 0, 40, 200), 0);
    EXPECT_EQ(changed(plain, std::vector<uint8_t>(64000, 0x44), right, 0, 320, 200), 0);
    EXPECT_GT(changed(plain, std::vector<uint8_t>(64000, 0x44), right - 4, 30, right, 60), 0);
    std::memset(frame, 0x44, sizeof frame);
    draw_box(40, 30, 3, 1);
    std::vector<uint8_t> shadowed(frame, frame + 64000);
    // The shadow darkens the six columns right of the box, and only those.
    EXPECT_GT(count(shadowed, 0x42, right, 36, right + 6, 66), 0);
    EXPECT_EQ(changed(plain, shadowed, 0, 0, right, 36), 0);
    draw_target = nullptr;
}

TEST_F(Dialogs, TheLabelBoxShowsAWordAndANumber) {
    static uint8_t frame[64000];
    draw_target = frame;
    std::memset(frame, 0x44, sizeof frame);
    draw_label_box(21, 0, 0, 250, 1);
    std::vector<uint8_t> f(frame, frame + 64000);
    EXPECT_GT(count(f, 0, 10, 10, 42, 30), 10);  // 金钱 in colour 0, no shadow
    // 250: digits at 48 + 6 * 5 = 78 and the two before it.
    std::vector<uint8_t> expected = f;
    std::memset(frame, 0x44, sizeof frame);
    draw_box(0, 0, 5, 1);
    draw_word(10, 10, 21, 1, 0);
    load_ui_sprites();
    put_ui_sprite(19 + 0, 78, 15, 0);
    put_ui_sprite(19 + 5, 72, 15, 0);
    put_ui_sprite(19 + 2, 66, 15, 0);
    EXPECT_EQ(std::vector<uint8_t>(frame, frame + 64000), expected);
    draw_target = nullptr;
}

TEST_F(Dialogs, NoCursorInPlainModeAndTheCursorKindOtherwise) {
    dialog.mode = kDialogPlain;
    dialog.cursor_x = 100, dialog.cursor_y = 100, dialog.cursor_kind = 0;
    auto before = screen();
    keys("+5 tap Return\n");
    dialog.page_lines = 2;
    wait_key_with_cursor();
    EXPECT_EQ(dialog.page_lines, 0);
    EXPECT_EQ(changed(before, screen()), 0);
    for (int kind : {0, 1, 2}) {
        zel::abi::popscr(before.data());
        dialog.mode = kDialogUpper;
        dialog.cursor_kind = int16_t(kind);
        keys("+5 tap Return\n");
        wait_key_with_cursor();
        auto s = screen();
        EXPECT_GT(changed(before, s, 100, 100, 132, 132), 0) << kind;
        EXPECT_EQ(changed(before, s, 0, 0, 100, 200), 0);
    }
}

TEST_F(Dialogs, TheTwoChoiceQuestion) {
    struct Case {
        int initial;
        std::string keys;
        int result;
    } cases[] = {
        {0, "+5 tap Return\n", 0},
        {0, "+5 tap Right\n+15 tap Return\n", 1},
        {3, "+5 tap Return\n", 1},  // only the lowest bit counts
        {1, "+5 tap Left\n+15 tap Left\n+15 tap Return\n", 1},
        {0, "+5 tap Down\n+15 tap Escape\n", -1},
    };
    for (const Case& c : cases) {
        keys(c.keys);
        EXPECT_EQ(ask_two_choices(c.initial, 19), c.result) << c.keys;
    }
    // The selected word is drawn in colour 250 with its shadow, the other in 0.
    keys("+5 tap Right\n+15 tap Return\n");
    ask_two_choices(0, 19);
    auto s = screen();
    EXPECT_GT(count(s, 250, 200, 100, 264, 130), 10);
    EXPECT_EQ(count(s, 250, 120, 100, 184, 130), 0);
    EXPECT_GT(count(s, 0, 136, 110, 160, 126), 10);
}

TEST_F(Dialogs, ANameAloneShowsAtTheNamePositionAndLinesStartThePage) {
    int16_t x = 0, y = 0;
    dialog.mode = kDialogUpper;
    globals.char_delay = 0;
    auto before = screen();
    show_text_line(1, x, y);  // 林灯：
    EXPECT_EQ(dialog.page_lines, 0);
    EXPECT_EQ(x, 44);
    EXPECT_EQ(y, 26);
    auto s = screen();
    EXPECT_GT(count(s, 140, 12, 8, 60, 24), 10);
    show_text_line(2, x, y);
    EXPECT_EQ(dialog.page_lines, 1);
    EXPECT_EQ(y, 42);
    EXPECT_GT(count(screen(), 79, 44, 26, 200, 42), 10);
    // The screen was saved again before the first line, with the name: the
    // name stays when the page turns.
    std::vector<uint8_t> saved(buffers.second_backup, buffers.second_backup + 64000);
    EXPECT_EQ(changed(saved, s), 0);
    EXPECT_GT(changed(saved, before), 0);
}

TEST_F(Dialogs, AFifthLineWaitsRestoresAndStartsANewPage) {
    int16_t x = 0, y = 0;
    globals.char_delay = 0;
    auto before = screen();
    for (int i = 0; i < 4; i++) show_text_line(2, x, y);
    EXPECT_EQ(dialog.page_lines, 4);
    EXPECT_EQ(y, 26 + 4 * 16);
    keys("+5 tap Return\n");
    show_text_line(3, x, y);
    EXPECT_EQ(dialog.page_lines, 1);
    EXPECT_EQ(y, 26 + 16);
    auto s = screen();
    // Only the new first line is on the screen.
    EXPECT_GT(changed(before, s, 0, 26, 320, 42), 0);
    EXPECT_EQ(changed(before, s, 0, 42, 320, 200), 0);
    // In plain mode a line ending in a colon is typed, 18 pixels apart.
    zel::abi::popscr(before.data());
    dialog.page_lines = 0;
    dialog.mode = kDialogPlain;
    dialog.text_x = 80, dialog.text_y = 40;
    show_text_line(1, x, y);
    EXPECT_EQ(dialog.page_lines, 1);
    EXPECT_EQ(y, 58);
    EXPECT_EQ(count(screen(), 140), 0);
}

TEST_F(Dialogs, CentredBoxesEndByThemselves) {
    int16_t x = 0, y = 0, object = 0, a1 = 1, a2 = 0, a3 = 0;
    uint16_t address = 0;
    auto before = screen();
    op_dialog_boxes(object, address, a1, a2, a3);
    show_text_line(8, x, y);  // 箱子是空的。 12 bytes: 6 middle tiles
    EXPECT_EQ(x, 152 - 8 * 6);
    EXPECT_EQ(y, 32 + 18);
    EXPECT_EQ(dialog.box_lines, 1);
    EXPECT_EQ(dialog.page_lines, 1);
    auto s = screen();
    EXPECT_GT(count(s, 64, 104, 40, 200, 56), 10);
    // No key: the dialog ends after 160 ticks and, with a1 = 1, restores.
    uint32_t start = zel::abi::zel_host_clock();
    end_dialog();
    uint32_t spent = zel::abi::zel_host_clock() - start;
    EXPECT_GE(spent, 1600u);
    EXPECT_LT(spent, 3300u);
    EXPECT_EQ(changed(before, screen()), 0);
    EXPECT_EQ(dialog.box_lines, 0);
    EXPECT_EQ(dialog.page_lines, 0);
    // With a1 = 0 the box stays; a key ends it early.
    a1 = 0;
    op_dialog_boxes(object, address, a1, a2, a3);
    show_text_line(8, x, y);
    keys("+20 tap Return\n");
    start = zel::abi::zel_host_clock();
    end_dialog();
    EXPECT_LT(zel::abi::zel_host_clock() - start, 1000u);
    EXPECT_GT(changed(before, screen()), 0);
}

TEST_F(Dialogs, LayoutOperationsSetTheDialogState) {
    int16_t object = 151, a1 = 0, a2 = 0, a3 = 0;
    uint16_t address = 77;
    a1 = 5;
    op_dialog_plain(object, address, a1, a2, a3);
    EXPECT_EQ(dialog.mode, 0);
    EXPECT_EQ(dialog.text_x, 80);
    EXPECT_EQ(dialog.text_y, 40);
    EXPECT_EQ(dialog.text_colour, 5);
    a1 = 0;
    op_dialog_plain(object, address, a1, a2, a3);
    EXPECT_EQ(dialog.text_colour, 5);

    a1 = 0, a2 = 0, a3 = 0;
    op_dialog_lower(object, address, a1, a2, a3);
    EXPECT_EQ(dialog.mode, 2);
    EXPECT_EQ(dialog.name_x, 12);
    EXPECT_EQ(dialog.name_y, 108);
    EXPECT_EQ(dialog.text_x, 44);
    EXPECT_EQ(dialog.text_y, 126);

    a1 = 9, a2 = 0;
    op_dialog_description(object, address, a1, a2, a3);
    EXPECT_EQ(dialog.mode, 9);
    EXPECT_EQ(dialog.text_x, 72);
    EXPECT_EQ(dialog.text_y, 151);
    EXPECT_EQ(dialog.text_colour, 9);
    a1 = 0;
    op_dialog_description(object, address, a1, a2, a3);
    EXPECT_EQ(dialog.text_colour, 60);
    EXPECT_EQ(address, 77);
    // The dispatch table sends the family's codes to its routines.
    EXPECT_EQ(op_routine(59), &op_dialog_plain);
    EXPECT_EQ(op_routine(60), &op_dialog_upper);
    EXPECT_EQ(op_routine(61), &op_dialog_lower);
    EXPECT_EQ(op_routine(62), &op_dialog_boxes);
    EXPECT_EQ(op_routine(142), &op_restore_screen);
    EXPECT_EQ(op_routine(167), &op_dialog_description);
}

TEST_F(Dialogs, APortraitWithKeepIsSavedUnderAndRestoredBy142) {
    int16_t object = 0, a1 = 4, a2 = 0, a3 = 1;
    uint16_t address = 0;
    auto before = screen();
    op_dialog_upper(object, address, a1, a2, a3);
    EXPECT_EQ(dialog.screen_saved, 1);
    EXPECT_EQ(dialog.name_x, 80);
    EXPECT_EQ(dialog.text_x, 96);
    EXPECT_EQ(std::memcmp(buffers.second_backup, before.data(), 64000), 0);
    auto s = screen();
    // The 56 x 56 portrait centred at (48, 55).
    EXPECT_GT(changed(before, s, 20, 27, 76, 83), 1000);
    EXPECT_EQ(changed(before, s, 76, 0, 320, 200), 0);
    op_restore_screen(object, address, a1, a2, a3);
    EXPECT_EQ(dialog.screen_saved, 0);
    EXPECT_EQ(changed(before, screen()), 0);

    // Without keep the screen is not saved; lower layout: (270, 144).
    a1 = 2, a3 = 0, a2 = 31;
    op_dialog_lower(object, address, a1, a2, a3);
    EXPECT_EQ(dialog.screen_saved, 0);
    EXPECT_EQ(dialog.name_x, 4);
    EXPECT_EQ(dialog.text_x, 20);
    EXPECT_EQ(dialog.text_colour, 31);
    EXPECT_GT(changed(before, screen(), 242, 116, 298, 172), 1000);
}

#endif
