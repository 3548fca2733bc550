// SDL start-up, the game's window (its form), window events, the form's
// 1000 ms timer, message boxes.
#include <SDL.h>
#include <signal.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "common/common.h"

#include "common/logo.h"
#include "common/words.h"
#include "engine/platform/platform_internal.h"
#include "engine/zel.h"

namespace zel::platform {

static Config g_config;
static bool g_open = false;

struct Form {
    SDL_Window* window = nullptr;
    bool shown = false;
    bool focused = true;
    bool minimised = false;
    uint64_t next_timer_ms = 1000;
};

static Form* g_form = nullptr;

const Config& config() { return g_config; }
bool is_open() { return g_open; }
SDL_Window* form_window(Form* form) { return form ? form->window : nullptr; }

// ---- SIGINT and SIGTERM ------------------------------------------------------
// The handler only notes the signal; the game thread ends the process at its
// next wait (a key poll, a tick, a window pump), so nothing is left half
// written. A second signal, or one that comes while a message box waits for
// an answer, ends the process at once.
static volatile std::sig_atomic_t g_signal = 0;
static volatile std::sig_atomic_t g_in_message_box = 0;
static struct sigaction g_old_int, g_old_term;
static bool g_handlers = false;
static std::thread::id g_game_thread;

extern "C" void note_signal(int sig) {
    if (g_signal != 0 || g_in_message_box) _exit(128 + sig);
    g_signal = sig;
}

static void catch_signals() {
    struct sigaction sa = {};
    sa.sa_handler = note_signal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    // A signal the starting shell ignores (a background job's SIGINT) stays ignored.
    for (auto [sig, old] : {std::pair{SIGINT, &g_old_int}, std::pair{SIGTERM, &g_old_term}}) {
        sigaction(sig, nullptr, old);
        if (old->sa_handler != SIG_IGN) sigaction(sig, &sa, nullptr);
    }
    g_handlers = true;
    g_game_thread = std::this_thread::get_id();
}

static void release_signals() {
    if (!g_handlers) return;
    sigaction(SIGINT, &g_old_int, nullptr);
    sigaction(SIGTERM, &g_old_term, nullptr);
    g_handlers = false;
}

void end_if_signalled() {
    if (g_signal == 0 || std::this_thread::get_id() != g_game_thread) return;
    int sig = g_signal;
    std::fprintf(stderr, "zel: ended by %s\n", sig == SIGINT ? "SIGINT" : "SIGTERM");
    close();
    std::exit(128 + sig);
}

// Without a display SDL falls back to drivers that show nothing: a game
// played to nobody. Only a driver asked for by name may be one of those.
static bool shows_nothing(const char* driver) {
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    if (asked && *asked) return false;
    return !driver || std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0;
}

bool open(const Config& c, std::string& error) {
    if (g_open) return true;
    g_config = c;
    if (g_config.capture_every < 1) g_config.capture_every = 1;
    if (c.headless) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
        SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    }
    // The game's own handlers end it on SIGINT and SIGTERM (SDL's would
    // only post a quit event, which a headless run never reads).
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (!c.capture_dir.empty() && !zel::common::make_writable_folder(c.capture_dir, error)) {
        error = "cannot write frames to " + c.capture_dir + ": " + error;
        return false;
    }
    if (c.headless && !c.audio_capture.empty() && !zel::common::can_write_file(c.audio_capture, error)) {
        error = "cannot write the sound to " + c.audio_capture + ": " + error;
        return false;
    }
    if (SDL_Init(SDL_INIT_EVENTS | (c.headless ? 0 : SDL_INIT_VIDEO)) != 0) {
        error = SDL_GetError();
        if (!c.headless) error = "no display to show the game on (" + error + "); --headless plays without one";
        return false;
    }
    if (!c.headless && shows_nothing(SDL_GetCurrentVideoDriver())) {
        SDL_Quit();
        error =
            "no display to show the game on (DISPLAY and WAYLAND_DISPLAY are not set); "
            "--headless plays without one";
        return false;
    }
    // A game without its pad still plays from the keyboard.
    gamepad_open(c.gamepad);
    bindings_open(c.bindings);
    audio_set_volume(Channel::Music, c.music_volume);
    audio_set_volume(Channel::Effects, c.sound_volume);
    audio_set_volume(Channel::Disc, c.cd_volume);
    // The clock first: a key script counts its ticks from its loading.
    clock_reset();
    if (!keyscript_load(c.keys_file, error)) {
        gamepad_close();
        SDL_Quit();
        return false;
    }
    catch_signals();
    g_open = true;
    return true;
}

void close() {
    if (!g_open) return;
    clock_stop();
    midi_shutdown();
    speech_close();
    audio_close();
    video_close();
    if (g_form) form_destroy(g_form);
    gamepad_close();
    SDL_Quit();
    release_signals();
    g_open = false;
}

// The game's own icon on its window, for desktops that show the window's
// icon rather than the menu entry's.
static void set_window_icon(SDL_Window* window) {
    constexpr int kIconSize = 64;
    std::vector<uint8_t> rgba = zel::common::draw_logo(kIconSize);
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(rgba.data(), kIconSize, kIconSize, 32, kIconSize * 4,
                                                           SDL_PIXELFORMAT_RGBA32);
    if (!icon) return;
    SDL_SetWindowIcon(window, icon);
    SDL_FreeSurface(icon);
}

Form* form_create(const char* caption) {
    if (!g_open || g_form) return g_form;
    Form* f = new Form;
    if (!g_config.headless) {
        Uint32 flags = SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
        // The title names the port's options key, so a player finds them
        // without reading the manual.
        std::string title = std::string(caption) + " - " + _("F10: options");
        f->window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 640, 400, flags);
        if (!f->window) {
            std::fprintf(stderr, "zel: cannot create the window: %s\n", SDL_GetError());
            delete f;
            return nullptr;
        }
        set_window_icon(f->window);
    }
    f->next_timer_ms = clock_ms() + 1000;
    g_form = f;
    return f;
}

void form_show(Form* form) {
    if (!form) return;
    form->shown = true;
    if (form->window) {
        SDL_ShowWindow(form->window);
        SDL_RaiseWindow(form->window);
    }
}

void form_destroy(Form* form) {
    if (!form) return;
    if (form == g_form) {
        video_close();
        g_form = nullptr;
    }
    if (form->window) SDL_DestroyWindow(form->window);
    delete form;
}

void form_set_focus(bool focused) {
    if (g_form) g_form->focused = focused;
}

void form_set_minimised(bool minimised) {
    if (g_form) g_form->minimised = minimised;
}

static uint64_t g_presses = 0;
static bool g_close_posted = false;

uint64_t input_presses() { return g_presses; }
void note_input_press() { g_presses++; }
void form_post_close() { g_close_posted = true; }

// Window pixels per window coordinate (high-resolution screens).
static int g_pixel_ratio = 1;

static void note_pixel_ratio(Form* form) {
    int w = 0, pw = 0, h = 0;
    SDL_GetWindowSize(form->window, &w, &h);
    SDL_GetWindowSizeInPixels(form->window, &pw, &h);
    g_pixel_ratio = w > 0 && pw >= w ? pw / w : 1;
}

// A key press that the port may take for itself: F10 opens and closes the
// options, which take every key while open.
static void port_key(uint8_t code) {
    if (code == 0) return;
    if (overlay_is_open()) overlay_key(code);
    else if (code == 0x44) overlay_open();
}

// Scripted presses reach the overlay as a window's key presses do.
static void scripted_port_keys() {
    uint8_t presses[32];
    int n = keyscript_take_presses(presses, 32);
    for (int i = 0; i < n; i++) port_key(presses[i]);
}

static int port_events() {
    scripted_port_keys();
    if (overlay_is_open()) {
        int controls[16];
        int n = gamepad_presses(controls, 16);
        for (int i = 0; i < n && overlay_is_open(); i++) overlay_pad(controls[i]);
    } else if (gamepad_take_chord()) {
        overlay_open();
    }
    int bits = 0;
    // Opened or closed: the game looks at once whether to pause or go on.
    if (overlay_take_changed()) bits |= ZEL_FORM_TIMER;
    if (take_walk_keys_changed()) bits |= ZEL_FORM_KEYS;
    return bits;
}

static int handle_window_event(Form* form, const SDL_WindowEvent& e) {
    switch (e.event) {
    case SDL_WINDOWEVENT_CLOSE: return ZEL_FORM_CLOSE;
    case SDL_WINDOWEVENT_EXPOSED:
        if (overlay_is_open()) video_redraw();
        return ZEL_FORM_PAINT;
    case SDL_WINDOWEVENT_RESIZED: video_note_resized(e.data1, e.data2); return 0;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        note_pixel_ratio(form);
        if (overlay_is_open()) video_redraw();
        return 0;
    case SDL_WINDOWEVENT_FOCUS_GAINED: form->focused = true; return 0;
    case SDL_WINDOWEVENT_FOCUS_LOST: form->focused = false; return 0;
    case SDL_WINDOWEVENT_MINIMIZED: form->minimised = true; return 0;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED: form->minimised = false; return ZEL_FORM_PAINT;
    default: return 0;
    }
}

static void handle_key_down(const SDL_KeyboardEvent& key) {
    if (!key.repeat) g_presses++;
    // The overlay takes repeats too: a held arrow runs down its list.
    if (overlay_is_open() || !key.repeat) port_key(scan_code_of(key.keysym.scancode));
    if (key.keysym.scancode == SDL_SCANCODE_F12 && !key.repeat) video_screenshot();
    // F11 and Alt+Enter switch between window and full screen.
    bool switch_screen = key.keysym.scancode == SDL_SCANCODE_F11 ||
                         (key.keysym.scancode == SDL_SCANCODE_RETURN && (key.keysym.mod & KMOD_ALT));
    if (switch_screen && !key.repeat) video_toggle_fullscreen();
}

static int handle_event(Form* form, const SDL_Event& e) {
    switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
        if (e.button.button == SDL_BUTTON_LEFT || e.button.button == SDL_BUTTON_RIGHT) g_presses++;
        if (overlay_is_open() && e.button.button == SDL_BUTTON_LEFT)
            overlay_click(e.button.x * g_pixel_ratio, e.button.y * g_pixel_ratio);
        return 0;
    case SDL_MOUSEWHEEL: overlay_wheel(e.wheel.y); return 0;
    case SDL_CONTROLLERBUTTONDOWN: g_presses++; return 0;
    case SDL_QUIT: return ZEL_FORM_CLOSE;
    case SDL_WINDOWEVENT: return handle_window_event(form, e.window);
    case SDL_KEYDOWN: handle_key_down(e.key); return 0;
    default: return 0;
    }
}

int form_pump(Form* form, bool wait) {
    if (!g_open) return 0;
    end_if_signalled();
    int bits = 0;
    if (g_config.headless) {
        if (wait) clock_advance_virtual();
        keyscript_run();
    } else {
        SDL_Event e;
        if (wait && SDL_WaitEventTimeout(&e, 10) && form) bits |= handle_event(form, e);
        while (SDL_PollEvent(&e))
            if (form) bits |= handle_event(form, e);
        keyscript_run();
    }
    if (form) bits |= port_events();
    if (keyscript_wants_close() || g_close_posted) bits |= ZEL_FORM_CLOSE;
    if (form) {
        uint64_t now = clock_ms();
        if ((bits & ZEL_FORM_TIMER) || now >= form->next_timer_ms) {
            bits |= ZEL_FORM_TIMER;
            form->next_timer_ms = now + 1000;
        }
    }
    return bits;
}

bool form_active(Form* form) { return form && form->focused && !form->minimised && !overlay_is_open(); }

static bool g_cursor_wanted = true;  // what the game asked for

void cursor_show(bool show) {
    g_cursor_wanted = show;
    if (g_open && !g_config.headless) SDL_ShowCursor(show || overlay_is_open() ? SDL_ENABLE : SDL_DISABLE);
}

void cursor_show_for_overlay(bool open) {
    if (g_open && !g_config.headless) SDL_ShowCursor(open || g_cursor_wanted ? SDL_ENABLE : SDL_DISABLE);
}

int message_box(const char* text, const char* title, int buttons) {
    // Nobody can answer a question without a window: it is cancelled.
    int unanswered = buttons == ZEL_MB_OKCANCEL ? ZEL_ID_CANCEL : ZEL_ID_OK;
    if (g_config.headless || !g_open) {
        std::fprintf(stderr, "%s: %s\n", title, text);
        return unanswered;
    }
    SDL_MessageBoxButtonData ok = {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, ZEL_ID_OK, "OK"};
    SDL_MessageBoxButtonData cancel = {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, ZEL_ID_CANCEL, "Cancel"};
    SDL_MessageBoxButtonData list[2] = {ok, cancel};
    SDL_MessageBoxData data = {};
    data.flags = SDL_MESSAGEBOX_ERROR;
    data.window = g_form ? g_form->window : nullptr;
    data.title = title;
    data.message = text;
    data.numbuttons = buttons == ZEL_MB_OKCANCEL ? 2 : 1;
    data.buttons = list;
    int pressed = -1;
    g_in_message_box = 1;
    int shown = SDL_ShowMessageBox(&data, &pressed);
    g_in_message_box = 0;
    end_if_signalled();
    if (shown != 0) {
        std::fprintf(stderr, "%s: %s\n", title, text);
        return unanswered;
    }
    return pressed == ZEL_ID_OK ? ZEL_ID_OK : ZEL_ID_CANCEL;
}

}  // namespace zel::platform
