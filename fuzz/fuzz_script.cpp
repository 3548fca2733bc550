// The interpreter over hostile scripts in a real game: the demo's folder is
// loaded once per process (its tables, map, sprites and its own scripts),
// and each input puts a script of its own after the demo's and runs it from
// one of the places the game runs scripts: entering a scene, a scene
// object's trigger or auto script, the search, an equipment script, an item
// used from the item screen, a magic cast from the magic screen. The state
// the input can change is put back before the next one, and the game time of
// an input is bounded, so that an input costs about a millisecond.
//
// Input: 8 header bytes, a 32-byte scene object record, then the script
// entries (8 bytes each: op and three operands).
//   0  where the script runs (below)        4  party: last slot (bits 0-1),
//   1  a scene or scene object, by number       followers (bits 2-3)
//   2  an object number, 16 bits            5  world frames after (0..7)
//   6  equipment slot (11 + byte % 6),      7  the random seed
//      amount of the item (1 + byte % 3),
//      Returns on the item and magic
//      screens (1 + (byte >> 3) % 4)
// Every run must end within the script bounds, and nothing may be read or
// written outside a table.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "demo_game.h"
#include "game/core/battle_state.h"

namespace {

using namespace zel::game;

enum Where { kEnterScene, kTrigger, kAuto, kSearch, kEquipment, kItem, kMagic, kWhereCount };
constexpr size_t kHeader = 8, kObjectRecord = 32;
constexpr int kWorldFramesMax = 7;

// Operation 7's battle, not fought: its set-up and drawing cost some fifty
// times an input's scripts, and the battle has a target of its own. The
// result, drawn from the team and the seed, sends the script down each of
// its branches (won, lost, fled).
int no_battle(int team, int flee_permission) {
    static const int kResults[] = {kVictory, kDefeat, kFled, kNoBattle};
    int result = kResults[unsigned(team + int(random_unit() * 4)) % 4];
    return result == kFled && !flee_permission ? kVictory : result;
}

// Return every 12 ticks and Escape every 151 for ever, so that dialogs
// and questions always get their key, menus choose, and the shop and sell
// screens, which only cancel ends, end.
constexpr const char* kStandingKeys = "*12 tap Return\n*151 tap Escape\n";
constexpr int kScreenReturnsMax = 4;

// The key scripts of an input, written once: the standing one, and for the
// item and magic screens 1 to 4 Returns (choose, use or cast, use again)
// and then nothing but Escape. With Returns for ever those screens never
// end: a Return chooses the item again as soon as an Escape has left it.
std::string keys_file(int returns) { return demo_game::folder() + "/keys-" + std::to_string(returns) + ".txt"; }

void write_key_scripts() {
    for (int returns = 0; returns <= kScreenReturnsMax; returns++) {
        std::string text = kStandingKeys;
        if (returns > 0) {
            text.clear();
            for (int i = 0; i < returns; i++) text += "+12 tap Return\n";
            text += "*12 tap Escape\n";
        }
        if (!zel::common::write_whole_file(keys_file(returns), text.data(), text.size())) std::abort();
    }
}

// Each input starts its keys afresh, so that it plays the same whatever ran
// before it.
void give_keys(int returns) {
    static std::string files[kScreenReturnsMax + 1];
    if (files[returns].empty()) files[returns] = keys_file(returns);
    if (zel::abi::zel_host_keys(files[returns].c_str()) != 0) std::abort();
}

// The first script address after the demo's own scripts, where an input's
// script goes.
int start() {
    demo_game::start("script", kStandingKeys);
    write_key_scripts();
    // The bounds, lowered so that one input takes about a millisecond: a
    // few frames and keys per script, and a tenth of a second of game time.
    script_limits.entries_without_frame = 4000;
    script_limits.frames_per_script = 12;
    script_limits.auto_jumps = 200;
    script_limits.call_depth = 8;
    script_limits.walk_steps = 24;
    script_limits.keys_per_script = 6;
    script_limits.ms_per_script = 100;
    battle_routine = no_battle;
    if (tables.last_script + 1 >= kScriptEntries - 64) std::abort();
    return tables.last_script + 1;
}

}  // namespace

// The engine library is loaded before fuzzing starts, so that the fuzzer
// counts its coverage from the first input on.
extern "C" int LLVMFuzzerInitialize(int*, char***) { return zel::abi::load_library() ? 0 : 1; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const int first_free = start();
    if (size < kHeader + kObjectRecord) return 0;
    demo_game::InGame inside;
    demo_game::restore();

    const uint16_t base = uint16_t(first_free);
    size_t entries = std::min<size_t>((size - kHeader - kObjectRecord) / 8, size_t(kScriptEntries - first_free));
    std::memcpy(&tables.scripts[first_free], data + kHeader + kObjectRecord, entries * 8);
    demo_game::defuse(&tables.scripts[first_free], entries);
    tables.last_script = first_free + int32_t(entries) - 1;

    const Where where = Where(data[0] % kWhereCount);
    const int16_t number = data[1];
    const int16_t obj = int16_t(zel::common::rd16(data + 2) % kObjects);
    globals.party_last = int16_t(std::min(data[4] & 3, 2));
    globals.follower_count = int16_t((data[4] >> 2) & 3);
    seed_random(data[7]);
    // The scene object the input describes, in one of the scene's places.
    const int16_t self = int16_t(1 + number % std::max<int16_t>(globals.scene_object_count, 1));
    std::memcpy(&buffers.scene_objects[self], data + kHeader, kObjectRecord);

    const bool screen = where == kItem || where == kMagic;
    give_keys(screen ? 1 + (data[6] >> 3) % kScreenReturnsMax : 0);
    switch (where) {
    case kEnterScene: {
        int16_t to = int16_t(1 + number % kScenes);
        scene(to).enter_script = base;
        globals.next_scene = to;
        globals.reload_flags = kReloadSceneObjects | kReloadEnterScript | kReloadMusic;
        enter_scene();
        break;
    }
    case kTrigger:
        buffers.scene_objects[self].trigger_script = base;
        {
            int16_t who = self;
            run_script(who, buffers.scene_objects[self].trigger_script);
        }
        break;
    case kAuto: buffers.scene_objects[self].auto_script = base; break;
    case kSearch:
        // In reach of the party, facing it.
        buffers.scene_objects[self].trigger_script = base;
        buffers.scene_objects[self].x = int16_t(globals.party_x + 16 * ((number >> 4) % 3 - 1));
        buffers.scene_objects[self].y = int16_t(globals.party_y + 8 * ((number >> 6) % 3 - 1));
        if (buffers.scene_objects[self].state == 0) buffers.scene_objects[self].state = 2;
        buffers.scene_objects[self].trigger_mode = int16_t(1 + (number & 3) % 3);
        search();
        break;
    case kEquipment:
        role_attr(working.party[0].role, 11 + data[6] % 6) = obj;
        reinterpret_cast<uint16_t&>(object(obj).w[3]) = base;
        recompute_equipment();
        break;
    case kItem:
        working.inventory[0] = {obj, int16_t(1 + data[6] % 3), 0};
        object(obj).w[6] = int16_t(object(obj).w[6] | kItemUsable);
        reinterpret_cast<uint16_t&>(object(obj).w[2]) = base;
        use_item_screen();
        break;
    case kMagic:
        role_attr(working.party[0].role, 32) = obj;
        object(obj).w[6] = int16_t(object(obj).w[6] | 1);
        reinterpret_cast<uint16_t&>(object(obj).w[2]) = base;
        magic_screen();
        break;
    case kWhereCount: break;
    }
    // A few world frames after: auto scripts step, touch triggers run.
    const int frames = data[5] % (kWorldFramesMax + 1);
    for (int frame = 0; frame < frames && globals.reload_flags == 0; frame++) {
        update_world(true);
        draw_world_frame(1);
    }
    return 0;
}
