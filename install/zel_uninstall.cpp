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

#include "common/cmdline.h"
#include "common/words.h"
#include "install/core.h"
#include "install/forms.h"

namespace {

enum OptionId { kYes, kCapture, kHelp, kVersion };

const zel::common::OptionSpec kOptions[] = {
    {kYes, "yes", 'y', nullptr, N_("remove without asking and without a window")},
    {kCapture, "capture", 0, "FILE", N_("show the window, write it to FILE as PNG and leave")},
    {kHelp, "help", 'h', nullptr, N_("show this help and leave")},
    {kVersion, "version", 0, nullptr, N_("show the version and leave")},
};

const char kUsage[] =
    N_("usage: zel-uninstall [--yes]\n"
       "Removes the installed game: its files, music and saved games, its menu\n"
       "entry and its registry values. The key file and files of your own stay,\n"
       "and with them the folder.\n"
       "\n");

// All state of the window, in the single global F, because the button callbacks are captureless.
struct Form {
    zel::install::Places places = zel::install::places_from_environment();
    Fl_Double_Window* win = nullptr;
    Fl_Box *deleting = nullptr, *path = nullptr;
    Fl_Button *no = nullptr, *yes = nullptr;
    // Holds the text shown in path, because label() keeps only the pointer.
    std::string shown;
};

Form F;

void on_yes(Fl_Widget*, void*) {
    // Yes is disabled so that a second click cannot start another removal while Fl::check handles
    // events.
    F.yes->deactivate();
    F.deleting->show();
    // Each path is shown before it is deleted, and Fl::check repaints the window during the
    // removal. The returned reason is not shown, and the program exits with status 0 either way.
    zel::install::uninstall(F.places, [](const std::string& p) {
        F.shown = p;
        F.path->label(F.shown.c_str());
        F.win->redraw();
        Fl::check();
    });
    std::exit(0);
}

int run_window(const std::string& capture) {
    fl_open_display();
    zel::install::set_up_fonts();
    F.win = new Fl_Double_Window(372, 200, "Uninstall");
    Fl_Box* title = new Fl_Box(16, 24, 340, 40, "反安装VantaroWindoiws 95");
    title->labelfont(zel::install::kBoldFont);
    title->labelsize(22);
    title->labelcolor(FL_RED);
    // Hidden until Yes is pressed.
    F.deleting = new Fl_Box(16, 80, 90, 24, "Deleteing..");
    F.deleting->labelfont(zel::install::kTextFont);
    F.deleting->labelcolor(FL_RED);
    F.deleting->align(FL_ALIGN_LEFT | FL_ALIGN_INSIDE);
    F.deleting->hide();
    F.path = new Fl_Box(106, 80, 250, 24);
    F.path->labelfont(zel::install::kTextFont);
    F.path->labelsize(12);
    F.path->labelcolor(FL_BLUE);
    F.path->align(FL_ALIGN_LEFT | FL_ALIGN_INSIDE | FL_ALIGN_CLIP);
    F.no = new Fl_Button(40, 140, 110, 36, "&No");
    F.yes = new Fl_Button(222, 140, 110, 36, "&Yes");
    for (Fl_Button* b : {F.no, F.yes}) b->labelfont(zel::install::kTextFont), b->labelsize(16);
    // No ends the program without removing anything.
    F.no->callback([](Fl_Widget*, void*) { std::exit(0); });
    F.yes->callback(on_yes);
    F.win->end();
    // Equal minimum and maximum sizes lock the window at 372 x 200; it is then centred on the
    // screen.
    F.win->size_range(372, 200, 372, 200);
    F.win->position((Fl::w() - F.win->w()) / 2, (Fl::h() - F.win->h()) / 2);
    F.win->show();
    // With --capture the window is written out and the program leaves before the event loop.
    if (!capture.empty()) return zel::install::capture_window(F.win, capture) ? 0 : 1;
    return Fl::run();
}

}  // namespace

int main(int argc, char** argv) {
    bool yes = false;
    std::string capture;
    zel::common::choose_language(zel::common::kLanguageAuto);
    zel::common::CommandLine line;
    if (!zel::common::read_command_line("zel-uninstall", kOptions, argc, argv, false, line)) return 2;
    for (const zel::common::ParsedOption& o : line.options) {
        switch (o.spec->id) {
        case kHelp:
            std::fputs(_(kUsage), stdout);
            std::fputs(zel::common::options_help(kOptions).c_str(), stdout);
            return 0;
        case kVersion: std::printf("zel-uninstall %s\n", ZEL_VERSION); return 0;
        case kYes: yes = true; break;
        case kCapture: capture = o.value; break;
        }
    }
    if (!yes) return run_window(capture);
    // No progress callback is given here. A refused folder is reported on stderr, yet the status
    // is 0, and uninstall still removes the menu item and both registry keys.
    std::string why = zel::install::uninstall(F.places, nullptr);
    if (!why.empty()) std::fprintf(stderr, _("zel-uninstall: no file deleted: %s\n"), why.c_str());
    return 0;
}
