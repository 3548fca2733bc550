// The installer's pictures, drawn from shapes: the window's background
// and the icon file of the game (LOGO.ICO on the disc).
#pragma once
#include <cstdint>
#include <vector>

namespace zel::install {

inline constexpr int kBackgroundWidth = 640, kBackgroundHeight = 480;
// RGB, rows top to bottom: a night valley with a lantern on the hill.
std::vector<uint8_t> draw_background();
// An icon file holding one 32-bit image (rows of RGBA, as zel::common::draw_logo
// draws the game's icon).
std::vector<uint8_t> ico_file(const std::vector<uint8_t>& rgba, int size);

}  // namespace zel::install
