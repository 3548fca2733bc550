// Command-line options and the settings file. The game needs none of them:
// like the original it runs in the current directory. They add what a
// modern port needs: another game folder, the window, headless and
// scripted runs for testing.
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "common/common.h"
#include "common/cmdline.h"
#include "common/places.h"
#include "common/settings.h"
#include "common/words.h"
#include "game/shell/options.h"

#ifndef ZEL_DEMO_RELDIR
#define ZEL_DEMO_RELDIR "../share/zel/demo"
#endif
#ifndef ZEL_DEMO_DIR
#define ZEL_DEMO_DIR "/usr/local/share/zel/demo"
#endif

namespace zel::game {

Options options;

// The demo game: where an installation keeps it, seen from zel's folder or
// where it was meant to go, or compiled in the build tree beside bin/.
static std::string demo_folder() {
    std::string dir = zel::common::executable_dir();
    const std::string candidates[] = {dir + "/" ZEL_DEMO_RELDIR, ZEL_DEMO_DIR, dir + "/../demo/game"};
    for (const auto& c : candidates) {
        std::string found;
        if (zel::common::resolve_path(c + "/SSS.MKF", found)) return c;
    }
    return "";
}

// The demo's disc: beside the compiled demo in the build tree, or inside
// the installed demo folder.
static std::string demo_disc(const std::string& demo) {
    for (const std::string& c : {demo + "/disc", demo + "/../disc"}) {
        std::string found;
        if (zel::common::resolve_path(c + "/1.avi", found)) return c;
    }
    return "";
}

namespace {

// What kind of value an option takes, and so how it is read.
enum class Kind {
    kSwitch,   // no value on the command line; yes or no in the settings file
    kYesNo,    // 0|1 (yes, no, true, false, on, off)
    kInteger,  // a whole number from `low` to `high`
    kText,     // taken as written
    kPath,     // a file or folder, found from where zel was started when given on the command line
    kChoice,   // one of `choices`: the text, or its place in the list
    kSize,     // WxH, each 1 to kLargestWindow
    kDemo,     // the demo game that comes with zel
    kHelp,
    kVersion,
};

using Field = std::variant<std::monostate, bool Options::*, int Options::*, long Options::*, uint64_t Options::*,
                           std::string Options::*>;

// One option: its name on the command line (and in zel.ini when `setting`),
// its help line, the kind of its value and the field of `options` it sets.
struct Setting {
    const char* name;
    const char* value_name;  // nullptr: takes no value
    const char* help;
    bool setting;  // may stand in zel.ini as `name = value`
    Kind kind;
    Field field;
    Field second = {};                          // kSize: the height; otherwise set to true when given
    long low = 0, high = 0;                     // kInteger
    std::span<const char* const> choices = {};  // kChoice
    const char* wrong = nullptr;                // the message for a wrong value; nullptr: "needs a number"
    bool dash_is_stderr = false;                // kPath: "-" stays "-"
};

constexpr int kLargestScale = 16;
constexpr int kLargestWindow = 32768;
constexpr int kFullVolume = 100;

// The picture's shapes, in the order of their numbers.
constexpr const char* kShapes[] = {"integer", "4:3", "stretch"};

// Every option of zel, in the order of --help.
const Setting kSettings[] = {
    {"data", "DIR", N_("the game folder"), true, Kind::kText, &Options::data_dir},
    {"demo", {}, N_("play the demo game that comes with zel"), false, Kind::kDemo, {}},
    {"disc", "DIR", N_("the game disc (a mounted CD-ROM or a folder with its files)"), true, Kind::kPath,
     &Options::disc_dir},
    {"mode",
     "0|1|2",
     N_("display mode: 320x200, 640x400 or 640x480 (4:3)"),
     true,
     Kind::kInteger,
     &Options::mode,
     {},
     0,
     2,
     {},
     N_("mode must be 0, 1 or 2")},
    {"scale",
     "N",
     N_("window scale factor (default: as large as fits)"),
     true,
     Kind::kInteger,
     &Options::scale,
     {},
     0,
     kLargestScale,
     {},
     N_("scale must be 0 to 16")},
    {"fullscreen",
     {},
     N_("start in full screen (F11 or Alt+Enter switches)"),
     true,
     Kind::kSwitch,
     &Options::fullscreen,
     {},
     0,
     0,
     {},
     N_("fullscreen must be yes or no")},
    {"codepage", "NAME", N_("code page of the game's texts (GBK, BIG5)"), true, Kind::kText, &Options::codepage},
    {"font", "FILE", N_("the 16-pixel font (default: a Chinese font fontconfig finds)"), true, Kind::kPath,
     &Options::font},
    {"gamepad", "MAP", N_("game controller buttons, e.g. \"a:Space, b:Escape\", or off"), true, Kind::kText,
     &Options::gamepad},
    {"soundfont", "FILE", N_("General MIDI SoundFont for the music (default: the system's)"), true, Kind::kPath,
     &Options::soundfont},
    {"music-volume",
     "0-100",
     N_("volume of the music (default 100)"),
     true,
     Kind::kInteger,
     &Options::music_volume,
     {},
     0,
     kFullVolume,
     {},
     N_("a volume must be 0 to 100")},
    {"sound-volume",
     "0-100",
     N_("volume of the sound effects (default 100)"),
     true,
     Kind::kInteger,
     &Options::sound_volume,
     {},
     0,
     kFullVolume,
     {},
     N_("a volume must be 0 to 100")},
    {"cd-volume",
     "0-100",
     N_("volume of CD audio and video clips (default 100)"),
     true,
     Kind::kInteger,
     &Options::cd_volume,
     {},
     0,
     kFullVolume,
     {},
     N_("a volume must be 0 to 100")},
    {"shape",
     "integer|4:3|stretch",
     N_("the picture's shape: whole multiples of its pixels (default),\nthe 4:3 of a period monitor, or the whole "
        "window"),
     true,
     Kind::kChoice,
     &Options::shape,
     {},
     0,
     0,
     kShapes,
     N_("shape must be integer, 4:3 or stretch")},
    {"window",
     "WxH",
     N_("the window's size (the last one is remembered)"),
     true,
     Kind::kSize,
     &Options::window_width,
     &Options::window_height,
     0,
     0,
     {},
     N_("window must be WIDTHxHEIGHT")},
    {"bindings", "MAP", N_("game keys on other keys, e.g. \"search:K, menu:Escape\""), true, Kind::kText,
     &Options::bindings},
    {"language",
     "LANG",
     N_("language of zel's own messages: auto (from the locale), en or\nzh_CN; the game's texts stay as they are"),
     true,
     Kind::kChoice,
     &Options::language,
     {},
     0,
     0,
     zel::common::kLanguages,
     N_("language must be auto, en or zh_CN")},
    {"speech",
     "0|1",
     N_("read dialogs, menus and questions aloud in Mandarin (default 0)"),
     true,
     Kind::kYesNo,
     &Options::speech,
     {},
     0,
     0,
     {},
     N_("speech must be 0 or 1")},
    {"headless",
     {},
     N_("no window and no sound; time passes only while the game waits"),
     false,
     Kind::kSwitch,
     &Options::headless},
    {"keys", "FILE", N_("scripted key presses (see below)"), false, Kind::kPath, &Options::keys_file},
    {"capture", "DIR", N_("write every frame the window shows to DIR as PNG"), false, Kind::kPath,
     &Options::capture_dir},
    {"capture-every",
     "N",
     N_("keep only every Nth frame"),
     false,
     Kind::kInteger,
     &Options::capture_every,
     {},
     1,
     INT_MAX},
    {"capture-max-frames",
     "N",
     N_("stop capturing after N pictures (default 100000); the game goes on"),
     false,
     Kind::kInteger,
     &Options::capture_max_frames,
     {},
     1,
     INT_MAX},
    {"capture-max-mb",
     "N",
     N_("stop capturing after N MB (default 2048); the game goes on"),
     false,
     Kind::kInteger,
     &Options::capture_max_mb,
     {},
     1,
     INT_MAX},
    {"capture-audio", "FILE", N_("headless: write the sound as a WAV file"), false, Kind::kPath,
     &Options::audio_capture},
    {"frames", "N", N_("leave after N world frames"), false, Kind::kInteger, &Options::frames, {}, 0, LONG_MAX},
    {"seed", "N", N_("seed of the random numbers (default: the time of day)"), false, Kind::kInteger, &Options::seed,
     &Options::has_seed, 0, LONG_MAX},
    {"dump-state", "FILE", N_("write the game state as JSON when leaving"), false, Kind::kPath, &Options::dump_state},
    {"engine", "FILE", N_("the engine library to load instead of libzel.so beside zel"), false, Kind::kPath,
     &Options::engine},
    {"trace-scripts",
     "FILE",
     N_("write every script entry run and every scene change to\nFILE (- for the error output), as zeltool disasm "
        "names them"),
     false,
     Kind::kPath,
     &Options::trace_scripts,
     {},
     0,
     0,
     {},
     nullptr,
     true},
    {"help", {}, N_("show this help and leave"), false, Kind::kHelp, {}},
    {"version", {}, N_("show the version and leave"), false, Kind::kVersion, {}},
};

constexpr size_t kSettingCount = std::size(kSettings);

// The command-line table of the settings: an option's id is its place in kSettings.
std::array<zel::common::OptionSpec, kSettingCount> option_table() {
    std::array<zel::common::OptionSpec, kSettingCount> table{};
    for (size_t i = 0; i < kSettingCount; i++) {
        const Setting& s = kSettings[i];
        table[i] = {int(i), s.name, s.kind == Kind::kHelp ? 'h' : '\0', s.value_name, s.help, s.setting};
    }
    return table;
}

const std::array<zel::common::OptionSpec, kSettingCount> kOptions = option_table();

const Setting& setting_of(const zel::common::OptionSpec& spec) { return kSettings[spec.id]; }

}  // namespace

static const char kUsage[] =
    N_("usage: zel [OPTIONS]\n"
       "Runs the game in the current directory, or in the folder given with --data.\n"
       "\n");

// The paragraphs after the options, each translated as a whole.
static const char* const kMoreHelp[] = {
    N_("Settings (mode, scale, fullscreen, data, disc, codepage, font, gamepad, soundfont,\n"
       "the volumes, shape, window, bindings, language, speech) may be kept in\n"
       "$XDG_CONFIG_HOME/zel/zel.ini as `name = value` lines; options override them\n"
       "for one run. What is changed while playing (F10's options, F11, the window's\n"
       "size) is written there.\n"),
    N_("Key scripts: one event per line, `WHEN ACTION [KEY]`.\n"
       "  WHEN is t<N> (tick N, 10 ms each), f<N> (when world frame N starts),\n"
       "  +<N> (N ticks after the previous event) or *<N> (from then on every N\n"
       "  ticks, for ever; N > 10 for taps). ACTION is down, up or tap with a\n"
       "  key name (Return, Space, Escape, Up, Q, Keypad 8...), or focus-out,\n"
       "  focus-in, minimise, restore, close, stop (zel stops itself as Ctrl+Z stops\n"
       "  it, for a debugger to look at it), or capture NAME (the picture on the\n"
       "  screen as NAME.png in the --capture folder). pad-down, pad-up and pad-tap\n"
       "  press a button of a virtual game controller (a, b, x, y, back, start,\n"
       "  leftshoulder, rightshoulder, dpup, dpdown, dpleft, dpright...), and\n"
       "  pad-axis AXIS N moves a stick or trigger (leftx, lefty, lefttrigger...).\n"
       "  A headless run that waits for a key (or for its window) that nothing left\n"
       "  in its script (or no script) can give ends at once, says where it stopped\n"
       "  and writes the state dump.\n"),
    N_("Exit status: 0 the game ended (quit, --frames, a scripted close); 1 an error\n"
       "(no game or disc, no display, output that cannot be written...); 2 a bad\n"
       "option; 3 a headless run stuck waiting for a key its script will never press;\n"
       "130 and 143 ended by SIGINT and SIGTERM (nothing is saved then).\n"),
    N_("F10 (or Back and Start together on a game controller) opens zel's options:\n"
       "volumes, full screen, window scale, the picture's shape, keys and buttons.\n"),
    N_("Game controllers: the d-pad and left stick walk, A confirms, B and Start open\n"
       "the menu and cancel, X items, Y magic, the shoulders equipment and status,\n"
       "Back quits; F12 writes a screenshot to the pictures folder.\n"),
};

std::string settings_path() { return zel::common::config_home() + "/zel/zel.ini"; }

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

namespace {

void store_number(const Field& field, long n) {
    if (const auto* flag = std::get_if<bool Options::*>(&field)) options.** flag = n != 0;
    else if (const auto* small = std::get_if<int Options::*>(&field)) options.** small = int(n);
    else if (const auto* large = std::get_if<long Options::*>(&field)) options.** large = n;
    else if (const auto* word = std::get_if<uint64_t Options::*>(&field)) options.** word = uint64_t(n);
}

void store_text(const Field& field, const std::string& text) {
    if (const auto* f = std::get_if<std::string Options::*>(&field)) options.** f = text;
}

// A choice lands as its text in a text field, as its place in the list otherwise.
bool apply_choice(const Setting& s, const std::string& value) {
    for (size_t i = 0; i < s.choices.size(); i++) {
        if (value != s.choices[i]) continue;
        if (std::holds_alternative<std::string Options::*>(s.field)) store_text(s.field, value);
        else store_number(s.field, long(i));
        return true;
    }
    return false;
}

bool apply_size(const Setting& s, const std::string& value) {
    int w = 0, h = 0;
    char extra = 0;
    if (std::sscanf(value.c_str(), "%dx%d%c", &w, &h, &extra) != 2 || w < 1 || h < 1 || w > kLargestWindow ||
        h > kLargestWindow)
        return false;
    store_number(s.field, w);
    store_number(s.second, h);
    return true;
}

bool apply_integer(const Setting& s, const std::string& value) {
    long n;
    if (!parse_int(value, s.low, s.high, n)) return false;
    store_number(s.field, n);
    store_number(s.second, 1);  // given
    return true;
}

bool apply_bool(const Setting& s, const std::string& value) {
    bool b;
    if (!parse_bool(value, b)) return false;
    store_number(s.field, b);
    return true;
}

// Sets the field of an option from its value; false when the value is not
// one it takes. Paths from the command line are made absolute.
bool apply_value(const Setting& s, const std::string& value, bool command_line) {
    switch (s.kind) {
    case Kind::kSwitch:
    case Kind::kYesNo: return apply_bool(s, value);
    case Kind::kInteger: return apply_integer(s, value);
    case Kind::kText: store_text(s.field, value); return true;
    case Kind::kPath:
        store_text(s.field, command_line && !(s.dash_is_stderr && value == "-") ? absolute(value) : value);
        return true;
    case Kind::kChoice: return apply_choice(s, value);
    case Kind::kSize: return apply_size(s, value);
    default: return false;
    }
}

// A wrong value on the command line, as told.
void tell_wrong_option(const Setting& s, const std::string& value) {
    if (s.wrong) std::fprintf(stderr, "zel: %s\n", _(s.wrong));
    else
        std::fprintf(stderr, _("zel: %s needs a number, not '%s'\n"), ("--" + std::string(s.name)).c_str(),
                     value.c_str());
}

void tell_warnings(const std::string& path, std::vector<zel::common::SettingsProblem>& warnings) {
    // A file that is not settings at all (a picture saved over it) would give
    // a warning for each of its lines: the first few are told, in file order.
    constexpr size_t kWarningsTold = 10;
    std::stable_sort(
        warnings.begin(), warnings.end(),
        [](const zel::common::SettingsProblem& a, const zel::common::SettingsProblem& b) { return a.line < b.line; });
    for (size_t i = 0; i < warnings.size() && i < kWarningsTold; i++)
        std::fprintf(stderr, _("zel: %s:%d: %s (ignored)\n"), path.c_str(), warnings[i].line, warnings[i].why.c_str());
    if (warnings.size() > kWarningsTold)
        std::fprintf(stderr, _("zel: %s: %zu more lines ignored\n"), path.c_str(), warnings.size() - kWarningsTold);
}

void read_settings() {
    const std::string path = settings_path();
    zel::common::SettingsFile file;
    if (!zel::common::read_settings_file(path, file)) return;
    std::vector<zel::common::SettingsProblem> warnings = file.problems;
    for (const zel::common::SettingsEntry& e : file.entries) {
        const zel::common::OptionSpec* spec = zel::common::find_option(kOptions, e.name);
        if (!spec || !spec->setting)
            warnings.push_back({e.line, zel::common::format_text(_("unknown setting '%s'"), e.name.c_str())});
        else if (!apply_value(setting_of(*spec), e.value, false))
            warnings.push_back({e.line, setting_of(*spec).wrong ? _(setting_of(*spec).wrong) : _("not a setting")});
    }
    tell_warnings(path, warnings);
}

// The language asked for, before anything is said: --language on the
// command line, else the setting, else the locale's. A wrong value is told
// later, with the other options.
std::string language_asked(int argc, char** argv) {
    std::string language = zel::common::kLanguageAuto;
    zel::common::SettingsFile file;
    if (zel::common::read_settings_file(settings_path(), file)) {
        for (const zel::common::SettingsEntry& e : file.entries)
            if (e.name == "language") language = e.value;
    }
    // What comes before a wrong option still counts: its message is said
    // in the language asked for.
    zel::common::CommandLine line;
    std::string error;
    zel::common::parse_command_line(kOptions, argc, argv, line, error);
    for (const zel::common::ParsedOption& o : line.options)
        if (std::strcmp(o.spec->name, "language") == 0) language = o.value;
    return zel::common::is_language(language) ? language : zel::common::kLanguageAuto;
}

// --help and --version answer before anything else is looked at; the
// result is the exit status, or -1 when neither was asked for.
int answer_help(const zel::common::CommandLine& line) {
    for (const zel::common::ParsedOption& o : line.options) {
        if (setting_of(*o.spec).kind == Kind::kHelp) {
            std::fputs(_(kUsage), stdout);
            std::fputs(zel::common::options_help(kOptions).c_str(), stdout);
            for (const char* paragraph : kMoreHelp) {
                std::fputs("\n", stdout);
                std::fputs(_(paragraph), stdout);
            }
            return 0;
        }
        if (setting_of(*o.spec).kind == Kind::kVersion) {
            std::printf("zel %s\n", ZEL_VERSION);
            return 0;
        }
    }
    return -1;
}

bool choose_demo() {
    options.data_dir = demo_folder();
    if (!options.data_dir.empty()) return true;
    std::fprintf(stderr, _("zel: the demo game is not installed (looked in %s and %s)\n"),
                 (zel::common::executable_dir() + "/" ZEL_DEMO_RELDIR).c_str(), ZEL_DEMO_DIR);
    return false;
}

}  // namespace

int parse_options(int argc, char** argv) {
    zel::common::choose_language(language_asked(argc, argv));
    zel::common::CommandLine line;
    if (!zel::common::read_command_line("zel", kOptions, argc, argv, false, line)) return 2;
    if (int status = answer_help(line); status >= 0) return status;
    read_settings();
    bool demo = false, disc_given = false;
    for (const zel::common::ParsedOption& o : line.options) {
        const Setting& s = setting_of(*o.spec);
        if (s.kind == Kind::kDemo) {
            if (!choose_demo()) return 1;
            demo = true;
            continue;
        }
        // A switch is "yes" by being there.
        if (!apply_value(s, s.kind == Kind::kSwitch ? "1" : o.value, true)) {
            tell_wrong_option(s, o.value);
            return 2;
        }
        if (s.field == Field(&Options::disc_dir)) disc_given = true;
    }
    zel::common::choose_language(options.language);
    // The demo plays from its own disc unless another is given here.
    if (demo && !disc_given) {
        std::string disc = demo_disc(options.data_dir);
        if (!disc.empty()) options.disc_dir = absolute(disc);
    }
    if (options.headless && !options.has_seed) options.has_seed = true;  // headless runs repeat exactly
    return -1;
}

}  // namespace zel::game
