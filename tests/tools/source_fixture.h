// Helpers for tests that build game folders from sources: a temporary
// folder, files written and read, indexed pictures, and the build itself.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tools/blockpack.h"
#include "tools/gamesrc.h"
#include "tools/png_io.h"
#include "tools/sprite_codec.h"

namespace srcfix {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// A fresh folder under /tmp, deleted with everything in it when the Temp is destroyed.
struct Temp {
    fs::path dir;
    Temp() {
        // mkdtemp rewrites the XXXXXX in place, so the template must be a writable array and not a
        // string literal.
        char tmpl[] = "/tmp/zel-gamesrc-XXXXXX";
        dir = mkdtemp(tmpl);
    }
    ~Temp() { fs::remove_all(dir); }
};

inline void put(const fs::path& path, const std::string& text) {
    // Parent folders are made first, so a file deep in a fresh tree can be written in one call.
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}
inline void put(const fs::path& path, const Bytes& bytes) { put(path, std::string(bytes.begin(), bytes.end())); }

inline std::string get(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Each value becomes two bytes, low byte first, keeping only its low 16 bits: 0x1234 gives 0x34,
// 0x12.
inline Bytes le16(std::initializer_list<int> words) {
    Bytes b;
    for (int w : words) {
        b.push_back(uint8_t(w));
        b.push_back(uint8_t(w >> 8));
    }
    return b;
}

inline Bytes sprite_bytes(int w, int h, uint8_t colour) {
    zel::tools::IndexedImage img{w, h, Bytes(size_t(w * h), colour)};
    // Pixel 0 is set to 255, so the sprite holds a second colour unless colour is itself 255.
    img.pixels[0] = 255;
    Bytes out;
    std::string error;
    EXPECT_TRUE(zel::tools::encode_sprite(img, out, error)) << error;
    return out;
}

inline Bytes sprite_set(std::vector<Bytes> sprites) {
    Bytes out;
    std::string error;
    EXPECT_TRUE(zel::tools::build_sprite_set(sprites, out, error)) << error;
    return out;
}

inline Bytes compressed(const Bytes& b) { return zel::tools::compress_block(b.data(), b.size()); }

// An indexed PNG of w x h pixels of one colour, or of noise when `noise`.
inline void put_png(const fs::path& path, int w, int h, uint8_t colour, bool noise = false) {
    fs::create_directories(path.parent_path());
    zel::tools::IndexedImage img{w, h, Bytes(size_t(w * h), colour)};
    // A fixed seed gives the same noise on every run; (x >> 16) % 255 keeps each pixel in 0 to
    // 254, never 255.
    uint32_t x = 12345;
    if (noise)
        for (auto& p : img.pixels) {
            x = x * 1103515245u + 12345u;
            p = uint8_t((x >> 16) % 255);
        }
    std::string error;
    EXPECT_TRUE(zel::tools::write_indexed_png(path.string(), img, zel::tools::default_palette(), error)) << error;
}

// Builds; with expect_ok every error fails the test. Returns the errors,
// and the warnings in `warnings` when given.
inline std::vector<std::string> build(const fs::path& src, const fs::path& out, bool expect_ok = true,
                                      std::vector<std::string>* warnings = nullptr) {
    std::vector<std::string> errors;
    zel::tools::GameBuildOptions options;
    options.warnings = warnings;
    bool ok = zel::tools::build_game(src.string(), out.string(), options, errors);
    EXPECT_EQ(ok, expect_ok);
    // When success is expected, each error becomes its own test failure; otherwise the errors are
    // only returned for the caller to check.
    if (expect_ok)
        for (const auto& e : errors) ADD_FAILURE() << e;
    return errors;
}

inline std::string joined(const std::vector<std::string>& lines) {
    std::string all;
    // Every line ends with a newline, the last one included; no lines give an empty string.
    for (const auto& l : lines) all += l + "\n";
    return all;
}

}  // namespace srcfix
