// zel_make_icon FILE: writes the game's icon (the demo disc's LOGO.ICO).
#include <cstdio>

#include "common/common.h"
#include "install/art.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: zel_make_icon FILE\n");
        return 2;
    }
    std::vector<uint8_t> ico = zi::ico_file(zi::draw_logo(48), 48);
    if (!zc::write_whole_file(argv[1], ico.data(), ico.size())) {
        std::fprintf(stderr, "zel_make_icon: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
