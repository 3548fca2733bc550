// The game's table loader and archive reads over a damaged game folder: the
// input, cut in two, becomes SSS.MKF and DATA.MKF (and is read as every
// other archive too). Nothing may be read or written outside a buffer.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "common/common.h"
#include "game/shell/shell.h"
#include "game/state.h"

static void write(const char* name, const uint8_t* data, size_t size) { zc::write_whole_file(name, data, size); }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The game opens its files by bare name: work in a folder of our own,
    // and give the fuzzer its own folder back after each input.
    static char folder[] = "/tmp/zel-fuzz-loader-XXXXXX";
    static bool made = false;
    if (!made && !mkdtemp(folder)) std::abort();
    made = true;
    char back[4096];
    if (!getcwd(back, sizeof back) || chdir(folder) != 0) std::abort();
    size_t half = size / 2;
    write("SSS.MKF", data, half);
    write("DATA.MKF", data + half, size - half);
    write("BALL.MKF", data, size);
    write("WORD.DAT", data, size);
    write("PAT.MKF", data, size);
    write("RNG.MKF", data, size);
    zg::load_tables();
    for (int e = -1; e < 8; e++) {
        zg::read_entry("PAT.MKF", e);
        zg::read_ball_picture(e);
    }
    zg::H.rng = zg::open_game_file("RNG.MKF", false);
    zg::read_animation(size % 5);
    zg::close_game_file(zg::H.rng);
    zg::load_palette(0);
    for (int s = 0; s <= 301; s += 50) zg::load_scene_objects(s);
    zg::store_scene_objects();
    if (chdir(back) != 0) std::abort();
    return 0;
}
