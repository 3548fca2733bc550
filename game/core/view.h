// The map view: the current scene's map and tiles, the background picture
// kept current as the view scrolls, the figures and covering tiles of every
// world frame, and the screen transitions the whole game uses.
//
// The background picture (the first 64,000 bytes of the picture buffer) is
// a wrap-around image: screen pixel (sx, sy) shows picture pixel
// ((wrap_x + sx) mod 320, (wrap_y + sy) mod 200). A full redraw puts the
// origin at (0, 0); a scroll moves the origin and redraws only the strips
// the view exposed. A frame is composed from the picture's spans with the
// figures and covering tiles laid over them in depth order.
#pragma once
#include <cstdint>

namespace zel::game {

// The cell marks: one byte per map cell at the start of the work buffer,
// cleared before each frame's figures mark the tiles that cover them.
constexpr int kCellMarkBytes = 16384;
// The map's cells: 64 columns of two half cells, 128 rows.
constexpr int kMapColumns = 64, kMapRows = 128;

// The viewport (world pixel at the screen's top-left corner) stays within these.
constexpr int16_t kViewportMaxX = 1696, kViewportMaxY = 1840;

// View states: the map, a still picture, a picture dissolving toward the
// target a script put in the tile-set buffer.
enum : int16_t { kViewMap = 0, kViewStill = 1, kViewDissolve = 2 };

struct MapView {
    int16_t wrap_x, wrap_y;                    // origin of the wrap-around picture
    int16_t prev_viewport_x, prev_viewport_y;  // the viewport at the start of the frame
    int16_t view_state;
    int16_t dissolve_speed;                // world frames per dissolve step
    int16_t dissolve_counter;              // world frames since the dissolve began
    int16_t presentation_effect;           // brightness shift of the whole frame, 0 none
    int16_t shake_timer, shake_amplitude;  // set by scripts; counted down per frame (shake_rows)
    int32_t tile_set_bytes;                // size of the tile set read with the map
};
extern MapView map_view;

// Reads the scene's map and tile set unless they are the ones in memory.
void load_scene_map(int scene);
// The whole background picture from the map at the viewport.
void redraw_background();
// Moves the viewport by a step of the party, kept within the limits; a
// step that the edge stops in one axis does not slide along the other.
void step_viewport(int dx, int dy);
// Brings the picture up to date after the viewport moved from the previous
// viewport: moves the origin and draws the exposed strips. Moves of 320
// across or 200 down or more draw nothing (callers redraw).
void scroll_background();
// Draws the map into the picture rectangle [left, right] x [top, bottom]
// (inclusive), world pixel (world_x, world_y) landing on (left, top).
void draw_map_area(int left, int top, int right, int bottom, int world_x, int world_y);
// Queues a party member (is_object false, who = party slot) or a scene
// object (who = its index) and marks the tiles that must cover it.
void add_figure(int screen_x, int screen_y, int lift, int who, int frame, bool is_object);
void add_party_figures();
void add_object_figures();
// Covering tiles in the map view, or a step of the background dissolve.
void queue_covering_tiles();
// Composes and shows the frame, waits for the frame time, runs a pending fade-in.
void present_world_frame(int fade_ticks);
// One whole frame of the scene as it stands (scripts, search, menus).
void draw_world_frame(int fade_ticks);
// One count of the screen-shake timer.
void count_down_shake();
// The rows by which the next world frame is moved: the shake's amplitude
// (at most 100 either way) on every other count of its timer, else 0.
// Positive moves the frame down, negative up.
int shake_rows();

void fade_out(int ticks);
void fade_in(int ticks);
void show_picture(int picture, int ticks);
void dissolve_to_picture(int ticks, int steps, int count);
// The palette the fades work on: the day or the night palette.
uint8_t* current_palette();

}  // namespace zel::game
