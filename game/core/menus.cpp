// The list menus: boxes of interface sprites and words of the word list,
// run as modal loops over wait_key.
#include "game/core/menus.h"

#include "game/core/dialogs.h"
#include "game/core/state.h"
#include "game/core/view.h"
#include "game/core/window.h"

namespace zel::game {

namespace {

// Frame boxes: the nine tiles of a style are the top row (left, middle,
// right), the middle rows and the bottom row.
constexpr int kTilesPerRow = 3;
constexpr int kTopRowHeight = 20, kRowHeight = 18;
// First digit sprite of each digit style, and how far apart digits stand.
constexpr int kDigitStyles[] = {19, 29, 56};
constexpr int kDigitStep = 6;
constexpr int kPointerSprite = 69, kPointerShadowDx = 3, kPointerShadowDy = 2;
// A menu's words from its box's corner, one row apart.
constexpr int kItemX = 13, kItemY = 12;

}  // namespace

void draw_frame_box(int x, int y, int style, int width, int rows, int shadow) {
    if (width < 0) return;
    load_ui_sprites();
    const int middle = style + kTilesPerRow, bottom_row = style + 2 * kTilesPerRow;
    draw_tile_row(x, y, style, style + 1, style + 2, width - 1, shadow);
    int row_y = y + kTopRowHeight;
    for (int r = 1; r < rows; r++, row_y += kRowHeight)
        draw_tile_row(x, row_y, middle, middle + 1, middle + 2, width - 1, shadow);
    int bottom = rows > 1 ? row_y : y + kTopRowHeight;
    draw_tile_row(x, bottom, bottom_row, bottom_row + 1, bottom_row + 2, width - 1, shadow);
}

void draw_digits(int x, int y, int32_t value, int style) {
    int16_t v = int16_t(value);
    if (v < 0) return;
    int first = in_range(style, int(std::size(kDigitStyles))) ? kDigitStyles[style] : 0;
    load_ui_sprites();
    do {
        put_ui_sprite(first + v % 10, x, y, 0);
        v = int16_t(v / 10);
        x -= kDigitStep;
    } while (v > 0);
}

void draw_pointer(int x, int y) {
    load_ui_sprites();
    put_ui_sprite(kPointerSprite, x + kPointerShadowDx, y + kPointerShadowDy, kPutShadow);
    put_ui_sprite(kPointerSprite, x, y, kPutOpaque);
}

static int entry_colour(bool selected, bool enabled) {
    if (selected) return enabled ? kEntrySelected : kEntrySelectedDisabled;
    return enabled ? kEntryEnabled : kEntryDisabled;
}

int vertical_menu(int selection, int x, int y, int box_width, int count) {
    if (count > kMenuItemsMax) count = kMenuItemsMax;
    if (count <= 0) return -1;
    draw_frame_box(x, y, 0, box_width, count, 1);
    int spoken = -1;
    for (;;) {
        if (selection < 0) selection = count - 1;
        if (selection > count - 1) selection = 0;
        for (int i = 0; i < count; i++)
            draw_word(x + kItemX, y + kItemY + kRowHeight * i, buffers.menu_scratch[i], 0,
                      entry_colour(i == selection, buffers.menu_scratch[kMenuItemsMax + i] != 0));
        if (selection != spoken) speak_word(buffers.menu_scratch[spoken = selection], false);
        switch (wait_key()) {
        case kKeyCancel: stop_speaking(); return -1;
        case kKeyConfirm:
            if (buffers.menu_scratch[kMenuItemsMax + selection] != 0) {
                stop_speaking();
                draw_word(x + kItemX, y + kItemY + kRowHeight * selection, buffers.menu_scratch[selection], 0,
                          kEntryChosen);
                return selection;
            }
            break;
        case kKeyUp: selection--; break;
        case kKeyDown: selection++; break;
        default: break;
        }
    }
}

int word_menu(int selection, int x, int y, int first_word, int box_width, int count) {
    if (count > kMenuItemsMax) count = kMenuItemsMax;
    for (int i = 0; i < count; i++) {
        buffers.menu_scratch[i] = int16_t(first_word + i);
        buffers.menu_scratch[kMenuItemsMax + i] = 1;
    }
    return vertical_menu(selection, x, y, box_width, count);
}

// ---- the main menu and its menus ------------------------------------------------------

}  // namespace zel::game
