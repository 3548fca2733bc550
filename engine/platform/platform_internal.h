// Shared between the files of the platform layer only.
#pragma once
#include <SDL.h>

#include "engine/platform/platform.h"

namespace zel::platform {

SDL_Window* form_window(Form* form);
void form_set_focus(bool focused);
void form_set_minimised(bool minimised);
void video_toggle_fullscreen();

void clock_reset();
// After SIGINT or SIGTERM: closes the platform and ends the process with
// status 128 + the signal's number. Every wait calls it on the game thread.
void end_if_signalled();
// Headless: lets 10 ms of virtual time pass (one tick when the clock runs).
void clock_advance_virtual();
// Sound files FFmpeg can read, decoded on demand into stereo floats at
// kAudioRate. audio_file_read returns fewer frames than asked at the end.
// audio_file_open loads FFmpeg (null without it).
struct AudioFile;
AudioFile* audio_file_open(const std::string& path);
int audio_file_read(AudioFile* file, float* out, int frames);
void audio_file_close(AudioFile* file);

// Counts a key press, click or button press for input_presses().
void note_input_press();

// Headless: mixes the next 10 ms of sound (the virtual clock calls it).
void audio_advance_virtual();
// The sound capture (Config::audio_capture) could not be written.
bool audio_capture_failed();

// Applies the scripted events that are due.
void keyscript_run();
// The scripted key state by scan code (non-zero = down).
const uint8_t* keyscript_keys();
// The scripted key presses since the last call, in order.
int keyscript_take_presses(uint8_t* out, int capacity);
// True after a scripted `close`, and in headless runs whose script is used
// up and that then sat for an hour of game time (nobody will press a key).
bool keyscript_wants_close();
// A key by SDL key name or as 0xNN; false for anything else.
bool parse_key(const std::string& name, uint8_t& code);
// Whether a test has put in the keys (keyboard_inject): no script then.
bool keyboard_injecting();

// Game controllers (gamepad.cpp): `setting` binds buttons to keys (see
// there), "off" ignores controllers. gamepad_read holds down the keys of
// the controls pressed on any controller.
bool gamepad_open(const std::string& setting);
void gamepad_close();
void gamepad_read(uint8_t raw[256]);
// True once after Back and Start were pressed together.
bool gamepad_take_chord();
// For the options overlay: the controls newly pressed since its last look
// (SDL's buttons, then the two triggers); forget makes the controls held
// now count only once let go and pressed again.
int gamepad_presses(int* out, int capacity);
void gamepad_forget_presses();
// The controls' bindings: a scan code, kPadDirection + 0..3 (up, down,
// left, right: the walk keys and the cursor keys), or 0 for nothing.
constexpr int kPadDirection = 0x100;
int pad_controls();
int pad_binding(int control);
void pad_bind(int control, int binding);
std::string pad_control_name(int control);
// Every control's binding, as the gamepad setting writes them.
std::string pad_setting();
// The virtual controller that key scripts drive: a button or axis by name,
// then its state (buttons 0 or 1, axes -32768..32767).
bool vpad_control(const std::string& name, int& index, bool& axis);
void vpad_set(int index, bool axis, int value);

// Scan code (extended keys + 128) of an SDL scancode, 0 when unmapped.
uint8_t scan_code_of(SDL_Scancode sc);
// SDL's name of a scan code's key ("Return", "Keypad 8"), or 0xNN.
std::string key_name(uint8_t code);
// The keys held now reach the game only after being let go.
void keyboard_swallow_held();

// ---- game keys on other keys (bindings.cpp) ----------------------------------
// The rows of the options overlay's key list: the four walk keys of ZEL.INI
// and the game's 16 command keys.
constexpr int kGameKeys = 20;
const char* game_key_label(int row);
// The keyboard key names of a row ("Return, Space, Left Ctrl...").
std::string game_key_keys(int row);
// The pad controls of a row, by name ("a"), or "".
std::string game_key_buttons(int row);
// Binds a row to a key or a pad control; false with the reason (the row
// the key already serves) when it is taken. Writes the change at once.
bool bind_game_key(int row, uint8_t code, std::string& why);
bool bind_game_button(int row, int control, std::string& why);
// Reads the bindings setting and ZEL.INI's walk keys.
void bindings_open(const std::string& setting);
// The game's keys from the keys held down (by scan code).
void apply_bindings(const uint8_t* physical, uint8_t raw[256]);
// True once after the walk keys changed (the game reads ZEL.INI again).
bool take_walk_keys_changed();

// ---- the port's settings file ------------------------------------------------
// Writes one setting to the settings file (when there is one); tells on
// stderr when it cannot.
void save_port_setting(const std::string& name, const std::string& value);

// ---- the options overlay (overlay.cpp) -----------------------------------------
bool overlay_is_open();
void overlay_open();
void overlay_close();
// Input while open: a key pressed (scan code), a pad control, a click or
// the wheel at window coordinates.
void overlay_key(uint8_t code);
void overlay_pad(int control);
void overlay_click(int x, int y);
void overlay_wheel(int steps);
// Draws it over the picture (window size w x h).
void overlay_draw(SDL_Renderer* renderer, int w, int h);
void overlay_release();  // its texture, before the renderer goes
// True once after it opened or closed (the game pauses or resumes).
bool overlay_take_changed();
// Whether the overlay waits for a key to bind (then every key is its).
bool overlay_wants_any_key();
// Redraws the window: the last picture and the overlay.
void video_redraw();
// Window settings the overlay changes.
void video_set_scale(int scale);
int video_scale();
void video_set_shape(Shape shape);
int video_shape();
bool video_fullscreen();
// The player resized the window (remembered for the next start).
void video_note_resized(int w, int h);
// The pointer shows over the overlay whatever the game asked for.
void cursor_show_for_overlay(bool open);

}  // namespace zel::platform
