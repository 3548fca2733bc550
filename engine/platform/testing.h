// What tests put into the platform layer and look at in it: the game never
// calls these, and only the platform's own files and the tests include this.
#pragma once
#include <cstdint>
#include <string>

namespace zel::platform {

// The mode search's setting: names the first mode it finds (0 finds
// 320x200, 2 finds only 640x480).
void set_display_mode_setting(int mode);
// The raw state that keyboard_read returns instead of the device; null
// stops injecting.
void keyboard_inject(const uint8_t* raw);
// Whether an effect buffer is playing, and how many are.
bool effect_playing(int id);
int effects_playing();

}  // namespace zel::platform
