// What the foundation calls in the layers above it (game/core/upper_layer.h).
#include "game/core/upper_layer.h"

#include <cstdlib>

#include "game/battle/battle.h"
#include "game/script/script.h"
#include "game/shell/world.h"

namespace zel::game {

const UpperLayer upper_layer = {
    .run_script = run_script,
    .step_auto_script = step_auto_script,
    .script_frames_spent = script_frames_spent,
    .running_script_address = running_script_address,
    .draw_battle_frames = draw_battle_frames,
    .enter_scene = enter_scene,
    .shut_down = shut_down,
};

void end_game(int status) {
    upper_layer.shut_down(status);
    std::abort();  // shut_down exits the process
}

}  // namespace zel::game
