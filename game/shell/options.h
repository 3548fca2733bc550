// The game's options: the command line over the settings file.
#pragma once
#include <cstdint>
#include <string>

namespace zel::game {

struct Options {
    std::string data_dir;  // game folder; default the current directory
    std::string disc_dir;
    std::string keys_file;
    std::string capture_dir;
    std::string dump_state;
    std::string engine;  // libzel.so to load instead of the one beside zel
    std::string codepage = "GBK";
    std::string font;               // the 16-pixel font file; empty: fontconfig's choice
    std::string gamepad;            // game controller buttons; "off"; empty: the usual ones
    std::string soundfont;          // General MIDI SoundFont; empty: the system's
    std::string audio_capture;      // headless: the sound output as a WAV file
    std::string trace_scripts;      // script trace: a file, "-" for stderr, empty for none
    std::string language = "auto";  // of the port's own words: auto (the locale's), en, zh_CN
    bool speech = false;            // dialogs, menus and questions read aloud
    int capture_every = 1;
    int capture_max_frames = 0;  // 0: the engine's default limits
    int capture_max_mb = 0;
    long frames = -1;  // leave after this many world frames
    bool headless = false;
    int mode = 0;
    int scale = 0;
    bool fullscreen = false;
    bool has_seed = false;
    uint64_t seed = 0;
    // The port's own settings (the options overlay changes them).
    int music_volume = 100;  // 0-100
    int sound_volume = 100;
    int cd_volume = 100;                      // CD audio and video clips
    int shape = 0;                            // 0 whole multiples, 1 4:3, 2 the whole window
    int window_width = 0, window_height = 0;  // the window as last resized
    std::string bindings;                     // game keys on other keys
};
extern Options options;

// Reads the settings file, then the command line over it. Returns -1 to go
// on, otherwise the exit status (help, version, a bad option).
int parse_options(int argc, char** argv);
// The settings file: $XDG_CONFIG_HOME/zel/zel.ini (or ~/.config/zel/zel.ini).
std::string settings_path();

}  // namespace zel::game
