// A battle set up from hostile records: the enemy, team, object, position,
// battle field and role tables and the enemy and fighter sprite archives
// come from the input, and the battle runs its set-up, the opening and a few
// rounds of automatic fighting. Nothing may crash, read or write outside a
// buffer, or hang.
//
// Input: team number (byte 0), flee permission (byte 1), battle field
// (byte 2), party size - 1 (byte 3), then chunks, each a 16-bit
// little-endian length and its bytes, in this order: enemy table, team
// table, object table, enemy positions, battle fields, roles, ABC.MKF,
// F.MKF. Missing chunks are empty.
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "game/battle/battle.h"
#include "game/battle/frames.h"
#include "game/core/battle_state.h"
#include "game/core/archives.h"
#include "game/core/engine.h"
#include "game/core/random.h"
#include "game/shell/world.h"
#include "game/core/state.h"

namespace {

struct Reader {
    const uint8_t* data;
    size_t size, pos = 0;
    // The next chunk, copied into `dest` up to `capacity` (the rest zero).
    size_t chunk(void* dest, size_t capacity) {
        std::memset(dest, 0, capacity);
        if (pos + 2 > size) return 0;
        size_t n = data[pos] | size_t(data[pos + 1]) << 8;
        pos += 2;
        n = std::min(n, size - pos);
        std::memcpy(dest, data + pos, std::min(n, capacity));
        pos += n;
        return std::min(n, capacity);
    }
    // The next chunk as the contents of a memory file.
    int file(const char* name) {
        static uint8_t bytes[65535];
        size_t n = chunk(bytes, sizeof bytes);
        int fd = memfd_create(name, 0);
        if (fd < 0 || (n && write(fd, bytes, n) != ssize_t(n))) std::abort();
        return fd;
    }
};

void open_display() {
    static bool open = false;
    if (open) return;
    ZelHostConfig c = {};
    c.headless = 1;
    c.null_display = 1;  // frames are composed, never shown
    if (eng::zel_host_open(&c) != 0) std::abort();
    void* form = eng::zel_form_create("battle");
    if (!form || eng::SetMode(form) != 0 || eng::InitInput(nullptr, form) != 0) std::abort();
    eng::settimer();
    open = true;
}

}  // namespace

// The engine library is loaded before fuzzing starts, so that the fuzzer
// counts its coverage from the first input on.
extern "C" int LLVMFuzzerInitialize(int*, char***) { return eng::load_library() ? 0 : 1; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace zg;
    if (size < 4) return 0;
    open_display();
    // Each input starts its own wait for keys: a headless run that waits an
    // hour of game time for one closes, and game time adds up over inputs.
    eng::zel_host_keys(nullptr);
    Reader in{data, size, 4};
    in.chunk(T.enemy_bytes, sizeof T.enemy_bytes);
    in.chunk(T.team_bytes, sizeof T.team_bytes);
    in.chunk(T.objects, sizeof T.objects);
    in.chunk(T.enemy_positions, sizeof T.enemy_positions);
    in.chunk(T.field_bytes, sizeof T.field_bytes);
    in.chunk(T.roles, sizeof T.roles);
    H.abc = in.file("ABC.MKF");
    H.f = in.file("F.MKF");

    std::memset(W.party, 0, sizeof W.party);
    std::memset(W.poison, 0, sizeof W.poison);
    std::memset(&BT, 0, sizeof BT);
    G.party_last = int16_t(data[3] % kPartySlots);
    for (int m = 0; m <= G.party_last; m++) W.party[m].role = int16_t(m);
    G.battle_field = data[2];
    G.battle_music = 0;
    seed_random(size);

    // The automatic fight: no command input, every member attacks.
    BT.auto_mode = 2;
    int result = 0;
    if (set_up_battle(data[0], data[1]) > 0) {
        show_battle_field();
        for (int round = 0; round < 3 && result == 0; round++) {
            result = start_round();
            if (result) break;
            build_turn_list();
            result = run_turn_list();
            if (!result) round_upkeep();
        }
    }
    end_battle(result);
    close_game_file(H.abc);
    close_game_file(H.f);
    return 0;
}
