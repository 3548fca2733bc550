// The map view: the current scene's map and tiles, the background picture
// kept current as the view scrolls, the figures and covering tiles of every
// world frame, and the screen transitions the whole game uses.
#pragma once
#include <cstdint>

namespace zg {

void load_scene_map(int scene);
void fade_out(int ticks);
void fade_in(int ticks);
void show_picture(int picture, int ticks);
void dissolve_to_picture(int ticks, int steps, int count);
void redraw_background();
void present_world_frame(int fade_ticks);
// The palette the fades work on: the day or the night palette.
uint8_t* current_palette();

}  // namespace zg
