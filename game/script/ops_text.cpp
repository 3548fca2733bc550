// The dialog layout operations.
#include "game/script/ops_text.h"

#include "game/script/dialogs.h"

namespace zg {

namespace {

// Where each dialog layout puts its texts and portrait, in screen pixels.
struct PortraitLayout {
    int16_t name_y, text_y;              // speaker's name and first text line
    int face_x, face_y;                  // the portrait
    int16_t name_x_face, text_x_face;    // name and text beside a portrait
};
constexpr PortraitLayout kUpperLayout = {8, 26, 48, 55, 80, 96};
constexpr PortraitLayout kLowerLayout = {108, 126, 270, 144, 4, 20};
constexpr int16_t kNameX = 12, kTextX = 44;          // name and text without a portrait
constexpr int16_t kPlainX = 80, kPlainY = 40;        // plain text dialog
constexpr int16_t kBoxesX = 152, kBoxesY = 32;       // centred boxes
constexpr int16_t kDescriptionX = 72;                // description lines
constexpr int16_t kDescriptionColour = 60;           // their colour when the operand gives none

}  // namespace

void op_dialog_plain(int16_t&, uint16_t&, int16_t& a1, int16_t&, int16_t&) {
    dialog.mode = kDialogPlain;
    dialog.text_x = kPlainX, dialog.text_y = kPlainY;
    if (a1 >= 1) dialog.text_colour = a1;
}

// The upper and lower dialogs differ only in their positions.
static void portrait_dialog(int16_t mode, const PortraitLayout& layout, int16_t portrait, int16_t colour, int16_t keep) {
    dialog.mode = mode;
    dialog.name_x = kNameX, dialog.name_y = layout.name_y;
    dialog.text_x = kTextX, dialog.text_y = layout.text_y;
    if (portrait > 0) {
        if (keep != 0) {
            dialog.screen_saved = keep;
            save_screen();
        }
        draw_portrait(layout.face_x, layout.face_y, portrait);
        dialog.name_x = layout.name_x_face;
        dialog.text_x = layout.text_x_face;
    }
    if (colour >= 1) dialog.text_colour = colour;
}

void op_dialog_upper(int16_t&, uint16_t&, int16_t& a1, int16_t& a2, int16_t& a3) {
    portrait_dialog(kDialogUpper, kUpperLayout, a1, a2, a3);
}

void op_dialog_lower(int16_t&, uint16_t&, int16_t& a1, int16_t& a2, int16_t& a3) {
    portrait_dialog(kDialogLower, kLowerLayout, a1, a2, a3);
}

void op_dialog_boxes(int16_t&, uint16_t&, int16_t& a1, int16_t&, int16_t&) {
    dialog.mode = kDialogBoxes;
    dialog.text_x = kBoxesX, dialog.text_y = kBoxesY;
    dialog.restore_after = a1;
}

void op_restore_screen(int16_t&, uint16_t&, int16_t&, int16_t&, int16_t&) { restore_screen(); }

void op_dialog_description(int16_t& object, uint16_t&, int16_t& a1, int16_t&, int16_t&) {
    dialog.mode = kDialogScroll;
    dialog.text_x = kDescriptionX;
    dialog.text_y = object;
    dialog.text_colour = a1 != 0 ? a1 : kDescriptionColour;
}

}  // namespace zg
