// Reads any bytes as a PNG every way the tools do: indexed with its stored
// indices, as RGBA, as colour indices against a palette, and as a palette
// swatch. A refusal says why; what is read has the size it claims.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/common.h"
#include "scratch.h"
#include "tools/png_io.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = fuzz_scratch_folder("png") + "/in.png";
    if (!zel::common::write_whole_file(path, data, size)) return 0;
    std::string error;
    zel::tools::IndexedImage image;
    zel::tools::Palette palette;
    if (zel::tools::read_indexed_png(path, image, &palette, error)) {
        if (image.pixels.size() != size_t(image.width) * size_t(image.height)) std::abort();
    } else if (error.empty()) {
        std::abort();
    }
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    error.clear();
    if (zel::tools::read_rgba_png(path, width, height, rgba, error)) {
        if (rgba.size() != size_t(width) * size_t(height) * 4) std::abort();
    } else if (error.empty()) {
        std::abort();
    }
    const zel::tools::Palette known = zel::tools::default_palette();
    error.clear();
    if (!zel::tools::read_png_indices(path, &known, image, error) && error.empty()) std::abort();
    error.clear();
    if (!zel::tools::read_swatch_png(path, palette, error) && error.empty()) std::abort();
    return 0;
}
