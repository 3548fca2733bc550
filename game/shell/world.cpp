// Start-up, the title screen, the world loop, the window's timer and
// shutdown: the order in which everything else runs.
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include "common/common.h"

#include "game/battle/state.h"
#include "game/script/dialogs.h"
#include "game/script/script.h"
#include "game/shell/engine.h"
#include "game/shell/archives.h"
#include "game/shell/dump.h"
#include "game/shell/menus.h"
#include "game/shell/music.h"
#include "game/shell/objects.h"
#include "game/shell/options.h"
#include "game/shell/items.h"
#include "game/shell/saves.h"
#include "game/shell/status.h"
#include "game/shell/view.h"
#include "game/shell/world.h"
#include "game/state.h"

namespace zg {

uint8_t key_states[256];
uint8_t direction_keys[8];
long world_frames = 0;
long pause_count = 0, resume_count = 0;

static void* g_form = nullptr;

void* game_window() { return g_form; }
static std::mt19937_64 g_random;
static bool g_paused_timer = false;  // pause_game stopped the engine tick

static const char kCaption[] = "Vantaro WIN-95 \xe7\x89\x88";  // "Vantaro WIN-95 版"

double random_unit() { return double(g_random() >> 11) * 0x1.0p-53; }

void seed_random(uint64_t seed) { g_random.seed(seed); }

int32_t round_even(double v) { return int32_t(std::nearbyint(v)); }

// ---- window events --------------------------------------------------------------

void pause_game() {
    if (G.display_up) {
        eng::StopApp(1);
        g_paused_timer = true;
        pause_music();
    }
    G.paused = true;
    pause_count++;
}

void resume_game() {
    if (g_paused_timer) {
        eng::StopApp(0);
        g_paused_timer = false;
    }
    resume_music();
    G.paused = false;
    resume_count++;
}

// The form's 1000 ms timer.
static void timer_event() {
    if (!eng::zel_form_is_active(g_form)) {
        if (!G.paused) pause_game();
        return;
    }
    if (G.paused) resume_game();
    keep_music_looping();
}

static void process_window_events(bool wait) {
    int bits = eng::zel_form_pump(g_form, wait ? 1 : 0);
    if (bits & ZEL_FORM_CLOSE) shutdown_game();
    if ((bits & ZEL_FORM_PAINT) && G.paused) resume_game();
    if (bits & ZEL_FORM_TIMER) timer_event();
}

// ---- runs that can no longer go on -------------------------------------------------

// What the game is doing, for the message of a run that waits for ever.
enum class Stage { StartUp, Title, SceneEntry, World };
static Stage g_stage = Stage::StartUp;

// The routine's bare name (the compiler may give "int zg::vertical_menu(int, ...)"),
// and what the player sees of the routines that wait most.
static std::string routine_name(const char* where) {
    static const char* const kSeen[][2] = {
        {"wait_key_with_cursor", "a dialog"},    {"ask_two_choices", "a question"},
        {"vertical_menu", "a menu"},             {"choose_save_slot", "the saved-game chooser"},
        {"show_status", "the status screen"},    {"command_menu", "the battle command menu"},
        {"op_wait_key", "a script's key wait"},  {"target_loop", "the battle target choice"},
    };
    std::string name = where;
    name = name.substr(0, name.find('('));
    size_t cut = name.find_last_of(" :");
    if (cut != std::string::npos) name = name.substr(cut + 1);
    for (const auto& seen : kSeen)
        if (name == seen[0]) return name + " (" + seen[1] + ")";
    return name;
}

// A headless run gets its keys from the key script alone: once nothing in it
// can end the wait, the run would wait for ever. It ends at once, saying
// where it stopped.
[[noreturn]] static void end_stuck_run(const std::string& waiting, int32_t frame) {
    std::string where;
    switch (g_stage) {
    case Stage::StartUp: where = "at start-up"; break;
    case Stage::Title: where = "on the title screen"; break;
    case Stage::SceneEntry: where = "at the entry of scene " + std::to_string(G.current_scene); break;
    case Stage::World: where = "in scene " + std::to_string(G.current_scene); break;
    }
    if (G.in_battle) where += ", in a battle";
    int32_t script = running_script_address();
    if (script >= 0) where += ", in the script at address " + std::to_string(script);
    std::string script_state = frame < 0 ? "has nothing more to press"
                                         : "waits for world frame " + std::to_string(frame) +
                                               ", which cannot start while the game waits";
    std::fprintf(stderr,
                 "zel: stuck at tick %u after %ld world frames: %s %s, and the key script %s "
                 "(ending with status %d)\n",
                 unsigned(eng::zel_host_clock() / 10), world_frames, waiting.c_str(), where.c_str(),
                 script_state.c_str(), kExitStuck);
    shut_down(kExitStuck);
}

void check_key_wait(const char* where) {
    int32_t frame = -1;
    if (eng::zel_host_keys_stalled(ZEL_WAIT_KEY, &frame))
        end_stuck_run(routine_name(where) + " waits for a key", frame);
}

// Game time spent waiting for the player (a key, or the window to come
// back), which a script's time bound leaves out.
static bool g_in_key_wait = false;

void yield_while_paused() {
    process_window_events(false);
    if (!G.paused) return;
    uint32_t t0 = eng::zel_host_clock();
    while (G.paused) {
        process_window_events(true);
        // A window that is back resumes the game at the timer's next tick.
        int32_t frame = -1;
        if (G.paused && !eng::zel_form_is_active(g_form) && eng::zel_host_keys_stalled(ZEL_WAIT_WINDOW, &frame))
            end_stuck_run("the game waits for its window to come back", frame);
    }
    if (!g_in_key_wait) player_wait_ms += eng::zel_host_clock() - t0;
}

int poll_key() {
    yield_while_paused();
    key_polls++;
    return eng::CKey(key_states);
}

int wait_key(const char* where) {
    G.last_key = 0;
    int key;
    uint32_t t0 = eng::zel_host_clock();
    g_in_key_wait = true;
    while ((key = poll_key()) == 0) check_key_wait(where);
    g_in_key_wait = false;
    player_wait_ms += eng::zel_host_clock() - t0;
    keys_taken++;
    G.last_key = int16_t(key);
    return key;
}

void wait_key_or_ticks(int n) {
    for (int i = 1; i <= n; i++) {
        if (poll_key() != 0) return;
        eng::wtime(1);
    }
}

// ---- start-up ------------------------------------------------------------------------

static void initialize_event() {
    if (O.has_seed) {
        seed_random(O.seed);
    } else {
        struct timeval tv;
        gettimeofday(&tv, nullptr);
        seed_random(uint64_t(tv.tv_sec) * 1000000u + uint64_t(tv.tv_usec));
    }
    // The defaults go in first, so a ZEL.INI shorter than 4 bytes keeps them
    // for the bytes it lacks: left as zeros they would give a party that
    // cannot move.
    static const uint8_t keypad[4] = {72, 80, 75, 77}, cursor[4] = {200, 208, 203, 205};
    std::memcpy(direction_keys, keypad, 4);
    eng::GetKeyDefine(direction_keys);
    for (int i = 0; i < 4; i++) direction_keys[4 + i] = direction_keys[i] == keypad[i] ? cursor[i] : 0;
    seed_fixed_tables();
    draw_target = nullptr;  // text and sprite output go to the screen
    animation.clear();
    animation_size = 0;
}

static void open_kept_files() {
    const char* names[5] = {"M.MSG", "RNG.MKF", "MGO.MKF", "F.MKF", "ABC.MKF"};
    int* handles[5] = {&H.msg, &H.rng, &H.mgo, &H.f, &H.abc};
    for (int i = 0; i < 5; i++) {
        *handles[i] = open_game_file(names[i], false);
        if (*handles[i] < 0) report_missing(names[i]);
    }
}

[[noreturn]] static void end_process(int status) {
    eng::zel_host_close();
    std::exit(status);
}

// Whether the folder holds any of the game's files: a folder without one
// is not a game folder at all, whereas a single missing file is reported
// where it is read and the game goes on.
static bool holds_game_files() {
    static const char* const kGameFiles[] = {"SSS.MKF", "DATA.MKF", "WORD.DAT", "M.MSG",  "PAT.MKF",
                                             "FBP.MKF", "MAP.MKF",  "GOP.MKF",  "MGO.MKF", "RNG.MKF",
                                             "F.MKF",   "ABC.MKF",  "BALL.MKF", "RGM.MKF", "FIRE.MKF"};
    for (const char* name : kGameFiles) {
        std::string path;
        if (zc::resolve_path(name, path)) return true;
    }
    return false;
}

static void start_up() {
    if (!getcwd(G.game_folder, 127)) G.game_folder[0] = '\0';
    G.game_folder[127] = '\0';
    G.paused = false;
    choose_save_folder();

    // "请放入 Vantaro for Windows 95 CD-ROM!": OK looks again, Cancel ends.
    static const char kInsertDisc[] = "\xe8\xaf\xb7\xe6\x94\xbe\xe5\x85\xa5 Vantaro for Windows 95 CD-ROM!";
    while (eng::InitCD() != 0) {
        if (eng::zel_message_box(kInsertDisc, "Error", ZEL_MB_OKCANCEL) != ZEL_ID_OK) {
            std::fprintf(stderr, "zel: the game disc was not found: give its folder with --disc DIR or "
                                 "`disc = DIR` in %s, or mount the disc\n",
                         settings_path().c_str());
            end_process(1);
        }
    }
    if (!holds_game_files()) {
        std::fprintf(stderr,
                     "zel: there is no game in %s (none of SSS.MKF, DATA.MKF, WORD.DAT, M.MSG...): give the "
                     "game folder with --data DIR, or play the demo with --demo\n",
                     G.game_folder);
        end_process(1);
    }

    initialize_event();
    g_form = eng::zel_form_create(kCaption);
    if (!g_form) end_process(1);
    eng::zel_form_show(g_form);
    yield_while_paused();

    eng::settimer();

    // Without a sound device the game runs silent: no effects, no music.
    G.sound_available = G.effects_available = eng::InitDSound(g_form) == 0;
    if (G.sound_available) {
        for (int n : {27, 28, 29, 30, 45, 212, 47}) eng::LoadDSound(n, 1);
    }
    G.music_on = G.effects_on = G.sound_available;

    if (eng::InitInput(nullptr, g_form) != 0) {
        eng::zel_form_destroy(g_form);
        eng::killtimer();
        eng::zel_message_box("DirectInput Initialize Error!", "Error", ZEL_MB_OK);
        end_process(1);
    }

    open_kept_files();
    load_tables();

    if (int16_t(eng::SetMode(g_form)) != 0) {
        eng::zel_form_destroy(g_form);
        eng::zel_message_box("DirectDraw Initialize Error!", "Error", ZEL_MB_OK);
        eng::killtimer();
        eng::ResetMode();
        eng::ShutdownDSound();
        end_process(1);
    }

    // The pointer has nothing to point at in the game's window.
    eng::zel_show_cursor(0);
    yield_while_paused();
    eng::ClrScr();
    G.display_up = true;

    eng::PlayAvi(g_form, 1, 0);
    eng::PlayAvi(g_form, 2, 0);

    G.screen_faded = false;
    fade_out(2);
    G.chase_factor = 1;
    G.chase_frames = 0;
    G.char_delay = 3;
    load_palette(0);
    play_music(4, 1);
}

// Returns when a game starts: true for a new game, false when a saved one
// was loaded.
static bool title_screen() {
    g_stage = Stage::Title;
    for (;;) {
        show_picture(2, 0);
        fade_in(1);
        B.menu_scratch[0] = 7, B.menu_scratch[1] = 8;
        B.menu_scratch[100] = B.menu_scratch[101] = 1;
        int choice = vertical_menu(0, 112, 84, -1, 2);
        G.reload_flags = kReloadRedrawOnly;
        // The first item and cancel start a new game.
        if (choice != 1) return true;
        int slot = choose_save_slot();
        if (slot < 0) continue;
        load_game(slot + 1);
        // An empty slot starts a new game too.
        if (loaded_counter <= 0) return true;
        G.reload_flags = int16_t(G.reload_flags | kReloadMusic);
        return false;
    }
}

static void new_game() {
    stop_midi();
    fade_out(1);
    eng::PlayAvi(g_form, 3, 0);
    G.next_scene = 1;
    G.reload_flags = int16_t(G.reload_flags | kReloadPartySprites | kReloadSceneObjects | kReloadEnterScript);
    for (int r = 0; r <= 4; r++) {
        for (int k = 0; k < kExperienceKinds; k++) {
            Experience& e = experience(k, r);
            int16_t level = role_attr(r, 6);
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

// The per-scene party reset.
void recompute_equipment() {
    for (auto& item : W.inventory) item.reserved = 0;
    std::memset(W.effects, 0, 490 * sizeof(int16_t));
    for (int slot = 0; slot <= G.party_last && slot < kPartySlots; slot++) {
        int role = W.party[slot].role;
        role_attr(role, 4) = 0;
        fighter(slot).sprite = role_attr(role, 1);
        fighter(slot).coop_magic = role_attr(role, 65);
        member_status(kStatusDoubleStrike, slot) = 0;
        for (int a = 11; a <= 16; a++) {
            int16_t equipped = role_attr(role, a);
            if (equipped <= 0) continue;
            int16_t member = int16_t(slot);
            run_script(member, reinterpret_cast<uint16_t&>(object(equipped).w[3]));
        }
    }
}

void enter_scene() {
    for (;;) {
        G.in_battle = false;
        party_step_x = party_step_y = 0;
        if (G.reload_flags & kReloadSavedGame) {
            load_game(current_slot);
        } else if (G.current_scene != G.next_scene) {
            G.wave_level = G.wave_speed = 0;
            if (G.current_scene > 0) store_scene_objects();
        }
        V.view_state = kViewMap;
        G.party_screen_x = 160;
        G.party_screen_y = 112;
        if (G.current_scene != G.next_scene) trace_scene_change(G.current_scene, G.next_scene);
        G.current_scene = G.next_scene;
        if (G.reload_flags & kReloadSceneObjects) load_scene_objects(G.current_scene);
        load_scene_map(G.current_scene);
        load_object_sprites();
        redraw_background();
        if (G.reload_flags & kReloadPartySprites) load_party_sprites();
        if (!(G.reload_flags & kReloadEnterScript)) break;
        G.reload_flags = int16_t(G.reload_flags & kReloadMusic);
        int16_t none = 0;
        g_stage = Stage::SceneEntry;
        run_script(none, scene(G.current_scene).enter_script);
        g_stage = Stage::World;
        if (G.current_scene == G.next_scene) break;
    }
    if (G.reload_flags & kReloadMusic) play_music(G.scene_music, 1);
    G.reload_flags = 0;
    recompute_equipment();
}

int16_t party_step_x = 0, party_step_y = 0;

// A step the party has begun: the viewport moves by the scroll step.
static int16_t pending_steps = 0;
static int16_t scroll_x = 0, scroll_y = 0;

void world_frame() {
    int16_t& dx = party_step_x;
    int16_t& dy = party_step_y;
    read_direction(dx, dy);
    G.reload_flags = 0;
    update_world(true);  // a touch trigger cancels the step
    if (G.reload_flags) return;
    eng::clsmen(B.work, kCellMarkBytes / 2);
    eng::cleartre();

    // The keys' step becomes a diagonal map step.
    if (dx == 0) dx = int16_t(-dy);
    if (dy == 0) dy = dx;
    if (dx != 0 && is_walkable(G.party_screen_x + G.viewport_x + 16 * dx, G.party_screen_y + G.viewport_y + 8 * dy, 0)) {
        scroll_x = int16_t(16 * dx);
        scroll_y = int16_t(8 * dy);
        pending_steps = 1;
    }
    G.party_direction = direction_of(G.party_direction, dx, dy);  // blocked or not
    prev_party_x = int16_t(G.viewport_x + G.party_screen_x);
    prev_party_y = int16_t(G.viewport_y + G.party_screen_y);
    V.prev_viewport_x = G.viewport_x;
    V.prev_viewport_y = G.viewport_y;
    if (pending_steps <= 0) {
        stand_party();
    } else {
        G.viewport_x = int16_t(G.viewport_x + scroll_x);
        G.viewport_y = int16_t(G.viewport_y + scroll_y);
        clamp_viewport();
        // A step stopped by the edge in one axis does not slide along the other.
        if (G.viewport_x == V.prev_viewport_x) G.viewport_y = V.prev_viewport_y;
        if (G.viewport_y == V.prev_viewport_y) G.viewport_x = V.prev_viewport_x;
        lay_out_party();
        pending_steps--;
    }
    G.party_x = int16_t(G.viewport_x + G.party_screen_x);
    G.party_y = int16_t(G.viewport_y + G.party_screen_y);
    add_party_figures();
    add_object_figures();
    queue_covering_tiles();
    scroll_background();
    present_world_frame(1);
    switch (G.last_key) {
    case 1:
        main_menu();  // it redraws the background itself
        break;
    case 2:
        search();
        break;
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
    default:
        break;
    }
    G.frame_parity = int16_t(G.frame_parity ^ 1);
}

[[noreturn]] static void world_loop() {
    pending_steps = 0;
    g_stage = Stage::World;
    for (;;) {
        enter_scene();
        do {
            eng::zel_host_mark_frame(int32_t(world_frames));
            world_frame();
            world_frames++;
            if (O.frames >= 0 && world_frames >= O.frames) shutdown_game();
        } while (G.reload_flags == 0);
    }
}

void shutdown_game() { shut_down(0); }

void shut_down(int status) {
    if (!O.dump_state.empty() && !dump_state(O.dump_state)) {
        std::fprintf(stderr, "zel: cannot write the state dump %s: %s\n", O.dump_state.c_str(), std::strerror(errno));
        if (status == 0) status = 1;
    }
    // Frames or sound that could not be written were said when they failed.
    if (status == 0 && eng::zel_host_output_failed()) status = 1;
    close_game_file(H.abc);
    close_game_file(H.f);
    close_game_file(H.rng);
    close_game_file(H.mgo);
    animation.clear();
    animation.shrink_to_fit();
    animation_size = 0;
    eng::ShutdownDSound();
    close_cd();
    stop_midi();
    eng::killtimer();
    eng::ShutDownInput();
    eng::ResetMode();
    eng::zel_form_destroy(g_form);
    g_form = nullptr;
    end_process(status);
}

int game_main(int argc, char** argv) {
    int status = parse_options(argc, argv);
    if (status >= 0) return status;
    if (!O.engine.empty()) eng::set_library_path(O.engine.c_str());
    if (!eng::load_library()) return 1;
    if (O.trace_scripts == "-") {
        script_trace = stderr;
    } else if (!O.trace_scripts.empty()) {
        script_trace = std::fopen(O.trace_scripts.c_str(), "w");
        if (!script_trace) {
            std::fprintf(stderr, "zel: cannot write the script trace %s\n", O.trace_scripts.c_str());
            return 1;
        }
    }
    // Asked-for output that cannot be written fails now, not after the run.
    std::string why;
    if (!O.dump_state.empty() && !zc::can_write_file(O.dump_state, why)) {
        std::fprintf(stderr, "zel: cannot write the state dump %s: %s\n", O.dump_state.c_str(), why.c_str());
        return 1;
    }
    if (!O.data_dir.empty() && chdir(O.data_dir.c_str()) != 0) {
        std::fprintf(stderr, "zel: cannot enter the game folder %s\n", O.data_dir.c_str());
        return 1;
    }
    ZelHostConfig host = {};
    host.headless = O.headless;
    host.mode = O.mode;
    host.scale = O.scale;
    host.fullscreen = O.fullscreen;
    host.capture_every = O.capture_every;
    host.capture_dir = O.capture_dir.empty() ? nullptr : O.capture_dir.c_str();
    host.capture_max_frames = O.capture_max_frames;
    host.capture_max_mb = O.capture_max_mb;
    host.keys_file = O.keys_file.empty() ? nullptr : O.keys_file.c_str();
    host.font_file = O.font.empty() ? nullptr : O.font.c_str();
    host.codepage = O.codepage.c_str();
    host.gamepad = O.gamepad.c_str();
    host.audio_capture = O.audio_capture.empty() ? nullptr : O.audio_capture.c_str();
    host.soundfont = O.soundfont.empty() ? nullptr : O.soundfont.c_str();
    host.disc_dir = O.disc_dir.empty() ? nullptr : O.disc_dir.c_str();
    if (eng::zel_host_open(&host) != 0) {
        std::fprintf(stderr, "zel: %s\n", eng::zel_host_error());
        return 1;
    }
    start_up();
    if (title_screen()) new_game();
    world_loop();
}

}  // namespace zg
