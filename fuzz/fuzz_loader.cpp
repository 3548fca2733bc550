// The game's table loader and archive reads over a damaged game folder.
// Most inputs are shaped into archives with sound offset tables, so that the
// loader gets past them to the tables; a few bits damage them again.
//
// Input: a flags byte, then 16-bit sizes of the entries (SSS.MKF 0..4,
// DATA.MKF 0..15, then BALL.MKF's two entries and PAT.MKF's one), then the
// entries' bytes in that order; what remains is RNG.MKF and WORD.DAT.
// Flags: bit 0 SSS.MKF is the input itself, bit 1 DATA.MKF too; bit 2 puts
// the 32-bit value after the sizes into an offset of SSS.MKF, bit 3 of
// DATA.MKF (at the offset the next byte picks).
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/common.h"
#include "common/mkf.h"
#include "game/shell/shell.h"
#include "game/core/state.h"
#include "scratch.h"

static void write(const char* name, const std::vector<uint8_t>& bytes) {
    if (!zel::common::write_whole_file(name, bytes.data(), bytes.size())) std::abort();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The game opens its files by bare name: work in a folder of our own (in
    // memory where there is one), and give the fuzzer its own folder back.
    static const std::string folder = fuzz_scratch_folder("loader");
    if (size == 0) return 0;
    char back[4096];
    if (!getcwd(back, sizeof back) || chdir(folder.c_str()) != 0) std::abort();

    const size_t kEntries = 5 + 16 + 2 + 1;
    uint8_t flags = data[0];
    size_t p = 1;
    std::vector<size_t> sizes(kEntries, 0);
    for (size_t i = 0; i < kEntries && p + 2 <= size; i++, p += 2) sizes[i] = zel::common::rd16(data + p);
    uint32_t damage = p + 4 <= size ? zel::common::rd32(data + p) : 0;
    uint8_t where = p + 4 < size ? data[p + 4] : 0;
    std::vector<std::vector<uint8_t>> entries(kEntries);
    for (size_t i = 0; i < kEntries; i++) {
        size_t n = std::min(sizes[i], size - p);
        entries[i].assign(data + p, data + p + n);
        p += n;
    }
    auto archive = [&](size_t first, size_t count, bool damaged) {
        std::vector<uint8_t> a = zel::common::mkf_build(
            std::vector<std::vector<uint8_t>>(entries.begin() + long(first), entries.begin() + long(first + count)));
        if (damaged) zel::common::wr32(&a[4 * (where % (count + 1))], damage);
        return a;
    };
    std::vector<uint8_t> raw(data, data + size);
    write("SSS.MKF", flags & 1 ? raw : archive(0, 5, flags & 4));
    write("DATA.MKF", flags & 2 ? raw : archive(5, 16, flags & 8));
    write("BALL.MKF", archive(21, 2, false));
    write("PAT.MKF", archive(23, 1, false));
    std::vector<uint8_t> rest(data + p, data + size);
    write("RNG.MKF", rest);
    write("WORD.DAT", rest);

    zel::game::load_tables();
    for (int e = -1; e < 4; e++) {
        zel::game::read_entry("PAT.MKF", e);
        zel::game::read_ball_picture(e);
    }
    zel::game::handles.rng = zel::game::open_game_file("RNG.MKF", false);
    zel::game::read_animation(flags >> 4);
    zel::game::close_game_file(zel::game::handles.rng);
    zel::game::load_palette(0);
    for (int s = 0; s <= 301; s += 50) zel::game::load_scene_objects(s);
    zel::game::store_scene_objects();
    if (chdir(back) != 0) std::abort();
    return 0;
}
