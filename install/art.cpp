#include "install/art.h"

#include "common/logo.h"

#include <algorithm>
#include <cmath>

namespace zel::install {

namespace {

using zel::common::Colour;
using zel::common::mix;

// A repeatable noise value in [0, 1) for a pixel.
double hash01(int x, int y, int seed) {
    uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + uint32_t(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return double(h ^ (h >> 16)) / 4294967296.0;
}

// Height of a hill line at x: a sum of slow waves.
double ridge(double x, double base, double a1, double f1, double a2, double f2, double phase) {
    return base + a1 * std::sin(x * f1 + phase) + a2 * std::sin(x * f2 + phase * 1.7);
}

const Colour kGlow{255, 190, 90};
const Colour kNearHill{16, 22, 40};
const double kLanternX = 470, kLanternY = 318;  // the lantern on the near hill

// The evening sky at a pixel: stars and the moon.
Colour sky(int x, int y) {
    const Colour zenith{8, 10, 36}, dusk{70, 38, 96};
    Colour c = mix(zenith, dusk, std::pow(double(y) / 330.0, 1.6));
    // Stars thin out towards the horizon.
    double s = hash01(x, y, 1);
    if (y < 260 && s > 0.9965 - 0.002 * (1.0 - y / 260.0)) {
        double b = 120 + 135 * hash01(x, y, 2);
        c = mix(c, {b, b, b * 0.9 + 25}, 0.9);
    }
    // The moon, with a soft halo.
    double md = std::hypot(x - 140.0, y - 92.0);
    c = mix(c, {120, 120, 170}, 0.35 * std::exp(-std::max(0.0, md - 26) / 40.0));
    return mix(c, mix({236, 232, 210}, {200, 196, 180}, md / 26.0), 26.5 - md);
}

// The hills in front of the sky colour c, and the road across them.
Colour hills(Colour c, int x, int y) {
    const Colour far_hill{34, 30, 70}, front{8, 12, 20};
    if (y > ridge(x, 300, 18, 0.012, 9, 0.031, 0.5)) c = far_hill;
    if (y > ridge(x, 340, 22, 0.009, 7, 0.027, 2.1)) c = kNearHill;
    // A road winding up to the lantern.
    double road = 520 - (y - 340) * 0.9 + 40 * std::sin(y * 0.03);
    if (y > 330 && std::fabs(x - road) < 4 + (y - 330) * 0.12 && y > ridge(x, 340, 22, 0.009, 7, 0.027, 2.1))
        c = mix(kNearHill, {70, 58, 48}, 0.6);
    if (y > ridge(x, 420, 14, 0.015, 6, 0.043, 4.0)) c = front;
    return c;
}

// The lantern and its warm light over everything near it.
Colour lantern(Colour c, int x, int y) {
    const double lx = kLanternX, ly = kLanternY;
    double ld = std::hypot(x - lx, (y - ly) * 1.2);
    c = mix(c, kGlow, 0.55 * std::exp(-ld / 38.0));
    if (std::fabs(x - lx) < 1.5 && y > ly && y < ly + 26) c = {30, 24, 20};
    if (std::fabs(x - lx) < 5 && std::fabs(y - ly) < 7) c = mix({255, 236, 160}, kGlow, std::fabs(y - ly) / 7);
    return c;
}

}  // namespace

std::vector<uint8_t> draw_background() {
    const int W = kBackgroundWidth, H = kBackgroundHeight;
    std::vector<uint8_t> rgb(size_t(W) * H * 3);
    for (int y = 0; y < H; y++) {
        for (int x = 0; x < W; x++) {
            Colour c = lantern(hills(sky(x, y), x, y), x, y);
            size_t i = (size_t(y) * W + x) * 3;
            // Ordered dither keeps the slow gradients from banding.
            double d = (hash01(x & 3, y & 3, 7) - 0.5) * 2.0;
            rgb[i] = uint8_t(std::clamp(c.r + d, 0.0, 255.0));
            rgb[i + 1] = uint8_t(std::clamp(c.g + d, 0.0, 255.0));
            rgb[i + 2] = uint8_t(std::clamp(c.b + d, 0.0, 255.0));
        }
    }
    return rgb;
}

std::vector<uint8_t> ico_file(const std::vector<uint8_t>& rgba, int size) {
    std::vector<uint8_t> out;
    auto put16 = [&](uint32_t v) { out.push_back(uint8_t(v)), out.push_back(uint8_t(v >> 8)); };
    auto put32 = [&](uint32_t v) { put16(v & 0xFFFF), put16(v >> 16); };
    const uint32_t mask_row = uint32_t((size + 31) / 32 * 4);
    const uint32_t image = 40 + uint32_t(size) * size * 4 + mask_row * size;
    put16(0), put16(1), put16(1);  // icon file, one image
    out.push_back(uint8_t(size < 256 ? size : 0)), out.push_back(uint8_t(size < 256 ? size : 0));
    out.push_back(0), out.push_back(0);
    put16(1), put16(32), put32(image), put32(6 + 16);
    // The bitmap header counts the colour rows and the mask rows together.
    put32(40), put32(uint32_t(size)), put32(uint32_t(size) * 2), put16(1), put16(32);
    put32(0), put32(uint32_t(size) * size * 4), put32(0), put32(0), put32(0), put32(0);
    for (int y = size - 1; y >= 0; y--) {
        for (int x = 0; x < size; x++) {
            const uint8_t* p = &rgba[(size_t(y) * size + x) * 4];
            out.push_back(p[2]), out.push_back(p[1]), out.push_back(p[0]), out.push_back(p[3]);
        }
    }
    for (int y = size - 1; y >= 0; y--) {
        std::vector<uint8_t> row(mask_row, 0);
        for (int x = 0; x < size; x++)
            if (rgba[(size_t(y) * size + x) * 4 + 3] == 0) row[size_t(x) / 8] |= uint8_t(0x80 >> (x % 8));
        out.insert(out.end(), row.begin(), row.end());
    }
    return out;
}

}  // namespace zel::install
