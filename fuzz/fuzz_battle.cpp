// Battles in a real game, commanded from hostile keys: the demo's folder is
// loaded once per process (its enemies, teams, fighters, magic and items),
// and each input sets up a battle against any team, with items in the bag,
// any magic learnt, a damaged enemy record if it likes, and plays a few
// rounds with the keys it gives: attacks, party magic, items used and
// thrown, defence, flight, formations, repeat and automatic fighting.
// Nothing may crash, read or write outside a table, or hang.
//
// Input:
//   0      team                      1      flee permission
//   2      battle field              3      party's last slot (bits 0-1),
//   4..9   three items (16 bits)            rounds - 1 (bits 2-3),
//   10..15 three magic (16 bits)            an enemy record follows (bit 4)
//   [70 bytes of enemy record for the team's first enemy]
//   then keys, a byte each: the key (low 4 bits) and the ticks before it
//   (high 4 bits, times 6, plus 4).
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "demo_game.h"
#include "game/battle/battle.h"

namespace {

using namespace zel::game;

constexpr size_t kHeader = 16;
constexpr int kMaxKeys = 48;

// The keys of the battle's screens: the command icons (arrows), confirm and
// cancel, and the command keys (repeat, auto, defend, items, throw,
// flee, status, magic) with the list's paging.
const char* const kKeys[16] = {"Return", "Escape", "Up", "Down", "Left", "Right", "R",      "A",
                               "D",      "E",      "W",  "Q",    "S",    "F",     "PageUp", "PageDown"};

void start() {
    // Nothing pressed until an input gives its keys.
    demo_game::start("battle", "*53 tap Return\n");
}

// The input's keys as a key script, then Return every 13 ticks for ever
// and Escape every 67, so that no wait runs out of keys and every menu
// ends: four Returns between two Escapes choose a command, its magic or
// item and its target, while a list whose entry cannot be chosen (a magic
// without the points) is left after five redraws. Returns alone would
// choose that magic again and again for ever; automatic fighting every 71
// ticks, which lands in the command menu after an Escape, ends the battle.
void give_keys(const uint8_t* keys, size_t n) {
    static const std::string file = demo_game::folder() + "/battle-keys.txt";
    static std::string text;
    text.clear();
    for (size_t i = 0; i < n && i < kMaxKeys; i++)
        text += "+" + std::to_string(4 + 6 * (keys[i] >> 4)) + " tap " + kKeys[keys[i] & 15] + "\n";
    text += "*13 tap Return\n*67 tap Escape\n*71 tap A\n";
    if (!zel::common::write_whole_file(file, text.data(), text.size()) || zel::abi::zel_host_keys(file.c_str()) != 0)
        std::abort();
}

}  // namespace

// The engine library is loaded before fuzzing starts, so that the fuzzer
// counts its coverage from the first input on.
extern "C" int LLVMFuzzerInitialize(int*, char***) { return zel::abi::load_library() ? 0 : 1; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool started = (start(), true);
    (void)started;
    if (size < kHeader) return 0;
    demo_game::InGame inside;
    demo_game::restore();

    const int team = data[0], flee = data[1] & 1;
    globals.battle_field = data[2];
    globals.party_last = int16_t(std::min(data[3] & 3, 2));
    const int rounds = 1 + ((data[3] >> 2) & 3);
    for (int i = 0; i < 3; i++) {
        working.inventory[i] = {int16_t(zel::common::rd16(data + 4 + 2 * i) % kObjects), 3, 0};
        for (int m = 0; m <= globals.party_last; m++) {
            role_attr(working.party[m].role, 32 + i) = int16_t(zel::common::rd16(data + 10 + 2 * i) % kObjects);
            role_attr(working.party[m].role, 10) = 999;  // magic points for any cost
        }
    }
    size_t p = kHeader;
    if ((data[3] & 16) && p + sizeof(EnemyRecord) <= size) {
        const int16_t first = tables.teams[team % (kTeamTableBytes / sizeof(EnemyTeam))].enemy[0];
        if (first > 0 && first < kObjects) {
            const int16_t record = object(first).w[0];
            if (record >= 0 && size_t(record) < kEnemyTableBytes / sizeof(EnemyRecord))
                std::memcpy(&tables.enemies[record], data + p, sizeof(EnemyRecord));
        }
        p += sizeof(EnemyRecord);
    }
    give_keys(data + p, size - p);
    seed_random(size);

    int result = 0;
    if (set_up_battle(team, flee) > 0) {
        show_battle_field();
        for (int round = 0; round < rounds && result == 0; round++) {
            result = start_round();
            if (result) break;
            build_turn_list();
            result = run_turn_list();
            if (!result) round_upkeep();
        }
    }
    end_battle(result);
    return 0;
}
