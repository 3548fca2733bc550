// The keyboard as 256 key states by PC scan code (extended keys + 128), and
// the scripted input of headless runs.
//
// Key script: one event per line, `WHEN ACTION [KEY]`, '#' starts a comment.
//   WHEN    t<N>  at tick N (10 ms) since start
//           f<N>  when world frame N starts
//           +<N>  N ticks after the previous event
//           *<N>  from then on every N ticks, for ever (the next event
//                 does not wait for it; a tap needs N > 10 to be let go)
//   ACTION  down KEY | up KEY | tap KEY (down, up 10 ticks later)
//           focus-out | focus-in | minimise | restore | close
//           stop (the process stops itself as Ctrl+Z would stop it, for a
//           debugger or a benchmark to look at it; it goes on when continued)
//   KEY     an SDL key name (Return, Space, Escape, Up, Q, Keypad 8,
//           Left Ctrl...) or a scan code such as 0x1C
// Events fire in file order: each waits for the one before it.
#include <SDL.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

#include "engine/platform/platform_internal.h"
#include "engine/zel.h"

namespace zplat {

// ---- scan codes -------------------------------------------------------------
struct ScanMap {
    SDL_Scancode sdl;
    uint8_t code;
};

static const ScanMap kScanMap[] = {
    {SDL_SCANCODE_ESCAPE, 0x01}, {SDL_SCANCODE_1, 0x02}, {SDL_SCANCODE_2, 0x03},
    {SDL_SCANCODE_3, 0x04}, {SDL_SCANCODE_4, 0x05}, {SDL_SCANCODE_5, 0x06},
    {SDL_SCANCODE_6, 0x07}, {SDL_SCANCODE_7, 0x08}, {SDL_SCANCODE_8, 0x09},
    {SDL_SCANCODE_9, 0x0A}, {SDL_SCANCODE_0, 0x0B}, {SDL_SCANCODE_MINUS, 0x0C},
    {SDL_SCANCODE_EQUALS, 0x0D}, {SDL_SCANCODE_BACKSPACE, 0x0E}, {SDL_SCANCODE_TAB, 0x0F},
    {SDL_SCANCODE_Q, 0x10}, {SDL_SCANCODE_W, 0x11}, {SDL_SCANCODE_E, 0x12},
    {SDL_SCANCODE_R, 0x13}, {SDL_SCANCODE_T, 0x14}, {SDL_SCANCODE_Y, 0x15},
    {SDL_SCANCODE_U, 0x16}, {SDL_SCANCODE_I, 0x17}, {SDL_SCANCODE_O, 0x18},
    {SDL_SCANCODE_P, 0x19}, {SDL_SCANCODE_LEFTBRACKET, 0x1A}, {SDL_SCANCODE_RIGHTBRACKET, 0x1B},
    {SDL_SCANCODE_RETURN, 0x1C}, {SDL_SCANCODE_LCTRL, 0x1D}, {SDL_SCANCODE_A, 0x1E},
    {SDL_SCANCODE_S, 0x1F}, {SDL_SCANCODE_D, 0x20}, {SDL_SCANCODE_F, 0x21},
    {SDL_SCANCODE_G, 0x22}, {SDL_SCANCODE_H, 0x23}, {SDL_SCANCODE_J, 0x24},
    {SDL_SCANCODE_K, 0x25}, {SDL_SCANCODE_L, 0x26}, {SDL_SCANCODE_SEMICOLON, 0x27},
    {SDL_SCANCODE_APOSTROPHE, 0x28}, {SDL_SCANCODE_GRAVE, 0x29}, {SDL_SCANCODE_LSHIFT, 0x2A},
    {SDL_SCANCODE_BACKSLASH, 0x2B}, {SDL_SCANCODE_Z, 0x2C}, {SDL_SCANCODE_X, 0x2D},
    {SDL_SCANCODE_C, 0x2E}, {SDL_SCANCODE_V, 0x2F}, {SDL_SCANCODE_B, 0x30},
    {SDL_SCANCODE_N, 0x31}, {SDL_SCANCODE_M, 0x32}, {SDL_SCANCODE_COMMA, 0x33},
    {SDL_SCANCODE_PERIOD, 0x34}, {SDL_SCANCODE_SLASH, 0x35}, {SDL_SCANCODE_RSHIFT, 0x36},
    {SDL_SCANCODE_KP_MULTIPLY, 0x37}, {SDL_SCANCODE_LALT, 0x38}, {SDL_SCANCODE_SPACE, 0x39},
    {SDL_SCANCODE_CAPSLOCK, 0x3A}, {SDL_SCANCODE_F1, 0x3B}, {SDL_SCANCODE_F2, 0x3C},
    {SDL_SCANCODE_F3, 0x3D}, {SDL_SCANCODE_F4, 0x3E}, {SDL_SCANCODE_F5, 0x3F},
    {SDL_SCANCODE_F6, 0x40}, {SDL_SCANCODE_F7, 0x41}, {SDL_SCANCODE_F8, 0x42},
    {SDL_SCANCODE_F9, 0x43}, {SDL_SCANCODE_F10, 0x44}, {SDL_SCANCODE_NUMLOCKCLEAR, 0x45},
    {SDL_SCANCODE_SCROLLLOCK, 0x46}, {SDL_SCANCODE_KP_7, 0x47}, {SDL_SCANCODE_KP_8, 0x48},
    {SDL_SCANCODE_KP_9, 0x49}, {SDL_SCANCODE_KP_MINUS, 0x4A}, {SDL_SCANCODE_KP_4, 0x4B},
    {SDL_SCANCODE_KP_5, 0x4C}, {SDL_SCANCODE_KP_6, 0x4D}, {SDL_SCANCODE_KP_PLUS, 0x4E},
    {SDL_SCANCODE_KP_1, 0x4F}, {SDL_SCANCODE_KP_2, 0x50}, {SDL_SCANCODE_KP_3, 0x51},
    {SDL_SCANCODE_KP_0, 0x52}, {SDL_SCANCODE_KP_PERIOD, 0x53}, {SDL_SCANCODE_F11, 0x57},
    {SDL_SCANCODE_F12, 0x58}, {SDL_SCANCODE_KP_ENTER, 0x9C}, {SDL_SCANCODE_RCTRL, 0x9D},
    {SDL_SCANCODE_KP_DIVIDE, 0xB5}, {SDL_SCANCODE_PRINTSCREEN, 0xB7}, {SDL_SCANCODE_RALT, 0xB8},
    {SDL_SCANCODE_PAUSE, 0xC5}, {SDL_SCANCODE_HOME, 0xC7}, {SDL_SCANCODE_UP, 0xC8},
    {SDL_SCANCODE_PAGEUP, 0xC9}, {SDL_SCANCODE_LEFT, 0xCB}, {SDL_SCANCODE_RIGHT, 0xCD},
    {SDL_SCANCODE_END, 0xCF}, {SDL_SCANCODE_DOWN, 0xD0}, {SDL_SCANCODE_PAGEDOWN, 0xD1},
    {SDL_SCANCODE_INSERT, 0xD2}, {SDL_SCANCODE_DELETE, 0xD3}, {SDL_SCANCODE_LGUI, 0xDB},
    {SDL_SCANCODE_RGUI, 0xDC}, {SDL_SCANCODE_APPLICATION, 0xDD},
};

uint8_t scan_code_of(SDL_Scancode sc) {
    for (const auto& m : kScanMap)
        if (m.sdl == sc) return m.code;
    return 0;
}

std::string key_name(uint8_t code) {
    for (const auto& m : kScanMap)
        if (m.code == code) return SDL_GetScancodeName(m.sdl);
    char hex[8];
    std::snprintf(hex, sizeof hex, "0x%02X", code);
    return hex;
}

// ---- keyboard device --------------------------------------------------------
static bool g_keyboard = false;
static bool g_injecting = false;
static uint8_t g_injected[256];

// ---- keys the port keeps for itself ------------------------------------------
// F11 and Alt+Enter switch full screen and F12 takes a screenshot: the game
// never sees them. Alt is also a menu key of the game, and the first half
// of Alt+Enter (and of the desktop's Alt+Tab): an Alt press reaches the
// game when Alt is let go without another key pressed while it was down,
// as a tap. The watch sees every key event as SDL queues it, so a press
// between two polls of the game still counts.
struct AltKey {
    SDL_Scancode sdl;
    bool down = false;
    bool combined = false;  // another key went down while it was
    bool tap = false;       // let go alone, not yet seen by the game
};
static AltKey g_alts[] = {{SDL_SCANCODE_LALT}, {SDL_SCANCODE_RALT}};
// Return and keypad Enter pressed with Alt: kept from the game until let go.
static bool g_enter_kept[2] = {false, false};
// An Alt that SDL reports down as the window gets the focus back was
// pressed elsewhere (Alt+Tab back to the game): letting it go is no tap.
static uint32_t g_focus_gained_ms = 0;
constexpr uint32_t kRefocusMs = 100;

static int enter_index(SDL_Scancode sc) {
    return sc == SDL_SCANCODE_RETURN ? 0 : sc == SDL_SCANCODE_KP_ENTER ? 1 : -1;
}

static int SDLCALL watch_port_keys(void*, SDL_Event* e) {
    if (e->type == SDL_WINDOWEVENT) {
        if (e->window.event == SDL_WINDOWEVENT_FOCUS_LOST || e->window.event == SDL_WINDOWEVENT_FOCUS_GAINED)
            for (AltKey& a : g_alts) a.tap = false, a.combined = true;
        if (e->window.event == SDL_WINDOWEVENT_FOCUS_GAINED) g_focus_gained_ms = SDL_GetTicks();
        return 1;
    }
    if (e->type != SDL_KEYDOWN && e->type != SDL_KEYUP) return 1;
    const SDL_Scancode sc = e->key.keysym.scancode;
    const bool pressed = e->type == SDL_KEYDOWN;
    bool alt_down = false;
    for (AltKey& a : g_alts) {
        if (a.sdl == sc) {
            if (pressed && !a.down)
                a.combined = SDL_GetTicks() - g_focus_gained_ms < kRefocusMs;
            if (!pressed && a.down && !a.combined) a.tap = true;
            a.down = pressed;
        }
        alt_down |= a.down;
    }
    const bool is_alt = sc == SDL_SCANCODE_LALT || sc == SDL_SCANCODE_RALT;
    if (pressed && !e->key.repeat && !is_alt)
        for (AltKey& a : g_alts)
            if (a.down) a.combined = true;
    if (int i = enter_index(sc); i >= 0) {
        if (pressed && alt_down) g_enter_kept[i] = true;
        if (!pressed) g_enter_kept[i] = false;
    }
    return 1;
}

// F10 opens the port's options: the game never sees it either.
constexpr uint8_t kOptionsKey = 0x44;

// Keys held when the options overlay closed: the game sees them only once
// they have been let go, so that the key that closed it (Esc, Enter, B)
// does not act in the game too.
static bool g_swallow_next = false;
static uint8_t g_swallowed[256];

void keyboard_swallow_held() { g_swallow_next = true; }

// The state SDL gives a key, as far as the game may see it.
static bool game_sees(SDL_Scancode sc, bool down) {
    if (sc == SDL_SCANCODE_F10 || sc == SDL_SCANCODE_F11 || sc == SDL_SCANCODE_F12) return false;
    if (int i = enter_index(sc); i >= 0) return down && !g_enter_kept[i];
    for (AltKey& a : g_alts) {
        if (a.sdl != sc) continue;
        bool tap = a.tap;
        a.tap = false;
        return tap;
    }
    return down;
}

bool keyboard_open() {
    g_keyboard = is_open();
    if (g_keyboard && !config().headless) SDL_AddEventWatch(watch_port_keys, nullptr);
    return g_keyboard;
}

void keyboard_close() {
    if (g_keyboard && !config().headless) SDL_DelEventWatch(watch_port_keys, nullptr);
    g_keyboard = false;
}

void keyboard_inject(const uint8_t* raw) {
    g_injecting = raw != nullptr;
    if (raw) std::memcpy(g_injected, raw, 256);
}

void keyboard_read(uint8_t raw[256]) {
    if (g_injecting) {
        std::memcpy(raw, g_injected, 256);
        return;
    }
    std::memset(raw, 0, 256);
    if (!g_keyboard) return;
    end_if_signalled();
    // A key poll is a wait: in headless runs one tick of game time passes.
    if (config().headless)
        clock_wait();
    else
        keyscript_run();
    uint8_t physical[256];
    std::memcpy(physical, keyscript_keys(), sizeof physical);
    physical[kOptionsKey] = 0;
    if (!config().headless) {
        // Menus poll the keyboard in a tight loop; a millisecond's rest keeps
        // them from taking a whole processor without anyone noticing the delay.
        SDL_Delay(1);
        SDL_PumpEvents();
        int count = 0;
        const Uint8* state = SDL_GetKeyboardState(&count);
        for (const auto& m : kScanMap)
            if (int(m.sdl) < count && game_sees(m.sdl, state[m.sdl] != 0)) physical[m.code] = 1;
    }
    apply_bindings(physical, raw);
    gamepad_read(raw);
    if (g_swallow_next) {
        std::memcpy(g_swallowed, raw, sizeof g_swallowed);
        g_swallow_next = false;
    }
    for (int i = 0; i < 256; i++) {
        if (!raw[i]) g_swallowed[i] = 0;
        if (g_swallowed[i]) raw[i] = 0;
    }
    if (overlay_is_open()) std::memset(raw, 0, 256);
}

// ---- key script ---------------------------------------------------------------
enum class When { Tick, Frame, After, Every };
enum class Action { Down, Up, Tap, FocusOut, FocusIn, Minimise, Restore, Close, Capture, Stop, PadDown, PadUp, PadTap, PadAxis };

struct ScriptEvent {
    When when;
    uint64_t value;
    Action action;
    uint8_t key;
    std::string name;  // of a capture
    int control = 0;   // pad button or axis
    int amount = 0;    // pad axis position
};

static std::vector<ScriptEvent> g_events;
static size_t g_next = 0;
static uint64_t g_last_fire_tick = 0;
static uint64_t g_base_tick = 0;  // t<N> counts from here: the script's loading
static int g_frame = -1;
static uint8_t g_keys[256];
// Taps still held: tick of release, and the key (below 256) or the pad
// button (256 + button).
static std::vector<std::pair<uint64_t, int>> g_releases;
static bool g_close_requested = false;
// Events of *<N>: the event's index and the tick it fires next.
static std::vector<std::pair<size_t, uint64_t>> g_repeaters;

bool parse_key(const std::string& name, uint8_t& code) {
    if (name.size() > 2 && name[0] == '0' && (name[1] == 'x' || name[1] == 'X')) {
        unsigned long v = std::strtoul(name.c_str() + 2, nullptr, 16);
        if (v == 0 || v > 255) return false;
        code = uint8_t(v);
        return true;
    }
    SDL_Scancode sc = SDL_GetScancodeFromName(name.c_str());
    if (sc == SDL_SCANCODE_UNKNOWN) return false;
    code = scan_code_of(sc);
    return code != 0;
}

static uint64_t now_tick() { return clock_ms() / 10; }

// F12: in windows the key's event takes the screenshot, in scripts this.
constexpr uint8_t kScreenshotKey = 0x58;

bool keyscript_load(const std::string& path, std::string& error) {
    g_events.clear();
    g_next = 0;
    g_base_tick = g_last_fire_tick = now_tick();
    g_frame = -1;
    g_releases.clear();
    g_repeaters.clear();
    g_close_requested = false;
    std::memset(g_keys, 0, sizeof g_keys);
    if (path.empty()) return true;
    std::ifstream in(path);
    if (!in) {
        error = "cannot read the key script " + path;
        return false;
    }
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        number++;
        size_t hash = line.find('#');
        if (hash != std::string::npos) line.erase(hash);
        std::istringstream ls(line);
        std::string when, action;
        if (!(ls >> when)) continue;
        ls >> action;
        std::string key;
        std::getline(ls, key);
        size_t a = key.find_first_not_of(" \t\r"), b = key.find_last_not_of(" \t\r");
        key = a == std::string::npos ? "" : key.substr(a, b - a + 1);
        auto bad = [&](const std::string& why) {
            error = path + ":" + std::to_string(number) + ": " + why;
            return false;
        };
        ScriptEvent ev{};
        if (when.size() < 2) return bad("expected t<N>, f<N> or +<N>, found '" + when + "'");
        char* end = nullptr;
        ev.value = std::strtoull(when.c_str() + 1, &end, 10);
        if (*end != '\0') return bad("bad time '" + when + "'");
        if (when[0] == 't')
            ev.when = When::Tick;
        else if (when[0] == 'f')
            ev.when = When::Frame;
        else if (when[0] == '+')
            ev.when = When::After;
        else if (when[0] == '*' && ev.value > 0)
            ev.when = When::Every;
        else
            return bad("expected t<N>, f<N>, +<N> or *<N> (N > 0), found '" + when + "'");
        bool needs_key = false;
        if (action == "down") ev.action = Action::Down, needs_key = true;
        else if (action == "up") ev.action = Action::Up, needs_key = true;
        else if (action == "tap") ev.action = Action::Tap, needs_key = true;
        else if (action == "focus-out") ev.action = Action::FocusOut;
        else if (action == "focus-in") ev.action = Action::FocusIn;
        else if (action == "minimise") ev.action = Action::Minimise;
        else if (action == "restore") ev.action = Action::Restore;
        else if (action == "close") ev.action = Action::Close;
        else if (action == "capture") ev.action = Action::Capture;
        else if (action == "stop") ev.action = Action::Stop;
        else if (action == "pad-down") ev.action = Action::PadDown;
        else if (action == "pad-up") ev.action = Action::PadUp;
        else if (action == "pad-tap") ev.action = Action::PadTap;
        else if (action == "pad-axis") ev.action = Action::PadAxis;
        else return bad("unknown action '" + action + "'");
        if (ev.action >= Action::PadDown) {
            // A button of SDL's game controller (a, b, dpup...), or an axis
            // (leftx, lefty, lefttrigger...) and its position.
            std::istringstream ks(key);
            std::string control;
            ks >> control;
            bool axis = false;
            if (!vpad_control(control, ev.control, axis)) return bad("no pad button or axis '" + control + "'");
            if (axis != (ev.action == Action::PadAxis))
                return bad(axis ? "'" + control + "' is an axis: pad-axis " + control + " POSITION"
                                : "'" + control + "' is a button: pad-down, pad-up or pad-tap");
            if (axis && !(ks >> ev.amount)) return bad("pad-axis " + control + " needs a position -32768..32767");
            std::string rest;
            if (ks >> rest) return bad("unexpected '" + rest + "'");
            g_events.push_back(ev);
            continue;
        }
        if (ev.action == Action::Capture) {
            if (key.empty() || key.find('/') != std::string::npos) return bad("capture needs a name without '/'");
            ev.name = key;
            g_events.push_back(ev);
            continue;
        }
        if (needs_key && !parse_key(key, ev.key)) return bad("unknown key '" + key + "'");
        if (!needs_key && !key.empty()) return bad("'" + action + "' takes no key");
        g_events.push_back(ev);
    }
    // A read that fails part-way ends the lines as the file's end would.
    if (in.bad()) {
        error = "cannot read the key script " + path + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

// Scripted key presses not yet seen by the port's own keys (a tap may come
// and go between two looks at the key state).
static uint8_t g_presses_kept[32];
static int g_presses_count = 0;

static void keep_press(uint8_t key) {
    if (!g_keys[key] && g_presses_count < int(sizeof g_presses_kept)) g_presses_kept[g_presses_count++] = key;
}

int keyscript_take_presses(uint8_t* out, int capacity) {
    int n = std::min(g_presses_count, capacity);
    std::memcpy(out, g_presses_kept, size_t(n));
    g_presses_count = 0;
    return n;
}

static void fire(const ScriptEvent& ev, uint64_t now) {
    switch (ev.action) {
    case Action::Down:
        keep_press(ev.key);
        note_input_press();
        if (ev.key == kScreenshotKey && !g_keys[ev.key]) video_screenshot();
        g_keys[ev.key] = 1;
        break;
    case Action::Up: g_keys[ev.key] = 0; break;
    case Action::Tap:
        keep_press(ev.key);
        note_input_press();
        if (ev.key == kScreenshotKey && !g_keys[ev.key]) video_screenshot();
        g_keys[ev.key] = 1;
        g_releases.push_back({now + 10, ev.key});
        break;
    case Action::FocusOut: form_set_focus(false); break;
    case Action::FocusIn: form_set_focus(true); break;
    case Action::Minimise: form_set_minimised(true); break;
    case Action::Restore: form_set_minimised(false); break;
    case Action::Close: g_close_requested = true; break;
    case Action::Capture: video_capture(ev.name); break;
    case Action::Stop: std::raise(SIGSTOP); break;
    case Action::PadDown:
        note_input_press();
        vpad_set(ev.control, false, 1);
        break;
    case Action::PadUp: vpad_set(ev.control, false, 0); break;
    case Action::PadTap:
        note_input_press();
        vpad_set(ev.control, false, 1);
        g_releases.push_back({now + 10, 256 + ev.control});
        break;
    case Action::PadAxis: vpad_set(ev.control, true, ev.amount); break;
    }
}

void keyscript_run() {
    uint64_t now = now_tick();
    for (size_t i = 0; i < g_releases.size();) {
        if (g_releases[i].first <= now) {
            int k = g_releases[i].second;
            if (k < 256)
                g_keys[k] = 0;
            else
                vpad_set(k - 256, false, 0);
            g_releases.erase(g_releases.begin() + long(i));
        } else {
            i++;
        }
    }
    for (auto& [index, next] : g_repeaters)
        if (now >= next) {
            fire(g_events[index], now);
            next = now + g_events[index].value;
        }
    while (g_next < g_events.size()) {
        const ScriptEvent& ev = g_events[g_next];
        bool due = false;
        switch (ev.when) {
        case When::Tick: due = now >= g_base_tick + ev.value; break;
        case When::Frame: due = g_frame >= 0 && uint64_t(g_frame) >= ev.value; break;
        case When::After: due = now >= g_last_fire_tick + ev.value; break;
        case When::Every: due = true; break;
        }
        if (!due) break;
        if (ev.when == When::Every) g_repeaters.push_back({g_next, now + ev.value});
        fire(ev, now);
        g_last_fire_tick = now;
        g_next++;
    }
}

const uint8_t* keyscript_keys() { return g_keys; }

// Whether a repeating event can end a wait: one for a key presses
// something, one for the window brings it back; either may close it.
static bool answers(Action action, ScriptWait wait) {
    if (action == Action::Close) return true;
    if (wait == ScriptWait::Window) return action == Action::FocusIn || action == Action::Restore;
    return action == Action::Down || action == Action::Tap || action == Action::PadDown ||
           action == Action::PadTap || action == Action::PadAxis;
}

bool keyscript_stalled(ScriptWait wait, int* frame) {
    if (frame) *frame = -1;
    if (!config().headless || g_injecting || g_close_requested) return false;
    for (const auto& [index, next] : g_repeaters)
        if (answers(g_events[index].action, wait)) return false;
    if (g_next >= g_events.size()) return true;
    // No world frame starts while the game waits: an event tied to a later
    // one never fires, nor do the events after it.
    const ScriptEvent& ev = g_events[g_next];
    if (ev.when != When::Frame || (g_frame >= 0 && uint64_t(g_frame) >= ev.value)) return false;
    if (frame) *frame = int(std::min<uint64_t>(ev.value, INT32_MAX));
    return true;
}

bool keyscript_wants_close() {
    if (g_close_requested) return true;
    if (!config().headless || g_next < g_events.size() || !g_repeaters.empty()) return false;
    return now_tick() > g_last_fire_tick + 360000;
}

void mark_frame(int frame) {
    g_frame = frame;
    keyscript_run();
}

}  // namespace zplat
