// What the installer's and uninstaller's FLTK forms share: the CJK font,
// error dialogs with one OK button, and a PNG of a window for tests and
// documentation.
#pragma once
#include <FL/Enumerations.H>

#include <string>

class Fl_Window;
class Fl_Widget;

namespace zel::install {

// A font that has the Chinese texts (found through fontconfig), regular and
// bold. Call before the first window opens.
inline constexpr Fl_Font kTextFont = FL_FREE_FONT, kBoldFont = Fl_Font(FL_FREE_FONT + 1);
void set_up_fonts();
// An error dialog with one OK button.
void error_box(const std::string& message);
// Draws the part of the window under a widget again, for widgets that have
// no box of their own over a picture.
void repaint_under(Fl_Widget* w);
// Once the window is on screen: writes what it shows to a PNG file.
bool capture_window(Fl_Window* window, const std::string& png);

}  // namespace zel::install
