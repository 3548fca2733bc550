// Game controllers as keys. SDL's game controller layer gives every pad the
// same named buttons; each button, the left stick and the two triggers are
// bound to PC scan codes, and a pressed control holds its key down in the
// raw keyboard state, so the game cannot tell a pad from the keyboard.
//
// The d-pad and the left stick are the game's four direction keys (those
// of Zel.ini, which the world walks by) together with the arrow keys (which
// menus move by); the stick gives one direction at a time. By default A is
// Enter, B and Start Esc, X E (items), Y F (magic), the shoulders W
// (equipment) and S (status), Back Q (quit).
//
// The setting is a list like "a:Space, b:Escape, x:E": an SDL button name,
// or lefttrigger/righttrigger, with a key name as in key scripts, a scan
// code 0xNN, up/down/left/right for a direction, or none. "off" ignores
// controllers altogether.
//
// Headless runs look only at SDL's virtual controllers, which key scripts
// drive (pad-down, pad-up, pad-tap, pad-axis), so a test never depends on
// a pad that happens to be plugged in.
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "engine/platform/platform_internal.h"

namespace zel::platform {

namespace {

// Controls: SDL's buttons, then the two triggers.
constexpr int kLeftTrigger = SDL_CONTROLLER_BUTTON_MAX;
constexpr int kRightTrigger = SDL_CONTROLLER_BUTTON_MAX + 1;
constexpr int kControls = SDL_CONTROLLER_BUTTON_MAX + 2;

// What a control stands for: a scan code, or one of the directions.
constexpr int kNone = 0;
constexpr int kDirection = 0x100;  // + 0 up, 1 down, 2 left, 3 right

constexpr int kStickThreshold = 16000;  // of 32767: about half way
constexpr int kMaxPads = 4;

int g_binding[kControls];
uint8_t g_direction_keys[4] = {0x48, 0x50, 0x4B, 0x4D};
const uint8_t kArrows[4] = {0xC8, 0xD0, 0xCB, 0xCD};
bool g_enabled = false;
// Back and Start together open the port's options: alone, each presses its
// key when it is let go, so that the game never sees the first half of the
// pair. `held` while down, `combined` once the other joined it, `tap` let
// go alone and to be shown to the game at its next read.
struct ChordButton {
    bool held = false, combined = false;
    int tap = 0;  // reads left that show the key down
};
ChordButton g_chord[2];  // Back, Start
bool g_chord_asked = false;
bool g_previous[kControls];  // the overlay's last look at the controls
// SDL's controller support is started: at once in a window, and in headless
// runs, which read only the key script's virtual controller, when that is
// first pressed (starting it scans the machine's devices).
bool g_started = false;
SDL_GameController* g_pads[kMaxPads] = {};
int g_known_devices = -1;

// The virtual controller of key scripts.
int g_virtual_index = -1;
SDL_Joystick* g_virtual = nullptr;

void default_bindings() {
    for (int& b : g_binding) b = kNone;
    g_binding[SDL_CONTROLLER_BUTTON_DPAD_UP] = kDirection + 0;
    g_binding[SDL_CONTROLLER_BUTTON_DPAD_DOWN] = kDirection + 1;
    g_binding[SDL_CONTROLLER_BUTTON_DPAD_LEFT] = kDirection + 2;
    g_binding[SDL_CONTROLLER_BUTTON_DPAD_RIGHT] = kDirection + 3;
    g_binding[SDL_CONTROLLER_BUTTON_A] = 0x1C;  // Enter: search, confirm
    g_binding[SDL_CONTROLLER_BUTTON_B] = 0x01;  // Esc: menu, cancel
    g_binding[SDL_CONTROLLER_BUTTON_START] = 0x01;
    g_binding[SDL_CONTROLLER_BUTTON_X] = 0x12;              // E: items
    g_binding[SDL_CONTROLLER_BUTTON_Y] = 0x21;              // F: magic
    g_binding[SDL_CONTROLLER_BUTTON_LEFTSHOULDER] = 0x11;   // W: equipment
    g_binding[SDL_CONTROLLER_BUTTON_RIGHTSHOULDER] = 0x1F;  // S: status
    g_binding[SDL_CONTROLLER_BUTTON_BACK] = 0x10;           // Q: quit
}

// A control by name: SDL's button names, and the triggers.
int control_of(const std::string& name) {
    if (name == "lefttrigger") return kLeftTrigger;
    if (name == "righttrigger") return kRightTrigger;
    SDL_GameControllerButton b = SDL_GameControllerGetButtonFromString(name.c_str());
    return b == SDL_CONTROLLER_BUTTON_INVALID ? -1 : int(b);
}

bool binding_of(const std::string& name, int& out) {
    static const char* const kDirections[4] = {"up", "down", "left", "right"};
    for (int d = 0; d < 4; d++)
        if (SDL_strcasecmp(name.c_str(), kDirections[d]) == 0) return out = kDirection + d, true;
    if (SDL_strcasecmp(name.c_str(), "none") == 0) return out = kNone, true;
    uint8_t code = 0;
    if (!parse_key(name, code)) return false;
    out = code;
    return true;
}

bool parse_setting(const std::string& setting, std::string& error) {
    default_bindings();
    std::stringstream list(setting);
    std::string item;
    while (std::getline(list, item, ',')) {
        size_t a = item.find_first_not_of(" \t"), b = item.find_last_not_of(" \t");
        if (a == std::string::npos) continue;
        item = item.substr(a, b - a + 1);
        size_t colon = item.find(':');
        if (colon == std::string::npos) return error = "'" + item + "' is not BUTTON:KEY", false;
        std::string button = item.substr(0, colon), key = item.substr(colon + 1);
        int control = control_of(button);
        if (control < 0) return error = "no pad button '" + button + "'", false;
        int bound = 0;
        if (!binding_of(key, bound)) {
            error = "no key '" + key + "' for ";
            error += button;
            return false;
        }
        g_binding[control] = bound;
    }
    return true;
}

bool start_controllers() {
    if (g_started) return true;
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        std::fprintf(stderr, "zel: no game controllers: %s\n", SDL_GetError());
        return false;
    }
    // Controllers are read when the keyboard is: no events pile up unread.
    SDL_GameControllerEventState(SDL_IGNORE);
    SDL_JoystickEventState(SDL_IGNORE);
    g_started = true;
    return true;
}

void close_pads() {
    for (auto& p : g_pads) {
        if (p) SDL_GameControllerClose(p);
        p = nullptr;
    }
}

// Opens the controllers that came and forgets those that went.
void rescan() {
    for (auto& p : g_pads)
        if (p && !SDL_GameControllerGetAttached(p)) {
            SDL_GameControllerClose(p);
            p = nullptr;
        }
    int n = SDL_NumJoysticks();
    if (n == g_known_devices) return;
    g_known_devices = n;
    for (int i = 0; i < n; i++) {
        if (!SDL_IsGameController(i)) continue;
        if (config().headless && !SDL_JoystickIsVirtual(i)) continue;
        SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(i);
        bool open = false;
        for (auto* p : g_pads)
            if (p && SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(p)) == id) open = true;
        if (open) continue;
        for (auto& p : g_pads)
            if (!p) {
                p = SDL_GameControllerOpen(i);
                break;
            }
    }
}

bool pad_holds(SDL_GameController* p, int control) {
    if (control < SDL_CONTROLLER_BUTTON_MAX) return SDL_GameControllerGetButton(p, SDL_GameControllerButton(control));
    auto axis = control == kLeftTrigger ? SDL_CONTROLLER_AXIS_TRIGGERLEFT : SDL_CONTROLLER_AXIS_TRIGGERRIGHT;
    return SDL_GameControllerGetAxis(p, axis) > kStickThreshold;
}

// Whether any open controller holds the control down.
bool control_down(int control) {
    return std::any_of(std::begin(g_pads), std::end(g_pads),
                       [&](SDL_GameController* p) { return p && pad_holds(p, control); });
}

// Notes Back and Start; true when `control` is one of them (then it presses
// its key only as a tap after being let go alone).
bool chord_button(int control, bool down) {
    int i = control == SDL_CONTROLLER_BUTTON_BACK ? 0 : control == SDL_CONTROLLER_BUTTON_START ? 1 : -1;
    if (i < 0) return false;
    ChordButton& me = g_chord[i];
    ChordButton& other = g_chord[1 - i];
    if (down && !me.held) {
        me.combined = other.held;
        if (other.held && !other.combined) {
            other.combined = true;
            g_chord_asked = true;
        }
    }
    if (!down && me.held && !me.combined) me.tap = 2;
    me.held = down;
    return true;
}

void press(int binding, uint8_t raw[256]) {
    if (binding >= kDirection) {
        raw[g_direction_keys[binding - kDirection]] = 1;
        raw[kArrows[binding - kDirection]] = 1;
    } else if (binding != kNone) {
        raw[binding] = 1;
    }
}

}  // namespace

bool gamepad_open(const std::string& setting) {
    g_enabled = false;
    g_known_devices = -1;
    if (setting == "off") return true;
    std::string error;
    if (!parse_setting(setting, error)) {
        std::fprintf(stderr, "zel: gamepad setting: %s; the pad keeps its usual buttons\n", error.c_str());
        default_bindings();
    }
    g_enabled = config().headless || start_controllers();
    return g_enabled;
}

void gamepad_close() {
    if (!g_enabled) return;
    close_pads();
    if (g_virtual) SDL_JoystickClose(g_virtual);
    g_virtual = nullptr;
    if (g_virtual_index >= 0) SDL_JoystickDetachVirtual(g_virtual_index);
    g_virtual_index = -1;
    if (g_started) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    g_started = false;
    g_enabled = false;
}

void gamepad_set_direction_keys(const uint8_t keys[4]) { std::memcpy(g_direction_keys, keys, 4); }

// Back and Start: a tap of either alone is a press of its key; the two
// together open the options.
static void read_chord_buttons(uint8_t raw[256]) {
    for (int i = 0; i < 2; i++) {
        int control = i == 0 ? SDL_CONTROLLER_BUTTON_BACK : SDL_CONTROLLER_BUTTON_START;
        chord_button(control, control_down(control));
        if (g_chord[i].tap > 0) {
            // Down for one read, up at the next: a press the game sees.
            if (g_chord[i].tap == 2) press(g_binding[control], raw);
            g_chord[i].tap--;
        }
    }
}

static void read_pad(SDL_GameController* p, uint8_t raw[256]) {
    for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; b++)
        if (b != SDL_CONTROLLER_BUTTON_BACK && b != SDL_CONTROLLER_BUTTON_START &&
            SDL_GameControllerGetButton(p, SDL_GameControllerButton(b)))
            press(g_binding[b], raw);
    if (SDL_GameControllerGetAxis(p, SDL_CONTROLLER_AXIS_TRIGGERLEFT) > kStickThreshold)
        press(g_binding[kLeftTrigger], raw);
    if (SDL_GameControllerGetAxis(p, SDL_CONTROLLER_AXIS_TRIGGERRIGHT) > kStickThreshold)
        press(g_binding[kRightTrigger], raw);
    // The left stick walks like the d-pad, one way at a time: the axis
    // it leans along most. Two directions held together stop the party,
    // and a thumb seldom pushes exactly along an axis.
    int x = SDL_GameControllerGetAxis(p, SDL_CONTROLLER_AXIS_LEFTX);
    int y = SDL_GameControllerGetAxis(p, SDL_CONTROLLER_AXIS_LEFTY);
    if (std::abs(x) > kStickThreshold || std::abs(y) > kStickThreshold) {
        int pad = std::abs(x) > std::abs(y)
                      ? (x < 0 ? SDL_CONTROLLER_BUTTON_DPAD_LEFT : SDL_CONTROLLER_BUTTON_DPAD_RIGHT)
                      : (y < 0 ? SDL_CONTROLLER_BUTTON_DPAD_UP : SDL_CONTROLLER_BUTTON_DPAD_DOWN);
        press(g_binding[pad], raw);
    }
}

void gamepad_read(uint8_t raw[256]) {
    if (!g_enabled || !g_started) return;
    SDL_GameControllerUpdate();
    rescan();
    read_chord_buttons(raw);
    for (auto* p : g_pads)
        if (p) read_pad(p, raw);
}

// ---- the options overlay's view of the controls --------------------------------------

bool gamepad_take_chord() {
    bool asked = g_chord_asked;
    g_chord_asked = false;
    return asked;
}

int gamepad_presses(int* out, int capacity) {
    if (!g_enabled || !g_started) return 0;
    SDL_GameControllerUpdate();
    rescan();
    int n = 0;
    for (int c = 0; c < kControls; c++) {
        bool down = control_down(c);
        chord_button(c, down);
        if (down && !g_previous[c] && n < capacity) out[n++] = c;
        g_previous[c] = down;
    }
    return n;
}

void gamepad_forget_presses() {
    for (bool& b : g_previous) b = true;
    for (ChordButton& c : g_chord) c.tap = 0, c.combined = true;
}

int pad_controls() { return kControls; }

int pad_binding(int control) { return control >= 0 && control < kControls ? g_binding[control] : kNone; }

void pad_bind(int control, int binding) {
    if (control >= 0 && control < kControls) g_binding[control] = binding;
}

std::string pad_control_name(int control) {
    if (control == kLeftTrigger) return "lefttrigger";
    if (control == kRightTrigger) return "righttrigger";
    const char* name = SDL_GameControllerGetStringForButton(SDL_GameControllerButton(control));
    return name ? name : "?";
}

std::string pad_setting() {
    static const char* const kDirections[4] = {"up", "down", "left", "right"};
    std::string out;
    for (int c = 0; c < kControls; c++) {
        int b = g_binding[c];
        std::string key = b == kNone        ? "none"
                          : b >= kDirection ? kDirections[(b - kDirection) & 3]
                                            : key_name(uint8_t(b));
        out += (out.empty() ? "" : ", ") + pad_control_name(c) + ":" + key;
    }
    return out;
}

// ---- the virtual controller of key scripts ----------------------------------------

bool vpad_control(const std::string& name, int& index, bool& axis) {
    SDL_GameControllerAxis a = SDL_GameControllerGetAxisFromString(name.c_str());
    if (a != SDL_CONTROLLER_AXIS_INVALID) {
        index = int(a);
        axis = true;
        return true;
    }
    SDL_GameControllerButton b = SDL_GameControllerGetButtonFromString(name.c_str());
    if (b == SDL_CONTROLLER_BUTTON_INVALID) return false;
    index = int(b);
    axis = false;
    return true;
}

void vpad_set(int index, bool axis, int value) {
    if (!g_enabled || !start_controllers()) return;
    if (!g_virtual) {
        SDL_VirtualJoystickDesc desc;
        SDL_zero(desc);
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.button_mask = (1u << SDL_CONTROLLER_BUTTON_MAX) - 1;
        desc.axis_mask = (1u << SDL_CONTROLLER_AXIS_MAX) - 1;
        desc.name = "Zel key script pad";
        g_virtual_index = SDL_JoystickAttachVirtualEx(&desc);
        if (g_virtual_index >= 0) g_virtual = SDL_JoystickOpen(g_virtual_index);
        if (!g_virtual) {
            std::fprintf(stderr, "zel: no virtual game controller: %s\n", SDL_GetError());
            return;
        }
    }
    if (axis)
        SDL_JoystickSetVirtualAxis(g_virtual, index, Sint16(value < -32768 ? -32768 : value > 32767 ? 32767 : value));
    else SDL_JoystickSetVirtualButton(g_virtual, index, Uint8(value != 0));
}

}  // namespace zel::platform
