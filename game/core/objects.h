// Scene objects, party movement and triggers: the current scene's objects
// taken from the scene object store and given back, the sprite pools, the
// step from the keys, walking tests against the map and the objects, the
// party's members and followers on the leader's trail, the once-per-frame
// object update and the search action.
#pragma once
#include <cstdint>

#include "game/core/state.h"

namespace zel::game {

// This frame's step from the direction keys.
extern int16_t party_step_x, party_step_y;

void load_scene_objects(int scene);
void store_scene_objects();
void load_object_sprites();
// The frame count of the set at `set` (zel::common::set_frame_count), read no
// further than `words`.
int16_t set_frame_count(const int16_t* set, int32_t words);
void load_party_sprites();
// Decompresses the work buffer (an archive entry just read) into a pool of
// sprite sets at word position p; returns the words it takes, 0 when it
// does not fit or holds nothing.
int32_t unpack_into(void* pool, int32_t pool_words, int32_t p);
extern int32_t scene_sprite_words;  // used part of the scene sprite pool

// The walking state (the step of the frame is party_step_x, party_step_y).
extern int16_t step_phase;             // 0..3
extern int16_t leader_frame_offset;    // 0..2
extern int16_t follower_frame_offset;  // 0..2
extern int16_t prev_party_x, prev_party_y;

// The step of the direction keys; also reads the key of the frame.
void read_direction(int16_t& dx, int16_t& dy);
// The map cell at world (x, y) is free and no blocking scene object other
// than `self` (a scene-local index, 0 for none) stands within 16.
bool is_walkable(int x, int y, int self);
// The party's step of the frame from the direction keys' step (dx, dy),
// in place: the keys' step becomes a diagonal map step, and the party turns
// to it whether it can go or not. True when the place it leads to is free.
bool turn_party_to_step(int16_t& dx, int16_t& dy);
// Sets the party position from the moved viewport, advances the walk (or
// marks time when the view did not move) and places every party record.
void lay_out_party();
void advance_walk();
void place_party();
void stand_party();
void update_world(bool triggers_enabled);
void search();
// The first object in the 13 search cells before (x, y) facing d that its
// trigger mode lets the search reach; -1 when there is none.
int find_object_in_front(int x, int y, int direction);

// The step vectors and signs of a direction, for any value of it.
inline int step_x(int d) { return fixed.step_x[d & 3]; }
inline int step_y(int d) { return fixed.step_y[d & 3]; }
inline int sign_x(int d) { return fixed.sign_x[d & 3]; }
inline int sign_y(int d) { return fixed.sign_y[d & 3]; }

// |dx| + 2 |dy|: the distance of every proximity test.
inline int world_distance(int dx, int dy) { return (dx < 0 ? -dx : dx) + 2 * (dy < 0 ? -dy : dy); }

// The map services of the engine, as movement uses them.
// The direction of a movement (extf); (0, 0) keeps `direction`.
int16_t direction_of(int16_t direction, int dx, int dy);
// The map cell containing world (x, y) is not blocked (exgm1).
bool map_cell_free(int x, int y);
// The centre of the map cell containing world (x, y) (exrij).
void cell_centre(int x, int y, int& cx, int& cy);
// Trail records 0..3 move to 1..4 (rhrff).
void shift_trail();
// The viewport kept inside its limits (ffxy).
void clamp_viewport();

}  // namespace zel::game
