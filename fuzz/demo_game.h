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
    zg::Tables t;
    zg::Working w;
    zg::Buffers b;
    zg::Globals g;
    zg::Battle bt;
    zg::MapView v;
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
inline void defuse(zg::ScriptEntry* entries, size_t n) {
    constexpr int16_t kOpEndGame = 160, kOpNone = 999;
    for (size_t i = 0; i < n; i++)
        if (entries[i].op == kOpEndGame) entries[i].op = kOpNone;
}

inline void take() {
    Snapshot& s = *snapshot();
    s.t = zg::T, s.w = zg::W, s.b = zg::B, s.g = zg::G, s.bt = zg::BT, s.v = zg::V;
}

inline void restore() {
    const Snapshot& s = *snapshot();
    std::memcpy(static_cast<void*>(&zg::T), &s.t, sizeof zg::T);
    std::memcpy(static_cast<void*>(&zg::W), &s.w, sizeof zg::W);
    std::memcpy(static_cast<void*>(&zg::B), &s.b, sizeof zg::B);
    std::memcpy(static_cast<void*>(&zg::G), &s.g, sizeof zg::G);
    std::memcpy(static_cast<void*>(&zg::BT), &s.bt, sizeof zg::BT);
    std::memcpy(static_cast<void*>(&zg::V), &s.v, sizeof zg::V);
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
    using namespace zg;
    folder() = fuzz_scratch_folder(name);
    std::filesystem::copy(game, folder(), std::filesystem::copy_options::recursive);
    InGame inside;
    save_folder = folder();
    const std::string key_file = folder() + "/keys.txt";
    if (!zc::write_whole_file(key_file, keys, std::strlen(keys))) std::abort();
    ZelHostConfig c = {};
    c.headless = 1;
    c.null_display = 1;  // frames are composed, never shown
    c.keys_file = key_file.c_str();
    if (eng::zel_host_open(&c) != 0) std::abort();
    void* form = eng::zel_form_create(name);
    if (!form || eng::SetMode(form) != 0 || eng::InitInput(nullptr, form) != 0) std::abort();
    eng::settimer();
    H.msg = open_game_file("M.MSG", false);
    H.rng = open_game_file("RNG.MKF", false);
    H.mgo = open_game_file("MGO.MKF", false);
    H.f = open_game_file("F.MKF", false);
    H.abc = open_game_file("ABC.MKF", false);
    load_tables();
    load_palette(0);
    G.chase_factor = 1;
    // The first scene, entered as a new game enters it but without its
    // opening script, and a party of three.
    G.party_last = 2;
    for (int i = 0; i < kPartySlots; i++) W.party[i].role = int16_t(i);
    G.next_scene = 1;
    G.reload_flags = kReloadPartySprites | kReloadSceneObjects;
    enter_scene();
    defuse(T.scripts, size_t(T.last_script) + 1);
    snapshot() = new Snapshot;
    take();
}

}  // namespace demo_game
