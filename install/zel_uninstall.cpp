// zel-uninstall: removes an installed copy of the game after asking, or at
// once with --yes. The work is done by the installer core.
#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Double_Window.H>
#include <FL/x.H>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "install/core.h"
#include "install/forms.h"

namespace {

const char kHelp[] =
    "usage: zel-uninstall [--yes]\n"
    "Removes the installed game: its files, music and saved games, its menu\n"
    "entry and its registry values. The key file and files of your own stay,\n"
    "and with them the folder.\n"
    "\n"
    "  --yes            remove without asking and without a window\n"
    "  --capture FILE   show the window, write it to FILE as PNG and leave\n";

struct Form {
    zi::Places places = zi::places_from_environment();
    Fl_Double_Window* win = nullptr;
    Fl_Box *deleting = nullptr, *path = nullptr;
    Fl_Button *no = nullptr, *yes = nullptr;
    std::string shown;
};

Form F;

void on_yes(Fl_Widget*, void*) {
    F.yes->deactivate();
    F.deleting->show();
    zi::uninstall(F.places, [](const std::string& p) {
        F.shown = p;
        F.path->label(F.shown.c_str());
        F.win->redraw();
        Fl::check();
    });
    std::exit(0);
}

int run_window(const std::string& capture) {
    fl_open_display();
    zi::set_up_fonts();
    F.win = new Fl_Double_Window(372, 200, "Uninstall");
    Fl_Box* title = new Fl_Box(16, 24, 340, 40, "反安装VantaroWindoiws 95");
    title->labelfont(zi::kBoldFont);
    title->labelsize(22);
    title->labelcolor(FL_RED);
    F.deleting = new Fl_Box(16, 80, 90, 24, "Deleteing..");
    F.deleting->labelfont(zi::kTextFont);
    F.deleting->labelcolor(FL_RED);
    F.deleting->align(FL_ALIGN_LEFT | FL_ALIGN_INSIDE);
    F.deleting->hide();
    F.path = new Fl_Box(106, 80, 250, 24);
    F.path->labelfont(zi::kTextFont);
    F.path->labelsize(12);
    F.path->labelcolor(FL_BLUE);
    F.path->align(FL_ALIGN_LEFT | FL_ALIGN_INSIDE | FL_ALIGN_CLIP);
    F.no = new Fl_Button(40, 140, 110, 36, "&No");
    F.yes = new Fl_Button(222, 140, 110, 36, "&Yes");
    for (Fl_Button* b : {F.no, F.yes}) b->labelfont(zi::kTextFont), b->labelsize(16);
    F.no->callback([](Fl_Widget*, void*) { std::exit(0); });
    F.yes->callback(on_yes);
    F.win->end();
    F.win->size_range(372, 200, 372, 200);
    F.win->position((Fl::w() - F.win->w()) / 2, (Fl::h() - F.win->h()) / 2);
    F.win->show();
    if (!capture.empty()) return zi::capture_window(F.win, capture) ? 0 : 1;
    return Fl::run();
}

}  // namespace

int main(int argc, char** argv) {
    bool yes = false;
    std::string capture;
    for (int i = 1; i < argc; i++) {
        std::string a = argv[i];
        if (a == "--help" || a == "-h") {
            std::fputs(kHelp, stdout);
            return 0;
        } else if (a == "--yes" || a == "-y") {
            yes = true;
        } else if (a == "--capture" && i + 1 < argc) {
            capture = argv[++i];
        } else {
            std::fprintf(stderr, "zel-uninstall: unknown option %s (see zel-uninstall --help)\n", a.c_str());
            return 2;
        }
    }
    if (!yes) return run_window(capture);
    std::string why = zi::uninstall(F.places, nullptr);
    if (!why.empty()) std::fprintf(stderr, "zel-uninstall: no file deleted: %s\n", why.c_str());
    return 0;
}
