// Game texts and dialog boxes. Every text goes through DrawString on the
// drawing target; every box, digit and cursor is a sprite drawn with putp.
#include "game/core/dialogs.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "common/common.h"
#include "common/sprite_set.h"
#include "game/core/archives.h"
#include "game/core/engine.h"
#include "game/core/random.h"
#include "game/core/state.h"
#include "game/core/window.h"

namespace zel::game {

namespace {

// Colours (palette indexes) and sprites of the dialogs.
constexpr int kTextColour = 79;                                // text, until a script or a '"' changes it
constexpr int kAltColour = 45;                                 // the colour a '"' swaps in
constexpr int kSpeakerColour = 140;                            // a speaker's name
constexpr int kChosenColour = 250;                             // the chosen word of a question
constexpr int kBoxTextColour = 64;                             // a line of the centred boxes
constexpr int kBoxLeft = 44, kBoxMiddle = 45, kBoxRight = 46;  // box tiles in the interface sprites
constexpr int kDigitZero = 19;                                 // digits 0..9 follow on
constexpr int kDigitWidth = 6;
constexpr int kShadowOffset = 6;                // a shadow lies this far right and down
constexpr int kHalfWidth = 8, kFullWidth = 16;  // one-byte and two-byte characters
constexpr int kFirstDoubleByte = 129;           // from here a byte and the next make one character

// The label box and the question boxes (the dialogs' own places are in
// common/dialog_layout.h).
constexpr int kLabelWidth = 5, kLabelWordX = 10, kLabelWordY = 10, kLabelNumberX = 48, kLabelNumberY = 15,
              kLabelDigits = 6;
constexpr int kChoiceX = 120, kChoiceStep = 80, kChoiceY = 100, kChoiceWidth = 2;
constexpr int kChoiceWordX = 16, kChoiceWordY = 10;  // a chosen word sits one pixel up and left

constexpr int kBoxesWaitTicks = 160;     // the centred boxes stay this long without a key
constexpr int kScrollIndentAbove = 101;  // description lines above y 101 are indented
constexpr int kBoxTextX = 6, kBoxTextY = 8;
constexpr int kBoxTextPlain = 3;  // without the shadow (DrawString takes any value but 0)

}  // namespace

uint8_t text_buffer[kTextBufferBytes];
DialogState dialog;
uint8_t* draw_target = nullptr;

void reset_dialog_state() {
    dialog.page_lines = 0;
    dialog.box_lines = 0;
    dialog.text_colour = kTextColour;
    dialog.alt_colour = kAltColour;
    dialog.mode = kDialogUpper;
    dialog.name_x = kUpperPlace.name_x, dialog.name_y = kUpperPlace.name_y;
    dialog.text_x = kUpperPlace.text_x, dialog.text_y = kUpperPlace.text_y;
}

// ---- words and messages ----------------------------------------------------------

void read_message(int n) {
    text_buffer[0] = 0;
    text_buffer[1] = 0;
    // Offsets n and n + 1 must both lie in the loaded table.
    if (n < 0 || int64_t(n) * 4 + 8 > tables.message_offset_bytes || handles.msg < 0) return;
    uint32_t a = zel::common::rd32(tables.message_offsets + 4 * n),
             b = zel::common::rd32(tables.message_offsets + 4 * n + 4);
    if (b <= a) return;
    uint32_t length = b - a > uint32_t(kMessageMax) ? uint32_t(kMessageMax) : b - a;
    size_t got = 0;
    while (got < length) {
        ssize_t r = ::pread(handles.msg, text_buffer + 1 + got, length - got, off_t(a) + off_t(got));
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) break;
        got += size_t(r);
    }
    text_buffer[0] = uint8_t(got);
    text_buffer[1 + got] = 0;
}

void draw_text(int x, int y, const char* text, int plain, int colour) {
    zel::abi::DrawString(text, x, y, plain, colour, draw_target);
}

void draw_word(int x, int y, int word, int plain, int colour) {
    char text[kWordBytes + 1] = {};
    if (in_range(word, kWordRecords)) std::memcpy(text, tables.words[word], kWordBytes);
    draw_text(x, y, text, plain, colour);
}

// Ticks of a two-digit code: (10 d1 + d2) x 10 / 7, nearest, halves to even.
static int code_ticks(const uint8_t* digits, int available) {
    int d1 = available > 0 && digits[0] >= '0' && digits[0] <= '9' ? digits[0] - '0' : 0;
    int d2 = available > 1 && digits[1] >= '0' && digits[1] <= '9' ? digits[1] - '0' : 0;
    return round_even((10 * d1 + d2) * 10 / 7.0);
}

void type_text(int x, int y) {
    dialog.cursor_x = int16_t(x);
    dialog.cursor_y = int16_t(y);
    dialog.cursor_kind = 0;
    int length = text_buffer[0];
    for (int i = 1; i <= length; i++) {
        uint8_t b = text_buffer[i];
        int rest = length - i;  // bytes after this one
        switch (b) {
        case '"': {
            int16_t c = dialog.text_colour;
            dialog.text_colour = dialog.alt_colour;
            dialog.alt_colour = c;
            continue;
        }
        case '$':
            globals.char_delay = int16_t(code_ticks(text_buffer + i + 1, rest));
            i += rest < 2 ? rest : 2;
            continue;
        case '(': dialog.cursor_kind = 2; continue;
        case ')': dialog.cursor_kind = 1; continue;
        case '~': {
            dialog.page_lines = 0;
            dialog.skip_delay = false;
            zel::abi::delay1(code_ticks(text_buffer + i + 1, rest));
            i += rest < 2 ? rest : 2;
            continue;
        }
        default: break;
        }
        // A character: one byte below 129, else this byte and the next.
        char ch[3] = {char(b), 0, 0};
        int width = kHalfWidth;
        if (b >= kFirstDoubleByte && rest >= 1) {
            ch[1] = char(text_buffer[++i]);
            width = kFullWidth;
        }
        draw_text(dialog.cursor_x, dialog.cursor_y, ch, 0, dialog.text_colour);
        if (!dialog.skip_delay) zel::abi::wtime(globals.char_delay);
        dialog.cursor_x = int16_t(dialog.cursor_x + width);
        if (poll_key() == kKeyConfirm) dialog.skip_delay = true;
    }
}

// ---- reading aloud ------------------------------------------------------------------

// The characters of a typed text, as type_text sees them: colour quotes,
// cursor marks and the codes with their two digits are not read.
void speak(const uint8_t* text, int length, bool after) {
    std::string spoken;
    for (int i = 0; i < length && text[i]; i++) {
        uint8_t b = text[i];
        int rest = length - 1 - i;
        if (b == '"' || b == '(' || b == ')') continue;
        if (b == '$' || b == '~') {
            i += rest < 2 ? rest : 2;
            continue;
        }
        spoken += char(b);
        if (b >= 129 && rest >= 1) spoken += char(text[++i]);
    }
    // Blanks alone (a word's fill) say nothing and would cut off what is read.
    if (spoken.find_first_not_of(' ') == std::string::npos) return;
    zel::abi::zel_host_speak(spoken.c_str(), after ? 1 : 0);
}

void speak_word(int word, bool after) {
    if (in_range(word, kWordRecords)) speak(reinterpret_cast<const uint8_t*>(tables.words[word]), kWordBytes, after);
}

void stop_speaking() { zel::abi::zel_host_speak(nullptr, 0); }

// ---- sprites of the interface ---------------------------------------------------------

const uint8_t* sprite_frame(const uint8_t* set, int32_t set_size, int n, int32_t& frame_size) {
    size_t size = 0;
    const uint8_t* f = set_size > 0 ? zel::common::set_frame(set, size_t(set_size), n, size) : nullptr;
    frame_size = int32_t(size);
    return f;
}

void load_ui_sprites() { std::memcpy(buffers.work, tables.ui_sprites, size_t(tables.ui_sprites_size)); }

void put_ui_sprite(int n, int x, int y, int mode, int level) {
    int32_t size;
    const uint8_t* f = sprite_frame(buffers.work, tables.ui_sprites_size, n, size);
    if (f) zel::abi::putp(x, y, f, draw_target, level, mode, size);
}

int ui_sprite_width(int n) {
    int32_t size;
    const uint8_t* f = sprite_frame(buffers.work, tables.ui_sprites_size, n, size);
    return f ? zel::common::rd16(f) : 0;
}

// One row of tiles: first, `count` middles, last; each at the right edge of
// the one before; with shadow, each first as a shadow at (+6, +6).
void draw_tile_row(int x, int y, int first, int middle, int last, int count, int shadow) {
    for (int i = 0; i < count + 2; i++) {
        int n = i == 0 ? first : i == count + 1 ? last : middle;
        if (shadow) put_ui_sprite(n, x + kShadowOffset, y + kShadowOffset, kPutShadow);
        put_ui_sprite(n, x, y, 0);
        x += ui_sprite_width(n);
    }
}

void draw_box(int x, int y, int width, int shadow) {
    load_ui_sprites();
    draw_tile_row(x, y, kBoxLeft, kBoxMiddle, kBoxRight, width, shadow);
}

void draw_number(int x, int y, int32_t value, int digits) {
    if (value < 0 || digits <= 0) return;
    load_ui_sprites();
    int px = x + kDigitWidth * (digits - 1);
    for (int i = 0; i < digits; i++, px -= kDigitWidth) {
        put_ui_sprite(kDigitZero + value % 10, px, y, 0);
        value /= 10;
        if (value == 0) break;
    }
}

void draw_label_box(int word, int x, int y, int32_t value, int shadow) {
    draw_box(x, y, kLabelWidth, shadow);
    draw_word(x + kLabelWordX, y + kLabelWordY, word, 1, 0);
    draw_number(x + kLabelNumberX, y + kLabelNumberY, value, kLabelDigits);
}

void draw_portrait(int x, int y, int n) {
    read_entry("RGM.MKF", n);
    int32_t size;
    const uint8_t* f = sprite_frame(buffers.work, last_entry_size, 0, size);
    if (!f) return;
    int w = zel::common::rd16(f), h = zel::common::rd16(f + 2);
    zel::abi::putp(x - w / 2, y - h / 2, f, draw_target, 0, 0, size);
}

// ---- the screen under a dialog ------------------------------------------------------

void save_screen() {
    if (draw_target) std::memcpy(buffers.second_backup, draw_target, kWorkBytes);
    else zel::abi::pushscr(buffers.second_backup);
}

void restore_screen() {
    if (draw_target) std::memcpy(draw_target, buffers.second_backup, kWorkBytes);
    else zel::abi::popscr(buffers.second_backup);
    dialog.screen_saved = 0;
    dialog.restore_after = 0;
}

// ---- waits -------------------------------------------------------------------------------

void wait_key_with_cursor() {
    dialog.skip_delay = false;
    if (dialog.mode != kDialogPlain) {
        int32_t size;
        const uint8_t* f = sprite_frame(tables.dialog_cursors, kDialogCursorBytes, dialog.cursor_kind, size);
        if (f) zel::abi::putp(dialog.cursor_x, dialog.cursor_y, f, draw_target, 0, 0, size);
    }
    wait_key();
    stop_speaking();
    dialog.page_lines = 0;
}

void end_dialog() {
    if (dialog.box_lines != 0) {
        wait_key_or_ticks(kBoxesWaitTicks);
        stop_speaking();
        if (dialog.restore_after) restore_screen();
    } else if (dialog.page_lines != 0) {
        wait_key_with_cursor();
    }
    dialog.page_lines = 0;
    dialog.box_lines = 0;
}

int ask_two_choices(int initial, int first_word) {
    int selection = initial & 1;
    int spoken = selection;
    bool first_pass = true;
    for (;;) {
        for (int i = 0; i < 2; i++) {
            int x = kChoiceX + kChoiceStep * i, y = kChoiceY;
            draw_box(x, y, kChoiceWidth, first_pass);
            if (i == selection) draw_word(x + kChoiceWordX - 1, y + kChoiceWordY - 1, first_word + i, 0, kChosenColour);
            else draw_word(x + kChoiceWordX, y + kChoiceWordY, first_word + i, 1, 0);
        }
        // Both choices when the question comes up, then the one chosen.
        if (first_pass) {
            speak_word(first_word, false);
            speak_word(first_word + 1, true);
        } else if (selection != spoken) {
            speak_word(first_word + selection, false);
        }
        spoken = selection;
        first_pass = false;
        switch (wait_key()) {
        case kKeyCancel: stop_speaking(); return -1;
        case kKeyConfirm: stop_speaking(); return selection;
        case kKeyLeft:
        case kKeyRight: selection ^= 1; break;
        default: break;
        }
    }
}

// ---- the interpreter's text line ----------------------------------------------------------

static bool ends_in_colon(const uint8_t* text, int length) {
    if (length >= 1 && text[length - 1] == ':') return true;
    if (length < 2) return false;
    uint8_t a = text[length - 2], b = text[length - 1];
    return (a == 0xA1 && b == 0x47) || (a == 0xA3 && b == 0xBA);
}

void show_text_line(int n, int16_t& x, int16_t& y) {
    if (dialog.page_lines >= kPageLines) {
        wait_key_with_cursor();
        dialog.page_lines = 0;
        restore_screen();
    }
    if (dialog.page_lines == 0) {
        x = dialog.text_x;
        y = dialog.text_y;
        if (!dialog.screen_saved) save_screen();
    }
    const char* text = reinterpret_cast<const char*>(text_buffer + 1);
    if (dialog.mode < kDialogBoxes) {
        read_message(n);
        speak(text_buffer + 1, text_buffer[0], true);
        if (dialog.mode >= 1 && dialog.page_lines == 0 && ends_in_colon(text_buffer + 1, text_buffer[0])) {
            draw_text(dialog.name_x, dialog.name_y, text, 0, kSpeakerColour);
            return;
        }
        if (dialog.mode == kDialogScroll) {
            draw_text(y < kScrollIndentAbove ? x + kScrollIndentX : x, y, text, 0, dialog.text_colour);
            dialog.text_y = int16_t(dialog.text_y + kDialogLineStep);
        } else {
            dialog.page_lines++;
            type_text(x, y);
        }
        y = int16_t(y + (dialog.mode == kDialogPlain ? kPlainLineStep : kDialogLineStep));
        return;
    }
    read_message(n);
    speak(text_buffer + 1, text_buffer[0], true);
    int h = text_buffer[0] / 2;
    x = int16_t(dialog.text_x - kHalfWidth * h);
    draw_box(x, y, h, 0);
    draw_text(x + kBoxTextX, y + kBoxTextY, text, kBoxTextPlain, kBoxTextColour);
    y = int16_t(y + kBoxLineStep);
    dialog.box_lines++;
    dialog.page_lines = dialog.box_lines;
}

}  // namespace zel::game
