// The dialog layout operations.
#include "game/script/ops_text.h"

#include "game/script/dialogs.h"

namespace zg {

void op_dialog_plain(int16_t&, uint16_t&, int16_t& a1, int16_t&, int16_t&) {
    dialog.mode = kDialogPlain;
    dialog.text_x = 80, dialog.text_y = 40;
    if (a1 >= 1) dialog.text_colour = a1;
}

// The upper and lower dialogs differ only in their positions.
static void portrait_dialog(int16_t mode, int16_t name_y, int16_t text_y, int face_x, int face_y,
                            int16_t name_x_face, int16_t text_x_face, int16_t portrait, int16_t colour,
                            int16_t keep) {
    dialog.mode = mode;
    dialog.name_x = 12, dialog.name_y = name_y;
    dialog.text_x = 44, dialog.text_y = text_y;
    if (portrait > 0) {
        if (keep != 0) {
            dialog.screen_saved = keep;
            save_screen();
        }
        draw_portrait(face_x, face_y, portrait);
        dialog.name_x = name_x_face;
        dialog.text_x = text_x_face;
    }
    if (colour >= 1) dialog.text_colour = colour;
}

void op_dialog_upper(int16_t&, uint16_t&, int16_t& a1, int16_t& a2, int16_t& a3) {
    portrait_dialog(kDialogUpper, 8, 26, 48, 55, 80, 96, a1, a2, a3);
}

void op_dialog_lower(int16_t&, uint16_t&, int16_t& a1, int16_t& a2, int16_t& a3) {
    portrait_dialog(kDialogLower, 108, 126, 270, 144, 4, 20, a1, a2, a3);
}

void op_dialog_boxes(int16_t&, uint16_t&, int16_t& a1, int16_t&, int16_t&) {
    dialog.mode = kDialogBoxes;
    dialog.text_x = 152, dialog.text_y = 32;
    dialog.restore_after = a1;
}

void op_restore_screen(int16_t&, uint16_t&, int16_t&, int16_t&, int16_t&) { restore_screen(); }

void op_dialog_description(int16_t& object, uint16_t&, int16_t& a1, int16_t&, int16_t&) {
    dialog.mode = kDialogScroll;
    dialog.text_x = 72;
    dialog.text_y = object;
    dialog.text_colour = a1 != 0 ? a1 : 60;
}

}  // namespace zg
