// A hostile RNG.MKF: the input after its first two bytes is the archive.
// The game reads the entry the first byte picks (0 to 3) as an animation
// (operation 54) and plays it from the frame the second byte gives (as a
// signed number) to its end (operation 55), the shake running: whatever the
// archive's and the animation's offsets and frames hold, nothing is read
// outside the animation nor written outside the scene image and the screen,
// and the play ends.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "common/common.h"
#include "game/script/ops.h"
#include "game/script/script.h"
#include "game/core/engine.h"
#include "game/shell/shell.h"
#include "game/core/state.h"
#include "scratch.h"

namespace {

std::string g_file;

void start_engine() {
    ZelHostConfig c = {};
    c.headless = 1;
    c.null_display = 1;  // frames are composed, never shown
    if (zel::abi::zel_host_open(&c) != 0) std::abort();
    void* form = zel::abi::zel_form_create("fuzz");
    if (!form || zel::abi::SetMode(form) != 0) std::abort();
    zel::abi::settimer();
    g_file = fuzz_scratch_folder("animation") + "/RNG.MKF";
}

}  // namespace

// The engine library is loaded before fuzzing starts, so that the fuzzer
// counts its coverage from the first input on.
extern "C" int LLVMFuzzerInitialize(int*, char***) { return zel::abi::load_library() ? 0 : 1; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace zel::game;
    static bool started = false;
    if (!started) start_engine();
    started = true;
    if (size < 2) return 0;
    if (!zel::common::write_whole_file(g_file, data + 2, size - 2)) std::abort();
    handles.rng = open_game_file(g_file.c_str(), false);
    std::memset(static_cast<void*>(&globals), 0, sizeof globals);
    map_view = MapView{};
    map_view.shake_timer = 7;
    map_view.shake_amplitude = 3;
    std::memset(buffers.picture, 0x55, kWorkBytes);

    int16_t object = 0, a1 = int16_t(data[0] & 3), a2 = 0, a3 = 0;
    uint16_t address = 1;
    op_routine(54)(object, address, a1, a2, a3);
    a1 = int8_t(data[1]);
    a2 = 0;
    a3 = 100;  // a tick a frame
    op_routine(55)(object, address, a1, a2, a3);
    close_game_file(handles.rng);

    // The scene image comes back as it was.
    for (int i = 0; i < kWorkBytes; i++)
        if (buffers.picture[i] != 0x55) std::abort();
    return 0;
}
