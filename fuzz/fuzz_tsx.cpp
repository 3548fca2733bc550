// Reads any text as a TSX tile set. The text is written to a scratch folder
// that also holds a few pictures it may name: sheet.png (70x38), a.png
// (32x15) and b.png (32x40, its lower half transparent). Whatever is
// accepted must be a sprite set whose tiles all decode.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "common/common.h"
#include "tools/sprite_codec.h"
#include "tools/tiled.h"
#include "scratch.h"

namespace fs = std::filesystem;

static fs::path scratch;

static void picture(const char* name, int w, int h, int clear_from) {
    zel::tools::IndexedImage img;
    img.width = w;
    img.height = h;
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) img.pixels.push_back(y >= clear_from ? 255 : uint8_t(x * 3 + y));
    std::string error;
    if (!zel::tools::write_indexed_png((scratch / name).string(), img, zel::tools::default_palette(), error))
        std::abort();
}

static void set_up() {
    scratch = fuzz_scratch_folder("tsx");
    picture("sheet.png", 70, 38, 38);
    picture("a.png", 32, 15, 15);
    picture("b.png", 32, 40, 20);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (scratch.empty()) set_up();
    std::string text(reinterpret_cast<const char*>(data), size);
    // Device and system files could block or take long; the pictures here are enough.
    if (text.find("/dev") != std::string::npos || text.find("/proc") != std::string::npos ||
        text.find("/sys") != std::string::npos)
        return 0;
    std::string path = (scratch / "t.tsx").string();
    if (!zel::common::write_whole_file(path, text.data(), text.size())) std::abort();

    std::vector<uint8_t> set;
    std::string error;
    zel::tools::Palette palette = zel::tools::default_palette();
    if (!zel::tools::tiled_to_tileset(path, &palette, set, error)) {
        if (error.empty()) std::abort();
        return 0;
    }
    std::vector<std::vector<uint8_t>> parts;
    if (!zel::tools::split_sprite_set(set.data(), set.size(), parts, error)) std::abort();
    for (const auto& p : parts) {
        if (p.empty()) continue;  // a kept table terminator
        zel::tools::IndexedImage img;
        if (!zel::tools::decode_sprite(p.data(), p.size(), img, error)) std::abort();
    }
    return 0;
}
