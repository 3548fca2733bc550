/*
 * Picks a font family through fontconfig that has a given Chinese character and registers it with
 * FLTK as a regular and a bold font, which the message dialogs then use. error_box shows an alert
 * with an "Error" title, and repaint_under makes the parent window redraw what lies beneath a
 * widget. capture_window runs the event loop briefly, reads the window's pixels as RGB and writes
 * them to a PNG file with libpng. set_up_fonts must run before any dialog appears, because it sets
 * the dialog font and the close-button label.
 */
#include "install/forms.h"

#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <FL/fl_ask.H>
#include <FL/fl_draw.H>
#include <fontconfig/fontconfig.h>
#include <png.h>

#include <cstdio>
#include <string>

namespace zel::install {

// Falls back to the fixed family when fontconfig cannot start, the pattern does not parse, no font
// matches, or the matched font lacks the character.
static std::string cjk_family() {
    std::string family = "WenQuanYi Zen Hei";
    if (!FcInit()) return family;
    FcPattern* want = FcNameParse(reinterpret_cast<const FcChar8*>("sans-serif:lang=zh-cn"));
    if (!want) return family;
    // These two substitutions fill in the configured and default properties, so FcFontMatch
    // compares a complete pattern against the current configuration.
    FcConfigSubstitute(nullptr, want, FcMatchPattern);
    FcDefaultSubstitute(want);
    FcResult result;
    if (FcPattern* got = FcFontMatch(nullptr, want, &result)) {
        FcChar8* name = nullptr;
        FcCharSet* chars = nullptr;
        // Only a font that really has the Chinese texts will do.
        if (FcPatternGetCharSet(got, FC_CHARSET, 0, &chars) == FcResultMatch && FcCharSetHasChar(chars, 0x5B89) &&
            FcPatternGetString(got, FC_FAMILY, 0, &name) == FcResultMatch)
            family = reinterpret_cast<const char*>(name);
        // name points into got's storage, and the assignment above has already copied it into
        // family, so destroying got here is fine.
        FcPatternDestroy(got);
    }
    FcPatternDestroy(want);
    return family;
}

void set_up_fonts() {
    // FLTK keeps the names; the first letter picks the style.
    static std::string regular = " " + cjk_family(), bold = "B" + regular.substr(1);
    Fl::set_font(kTextFont, regular.c_str());
    Fl::set_font(kBoldFont, bold.c_str());
    fl_message_font(kTextFont, 14);
    fl_close = "OK";
}

void error_box(const std::string& message) {
    fl_message_title("Error");
    fl_alert("%s", message.c_str());
}

void repaint_under(Fl_Widget* w) {
    // Damaging the window's rectangle makes the window redraw everything under the widget, so a
    // widget with no box of its own does not leave old pixels behind; a widget with no window is
    // only redrawn itself.
    if (Fl_Window* win = w->window()) win->damage(FL_DAMAGE_ALL, w->x(), w->y(), w->w(), w->h());
    else w->redraw();
}

bool capture_window(Fl_Window* window, const std::string& png) {
    // Twenty waits of 0.05 s give the window about a second to be mapped and drawn before its
    // pixels are read.
    for (int i = 0; i < 20; i++) Fl::wait(0.05);
    window->redraw();
    Fl::flush();
    window->make_current();
    const int w = window->w(), h = window->h();
    // With a null buffer, fl_read_image allocates w*h*3 bytes of RGB, which are released with
    // delete[] at the end.
    uchar* rgb = fl_read_image(nullptr, 0, 0, w, h);
    if (!rgb) return false;
    FILE* f = std::fopen(png.c_str(), "wb");
    png_structp pw = f ? png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr) : nullptr;
    png_infop info = pw ? png_create_info_struct(pw) : nullptr;
    bool ok = false;
    // If libpng fails, it longjmps back here with a non-zero value, so ok stays false and the
    // cleanup below still runs. Row y begins at y*w*3; for w=640, row 2 begins at byte 3840.
    if (info && !setjmp(png_jmpbuf(pw))) {
        png_init_io(pw, f);
        png_set_IHDR(pw, info, png_uint_32(w), png_uint_32(h), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(pw, info);
        for (int y = 0; y < h; y++) png_write_row(pw, rgb + size_t(y) * w * 3);
        png_write_end(pw, nullptr);
        ok = true;
    }
    if (pw) png_destroy_write_struct(&pw, info ? &info : nullptr);
    // A failing fclose counts as a failure, since buffered data may only be written at that point.
    if (f) ok = std::fclose(f) == 0 && ok;
    delete[] rgb;
    return ok;
}

}  // namespace zel::install
