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

namespace zg {

// The screen the view fills, in pixels.
constexpr int kScreenWidth = 320, kScreenHeight = 200;

MapView V;

static uint8_t* background() { return B.picture; }

void load_scene_map(int s) {
    int16_t map = scene(s).map;
    if (map == G.loaded_map) return;
    read_entry("MAP.MKF", map);
    if (last_entry_size > 0) eng::unpak(B.work, B.map, last_entry_size, kMapBytes);
    int fd = open_game_file("GOP.MKF", false);
    if (fd < 0) report_missing("GOP.MKF");
    V.tile_set_bytes = read_sized(fd, seek_entry(fd, map), B.tiles, sizeof B.tiles);
    close_game_file(fd);
    G.loaded_map = map;
}

uint8_t* current_palette() { return W.palettes + (G.night ? kPaletteBytes : 0); }

static uint8_t* fade_palette() { return W.palettes + 2 * kPaletteBytes; }

void fade_out(int ticks) {
    if (G.screen_faded) return;
    G.screen_faded = true;
    if (ticks > 0) {
        for (int n = 63; n >= 5; n--) {
            eng::expate(fade_palette(), current_palette(), kPaletteBytes, n);
            eng::intpate(fade_palette());
            eng::wtime(ticks);
        }
    }
    eng::expate(fade_palette(), current_palette(), kPaletteBytes, 0);
    eng::intpate(fade_palette());
}

void fade_in(int ticks) {
    if (!G.screen_faded) return;
    G.screen_faded = false;
    if (ticks > 0) {
        for (int n = 6; n <= 63; n++) {
            eng::expate(fade_palette(), current_palette(), kPaletteBytes, n);
            eng::intpate(fade_palette());
            eng::wtime(ticks);
        }
    }
    eng::intpate(current_palette());
}

void dissolve_to_picture(int ticks, int steps, int count) {
    eng::pushscr(B.second_backup);
    for (int i = 0; i <= steps; i++) {
        // A script past its time bound shows the picture at once.
        if (upper_layer.script_frames_spent()) break;
        int o = F.dissolve_order[i % 6];
        if (i > 5)
            eng::adpic(B.second_backup, B.picture, count, o);
        else
            eng::adpic0(B.second_backup, B.picture, count, o);
        eng::popscr6a(B.second_backup, o, count);
        eng::wtime(ticks);
        count_down_shake();
    }
    eng::popscr(B.picture);
}

void show_picture(int picture, int ticks) {
    std::memcpy(B.screen_backup, B.picture, kWorkBytes);
    if (picture < 0)
        std::memset(B.picture, 0, kWorkBytes);
    else
        read_picture(picture);
    if (ticks != 0)
        dissolve_to_picture(ticks, 95, 10672);
    else
        eng::popscr(B.picture);
    std::memcpy(B.picture, B.screen_backup, kWorkBytes);
}

// ---- the background picture --------------------------------------------------------

// Tile n of the tile set and the bytes from it to the end of the set.
static bool tile_sprite(int n, const uint8_t*& sprite, int32_t& size) {
    int32_t bytes = V.tile_set_bytes;
    if (n < 0 || 2 * n + 2 > bytes) return false;
    int32_t offset = 2 * (B.tiles[2 * n] | (B.tiles[2 * n + 1] << 8));
    if (offset >= bytes) return false;
    sprite = B.tiles + offset;
    size = bytes - offset;
    return true;
}

static void draw_tile(int n, int x, int y) {
    const uint8_t* sprite;
    int32_t size;
    if (tile_sprite(n, sprite, size)) eng::putp(x, y, sprite, background(), 0, 0, size);
}

void redraw_background() {
    eng::exmyll(200);
    eng::vwindow(0, 0, 319, 199);
    V.wrap_x = V.wrap_y = 0;
    V.prev_viewport_x = G.viewport_x;
    V.prev_viewport_y = G.viewport_y;
    int16_t h = 0, x = G.viewport_x, y = G.viewport_y;
    eng::exrij(&h, &x, &y);
    eng::vmap(x, y, h, B.map, B.tiles, background(), V.tile_set_bytes);
}

void draw_map_area(int l, int t, int r, int b, int wx, int wy) {
    eng::vwindow(l, t, r, b);
    int c0 = wx / 32, c1 = (wx + r - l + 16) / 32, x_start = l - wx % 32 - 16;
    int y0 = wy / 16, y1 = (wy + b - t + 8) / 16;
    int y = t - wy % 16 - 8;
    for (int row = y0; row <= y1; row++) {
        for (int h = 0; h < 2; h++, y += 8) {
            for (int c = c0; c <= c1; c++) {
                int x = x_start + 16 * h + 32 * (c - c0);
                int32_t lower, upper;
                eng::exgop(B.map, h, c, row, &lower, &upper);
                draw_tile(lower, x, y);
                if (upper != 0) draw_tile(upper - 1, x, y);
            }
        }
    }
}

void step_viewport(int dx, int dy) {
    const int16_t px = G.viewport_x, py = G.viewport_y;
    G.viewport_x = int16_t(G.viewport_x + dx);
    G.viewport_y = int16_t(G.viewport_y + dy);
    eng::ffxy(&G.viewport_x, &G.viewport_y, kViewportMaxX, kViewportMaxY);
    if (G.viewport_x == px) G.viewport_y = py;
    if (G.viewport_y == py) G.viewport_x = px;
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
    const int px = V.prev_viewport_x, py = V.prev_viewport_y, vx = G.viewport_x, vy = G.viewport_y;
    const int ox0 = V.wrap_x, oy0 = V.wrap_y;
    const int ox = wrap(ox0 + vx - px, kScreenWidth), oy = wrap(oy0 + vy - py, kScreenHeight);
    V.wrap_x = int16_t(ox);
    V.wrap_y = int16_t(oy);
    if (V.view_state != kViewMap) return;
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
    eng::vwindow(0, 0, 319, 199);
}

// ---- figures and covering tiles --------------------------------------------------------

void add_figure(int screen_x, int screen_y, int lift, int who, int frame, bool is_object) {
    const int16_t* pool;
    int32_t pool_words, set;
    if (is_object) {
        if (!in_range(who, kSceneObjectsMax + 1)) return;
        pool = B.scene_sprites;
        pool_words = kSceneSpriteWords;
        set = B.scene_objects[who].sprite_offset;
    } else {
        if (!in_range(who, kPartySlots)) return;
        pool = B.party_sprites;
        pool_words = kPartySpriteWords;
        set = W.party[who].sprite_offset;
    }
    // A frame the set does not have (an object turned to a direction its
    // set has no frames for) shows nothing.
    if (set < 0 || set >= pool_words) return;
    int32_t size;
    const uint8_t* sprite =
        sprite_frame(reinterpret_cast<const uint8_t*>(pool + set), 2 * (pool_words - set), frame, size);
    if (!sprite) return;
    const int width = zc::rd16(sprite), height = zc::rd16(sprite + 2);

    const int d = is_object ? 9 : 10, c = is_object ? 2 : 6;
    eng::addtre(screen_x - width / 2, screen_y + lift + d, lift + c, sprite, size);
    if (V.view_state != kViewMap || lift > 71) return;

    // The cells around the foot whose tiles stand in front of its line.
    int16_t base = int16_t(screen_y + G.viewport_y);
    int16_t h = 0, x = int16_t(screen_x + G.viewport_x), y = base;
    eng::exrij(&h, &x, &y);
    uint8_t* marks = B.work;
    // The cells lie above the foot and across the width; a sprite's header
    // can claim 65535 x 65535, so the rows and columns are kept to the ones
    // whose marks (with the neighbours below) can fall on the map.
    const int top = std::max(y - (height + 15) / 16, -1), bottom = std::min<int>(y, kMapRows - 1);
    const int left = std::max(x - width / 64, -1), right = std::min(x + width / 64, kMapColumns);
    for (int i = top; i <= bottom; i++) {
        for (int j = left; j <= right; j++) {
            eng::exbb(base, h, j, i, B.map, marks);
            eng::exbb(base, h, j - 1, i, B.map, marks);
            eng::exbb(base, h, j + 1, i, B.map, marks);
            if (h == 1) {
                eng::exbb(base, 0, j + 1, i + 1, B.map, marks);
                eng::exbb(base, 0, j, i + 1, B.map, marks);
            } else {
                eng::exbb(base, 1, j, i, B.map, marks);
                eng::exbb(base, 1, j - 1, i, B.map, marks);
            }
        }
    }
}

void add_party_figures() {
    for (int slot = 0; slot <= G.party_last + G.follower_count && slot < kPartySlots; slot++) {
        const PartyMember& m = W.party[slot];
        add_figure(m.x, m.y, G.party_layer, slot, m.frame, false);
    }
}

void add_object_figures() {
    static const int16_t kThreeFrameWalk[4] = {0, 1, 0, 2};
    for (int i = 1; i <= G.scene_object_count && i <= kSceneObjectsMax; i++) {
        const SceneObject& o = B.scene_objects[i];
        if (o.state <= 0) continue;
        int sx = o.x - G.viewport_x, sy = o.y - G.viewport_y;
        if (sx < -64 || sx > 384 || sy < 0 || sy > 328 || o.sprite <= 0) continue;
        int frame;
        if (o.frames_per_direction == 3)
            frame = o.direction * 3 + (in_range(o.frame, 4) ? kThreeFrameWalk[o.frame] : o.frame);
        else
            frame = o.direction * o.frames_per_direction + o.frame;
        add_figure(sx, sy, 8 * o.layer, i, frame, true);
    }
}

void queue_covering_tiles() {
    if (V.view_state == kViewMap) {
        eng::exmap(G.viewport_x, G.viewport_y, B.map, B.work, B.tiles, V.tile_set_bytes);
        return;
    }
    if (V.view_state != kViewDissolve) return;
    if (V.dissolve_speed < 1) V.dissolve_speed = 1;
    if (V.dissolve_counter % V.dissolve_speed == 0) {
        int k = V.dissolve_counter / V.dissolve_speed;
        int offset = F.dissolve_order[k % 6];
        if (k > 95)
            V.view_state = kViewStill;
        else if (k >= 6)
            eng::adpic(background(), B.tiles, 10668, offset);
        else
            eng::adpic0(background(), B.tiles, 10668, offset);
    }
    V.dissolve_counter++;
}

// ---- the frame ---------------------------------------------------------------------------

void count_down_shake() {
    if (V.shake_timer <= 0) return;
    V.shake_timer--;
    if (V.shake_timer < 16) V.shake_amplitude = int16_t(V.shake_amplitude * 15 / 16);
}

int shake_rows() {
    if (V.shake_timer <= 0 || !(V.shake_timer & 1)) return 0;
    return V.shake_amplitude < -100 ? -100 : V.shake_amplitude > 100 ? 100 : V.shake_amplitude;
}

// Composes the frame onto the screen, moved down (or up) by the shake: the
// rows the frame leaves uncovered keep the frame before, which was not
// moved, so the picture jolts rather than showing a black band.
static void compose_shaken(int rows) {
    if (rows > 0) {
        eng::nipwa(rows, kScreenHeight - rows, B.work);
    } else {
        const int head = -rows * (V.wrap_x != 0 ? 20 : 10);  // row heads: one or two nodes a row
        eng::nipwa(0, kScreenHeight + rows, B.work + head);
    }
}

void present_world_frame(int fade_ticks) {
    eng::clripna(V.wrap_x, V.wrap_y, kScreenHeight, kScreenWidth, kScreenHeight, background(), B.work, kWorkBytes);
    G.wave_level = int16_t(G.wave_level + G.wave_speed);
    if (G.wave_level < 1 || G.wave_level > 255)
        G.wave_level = G.wave_speed = 0;
    else
        eng::rripa(kScreenHeight, G.wave_level, B.work);
    eng::ntre(V.wrap_x, B.work);
    const int shake = shake_rows();
    if (V.presentation_effect != 0)
        eng::nipwb(V.presentation_effect, kScreenHeight, B.work);
    else if (shake != 0)
        compose_shaken(shake);
    else
        eng::nipwa(0, kScreenHeight, B.work);
    eng::wtime(10);
    frames_presented++;
    fade_in(fade_ticks);
    count_down_shake();
}

void draw_world_frame(int fade_ticks) {
    G.frame_parity = int16_t(G.frame_parity ^ 1);
    eng::cleartre();
    if (G.in_battle) {
        upper_layer.draw_battle_frames(1, 0);
        // A frame shown all the same: a script that keeps drawing it is
        // held to its frame bound as on the map.
        frames_presented++;
        return;
    }
    eng::clsmen(B.work, kCellMarkBytes / 2);
    add_object_figures();
    add_party_figures();
    queue_covering_tiles();
    present_world_frame(fade_ticks);
}

}  // namespace zg
