// Script operations on scenes, scene objects and the party's movement.
// Many repeat themselves until a walk is done, which animates them one
// step per frame in auto scripts.
#include <algorithm>
#include <cstdlib>

#include "game/script/ops_scene.h"
#include "game/shell/random.h"
#include "game/shell/shell.h"

namespace zg {

namespace {

// A map position (column, row, half) in world pixels.
int tile_x(int column, int half) { return 32 * column + 16 * half; }
int tile_y(int row, int half) { return 16 * row + 8 * half; }

// The script's own object, when it is one of the scene's.
SceneObject* own(int object) { return scene_object(object); }

// An object operand that names nothing when 0.
SceneObject* named_or_store(int operand, int object) {
    return operand == 0 ? nullptr : object_or_store(operand, object);
}

void face_and_step(int object, int direction) {
    if (SceneObject* o = own(object)) {
        o->direction = int16_t(direction);
        step_object(*o, 2);
    }
}

// The own object walks to tile (a1, a2, a3).
void walk_to(int object, uint16_t& address, int a1, int a2, int a3, int speed) {
    SceneObject* o = own(object);
    if (!o) return;
    int tx = tile_x(a1, a3), ty = tile_y(a2, a3);
    int dx = tx - o->x, dy = ty - o->y;
    if (std::abs(dx) < 2 * speed && std::abs(dy) < speed) {
        o->x = int16_t(tx);
        o->y = int16_t(ty);
    } else {
        o->direction = direction_of(o->direction, dx, dy);
        step_object(*o, speed);
    }
    if (o->x == tx && o->y == ty)
        o->frame = 0;
    else
        repeat_entry(address);
}

// Operations 17 and 124 move only on frames of one parity. The parity
// changes when a frame is drawn, which run_script never does between two
// repeats of an entry: run by run_script they would wait for ever, so
// there they walk on every repeat.
bool parity_allows(int parity) { return !stepping_auto_script || G.frame_parity == parity; }

int16_t party_world_x() { return int16_t(G.viewport_x + G.party_screen_x); }
int16_t party_world_y() { return int16_t(G.viewport_y + G.party_screen_y); }

// One step of a party walk or carry toward (dx, dy) away: (mx, my). A target
// that the steps cannot land on exactly (an odd offset, say) would be
// circled for ever; within one step of it the last step is shortened onto
// it instead. A target the steps do reach never takes this path.
void shorten_last_step(int dx, int dy, int speed, int& mx, int& my) {
    if (std::abs(dx) <= 2 * speed && std::abs(dy) <= speed && (mx != dx || my != dy)) {
        mx = dx;
        my = dy;
    }
}

void walk_party(int object, uint16_t& address, int a1, int a2, int a3, int speed) {
    int tx = tile_x(a1, a3), ty = tile_y(a2, a3);
    for (int steps = 0;; steps++) {
        prev_party_x = party_world_x();
        prev_party_y = party_world_y();
        int dx = tx - prev_party_x, dy = ty - prev_party_y;
        if ((dx == 0 && dy == 0) || script_frames_spent()) break;
        if (steps >= script_limits.walk_steps) {
            report_script_bound(ScriptBound::WalkSteps, address, object);
            break;
        }
        G.party_direction = direction_of(G.party_direction, dx, dy);
        V.prev_viewport_x = G.viewport_x;
        V.prev_viewport_y = G.viewport_y;
        int mx = sign_x(G.party_direction) * 2 * speed, my = sign_y(G.party_direction) * speed;
        shorten_last_step(dx, dy, speed, mx, my);
        G.viewport_x = int16_t(G.viewport_x + mx);
        G.viewport_y = int16_t(G.viewport_y + my);
        lay_out_party();
        update_world(false);
        scroll_background();
        draw_world_frame(1);
    }
    for (int r = 0; r < kPartySlots; r++) W.party[r].frame = int16_t(3 * W.trail[r].direction);
}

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
        int16_t d = direction_of(G.party_direction, dx, dy);
        int mx = dx == 0 ? 0 : sign_x(d) * 2 * speed, my = dy == 0 ? 0 : sign_y(d) * speed;
        shorten_last_step(dx, dy, speed, mx, my);
        prev_party_x = int16_t(px);
        prev_party_y = int16_t(py);
        V.prev_viewport_x = G.viewport_x;
        V.prev_viewport_y = G.viewport_y;
        G.party_x = int16_t(px + mx);
        G.party_y = int16_t(py + my);
        G.viewport_x = int16_t(G.party_x - G.party_screen_x);
        G.viewport_y = int16_t(G.party_y - G.party_screen_y);
        o->direction = d;
        o->x = int16_t(o->x + mx);
        o->y = int16_t(o->y + my);
        shift_trail();
        W.trail[0] = {prev_party_x, prev_party_y, G.party_direction};
        update_world(false);
        scroll_background();
        draw_world_frame(1);
    }
}

// Party records 1..4 keep their places relative to the leader.
void move_party_screen(int old_x, int old_y) {
    W.party[0].x = G.party_screen_x;
    W.party[0].y = G.party_screen_y;
    for (int r = 1; r < kPartySlots; r++) {
        W.party[r].x = int16_t(W.party[r].x + G.party_screen_x - old_x);
        W.party[r].y = int16_t(W.party[r].y + G.party_screen_y - old_y);
    }
}

void centre_camera() {
    G.party_screen_x = 160;
    G.party_screen_y = 112;
    G.viewport_x = int16_t(G.party_x - 160);
    G.viewport_y = int16_t(G.party_y - 112);
}

}  // namespace

void step_object(SceneObject& o, int speed) {
    o.x = int16_t(o.x + sign_x(o.direction) * speed * 2);
    o.y = int16_t(o.y + sign_y(o.direction) * speed);
    int f = o.frames_per_direction;
    if (f == 3) f = 4;  // three frames walk as 0 1 0 2 (the figures map 3 to 2)
    if (f <= 0) f = o.sprite_frames;
    if (f > 0) o.frame = int16_t(((o.frame + 1) % f + f) % f);
}

namespace {

void op_step_down(int16_t& object, uint16_t& address, int16_t& a1, int16_t& a2, int16_t& a3) { face_and_step(object, 0); }
void op_step_left(int16_t& object, uint16_t& address, int16_t& a1, int16_t& a2, int16_t& a3) { face_and_step(object, 1); }
void op_step_up(int16_t& object, uint16_t& address, int16_t& a1, int16_t& a2, int16_t& a3) { face_and_step(object, 2); }
void op_step_right(int16_t& object, uint16_t& address, int16_t& a1, int16_t& a2, int16_t& a3) { face_and_step(object, 3); }

void op_set_pose(int16_t& object, uint16_t& address, int16_t& a1, int16_t& a2, int16_t& a3) {
    if (SceneObject* o = own(object)) {
        if (a1 >= 0) o->direction = a1;
        if (a2 >= 0) o->frame = a2;
    }
}

void op_walk_to(int16_t& object, uint16_t& address, int16_t& a1, int16_t& a2, int16_t& a3) { walk_to(object, address, a1, a2, a3, 3); }

void op_walk_to_alternate(int16_t& object, uint16_t& address, int16_t& a1, int16_t& a2, int16_t& a3) {
    if (parity_allows(object % 2))
        walk_to(object, address, a1, a2, a3, 2);
    else
        repeat_entry(address);
}

void op_walk_to_odd_frames(int16_t& object, uint16_t& address, int16_t& a1, int16_t& a2, int16_t& a3) {
    if (parity_allows(1))
        walk_to(object, address, a1, a2, a3, 4);
    else
        repeat_entry(address);
}

void op_walk_to_fast(int16_t& object, uint16_t& address, int16_t& a1, int16_t& a2, int16_t& a3) { walk_to(object, address, a1, a2, a3, 8); }

void op_place_near_party(int16_t& object, uint16_t& address, int16_t& a1, int16_t& a2, int16_t& a3) {
    if (SceneObject* o = scene_object(local_object(a1, object))) {
        o->x = int16_t(G.party_x + a2);
        o->y = int16_t(G.party_y + a3);
    }
}

void op_place_object(int16_t& object, uint16_t& address, int16_t& a1, int16_t& a2, int16_t& a3) {
    if (SceneObject* o = object_or_store(a1, object)) {
        o->x = a2;
        o->y = a3;
    }
}

void op_set_frame(int16_t& object, uint16_t& address, int16_t& a1, int16_t& a2, int16_t& a3) {
    if (SceneObject* o = own(object)) {
        o->frame = a1;
        o->direction = 0;
    }
}

void op_set_party_pose(int16_t& object, uint16_t& address, int16_t& a1, int16_t& a2, int16_t& a3) {
    G.party_direction = a1;
    if (in_range(a3, kPartySlots)) W.party[a3].frame = int16_t(3 * a1 + a2);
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

void op_teleport(int16_t& object, uint16_t& address, int16_t& a1, int16_t& a2, int16_t& a3) {
    SceneRecord& s = scene(G.current_scene);
    if (s.teleport_script != 0 && !G.in_battle) {
        int16_t none = 0;
        run_script(none, s.teleport_script);
    } else {
        script_succeeded = 0;
        jump_to(address, a1);
    }
}

void op_carry_party(int16_t& object, uint16_t& address, int16_t& a1, int16_t& a2, int16_t& a3) { carry_party(object, address, a1, a2, a3, 2); }
void op_carry_party_fast(int16_t& object, uint16_t& address, int16_t& a1, int16_t& a2, int16_t& a3) { carry_party(object, address, a1, a2, a3, 4); }
void op_carry_party_faster(int16_t& object, uint16_t& address, int16_t& a1, int16_t& a2, int16_t& a3) { carry_party(object, address, a1, a2, a3, 8); }

void op_set_trigger_mode(int16_t& object, uint16_t& address, int16_t& a1, int16_t& a2, int16_t& a3) {
    if (SceneObject* o = named_or_store(a1, object)) o->trigger_mode = a2;
}

void op_place_party(int16_t& object, uint16_t& address, int16_t& a1, int16_t& a2, int16_t& a3) {
    G.party_x = prev_party_x = int16_t(tile_x(a1, a3));
    G.party_y = prev_party_y = int16_t(tile_y(a2, a3));
    G.viewport_x = int16_t(G.party_x - G.party_screen_x);
    G.viewport_y = int16_t(G.party_y - G.party_screen_y);
    clamp_viewport();
    for (int r = 0; r < kPartySlots; r++) {
        int sx = G.party_screen_x - r * step_x(G.party_direction);
        int sy = G.party_screen_y - r * step_y(G.party_direction);
        W.party[r].x = int16_t(sx);
        W.party[r].y = int16_t(sy);
        W.party[r].frame = W.party[0].frame;
        W.trail[r] = {int16_t(sx + G.viewport_x), int16_t(sy + G.viewport_y), G.party_direction};
    }
    if (!G.in_battle) redraw_background();
}

void op_set_object_state(int16_t& object, uint16_t& address, int16_t& a1, int16_t& a2, int16_t& a3) {
    if (SceneObject* o = named_or_store(a1, object)) o->state = a2;
}

void op_idle(int16_t& object, uint16_t& address, int16_t& a1, int16_t& a2, int16_t& a3) {
    if (SceneObject* o = own(object)) o->countdown = int16_t(-(a1 == 0 ? 10 : a1));
}

void op_chase_party(int16_t& object, uint16_t& address, int16_t& a1, int16_t& a2, int16_t& a3) {
    SceneObject* o = own(object);
    if (!o) return;
    int range = a1 ? a1 : 8, speed = a2 ? a2 : 4;
    bool free = a3 != 0;
    int v = 0;
    if (G.chase_factor != 0) {
        int dx = G.party_x - o->x, dy = G.party_y - o->y;
        if (world_distance(dx, dy) < range * 32 * G.chase_factor) {
            if (dx == 0) dx = random_unit() < 0.5 ? -1 : 1;
            if (dy == 0) dy = random_unit() < 0.5 ? -1 : 1;
            int16_t d = direction_of(o->direction, dx, dy);
            int cx, cy;
            cell_centre(o->x, o->y, cx, cy);
            if (free || is_walkable(cx + step_x(d), cy + step_y(d), object)) {
                o->direction = d;
                v = speed;
            } else {
                o->x = int16_t(cx);
                o->y = int16_t(cy);
            }
            if (!free)
                for (int k = 0; k < 4; k++)
                    if (!map_cell_free(o->x + 4 * sign_x(k), o->y + 2 * sign_y(k))) {
                        o->x = int16_t(cx);
                        o->y = int16_t(cy);
                    }
        }
    } else {
        o->direction = int16_t((o->direction + G.frame_parity) % 4);
    }
    step_object(*o, v);
    if (!free && v == 0 && !map_cell_free(o->x, o->y)) {
        int k = std::min(3, int(random_unit() * 4));
        if (map_cell_free(o->x + step_x(k), o->y + step_y(k))) {
            o->x = int16_t(o->x + step_x(k));
            o->y = int16_t(o->y + step_y(k));
        }
    }
}

void op_reload_game(int16_t& object, uint16_t& address, int16_t& a1, int16_t& a2, int16_t& a3) {
    G.reload_flags = int16_t(G.reload_flags | kReloadSavedGame);
    G.current_scene = 0;
}

void op_vanish(int16_t& object, uint16_t& address, int16_t& a1, int16_t& a2, int16_t& a3) {
    if (SceneObject* o = own(object)) {
        o->state = int16_t(-o->state);
        o->countdown = a1 <= 0 ? int16_t(800) : a1;
    }
}

void op_change_scene(int16_t& object, uint16_t& address, int16_t& a1, int16_t& a2, int16_t& a3) {
    // A scene beyond the scene table does not exist: going there would
    // leave the party on an empty map with no way back.
    if (a1 > 0 && a1 <= kScenes && a1 != G.current_scene) {
        G.reload_flags = int16_t(G.reload_flags | kReloadSceneObjects | kReloadEnterScript);
        G.next_scene = a1;
        G.party_layer = 0;
    }
}

void op_freeze_chasers(int16_t& object, uint16_t& address, int16_t& a1, int16_t& a2, int16_t& a3) {
    G.chase_frames = a1;
    G.chase_factor = 0;
}

void op_alert_chasers(int16_t& object, uint16_t& address, int16_t& a1, int16_t& a2, int16_t& a3) {
    G.chase_frames = a1;
    G.chase_factor = 3;
}

void op_move_object_animated(int16_t& object, uint16_t& address, int16_t& a1, int16_t& a2, int16_t& a3) {
    // Stepped in the scratch record, like any object outside the scene.
    if (SceneObject* o = object_or_store(a1, object)) {
        SceneObject& scratch = B.scene_objects[0];
        scratch = *o;
        scratch.x = int16_t(scratch.x + a2);
        scratch.y = int16_t(scratch.y + a3);
        step_object(scratch, 0);
        *o = scratch;
    }
}

void op_set_scene_scripts(int16_t& object, uint16_t& address, int16_t& a1, int16_t& a2, int16_t& a3) {
    if (a1 < 1) return;
    SceneRecord& s = scene(a1);
    if (a2 != 0) s.enter_script = uint16_t(a2);
    if (a3 != 0) s.teleport_script = uint16_t(a3);
    if (a2 == 0 && a3 == 0) s.enter_script = s.teleport_script = 0;
}

void op_scroll_view(int16_t& object, uint16_t& address, int16_t& a1, int16_t& a2, int16_t& a3) {
    prev_party_x = party_world_x();
    prev_party_y = party_world_y();
    V.prev_viewport_x = G.viewport_x;
    V.prev_viewport_y = G.viewport_y;
    G.viewport_x = int16_t(G.viewport_x + a1);
    G.viewport_y = int16_t(G.viewport_y + a2);
    G.party_layer = int16_t(8 * a3);
    if (a1 != 0 || a2 != 0) {
        lay_out_party();
        scroll_background();
    }
}

void op_match_state(int16_t& object, uint16_t& address, int16_t& a1, int16_t& a2, int16_t& a3) {
    SceneObject* o = scene_object(local_object(a1, object));
    SceneObject* self = own(object);
    if (o && self && o->state == a2) self->state = a2;
}

void op_walk_party(int16_t& object, uint16_t& address, int16_t& a1, int16_t& a2, int16_t& a3) { walk_party(object, address, a1, a2, a3, 2); }
void op_walk_party_fast(int16_t& object, uint16_t& address, int16_t& a1, int16_t& a2, int16_t& a3) { walk_party(object, address, a1, a2, a3, 4); }
void op_walk_party_faster(int16_t& object, uint16_t& address, int16_t& a1, int16_t& a2, int16_t& a3) { walk_party(object, address, a1, a2, a3, 8); }

void op_set_object_sprite(int16_t& object, uint16_t& address, int16_t& a1, int16_t& a2, int16_t& a3) {
    if (SceneObject* o = object_or_store(a1, object)) {
        o->sprite = a2;
        if (local_object(a1, object) && a3 != 0) load_object_sprites();
    }
}

void op_enter_scene(int16_t& object, uint16_t& address, int16_t& a1, int16_t& a2, int16_t& a3) {
    G.in_battle = false;
    enter_scene();
}

void op_move_object(int16_t& object, uint16_t& address, int16_t& a1, int16_t& a2, int16_t& a3) {
    if (SceneObject* o = object_or_store(a1, object)) {
        o->x = int16_t(o->x + a2);
        o->y = int16_t(o->y + a3);
    }
}

void op_set_object_layer(int16_t& object, uint16_t& address, int16_t& a1, int16_t& a2, int16_t& a3) {
    if (SceneObject* o = object_or_store(a1, object)) o->layer = a2;
}

void op_move_camera(int16_t& object, uint16_t& address, int16_t& a1, int16_t& a2, int16_t& a3) {
    if (a1 == 0 && a2 == 0 && a3 == -1) {
        centre_camera();
        return;
    }
    int frames = std::max(1, int(a3));
    for (int f = 0; f < frames && !script_frames_spent(); f++) {
        V.prev_viewport_x = G.viewport_x;
        V.prev_viewport_y = G.viewport_y;
        int old_x = G.party_screen_x, old_y = G.party_screen_y;
        if (a1 != 0 || a2 != 0 || a3 != 0) {
            if (a3 < 0) {
                G.viewport_x = int16_t(32 * a1 - 160);
                G.viewport_y = int16_t(16 * a2 - 112);
                redraw_background();
            } else {
                G.viewport_x = int16_t(G.viewport_x + a1);
                G.viewport_y = int16_t(G.viewport_y + a2);
            }
            G.party_screen_x = int16_t(G.party_x - G.viewport_x);
            G.party_screen_y = int16_t(G.party_y - G.viewport_y);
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
    if (o && o->state > 0 &&
        world_distance(o->x - (G.party_x + step_x(G.party_direction)), o->y - (G.party_y + step_y(G.party_direction))) <
            32 * a2 + 16) {
        if (a2 > 0) o->trigger_mode = int16_t(a2 + 5);
        script_succeeded = -1;
    }
    if (!script_succeeded) jump_to(address, a3);
}

void op_jump_unless_near(int16_t& object, uint16_t& address, int16_t& a1, int16_t& a2, int16_t& a3) {
    script_succeeded = 0;
    SceneObject* o = scene_object(local_object(a1, object));
    SceneObject* self = own(object);
    if (o && self && o->state > 0 && world_distance(self->x - o->x, self->y - o->y) < 32 * a2 + 16)
        script_succeeded = -1;
    if (!script_succeeded) jump_to(address, a3);
}

void op_place_in_front(int16_t& object, uint16_t& address, int16_t& a1, int16_t& a2, int16_t& a3) {
    script_succeeded = 0;
    if (SceneObject* o = scene_object(local_object(a1, object))) {
        int x = G.party_x + step_x(G.party_direction), y = G.party_y + step_y(G.party_direction);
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
    if (SceneObject* o = named_or_store(a1, object))
        if (o->state == a2) jump_to(address, a3);
}

void op_jump_if_scene(int16_t& object, uint16_t& address, int16_t& a1, int16_t& a2, int16_t& a3) {
    if (G.current_scene == a1) jump_to(address, a2);
}

void op_set_scene_map(int16_t& object, uint16_t& address, int16_t& a1, int16_t& a2, int16_t& a3) {
    if (a1 < 0) {
        scene(G.current_scene).map = a2;
        load_scene_map(G.current_scene);
    } else {
        scene(a1).map = a2;
    }
}

void op_set_objects_state(int16_t& object, uint16_t& address, int16_t& a1, int16_t& a2, int16_t& a3) {
    if (a1 == 0 || a2 == 0) return;
    int base = scene(G.current_scene).object_base;
    if (local_object(a1, object) == 0 || a1 < 0) {
        for (int n = std::max<int>(a1, 1); n <= std::min<int>(a2, kStoreRecords); n++) T.store[n - 1].state = a3;
        return;
    }
    int last = std::min<int>(a2 - base, G.scene_object_count);
    for (int i = a1 - base; i <= last; i++) B.scene_objects[i].state = a3;
}

void op_gather_party(int16_t& object, uint16_t& address, int16_t& a1, int16_t& a2, int16_t& a3) {
    for (int r = 1; r <= std::clamp<int>(G.party_last, 0, kPartySlots - 1); r++) {
        W.party[r].x = G.party_screen_x;
        W.party[r].y = int16_t(G.party_screen_y - 2);
        W.trail[r].x = G.party_x;
        W.trail[r].y = G.party_y;
    }
}

}  // namespace

const ScriptOpEntry scene_ops[kSceneOps] = {
    {11, op_step_down}, {12, op_step_left}, {13, op_step_up}, {14, op_step_right}, {15, op_set_pose},
    {16, op_walk_to}, {17, op_walk_to_alternate}, {18, op_place_near_party}, {19, op_place_object},
    {20, op_set_frame}, {21, op_set_party_pose}, {22, op_set_object_pose}, {36, op_set_auto_script},
    {37, op_set_trigger_script}, {56, op_teleport}, {63, op_carry_party}, {64, op_set_trigger_mode},
    {68, op_carry_party_fast}, {70, op_place_party}, {73, op_set_object_state}, {75, op_idle},
    {76, op_chase_party}, {78, op_reload_game}, {82, op_vanish}, {89, op_change_scene},
    {98, op_freeze_chasers}, {99, op_alert_chasers}, {108, op_move_object_animated},
    {109, op_set_scene_scripts}, {110, op_scroll_view}, {111, op_match_state}, {112, op_walk_party},
    {114, op_set_object_sprite}, {120, op_enter_scene}, {122, op_walk_party_fast}, {123, op_walk_party_faster},
    {124, op_walk_to_odd_frames}, {125, op_move_object}, {126, op_set_object_layer}, {127, op_move_camera},
    {129, op_jump_unless_in_front}, {130, op_walk_to_fast}, {131, op_jump_unless_near},
    {132, op_place_in_front}, {135, op_animate}, {148, op_jump_if_state}, {149, op_jump_if_scene},
    {151, op_carry_party_faster}, {153, op_set_scene_map}, {154, op_set_objects_state}, {161, op_gather_party},
};

}  // namespace zg
