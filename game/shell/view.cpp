// The map view's screen transitions: palette fades, full-screen pictures
// and the dissolve. The background picture is the first 64,000 bytes of the
// picture buffer.
#include <cstring>

#include "game/shell/engine.h"
#include "game/shell/archives.h"
#include "game/shell/view.h"
#include "game/state.h"

namespace zg {

void load_scene_map(int s) {
    int16_t map = scene(s).map;
    if (map == G.loaded_map) return;
    read_entry("MAP.MKF", map);
    if (last_entry_size > 0) eng::unpak(B.work, B.map, last_entry_size, kMapBytes);
    int fd = open_game_file("GOP.MKF", false);
    if (fd < 0) report_missing("GOP.MKF");
    read_sized(fd, seek_entry(fd, map), B.tiles, sizeof B.tiles);
    close_game_file(fd);
    G.loaded_map = map;
}

uint8_t* current_palette() { return W.palettes + (G.night ? 768 : 0); }

static uint8_t* fade_palette() { return W.palettes + 1536; }

void fade_out(int ticks) {
    if (G.screen_faded) return;
    G.screen_faded = true;
    if (ticks > 0) {
        for (int n = 63; n >= 5; n--) {
            eng::expate(fade_palette(), current_palette(), 768, n);
            eng::intpate(fade_palette());
            eng::wtime(ticks);
        }
    }
    eng::expate(fade_palette(), current_palette(), 768, 0);
    eng::intpate(fade_palette());
}

void fade_in(int ticks) {
    if (!G.screen_faded) return;
    G.screen_faded = false;
    if (ticks > 0) {
        for (int n = 6; n <= 63; n++) {
            eng::expate(fade_palette(), current_palette(), 768, n);
            eng::intpate(fade_palette());
            eng::wtime(ticks);
        }
    }
    eng::intpate(current_palette());
}

void dissolve_to_picture(int ticks, int steps, int count) {
    eng::pushscr(B.second_backup);
    for (int i = 0; i <= steps; i++) {
        int o = F.dissolve_order[i % 6];
        if (i > 5)
            eng::adpic(B.second_backup, B.picture, count, o);
        else
            eng::adpic0(B.second_backup, B.picture, count, o);
        eng::popscr6a(B.second_backup, o, count);
        eng::wtime(ticks);
        // Seam: count down the screen-shake timer.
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

void redraw_background() {
    eng::vwindow(0, 0, 319, 199);
    // Seam: draw the map's tiles at the viewport (map drawing).
}

void present_world_frame(int fade_ticks) {
    // Seam: compose the frame from the background's spans, the figures and
    // the covering tiles, with the wave (compositor). Until then the frame
    // is the background picture itself.
    eng::popscr(B.picture);
    eng::wtime(10);
    fade_in(fade_ticks);
}

}  // namespace zg
