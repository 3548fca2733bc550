// The map view: the background picture kept current from the map as the
// view scrolls, the figures and covering tiles of each world frame composed
// over it, and the screen transitions: palette fades, full-screen pictures
// and the dissolve. The background picture is the first 64,000 bytes of the
// picture buffer; the cell marks and then the frame's span list live in
// the work buffer.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "common/common.h"
#include "game/core/archives.h"
#include "game/core/dialogs.h"
#include "game/core/engine.h"
#include "game/core/state.h"
#include "game/core/upper_layer.h"
#include "game/core/view.h"
#include "game/core/window.h"

namespace zel::game {

// The screen the view fills, in pixels.
constexpr int kScreenWidth = 320, kScreenHeight = 200;

MapView map_view;

static uint8_t* background() { return buffers.picture; }

void load_scene_map(int s) {
    int16_t map = scene(s).map;
    if (map == globals.loaded_map) return;
    read_entry("MAP.MKF", map);
    if (last_entry_size > 0) zel::abi::unpak(buffers.work, buffers.map, last_entry_size, kMapBytes);
    int fd = open_game_file("GOP.MKF", false);
    if (fd < 0) report_missing("GOP.MKF");
    map_view.tile_set_bytes = read_sized(fd, seek_entry(fd, map), buffers.tiles, sizeof buffers.tiles);
    close_game_file(fd);
    globals.loaded_map = map;
}

uint8_t* current_palette() { return working.palettes + (globals.night ? kPaletteBytes : 0); }

static uint8_t* fade_palette() { return working.palettes + 2 * kPaletteBytes; }

void fade_out(int ticks) {
    if (globals.screen_faded) return;
    globals.screen_faded = true;
    if (ticks > 0) {
        for (int n = 63; n >= 5; n--) {
            zel::abi::expate(fade_palette(), current_palette(), kPaletteBytes, n);
            zel::abi::intpate(fade_palette());
            zel::abi::wtime(ticks);
        }
    }
    zel::abi::expate(fade_palette(), current_palette(), kPaletteBytes, 0);
    zel::abi::intpate(fade_palette());
}

void fade_in(int ticks) {
    if (!globals.screen_faded) return;
    globals.screen_faded = false;
    if (ticks > 0) {
        for (int n = 6; n <= 63; n++) {
            zel::abi::expate(fade_palette(), current_palette(), kPaletteBytes, n);
            zel::abi::intpate(fade_palette());
            zel::abi::wtime(ticks);
        }
    }
    zel::abi::intpate(current_palette());
}

void dissolve_to_picture(int ticks, int steps, int count) {
    zel::abi::pushscr(buffers.second_backup);
    for (int i = 0; i <= steps; i++) {
        // A script past its time bound shows the picture at once.
        if (upper_layer.script_frames_spent()) break;
        int o = fixed.dissolve_order[i % 6];
        if (i > 5) zel::abi::adpic(buffers.second_backup, buffers.picture, count, o);
        else zel::abi::adpic0(buffers.second_backup, buffers.picture, count, o);
        zel::abi::popscr6a(buffers.second_backup, o, count);
        zel::abi::wtime(ticks);
        count_down_shake();
    }
    zel::abi::popscr(buffers.picture);
}

void show_picture(int picture, int ticks) {
    std::memcpy(buffers.screen_backup, buffers.picture, kWorkBytes);
    if (picture < 0) std::memset(buffers.picture, 0, kWorkBytes);
    else read_picture(picture);
    if (ticks != 0) dissolve_to_picture(ticks, 95, 10672);
    else zel::abi::popscr(buffers.picture);
    std::memcpy(buffers.picture, buffers.screen_backup, kWorkBytes);
}

// ---- the background picture --------------------------------------------------------

// Tile n of the tile set and the bytes from it to the end of the set.
static bool tile_sprite(int n, const uint8_t*& sprite, int32_t& size) {
    int32_t bytes = map_view.tile_set_bytes;
    if (n < 0 || 2 * n + 2 > bytes) return false;
    int32_t offset = 2 * (buffers.tiles[2 * n] | (buffers.tiles[2 * n + 1] << 8));
    if (offset >= bytes) return false;
    sprite = buffers.tiles + offset;
    size = bytes - offset;
    return true;
}

static void draw_tile(int n, int x, int y) {
    const uint8_t* sprite;
    int32_t size;
    if (tile_sprite(n, sprite, size)) zel::abi::putp(x, y, sprite, background(), 0, 0, size);
}

void redraw_background() {
    zel::abi::exmyll(200);
    zel::abi::vwindow(0, 0, 319, 199);
    map_view.wrap_x = map_view.wrap_y = 0;
    map_view.prev_viewport_x = globals.viewport_x;
    map_view.prev_viewport_y = globals.viewport_y;
    int16_t h = 0, x = globals.viewport_x, y = globals.viewport_y;
    zel::abi::exrij(&h, &x, &y);
    zel::abi::vmap(x, y, h, buffers.map, buffers.tiles, background(), map_view.tile_set_bytes);
}

void draw_map_area(int left, int top, int right, int bottom, int world_x, int world_y) {
    zel::abi::vwindow(left, top, right, bottom);
    int c0 = world_x / 32, c1 = (world_x + right - left + 16) / 32, x_start = left - world_x % 32 - 16;
    int y0 = world_y / 16, y1 = (world_y + bottom - top + 8) / 16;
    int y = top - world_y % 16 - 8;
    for (int row = y0; row <= y1; row++) {
        for (int h = 0; h < 2; h++, y += 8) {
            for (int c = c0; c <= c1; c++) {
                int x = x_start + 16 * h + 32 * (c - c0);
                int32_t lower, upper;
                zel::abi::exgop(buffers.map, h, c, row, &lower, &upper);
                draw_tile(lower, x, y);
                if (upper != 0) draw_tile(upper - 1, x, y);
            }
        }
    }
}

void step_viewport(int dx, int dy) {
    const int16_t px = globals.viewport_x, py = globals.viewport_y;
    globals.viewport_x = int16_t(globals.viewport_x + dx);
    globals.viewport_y = int16_t(globals.viewport_y + dy);
    zel::abi::ffxy(&globals.viewport_x, &globals.viewport_y, kViewportMaxX, kViewportMaxY);
    if (globals.viewport_x == px) globals.viewport_y = py;
    if (globals.viewport_y == py) globals.viewport_x = px;
}

namespace {

// A stretch of picture columns (or rows) [first, last] and the world
// coordinate that its first column (row) shows.
struct Strip {
    int first, last, world;
};

int wrap(int v, int n) { return ((v % n) + n) % n; }

// The picture columns (rows) that a move from old to new view position
// exposes, with the old origin o0 and the new origin o in a picture of n.
int exposed(int old_pos, int new_pos, int o0, int o, int n, Strip out[2]) {
    if (new_pos > old_pos) {
        int w = old_pos + n;
        if (o == 0) return out[0] = Strip{o0, n - 1, w}, 1;
        if (o0 < o) return out[0] = Strip{o0, o - 1, w}, 1;
        out[0] = Strip{o0, n - 1, w};
        out[1] = Strip{0, o - 1, w + (n - o0)};
        return 2;
    }
    if (new_pos < old_pos) {
        if (o0 == 0) return out[0] = Strip{o, n - 1, new_pos}, 1;
        if (o < o0) return out[0] = Strip{o, o0 - 1, new_pos}, 1;
        out[0] = Strip{o, n - 1, new_pos};
        out[1] = Strip{0, o0 - 1, new_pos + (n - o)};
        return 2;
    }
    return 0;
}

}  // namespace

void scroll_background() {
    const int px = map_view.prev_viewport_x, py = map_view.prev_viewport_y, vx = globals.viewport_x,
              vy = globals.viewport_y;
    const int ox0 = map_view.wrap_x, oy0 = map_view.wrap_y;
    const int ox = wrap(ox0 + vx - px, kScreenWidth), oy = wrap(oy0 + vy - py, kScreenHeight);
    map_view.wrap_x = int16_t(ox);
    map_view.wrap_y = int16_t(oy);
    if (map_view.view_state != kViewMap) return;
    if (std::abs(vx - px) > 319 || std::abs(vy - py) > 199) return;

    Strip columns[2], rows[2];
    int ncol = exposed(px, vx, ox0, ox, kScreenWidth, columns);
    int nrow = exposed(py, vy, oy0, oy, kScreenHeight, rows);
    // Each strip is drawn in the two parts that the wrap line of the other
    // axis cuts it into.
    for (int i = 0; i < ncol; i++) {
        const Strip& s = columns[i];
        if (oy > 0) draw_map_area(s.first, 0, s.last, oy - 1, s.world, vy + kScreenHeight - oy);
        draw_map_area(s.first, oy, s.last, 199, s.world, vy);
    }
    for (int i = 0; i < nrow; i++) {
        const Strip& s = rows[i];
        if (ox > 0) draw_map_area(0, s.first, ox - 1, s.last, vx + kScreenWidth - ox, s.world);
        draw_map_area(ox, s.first, 319, s.last, vx, s.world);
    }
    zel::abi::vwindow(0, 0, 319, 199);
}

// ---- figures and covering tiles --------------------------------------------------------

void add_figure(int screen_x, int screen_y, int lift, int who, int frame, bool is_object) {
    const int16_t* pool;
    int32_t pool_words, set;
    if (is_object) {
        if (!in_range(who, kSceneObjectsMax + 1)) return;
        pool = buffers.scene_sprites;
        pool_words = kSceneSpriteWords;
        set = buffers.scene_objects[who].sprite_offset;
    } else {
        if (!in_range(who, kPartySlots)) return;
        pool = buffers.party_sprites;
        pool_words = kPartySpriteWords;
        set = working.party[who].sprite_offset;
    }
    // A frame the set does not have (an object turned to a direction its
    // set has no frames for) shows nothing.
    if (set < 0 || set >= pool_words) return;
    int32_t size;
    const uint8_t* sprite =
        sprite_frame(reinterpret_cast<const uint8_t*>(pool + set), 2 * (pool_words - set), frame, size);
    if (!sprite) return;
    const int width = zel::common::rd16(sprite), height = zel::common::rd16(sprite + 2);

    const int d = is_object ? 9 : 10, c = is_object ? 2 : 6;
    zel::abi::addtre(screen_x - width / 2, screen_y + lift + d, lift + c, sprite, size);
    if (map_view.view_state != kViewMap || lift > 71) return;

    // The cells around the foot whose tiles stand in front of its line.
    int16_t base = int16_t(screen_y + globals.viewport_y);
    int16_t h = 0, x = int16_t(screen_x + globals.viewport_x), y = base;
    zel::abi::exrij(&h, &x, &y);
    uint8_t* marks = buffers.work;
    // The cells lie above the foot and across the width; a sprite's header
    // can claim 65535 x 65535, so the rows and columns are kept to the ones
    // whose marks (with the neighbours below) can fall on the map.
    const int top = std::max(y - (height + 15) / 16, -1), bottom = std::min<int>(y, kMapRows - 1);
    const int left = std::max(x - width / 64, -1), right = std::min(x + width / 64, kMapColumns);
    for (int i = top; i <= bottom; i++) {
        for (int j = left; j <= right; j++) {
            zel::abi::exbb(base, h, j, i, buffers.map, marks);
            zel::abi::exbb(base, h, j - 1, i, buffers.map, marks);
            zel::abi::exbb(base, h, j + 1, i, buffers.map, marks);
            if (h == 1) {
                zel::abi::exbb(base, 0, j + 1, i + 1, buffers.map, marks);
                zel::abi::exbb(base, 0, j, i + 1, buffers.map, marks);
            } else {
                zel::abi::exbb(base, 1, j, i, buffers.map, marks);
                zel::abi::exbb(base, 1, j - 1, i, buffers.map, marks);
            }
        }
    }
}

void add_party_figures() {
    for (int slot = 0; slot <= globals.party_last + globals.follower_count && slot < kPartySlots; slot++) {
        const PartyMember& m = working.party[slot];
        add_figure(m.x, m.y, globals.party_layer, slot, m.frame, false);
    }
}

void add_object_figures() {
    static const int16_t kThreeFrameWalk[4] = {0, 1, 0, 2};
    for (int i = 1; i <= globals.scene_object_count && i <= kSceneObjectsMax; i++) {
        const SceneObject& o = buffers.scene_objects[i];
        if (o.state <= 0) continue;
        int sx = o.x - globals.viewport_x, sy = o.y - globals.viewport_y;
        if (sx < -64 || sx > 384 || sy < 0 || sy > 328 || o.sprite <= 0) continue;
        int frame;
        if (o.frames_per_direction == 3)
            frame = o.direction * 3 + (in_range(o.frame, 4) ? kThreeFrameWalk[o.frame] : o.frame);
        else frame = o.direction * o.frames_per_direction + o.frame;
        add_figure(sx, sy, 8 * o.layer, i, frame, true);
    }
}

void queue_covering_tiles() {
    if (map_view.view_state == kViewMap) {
        zel::abi::exmap(globals.viewport_x, globals.viewport_y, buffers.map, buffers.work, buffers.tiles,
                        map_view.tile_set_bytes);
        return;
    }
    if (map_view.view_state != kViewDissolve) return;
    if (map_view.dissolve_speed < 1) map_view.dissolve_speed = 1;
    if (map_view.dissolve_counter % map_view.dissolve_speed == 0) {
        int k = map_view.dissolve_counter / map_view.dissolve_speed;
        int offset = fixed.dissolve_order[k % 6];
        if (k > 95) map_view.view_state = kViewStill;
        else if (k >= 6) zel::abi::adpic(background(), buffers.tiles, 10668, offset);
        else zel::abi::adpic0(background(), buffers.tiles, 10668, offset);
    }
    map_view.dissolve_counter++;
}

// ---- the frame ---------------------------------------------------------------------------

void count_down_shake() {
    if (map_view.shake_timer <= 0) return;
    map_view.shake_timer--;
    if (map_view.shake_timer < 16) map_view.shake_amplitude = int16_t(map_view.shake_amplitude * 15 / 16);
}

int shake_rows() {
    if (map_view.shake_timer <= 0 || !(map_view.shake_timer & 1)) return 0;
    return map_view.shake_amplitude < -100 ? -100 : map_view.shake_amplitude > 100 ? 100 : map_view.shake_amplitude;
}

// Composes the frame onto the screen, moved down (or up) by the shake: the
// rows the frame leaves uncovered keep the frame before, which was not
// moved, so the picture jolts rather than showing a black band.
static void compose_shaken(int rows) {
    if (rows > 0) {
        zel::abi::nipwa(rows, kScreenHeight - rows, buffers.work);
    } else {
        const int head = -rows * (map_view.wrap_x != 0 ? 20 : 10);  // row heads: one or two nodes a row
        zel::abi::nipwa(0, kScreenHeight + rows, buffers.work + head);
    }
}

void present_world_frame(int fade_ticks) {
    zel::abi::clripna(map_view.wrap_x, map_view.wrap_y, kScreenHeight, kScreenWidth, kScreenHeight, background(),
                      buffers.work, kWorkBytes);
    globals.wave_level = int16_t(globals.wave_level + globals.wave_speed);
    if (globals.wave_level < 1 || globals.wave_level > 255) globals.wave_level = globals.wave_speed = 0;
    else zel::abi::rripa(kScreenHeight, globals.wave_level, buffers.work);
    zel::abi::ntre(map_view.wrap_x, buffers.work);
    const int shake = shake_rows();
    if (map_view.presentation_effect != 0) zel::abi::nipwb(map_view.presentation_effect, kScreenHeight, buffers.work);
    else if (shake != 0) compose_shaken(shake);
    else zel::abi::nipwa(0, kScreenHeight, buffers.work);
    zel::abi::wtime(10);
    frames_presented++;
    fade_in(fade_ticks);
    count_down_shake();
}

void draw_world_frame(int fade_ticks) {
    globals.frame_parity = int16_t(globals.frame_parity ^ 1);
    zel::abi::cleartre();
    if (globals.in_battle) {
        upper_layer.draw_battle_frames(1, 0);
        // A frame shown all the same: a script that keeps drawing it is
        // held to its frame bound as on the map.
        frames_presented++;
        return;
    }
    zel::abi::clsmen(buffers.work, kCellMarkBytes / 2);
    add_object_figures();
    add_party_figures();
    queue_covering_tiles();
    present_world_frame(fade_ticks);
}

}  // namespace zel::game
