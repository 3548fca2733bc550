// The game's icon, drawn from shapes at any size: the window's icon, the
// desktop icons, the demo disc's LOGO.ICO.
#pragma once
#include <cstdint>
#include <vector>

namespace zc {

// RGBA, size x size, rows top to bottom: a lantern on a dark round tile.
std::vector<uint8_t> draw_logo(int size);

}  // namespace zc
