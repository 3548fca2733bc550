// Game texts and dialog boxes: the words and messages, the text buffer,
// the dialog state the script interpreter lays lines out with, typed text
// with its control codes, boxes, numbers, portraits, the saved screen under
// a dialog, the key waits that end pages and dialogs, and the two-choice
// question.
#pragma once
#include <cstdint>

#include "common/dialog_layout.h"
#include "common/game_records.h"

namespace zel::game {

// The current message: byte 0 its length (0..254), then the text, then 0.
constexpr int kTextBufferBytes = 256;
using zel::common::kMessageMax;
extern uint8_t text_buffer[kTextBufferBytes];

// The dialog modes and where their lines go (common/dialog_layout.h).
using zel::common::DialogPlace;
using zel::common::kDialogLineStep, zel::common::kPageLines, zel::common::kBoxesCentreX, zel::common::kBoxesTopY,
    zel::common::kBoxLineStep;
using zel::common::kDialogPlain, zel::common::kDialogUpper, zel::common::kDialogLower, zel::common::kDialogScroll,
    zel::common::kDialogBoxes;
using zel::common::kScrollTextX, zel::common::kScrollIndentX;
using zel::common::kUpperPlace, zel::common::kLowerPlace, zel::common::kPlainTextX, zel::common::kPlainTextY,
    zel::common::kPlainLineStep;

struct DialogState {
    // Reset by every start of a script.
    int16_t mode;
    int16_t text_x, text_y;  // first line of a page (mode 10: centre of the boxes)
    int16_t name_x, name_y;  // a speaker's name
    int16_t text_colour, alt_colour;
    int16_t page_lines;  // lines typed on this page (4 to a page)
    int16_t box_lines;   // centred boxes shown
    // Kept across scripts, cleared by restore_screen.
    int16_t screen_saved;   // a portrait operation saved the screen
    int16_t restore_after;  // mode 10: restore the screen when the dialog ends
    // Typing state, never reset by scripts (the delay is globals.char_delay).
    bool skip_delay;  // confirm was pressed: type the rest at once
    int16_t cursor_x, cursor_y, cursor_kind;
};
extern DialogState dialog;

// Where texts, boxes, cursors and portraits go: a 320x200 frame buffer, or
// null for the screen.
extern uint8_t* draw_target;

// What every start of a script does to the dialog state.
void reset_dialog_state();

// Message n into the text buffer. A message longer than 254 bytes is cut
// to 254; a number outside the offset table, or offsets outside M.MSG,
// read as an empty message.
void read_message(int n);
// A zero-terminated GBK text at (x, y); plain = 0 with the one-pixel shadow.
void draw_text(int x, int y, const char* text, int plain, int colour);
// Word n of the word list, all 10 bytes of it (fill included).
void draw_word(int x, int y, int word, int plain, int colour);
// Types the text buffer at (x, y) with its control codes and delays.
void type_text(int x, int y);

// The interface sprite set into the work buffer, and frame n of it drawn
// with putp in `mode` (a PutMode) on the drawing target.
enum PutMode : int { kPutOpaque = 0, kPutTinted = 2, kPutShadow = 3 };  // tinted by `level`
void load_ui_sprites();
void put_ui_sprite(int n, int x, int y, int mode, int level = 0);
// Width of frame n of the interface set (its first word); 0 when missing.
int ui_sprite_width(int n);
// Frame n of a sprite set of `set_size` bytes, and the bytes from it to the
// end of the set; null when n is not below the set's frame count (counted up
// to the word that ends its offset table) or the frame lies outside.
const uint8_t* sprite_frame(const uint8_t* set, int32_t set_size, int n, int32_t& frame_size);

// One row of tiles from the work buffer: first, `count` middles, last, each
// at the right edge of the one before; with shadow each is first drawn as a
// shadow at (+6, +6).
void draw_tile_row(int x, int y, int first, int middle, int last, int count, int shadow);
void draw_box(int x, int y, int width, int shadow);
void draw_number(int x, int y, int32_t value, int digits);
void draw_label_box(int word, int x, int y, int32_t value, int shadow);
void draw_portrait(int x, int y, int n);
void save_screen();
void restore_screen();
void wait_key_with_cursor();
void end_dialog();
// -1 cancelled, 0 the first choice (word first_word), 1 the second.
int ask_two_choices(int initial, int first_word);

// Reading aloud (the setting `speech`; nothing happens without it): a text
// of the game's code page, typed-text control codes left out, read after
// what is still being read or in its place; stop_speaking when the text
// on the screen closes.
void speak(const uint8_t* text, int length, bool after);
void speak_word(int word, bool after);
void stop_speaking();

// The text line of the script interpreter: shows message n as the next
// line of the current dialog. (x, y) is the line position that the running
// script keeps; pages hold four lines, a first line ending in a colon is
// the speaker's name, mode 9 scrolls and mode 10 draws centred boxes.
void show_text_line(int n, int16_t& x, int16_t& y);

}  // namespace zel::game
