// The calls the foundation makes into the layers above it, gathered in one
// place so that nothing in game/core includes those layers: scene objects,
// items and the party run scripts, the view draws the battle field while a
// battle runs, scripts enter scenes, and a closed window or a stuck run
// ends the game. The top layer fills it in (game/shell/upper_layer.cpp).
#pragma once
#include <cstdint>

namespace zel::game {

struct UpperLayer {
    void (*run_script)(int16_t& object, uint16_t& address);
    void (*step_auto_script)(int16_t& object, uint16_t& address);
    // The running script has drawn all the frames it may.
    bool (*script_frames_spent)();
    // The address of the entry the innermost running script executes; -1.
    int32_t (*running_script_address)();
    void (*draw_battle_frames)(int n, int delay);
    void (*enter_scene)();
    // Ends the program with `status` (shut_down); it does not return.
    void (*shut_down)(int status);
};
extern const UpperLayer upper_layer;

// -1 when the last script (or the item, magic or effect it ran) did
// something, 0 when an operation reported that it did nothing.
extern int16_t script_succeeded;

// upper_layer.shut_down, for callers that need to know it does not return.
[[noreturn]] void end_game(int status);

}  // namespace zel::game
