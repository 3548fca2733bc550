// Command-line options and the settings file. The game needs none of them:
// like the original it runs in the current directory. They add what a
// modern port needs: another game folder, the window, headless and
// scripted runs for testing.
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "common/common.h"
#include "common/places.h"
#include "game/shell/options.h"

#ifndef ZEL_DEMO_RELDIR
#define ZEL_DEMO_RELDIR "../share/zel/demo"
#endif
#ifndef ZEL_DEMO_DIR
#define ZEL_DEMO_DIR "/usr/local/share/zel/demo"
#endif

namespace zg {

Options O;

// The demo game: where an installation keeps it, seen from zel's folder or
// where it was meant to go, or compiled in the build tree beside bin/.
static std::string demo_folder() {
    std::string dir = zc::executable_dir();
    const std::string candidates[] = {dir + "/" ZEL_DEMO_RELDIR, ZEL_DEMO_DIR, dir + "/../demo/game"};
    for (const auto& c : candidates) {
        std::string found;
        if (zc::resolve_path(c + "/SSS.MKF", found)) return c;
    }
    return "";
}

// The demo's disc: beside the compiled demo in the build tree, or inside
// the installed demo folder.
static std::string demo_disc(const std::string& demo) {
    for (const std::string& c : {demo + "/disc", demo + "/../disc"}) {
        std::string found;
        if (zc::resolve_path(c + "/1.avi", found)) return c;
    }
    return "";
}

static const char kHelp[] =
    "usage: zel [OPTIONS]\n"
    "Runs the game in the current directory, or in the folder given with --data.\n"
    "\n"
    "  --data DIR         the game folder\n"
    "  --demo             play the demo game that comes with zel\n"
    "  --disc DIR         the game disc (a mounted CD-ROM or a folder with its files)\n"
    "  --mode 0|1|2       display mode: 320x200, 640x400 or 640x480 (4:3)\n"
    "  --scale N          window scale factor (default: as large as fits)\n"
    "  --fullscreen       start in full screen (F11 or Alt+Enter switches)\n"
    "  --codepage NAME    code page of the game's texts (GBK, BIG5)\n"
    "  --font FILE        the 16-pixel font (default: a Chinese font fontconfig finds)\n"
    "  --gamepad MAP      game controller buttons, e.g. \"a:Space, b:Escape\", or off\n"
    "  --soundfont FILE   General MIDI SoundFont for the music (default: the system's)\n"
    "  --headless         no window and no sound; time passes only while the game waits\n"
    "  --keys FILE        scripted key presses (see below)\n"
    "  --capture DIR      write every frame the window shows to DIR as PNG\n"
    "  --capture-every N  keep only every Nth frame\n"
    "  --capture-audio F  headless: write the sound as a WAV file\n"
    "  --frames N         leave after N world frames\n"
    "  --seed N           seed of the random numbers (default: the time of day)\n"
    "  --dump-state FILE  write the game state as JSON when leaving\n"
    "  --engine FILE      the engine library to load instead of libzel.so beside zel\n"
    "  --trace-scripts FILE  write every script entry run and every scene change to\n"
    "                     FILE (- for the error output), as zeltool disasm names them\n"

    "  --help, --version\n"
    "\n"
    "Settings (mode, scale, fullscreen, data, disc, codepage, font, gamepad, soundfont)\n"
    "may be kept in "
    "$XDG_CONFIG_HOME/zel/zel.ini as `name = value` lines; options override them.\n"
    "\n"
    "Key scripts: one event per line, `WHEN ACTION [KEY]`.\n"
    "  WHEN is t<N> (tick N, 10 ms each), f<N> (when world frame N starts),\n"
    "  +<N> (N ticks after the previous event) or *<N> (from then on every N\n"
    "  ticks, for ever; N > 10 for taps). ACTION is down, up or tap with a\n"
    "  key name (Return, Space, Escape, Up, Q, Keypad 8...), or focus-out,\n"
    "  focus-in, minimise, restore, close, or capture NAME (the picture on the\n"
    "  screen as NAME.png in the --capture folder). pad-down, pad-up and pad-tap\n"
    "  press a button of a virtual game controller (a, b, x, y, back, start,\n"
    "  leftshoulder, rightshoulder, dpup, dpdown, dpleft, dpright...), and\n"
    "  pad-axis AXIS N moves a stick or trigger (leftx, lefty, lefttrigger...).\n"
    "\n"
    "Game controllers: the d-pad and left stick walk, A confirms, B and Start open\n"
    "the menu and cancel, X items, Y magic, the shoulders equipment and status,\n"
    "Back quits; F12 writes a screenshot to the pictures folder.\n";

std::string settings_path() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg && *xdg) return std::string(xdg) + "/zel/zel.ini";
    const char* home = std::getenv("HOME");
    return std::string(home ? home : ".") + "/.config/zel/zel.ini";
}

static bool parse_int(const std::string& text, long low, long high, long& out) {
    char* end = nullptr;
    errno = 0;
    long v = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || errno != 0 || v < low || v > high) return false;
    out = v;
    return true;
}

static bool parse_bool(const std::string& text, bool& out) {
    if (text == "1" || text == "true" || text == "yes" || text == "on") return out = true, true;
    if (text == "0" || text == "false" || text == "no" || text == "off") return out = false, true;
    return false;
}

// Paths given on the command line are taken from where zel was started,
// before it changes to the game folder.
static std::string absolute(const std::string& path) {
    if (path.empty() || path[0] == '/') return path;
    char cwd[PATH_MAX];
    if (!getcwd(cwd, sizeof cwd)) return path;
    return std::string(cwd) + "/" + path;
}

static bool apply_setting(const std::string& name, const std::string& value, std::string& why) {
    long n;
    if (name == "mode") {
        if (!parse_int(value, 0, 2, n)) return why = "mode must be 0, 1 or 2", false;
        O.mode = int(n);
    } else if (name == "scale") {
        if (!parse_int(value, 0, 16, n)) return why = "scale must be 0 to 16", false;
        O.scale = int(n);
    } else if (name == "fullscreen") {
        if (!parse_bool(value, O.fullscreen)) return why = "fullscreen must be yes or no", false;
    } else if (name == "data") {
        O.data_dir = value;
    } else if (name == "disc") {
        O.disc_dir = value;
    } else if (name == "codepage") {
        O.codepage = value;
    } else if (name == "font") {
        O.font = value;
    } else if (name == "gamepad") {
        O.gamepad = value;
    } else if (name == "soundfont") {
        O.soundfont = value;
    } else {
        return why = "unknown setting '" + name + "'", false;
    }
    return true;
}

static void read_settings() {
    std::ifstream in(settings_path());
    if (!in) return;
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        number++;
        size_t hash = line.find_first_of("#;");
        if (hash != std::string::npos) line.erase(hash);
        size_t eq = line.find('=');
        if (zc::trim(line).empty() || zc::trim(line)[0] == '[') continue;
        std::string why;
        if (eq == std::string::npos || !apply_setting(zc::trim(line.substr(0, eq)), zc::trim(line.substr(eq + 1)), why))
            std::fprintf(stderr, "zel: %s:%d: %s (ignored)\n", settings_path().c_str(), number,
                         why.empty() ? "expected name = value" : why.c_str());
    }
}

int parse_options(int argc, char** argv) {
    read_settings();
    bool demo = false, disc_given = false;
    for (int i = 1; i < argc; i++) {
        std::string a = argv[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "zel: %s needs a value\n", a.c_str());
                return false;
            }
            out = argv[++i];
            return true;
        };
        std::string v, why;
        long n;
        if (a == "--help" || a == "-h") {
            std::fputs(kHelp, stdout);
            return 0;
        } else if (a == "--version") {
            std::printf("zel %s\n", ZEL_VERSION);
            return 0;
        } else if (a == "--headless") {
            O.headless = true;
        } else if (a == "--fullscreen") {
            O.fullscreen = true;
        } else if (a == "--demo") {
            demo = true;
            O.data_dir = demo_folder();
            if (O.data_dir.empty()) {
                std::fprintf(stderr, "zel: the demo game is not installed (looked in %s and %s)\n",
                             (zc::executable_dir() + "/" ZEL_DEMO_RELDIR).c_str(), ZEL_DEMO_DIR);
                return 1;
            }
        } else if (a == "--data" || a == "--disc" || a == "--mode" || a == "--scale" || a == "--codepage" ||
                   a == "--font" || a == "--gamepad" || a == "--soundfont") {
            if (!value(v)) return 2;
            if (!apply_setting(a.substr(2), v, why)) {
                std::fprintf(stderr, "zel: %s\n", why.c_str());
                return 2;
            }
            // Files and the disc are found from where zel was started.
            if (a == "--font") O.font = absolute(O.font);
            if (a == "--soundfont") O.soundfont = absolute(O.soundfont);
            if (a == "--disc") O.disc_dir = absolute(O.disc_dir), disc_given = true;
        } else if (a == "--keys") {
            if (!value(v)) return 2;
            O.keys_file = absolute(v);
        } else if (a == "--capture") {
            if (!value(v)) return 2;
            O.capture_dir = absolute(v);
        } else if (a == "--capture-audio") {
            if (!value(v)) return 2;
            O.audio_capture = absolute(v);
        } else if (a == "--dump-state") {
            if (!value(v)) return 2;
            O.dump_state = absolute(v);
        } else if (a == "--engine") {
            if (!value(v)) return 2;
            O.engine = absolute(v);
        } else if (a == "--trace-scripts") {
            if (!value(v)) return 2;
            O.trace_scripts = v == "-" ? v : absolute(v);

        } else if (a == "--capture-every" || a == "--frames" || a == "--seed") {
            if (!value(v)) return 2;
            if (!parse_int(v, a == "--capture-every" ? 1 : 0, LONG_MAX, n)) {
                std::fprintf(stderr, "zel: %s needs a number, not '%s'\n", a.c_str(), v.c_str());
                return 2;
            }
            if (a == "--capture-every") O.capture_every = int(std::min<long>(n, INT_MAX));
            else if (a == "--frames") O.frames = n;
            else O.seed = uint64_t(n), O.has_seed = true;
        } else {
            std::fprintf(stderr, "zel: unknown option %s (see zel --help)\n", a.c_str());
            return 2;
        }
    }
    // The demo plays from its own disc unless another is given here.
    if (demo && !disc_given) {
        std::string disc = demo_disc(O.data_dir);
        if (!disc.empty()) O.disc_dir = absolute(disc);
    }
    if (O.headless && !O.has_seed) O.has_seed = true;  // headless runs repeat exactly
    return -1;
}

}  // namespace zg
