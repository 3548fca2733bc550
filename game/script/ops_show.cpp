// Presentation, sound and general operations. The pixel and palette work is
// the map view's (fades, pictures, dissolves) and the engine's; these fix
// what each operation hands them and in which order.
//
// Operations that show many frames count them as presented frames, so the
// interpreter's bounds see a script that plays them in a loop as one that
// shows something, and stop it after an hour like any other.
#include "game/script/ops_show.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "common/common.h"
#include "game/battle/battle.h"
#include "game/core/dialogs.h"
#include "game/core/engine.h"
#include "game/core/music.h"
#include "game/core/archives.h"
#include "game/core/objects.h"
#include "game/core/random.h"
#include "game/core/state.h"
#include "game/core/upper_layer.h"
#include "game/core/view.h"
#include "game/core/window.h"

namespace zel::game {

namespace {

// The palette table: day, night, fade and the scripts' working palette.
uint8_t* fade_palette() { return working.palettes + 1536; }
uint8_t* working_palette() { return working.palettes + 2304; }
uint8_t* other_palette() { return working.palettes + (globals.night ? 0 : 768); }
// Bytes of the table from a palette to its end: a ramp or colour number
// past the first palette reads the ones after it.
int32_t table_bytes_from(const uint8_t* palette) {
    return int32_t(working.palettes + sizeof working.palettes - palette);
}

// Ticks between frames for a speed: 100 / speed, halves to even; speeds
// below 1 are 10.
int frame_ticks(int speed) { return round_even(100.0 / (speed < 1 ? 10 : speed)); }

// The frames of one scrolling picture or cut-scene: the fade-in that runs
// while the screen is faded, one palette step a frame.
struct FadeIn {
    int steps = 0;
    void step() {
        if (!globals.screen_faded || steps >= 65) return;
        steps++;
        zel::abi::expate(fade_palette(), current_palette(), 768, steps);
        zel::abi::intpate(fade_palette());
    }
};

// Reads MGO.MKF entry s into a pool of sprite sets from its start; false
// when it is missing or does not fit.
bool load_sprite_into(void* pool, int32_t pool_bytes, int s) {
    read_sprite_entry(s);
    return unpack_into(pool, pool_bytes / 2, 0) > 0;
}

// A sprite set that cycles its frames: f starts at 0 and goes back to 0
// where the set's offset table ends (its zero word), or where the next
// frame would not be a sprite.
struct CyclingSprite {
    const uint8_t* set = nullptr;
    int32_t bytes = 0;
    int frame = 0;
    void lay(int x, int y) {
        int32_t size;
        const uint8_t* f = sprite_frame(set, bytes, frame, size);
        if (f) zel::abi::putipna(x, y, 0, 200, f, buffers.work, size);
        frame++;
        int32_t next_size;
        if (!sprite_frame(set, bytes, frame, next_size)) frame = 0;
    }
};

// The end of a frame of a scrolling or dissolving picture: the sprite's
// frame over it, the next fade step, the frame shown, the wait.
void present_picture_frame(CyclingSprite* sprite, FadeIn& fade, int ticks) {
    if (sprite) sprite->lay(0, 0);
    fade.step();
    zel::abi::nipwa(0, 200, buffers.work);
    zel::abi::wtime(ticks);
    frames_presented++;
}

const uint8_t* scene_sprite_bytes() { return reinterpret_cast<const uint8_t*>(buffers.scene_sprites); }

// FBP.MKF pictures p and p + 1, one under the other: a picture 320 wide
// and 400 high in the picture buffer.
void load_tall_picture(int p) {
    read_picture(p);
    read_entry("FBP.MKF", p + 1);
    if (last_entry_size > 0)
        zel::abi::unpak(buffers.work, buffers.picture + kWorkBytes, last_entry_size, kPictureBytes - kWorkBytes);
}

// The operations that show a presentation over the map: the scene music
// starts again and the map is read again when the scene is next entered.
void after_presentation() {
    globals.reload_flags = int16_t(globals.reload_flags | kReloadMusic);
    globals.loaded_map = 0;
}

}  // namespace

// ---- palettes, fades, day and night ------------------------------------------------------

void op_tint_palette(int16_t&, uint16_t&, int16_t& a1, int16_t&, int16_t&) {
    uint8_t* current = current_palette();
    if (a1 > 0) {
        zel::abi::fupate(a1 - 1, current, current, table_bytes_from(current));
        if (!globals.screen_faded) zel::abi::intpate(current);
        return;
    }
    // The screen fades into the slate ramp and stays in it: the picture is
    // recoloured to that hue and the palette set back.
    zel::abi::fupate(1, working_palette(), current, table_bytes_from(current));
    std::memcpy(fade_palette(), current, 768);
    for (int i = 0; i < 25; i++) {
        zel::abi::cvpate(fade_palette(), working_palette());
        zel::abi::intpate(fade_palette());
        zel::abi::wtime(8);
        frames_presented++;
    }
    zel::abi::rblk(0, 0, 319, 199, 16);
    zel::abi::intpate(current);
}

void op_fade_out(int16_t&, uint16_t&, int16_t& a1, int16_t&, int16_t&) {
    fade_out(a1 == 0 ? 1 : a1);
    frames_presented++;
}

void op_fade_in(int16_t&, uint16_t&, int16_t& a1, int16_t&, int16_t&) {
    fade_in(a1 == 0 ? 1 : a1);
    frames_presented++;
}

void op_set_day(int16_t&, uint16_t&, int16_t&, int16_t&, int16_t&) { globals.night = 0; }

void op_set_night(int16_t&, uint16_t&, int16_t&, int16_t&, int16_t&) { globals.night = -1; }

void op_day_night_fade(int16_t&, uint16_t&, int16_t& a1, int16_t&, int16_t&) {
    std::memcpy(fade_palette(), current_palette(), 768);
    const uint8_t* target = other_palette();
    for (int i = 0; i < 32; i++) {
        zel::abi::cvpate(fade_palette(), target);
        zel::abi::intpate(fade_palette());
        if (a1 > 0) {
            zel::abi::wtime(a1);
            frames_presented++;
        } else {
            if (script_frames_spent()) break;
            update_world(false);
            draw_world_frame(1);
        }
    }
    globals.night = globals.night ? 0 : -1;
    zel::abi::intpate(current_palette());
    globals.screen_faded = false;
}

void op_load_palette(int16_t&, uint16_t&, int16_t& a1, int16_t&, int16_t&) {
    load_palette(a1);
    if (!globals.screen_faded) zel::abi::intpate(current_palette());
}

void op_flash_colour(int16_t&, uint16_t&, int16_t& a1, int16_t& a2, int16_t& a3) {
    const int ticks = a2 == 0 ? 1 : a2;
    std::memcpy(fade_palette(), current_palette(), 768);
    std::memcpy(working_palette(), current_palette(), 768);
    zel::abi::corpate(a1, fade_palette(), table_bytes_from(fade_palette()));
    uint8_t* moving = a3 != 0 ? fade_palette() : working_palette();
    const uint8_t* target = a3 != 0 ? working_palette() : fade_palette();
    for (int i = 0; i < 63; i++) {
        zel::abi::cvpate(moving, target);
        zel::abi::intpate(moving);
        zel::abi::wtime(ticks);
        frames_presented++;
    }
}

void op_fade_world(int16_t&, uint16_t&, int16_t& a1, int16_t&, int16_t&) {
    const int step = a1 == 0 ? 1 : a1;
    globals.screen_faded = false;
    for (int c = step > 0 ? 0 : 64; c >= 0 && c <= 64; c += step) {
        if (script_frames_spent()) break;
        zel::abi::expate(fade_palette(), current_palette(), 768, c);
        zel::abi::intpate(fade_palette());
        update_world(false);
        draw_world_frame(0);
    }
    globals.screen_faded = step < 0;
}

// ---- pictures, the map view's backgrounds, dissolves, wave and shake -----------------------

void op_shake_screen(int16_t&, uint16_t&, int16_t& a1, int16_t& a2, int16_t&) {
    map_view.shake_timer = a1;
    map_view.shake_amplitude = a2 == 0 ? int16_t(4) : a2;
}

void op_set_wave(int16_t&, uint16_t&, int16_t& a1, int16_t& a2, int16_t&) {
    globals.wave_level = a1;
    globals.wave_speed = a2;
}

void op_dissolve(int16_t&, uint16_t&, int16_t& a1, int16_t& a2, int16_t&) {
    dissolve_to_scene(a1 < 1 ? 1 : a1, a2);
    frames_presented++;
}

void op_show_picture(int16_t&, uint16_t&, int16_t& a1, int16_t& a2, int16_t&) {
    show_picture(a1, a2);
    frames_presented++;
}

void op_capture_screen(int16_t&, uint16_t&, int16_t&, int16_t&, int16_t&) { zel::abi::pushscr(buffers.picture); }

void op_set_view(int16_t&, uint16_t&, int16_t& a1, int16_t& a2, int16_t& a3) {
    map_view.view_state = a1;
    map_view.wrap_x = map_view.wrap_y = 0;
    if (a1 == 0) {
        globals.loaded_map = 0;
        load_scene_map(globals.current_scene);
        redraw_background();
        map_view.view_state = kViewMap;
        return;
    }
    if (a2 < 0) {
        // The map as it stands becomes the target: drawn into the picture,
        // kept in the tile-set buffer, the picture put back. The tiles are
        // gone, so the map is read again at the next scene entry.
        uint8_t* keep = buffers.picture + kWorkBytes;
        std::memcpy(keep, buffers.picture, kWorkBytes);
        redraw_background();
        std::memcpy(buffers.tiles, buffers.picture, kWorkBytes);
        std::memcpy(buffers.picture, keep, kWorkBytes);
        globals.loaded_map = 0;
    } else if (a1 == 1) {
        read_picture(a2);
    } else {
        redraw_background();
        globals.loaded_map = 0;
        read_entry("FBP.MKF", a2);
        if (last_entry_size > 0) zel::abi::unpak(buffers.work, buffers.tiles, last_entry_size, kTileSetBytes);
    }
    map_view.wrap_x = map_view.wrap_y = 0;
    if (a1 == 2) {
        map_view.dissolve_speed = a3 == 0 ? int16_t(2) : a3;
        map_view.dissolve_counter = 0;
    }
}

// ---- animations and scrolling pictures --------------------------------------------------------

void op_load_animation(int16_t&, uint16_t&, int16_t& a1, int16_t&, int16_t&) {
    read_animation(a1);
    globals.reload_flags = int16_t(globals.reload_flags | kReloadRedrawOnly);
}

void op_play_animation(int16_t&, uint16_t&, int16_t& a1, int16_t& a2, int16_t& a3) {
    const int last = a2 < 1 ? 999 : a2;
    const int ticks = frame_ticks(a3);
    std::memcpy(buffers.screen_backup, buffers.picture, kWorkBytes);
    for (int k = a1; k <= last; k++) {
        int32_t size;
        const uint8_t* frame = animation_frame(k, size);
        if (!frame || script_frames_spent()) break;
        // The delta is expanded into the scene image, which is kept aside.
        int32_t n = zel::abi::unpak(frame, buffers.picture, size, kPictureBytes);
        zel::abi::rngput(buffers.picture, n);
        zel::abi::wtime(ticks);
        fade_in(1);
        count_down_shake();
        frames_presented++;
    }
    std::memcpy(buffers.picture, buffers.screen_backup, kWorkBytes);
}

void op_scroll_picture(int16_t&, uint16_t&, int16_t& a1, int16_t& a2, int16_t& a3) {
    const int ticks = frame_ticks(a3);
    load_tall_picture(a1);
    CyclingSprite sprite{scene_sprite_bytes(), int32_t(sizeof buffers.scene_sprites)};
    const bool with_sprite = a2 > 0 && load_sprite_into(buffers.scene_sprites, sizeof buffers.scene_sprites, a2);
    FadeIn fade;
    for (int r = 199; r >= 0 && !script_frames_spent(); r--) {
        zel::abi::clripna(0, r, 200, 320, 400, buffers.picture, buffers.work, kWorkBytes);
        present_picture_frame(with_sprite ? &sprite : nullptr, fade, ticks);
    }
    globals.screen_faded = false;
    after_presentation();
}

void op_animated_picture(int16_t&, uint16_t&, int16_t& a1, int16_t& a2, int16_t& a3) {
    const int ticks = frame_ticks(a3);
    // From the map as it is shown, with the picture's origin where the
    // target's is, so that the target comes out where it was drawn.
    if (map_view.view_state == kViewMap) redraw_background();
    map_view.wrap_x = map_view.wrap_y = 0;
    read_entry("FBP.MKF", a1);
    if (last_entry_size > 0) zel::abi::unpak(buffers.work, buffers.tiles, last_entry_size, kTileSetBytes);
    CyclingSprite sprite{scene_sprite_bytes(), int32_t(sizeof buffers.scene_sprites)};
    const bool with_sprite = a2 > 0 && load_sprite_into(buffers.scene_sprites, sizeof buffers.scene_sprites, a2);
    map_view.view_state = kViewDissolve;
    map_view.dissolve_speed = 1;
    map_view.dissolve_counter = 0;
    FadeIn fade;
    for (int i = 0; i < 100 && !script_frames_spent(); i++) {
        queue_covering_tiles();
        zel::abi::clripna(0, 0, 200, 320, 200, buffers.picture, buffers.work, kWorkBytes);
        present_picture_frame(with_sprite ? &sprite : nullptr, fade, ticks);
    }
    globals.screen_faded = false;
    after_presentation();
}

namespace {

// The cut-scene's two bands (frames 0 and 1 of its first sprite, side by
// side from x) and its figure (frame `frame` of the second, at height y).
void draw_cutscene_bands(int x) {
    int32_t size;
    if (const uint8_t* f = sprite_frame(scene_sprite_bytes(), sizeof buffers.scene_sprites, 0, size))
        zel::abi::putipna(0, x, 0, 200, f, buffers.work, size);
    if (const uint8_t* f = sprite_frame(scene_sprite_bytes(), sizeof buffers.scene_sprites, 1, size))
        zel::abi::putipna(0, x + 200, 0, 200, f, buffers.work, size);
}

void draw_cutscene_figure(int frame, int y) {
    int32_t size;
    if (const uint8_t* f = sprite_frame(buffers.tiles, sizeof buffers.tiles, frame, size))
        zel::abi::putipna(230, y, 0, 200, f, buffers.work, size);
}

}  // namespace

void op_cutscene(int16_t&, uint16_t&, int16_t&, int16_t&, int16_t&) {
    load_tall_picture(61);
    const bool bands = load_sprite_into(buffers.scene_sprites, sizeof buffers.scene_sprites, 571);
    const bool figure = load_sprite_into(buffers.tiles, sizeof buffers.tiles, 572);
    int row = 200, x = -400, y = 220, c = 0;
    for (int i = 0; i < 400 && !script_frames_spent(); i++) {
        if (i & 1) row--;
        zel::abi::clripna(0, row < 0 ? 0 : row, 200, 320, 400, buffers.picture, buffers.work, kWorkBytes);
        zel::abi::rripa(200, 2, buffers.work);
        if (bands) draw_cutscene_bands(x);
        if (x < 10) x++;
        const int previous = c;
        c = (c + 1) % 4;
        if (previous % 2 == 0 && y > 80) y--;
        if (figure) draw_cutscene_figure(c, y);
        if (i < 65) {
            zel::abi::expate(fade_palette(), current_palette(), 720, i + 1);
            zel::abi::intpate(fade_palette());
        }
        zel::abi::nipwa(0, 200, buffers.work);
        zel::abi::wtime(5);
        frames_presented++;
    }
    globals.screen_faded = false;
    after_presentation();
}

// ---- clips, music and sound -----------------------------------------------------------------

void op_end_game(int16_t&, uint16_t&, int16_t&, int16_t&, int16_t&) {
    for (int clip = 4; clip <= 6; clip++) zel::abi::PlayAvi(game_window(), clip, 1);
    end_game(0);
}

namespace {

// "Once" operands: 0 and 1 trade places, so that 0 (the usual value)
// repeats the piece; other values stay.
void swap_once(int16_t& once) {
    if (once == 0) once = 1;
    else if (once == 1) once = 0;
}

}  // namespace

void op_play_music(int16_t&, uint16_t&, int16_t& a1, int16_t& a2, int16_t&) {
    swap_once(a2);
    if (a1 != globals.scene_music || a1 == 0) play_music(a1, a2 & 1);
    globals.scene_music = a1;
}

void op_play_cd(int16_t&, uint16_t&, int16_t& a1, int16_t& a2, int16_t& a3) {
    swap_once(a3);
    play_cd_track(a1, a2, a3 == 1 ? 1 : 0);
}

void op_stop_music(int16_t&, uint16_t&, int16_t&, int16_t& a2, int16_t&) {
    if (a2 == 0) stop_cd();
    stop_midi();
    if (!globals.in_battle) globals.scene_music = 0;
}

void op_set_battle_music(int16_t&, uint16_t&, int16_t& a1, int16_t&, int16_t&) { globals.battle_music = a1; }

void op_set_battle_field(int16_t&, uint16_t&, int16_t& a1, int16_t&, int16_t&) { globals.battle_field = a1; }

void op_play_sound(int16_t&, uint16_t&, int16_t& a1, int16_t&, int16_t&) { play_sound(a1, 0); }

// ---- waits and the general operations ------------------------------------------------------------

void op_wait_key(int16_t&, uint16_t&, int16_t&, int16_t&, int16_t&) { wait_key(); }

void op_delay(int16_t&, uint16_t&, int16_t& a1, int16_t&, int16_t&) {
    zel::abi::delay1(10 * int32_t(a1));
    // Ten ticks are a world frame's time.
    if (a1 > 0) frames_presented += uint32_t(a1);
}

void op_fail(int16_t&, uint16_t&, int16_t&, int16_t&, int16_t&) { script_succeeded = 0; }

void op_nop(int16_t&, uint16_t&, int16_t&, int16_t&, int16_t&) {}

void op_random_skip(int16_t&, uint16_t& address, int16_t& a1, int16_t&, int16_t&) {
    address = uint16_t(address + int32_t(std::floor(a1 * random_unit())));
}

const uint8_t* animation_frame(int n, int32_t& size) {
    size = 0;
    const int64_t bytes = std::min<int64_t>(animation_size, int64_t(animation.size()));
    if (n < 0 || int64_t(n) * 4 + 8 > bytes) return nullptr;
    const int64_t from = zel::common::rd32(animation.data() + 4 * size_t(n));
    const int64_t to = zel::common::rd32(animation.data() + 4 * size_t(n) + 4);
    if (to - from < 1 || to > bytes) return nullptr;
    size = int32_t(to - from);
    return animation.data() + from;
}

}  // namespace zel::game
