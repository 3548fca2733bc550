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
// Headless: lets 10 ms of virtual time pass (one tick when the clock runs).
void clock_advance_virtual();
// Headless: mixes the next 10 ms of sound (the virtual clock calls it).
void audio_advance_virtual();

// Applies the scripted events that are due.
void keyscript_run();
// The scripted key state by scan code (non-zero = down).
const uint8_t* keyscript_keys();
// True after a scripted `close`, and in headless runs whose script is used
// up and that then sat for an hour of game time (nobody will press a key).
bool keyscript_wants_close();
// Scan code (extended keys + 128) of an SDL scancode, 0 when unmapped.
uint8_t scan_code_of(SDL_Scancode sc);

}  // namespace zplat
