// Start-up, the title screen, the world loop and shutdown: the order in
// which everything else runs.
#pragma once
#include <cstdint>

#include "game/core/random.h"
#include "game/core/window.h"

namespace zel::game {

int game_main(int argc, char** argv);
void enter_scene();
void world_frame();
[[noreturn]] void shutdown_game();
// shutdown_game with an exit status; a state dump or captured output that
// cannot be written turns status 0 into 1.
[[noreturn]] void shut_down(int status);

}  // namespace zel::game
