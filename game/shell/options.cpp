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
#include <string>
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

enum OptionId {
    kData,
    kDemo,
    kDisc,
    kMode,
    kScale,
    kFullscreen,
    kCodepage,
    kFont,
    kGamepad,
    kSoundfont,
    kLanguage,
    kSpeech,
    kHeadless,
    kKeys,
    kCapture,
    kCaptureEvery,
    kCaptureMaxFrames,
    kCaptureMaxMb,
    kCaptureAudio,
    kFrames,
    kSeed,
    kDumpState,
    kEngine,
    kTraceScripts,
    kHelp,
    kVersion,
    kMusicVolume,
    kSoundVolume,
    kCdVolume,
    kShape,
    kWindow,
    kBindings,
};

// Every option; those marked as settings may stand in the settings file
// as `name = value` too.
static const zel::common::OptionSpec kOptions[] = {
    {kData, "data", 0, "DIR", N_("the game folder"), true},
    {kDemo, "demo", 0, nullptr, N_("play the demo game that comes with zel")},
    {kDisc, "disc", 0, "DIR", N_("the game disc (a mounted CD-ROM or a folder with its files)"), true},
    {kMode, "mode", 0, "0|1|2", N_("display mode: 320x200, 640x400 or 640x480 (4:3)"), true},
    {kScale, "scale", 0, "N", N_("window scale factor (default: as large as fits)"), true},
    {kFullscreen, "fullscreen", 0, nullptr, N_("start in full screen (F11 or Alt+Enter switches)"), true},
    {kCodepage, "codepage", 0, "NAME", N_("code page of the game's texts (GBK, BIG5)"), true},
    {kFont, "font", 0, "FILE", N_("the 16-pixel font (default: a Chinese font fontconfig finds)"), true},
    {kGamepad, "gamepad", 0, "MAP", N_("game controller buttons, e.g. \"a:Space, b:Escape\", or off"), true},
    {kSoundfont, "soundfont", 0, "FILE", N_("General MIDI SoundFont for the music (default: the system's)"), true},
    {kMusicVolume, "music-volume", 0, "0-100", N_("volume of the music (default 100)"), true},
    {kSoundVolume, "sound-volume", 0, "0-100", N_("volume of the sound effects (default 100)"), true},
    {kCdVolume, "cd-volume", 0, "0-100", N_("volume of CD audio and video clips (default 100)"), true},
    {kShape, "shape", 0, "integer|4:3|stretch",
     N_("the picture's shape: whole multiples of its pixels (default),\nthe 4:3 of a period monitor, or the whole "
        "window"),
     true},
    {kWindow, "window", 0, "WxH", N_("the window's size (the last one is remembered)"), true},
    {kBindings, "bindings", 0, "MAP", N_("game keys on other keys, e.g. \"search:K, menu:Escape\""), true},
    {kLanguage, "language", 0, "LANG",
     N_("language of zel's own messages: auto (from the locale), en or\nzh_CN; the game's texts stay as they are"),
     true},
    {kSpeech, "speech", 0, "0|1", N_("read dialogs, menus and questions aloud in Mandarin (default 0)"), true},
    {kHeadless, "headless", 0, nullptr, N_("no window and no sound; time passes only while the game waits")},
    {kKeys, "keys", 0, "FILE", N_("scripted key presses (see below)")},
    {kCapture, "capture", 0, "DIR", N_("write every frame the window shows to DIR as PNG")},
    {kCaptureEvery, "capture-every", 0, "N", N_("keep only every Nth frame")},
    {kCaptureMaxFrames, "capture-max-frames", 0, "N",
     N_("stop capturing after N pictures (default 100000); the game goes on")},
    {kCaptureMaxMb, "capture-max-mb", 0, "N", N_("stop capturing after N MB (default 2048); the game goes on")},
    {kCaptureAudio, "capture-audio", 0, "FILE", N_("headless: write the sound as a WAV file")},
    {kFrames, "frames", 0, "N", N_("leave after N world frames")},
    {kSeed, "seed", 0, "N", N_("seed of the random numbers (default: the time of day)")},
    {kDumpState, "dump-state", 0, "FILE", N_("write the game state as JSON when leaving")},
    {kEngine, "engine", 0, "FILE", N_("the engine library to load instead of libzel.so beside zel")},
    {kTraceScripts, "trace-scripts", 0, "FILE",
     N_("write every script entry run and every scene change to\nFILE (- for the error output), as zeltool disasm "
        "names them")},
    {kHelp, "help", 'h', nullptr, N_("show this help and leave")},
    {kVersion, "version", 0, nullptr, N_("show the version and leave")},
};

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

// A value of an option that is also a setting.
static bool apply_setting(int id, const std::string& value, std::string& why) {
    long n;
    switch (id) {
    case kMode:
        if (!parse_int(value, 0, 2, n)) return why = _("mode must be 0, 1 or 2"), false;
        options.mode = int(n);
        break;
    case kScale:
        if (!parse_int(value, 0, 16, n)) return why = _("scale must be 0 to 16"), false;
        options.scale = int(n);
        break;
    case kFullscreen:
        if (!parse_bool(value, options.fullscreen)) return why = _("fullscreen must be yes or no"), false;
        break;
    case kLanguage:
        if (!zel::common::is_language(value)) return why = _("language must be auto, en or zh_CN"), false;
        options.language = value;
        break;
    case kSpeech:
        if (!parse_bool(value, options.speech)) return why = _("speech must be 0 or 1"), false;
        break;
    case kData: options.data_dir = value; break;
    case kDisc: options.disc_dir = value; break;
    case kCodepage: options.codepage = value; break;
    case kFont: options.font = value; break;
    case kGamepad: options.gamepad = value; break;
    case kSoundfont: options.soundfont = value; break;
    case kMusicVolume:
    case kSoundVolume:
    case kCdVolume:
        if (!parse_int(value, 0, 100, n)) return why = _("a volume must be 0 to 100"), false;
        (id == kMusicVolume   ? options.music_volume
         : id == kSoundVolume ? options.sound_volume
                              : options.cd_volume) = int(n);
        break;
    case kShape:
        if (value == "integer") options.shape = 0;
        else if (value == "4:3") options.shape = 1;
        else if (value == "stretch") options.shape = 2;
        else return why = _("shape must be integer, 4:3 or stretch"), false;
        break;
    case kWindow: {
        int w = 0, h = 0;
        char extra = 0;
        if (std::sscanf(value.c_str(), "%dx%d%c", &w, &h, &extra) != 2 || w < 1 || h < 1 || w > 32768 || h > 32768)
            return why = _("window must be WIDTHxHEIGHT"), false;
        options.window_width = w;
        options.window_height = h;
        break;
    }
    case kBindings: options.bindings = value; break;
    default: return why = _("not a setting"), false;
    }
    return true;
}

static void read_settings() {
    const std::string path = settings_path();
    zel::common::SettingsFile file;
    if (!zel::common::read_settings_file(path, file)) return;
    std::vector<zel::common::SettingsProblem> warnings = file.problems;
    for (const zel::common::SettingsEntry& e : file.entries) {
        const zel::common::OptionSpec* spec = zel::common::find_option(kOptions, e.name);
        std::string why;
        if (!spec || !spec->setting) why = zel::common::format_text(_("unknown setting '%s'"), e.name.c_str());
        else apply_setting(spec->id, e.value, why);
        if (!why.empty()) warnings.push_back({e.line, why});
    }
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

// The language asked for, before anything is said: --language on the
// command line, else the setting, else the locale's. A wrong value is told
// later, with the other options.
static std::string language_asked(int argc, char** argv) {
    std::string language = zel::common::kLanguageAuto;
    zel::common::SettingsFile file;
    if (zel::common::read_settings_file(settings_path(), file)) {
        for (const zel::common::SettingsEntry& e : file.entries)
            if (e.name == "language") language = e.value;
    }
    for (int i = 1; i < argc && std::strcmp(argv[i], "--") != 0; i++) {
        if (std::strncmp(argv[i], "--language=", 11) == 0) language = argv[i] + 11;
        else if (std::strcmp(argv[i], "--language") == 0 && i + 1 < argc) language = argv[++i];
    }
    return zel::common::is_language(language) ? language : zel::common::kLanguageAuto;
}

int parse_options(int argc, char** argv) {
    zel::common::choose_language(language_asked(argc, argv));
    zel::common::CommandLine line;
    if (!zel::common::read_command_line("zel", kOptions, argc, argv, false, line)) return 2;
    for (const zel::common::ParsedOption& o : line.options) {
        if (o.spec->id == kHelp) {
            std::fputs(_(kUsage), stdout);
            std::fputs(zel::common::options_help(kOptions).c_str(), stdout);
            for (const char* paragraph : kMoreHelp) {
                std::fputs("\n", stdout);
                std::fputs(_(paragraph), stdout);
            }
            return 0;
        }
        if (o.spec->id == kVersion) {
            std::printf("zel %s\n", ZEL_VERSION);
            return 0;
        }
    }
    read_settings();
    bool demo = false, disc_given = false;
    for (const zel::common::ParsedOption& o : line.options) {
        const std::string& v = o.value;
        const std::string name = "--" + std::string(o.spec->name);
        std::string why;
        long n;
        switch (o.spec->id) {
        case kHeadless: options.headless = true; break;
        case kFullscreen: options.fullscreen = true; break;
        case kDemo:
            demo = true;
            options.data_dir = demo_folder();
            if (options.data_dir.empty()) {
                std::fprintf(stderr, _("zel: the demo game is not installed (looked in %s and %s)\n"),
                             (zel::common::executable_dir() + "/" ZEL_DEMO_RELDIR).c_str(), ZEL_DEMO_DIR);
                return 1;
            }
            break;
        case kKeys: options.keys_file = absolute(v); break;
        case kCapture: options.capture_dir = absolute(v); break;
        case kCaptureAudio: options.audio_capture = absolute(v); break;
        case kDumpState: options.dump_state = absolute(v); break;
        case kEngine: options.engine = absolute(v); break;
        case kTraceScripts: options.trace_scripts = v == "-" ? v : absolute(v); break;
        case kCaptureEvery:
        case kCaptureMaxFrames:
        case kCaptureMaxMb:
        case kFrames:
        case kSeed: {
            const bool capture =
                o.spec->id == kCaptureEvery || o.spec->id == kCaptureMaxFrames || o.spec->id == kCaptureMaxMb;
            if (!parse_int(v, capture ? 1 : 0, capture ? INT_MAX : LONG_MAX, n)) {
                std::fprintf(stderr, _("zel: %s needs a number, not '%s'\n"), name.c_str(), v.c_str());
                return 2;
            }
            if (o.spec->id == kCaptureEvery) options.capture_every = int(n);
            else if (o.spec->id == kCaptureMaxFrames) options.capture_max_frames = int(n);
            else if (o.spec->id == kCaptureMaxMb) options.capture_max_mb = int(n);
            else if (o.spec->id == kFrames) options.frames = n;
            else options.seed = uint64_t(n), options.has_seed = true;
            break;
        }
        default:
            if (!apply_setting(o.spec->id, v, why)) {
                std::fprintf(stderr, "zel: %s\n", why.c_str());
                return 2;
            }
            // Files and the disc are found from where zel was started.
            if (o.spec->id == kFont) options.font = absolute(options.font);
            if (o.spec->id == kSoundfont) options.soundfont = absolute(options.soundfont);
            if (o.spec->id == kDisc) options.disc_dir = absolute(options.disc_dir), disc_given = true;
            break;
        }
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
