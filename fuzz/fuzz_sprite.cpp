// Draws any bytes as a sprite at a fuzzed position, mode, level and clip
// window, and checks the tools' strict decoder against the engine's drawing.
//
// Input: x, y (16-bit signed), mode, level, clip left, top, right, bottom
// (8-bit, scaled), then the sprite bytes.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/common.h"
#include "common/sprite_set.h"
#include "engine/core/core.h"
#include "tools/sprite_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 8) return 0;
    int32_t x = zel::common::rds16(data), y = zel::common::rds16(data + 2);
    int32_t mode = data[4] < 240 ? data[4] % 4 : data[4];  // now and then out of range
    int32_t level = int8_t(data[5]);
    zel::core::Rect clip = {int8_t(data[6]) * 3, int8_t(data[7]) * 2, 320 - int8_t(data[6]) * 2, 200 - int8_t(data[7])};
    // Exact-size copies, so the sanitizer sees any step outside them.
    std::vector<uint8_t> sprite(data + 8, data + size);
    std::vector<uint8_t> screen(zel::core::kScreenBytes, 0x5A);

    zel::core::Rect r = zel::core::draw_sprite(screen.data(), x, y, sprite.data(), sprite.size(), level, mode, clip);
    if (r.left < 0 || r.top < 0 || r.right > 320 || r.bottom > 200) std::abort();
    if (r.left < r.right && mode == 0 &&
        (r.left < clip.left || r.top < clip.top || r.right > clip.right || r.bottom > clip.bottom))
        std::abort();

    // Whatever the strict decoder accepts, the engine must draw the same way,
    // and encoding it again must give the same picture.
    zel::tools::IndexedImage img;
    std::string error;
    if (zel::tools::decode_sprite(sprite.data(), sprite.size(), img, error)) {
        std::vector<uint8_t> plain(zel::core::kScreenBytes, 255);
        zel::core::draw_sprite(plain.data(), 0, 0, sprite.data(), sprite.size(), 0, 0, {0, 0, 320, 200});
        for (int py = 0; py < img.height && py < 200; py++)
            for (int px = 0; px < img.width; px++)
                if (plain[size_t(py * 320 + px)] != img.pixels[size_t(py * img.width + px)]) std::abort();
        std::vector<uint8_t> again;
        zel::tools::IndexedImage back;
        if (!zel::tools::encode_sprite(img, again, error)) std::abort();
        if (!zel::tools::decode_sprite(again.data(), again.size(), back, error)) std::abort();
        if (back.pixels != img.pixels) std::abort();
    }

    // The same bytes as a sprite set.
    std::vector<std::vector<uint8_t>> parts;
    if (zel::tools::split_sprite_set(sprite.data(), sprite.size(), parts, error))
        for (const auto& p : parts) zel::tools::decode_sprite(p.data(), p.size(), img, error);

    // As the game picks its frames: every frame below the count lies in the
    // set, none at or past it is given.
    const int32_t frames = zel::common::set_frame_count(sprite.data(), sprite.size());
    for (int32_t n = 0; n <= frames; n++) {
        size_t frame_size = 0;
        const uint8_t* f = zel::common::set_frame(sprite.data(), sprite.size(), n, frame_size);
        if (n == frames ? f != nullptr : f && (f < sprite.data() || f + frame_size != sprite.data() + sprite.size()))
            std::abort();
        if (f) zel::core::draw_sprite(screen.data(), x, y, f, frame_size, level, mode, clip);
    }
    return 0;
}
