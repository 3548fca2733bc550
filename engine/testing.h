// What tests put into the engine and look at in it: the game never calls
// these, and only the engine's own files and the tests include this.
#pragma once
#include <cstdint>
#include <string>

#include "engine/platform/testing.h"

namespace zel::engine {

// The picture of the display mode as last shown.
const uint8_t* primary_pixels(int* width, int* height);
// Uses this font file and code page from the next line on (empty: the host
// settings), forgetting every cached glyph.
void text_use_font(const std::string& file, const std::string& codepage);
// Whether slot n holds a loaded sound, and its platform buffer (-1: none).
bool sound_loaded(int n);
int sound_buffer(int n);
// How often the drives were searched (once for the life of the library).
int cd_drive_searches();

}  // namespace zel::engine
