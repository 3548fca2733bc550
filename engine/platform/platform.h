// The machine below the engine: window, display output, keyboard, clock,
// and the scripted input and frame capture of headless runs. Only the files
// of this folder include SDL or another platform library.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace zel::platform {

struct Config {
    bool headless = false;
    int mode = 0;   // the display mode the mode search obtains
    int scale = 0;  // window scale, 0 = fit the desktop
    bool fullscreen = false;
    int capture_every = 1;
    std::string capture_dir;  // empty: no capture
    // Capture stops (with a message) at either limit, so that a run that
    // never ends cannot fill the disk with frames.
    uint64_t capture_max_frames = 100000;
    uint64_t capture_max_bytes = uint64_t(2048) << 20;
    bool null_display = false;     // headless: nothing is shown (see ZelHostConfig)
    std::string keys_file;         // empty: no scripted input
    std::string gamepad;           // button bindings, "off", or empty: the usual ones
    std::string font_file;         // empty: found through fontconfig
    std::string codepage = "GBK";  // of the texts DrawString is given
    std::string audio_capture;     // headless: the mixed sound as a WAV file
    std::string soundfont;         // General MIDI SoundFont; empty: the system's
    std::string disc_dir;          // the game disc as a folder; empty: look at the mounts
    // The port's own settings, which the options overlay changes.
    std::string settings_file;  // where the player's changes are written; empty: nowhere
    int music_volume = 100, sound_volume = 100, cd_volume = 100;
    int shape = 0;                            // a Shape
    int window_width = 0, window_height = 0;  // the window as last resized; 0: from the scale
    std::string bindings;                     // game keys on other keys: "search:K, menu:Escape"
    std::string language = "auto";
    bool speech = false;
};

// How the picture fills the window: whole multiples of its pixels; the
// 4:3 shape of a period monitor (rows 1.2 times as tall at 320x200); or
// the whole window.
enum class Shape { Integer = 0, Aspect = 1, Stretch = 2 };

// Starts the platform (SDL with the dummy drivers when headless).
bool open(const Config& config, std::string& error);
void close();
bool is_open();
const Config& config();

// ---- the game's window ----------------------------------------------------
struct Form;
Form* form_create(const char* caption);
void form_show(Form* form);
void form_destroy(Form* form);
// Processes pending window events; with wait, first waits a short while for
// one (headless: lets one tick of virtual time pass). Returns ZEL_FORM_* bits.
int form_pump(Form* form, bool wait);
bool form_active(Form* form);
// ZEL_MB_* buttons, ZEL_ID_* result. Headless runs print it and answer OK.
int message_box(const char* text, const char* title, int buttons);
// The mouse pointer over the game's window, in a window and in full screen;
// other windows keep theirs.
void cursor_show(bool show);

// ---- display output ---------------------------------------------------------
// Picture size of the three display modes: 320x200, 640x400, 640x480.
inline constexpr int kModeWidth[3] = {320, 640, 640};
inline constexpr int kModeHeight[3] = {200, 400, 480};

// The mode search asks for each mode in turn; the setting names the first
// mode it finds (0 finds 320x200, 2 finds only 640x480).
bool video_mode_available(int mode);
bool video_open(Form* form, int mode, std::string& error);
void video_close();
// Presents a whole 8-bit picture of the mode's size through a palette of 256
// entries (r, g, b, unused; 8-bit components). The pixels are read again
// when the picture is shown: they stay valid while the mode is open. The
// window shows it at the next video_flush, or at a later present once it
// has waited a refresh interval; a picture presented over one not yet
// shown replaces it.
void video_show(const uint8_t* pixels, int width, int height, const uint8_t* palette_rgbx);
// Shows the picture last presented if the window does not show it yet (at
// most once per refresh with vsync); captured when asked to. The engine
// calls it whenever the game waits or reads the keyboard.
void video_flush();
// Shows a true-colour picture (0xAARRGGBB) of the open mode's size: a video
// clip's screen. Captured as an RGB PNG.
void video_show_rgb(const uint32_t* argb, int width, int height);

// ---- font -------------------------------------------------------------------
// Opens the 16-pixel font: the file given (its face with a 16-pixel strike,
// else its first), or fontconfig's choice for Chinese at 16 pixels.
bool font_open(const std::string& file, std::string& error);
void font_close();
// One character in a 16x16 monochrome cell, row by row, bit 15 leftmost,
// the baseline placed so that an ideograph fills the cell. False (and an
// empty cell) when the font has no glyph for it.
bool font_glyph(uint32_t codepoint, uint16_t rows[16]);
// The file and face in use; empty when no font is open.
std::string font_file(int* index);

// A captured frame or the sound capture could not be written.
bool output_failed();
// Writes the picture last shown as NAME.png in the capture folder.
void video_capture(const std::string& name);
// The screenshot key: writes the picture last shown, at the display mode's
// size, as zel-DATE_TIME.png in the pictures folder (or the data folder)
// and says where on stderr. Returns the file written, or "".
std::string video_screenshot();

// ---- keyboard ---------------------------------------------------------------
bool keyboard_open();
void keyboard_close();
// 256 bytes by PC scan code (extended keys + 128), non-zero = down.
void keyboard_read(uint8_t raw[256]);
// Replaces the key script with the one in `path` (empty: none); its times
// count from now.
bool keyscript_load(const std::string& path, std::string& error);
// Headless runs: true when nothing the key script still holds can end a
// wait of the game, so that it would wait for ever: the script has ended,
// or its next event is tied to a world frame that cannot start while the
// game waits (then `frame` gets that frame's number, else -1).
enum class ScriptWait { Key, Window };
bool keyscript_stalled(ScriptWait wait, int* frame);
// The game's four direction keys (up, down, left, right), which a game
// controller's d-pad and stick hold down along with the arrow keys.
void gamepad_set_direction_keys(const uint8_t keys[4]);

// ---- sound output -------------------------------------------------------------
// One mix of everything that sounds: effect buffers, and the sources that the
// music, CD audio and video clips add. The output is stereo, 16-bit, at
// kAudioRate. Headless runs open no device: the virtual clock pulls the mix,
// 10 ms at a time, and it may be written to a WAV file (Config).
inline constexpr int kAudioRate = 44100;

// Idempotent; false when no sound device could be opened.
bool audio_open(std::string& error);
void audio_close();

// Held while the mix runs (on the sound device's thread); take it around any
// change to what a mix source reads.
struct AudioLock {
    AudioLock();
    ~AudioLock();
    AudioLock(const AudioLock&) = delete;
    AudioLock& operator=(const AudioLock&) = delete;
};

// Effect buffers: PCM (8-bit unsigned or 16-bit signed, 1 or 2 channels, any
// rate) converted once to the output. -1 when the format is not playable or
// the converted sound would be unreasonably large.
int effect_create(int channels, int rate, int bits, const uint8_t* pcm, size_t bytes);
// Plays from the beginning, once; a buffer that is playing starts again.
void effect_play(int id);
void effect_stop(int id);
void effect_free(int id);

// A source adds `frames` stereo frames to `mix` (full scale 1.0); it runs
// with the AudioLock held, and registers only while it has something to play.
using MixSource = void (*)(float* mix, int frames);
// What the player sets a volume for: each source belongs to one.
enum class Channel { Music, Effects, Disc };  // Disc: CD audio and video clips
void audio_add_source(MixSource source, Channel channel);
void audio_remove_source(MixSource source);
bool audio_is_open();
// 0 (silent) to 100 (as made), applied from the next mix on.
void audio_set_volume(Channel channel, int volume);
int audio_volume(Channel channel);

// ---- speech ------------------------------------------------------------------------
// Reads a UTF-8 text aloud in Mandarin through espeak-ng (loaded on the
// first text), into the mix: after what is still being read, or in its
// place. Nothing happens while the sound output is closed.
void speech_say(const std::string& utf8, bool after);
void speech_stop();
// Reading aloud as the player last set it (the options overlay, else the
// settings the game started with).
bool speech_wanted();
bool speech_busy();  // something is being read or waits
// Stops reading and ends the synthesis thread (before the sound closes).
void speech_close();

// ---- MIDI sequencer --------------------------------------------------------------
// The SoundFont in use: the configured one, else the system's General MIDI
// SoundFont; empty when there is none (MIDI then plays silently).
std::string soundfont_path();
// Opens a Standard MIDI File (the name is matched without regard to case):
// 0, or a media command error.
int32_t midi_open(const std::string& path);
bool midi_is_open();
void midi_play();  // from the current position; an ended piece stays ended
void midi_stop();  // keeps the position
void midi_seek_start();
bool midi_playing();
void midi_close();
void midi_shutdown();  // also releases the synthesiser
// Renders a whole MIDI file (at most max_seconds) through FluidSynth's file
// renderer into stereo 16-bit samples at kAudioRate; scratch_file is used
// and removed.
bool midi_render(const std::vector<uint8_t>& smf, double max_seconds, std::vector<int16_t>& out,
                 const std::string& scratch_file);

// ---- the game disc and CD audio ------------------------------------------------
// The game disc: a folder (the settings' disc folder, or where an optical
// disc is mounted) and, for a real drive, its device.
struct CdDrive {
    std::string folder;
    std::string device;
};
// Looks for the disc: the settings' folder, the first mounted optical disc,
// the first CD-ROM drive. 1 when one was found.
int cd_drive_search(CdDrive& out);
// The folder where the drive's files are now ("" for a drive with no
// mounted disc).
std::string cd_root(const CdDrive& drive);
// The file that holds audio track `track` in the folder: trackNN.ogg,
// .flac, .wav or .mp3, in any case; "" when there is none.
std::string cd_track_file(const std::string& root, int track);
int32_t cd_audio_open(const CdDrive& drive);  // 0 or a media command error
// Plays tracks from `from` up to the one before `to` (to <= 0: to the last
// track); a media command error when track `from` is not on the disc.
int32_t cd_audio_play(int from, int to);
void cd_audio_stop();
bool cd_audio_playing();
void cd_audio_close();

// ---- video clips -----------------------------------------------------------------
// One clip at a time: opened from its file, given the game's window and the
// size of its screen, and the rectangle of that screen it is shown in.
// Once playing, clip_service shows the pictures that are due on the clock
// (call it while waiting); its sound goes into the mix.
int32_t clip_open(const std::string& path);  // 0 or a media command error
int32_t clip_set_window(Form* form, int screen_width, int screen_height);
int32_t clip_set_rect(int x, int y, int width, int height);
int32_t clip_play();
void clip_service();
bool clip_playing();  // pictures or sound are left
void clip_stop();
void clip_close();
// Key presses and mouse clicks in the window (and scripted key presses)
// since start-up.
uint64_t input_presses();
// Asks the game to close as if the window's close button had been pressed.
void form_post_close();

// ---- clock ----------------------------------------------------------------------
// Calls `tick` every 10 ms: on its own thread, or in headless runs from the
// virtual clock, which advances only while the game waits.
void clock_start(void (*tick)());
void clock_stop();
bool clock_running();
// One short wait inside a polling loop (headless: one tick passes).
void clock_wait();
// Milliseconds since open (virtual in headless runs).
uint64_t clock_ms();
// The game reports each world frame; scripted input can be timed by them.
void mark_frame(int frame);

}  // namespace zel::platform
