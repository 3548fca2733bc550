// Start-up, the title screen, the world loop and shutdown: the order in
// which everything else runs.
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "common/common.h"
#include "common/words.h"
#include "game/core/archives.h"
#include "game/core/dialogs.h"
#include "game/core/engine.h"
#include "game/core/items.h"
#include "game/core/menus.h"
#include "game/core/music.h"
#include "game/core/objects.h"
#include "game/core/party.h"
#include "game/core/random.h"
#include "game/core/state.h"
#include "game/core/status.h"
#include "game/core/view.h"
#include "game/script/script.h"
#include "game/shell/dump.h"
#include "game/shell/main_menu.h"
#include "game/shell/options.h"
#include "game/shell/saves.h"
#include "game/shell/world.h"

namespace zel::game {

// Passed to zel_form_create in start_up as the caption of the game window.
static const char kCaption[] = "Vantaro WIN-95 \xe7\x89\x88";  // "Vantaro WIN-95 版"

// ---- start-up ------------------------------------------------------------------------

static void initialize_event() {
    // A seed from the options is used as given. Without one, the seed is the wall-clock time in
    // microseconds: tv_sec 10 and tv_usec 250 give 10,000,250.
    if (options.has_seed) {
        seed_random(options.seed);
    } else {
        struct timeval tv;
        gettimeofday(&tv, nullptr);
        seed_random(uint64_t(tv.tv_sec) * 1000000u + uint64_t(tv.tv_usec));
    }
    read_direction_keys();
    draw_target = nullptr;  // text and sprite output go to the screen
    animation.clear();
    animation_size = 0;
}

// Opens the five files kept open for the whole run into their handles, pairing each name with the
// handle at the same index. A name that fails to open goes to report_missing, and the loop moves
// on to the next one.
static void open_kept_files() {
    const char* names[5] = {"M.MSG", "RNG.MKF", "MGO.MKF", "F.MKF", "ABC.MKF"};
    int* kept[5] = {&handles.msg, &handles.rng, &handles.mgo, &handles.f, &handles.abc};
    for (int i = 0; i < 5; i++) {
        *kept[i] = open_game_file(names[i], false);
        if (*kept[i] < 0) report_missing(names[i]);
    }
}

// Closes the host and then exits with the status. Every failing step of start_up and the end of
// shut_down come through here.
[[noreturn]] static void end_process(int status) {
    zel::abi::zel_host_close();
    std::exit(status);
}

// Whether the folder holds any of the game's files: a folder without one
// is not a game folder at all, whereas a single missing file is reported
// where it is read and the game goes on.
static bool holds_game_files() {
    // The loop stops at the first name resolve_path finds, so one present file is enough. The
    // resolved path itself is never used.
    static const char* const kGameFiles[] = {"SSS.MKF", "DATA.MKF", "WORD.DAT", "M.MSG",   "PAT.MKF",
                                             "FBP.MKF", "MAP.MKF",  "GOP.MKF",  "MGO.MKF", "RNG.MKF",
                                             "F.MKF",   "ABC.MKF",  "BALL.MKF", "RGM.MKF", "FIRE.MKF"};
    for (const char* name : kGameFiles) {
        std::string path;
        if (zel::common::resolve_path(name, path)) return true;
    }
    return false;
}

static void start_up() {
    // getcwd may write at most 127 bytes. On failure the folder is left empty, and byte 127 is set
    // either way so the buffer always ends in a terminator.
    if (!getcwd(globals.game_folder, 127)) globals.game_folder[0] = '\0';
    globals.game_folder[127] = '\0';
    globals.paused = false;
    choose_save_folder();

    // "请放入 Vantaro for Windows 95 CD-ROM!": OK looks again, Cancel ends.
    static const char kInsertDisc[] = "\xe8\xaf\xb7\xe6\x94\xbe\xe5\x85\xa5 Vantaro for Windows 95 CD-ROM!";
    // InitCD is tried again after each OK. Any other answer prints where the disc folder can be
    // given and ends with status 1, so the loop is left only once InitCD returns 0.
    while (zel::abi::InitCD() != 0) {
        if (zel::abi::zel_message_box(kInsertDisc, "Error", ZEL_MB_OKCANCEL) != ZEL_ID_OK) {
            std::fprintf(stderr,
                         _("zel: the game disc was not found: give its folder with --disc DIR or "
                           "`disc = DIR` in %s, or mount the disc\n"),
                         settings_path().c_str());
            end_process(1);
        }
    }
    // Runs only after the disc is found, and before any window exists. A folder holding none of
    // the listed files ends the run with status 1.
    if (!holds_game_files()) {
        std::fprintf(stderr,
                     _("zel: there is no game in %s (none of SSS.MKF, DATA.MKF, WORD.DAT, M.MSG...): give the "
                       "game folder with --data DIR, or play the demo with --demo\n"),
                     globals.game_folder);
        end_process(1);
    }

    initialize_event();
    // The window is made after seeding and reading the direction keys. A null window ends the run
    // with status 1.
    set_game_window(zel::abi::zel_form_create(kCaption));
    if (!game_window()) end_process(1);
    zel::abi::zel_form_show(game_window());
    yield_while_paused();

    // The timer starts here, so both failure paths below stop it with killtimer.
    zel::abi::settimer();

    // Without a sound device the game runs silent: no effects, no music.
    globals.sound_available = globals.effects_available = zel::abi::InitDSound(game_window()) == 0;
    if (globals.sound_available) {
        for (int n : {27, 28, 29, 30, 45, 212, 47}) zel::abi::LoadDSound(n, 1);
    }
    // Music and effects start switched on exactly when the sound device came up, so a machine
    // without one starts with both off.
    globals.music_on = globals.effects_on = globals.sound_available;

    // On an input failure, the window is destroyed and the timer stopped before the message box.
    // The run then ends with status 1.
    if (zel::abi::InitInput(nullptr, game_window()) != 0) {
        zel::abi::zel_form_destroy(game_window());
        zel::abi::killtimer();
        zel::abi::zel_message_box("DirectInput Initialize Error!", "Error", ZEL_MB_OK);
        end_process(1);
    }

    // The kept files and tables are read only after input has come up, and before the display mode
    // is set.
    open_kept_files();
    load_tables();

    // SetMode's result is cut to 16 bits, and any nonzero value counts as failure. The window,
    // timer, mode and sound are then undone before the run ends with status 1.
    if (int16_t(zel::abi::SetMode(game_window())) != 0) {
        zel::abi::zel_form_destroy(game_window());
        zel::abi::zel_message_box("DirectDraw Initialize Error!", "Error", ZEL_MB_OK);
        zel::abi::killtimer();
        zel::abi::ResetMode();
        zel::abi::ShutdownDSound();
        end_process(1);
    }

    // The pointer has nothing to point at in the game's window.
    zel::abi::zel_show_cursor(0);
    yield_while_paused();
    zel::abi::ClrScr();
    // Set only after the screen is cleared, once every device has come up.
    globals.display_up = true;

    zel::abi::PlayAvi(game_window(), 1, 0);
    zel::abi::PlayAvi(game_window(), 2, 0);

    // The flag is cleared before fade_out so the fade starts from a screen counted as shown.
    globals.screen_faded = false;
    fade_out(2);
    globals.chase_factor = 1;
    globals.chase_frames = 0;
    globals.char_delay = 3;
    load_palette(0);
    play_music(4, 1);
}

// Returns when a game starts: true for a new game, false when a saved one
// was loaded.
static bool title_screen() {
    game_stage = GameStage::Title;
    for (;;) {
        show_picture(2, 0);
        fade_in(1);
        buffers.menu_scratch[0] = 7, buffers.menu_scratch[1] = 8;
        buffers.menu_scratch[100] = buffers.menu_scratch[101] = 1;
        int choice = vertical_menu(0, 112, 84, -1, 2);
        globals.reload_flags = kReloadRedrawOnly;
        // The first item and cancel start a new game.
        if (choice != 1) return true;
        // A negative slot means the slot list was left, so the title picture is shown again and
        // the menu asked anew.
        int slot = choose_save_slot();
        if (slot < 0) continue;
        // load_game counts slots from 1, so the list's slot 0 loads slot 1.
        load_game(slot + 1);
        // An empty slot starts a new game too.
        if (loaded_counter <= 0) return true;
        // A loaded game keeps the redraw-only flag and adds the music bit, which enter_scene reads
        // to play the scene's music.
        globals.reload_flags = int16_t(globals.reload_flags | kReloadMusic);
        return false;
    }
}

static void new_game() {
    stop_midi();
    fade_out(1);
    zel::abi::PlayAvi(game_window(), 3, 0);
    // The three flags make enter_scene load the party sprites and the scene objects, and run the
    // enter script of scene 1.
    globals.next_scene = 1;
    globals.reload_flags =
        int16_t(globals.reload_flags | kReloadPartySprites | kReloadSceneObjects | kReloadEnterScript);
    // For roles 0 to 4, kind 0 starts at the role's level with no points. Every other kind starts
    // round_even(2 + 2u) levels higher with round_even(20·u2) points. With u = 0.5 at level 5, 2 +
    // 1 = 3 gives level 8; with u2 = 0.25 the points are 5.
    for (int r = 0; r <= 4; r++) {
        for (int k = 0; k < kExperienceKinds; k++) {
            Experience& e = experience(k, r);
            int16_t level = role_attr(r, kAttrLevel);
            if (k == 0) {
                e.level = level;
                e.points = 0;
            } else {
                double u = random_unit();
                double u2 = random_unit();
                e.level = int16_t(level + round_even(2 + 2 * u));
                e.points = round_even(20 * u2);
            }
        }
    }
}

// ---- the world --------------------------------------------------------------------------

void enter_scene() {
    // Repeats while an enter script sends the party elsewhere. The loop ends when no enter script
    // is due, or when the script leaves next_scene unchanged.
    for (;;) {
        globals.in_battle = false;
        party_step_x = party_step_y = 0;
        // A pending saved game is loaded in place of a scene change. Otherwise, leaving a scene
        // resets the wave, and the objects of the scene being left are stored unless current_scene
        // is 0 or below.
        if (globals.reload_flags & kReloadSavedGame) {
            load_game(current_slot);
        } else if (globals.current_scene != globals.next_scene) {
            globals.wave_level = globals.wave_speed = 0;
            if (globals.current_scene > 0) store_scene_objects();
        }
        map_view.view_state = kViewMap;
        globals.party_screen_x = 160;
        globals.party_screen_y = 112;
        // Traced before current_scene is overwritten, while both scenes are still known.
        if (globals.current_scene != globals.next_scene) trace_scene_change(globals.current_scene, globals.next_scene);
        globals.current_scene = globals.next_scene;
        if (globals.reload_flags & kReloadSceneObjects) load_scene_objects(globals.current_scene);
        load_scene_map(globals.current_scene);
        load_object_sprites();
        redraw_background();
        if (globals.reload_flags & kReloadPartySprites) load_party_sprites();
        if (!(globals.reload_flags & kReloadEnterScript)) break;
        // Every flag but the music bit is cleared before the script runs. So if the script moves
        // the party, the next pass loads objects, sprites or another script only when the script
        // set those flags again.
        globals.reload_flags = int16_t(globals.reload_flags & kReloadMusic);
        int16_t none = 0;
        game_stage = GameStage::SceneEntry;
        run_script(none, scene(globals.current_scene).enter_script);
        game_stage = GameStage::World;
        if (globals.current_scene == globals.next_scene) break;
    }
    // Only the music bit outlives the loop, so the music is played once, for the last scene
    // entered. All flags are then cleared.
    if (globals.reload_flags & kReloadMusic) play_music(globals.scene_music, 1);
    globals.reload_flags = 0;
    recompute_equipment();
}

// A step the party has begun: the viewport moves by the scroll step.
static int16_t pending_steps = 0;
// The scroll step of the step in progress, in pixels.
static int16_t scroll_x = 0, scroll_y = 0;

void world_frame() {
    // These step fields are zeroed by enter_scene on each entry, and read_direction fills them.
    int16_t& dx = party_step_x;
    int16_t& dy = party_step_y;
    read_direction(dx, dy);
    // Cleared so that any flag update_world sets means a reload or scene change. The frame then
    // ends at once, and world_loop leaves its inner loop to enter the scene.
    globals.reload_flags = 0;
    update_world(true);  // a touch trigger cancels the step
    if (globals.reload_flags) return;
    zel::abi::clsmen(buffers.work, kCellMarkBytes / 2);
    zel::abi::cleartre();

    // A turned step scrolls 16 pixels per unit across and 8 per unit down: (1, -1) scrolls by (16,
    // -8). pending_steps of 1 makes the move happen in this same frame.
    if (turn_party_to_step(dx, dy)) {
        scroll_x = int16_t(16 * dx);
        scroll_y = int16_t(8 * dy);
        pending_steps = 1;
    }
    // The party position and viewport are kept from before the move. The new party position is
    // then the viewport plus the screen position enter_scene set (160, 112).
    prev_party_x = int16_t(globals.viewport_x + globals.party_screen_x);
    prev_party_y = int16_t(globals.viewport_y + globals.party_screen_y);
    map_view.prev_viewport_x = globals.viewport_x;
    map_view.prev_viewport_y = globals.viewport_y;
    // The count drops from 1 to 0 after one scroll, so each step moves the viewport once.
    if (pending_steps <= 0) {
        stand_party();
    } else {
        step_viewport(scroll_x, scroll_y);
        lay_out_party();
        pending_steps--;
    }
    globals.party_x = int16_t(globals.viewport_x + globals.party_screen_x);
    globals.party_y = int16_t(globals.viewport_y + globals.party_screen_y);
    add_party_figures();
    add_object_figures();
    queue_covering_tiles();
    scroll_background();
    present_world_frame(1);
    // The key read this frame picks a screen. Each screen but the main menu is followed by a
    // background redraw. A choice of 1 in the two-choice question of key 14 ends the run with
    // status 0.
    switch (globals.last_key) {
    case 1:
        main_menu();  // it redraws the background itself
        break;
    case 2: search(); break;
    case 12:
        use_item_screen();
        redraw_background();
        break;
    case 13:
        equipment_screen();
        redraw_background();
        break;
    case 15:
        status_screens();
        redraw_background();
        break;
    case 16:
        magic_screen();
        redraw_background();
        break;
    case 14:
        if (ask_two_choices(0, 19) == 1) shutdown_game();
        redraw_background();
        break;
    default: break;
    }
    // Alternates 0 and 1 only on frames that get this far. A frame cut short by reload flags
    // leaves it as it was.
    globals.frame_parity = int16_t(globals.frame_parity ^ 1);
}

[[noreturn]] static void world_loop() {
    // Frames run until one sets reload flags, then the scene is entered again. The host is handed
    // world_frames before each frame. With options.frames of 0 or more, the run ends with status 0
    // once that many frames are done.
    pending_steps = 0;
    game_stage = GameStage::World;
    for (;;) {
        enter_scene();
        do {
            zel::abi::zel_host_mark_frame(int32_t(world_frames));
            world_frame();
            world_frames++;
            if (options.frames >= 0 && world_frames >= options.frames) shutdown_game();
        } while (globals.reload_flags == 0);
    }
}

void shutdown_game() { shut_down(0); }

void shut_down(int status) {
    // A failed dump turns status 0 into 1, while a nonzero status is kept. strerror(errno) is read
    // straight after the failed dump.
    if (!options.dump_state.empty() && !dump_state(options.dump_state)) {
        std::fprintf(stderr, "zel: cannot write the state dump %s: %s\n", options.dump_state.c_str(),
                     std::strerror(errno));
        if (status == 0) status = 1;
    }
    // Frames or sound that could not be written were said when they failed.
    if (status == 0 && zel::abi::zel_host_output_failed()) status = 1;
    // Files, sound, disc, music, timer, input, display mode and window are taken down before
    // end_process closes the host and exits.
    close_game_file(handles.abc);
    close_game_file(handles.f);
    close_game_file(handles.rng);
    close_game_file(handles.mgo);
    animation.clear();
    animation.shrink_to_fit();
    animation_size = 0;
    zel::abi::ShutdownDSound();
    close_cd();
    stop_midi();
    zel::abi::killtimer();
    zel::abi::ShutDownInput();
    zel::abi::ResetMode();
    zel::abi::zel_form_destroy(game_window());
    set_game_window(nullptr);
    end_process(status);
}

int game_main(int argc, char** argv) {
    int status = parse_options(argc, argv);
    // A status of 0 or more ends the run at once with that status; a negative one goes on.
    if (status >= 0) return status;
    if (!options.engine.empty()) zel::abi::set_library_path(options.engine.c_str());
    if (!zel::abi::load_library()) return 1;
    // "-" sends the trace to standard error, and any other name opens a file for writing. Failing
    // to open it ends with status 1 before the host opens.
    if (options.trace_scripts == "-") {
        script_trace = stderr;
    } else if (!options.trace_scripts.empty()) {
        script_trace = std::fopen(options.trace_scripts.c_str(), "w");
        if (!script_trace) {
            std::fprintf(stderr, _("zel: cannot write the script trace %s\n"), options.trace_scripts.c_str());
            return 1;
        }
    }
    // Asked-for output that cannot be written fails now, not after the run.
    std::string why;
    if (!options.dump_state.empty() && !zel::common::can_write_file(options.dump_state, why)) {
        std::fprintf(stderr, "zel: cannot write the state dump %s: %s\n", options.dump_state.c_str(), why.c_str());
        return 1;
    }
    // The data folder becomes the current folder before start_up, whose getcwd then records it as
    // the game folder.
    if (!options.data_dir.empty() && chdir(options.data_dir.c_str()) != 0) {
        std::fprintf(stderr, _("zel: cannot enter the game folder %s\n"), options.data_dir.c_str());
        return 1;
    }
    ZelHostConfig host = {};
    host.headless = options.headless;
    host.mode = options.mode;
    host.scale = options.scale;
    host.fullscreen = options.fullscreen;
    host.capture_every = options.capture_every;
    // Empty option strings become null pointers for the host. The codepage, gamepad, bindings and
    // language are passed as strings even when empty.
    host.capture_dir = options.capture_dir.empty() ? nullptr : options.capture_dir.c_str();
    host.capture_max_frames = options.capture_max_frames;
    host.capture_max_mb = options.capture_max_mb;
    host.keys_file = options.keys_file.empty() ? nullptr : options.keys_file.c_str();
    host.font_file = options.font.empty() ? nullptr : options.font.c_str();
    host.codepage = options.codepage.c_str();
    host.gamepad = options.gamepad.c_str();
    host.audio_capture = options.audio_capture.empty() ? nullptr : options.audio_capture.c_str();
    host.soundfont = options.soundfont.empty() ? nullptr : options.soundfont.c_str();
    host.disc_dir = options.disc_dir.empty() ? nullptr : options.disc_dir.c_str();
    // Held in a local so that port.settings_file points at live text while zel_host_open runs.
    const std::string settings_file = settings_path();
    ZelPortSettings port = {};
    port.settings_file = settings_file.c_str();
    port.music_volume = options.music_volume;
    port.sound_volume = options.sound_volume;
    port.cd_volume = options.cd_volume;
    port.shape = options.shape;
    port.window_width = options.window_width;
    port.window_height = options.window_height;
    port.bindings = options.bindings.c_str();
    port.language = options.language.c_str();
    port.speech = options.speech;
    host.port = &port;
    if (zel::abi::zel_host_open(&host) != 0) {
        std::fprintf(stderr, "zel: %s\n", zel::abi::zel_host_error());
        return 1;
    }
    // world_loop never returns, so the run ends through shut_down.
    start_up();
    if (title_screen()) new_game();
    world_loop();
}

}  // namespace zel::game
