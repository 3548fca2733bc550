#include "common/logo.h"

#include <algorithm>
#include <cmath>

namespace zel::common {

Colour mix(Colour a, Colour b, double t) {
    t = std::clamp(t, 0.0, 1.0);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// The logo's colour at a point of the round tile (dx from the centre
// across, v from the top down, both in tile widths).
static Colour logo_colour(double dx, double v) {
    Colour c = mix({24, 28, 70}, {60, 36, 90}, v);
    double body = std::fabs(dx) < 0.17 - 0.05 * std::fabs(v - 0.55) / 0.2 ? 1 : 0;
    if (v > 0.35 && v < 0.75 && body) {
        c = mix({255, 246, 190}, {255, 150, 40}, std::hypot(dx, v - 0.55) / 0.2);
        if (std::fabs(dx) < 0.02 || std::fabs(dx) > 0.13) c = {120, 80, 30};  // frame bars
    }
    if ((v > 0.29 && v <= 0.35 && std::fabs(dx) < 0.2) || (v >= 0.75 && v < 0.8 && std::fabs(dx) < 0.18))
        c = {200, 150, 60};  // cap and base
    if (v > 0.16 && v <= 0.29 && std::fabs(std::hypot(dx, v - 0.29) - 0.09) < 0.022) c = {200, 150, 60};  // handle
    return c;
}

// One pixel, averaged over S x S samples; the corners outside the round tile
// stay transparent.
static void draw_logo_pixel(std::vector<uint8_t>& rgba, int size, int x, int y) {
    const int S = 4;  // samples per side
    double r = 0, g = 0, b = 0, a = 0;
    for (int sy = 0; sy < S; sy++) {
        for (int sx = 0; sx < S; sx++) {
            // Coordinates in a 0..1 square.
            double u = (x + (sx + 0.5) / S) / size, v = (y + (sy + 0.5) / S) / size;
            double dx = u - 0.5, dy = v - 0.5;
            if (dx * dx + dy * dy > 0.25) continue;  // round tile
            Colour c = logo_colour(dx, v);
            r += c.r, g += c.g, b += c.b, a += 1;
        }
    }
    size_t i = (size_t(y) * size + x) * 4;
    double n = S * S;
    if (a > 0) {
        rgba[i] = uint8_t(r / a), rgba[i + 1] = uint8_t(g / a), rgba[i + 2] = uint8_t(b / a);
        rgba[i + 3] = uint8_t(255.0 * a / n);
    }
}

std::vector<uint8_t> draw_logo(int size) {
    std::vector<uint8_t> rgba(size_t(size) * size * 4);
    for (int y = 0; y < size; y++)
        for (int x = 0; x < size; x++) draw_logo_pixel(rgba, size, x, y);
    return rgba;
}

}  // namespace zel::common
