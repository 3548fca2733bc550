// The dialog modes of the script language and where the dialog operations
// put their lines: the game lays out its dialogs with them, and the checks
// of a game folder measure messages against the same places.
#pragma once
#include <cstdint>

namespace zel::common {

// Dialog modes.
enum { kDialogPlain = 0, kDialogUpper = 1, kDialogLower = 2, kDialogScroll = 9, kDialogBoxes = 10 };

// Where the dialog operations put their lines (the checks of a game folder
// measure messages against the same places).
struct DialogPlace {
    int16_t name_x, name_y, text_x, text_y;  // without a portrait
    int16_t face_x, face_y;                  // the portrait's centre
    int16_t name_x_face, text_x_face;        // beside a portrait
};
constexpr DialogPlace kUpperPlace{12, 8, 44, 26, 48, 55, 80, 96};
constexpr DialogPlace kLowerPlace{12, 108, 44, 126, 270, 144, 4, 20};
constexpr int kPlainTextX = 80, kPlainTextY = 40, kPlainLineStep = 18;
constexpr int kDialogLineStep = 16, kPageLines = 4;
constexpr int kBoxesCentreX = 152, kBoxesTopY = 32, kBoxLineStep = 18;
constexpr int kScrollTextX = 72, kScrollIndentX = 28;

}  // namespace zel::common
