// The game's keys on other keys. The game reads fixed scan codes: the 16
// command keys, and the four walk keys of ZEL.INI, which the installer
// chose. A command bound to another key is pressed by that key alone (its
// usual keys no longer press it); a walk key is changed in ZEL.INI itself,
// so the game and an installed copy's key file keep agreeing.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <sstream>

#include "common/common.h"
#include "common/words.h"
#include "engine/platform/platform_internal.h"

namespace zel::platform {

namespace {

struct GameKey {
    const char* setting;  // its name in the bindings setting
    const char* label;
    int walk;          // 0-3 for a walk key, else -1
    uint8_t codes[4];  // the scan codes the game reads for it (0 ends)
};

// The walk keys, then the commands 1 to 16 in order.
const GameKey kRows[kGameKeys] = {
    {"walk-up", N_("Walk up"), 0, {}},
    {"walk-down", N_("Walk down"), 1, {}},
    {"walk-left", N_("Walk left"), 2, {}},
    {"walk-right", N_("Walk right"), 3, {}},
    {"menu", N_("Menu, cancel"), -1, {0x01, 0x52, 0x38}},
    {"search", N_("Search, confirm"), -1, {0x1C, 0x39, 0x1D, 0x9C}},
    {"up", N_("Choose up"), -1, {0xC8, 0x48}},
    {"down", N_("Choose down"), -1, {0xD0, 0x50}},
    {"left", N_("Choose left"), -1, {0xCB, 0x4B}},
    {"right", N_("Choose right"), -1, {0xCD, 0x4D}},
    {"pageup", N_("Page up"), -1, {0xC9, 0x49}},
    {"pagedown", N_("Page down"), -1, {0xD1, 0x51}},
    {"repeat", N_("Repeat (battle)"), -1, {0x13}},
    {"auto", N_("Fight on (battle)"), -1, {0x1E}},
    {"defend", N_("Defend (battle)"), -1, {0x20}},
    {"items", N_("Items"), -1, {0x12}},
    {"equipment", N_("Equipment, throw"), -1, {0x11}},
    {"quit", N_("Quit, flee"), -1, {0x10}},
    {"status", N_("Status"), -1, {0x1F}},
    {"magic", N_("Magic"), -1, {0x21}},
};

constexpr uint8_t kDefaultWalk[4] = {0x48, 0x50, 0x4B, 0x4D};
// The port's own keys: the options, full screen, screenshots.
constexpr uint8_t kPortKeys[] = {0x44, 0x57, 0x58};

uint8_t g_walk[4] = {0x48, 0x50, 0x4B, 0x4D};
uint8_t g_bound[kGameKeys];  // a command's one key; 0: its usual keys
bool g_walk_changed = false;
bool g_reading = false;  // the setting is being read: nothing to write back

bool is_walk(int row) { return kRows[row].walk >= 0; }

// The keys that press a row now.
int keys_of(int row, uint8_t out[4]) {
    if (is_walk(row)) return out[0] = g_walk[kRows[row].walk], 1;
    if (g_bound[row]) return out[0] = g_bound[row], 1;
    int n = 0;
    for (uint8_t c : kRows[row].codes)
        if (c) out[n++] = c;
    return n;
}

// Rows that may share a key: a walk key and the choosing key of its
// direction (the keypad's arrows are both, as they always were).
bool may_share(int a, int b) {
    if (is_walk(a) == is_walk(b)) return false;
    int walk = is_walk(a) ? a : b, other = is_walk(a) ? b : a;
    return other == 6 + kRows[walk].walk;
}

// The row other than `row` that `code` presses, or -1.
int taken_by(int row, uint8_t code) {
    for (int r = 0; r < kGameKeys; r++) {
        if (r == row || may_share(r, row)) continue;
        uint8_t keys[4];
        int n = keys_of(r, keys);
        for (int i = 0; i < n; i++)
            if (keys[i] == code) return r;
    }
    return -1;
}

bool write_walk_keys(const uint8_t keys[4], std::string& why) {
    std::string path;
    zel::common::resolve_path("ZEL.INI", path);
    int error = zel::common::replace_file(path, keys, 4, {.sync = ::fsync});
    if (error == 0) return true;
    why = zel::common::format_text(_("cannot write %s: %s"), path.c_str(), std::strerror(error));
    return false;
}

std::string bindings_setting() {
    std::string out;
    for (int r = 0; r < kGameKeys; r++)
        if (!is_walk(r) && g_bound[r])
            out += (out.empty() ? "" : ", ") + std::string(kRows[r].setting) + ":" + key_name(g_bound[r]);
    return out;
}

// Why a key or button cannot be bound: another row has it.
std::string taken_text(const std::string& key, int other) {
    return zel::common::format_text(_("%s is taken by %s"), key.c_str(), _(kRows[other].label));
}

// The pad's binding for a row: a direction for walk keys (the d-pad walks
// and chooses), else the command's first scan code.
int pad_value(int row) { return is_walk(row) ? kPadDirection + kRows[row].walk : kRows[row].codes[0]; }

}  // namespace

const char* game_key_label(int row) { return row >= 0 && row < kGameKeys ? kRows[row].label : ""; }

std::string game_key_keys(int row) {
    uint8_t keys[4];
    int n = keys_of(row, keys);
    std::string out;
    for (int i = 0; i < n; i++) out += (i ? ", " : "") + key_name(keys[i]);
    return out;
}

// A pad control as players call it.
static std::string pad_label(int control) {
    static const char* const kLabels[][2] = {
        {"a", "A"},
        {"b", "B"},
        {"x", "X"},
        {"y", "Y"},
        {"back", "Back"},
        {"start", "Start"},
        {"guide", "Guide"},
        {"leftstick", "Left stick"},
        {"rightstick", "Right stick"},
        {"leftshoulder", "LB"},
        {"rightshoulder", "RB"},
        {"dpup", "D-pad up"},
        {"dpdown", "D-pad down"},
        {"dpleft", "D-pad left"},
        {"dpright", "D-pad right"},
        {"lefttrigger", "LT"},
        {"righttrigger", "RT"},
    };
    std::string name = pad_control_name(control);
    for (const auto& l : kLabels)
        if (name == l[0]) return l[1];
    return name;
}

std::string game_key_buttons(int row) {
    std::string out;
    for (int c = 0; c < pad_controls(); c++)
        if (pad_binding(c) == pad_value(row)) out += (out.empty() ? "" : ", ") + pad_label(c);
    return out;
}

bool bind_game_key(int row, uint8_t code, std::string& why) {
    if (row < 0 || row >= kGameKeys || code == 0) return why = _("no such key"), false;
    for (uint8_t k : kPortKeys)
        if (k == code)
            return why = zel::common::format_text(_("%s is one of zel's own keys"), key_name(code).c_str()), false;
    int other = taken_by(row, code);
    if (other >= 0) return why = taken_text(key_name(code), other), false;
    if (is_walk(row)) {
        // The game reads them from ZEL.INI: a key that cannot be written
        // there would not walk.
        uint8_t keys[4];
        std::memcpy(keys, g_walk, 4);
        keys[kRows[row].walk] = code;
        if (!write_walk_keys(keys, why)) return false;
        std::memcpy(g_walk, keys, 4);
        gamepad_set_direction_keys(g_walk);
        g_walk_changed = true;
        return true;
    }
    // Its usual first key again is the usual keys again.
    g_bound[row] = code == kRows[row].codes[0] ? 0 : code;
    if (!g_reading) save_port_setting("bindings", bindings_setting());
    return true;
}

bool bind_game_button(int row, int control, std::string& why) {
    if (row < 0 || row >= kGameKeys || control < 0 || control >= pad_controls())
        return why = _("no such button"), false;
    int value = pad_value(row);
    int now = pad_binding(control);
    if (now != 0 && now != value) {
        for (int r = 0; r < kGameKeys; r++)
            if (pad_value(r) == now) return why = taken_text(pad_label(control), r), false;
    }
    // The row's other buttons let it go: one button a row.
    for (int c = 0; c < pad_controls(); c++)
        if (pad_binding(c) == value) pad_bind(c, 0);
    pad_bind(control, value);
    save_port_setting("gamepad", pad_setting());
    return true;
}

void bindings_open(const std::string& setting) {
    std::memcpy(g_walk, kDefaultWalk, 4);
    std::vector<uint8_t> file;
    // As the game reads it: a short file keeps the defaults for the rest.
    if (zel::common::read_whole_file("ZEL.INI", file))
        for (size_t i = 0; i < 4 && i < file.size(); i++) g_walk[i] = file[i];
    std::memset(g_bound, 0, sizeof g_bound);
    g_walk_changed = false;
    std::stringstream list(setting);
    std::string item;
    g_reading = true;
    while (std::getline(list, item, ',')) {
        item = zel::common::trim(item);
        if (item.empty()) continue;
        size_t colon = item.find(':');
        std::string name = zel::common::trim(item.substr(0, colon)),
                    key = colon == std::string::npos ? "" : zel::common::trim(item.substr(colon + 1));
        int row = -1;
        for (int r = 0; r < kGameKeys; r++)
            if (!is_walk(r) && name == kRows[r].setting) row = r;
        uint8_t code = 0;
        std::string why;
        if (row < 0 || !parse_key(key, code))
            std::fprintf(stderr, "zel: bindings setting: '%s' is not GAMEKEY:KEY; ignored\n", item.c_str());
        else if (!bind_game_key(row, code, why))
            std::fprintf(stderr, "zel: bindings setting: %s; '%s' ignored\n", why.c_str(), item.c_str());
    }
    g_reading = false;
}

void apply_bindings(const uint8_t* physical, uint8_t raw[256]) {
    std::memcpy(raw, physical, 256);
    bool walk[256] = {};
    for (uint8_t k : g_walk) walk[k] = true;
    // A rebound command's usual keys no longer press it (a walk key still walks)...
    for (int r = 0; r < kGameKeys; r++) {
        if (is_walk(r) || !g_bound[r]) continue;
        for (uint8_t c : kRows[r].codes)
            if (c && !walk[c]) raw[c] = 0;
    }
    // ...its one key does, and that key nothing else.
    for (int r = 0; r < kGameKeys; r++)
        if (!is_walk(r) && g_bound[r] && !walk[g_bound[r]]) raw[g_bound[r]] = 0;
    for (int r = 0; r < kGameKeys; r++)
        if (!is_walk(r) && g_bound[r] && physical[g_bound[r]]) raw[kRows[r].codes[0]] = 1;
}

bool take_walk_keys_changed() {
    bool changed = g_walk_changed;
    g_walk_changed = false;
    return changed;
}

}  // namespace zel::platform
