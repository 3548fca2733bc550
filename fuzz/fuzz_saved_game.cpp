// A hostile saved game loaded into the world: the demo's folder is loaded
// once per process, and each input is written as slot 1, loaded the way the
// title's chooser loads it, its scene entered (map, objects and their
// sprites, party sprites) and a few world frames played over it. Whatever
// the file holds, loading and playing it never reads or writes outside a
// table nor hangs.
#include <cstdint>
#include <cstdlib>

#include "demo_game.h"
#include "game/script/script.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) { return zel::abi::load_library() ? 0 : 1; }

namespace {

void start() {
    using namespace zel::game;
    demo_game::start("saved_game", "*12 tap Return\n*151 tap Escape\n");
    // A damaged save's scene scripts may draw frames for the hour of game
    // time the game allows a script; here a second is plenty, and keeps an
    // input to a fraction of a second rather than tens of seconds.
    script_limits.frames_per_script = 60;
    script_limits.keys_per_script = 12;
    script_limits.ms_per_script = 1000;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace zel::game;
    static const bool started = (start(), true);
    (void)started;
    demo_game::InGame inside;
    demo_game::restore();
    if (!zel::common::write_whole_file(slot_path(1), data, size)) std::abort();
    load_game(1);
    if (loaded_counter <= 0) return 0;
    // As the title does after a load: the scene entered again from the
    // loaded values, its music restarted.
    globals.reload_flags = int16_t(globals.reload_flags | kReloadMusic);
    enter_scene();
    for (int frame = 0; frame < 3 && globals.reload_flags == 0; frame++) {
        update_world(true);
        draw_world_frame(1);
    }
    return 0;
}
