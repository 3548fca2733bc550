// The current scene's objects: taken from the scene object store when a
// scene is entered and written back when it is left, and the sprites of the
// scene's objects and of the party, decompressed into their pools; the
// party's movement among them, the once-per-frame object update with its
// triggers, and the search action.
#include <algorithm>
#include <climits>
#include <cstring>

#include "common/sprite_set.h"
#include "game/core/archives.h"
#include "game/core/engine.h"
#include "game/core/objects.h"
#include "game/core/state.h"
#include "game/core/upper_layer.h"
#include "game/core/view.h"
#include "game/core/window.h"

namespace zel::game {

// tick_object sets both to 0 before it runs an object's trigger script.
int16_t party_step_x = 0, party_step_y = 0;

// The store records of scene s: [first, first + count), kept inside the
// store whatever the scene table says.
static void scene_range(int s, int& first, int& count) {
    // An example: object_base 40 for scene s and 52 for scene s + 1 gives store records 40..51,
    // twelve objects, before the count is cut to kSceneObjectsMax and to the end of the store.
    first = scene(s).object_base;
    count = scene(s + 1).object_base - first;
    if (count > kSceneObjectsMax) count = kSceneObjectsMax;
    if (first < 0 || first >= kStoreRecords || count < 0) count = 0;
    else count = std::min(count, kStoreRecords - first);
}

// Store records are copied to scene_objects from index 1, so object numbers start at 1; every loop
// in this file runs 1..count to match. The count is set even when it is 0.
void load_scene_objects(int s) {
    int first, count;
    scene_range(s, first, count);
    if (count > 0) std::memcpy(&buffers.scene_objects[1], &tables.store[first], sizeof(SceneObject) * size_t(count));
    globals.scene_object_count = int16_t(count);
}

// Takes its range from globals.current_scene, so it must run before current_scene changes to the
// next scene. It writes back no more records than the scene's range holds and no more than are
// loaded now.
void store_scene_objects() {
    int first, count;
    scene_range(globals.current_scene, first, count);
    count = std::min<int>(count, globals.scene_object_count);
    if (count > 0) std::memcpy(&tables.store[first], &buffers.scene_objects[1], sizeof(SceneObject) * size_t(count));
}

// Unpacks the entry last read (its size in last_entry_size) into `pool` at word offset p, with
// pool_words as the pool's size in 16-bit words. Returns the words written. It returns 0 and
// writes nothing when the entry is under 4 bytes, p is negative or the unpacked words would run
// past the pool. For example, p = 900, 150 words and a pool of 1000 gives 1050 > 1000, so it
// returns 0.
int32_t unpack_into(void* pool, int32_t pool_words, int32_t p) {
    if (last_entry_size < 4 || p < 0) return 0;
    int32_t words = zel::abi::paksize(buffers.work);
    if (words <= 0 || p + int64_t(words) > pool_words) return 0;
    zel::abi::unpak(buffers.work, static_cast<uint8_t*>(pool) + 2 * size_t(p), last_entry_size, 2 * (pool_words - p));
    return words;
}

// Words of scene_sprites filled by the last load_object_sprites.
int32_t scene_sprite_words = 0;

// Takes the size in words and passes it on in bytes. The frame count is capped at INT16_MAX, and
// an empty set has 0 frames.
int16_t set_frame_count(const int16_t* set, int32_t words) {
    if (words <= 0) return 0;
    return int16_t(std::min<int32_t>(
        zel::common::set_frame_count(reinterpret_cast<const uint8_t*>(set), 2 * size_t(words)), INT16_MAX));
}

// Objects with the same sprite number share one unpacked set. A later object takes the offset of
// the first earlier object with that number. A set that fails to unpack or has no frames sets the
// object's sprite to 0. Because of that, the next object with the same number matches nothing and
// reads the entry again.
void load_object_sprites() {
    int32_t p = 0;
    int n = std::min<int>(globals.scene_object_count, kSceneObjectsMax);
    for (int j = 1; j <= n; j++) {
        SceneObject& o = buffers.scene_objects[j];
        if (o.sprite <= 0) continue;
        int same = 0;
        for (int k = 1; k < j && !same; k++)
            if (buffers.scene_objects[k].sprite == o.sprite) same = k;
        if (same) {
            o.sprite_offset = buffers.scene_objects[same].sprite_offset;
        } else {
            read_sprite_entry(o.sprite);
            int32_t words = unpack_into(buffers.scene_sprites, kSceneSpriteWords, p);
            if (words <= 0) {
                o.sprite = 0;
                continue;
            }
            o.sprite_offset = int16_t(p);
            p += words;
        }
        // The offset check keeps the frame count from reading outside scene_sprites.
        int16_t frames =
            in_range(o.sprite_offset, kSceneSpriteWords)
                ? set_frame_count(buffers.scene_sprites + o.sprite_offset, kSceneSpriteWords - o.sprite_offset)
                : 0;
        o.sprite_frames = frames;
        if (frames == 0) o.sprite = 0;
    }
    scene_sprite_words = p;
}

// Members share sets by their walk sprite attribute. Followers are read by their role number
// itself, one set each and without sharing.
void load_party_sprites() {
    int32_t p = 0;
    int last = std::clamp<int>(globals.party_last, 0, kPartySlots - 1);
    for (int i = 0; i <= last; i++) {
        int16_t s = role_attr(working.party[i].role, kAttrWalkSprite);
        int same = -1;
        for (int k = 0; k < i && same < 0; k++)
            if (role_attr(working.party[k].role, kAttrWalkSprite) == s) same = k;
        if (same >= 0) {
            working.party[i].sprite_offset = working.party[same].sprite_offset;
            continue;
        }
        read_sprite_entry(s);
        working.party[i].sprite_offset = int16_t(p);
        p += unpack_into(buffers.party_sprites, kPartySpriteWords, p);
    }
    for (int k = last + 1; k <= last + globals.follower_count && k < kPartySlots; k++) {
        read_sprite_entry(working.party[k].role);
        working.party[k].sprite_offset = int16_t(p);
        p += unpack_into(buffers.party_sprites, kPartySpriteWords, p);
    }
}

// ---- movement -------------------------------------------------------------------------------

// A map cell: column, row and half.
struct Cell {
    int16_t x, y, h;
    bool operator==(const Cell&) const = default;
};
static Cell cell_at(int x, int y);
static bool objects_leave_free(int x, int y, int self);

int16_t step_phase = 0;
int16_t leader_frame_offset = 0;
int16_t follower_frame_offset = 0;
int16_t prev_party_x = 0, prev_party_y = 0;

// How a direction's keys (its own and the optional second one) hold it:
// 1 for a state of 3 on either, else 2 for a state of 2, else 0.
static int direction_strength(int d) {
    uint8_t a = key_states[direction_keys[d]];
    uint8_t b = direction_keys[4 + d] ? key_states[direction_keys[4 + d]] : 0;
    return (a == 3 || b == 3) ? 1 : (a == 2 || b == 2) ? 2 : 0;
}

// Key states 3 win over 2 only as the strength values 1 and 2. A lone left key at state 3 gives
// (-1, 0). Up and right both at 3 give (0, 0), since each axis is kept only when the other axis
// has no key. Any key at state 2 then overrides this, checked in the order right, left, down, up.
// The polled key is kept in globals.last_key first.
void read_direction(int16_t& dx, int16_t& dy) {
    globals.last_key = int16_t(poll_key());
    int strength[4];
    for (int d = 0; d < 4; d++) strength[d] = direction_strength(d);
    int U = strength[0], D = strength[1], L = strength[2], R = strength[3];
    dx = dy = 0;
    if (U + D == 0) dx = int16_t(L > R ? -1 : R > L ? 1 : 0);
    if (L == 0 && R == 0) dy = int16_t(D > U ? 1 : U > D ? -1 : 0);
    if (R == 2) dx = 1, dy = 0;
    else if (L == 2) dx = -1, dy = 0;
    else if (D == 2) dx = 0, dy = 1;
    else if (U == 2) dx = 0, dy = -1;
}

// Callers in this file pass 0 for self.
bool is_walkable(int x, int y, int self) { return map_cell_free(x, y) && objects_leave_free(x, y, self); }

// Key steps become diagonal ones: up (0,-1) becomes (1,-1), right (1,0) becomes (1,1), down
// becomes (-1,1) and left becomes (-1,-1). The point tested is 16 and 8 pixels along that step
// from the party's map position. With no key the step stays (0,0) and the result is false, but
// direction_of is still called.
bool turn_party_to_step(int16_t& dx, int16_t& dy) {
    // The keys' step becomes a diagonal map step.
    if (dx == 0) dx = int16_t(-dy);
    if (dy == 0) dy = dx;
    bool free = dx != 0 && is_walkable(globals.party_screen_x + globals.viewport_x + 16 * dx,
                                       globals.party_screen_y + globals.viewport_y + 8 * dy, 0);
    globals.party_direction = direction_of(globals.party_direction, dx, dy);  // blocked or not
    return free;
}

// The party records in use: members 0..party_last, then the followers.
static int last_member() { return std::clamp<int>(globals.party_last, 0, kPartySlots - 1); }
// At most two followers, and never more than the party slots left after the last member.
static int followers() {
    return std::clamp<int>(globals.follower_count, 0, std::min(2, kPartySlots - 1 - last_member()));
}
static int walk_frames(int slot) { return role_attr(working.party[slot].role, kAttrWalkFrames); }

// step_phase cycles 0..3. Leaving an odd phase resets both frame offsets to 0. Leaving phase 0
// gives the leader offset 1 and the followers 2; leaving phase 2 gives the leader 2 and the
// followers 1. The trail shifts on every step.
void advance_walk() {
    int16_t old = step_phase;
    step_phase = int16_t((old + 1) & 3);
    if (old & 1) {
        leader_frame_offset = follower_frame_offset = 0;
    } else {
        int16_t b = int16_t((step_phase + 1) / 2);
        leader_frame_offset = b;
        follower_frame_offset = int16_t(3 - b);
    }
    shift_trail();
}

// The leader uses step_phase when its role has 4 walk frames per direction, else 3 frames and its
// offset. trail[0] records where the party stood before this step. Positions in the trail are map
// coordinates; members' x and y are screen ones.
void place_party() {
    int vx = globals.viewport_x, vy = globals.viewport_y;
    PartyMember& lead = working.party[0];
    lead.frame = int16_t(walk_frames(0) == 4 ? globals.party_direction * 4 + step_phase
                                             : globals.party_direction * 3 + leader_frame_offset);
    lead.x = globals.party_screen_x;
    lead.y = globals.party_screen_y;
    working.trail[0] = {prev_party_x, prev_party_y, globals.party_direction};

    const TrailStep& t1 = working.trail[1];
    for (int i = 1; i <= last_member(); i++) {
        int sx, sy;
        // Member 2 stands 16 pixels to the side of trail[1], the side chosen by the parity of its
        // direction, and 8 lower. Every other member stands one step behind trail[1].
        if (i == 2) {  // the second member walks beside
            sx = t1.x - vx + (t1.direction % 2 == 0 ? 16 : -16);
            sy = t1.y - vy + 8;
        } else {
            sx = t1.x - vx - step_x(t1.direction);
            sy = t1.y - vy - step_y(t1.direction);
        }
        // A blocked place falls back to trail[1] itself.
        if (!is_walkable(sx + vx, sy + vy, 0)) {
            sx = t1.x - vx;
            sy = t1.y - vy;
        }
        int c = walk_frames(i);
        working.party[i].x = int16_t(sx);
        working.party[i].y = int16_t(sy);
        working.party[i].frame =
            int16_t((c == 4 ? step_phase : follower_frame_offset) + working.trail[2].direction * (c == 4 ? 4 : 3));
    }
    // Follower j walks on trail[j + 2], always with 3 frames per direction.
    for (int j = 1; j <= followers(); j++) {
        PartyMember& f = working.party[last_member() + j];
        const TrailStep& t = working.trail[j + 2];
        f.x = int16_t(t.x - vx);
        f.y = int16_t(t.y - vy);
        f.frame = int16_t(t.direction * 3 + follower_frame_offset);
    }
}

void lay_out_party() {
    // The party stands where the view puts it: operations and touch
    // triggers that follow in the same frame see the new position.
    globals.party_x = int16_t(globals.viewport_x + globals.party_screen_x);
    globals.party_y = int16_t(globals.viewport_y + globals.party_screen_y);
    int x = globals.party_x, y = globals.party_y;
    // (phase & 2) ^ 2 turns phases 0 and 1 into 2, and 2 and 3 into 0. stand_party does the same.
    if (x == prev_party_x && y == prev_party_y) {
        // The edge of the map held the view: the party marks time.
        leader_frame_offset = follower_frame_offset = 0;
        step_phase = int16_t((step_phase & 2) ^ 2);
    } else {
        advance_walk();
    }
    place_party();
}

// The standing frame is the first frame of the facing direction; a role with 0 walk frames counts
// as 3.
void stand_party() {
    int c = walk_frames(0);
    working.party[0].frame = int16_t(globals.party_direction * (c ? c : 3));
    for (int i = 1; i <= last_member(); i++) {
        c = walk_frames(i);
        working.party[i].frame = int16_t(working.trail[2].direction * (c ? c : 3));
    }
    for (int j = 1; j <= followers(); j++)
        working.party[last_member() + j].frame = int16_t(working.trail[j + 2].direction * 3);
    step_phase = int16_t((step_phase & 2) ^ 2);
}

// ---- the once-per-frame update -------------------------------------------------------------

static void push_party_aside(const SceneObject& o) {
    // Tries the object's direction + 1, + 2, + 3 and then its own, and takes the first walkable
    // step. The viewport moves by the same step, so the party keeps its place on screen; the
    // previous positions are saved first for scroll_background. When all four are blocked, nothing
    // moves.
    for (int k = 1; k <= 4; k++) {
        int d = (o.direction + k) & 3;  // the object's own direction last
        int x = globals.party_x + step_x(d), y = globals.party_y + step_y(d);
        if (!is_walkable(x, y, 0)) continue;
        prev_party_x = globals.party_x;
        prev_party_y = globals.party_y;
        map_view.prev_viewport_x = globals.viewport_x;
        map_view.prev_viewport_y = globals.viewport_y;
        globals.party_x = int16_t(x);
        globals.party_y = int16_t(y);
        globals.viewport_x = int16_t(x - globals.party_screen_x);
        globals.viewport_y = int16_t(y - globals.party_screen_y);
        scroll_background();
        return;
    }
}

// Counts an object's countdown towards 0; when it is up, an awake object
// near enough to the party runs its trigger script, and a hidden one out of
// sight wakes.
static void tick_object(int16_t i, bool triggers_enabled) {
    // The countdown moves one toward 0 from either sign. A trigger_mode of 4 reaches distance 16
    // and a mode of 5 reaches 48.
    SceneObject& o = buffers.scene_objects[i];
    if (o.countdown > 0) o.countdown--;
    else if (o.countdown < 0) o.countdown++;
    if (o.state > 0) {
        if (o.countdown == 0 && o.trigger_mode > 3 && triggers_enabled &&
            world_distance(globals.party_x - o.x, globals.party_y - o.y) < 32 * o.trigger_mode - 112) {
            // An object that has frames turns to the party, and the frame is redrawn before its
            // script runs.
            if (o.frames_per_direction > 0) {
                stand_party();
                o.frame = 0;
                o.direction = direction_of(o.direction, globals.party_x - o.x, globals.party_y - o.y);
                draw_world_frame(1);
            }
            party_step_x = party_step_y = 0;
            // run_script takes the object number by reference, so it gets a copy and i stays
            // intact for the loop.
            int16_t self = i;
            upper_layer.run_script(self, o.trigger_script);
        }
    } else if (o.countdown == 0) {
        // A hidden object wakes, its state negated, only when its position is outside the 320 by
        // 220 area of the view.
        int sx = o.x - globals.viewport_x, sy = o.y - globals.viewport_y;
        if (sx < 0 || sx > 320 || sy < 0 || sy > 220) {
            o.state = int16_t(-o.state);
            o.frame = 0;
        }
    }
}

// An awake object's automatic script, and its push on a party that walks into it.
static void move_object(int16_t i, bool triggers_enabled) {
    SceneObject& o = buffers.scene_objects[i];
    // The automatic script advances one step per frame while the countdown is 0.
    if (o.countdown == 0) {
        int16_t self = i;
        upper_layer.step_auto_script(self, o.auto_script);
    }
    if (o.state == 2 && o.sprite > 0 && triggers_enabled &&
        world_distance(globals.party_x - o.x, globals.party_y - o.y) < 13)
        push_party_aside(o);
}

// Nothing runs while the screen is faded. When a trigger script changes the next scene, the loop
// stops at once: the remaining objects, the move pass and the chase countdown are skipped. The
// move pass also covers objects woken in the first pass.
void update_world(bool triggers_enabled) {
    if (globals.screen_faded) return;
    for (int16_t i = 1; i <= std::min<int>(globals.scene_object_count, kSceneObjectsMax); i++) {
        if (buffers.scene_objects[i].state == 0) continue;
        tick_object(i, triggers_enabled);
        if (globals.next_scene != globals.current_scene) return;
    }
    for (int16_t i = 1; i <= std::min<int>(globals.scene_object_count, kSceneObjectsMax); i++)
        if (buffers.scene_objects[i].state > 0) move_object(i, triggers_enabled);
    // When chase_frames runs out, chase_factor goes back to 1.
    if (--globals.chase_frames <= 0) {
        globals.chase_factor = 1;
        globals.chase_frames = 0;
    }
}

// ---- the search ----------------------------------------------------------------------------

int find_object_in_front(int x, int y, int direction) {
    // Cell 0 is the searcher's own cell. Each of four steps adds the cell 2*sy away vertically,
    // the cell 2*sx away horizontally (both from the point before the step) and the next stepped
    // cell.
    Cell cells[13];
    cells[0] = cell_at(x, y);
    int sx = step_x(direction), sy = step_y(direction);
    for (int k = 0; k < 4; k++) {
        cells[3 * k + 2] = cell_at(x, y + 2 * sy);
        cells[3 * k + 3] = cell_at(x + 2 * sx, y);
        x += sx;
        y += sy;
        cells[3 * k + 1] = cell_at(x, y);
    }
    int count = std::min<int>(globals.scene_object_count, kSceneObjectsMax);
    for (int c = 0; c < 13; c++)
        for (int j = 1; j <= count; j++) {
            const SceneObject& o = buffers.scene_objects[j];
            // Cells are searched nearest first, and within a cell the lowest object number wins. A
            // trigger_mode of 1 reaches cells 0..1, 2 reaches 0..7 and 3 reaches all 13; 0 and
            // below reach none.
            if (o.state > 0 && o.trigger_mode < 4 && c < 6 * o.trigger_mode - 4 && cell_at(o.x, o.y) == cells[c])
                return j;
        }
    return -1;
}

void search() {
    int j = find_object_in_front(globals.party_x, globals.party_y, globals.party_direction);
    if (j < 0) return;
    SceneObject& o = buffers.scene_objects[j];
    // The object turns to face the party only while its frame is below 4 * frames_per_direction.
    // The members then stand facing the party's direction.
    if (o.frame < 4 * o.frames_per_direction) {
        o.frame = 0;
        o.direction = int16_t((globals.party_direction + 2) & 3);
        for (int r = 0; r <= last_member(); r++) working.party[r].frame = int16_t(globals.party_direction * 3);
        draw_world_frame(0);
    }
    int16_t self = int16_t(j);
    upper_layer.run_script(self, o.trigger_script);
}

// ---- the engine's map services ----------------------------------------------------------

int16_t direction_of(int16_t direction, int dx, int dy) {
    // The engine updates the direction in place from the step (dx, dy).
    zel::abi::extf(&direction, int16_t(dx), int16_t(dy));
    return direction;
}

bool map_cell_free(int x, int y) {
    // The result starts at -1, so any value other than 0 left there counts as free.
    int16_t free = -1;
    zel::abi::exgm1(int16_t(x), int16_t(y), buffers.map, &free);
    return free != 0;
}

static Cell cell_at(int x, int y) {
    Cell c{int16_t(x), int16_t(y), 0};
    // The engine turns the pixel position in place into column, row and half.
    zel::abi::exrij(&c.h, &c.x, &c.y);
    return c;
}

void shift_trail() { zel::abi::rhrff(reinterpret_cast<int16_t*>(working.trail)); }

void clamp_viewport() { zel::abi::ffxy(&globals.viewport_x, &globals.viewport_y, kViewportMaxX, kViewportMaxY); }

static bool objects_leave_free(int x, int y, int self) {
    int16_t free = -1;
    zel::abi::exgm2(std::clamp<int>(globals.scene_object_count, 0, kSceneObjectsMax), self, int16_t(x), int16_t(y),
                    reinterpret_cast<const uint8_t*>(&buffers.scene_objects[1]), &free);
    return free != 0;
}

void cell_centre(int x, int y, int& cx, int& cy) {
    Cell c = cell_at(x, y);
    // An example: column 3, row 5, half 1 gives (96 + 16, 80 + 8) = (112, 88).
    cx = 32 * c.x + 16 * c.h;
    cy = 16 * c.y + 8 * c.h;
}

}  // namespace zel::game
