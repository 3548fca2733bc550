// Writing clips and sound files (zelmediawrite): the demo's media generator
// and the tests use it; the game's own library leaves it out.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/platform/platform.h"

namespace zel::platform {

// A clip file (AVI: MPEG-4 pictures, 16-bit PCM sound at kAudioRate) made
// picture by picture; sizes must be even. Pictures are 0xAARRGGBB.
struct ClipWriter;
ClipWriter* clip_writer_open(const std::string& path, int width, int height, int fps, bool with_sound,
                             std::string& error);
bool clip_writer_picture(ClipWriter* writer, const uint32_t* argb);
bool clip_writer_sound(ClipWriter* writer, const int16_t* stereo, size_t frames);
// Writes the end of the file and frees the writer; false when anything failed.
bool clip_writer_finish(ClipWriter* writer, std::string& error);
// A sound file of stereo 16-bit samples at kAudioRate, in the format its
// name asks for (.flac, .ogg, .wav).
bool sound_file_write(const std::string& path, const int16_t* stereo, size_t frames, std::string& error);

}  // namespace zel::platform
