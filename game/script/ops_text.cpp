// The dialog layout operations.
#include "game/script/ops_text.h"

#include "game/core/dialogs.h"

namespace zel::game {

namespace {

// The fallback colour of the description lines; it is used only when the operand is exactly 0.
constexpr int16_t kDescriptionColour = 60;  // description lines' colour when the operand gives none

}  // namespace

// Puts the text at the fixed plain position. The colour changes only when a1 is 1 or more, so 0 or
// a negative operand keeps the colour already set.
void op_dialog_plain(int16_t&, uint16_t&, int16_t& a1, int16_t&, int16_t&) {
    dialog.mode = kDialogPlain;
    dialog.text_x = kPlainTextX, dialog.text_y = kPlainTextY;
    if (a1 >= 1) dialog.text_colour = a1;
}

// The upper and lower dialogs differ only in their positions.
static void portrait_dialog(int16_t mode, const DialogPlace& place, int16_t portrait, int16_t colour, int16_t keep) {
    dialog.mode = mode;
    dialog.name_x = place.name_x, dialog.name_y = place.name_y;
    dialog.text_x = place.text_x, dialog.text_y = place.text_y;
    // A portrait is drawn only for a positive number. In that case a nonzero `keep` first saves
    // the screen and records `keep` in screen_saved. The name and the text then move to the x
    // positions that leave room for the face.
    if (portrait > 0) {
        if (keep != 0) {
            dialog.screen_saved = keep;
            save_screen();
        }
        draw_portrait(place.face_x, place.face_y, portrait);
        dialog.name_x = place.name_x_face;
        dialog.text_x = place.text_x_face;
    }
    // A colour below 1 keeps the current one.
    if (colour >= 1) dialog.text_colour = colour;
}

void op_dialog_upper(int16_t&, uint16_t&, int16_t& a1, int16_t& a2, int16_t& a3) {
    portrait_dialog(kDialogUpper, kUpperPlace, a1, a2, a3);
}

void op_dialog_lower(int16_t&, uint16_t&, int16_t& a1, int16_t& a2, int16_t& a3) {
    portrait_dialog(kDialogLower, kLowerPlace, a1, a2, a3);
}

void op_dialog_boxes(int16_t&, uint16_t&, int16_t& a1, int16_t&, int16_t&) {
    dialog.mode = kDialogBoxes;
    dialog.text_x = kBoxesCentreX, dialog.text_y = kBoxesTopY;
    // The operand is stored as given, with no check of its range.
    dialog.restore_after = a1;
}

void op_restore_screen(int16_t&, uint16_t&, int16_t&, int16_t&, int16_t&) { restore_screen(); }

void op_dialog_description(int16_t& object, uint16_t&, int16_t& a1, int16_t&, int16_t&) {
    dialog.mode = kDialogScroll;
    dialog.text_x = kScrollTextX;
    // The object argument serves as the text's y position here.
    dialog.text_y = object;
    // Any nonzero a1, negative ones included, is used as the colour as given.
    dialog.text_colour = a1 != 0 ? a1 : kDescriptionColour;
}

}  // namespace zel::game
