// The game's icon, drawn from shapes at any size: the window's icon, the
// desktop icons, the demo disc's LOGO.ICO.
#pragma once
#include <cstdint>
#include <vector>

namespace zel::common {

// A colour in [0, 1] per channel, and the blend of two (t clamped to [0, 1]):
// the logo and the installer's painted background share them.
struct Colour {
    double r, g, b;
};
Colour mix(Colour a, Colour b, double t);

// RGBA, size x size, rows top to bottom: a lantern on a dark round tile.
std::vector<uint8_t> draw_logo(int size);

}  // namespace zel::common
