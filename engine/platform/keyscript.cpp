// The scripted input of headless runs: keys, gamepad controls and window
// events at given times or frames, read from a key script.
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
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/lines.h"
#include "engine/platform/platform_internal.h"

namespace zel::platform {

enum class When { Tick, Frame, After, Every };
enum class Action {
    Down,
    Up,
    Tap,
    FocusOut,
    FocusIn,
    Minimise,
    Restore,
    Close,
    Capture,
    Stop,
    PadDown,
    PadUp,
    PadTap,
    PadAxis
};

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

static uint64_t now_tick() { return clock_ms() / 10; }

// F12: in windows the key's event takes the screenshot, in scripts this.
constexpr uint8_t kScreenshotKey = 0x58;

static void reset_script() {
    g_events.clear();
    g_next = 0;
    g_base_tick = g_last_fire_tick = now_tick();
    g_frame = -1;
    g_releases.clear();
    g_repeaters.clear();
    g_close_requested = false;
    std::memset(g_keys, 0, sizeof g_keys);
}

static bool read_script_text(const std::string& path, std::string& text, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = "cannot read the key script " + path;
        return false;
    }
    char chunk[4096];
    while (in.read(chunk, sizeof chunk) || in.gcount() > 0) text.append(chunk, size_t(in.gcount()));
    // A read that fails part-way ends the text as the file's end would.
    if (in.bad()) {
        error = "cannot read the key script " + path;
        error += ": ";
        error += std::strerror(errno);
        return false;
    }
    return true;
}

// The parsers below return what is wrong with their part of a line, or ""
// when it is right.
static std::string parse_when(const std::string& when, ScriptEvent& ev) {
    if (when.size() < 2) return "expected t<N>, f<N> or +<N>, found '" + when + "'";
    char* end = nullptr;
    ev.value = std::strtoull(when.c_str() + 1, &end, 10);
    if (*end != '\0') return "bad time '" + when + "'";
    if (when[0] == 't') ev.when = When::Tick;
    else if (when[0] == 'f') ev.when = When::Frame;
    else if (when[0] == '+') ev.when = When::After;
    else if (when[0] == '*' && ev.value > 0) ev.when = When::Every;
    else return "expected t<N>, f<N>, +<N> or *<N> (N > 0), found '" + when + "'";
    return "";
}

struct ActionName {
    const char* name;
    Action action;
    bool needs_key;
};
constexpr ActionName kActionNames[] = {
    {"down", Action::Down, true},         {"up", Action::Up, true},
    {"tap", Action::Tap, true},           {"focus-out", Action::FocusOut, false},
    {"focus-in", Action::FocusIn, false}, {"minimise", Action::Minimise, false},
    {"restore", Action::Restore, false},  {"close", Action::Close, false},
    {"capture", Action::Capture, false},  {"stop", Action::Stop, false},
    {"pad-down", Action::PadDown, false}, {"pad-up", Action::PadUp, false},
    {"pad-tap", Action::PadTap, false},   {"pad-axis", Action::PadAxis, false},
};

// A button of SDL's game controller (a, b, dpup...), or an axis (leftx,
// lefty, lefttrigger...) and its position.
static std::string parse_pad_operands(const std::string& operands, ScriptEvent& ev) {
    std::istringstream ks(operands);
    std::string control;
    ks >> control;
    bool axis = false;
    if (!vpad_control(control, ev.control, axis)) return "no pad button or axis '" + control + "'";
    if (axis != (ev.action == Action::PadAxis))
        return axis ? "'" + control + "' is an axis: pad-axis " + control + " POSITION"
                    : "'" + control + "' is a button: pad-down, pad-up or pad-tap";
    if (axis && !(ks >> ev.amount)) return "pad-axis " + control + " needs a position -32768..32767";
    std::string rest;
    if (ks >> rest) return "unexpected '" + rest + "'";
    return "";
}

static std::string parse_operands(const std::string& action, const std::string& key, bool needs_key, ScriptEvent& ev) {
    if (ev.action >= Action::PadDown) return parse_pad_operands(key, ev);
    if (ev.action == Action::Capture) {
        if (key.empty() || key.find('/') != std::string::npos) return "capture needs a name without '/'";
        ev.name = key;
        return "";
    }
    if (needs_key && !parse_key(key, ev.key)) return "unknown key '" + key + "'";
    if (!needs_key && !key.empty()) return "'" + action + "' takes no key";
    return "";
}

// One line of the script: `WHEN ACTION [KEY]`; a blank line sets no event.
static std::string parse_event(const std::string& line, bool& has_event, ScriptEvent& ev) {
    std::istringstream ls(line);
    std::string when, action;
    has_event = false;
    if (!(ls >> when)) return "";
    ls >> action;
    std::string key;
    std::getline(ls, key);
    size_t a = key.find_first_not_of(" \t\r"), b = key.find_last_not_of(" \t\r");
    key = a == std::string::npos ? "" : key.substr(a, b - a + 1);
    std::string wrong = parse_when(when, ev);
    if (!wrong.empty()) return wrong;
    const ActionName* named = std::find_if(std::begin(kActionNames), std::end(kActionNames),
                                           [&](const ActionName& entry) { return action == entry.name; });
    if (named == std::end(kActionNames)) return "unknown action '" + action + "'";
    ev.action = named->action;
    wrong = parse_operands(action, key, named->needs_key, ev);
    has_event = wrong.empty();
    return wrong;
}

bool keyscript_load(const std::string& path, std::string& error) {
    reset_script();
    if (path.empty()) return true;
    std::string text;
    if (!read_script_text(path, text, error)) return false;
    std::vector<std::string> lines = zel::common::uncommented_lines(text);
    for (size_t index = 0; index < lines.size(); index++) {
        ScriptEvent ev{};
        bool has_event = false;
        std::string wrong = parse_event(lines[index], has_event, ev);
        if (!wrong.empty()) {
            error = path + ":";
            error += std::to_string(index + 1);
            error += ": ";
            error += wrong;
            return false;
        }
        if (has_event) g_events.push_back(ev);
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
            if (k < 256) g_keys[k] = 0;
            else vpad_set(k - 256, false, 0);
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
    return action == Action::Down || action == Action::Tap || action == Action::PadDown || action == Action::PadTap ||
           action == Action::PadAxis;
}

bool keyscript_stalled(ScriptWait wait, int* frame) {
    if (frame) *frame = -1;
    if (!config().headless || keyboard_injecting() || g_close_requested) return false;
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

}  // namespace zel::platform
