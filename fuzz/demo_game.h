// A real small game for the game-level fuzz targets: the demo's compiled
// folder (in the build tree) is copied to a scratch folder and loaded once
// per process, with a headless engine that composes frames but never shows
// them, and its first scene entered as a new game would enter it. The state
// an input may change (the tables, working tables, buffers, globals, the
// battle and the view) is kept as it was then and put back before each
// input, which costs far less than loading the game again.
#pragma once
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "common/common.h"
#include "game/core/battle_state.h"
#include "game/script/script.h"
#include "game/core/engine.h"
#include "game/shell/shell.h"
#include "game/core/state.h"
#include "scratch.h"

namespace demo_game {

struct Snapshot {
    zel::game::Tables t;
    zel::game::Working w;
    zel::game::Buffers b;
    zel::game::Globals g;
    zel::game::Battle bt;
    zel::game::MapView v;
};

inline Snapshot*& snapshot() {
    static Snapshot* s = nullptr;
    return s;
}

// The scratch copy of the game, the current folder once started.
inline std::string& folder() {
    static std::string f;
    return f;
}

// Ending the game ends the process, as it should; in a fuzz target it would
// end the fuzzer. A code without a meaning does nothing and goes on instead.
inline void defuse(zel::game::ScriptEntry* entries, size_t n) {
    constexpr int16_t kOpEndGame = 160, kOpNone = 999;
    for (size_t i = 0; i < n; i++)
        if (entries[i].op == kOpEndGame) entries[i].op = kOpNone;
}

inline void take() {
    Snapshot& s = *snapshot();
    s.t = zel::game::tables, s.w = zel::game::working, s.b = zel::game::buffers, s.g = zel::game::globals,
    s.bt = zel::game::battle_state, s.v = zel::game::map_view;
}

inline void restore() {
    const Snapshot& s = *snapshot();
    std::memcpy(static_cast<void*>(&zel::game::tables), &s.t, sizeof zel::game::tables);
    std::memcpy(static_cast<void*>(&zel::game::working), &s.w, sizeof zel::game::working);
    std::memcpy(static_cast<void*>(&zel::game::buffers), &s.b, sizeof zel::game::buffers);
    std::memcpy(static_cast<void*>(&zel::game::globals), &s.g, sizeof zel::game::globals);
    std::memcpy(static_cast<void*>(&zel::game::battle_state), &s.bt, sizeof zel::game::battle_state);
    std::memcpy(static_cast<void*>(&zel::game::map_view), &s.v, sizeof zel::game::map_view);
}

// The game opens its files by bare name: an input runs in the game's
// folder, and the fuzzer gets its own folder back afterwards (it reads its
// corpus by relative paths).
class InGame {
  public:
    InGame() {
        if (!getcwd(back_, sizeof back_) || chdir(folder().c_str()) != 0) std::abort();
    }
    ~InGame() {
        if (chdir(back_) != 0) std::abort();
    }
    InGame(const InGame&) = delete;
    InGame& operator=(const InGame&) = delete;

  private:
    char back_[4096];
};

// Loads the demo with the key script `keys` (which must never run out: a
// headless wait for a key that cannot come ends the process). Aborts when
// the build has no demo game.
inline void start(const char* name, const char* keys) {
#ifdef ZEL_FUZZ_GAME
    const char* game = std::getenv("ZEL_FUZZ_GAME") ? std::getenv("ZEL_FUZZ_GAME") : ZEL_FUZZ_GAME;
#else
    const char* game = std::getenv("ZEL_FUZZ_GAME");
#endif
    if (!game || !std::filesystem::is_directory(game)) {
        std::fprintf(stderr, "%s: the demo's game folder is needed (ZEL_FUZZ_GAME)\n", name);
        std::abort();
    }
    using namespace zel::game;
    folder() = fuzz_scratch_folder(name);
    std::filesystem::copy(game, folder(), std::filesystem::copy_options::recursive);
    InGame inside;
    save_folder = folder();
    const std::string key_file = folder() + "/keys.txt";
    if (!zel::common::write_whole_file(key_file, keys, std::strlen(keys))) std::abort();
    ZelHostConfig c = {};
    c.headless = 1;
    c.null_display = 1;  // frames are composed, never shown
    c.keys_file = key_file.c_str();
    if (zel::abi::zel_host_open(&c) != 0) std::abort();
    void* form = zel::abi::zel_form_create(name);
    if (!form || zel::abi::SetMode(form) != 0 || zel::abi::InitInput(nullptr, form) != 0) std::abort();
    zel::abi::settimer();
    handles.msg = open_game_file("M.MSG", false);
    handles.rng = open_game_file("RNG.MKF", false);
    handles.mgo = open_game_file("MGO.MKF", false);
    handles.f = open_game_file("F.MKF", false);
    handles.abc = open_game_file("ABC.MKF", false);
    load_tables();
    load_palette(0);
    globals.chase_factor = 1;
    // The first scene, entered as a new game enters it but without its
    // opening script, and a party of three.
    globals.party_last = 2;
    for (int i = 0; i < kPartySlots; i++) working.party[i].role = int16_t(i);
    globals.next_scene = 1;
    globals.reload_flags = kReloadPartySprites | kReloadSceneObjects;
    enter_scene();
    defuse(tables.scripts, size_t(tables.last_script) + 1);
    snapshot() = new Snapshot;
    take();
}

}  // namespace demo_game
