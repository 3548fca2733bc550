// The installer's pictures, drawn from shapes: the window's background
// and the game's icon (LOGO.ICO on the disc).
#pragma once
#include <cstdint>
#include <vector>

namespace zi {

inline constexpr int kBackgroundWidth = 640, kBackgroundHeight = 480;
// RGB, rows top to bottom: a night valley with a lantern on the hill.
std::vector<uint8_t> draw_background();
// RGBA, size x size: a lantern on a dark round tile.
std::vector<uint8_t> draw_logo(int size);
// An icon file holding one 32-bit image (rows of RGBA as drawn above).
std::vector<uint8_t> ico_file(const std::vector<uint8_t>& rgba, int size);

}  // namespace zi
