// Small sprites and archive entries built in tests with the content tools'
// own encoders: flat-coloured frames, sprite sets of them, packed blocks.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tools/blockpack.h"
#include "tools/png_io.h"
#include "tools/sprite_codec.h"

// A sprite of w x h in one colour.
inline std::vector<uint8_t> flat_sprite(int w, int h, uint8_t colour) {
    zel::tools::IndexedImage img;
    img.width = w, img.height = h;
    img.pixels.assign(size_t(w * h), colour);
    std::vector<uint8_t> out;
    std::string error;
    EXPECT_TRUE(zel::tools::encode_sprite(img, out, error)) << error;
    return out;
}

inline std::vector<uint8_t> sprite_set(const std::vector<std::vector<uint8_t>>& frames) {
    std::vector<uint8_t> set;
    std::string error;
    EXPECT_TRUE(zel::tools::build_sprite_set(frames, set, error)) << error;
    return set;
}

inline std::vector<uint8_t> packed(const std::vector<uint8_t>& bytes) {
    return zel::tools::compress_block(bytes.data(), bytes.size());
}
