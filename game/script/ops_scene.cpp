// Script operations on scenes, scene objects and the party's movement.
// Many repeat themselves until a walk is done, which animates them one
// step per frame in auto scripts.
#include <algorithm>
#include <cstdlib>

#include "game/core/objects.h"
#include "game/core/random.h"
#include "game/core/state.h"
#include "game/core/upper_layer.h"
#include "game/core/view.h"
#include "game/script/ops.h"

namespace zel::game {

namespace {

// A map position (column, row, half) in world pixels.
int tile_x(int column, int half) { return 32 * column + 16 * half; }
int tile_y(int row, int half) { return 16 * row + 8 * half; }

// The script's own object, when it is one of the scene's.
SceneObject* own(int object) { return scene_object(object); }

// An object operand that names nothing when 0.
SceneObject* named_or_store(int operand, int object) {
    // Operand 0 names no object, so the caller does nothing. Any other operand goes through
    // object_or_store, and callers still test what comes back.
    return operand == 0 ? nullptr : object_or_store(operand, object);
}

// The four step operations pass a fixed direction from 0 to 3. step_object then moves by speed 2,
// which is 4 pixels across and 2 up or down for that direction.
void face_and_step(int object, int direction) {
    if (SceneObject* o = own(object)) {
        o->direction = int16_t(direction);
        step_object(*o, 2);
    }
}

// The own object walks to tile (a1, a2, a3).
void walk_to(int object, uint16_t& address, int a1, int a2, int a3, int speed) {
    // With no own object the operation ends here without repeating, so the entry does not run
    // again.
    SceneObject* o = own(object);
    if (!o) return;
    // Example: tile (3, 5, half 1) is (96 + 16, 80 + 8) = (112, 88).
    int tx = tile_x(a1, a3), ty = tile_y(a2, a3);
    int dx = tx - o->x, dy = ty - o->y;
    // Less than one step away on both axes (a step is 2 * speed across and speed down), the object
    // lands on the target. Example: at speed 3, dx = 5 and dy = 2 snap, because 5 < 6 and 2 < 3.
    if (std::abs(dx) < 2 * speed && std::abs(dy) < speed) {
        o->x = int16_t(tx);
        o->y = int16_t(ty);
    } else {
        // Otherwise it turns toward the target and takes a full step, so it may overshoot and
        // approach again on later repeats until the snap applies.
        o->direction = direction_of(o->direction, dx, dy);
        step_object(*o, speed);
    }
    // On arrival the frame goes back to 0. Until then repeat_entry keeps the address on this
    // entry, so the same operation runs again with the same operands.
    if (o->x == tx && o->y == ty) o->frame = 0;
    else repeat_entry(address);
}

// Operations 17 and 124 move only on frames of one parity. The parity
// changes when a frame is drawn, which run_script never does between two
// repeats of an entry: run by run_script they would wait for ever, so
// there they walk on every repeat.
bool parity_allows(int parity) { return !stepping_auto_script || globals.frame_parity == parity; }

// A party walk moves only the viewport and leaves the party's screen place fixed, so this sum is
// what changes as the party walks.
int16_t party_world_x() { return int16_t(globals.viewport_x + globals.party_screen_x); }
int16_t party_world_y() { return int16_t(globals.viewport_y + globals.party_screen_y); }

// One step of a party walk or carry toward (dx, dy) away: (mx, my). A target
// that the steps cannot land on exactly (an odd offset, say) would be
// circled for ever; within one step of it the last step is shortened onto
// it instead. A target the steps do reach never takes this path.
void shorten_last_step(int dx, int dy, int speed, int& mx, int& my) {
    // Example at speed 2 (steps of 4 and 2): dx = 3 and dy = 1 give 3 <= 4 and 1 <= 2, and mx = ±4
    // differs from 3, so the step becomes (3, 1) and lands exactly.
    if (std::abs(dx) <= 2 * speed && std::abs(dy) <= speed && (mx != dx || my != dy)) {
        mx = dx;
        my = dy;
    }
}

// Unlike walk_to, the whole walk runs inside one call and draws a frame for each step. It ends at
// the target, when the script's frame budget is spent, or at the step bound. A walk cut short is
// never resumed by a repeat.
void walk_party(int object, uint16_t& address, int a1, int a2, int a3, int speed) {
    int tx = tile_x(a1, a3), ty = tile_y(a2, a3);
    for (int steps = 0;; steps++) {
        // The previous position is taken at the top of every pass, including the final one. After
        // the loop it therefore equals the position the party ended on.
        prev_party_x = party_world_x();
        prev_party_y = party_world_y();
        int dx = tx - prev_party_x, dy = ty - prev_party_y;
        if ((dx == 0 && dy == 0) || script_frames_spent()) break;
        // This bound stops a target that is never reached from looping for ever; the bound is
        // reported with the entry's address and object.
        if (steps >= script_limits.walk_steps) {
            report_script_bound(ScriptBound::WalkSteps, address, object);
            break;
        }
        globals.party_direction = direction_of(globals.party_direction, dx, dy);
        // The viewport before this step is kept in map_view beside the new one that is set below.
        map_view.prev_viewport_x = globals.viewport_x;
        map_view.prev_viewport_y = globals.viewport_y;
        // Both axes step from the direction, twice as far across as down: at speed 2 a diagonal
        // step moves 4 across and 2 down.
        int mx = sign_x(globals.party_direction) * 2 * speed, my = sign_y(globals.party_direction) * speed;
        shorten_last_step(dx, dy, speed, mx, my);
        // Only the viewport moves. lay_out_party then places the members, and the world update,
        // background scroll and frame draw follow in that order.
        globals.viewport_x = int16_t(globals.viewport_x + mx);
        globals.viewport_y = int16_t(globals.viewport_y + my);
        lay_out_party();
        update_world(false);
        scroll_background();
        draw_world_frame(1);
    }
    // After the walk, each member stands in the first frame of its trail direction, at three
    // frames per direction. Example: direction 2 gives frame 6.
    for (int r = 0; r < kPartySlots; r++) working.party[r].frame = int16_t(3 * working.trail[r].direction);
}

// The party's world position and the own object move together by the same offset, and the viewport
// is recomputed from the party. With no own object nothing moves.
void carry_party(int object, uint16_t& address, int a1, int a2, int a3, int speed) {
    SceneObject* o = own(object);
    if (!o) return;
    int tx = tile_x(a1, a3), ty = tile_y(a2, a3);
    for (int steps = 0;; steps++) {
        int px = party_world_x(), py = party_world_y();
        int dx = tx - px, dy = ty - py;
        if ((dx == 0 && dy == 0) || script_frames_spent()) break;
        if (steps >= script_limits.walk_steps) {
            report_script_bound(ScriptBound::WalkSteps, address, object);
            break;
        }
        int16_t d = direction_of(globals.party_direction, dx, dy);
        // An axis with no distance left gets no movement, unlike walk_party, where both axes
        // always step from the direction.
        int mx = dx == 0 ? 0 : sign_x(d) * 2 * speed, my = dy == 0 ? 0 : sign_y(d) * speed;
        shorten_last_step(dx, dy, speed, mx, my);
        prev_party_x = int16_t(px);
        prev_party_y = int16_t(py);
        map_view.prev_viewport_x = globals.viewport_x;
        map_view.prev_viewport_y = globals.viewport_y;
        globals.party_x = int16_t(px + mx);
        globals.party_y = int16_t(py + my);
        // The viewport follows so that the party keeps its screen place. Example: party_x 500 with
        // party_screen_x 160 gives viewport_x 340.
        globals.viewport_x = int16_t(globals.party_x - globals.party_screen_x);
        globals.viewport_y = int16_t(globals.party_y - globals.party_screen_y);
        // Only the object takes the new direction. globals.party_direction stays as it was and is
        // what the trail records.
        o->direction = d;
        o->x = int16_t(o->x + mx);
        o->y = int16_t(o->y + my);
        // The trail moves up by one, and its newest entry is the position the leader left this
        // step.
        shift_trail();
        working.trail[0] = {prev_party_x, prev_party_y, globals.party_direction};
        update_world(false);
        scroll_background();
        draw_world_frame(1);
    }
}

// Party records 1..4 keep their places relative to the leader.
void move_party_screen(int old_x, int old_y) {
    // The leader goes to the new screen place and the others shift by the same amount. Example:
    // the leader moves from (160, 112) to (150, 112), so every other member moves 10 pixels left.
    working.party[0].x = globals.party_screen_x;
    working.party[0].y = globals.party_screen_y;
    for (int r = 1; r < kPartySlots; r++) {
        working.party[r].x = int16_t(working.party[r].x + globals.party_screen_x - old_x);
        working.party[r].y = int16_t(working.party[r].y + globals.party_screen_y - old_y);
    }
}

void centre_camera() {
    // The screen centre is (160, 112), and the viewport is set so that the party's world position
    // does not change.
    globals.party_screen_x = 160;
    globals.party_screen_y = 112;
    globals.viewport_x = int16_t(globals.party_x - 160);
    globals.viewport_y = int16_t(globals.party_y - 112);
}

}  // namespace

// A step moves 2 * speed across and speed down in the direction's signs. Speed 0 only advances the
// frame, which op_animate and op_move_object_animated rely on.
void step_object(SceneObject& o, int speed) {
    o.x = int16_t(o.x + sign_x(o.direction) * speed * 2);
    o.y = int16_t(o.y + sign_y(o.direction) * speed);
    int f = o.frames_per_direction;
    if (f == 3) f = 4;  // three frames walk as 0 1 0 2 (the figures map 3 to 2)
    if (f <= 0) f = o.sprite_frames;
    // The double modulo keeps the frame in 0..f-1 even when it starts negative. Example: frame -3
    // with f = 4 gives (-2 + 4) % 4 = 2. When both frame counts are 0 or less, the frame stays as
    // it is.
    if (f > 0) o.frame = int16_t(((o.frame + 1) % f + f) % f);
}

void op_step_down(int16_t& object, uint16_t& address, int16_t& a1, int16_t& a2, int16_t& a3) {
    face_and_step(object, 0);
}
void op_step_left(int16_t& object, uint16_t& address, int16_t& a1, int16_t& a2, int16_t& a3) {
    face_and_step(object, 1);
}
void op_step_up(int16_t& object, uint16_t& address, int16_t& a1, int16_t& a2, int16_t& a3) { face_and_step(object, 2); }
void op_step_right(int16_t& object, uint16_t& address, int16_t& a1, int16_t& a2, int16_t& a3) {
    face_and_step(object, 3);
}

// A negative operand leaves its field unchanged, so -1 sets only the other field.
void op_set_pose(int16_t& object, uint16_t& address, int16_t& a1, int16_t& a2, int16_t& a3) {
    if (SceneObject* o = own(object)) {
        if (a1 >= 0) o->direction = a1;
        if (a2 >= 0) o->frame = a2;
    }
}

void op_walk_to(int16_t& object, uint16_t& address, int16_t& a1, int16_t& a2, int16_t& a3) {
    walk_to(object, address, a1, a2, a3, 3);
}

void op_walk_to_alternate(int16_t& object, uint16_t& address, int16_t& a1, int16_t& a2, int16_t& a3) {
    // Objects with even and odd numbers move on opposite parities. On a disallowed frame the entry
    // only repeats, so the walk resumes on the next frame.
    if (parity_allows(object % 2)) walk_to(object, address, a1, a2, a3, 2);
    else repeat_entry(address);
}

void op_walk_to_odd_frames(int16_t& object, uint16_t& address, int16_t& a1, int16_t& a2, int16_t& a3) {
    if (parity_allows(1)) walk_to(object, address, a1, a2, a3, 4);
    else repeat_entry(address);
}

void op_walk_to_fast(int16_t& object, uint16_t& address, int16_t& a1, int16_t& a2, int16_t& a3) {
    walk_to(object, address, a1, a2, a3, 8);
}

// The position is relative to the party's world position, and a1 is resolved as a local object.
void op_place_near_party(int16_t& object, uint16_t& address, int16_t& a1, int16_t& a2, int16_t& a3) {
    if (SceneObject* o = scene_object(local_object(a1, object))) {
        o->x = int16_t(globals.party_x + a2);
        o->y = int16_t(globals.party_y + a3);
    }
}

void op_place_object(int16_t& object, uint16_t& address, int16_t& a1, int16_t& a2, int16_t& a3) {
    if (SceneObject* o = object_or_store(a1, object)) {
        o->x = a2;
        o->y = a3;
    }
}

// Setting the frame also resets the direction to 0.
void op_set_frame(int16_t& object, uint16_t& address, int16_t& a1, int16_t& a2, int16_t& a3) {
    if (SceneObject* o = own(object)) {
        o->frame = a1;
        o->direction = 0;
    }
}

// The direction is always set. A member's frame is set only when a3 is a valid slot: 3 * direction
// + a2, so a1 = 2 and a2 = 1 give frame 7.
void op_set_party_pose(int16_t& object, uint16_t& address, int16_t& a1, int16_t& a2, int16_t& a3) {
    globals.party_direction = a1;
    if (in_range(a3, kPartySlots)) working.party[a3].frame = int16_t(3 * a1 + a2);
}

void op_set_object_pose(int16_t& object, uint16_t& address, int16_t& a1, int16_t& a2, int16_t& a3) {
    if (SceneObject* o = named_or_store(a1, object)) {
        o->direction = a2;
        o->frame = a3;
    }
}

void op_set_auto_script(int16_t& object, uint16_t& address, int16_t& a1, int16_t& a2, int16_t& a3) {
    if (SceneObject* o = named_or_store(a1, object)) o->auto_script = uint16_t(a2);
}

void op_set_trigger_script(int16_t& object, uint16_t& address, int16_t& a1, int16_t& a2, int16_t& a3) {
    if (SceneObject* o = named_or_store(a1, object)) o->trigger_script = uint16_t(a2);
}

// When the current scene has a teleport script and no battle is running, that script runs nested
// with object 0. Otherwise the operation counts as failed and jumps to a1.
void op_teleport(int16_t& object, uint16_t& address, int16_t& a1, int16_t& a2, int16_t& a3) {
    SceneRecord& s = scene(globals.current_scene);
    if (s.teleport_script != 0 && !globals.in_battle) {
        int16_t none = 0;
        run_script(none, s.teleport_script);
    } else {
        script_succeeded = 0;
        jump_to(address, a1);
    }
}

void op_carry_party(int16_t& object, uint16_t& address, int16_t& a1, int16_t& a2, int16_t& a3) {
    carry_party(object, address, a1, a2, a3, 2);
}
void op_carry_party_fast(int16_t& object, uint16_t& address, int16_t& a1, int16_t& a2, int16_t& a3) {
    carry_party(object, address, a1, a2, a3, 4);
}
void op_carry_party_faster(int16_t& object, uint16_t& address, int16_t& a1, int16_t& a2, int16_t& a3) {
    carry_party(object, address, a1, a2, a3, 8);
}

void op_set_trigger_mode(int16_t& object, uint16_t& address, int16_t& a1, int16_t& a2, int16_t& a3) {
    if (SceneObject* o = named_or_store(a1, object)) o->trigger_mode = a2;
}

void op_place_party(int16_t& object, uint16_t& address, int16_t& a1, int16_t& a2, int16_t& a3) {
    // The previous position equals the new one, so the move leaves no step between them.
    globals.party_x = prev_party_x = int16_t(tile_x(a1, a3));
    globals.party_y = prev_party_y = int16_t(tile_y(a2, a3));
    globals.viewport_x = int16_t(globals.party_x - globals.party_screen_x);
    globals.viewport_y = int16_t(globals.party_y - globals.party_screen_y);
    // The viewport may be clamped here, so the layout below uses the viewport as clamped.
    clamp_viewport();
    for (int r = 0; r < kPartySlots; r++) {
        // Member r stands r steps behind the leader, against the party's direction. Each member's
        // trail entry is its screen place plus the viewport, and each copies the leader's frame.
        int sx = globals.party_screen_x - r * step_x(globals.party_direction);
        int sy = globals.party_screen_y - r * step_y(globals.party_direction);
        working.party[r].x = int16_t(sx);
        working.party[r].y = int16_t(sy);
        working.party[r].frame = working.party[0].frame;
        working.trail[r] = {int16_t(sx + globals.viewport_x), int16_t(sy + globals.viewport_y),
                            globals.party_direction};
    }
    if (!globals.in_battle) redraw_background();
}

void op_set_object_state(int16_t& object, uint16_t& address, int16_t& a1, int16_t& a2, int16_t& a3) {
    if (SceneObject* o = named_or_store(a1, object)) o->state = a2;
}

void op_idle(int16_t& object, uint16_t& address, int16_t& a1, int16_t& a2, int16_t& a3) {
    // The countdown is stored negated: a1 = 0 gives -10 and a1 = 25 gives -25.
    if (SceneObject* o = own(object)) o->countdown = int16_t(-(a1 == 0 ? 10 : a1));
}

namespace {

// A chasing object within range turns to the party and steps when the way
// is free (or it ignores the map), else it waits on its cell's centre; an
// object on the map is kept off blocked cells around it. Its speed.
int turn_to_party(SceneObject& o, int16_t object, int range, int speed, bool free) {
    int dx = globals.party_x - o.x, dy = globals.party_y - o.y;
    // An object is out of range at range * 32 * chase_factor pixels. Example: the default range 8
    // with factor 3 gives 768. Out of range, it returns 0 and stays where it is.
    if (world_distance(dx, dy) >= range * 32 * globals.chase_factor) return 0;
    // Straight across or straight up or down: either way round, even chances.
    if (dx == 0) dx = random_unit() < 0.5 ? -1 : 1;
    // After these two lines neither offset is 0, so direction_of always receives a diagonal
    // offset.
    if (dy == 0) dy = random_unit() < 0.5 ? -1 : 1;
    int16_t d = direction_of(o.direction, dx, dy);
    int cx, cy;
    // The cell tested is the one a step ahead of the centre of the cell the object stands on.
    cell_centre(o.x, o.y, cx, cy);
    int v = 0;
    if (free || is_walkable(cx + step_x(d), cy + step_y(d), object)) {
        o.direction = d;
        v = speed;
    } else {
        o.x = int16_t(cx);
        o.y = int16_t(cy);
    }
    // Any blocked point of the four around the object (4 across, 2 down) snaps it back to its cell
    // centre. The speed already chosen is still returned.
    if (!free)
        for (int k = 0; k < 4; k++)
            if (!map_cell_free(o.x + 4 * sign_x(k), o.y + 2 * sign_y(k))) {
                o.x = int16_t(cx);
                o.y = int16_t(cy);
            }
    return v;
}

// An object left standing on a blocked cell takes one step in a random
// direction, one in four each, when that cell is free.
void step_off_blocked_cell(SceneObject& o) {
    // min caps k at 3 should random_unit() * 4 reach 4.
    int k = std::min(3, int(random_unit() * 4));
    if (map_cell_free(o.x + step_x(k), o.y + step_y(k))) {
        o.x = int16_t(o.x + step_x(k));
        o.y = int16_t(o.y + step_y(k));
    }
}

}  // namespace

void op_chase_party(int16_t& object, uint16_t& address, int16_t& a1, int16_t& a2, int16_t& a3) {
    SceneObject* o = own(object);
    if (!o) return;
    // A zero operand takes the default range 8 or speed 4. A non-zero a3 ignores the map.
    int range = a1 ? a1 : 8, speed = a2 ? a2 : 4;
    bool free = a3 != 0;
    int v = 0;
    // With a chase factor of 0, as op_freeze_chasers sets, the object does not chase. Instead it
    // turns by globals.frame_parity quarter turns, modulo 4.
    if (globals.chase_factor != 0) v = turn_to_party(*o, object, range, speed, free);
    else o->direction = int16_t((o->direction + globals.frame_parity) % 4);
    // A speed of 0 still advances the frame.
    step_object(*o, v);
    // An object that did not move and stands on a blocked cell, with the map respected, gets a
    // chance to step off.
    if (!free && v == 0 && !map_cell_free(o->x, o->y)) step_off_blocked_cell(*o);
}

void op_reload_game(int16_t& object, uint16_t& address, int16_t& a1, int16_t& a2, int16_t& a3) {
    globals.reload_flags = int16_t(globals.reload_flags | kReloadSavedGame);
    globals.current_scene = 0;
}

void op_vanish(int16_t& object, uint16_t& address, int16_t& a1, int16_t& a2, int16_t& a3) {
    if (SceneObject* o = own(object)) {
        o->state = int16_t(-o->state);
        // The state is negated, and the countdown defaults to 800 when a1 is 0 or negative.
        o->countdown = a1 <= 0 ? int16_t(800) : a1;
    }
}

void op_change_scene(int16_t& object, uint16_t& address, int16_t& a1, int16_t& a2, int16_t& a3) {
    // A scene beyond the scene table does not exist: going there would
    // leave the party on an empty map with no way back.
    if (a1 > 0 && a1 <= kScenes && a1 != globals.current_scene) {
        // Besides the scene number, the scene objects and the enter script are flagged for reload,
        // and the party layer goes back to 0.
        globals.reload_flags = int16_t(globals.reload_flags | kReloadSceneObjects | kReloadEnterScript);
        globals.next_scene = a1;
        globals.party_layer = 0;
    }
}

void op_freeze_chasers(int16_t& object, uint16_t& address, int16_t& a1, int16_t& a2, int16_t& a3) {
    // Both operations set chase_frames to a1. A factor of 0 stops chasing, and 3 widens the chase
    // radius threefold.
    globals.chase_frames = a1;
    globals.chase_factor = 0;
}

void op_alert_chasers(int16_t& object, uint16_t& address, int16_t& a1, int16_t& a2, int16_t& a3) {
    globals.chase_frames = a1;
    globals.chase_factor = 3;
}

void op_move_object_animated(int16_t& object, uint16_t& address, int16_t& a1, int16_t& a2, int16_t& a3) {
    // Stepped in the scratch record, like any object outside the scene.
    if (SceneObject* o = object_or_store(a1, object)) {
        SceneObject& scratch = buffers.scene_objects[0];
        // This overwrites record 0 of the scene buffer. The offset is added first, then a speed-0
        // step advances only the frame before the record is copied back.
        scratch = *o;
        scratch.x = int16_t(scratch.x + a2);
        scratch.y = int16_t(scratch.y + a3);
        step_object(scratch, 0);
        *o = scratch;
    }
}

void op_set_scene_scripts(int16_t& object, uint16_t& address, int16_t& a1, int16_t& a2, int16_t& a3) {
    // Scene numbers below 1 are ignored. A non-zero script operand replaces that script, and two
    // zeros clear both, so neither can be cleared alone.
    if (a1 < 1) return;
    SceneRecord& s = scene(a1);
    if (a2 != 0) s.enter_script = uint16_t(a2);
    if (a3 != 0) s.teleport_script = uint16_t(a3);
    if (a2 == 0 && a3 == 0) s.enter_script = s.teleport_script = 0;
}

void op_scroll_view(int16_t& object, uint16_t& address, int16_t& a1, int16_t& a2, int16_t& a3) {
    prev_party_x = party_world_x();
    prev_party_y = party_world_y();
    map_view.prev_viewport_x = globals.viewport_x;
    map_view.prev_viewport_y = globals.viewport_y;
    // Only the viewport moves, so the party's world position shifts with it. The party is laid out
    // again only when the view actually moved.
    globals.viewport_x = int16_t(globals.viewport_x + a1);
    globals.viewport_y = int16_t(globals.viewport_y + a2);
    globals.party_layer = int16_t(8 * a3);
    if (a1 != 0 || a2 != 0) {
        lay_out_party();
        scroll_background();
    }
}

void op_match_state(int16_t& object, uint16_t& address, int16_t& a1, int16_t& a2, int16_t& a3) {
    SceneObject* o = scene_object(local_object(a1, object));
    SceneObject* self = own(object);
    // The own object takes state a2 only when a1's object already has state a2.
    if (o && self && o->state == a2) self->state = a2;
}

void op_walk_party(int16_t& object, uint16_t& address, int16_t& a1, int16_t& a2, int16_t& a3) {
    walk_party(object, address, a1, a2, a3, 2);
}
void op_walk_party_fast(int16_t& object, uint16_t& address, int16_t& a1, int16_t& a2, int16_t& a3) {
    walk_party(object, address, a1, a2, a3, 4);
}
void op_walk_party_faster(int16_t& object, uint16_t& address, int16_t& a1, int16_t& a2, int16_t& a3) {
    walk_party(object, address, a1, a2, a3, 8);
}

void op_set_object_sprite(int16_t& object, uint16_t& address, int16_t& a1, int16_t& a2, int16_t& a3) {
    if (SceneObject* o = object_or_store(a1, object)) {
        o->sprite = a2;
        // Sprites are reloaded only when a1 names a local object and a3 is non-zero.
        if (local_object(a1, object) && a3 != 0) load_object_sprites();
    }
}

void op_enter_scene(int16_t& object, uint16_t& address, int16_t& a1, int16_t& a2, int16_t& a3) {
    globals.in_battle = false;
    upper_layer.enter_scene();
}

void op_move_object(int16_t& object, uint16_t& address, int16_t& a1, int16_t& a2, int16_t& a3) {
    if (SceneObject* o = object_or_store(a1, object)) {
        // The move is relative and leaves the frame unchanged.
        o->x = int16_t(o->x + a2);
        o->y = int16_t(o->y + a3);
    }
}

void op_set_object_layer(int16_t& object, uint16_t& address, int16_t& a1, int16_t& a2, int16_t& a3) {
    if (SceneObject* o = object_or_store(a1, object)) o->layer = a2;
}

void op_move_camera(int16_t& object, uint16_t& address, int16_t& a1, int16_t& a2, int16_t& a3) {
    // Operands (0, 0, -1) centre the camera at once, without drawing a frame.
    if (a1 == 0 && a2 == 0 && a3 == -1) {
        centre_camera();
        return;
    }
    // A negative a3 gives a single frame. Otherwise the view pans by (a1, a2) on each of a3
    // frames, and all-zero operands centre and redraw in one frame.
    int frames = std::max(1, int(a3));
    for (int f = 0; f < frames && !script_frames_spent(); f++) {
        map_view.prev_viewport_x = globals.viewport_x;
        map_view.prev_viewport_y = globals.viewport_y;
        int old_x = globals.party_screen_x, old_y = globals.party_screen_y;
        if (a1 != 0 || a2 != 0 || a3 != 0) {
            if (a3 < 0) {
                // The viewport is set so that tile (a1, a2) sits at screen (160, 112). Example:
                // (10, 8) gives viewport (160, 16).
                globals.viewport_x = int16_t(32 * a1 - 160);
                globals.viewport_y = int16_t(16 * a2 - 112);
                redraw_background();
            } else {
                globals.viewport_x = int16_t(globals.viewport_x + a1);
                globals.viewport_y = int16_t(globals.viewport_y + a2);
            }
            // The party keeps its world position, and its screen place is derived from the moved
            // viewport.
            globals.party_screen_x = int16_t(globals.party_x - globals.viewport_x);
            globals.party_screen_y = int16_t(globals.party_y - globals.viewport_y);
        } else {
            centre_camera();
            redraw_background();
            a3 = -1;  // the rest of the frame as for a jump to a tile
        }
        move_party_screen(old_x, old_y);
        update_world(false);
        if (a3 >= 0) scroll_background();
        draw_world_frame(1);
    }
}

void op_jump_unless_in_front(int16_t& object, uint16_t& address, int16_t& a1, int16_t& a2, int16_t& a3) {
    script_succeeded = 0;
    SceneObject* o = scene_object(local_object(a1, object));
    // The test measures from the point one step in front of the party, against 32 * a2 + 16: a2 =
    // 0 gives 16 and a2 = 1 gives 48.
    if (o && o->state > 0 &&
        world_distance(o->x - (globals.party_x + step_x(globals.party_direction)),
                       o->y - (globals.party_y + step_y(globals.party_direction))) < 32 * a2 + 16) {
        // On success with a2 > 0, the object's trigger mode becomes a2 + 5. script_succeeded is -1
        // on success, and only a failure jumps to a3.
        if (a2 > 0) o->trigger_mode = int16_t(a2 + 5);
        script_succeeded = -1;
    }
    if (!script_succeeded) jump_to(address, a3);
}

void op_jump_unless_near(int16_t& object, uint16_t& address, int16_t& a1, int16_t& a2, int16_t& a3) {
    script_succeeded = 0;
    SceneObject* o = scene_object(local_object(a1, object));
    SceneObject* self = own(object);
    // Distance here is between the own object and a1's object. Both must exist, and a1's object
    // must have a positive state.
    if (o && self && o->state > 0 && world_distance(self->x - o->x, self->y - o->y) < 32 * a2 + 16)
        script_succeeded = -1;
    if (!script_succeeded) jump_to(address, a3);
}

void op_place_in_front(int16_t& object, uint16_t& address, int16_t& a1, int16_t& a2, int16_t& a3) {
    script_succeeded = 0;
    if (SceneObject* o = scene_object(local_object(a1, object))) {
        int x = globals.party_x + step_x(globals.party_direction),
            y = globals.party_y + step_y(globals.party_direction);
        // With a3 = 0 the object is placed regardless of the map. Otherwise it is placed only on a
        // free cell, with a jump to a3 when it is not.
        if (a3 == 0 || map_cell_free(x, y)) {
            o->x = int16_t(x);
            o->y = int16_t(y);
            o->state = a2;
            script_succeeded = -1;
        }
    }
    if (!script_succeeded) jump_to(address, a3);
}

void op_animate(int16_t& object, uint16_t& address, int16_t& a1, int16_t& a2, int16_t& a3) {
    if (SceneObject* o = own(object)) step_object(*o, 0);
}

void op_jump_if_state(int16_t& object, uint16_t& address, int16_t& a1, int16_t& a2, int16_t& a3) {
    // Operand a1 = 0 names nothing, so there is no jump.
    if (SceneObject* o = named_or_store(a1, object))
        if (o->state == a2) jump_to(address, a3);
}

void op_jump_if_scene(int16_t& object, uint16_t& address, int16_t& a1, int16_t& a2, int16_t& a3) {
    if (globals.current_scene == a1) jump_to(address, a2);
}

void op_set_scene_map(int16_t& object, uint16_t& address, int16_t& a1, int16_t& a2, int16_t& a3) {
    // A negative a1 means the current scene, and its map loads at once. For any other scene the
    // map number is only recorded.
    if (a1 < 0) {
        scene(globals.current_scene).map = a2;
        load_scene_map(globals.current_scene);
    } else {
        scene(a1).map = a2;
    }
}

void op_set_objects_state(int16_t& object, uint16_t& address, int16_t& a1, int16_t& a2, int16_t& a3) {
    // A zero bound does nothing.
    if (a1 == 0 || a2 == 0) return;
    int base = scene(globals.current_scene).object_base;
    // Store records are numbered from 1: n maps to store[n - 1], with the range clamped to
    // 1..kStoreRecords.
    if (local_object(a1, object) == 0 || a1 < 0) {
        for (int n = std::max<int>(a1, 1); n <= std::min<int>(a2, kStoreRecords); n++) tables.store[n - 1].state = a3;
        return;
    }
    // Scene objects are indexed relative to the scene's object_base. Example: base 100 with a1 =
    // 103 and a2 = 105 sets records 3 to 5, capped at scene_object_count.
    int last = std::min<int>(a2 - base, globals.scene_object_count);
    for (int i = a1 - base; i <= last; i++) buffers.scene_objects[i].state = a3;
}

void op_gather_party(int16_t& object, uint16_t& address, int16_t& a1, int16_t& a2, int16_t& a3) {
    // Members 1 to party_last, clamped to the slots, gather on the leader: on screen 2 pixels
    // above it, and on the trail at its world position.
    for (int r = 1; r <= std::clamp<int>(globals.party_last, 0, kPartySlots - 1); r++) {
        working.party[r].x = globals.party_screen_x;
        working.party[r].y = int16_t(globals.party_screen_y - 2);
        working.trail[r].x = globals.party_x;
        working.trail[r].y = globals.party_y;
    }
}

}  // namespace zel::game
