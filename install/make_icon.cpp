// zel_make_icon FILE [SIZE]: writes the game's icon, drawn at SIZE pixels
// (48 unless given): an icon file (the demo disc's LOGO.ICO), or a PNG when
// FILE ends in .png (the icon of the desktop entry).
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "common/common.h"
#include "common/logo.h"
#include "install/art.h"

// Each row is size*4 RGBA bytes. After setjmp, any later libpng error longjmps back into this if,
// which destroys the structures and closes the file.
static bool write_png(const char* path, const std::vector<uint8_t>& rgba, int size) {
    FILE* f = std::fopen(path, "wb");
    if (!f) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, png_uint_32(size), png_uint_32(size), 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < size; y++) png_write_row(png, const_cast<png_bytep>(&rgba[size_t(y) * size_t(size) * 4]));
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return std::fclose(f) == 0;
}

int main(int argc, char** argv) {
    // atoi gives 0 for text that is not a number, so such a size fails the 16..256 check and
    // prints the usage. The exit code is 2 for wrong usage and 1 when the file cannot be written.
    int size = argc == 3 ? std::atoi(argv[2]) : 48;
    if ((argc != 2 && argc != 3) || size < 16 || size > 256) {
        std::fprintf(stderr, "usage: zel_make_icon FILE [SIZE 16..256]\n");
        return 2;
    }
    std::string file = argv[1];
    std::vector<uint8_t> rgba = zel::common::draw_logo(size);
    bool ok;
    // The suffix test is case-sensitive and needs at least one character before ".png"; every
    // other name is written in the icon format produced by ico_file.
    if (file.size() > 4 && file.compare(file.size() - 4, 4, ".png") == 0) {
        ok = write_png(argv[1], rgba, size);
    } else {
        std::vector<uint8_t> ico = zel::install::ico_file(rgba, size);
        ok = zel::common::write_whole_file(argv[1], ico.data(), ico.size());
    }
    if (!ok) {
        std::fprintf(stderr, "zel_make_icon: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
