// zel-install: the game's installer. Run from the game disc it copies the
// game to a folder, records it, lets the player choose the direction keys,
// adds the game to the menu and can start it; run again it offers starting
// the game, the key settings and the DirectX screen. The work is done by
// the installer core; this file is its window, and the unattended mode for
// packagers and tests.
#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Choice.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Image.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Progress.H>
#include <FL/Fl_Round_Button.H>
#include <FL/fl_draw.H>
#include <FL/x.H>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "common/cmdline.h"
#include "common/common.h"
#include "common/words.h"
#include "install/art.h"
#include "install/core.h"
#include "install/forms.h"

namespace {

enum OptionId { kUnattended, kSource, kTarget, kFull, kKeys, kCapture, kScreen, kHelp, kVersion };

// Entries with a value name (DIR, UDLR, FILE, NAME) take an argument, which main reads from
// o.value; the rest are switches.
const zel::common::OptionSpec kOptions[] = {
    {kUnattended, "unattended", 0, nullptr, N_("install without a window; messages go to stderr")},
    {kSource, "source", 0, "DIR", N_("the game disc")},
    {kTarget, "target", 0, "DIR", N_("the folder to install into")},
    {kFull, "full", 0, nullptr, N_("copy the video clips as well")},
    {kKeys, "keys", 0, "UDLR",
     N_("the keys for up, down, left and right, each 1-9 (keypad)\nor A-Z, as in --keys 8246; without it no key file "
        "is\n"
        "written and the game uses its own keys")},
    {kCapture, "capture", 0, "FILE", N_("show the window, write it to FILE as PNG and leave")},
    {kScreen, "screen", 0, "NAME", N_("the screen to capture: main, path, keys or directx")},
    {kHelp, "help", 'h', nullptr, N_("show this help and leave")},
    {kVersion, "version", 0, nullptr, N_("show the version and leave")},
};

// Printed translated, followed by the option list from options_help.
const char kUsage[] =
    N_("usage: zel-install [--source DIR]\n"
       "       zel-install --unattended --source DIR --target DIR [--full] [--keys UDLR]\n"
       "Installs the game from its disc (by default the folder this program is in,\n"
       "when the game's files are there, or else the current folder).\n"
       "\n");

// The program's own folder, from /proc.
std::string own_folder() {
    char buf[PATH_MAX];
    // readlink writes no terminator, so one byte is kept free for it. On failure "." stands for
    // the current folder. Cutting at the last slash turns "/media/disc/zel-install" into
    // "/media/disc".
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return ".";
    buf[n] = 0;
    std::string p = buf;
    return p.substr(0, p.find_last_of('/'));
}

std::string current_folder() {
    char buf[PATH_MAX];
    // If getcwd fails, "." is used instead.
    return getcwd(buf, sizeof buf) ? buf : ".";
}

// The disc: the installer sits beside the game files on it, wherever it
// was started from; otherwise, as on Windows, the current folder.
std::string default_source() {
    std::string own = own_folder(), found;
    // The own folder counts as the disc only when resolve_path finds SSS.MKF there; the resolved
    // name in found is not used.
    if (zel::common::resolve_path(own + "/SSS.MKF", found)) return own;
    return current_folder();
}

// ---- the window ---------------------------------------------------------------------------

// Radio buttons whose captions turn red under the mouse.
class HoverRadio : public Fl_Round_Button {
  public:
    HoverRadio(int x, int y, int w, int h, const char* l) : Fl_Round_Button(x, y, w, h, l) {
        // Radio buttons exclude each other only within their group, so build gives normal and full
        // a group of their own.
        type(FL_RADIO_BUTTON);
        labelcolor(FL_WHITE);
        labelfont(zel::install::kTextFont);
        labelsize(20);
    }
    int handle(int event) override {
        if (event == FL_ENTER || event == FL_LEAVE) {
            labelcolor(event == FL_ENTER ? FL_RED : FL_WHITE);
            zel::install::repaint_under(this);
        }
        // FLTK sends FL_LEAVE only to a widget that returned nonzero for FL_ENTER, so both events
        // are claimed here even when the base class ignores them.
        return Fl_Round_Button::handle(event) || event == FL_ENTER || event == FL_LEAVE;
    }
};

// The window: maximised, not resizable, the picture stretched over it.
class SetupWindow : public Fl_Double_Window {
  public:
    SetupWindow(int x, int y, int w, int h) : Fl_Double_Window(x, y, w, h) {
        picture_ = zel::install::draw_background();
        // RGB_scaling is a global setting and is set before copy, so the stretch to the window
        // size is bilinear. The copy is a new image owned by scaled_ and freed in the destructor.
        Fl_RGB_Image::RGB_scaling(FL_RGB_SCALING_BILINEAR);
        Fl_RGB_Image full(picture_.data(), zel::install::kBackgroundWidth, zel::install::kBackgroundHeight, 3);
        scaled_ = full.copy(w, h);
    }
    ~SetupWindow() override { delete scaled_; }
    // No box is drawn: the stretched picture fills the whole window and the children are drawn on
    // top of it.
    void draw() override {
        scaled_->draw(0, 0);
        draw_children();
    }
    // Read by the window's close callback. on_ok clears it while install_game runs, so closing the
    // window during the copy does nothing.
    bool closing_allowed = true;

  private:
    std::vector<uint8_t> picture_;
    Fl_Image* scaled_ = nullptr;
};

// All state of the installer window, kept in the single global S, because the button callbacks are
// plain functions that carry no data.
struct Setup {
    zel::install::Places places = zel::install::places_from_environment();
    std::string source_dir;      // the disc
    std::string uninstall_base;  // the disc, once copying has started
    bool just_installed = false;
    bool end_after = false;  // a menu step failed: end after the button's work

    SetupWindow* win = nullptr;
    Fl_Group *main_screen = nullptr, *path_screen = nullptr, *key_screen = nullptr, *dx_screen = nullptr;
    Fl_Button *quit = nullptr, *install = nullptr, *play = nullptr, *keys = nullptr, *directx = nullptr;
    Fl_Input* path = nullptr;
    HoverRadio *normal = nullptr, *full = nullptr;
    Fl_Box *percent = nullptr, *file_name = nullptr;
    Fl_Progress *overall = nullptr, *file_gauge = nullptr;
    Fl_Button *path_cancel = nullptr, *path_ok = nullptr;
    Fl_Choice* key_lists[4] = {};
    std::string file_label;

    void build(int W, int H);
    void show_only(Fl_Group* screen);
    void start_check();
    void on_ok();
    void open_key_screen();
    void on_save_keys();
    void on_skip_keys();
    void register_item();
    void on_directx();
    void on_dx_install();
    void on_dx_skip();
    void on_play();
    void quit_now() { std::exit(0); }
};

Setup S;

constexpr int kButtonW = 140, kButtonH = 44, kEdge = 160;

// The plain function pointer travels as the callback's user data and is cast back and called. Only
// captureless lambdas convert to void(*)(), so every callback reaches its state through S.
Fl_Button* button(int x, int y, const char* label, void (*cb)()) {
    Fl_Button* b = new Fl_Button(x, y, kButtonW, kButtonH, label);
    b->labelfont(zel::install::kTextFont);
    b->labelsize(18);
    b->callback([](Fl_Widget*, void* f) { reinterpret_cast<void (*)()>(f)(); }, reinterpret_cast<void*>(cb));
    return b;
}

Fl_Box* text(int x, int y, int w, int h, const char* label, Fl_Color colour, int size, Fl_Align align) {
    Fl_Box* b = new Fl_Box(x, y, w, h, label);
    b->box(FL_NO_BOX);
    b->labelfont(zel::install::kTextFont);
    b->labelcolor(colour);
    b->labelsize(size);
    // FL_ALIGN_INSIDE keeps the label within the box, and FL_ALIGN_CLIP cuts off longer text
    // instead of letting it spill over the picture.
    b->align(align | FL_ALIGN_INSIDE | FL_ALIGN_CLIP);
    return b;
}

Fl_Group* screen(int W, int H) {
    // A full-window group without a box, so the picture shows through. Constructing it makes it
    // the current group, and widgets created afterwards join it until end() is called.
    Fl_Group* g = new Fl_Group(0, 0, W, H);
    g->box(FL_NO_BOX);
    return g;
}

void Setup::build(int W, int H) {
    win = new SetupWindow(0, 0, W, H);
    win->label("Zel  Windows 95 Setup", "Vantaro Windows 95安装程序");
    // Closing through the window manager ends the program only while closing_allowed is set;
    // otherwise the request is ignored.
    win->callback([](Fl_Widget*, void*) {
        if (S.win->closing_allowed) S.quit_now();
    });
    // The bottom row lies 60 pixels above the lower edge, with kEdge pixels of margin at each
    // side. For W 1920: left 160, right 1620.
    const int by = H - kButtonH - 60, left = kEdge, right = W - kEdge - kButtonW;
    const int cx = W / 2, col = 520, cl = cx - col / 2;

    main_screen = screen(W, H);
    quit = button(left, by, "放 弃", [] { S.quit_now(); });
    install = button(right, by, "安装", [] { S.show_only(S.path_screen); });
    // play takes the same place as install; run_window shows only one of the two.
    play = button(right, by, "进行游戏", [] { S.on_play(); });
    // With the game installed, the key settings and DirectX between them.
    keys = button(left + (right - left) / 3, by, "键盘设定", [] { S.open_key_screen(); });
    directx = button(left + (right - left) * 2 / 3, by, "安装DirectX", [] { S.on_directx(); });
    play->hide(), keys->hide(), directx->hide();
    main_screen->end();

    path_screen = screen(W, H);
    text(0, H / 8, W, 60, "Vantaro for Windows 95", FL_WHITE, 40, FL_ALIGN_CENTER)->labelfont(zel::install::kBoldFont);
    int y = H / 8 + 110;
    text(cl, y, col, 30, "Install Path", FL_WHITE, 20, FL_ALIGN_LEFT);
    path = new Fl_Input(cl, y + 34, col, 34);
    path->textcolor(FL_RED);
    path->textfont(zel::install::kTextFont);
    path->textsize(18);
    path->value((places.home + "/Taverlin").c_str());
    // The radio buttons' own group, so they exclude only each other; normal starts selected.
    Fl_Group* radios = new Fl_Group(cl, y + 84, col, 40);
    radios->box(FL_NO_BOX);
    normal = new HoverRadio(cl, y + 84, 200, 36, "一般安装");
    full = new HoverRadio(cl + 260, y + 84, 200, 36, "全部安装");
    normal->setonly();
    radios->end();
    y += 150;
    percent = text(cl, y, col, 28, "Install persentage", FL_WHITE, 18, FL_ALIGN_LEFT);
    overall = new Fl_Progress(cl, y + 30, col, 24);
    file_name = text(cl, y + 64, col, 28, "", FL_YELLOW, 18, FL_ALIGN_LEFT);
    file_gauge = new Fl_Progress(cl, y + 94, col, 24);
    for (Fl_Progress* g : {overall, file_gauge}) g->selection_color(FL_DARK_BLUE), g->color(FL_BACKGROUND2_COLOR);
    // Hidden until the first overall hook call, so the gauges appear only once copying has begun.
    percent->hide(), overall->hide(), file_name->hide(), file_gauge->hide();
    path_cancel = button(left, by, "放弃", [] { S.show_only(S.main_screen); });
    path_ok = button(right, by, "确定", [] { S.on_ok(); });
    path_screen->end();

    key_screen = screen(W, H);
    text(0, H / 8, W, 60, "键盘设定", FL_WHITE, 40, FL_ALIGN_CENTER)->labelfont(zel::install::kBoldFont);
    static const char* rows[4] = {"上", "下", "左", "右"};
    // The rows run up, down, left, right, the same order as --keys and as the choices array filled
    // in on_save_keys.
    for (int i = 0; i < 4; i++) {
        int ry = H / 8 + 110 + i * 56;
        text(cx - 120, ry, 80, 40, rows[i], FL_WHITE, 24, FL_ALIGN_RIGHT);
        Fl_Choice* c = new Fl_Choice(cx - 20, ry, 90, 40);
        c->textfont(zel::install::kTextFont);
        c->textsize(20);
        // One item per character of kKeyChoices, so an item's index is that character's index;
        // on_save_keys relies on this to turn value() back into a key.
        for (const char* k = zel::install::kKeyChoices; *k; k++) {
            char item[2] = {*k, 0};
            c->add(item);
        }
        key_lists[i] = c;
    }
    button(left, by, "放弃", [] { S.on_skip_keys(); });
    button(right, by, "储存", [] { S.on_save_keys(); });
    key_screen->end();

    dx_screen = screen(W, H);
    text(0, H / 8, W, 60, "安装MS DirectX Ver 3.0A", FL_WHITE, 40, FL_ALIGN_CENTER)->labelfont(zel::install::kBoldFont);
    button(left, by, "放弃", [] { S.on_dx_skip(); });
    button(right, by, "安装", [] { S.on_dx_install(); });
    dx_screen->end();

    win->end();
    // Equal minimum and maximum sizes keep the window from being resized.
    win->size_range(W, H, W, H);  // not resizable
    show_only(main_screen);
}

// Shows s and hides the other three screens. The redraw is needed because the picture behind them
// is part of the window, not of the groups.
void Setup::show_only(Fl_Group* s) {
    for (Fl_Group* g : {main_screen, path_screen, key_screen, dx_screen}) {
        if (g == s) g->show();
        else g->hide();
    }
    win->redraw();
}

void Setup::start_check() {
    // Exits silently with status 0; called at start-up and again whenever the window gains focus.
    if (zel::install::game_running(zel::install::process_folder())) std::exit(0);
}

void Setup::on_ok() {
    // Relative paths typed by the player are resolved against the home folder.
    const std::string target = zel::install::absolute_target(path->value(), places.home);
    const bool full_install = full->value() != 0;
    uninstall_base = source_dir;
    // Both buttons are disabled during the copy so that a second click cannot start another
    // install while Fl::check handles events.
    path_ok->deactivate();
    path_cancel->deactivate();
    win->closing_allowed = false;
    zel::install::InstallHooks hooks;
    hooks.overall = [this](int v, int m) {
        // The first call reveals the four progress widgets; every call then sets the maximum
        // before the value.
        if (!overall->visible()) {
            percent->show(), overall->show(), file_name->show(), file_gauge->show();
            win->redraw();
        }
        overall->maximum(float(m));
        overall->value(float(v));
        // install_game runs on this thread, so each hook calls Fl::check to repaint the window and
        // handle events during the copy.
        Fl::check();
    };
    hooks.file = [this](const std::string& name, uint64_t size) {
        // label() keeps only the pointer, so the text is held in file_label for as long as it is
        // displayed.
        file_label = name;
        file_name->label(file_label.c_str());
        zel::install::repaint_under(file_name);
        file_gauge->maximum(float(size));
        file_gauge->value(0);
        Fl::check();
    };
    hooks.progress = [this](uint64_t copied) {
        file_gauge->value(float(copied));
        Fl::check();
    };
    hooks.error = [](const std::string& m) { zel::install::error_box(m); };
    zel::install::InstallOutcome out =
        zel::install::install_game(places, source_dir, target, full_install, zel::install::free_megabytes, hooks);
    win->closing_allowed = true;
    path_cancel->activate();
    // After a refusal OK is enabled again, so the player can change the path and retry.
    if (out.refused) {
        path_ok->activate();
        return;
    }
    // A failed registry write is only reported on stderr; the key screen follows either way,
    // whatever out.failed says.
    if (!out.recorded) std::fprintf(stderr, _("zel-install: cannot write %s\n"), places.registry.c_str());
    just_installed = true;
    open_key_screen();
}

void Setup::open_key_screen() {
    static const int preset[4] = {7, 1, 3, 5};  // 8, 2, 4, 6
    // Each opening resets the four lists to the preset indices, so earlier choices are not shown
    // again.
    for (int i = 0; i < 4; i++) key_lists[i]->value(preset[i]);
    // Hidden while keys are chosen; on_save_keys and on_skip_keys show it again when they return
    // to the main screen.
    directx->hide();
    show_only(key_screen);
}

void Setup::register_item() {
    // Each returned message is one failed menu step. It is shown, and end_after makes on_save_keys
    // quit once its work is done.
    for (const std::string& m : zel::install::register_menu_item(places, zel::install::installed_folder(places))) {
        zel::install::error_box(m);
        end_after = true;
    }
}

void Setup::on_save_keys() {
    // After a fresh install, the DirectX screen is shown and the menu item is added before the key
    // file is written, and the window then stays on that screen; otherwise it returns to the main
    // screen.
    if (just_installed) {
        show_only(dx_screen);
        register_item();
    }
    std::string root = zel::install::installed_folder(places);
    char choices[4];
    for (int i = 0; i < 4; i++) choices[i] = zel::install::kKeyChoices[key_lists[i]->value()];
    // An empty root means no install is recorded. Any failure here is only reported on stderr.
    if (root.empty() || !zel::install::write_key_file(root, choices))
        std::fprintf(stderr, _("zel-install: cannot write the key file in %s\n"), root.c_str());
    if (!just_installed) {
        directx->show();
        show_only(main_screen);
    }
    if (end_after) quit_now();
}

void Setup::on_skip_keys() {
    // After a fresh install, skipping writes no key file and adds no menu item; on_dx_skip adds
    // the item.
    if (just_installed) {
        show_only(dx_screen);
        return;
    }
    directx->show();
    show_only(main_screen);
}

void Setup::on_directx() {
    directx->hide();
    show_only(dx_screen);
}

void Setup::on_dx_install() {
    // The disc's DirectX set-up, when it has one that runs here.
    std::string base = uninstall_base.empty() ? source_dir : uninstall_base, program;
    // The set-up is started only if it resolves and is executable, with its own folder as the
    // working folder; the installer quits in every case.
    if (zel::common::resolve_path(base + "/Directx/Dxsetup", program) && access(program.c_str(), X_OK) == 0)
        zel::install::start_program(program, program.substr(0, program.find_last_of('/')));
    quit_now();
}

void Setup::on_dx_skip() {
    if (just_installed) register_item();
    quit_now();
}

void Setup::on_play() {
    std::string root = zel::install::installed_folder(places);
    // Starts the game from the installed folder with that folder as the working folder, and quits
    // whether or not it started.
    if (!zel::install::start_program(root + "/" + zel::install::kGameProgram, root))
        std::fprintf(stderr, _("zel-install: cannot start %s/%s\n"), root.c_str(), zel::install::kGameProgram);
    quit_now();
}

// Each time the window becomes the active one, the game must not be running.
int on_system_event(void* event, void*) {
    const XEvent* e = static_cast<const XEvent*>(event);
    // Returning 0 leaves the event to FLTK's normal handling.
    if (e->type == FocusIn) S.start_check();
    return 0;
}

int run_window(const std::string& capture, const std::string& which) {
    // Checked before the display is opened, so a running game ends the installer before any window
    // appears.
    S.start_check();
    fl_open_display();
    zel::install::set_up_fonts();
    int X, Y, W, H;
    // The work area leaves out panels; the window is sized to it and placed at its corner.
    Fl::screen_work_area(X, Y, W, H);
    S.build(W, H);
    S.win->position(X, Y);
    // A recorded install turns the main screen into play, keys and DirectX. install is also
    // deactivated, so it cannot be triggered.
    if (!zel::install::installed_folder(S.places).empty()) {
        S.install->hide();
        S.install->deactivate();
        S.play->show(), S.keys->show(), S.directx->show();
    }
    // --screen picks the first screen, mainly for captures; any other name keeps the main screen.
    if (which == "path") S.show_only(S.path_screen);
    else if (which == "keys") S.open_key_screen();
    else if (which == "directx") S.on_directx();
    Fl::add_system_handler(on_system_event, nullptr);
    S.win->show();
    // With --capture the shown window is written out and the program ends without entering the
    // event loop, with status 0 on success and 1 otherwise.
    if (!capture.empty()) return zel::install::capture_window(S.win, capture) ? 0 : 1;
    return Fl::run();
}

// ---- unattended ---------------------------------------------------------------------------

int run_unattended(const std::string& source, const std::string& typed_target, bool full, const std::string& keys) {
    auto say = [](const std::string& m) { std::fprintf(stderr, "zel-install: %s\n", m.c_str()); };
    // Unlike the window, which exits with status 0, a running game is an error here.
    if (zel::install::game_running(zel::install::process_folder())) {
        say(_("the game is running; close it and try again"));
        return 1;
    }
    const zel::install::Places places = zel::install::places_from_environment();
    const std::string target = zel::install::absolute_target(typed_target, places.home);
    zel::install::InstallHooks hooks;
    hooks.error = say;
    zel::install::InstallOutcome out = zel::install::install_game(
        places, zel::install::absolute_target(source, places.home), target, full, zel::install::free_megabytes, hooks);
    // On a refusal the reason has already reached stderr through hooks.error.
    if (out.refused) return 1;
    // Failed copies, the registry, menu steps and the key file each make the status 1, but the
    // later steps still run.
    bool ok = out.failed == 0;
    if (!out.recorded) say("cannot write " + places.registry), ok = false;
    // As the window does: the key settings saved or skipped, then the
    // DirectX screen skipped, each adding the menu item.
    auto add_item = [&] {
        for (const std::string& m : zel::install::register_menu_item(places, zel::install::installed_folder(places)))
            say(m), ok = false;
    };
    // With --keys the menu item is added twice, once for the saved keys and once for the skipped
    // DirectX screen; without --keys it is added once. This matches the window after a fresh
    // install.
    if (!keys.empty()) {
        add_item();
        // main has already checked that keys is four valid characters.
        if (!zel::install::write_key_file(zel::install::installed_folder(places), keys.c_str()))
            say("cannot write the key file in " + zel::install::installed_folder(places)), ok = false;
    }
    add_item();
    return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    bool unattended = false, full = false;
    std::string source, target, keys, capture, which = "main";
    // The language is chosen before parsing, so messages and help come out translated.
    zel::common::choose_language(zel::common::kLanguageAuto);
    zel::common::CommandLine line;
    // A bad command line ends with status 2.
    if (!zel::common::read_command_line("zel-install", kOptions, argc, argv, false, line)) return 2;
    for (const zel::common::ParsedOption& o : line.options) {
        switch (o.spec->id) {
        // --help and --version end at once; options after them are not read.
        case kHelp:
            std::fputs(_(kUsage), stdout);
            std::fputs(zel::common::options_help(kOptions).c_str(), stdout);
            return 0;
        case kVersion: std::printf("zel-install %s\n", ZEL_VERSION); return 0;
        case kUnattended: unattended = true; break;
        case kFull: full = true; break;
        case kSource: source = o.value; break;
        case kTarget: target = o.value; break;
        case kCapture: capture = o.value; break;
        case kScreen: which = o.value; break;
        case kKeys: {
            keys = o.value;
            uint8_t code;
            // Needs exactly four characters, each accepted by key_scan_code: "8246" passes, while
            // "824" fails on length.
            bool good = keys.size() == 4;
            for (char c : keys) good = good && zel::install::key_scan_code(c, code);
            if (!good) {
                std::fprintf(stderr, _("zel-install: --keys needs four keys of 1-9 and A-Z, as in 8246\n"));
                return 2;
            }
            break;
        }
        }
    }
    if (unattended) {
        // Missing either folder is a usage error (status 2), as with a bad --keys.
        if (source.empty() || target.empty()) {
            std::fprintf(stderr, _("zel-install: --unattended needs --source and --target\n"));
            return 2;
        }
        return run_unattended(source, target, full, keys);
    }
    // --capture and --screen apply only to the window; --source is made absolute, and without it
    // default_source decides.
    S.source_dir = source.empty() ? default_source() : zel::install::absolute_target(source, S.places.home);
    return run_window(capture, which);
}
