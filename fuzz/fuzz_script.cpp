// The interpreter over a hostile script table, on a small scene: the input
// is six scene object records (192 bytes: their scripts, states, trigger
// modes, positions...), a byte for the party, and then the script table.
// The scene runs world updates with touch triggers and auto scripts, every
// trigger script, and the search. Every run must end within the script
// bounds (lowered here so that each input takes little time), and nothing
// may be read or written outside a table.
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "common/common.h"
#include "game/script/script.h"
#include "game/core/engine.h"
#include "game/shell/shell.h"
#include "game/core/state.h"

namespace {

constexpr int kSceneSize = 6;

void start_engine() {
    // A headless engine whose key script presses Return every 12 ticks and
    // Escape every 41 for ever, so that dialogs and questions always get
    // their key and the shop and sell screens, which only cancel ends, end.
    static char keys[] = "/tmp/zel-fuzz-script-keys-XXXXXX";
    int fd = mkstemp(keys);
    if (fd < 0) std::abort();
    static const char text[] = "*12 tap Return\n*41 tap Escape\n";
    if (write(fd, text, sizeof text - 1) != ssize_t(sizeof text - 1)) std::abort();
    close(fd);
    ZelHostConfig c = {};
    c.headless = 1;
    c.null_display = 1;  // frames are composed, never shown
    c.keys_file = keys;
    if (eng::zel_host_open(&c) != 0) std::abort();
    // The key script is read whole when the host opens.
    unlink(keys);
    void* form = eng::zel_form_create("fuzz");
    if (!form || eng::SetMode(form) != 0 || eng::InitInput(nullptr, form) != 0) std::abort();
    eng::settimer();
    zg::script_limits.entries_without_frame = 20000;
    zg::script_limits.frames_per_script = 200;
    zg::script_limits.auto_jumps = 2000;
    zg::script_limits.call_depth = 16;
    zg::script_limits.walk_steps = 200;
    zg::script_limits.keys_per_script = 200;
    // One input runs some 130 scripts (the auto steps of 20 frames, every
    // trigger script, the search), each bounded on its own: a second of game
    // time each keeps a whole input within seconds.
    zg::script_limits.ms_per_script = 1000;
}

}  // namespace

// The engine library is loaded before fuzzing starts, so that the fuzzer
// counts its coverage from the first input on.
extern "C" int LLVMFuzzerInitialize(int*, char***) { return eng::load_library() ? 0 : 1; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace zg;
    static bool started = false;
    if (!started) start_engine();
    started = true;
    if (size < kSceneSize * 32 + 1) return 0;

    std::memset(static_cast<void*>(&G), 0, sizeof G);
    std::memset(static_cast<void*>(&W), 0, sizeof W);
    std::memset(static_cast<void*>(B.scene_objects), 0, sizeof B.scene_objects);
    std::memset(static_cast<void*>(T.scenes), 0, sizeof T.scenes);
    std::memset(static_cast<void*>(T.store), 0, sizeof(SceneObject) * 64);
    G.chase_factor = 1;
    G.party_screen_x = 160;
    G.party_screen_y = 112;
    G.viewport_x = 240;
    G.viewport_y = 200;
    G.party_x = 400;
    G.party_y = 312;
    G.current_scene = G.next_scene = 1;
    T.scenes[1].object_base = 20;
    T.scenes[2].object_base = 20 + kSceneSize;
    T.store_count = 64;
    G.scene_object_count = kSceneSize;
    std::memcpy(&B.scene_objects[1], data, kSceneSize * 32);
    G.party_last = data[kSceneSize * 32] & 3;
    G.follower_count = (data[kSceneSize * 32] >> 2) & 3;
    for (int i = 0; i < kPartySlots; i++) W.party[i].role = int16_t(i);

    size_t table = size - kSceneSize * 32 - 1;
    size_t entries = std::min<size_t>(table / 8, kScriptEntries);
    std::memset(static_cast<void*>(T.scripts), 0, sizeof(ScriptEntry) * std::max<size_t>(entries, 1));
    std::memcpy(T.scripts, data + kSceneSize * 32 + 1, entries * 8);
    T.last_script = int32_t(entries) - 1;
    // Ending the game ends the process, as it should; here it would end the
    // fuzzer. A code without a meaning does nothing and goes on instead.
    for (size_t i = 0; i < entries; i++)
        if (T.scripts[i].op == 160) T.scripts[i].op = 999;

    for (int frame = 0; frame < 20 && G.next_scene == G.current_scene; frame++) {
        update_world(true);
        draw_world_frame(1);
    }
    for (int16_t i = 1; i <= std::min<int>(G.scene_object_count, kSceneObjectsMax); i++) {
        int16_t self = i;
        run_script(self, B.scene_objects[i].trigger_script);
    }
    search();
    return 0;
}
