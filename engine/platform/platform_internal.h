// Shared between the files of the platform layer only.
#pragma once
#include <SDL.h>

#include "engine/platform/platform.h"

namespace zplat {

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
// The virtual controller that key scripts drive: a button or axis by name,
// then its state (buttons 0 or 1, axes -32768..32767).
bool vpad_control(const std::string& name, int& index, bool& axis);
void vpad_set(int index, bool axis, int value);

// Scan code (extended keys + 128) of an SDL scancode, 0 when unmapped.
uint8_t scan_code_of(SDL_Scancode sc);

}  // namespace zplat
