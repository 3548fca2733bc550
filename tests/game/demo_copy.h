// A copy of the demo game whose tables are loaded into this process, for
// tests that prepare a saved game in it before running zel there.
#pragma once
#include <filesystem>

#include "game/core/state.h"

#ifdef ZEL_DEMO_GAME
inline void copy_demo_with_tables(const std::filesystem::path& dir) {
    std::filesystem::copy(ZEL_DEMO_GAME, dir, std::filesystem::copy_options::recursive);
    // The tables are read from the current folder.
    std::filesystem::path old = std::filesystem::current_path();
    std::filesystem::current_path(dir);
    zel::game::load_tables();
    std::filesystem::current_path(old);
}
#endif
