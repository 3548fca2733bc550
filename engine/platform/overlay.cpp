// The port's own options (F10, or Back and Start on a pad): volumes, the
// window, the picture's shape, the keys and buttons, the language of zel's
// own words and speech. It pauses the game as a window in the background
// does, and is drawn over the game's picture at the window's resolution,
// never into the game's frames, so captured frames never hold it. Every
// change applies at once and is written to the settings file.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "common/settings.h"
#include "common/words.h"
#include "engine/platform/platform_internal.h"

namespace zel::platform {

namespace {

// Every row of the panel is one of these; step() and clicks pass over Heading rows, so the
// selection only rests on rows that act.
enum class Kind { Heading, Music, Sound, Disc, Fullscreen, Scale, Shape, Language, Speech, Key, Close };

// For Kind::Heading the key field picks the heading instead: 0 for the sound and picture part, 1
// for the keys part.
struct Row {
    Kind kind;
    int key = 0;  // the game key's row, for Kind::Key
};

// What the next input is taken for: None while moving about, Key while a keyboard key for the
// selected row is awaited, Button while a pad control is.
enum class Capture { None, Key, Button };

bool g_open = false;
// Set only on open and close, and cleared by overlay_take_changed.
bool g_changed = false;
std::vector<Row> g_rows;
// Kept across closes, so a later open lands on the row last chosen.
int g_selected = 0;
int g_top = 0;
Capture g_capture = Capture::None;
std::string g_message;
// These two are copied from config() on the first open (g_settings_read); after that only the
// panel changes them.
std::string g_language = "auto";
bool g_speech = false;
bool g_settings_read = false;

// The panel, drawn in its own pixels and scaled by whole multiples.
// 400 x 300 comes out twice as large in the usual windows (from 800 x 600).
constexpr int kPanelW = 400, kPanelH = 300;
constexpr int kRowH = 18, kRowsY = 28, kFooterH = 42;
// (300 - 28 - 42) / 18 = 230 / 18, so 12 rows fit and the rest scroll.
constexpr int kVisibleRows = (kPanelH - kRowsY - kFooterH) / kRowH;
// kPadX also splits a click on a key row between key and button capture.
constexpr int kLabelX = 10, kValueX = 160, kPadX = 306;
// The panel's pixels as 0xAARRGGBB, matching the ARGB8888 texture that overlay_draw uploads them
// to.
uint32_t g_panel[kPanelW * kPanelH];
SDL_Texture* g_texture = nullptr;
// Set by overlay_draw and read by overlay_click to map clicks back to panel pixels.
SDL_Rect g_drawn = {0, 0, kPanelW, kPanelH};  // where the panel was drawn in the window

// Only kBackground has an alpha below 0xFF, so the dimmed game shows faintly through the panel.
constexpr uint32_t kBackground = 0xE8102030, kSelected = 0xFF2F5C8A, kText = 0xFFF0F0F0, kDim = 0xFFA8B4C0,
                   kTitle = 0xFFFFD870, kWarn = 0xFFFF9070;

// Rebuilt on each open: heading, eight settings, heading, one row per game key, Close; key rows
// therefore start at index 10.
void build_rows() {
    g_rows.clear();
    g_rows.push_back({Kind::Heading, 0});
    for (Kind k : {Kind::Music, Kind::Sound, Kind::Disc, Kind::Fullscreen, Kind::Scale, Kind::Shape, Kind::Language,
                   Kind::Speech})
        g_rows.push_back({k, 0});
    g_rows.push_back({Kind::Heading, 1});
    for (int i = 0; i < kGameKeys; i++) g_rows.push_back({Kind::Key, i});
    g_rows.push_back({Kind::Close, 0});
}

const char* label(const Row& r) {
    switch (r.kind) {
    case Kind::Heading: return r.key == 0 ? _("Sound and picture") : _("Keys");
    case Kind::Music: return _("Music volume");
    case Kind::Sound: return _("Sound effect volume");
    case Kind::Disc: return _("CD and video volume");
    case Kind::Fullscreen: return _("Full screen");
    case Kind::Scale: return _("Window scale");
    case Kind::Shape: return _("Picture shape");
    case Kind::Language: return _("Language");
    case Kind::Speech: return _("Read dialogs aloud");
    case Kind::Key: return _(game_key_label(r.key));
    case Kind::Close: return _("Back to the game");
    }
    return "";
}

// In the order of Shape (Integer, Aspect, Stretch), since value() indexes it by video_shape().
const char* kShapeNames[3] = {N_("Whole pixels"), N_("4:3, as on a CRT"), N_("Fill the window")};
// Runs parallel to kLanguageNames; change() cycles through it by index.
const char* kLanguages[3] = {"auto", "en", "zh_CN"};
const char* kLanguageNames[3] = {N_("As the system"), "English", "\xE4\xB8\xAD\xE6\x96\x87"};  // 中文

// Rows that left and right step through show their value between "< >"; toggles do not.
std::string value(const Row& r) {
    char text[64];
    switch (r.kind) {
    case Kind::Music:
    case Kind::Sound:
    case Kind::Disc: {
        Channel c = r.kind == Kind::Music ? Channel::Music : r.kind == Kind::Sound ? Channel::Effects : Channel::Disc;
        std::snprintf(text, sizeof text, "< %d >", audio_volume(c));
        return text;
    }
    case Kind::Fullscreen: return video_fullscreen() ? _("On") : _("Off");
    case Kind::Scale:
        if (video_scale() <= 0) return _("< As large as fits >");
        std::snprintf(text, sizeof text, "< %d >", video_scale());
        return text;
    case Kind::Shape: return std::string("< ") + _(kShapeNames[video_shape()]) + " >";
    case Kind::Language:
        for (int i = 0; i < 3; i++)
            if (g_language == kLanguages[i]) return std::string("< ") + _(kLanguageNames[i]) + " >";
        // A language outside the three known codes is shown as it is, without arrows.
        return g_language;
    case Kind::Speech: return g_speech ? _("On") : _("Off");
    case Kind::Key:
        // Compared by address, so only the selected key row reads "Press a key..." during key
        // capture.
        if (g_capture == Capture::Key && &r == &g_rows[size_t(g_selected)]) return _("Press a key...");
        return game_key_keys(r.key);
    default: return "";
    }
}

// Scrolls just enough to show the row. Example: with g_top 0, selecting row 14 sets g_top to 14 -
// 12 + 1 = 3.
void select(int row) {
    int n = int(g_rows.size());
    row = std::clamp(row, 0, n - 1);
    g_selected = row;
    if (g_selected < g_top) g_top = g_selected;
    if (g_selected >= g_top + kVisibleRows) g_top = g_selected - kVisibleRows + 1;
    // A heading above the first row of a part comes into view with it.
    if (g_top > 0 && g_rows[size_t(g_top - 1)].kind == Kind::Heading && g_selected == g_top) g_top--;
}

// Moves to the next row that can be chosen.
void step(int direction) {
    // If only headings lie that way, the selection stays put: from row 1, up does nothing.
    int n = int(g_rows.size());
    int row = g_selected;
    do {
        row += direction;
    } while (row >= 0 && row < n && g_rows[size_t(row)].kind == Kind::Heading);
    if (row >= 0 && row < n) select(row);
}

// delta arrives as ±10; the sum is truncated to a multiple of 10 and clamped to 0..100. Example:
// 45 + 10 gives 50, 45 - 10 gives 30, 5 - 10 = -5 gives 0.
void change_volume(Kind kind, int delta) {
    Channel c = kind == Kind::Music ? Channel::Music : kind == Kind::Sound ? Channel::Effects : Channel::Disc;
    int v = std::clamp((audio_volume(c) + delta) / 10 * 10, 0, 100);
    if (delta > 0 && v <= audio_volume(c)) v = std::min(100, audio_volume(c) + delta);
    audio_set_volume(c, v);
    const char* name = kind == Kind::Music ? "music-volume" : kind == Kind::Sound ? "sound-volume" : "cd-volume";
    save_port_setting(name, std::to_string(v));
}

// Left (-1) or right (+1) on a row; 0 is Enter or a click (a toggle
// toggles, a choice goes on to the next).
void change(const Row& r, int delta) {
    g_message.clear();
    switch (r.kind) {
    case Kind::Music:
    case Kind::Sound:
    case Kind::Disc:
        // Volumes change only with left and right; Enter or a click on them does nothing.
        if (delta != 0) change_volume(r.kind, delta * 10);
        break;
    case Kind::Fullscreen: video_toggle_fullscreen(); break;
    case Kind::Scale: {
        int now = video_scale();
        // Fit (0 or less) counts as 2, so from fit right gives 3 and left gives 1; anything but
        // left, Enter too, raises it, within 1..8.
        int next = std::clamp((now <= 0 ? 2 : now) + (delta < 0 ? -1 : 1), 1, 8);
        video_set_scale(next);
        break;
    }
    // Adding 2 modulo 3 is one step back: from Aspect (1), left gives Integer and right gives
    // Stretch.
    case Kind::Shape: video_set_shape(Shape((video_shape() + (delta < 0 ? 2 : 1)) % 3)); break;
    case Kind::Language: {
        int i = 0;
        while (i < 3 && g_language != kLanguages[i]) i++;
        // i is 3 for an unknown language, so right then gives "en" and left "zh_CN"; the choice is
        // saved before it is applied.
        g_language = kLanguages[(i + (delta < 0 ? 2 : 1)) % 3];
        save_port_setting("language", g_language);
        zel::common::choose_language(g_language);
        break;
    }
    case Kind::Speech:
        g_speech = !g_speech;
        save_port_setting("speech", g_speech ? "1" : "0");
        if (!g_speech) speech_stop();
        break;
    case Kind::Key:
        // Only Enter or a click starts key capture; the next overlay_key call takes the key.
        if (delta == 0) g_capture = Capture::Key, g_message = _("Press the new key (F10 cancels)");
        break;
    case Kind::Close: overlay_close(); break;
    case Kind::Heading: break;
    }
}

// ---- drawing ------------------------------------------------------------------

void fill(int x, int y, int w, int h, uint32_t colour) {
    for (int j = std::max(0, y); j < std::min(kPanelH, y + h); j++)
        for (int i = std::max(0, x); i < std::min(kPanelW, x + w); i++) g_panel[j * kPanelW + i] = colour;
}

// Next code point of UTF-8 text; bad bytes come out as '?'.
uint32_t next_code_point(const char*& p) {
    // The lead byte's high bits give the count of continuation bytes. Example: 0xC3 0xA9 gives cp
    // = 0xC3 & 0x1F = 3, then 3 << 6 | 0x29 = 0xE9.
    uint8_t c = uint8_t(*p++);
    int more = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : -1;
    if (more < 0) return '?';
    uint32_t cp = more == 0 ? c : c & (0x3F >> more);
    for (int i = 0; i < more; i++) {
        // A byte that does not continue, the closing NUL included, is left unread, so it is taken
        // again as the next lead byte and the callers' loops still stop at the end.
        if ((uint8_t(*p) & 0xC0) != 0x80) return '?';
        cp = cp << 6 | (uint8_t(*p++) & 0x3F);
    }
    return cp;
}

// How wide a letter of the font is drawn: to its last lit column and a
// pixel apart, starting at `first`, its first lit column; a blank is 4 wide.
int glyph_width(const uint16_t cell[16], int& first) {
    uint16_t used = 0;
    for (int row = 0; row < 16; row++) used |= cell[row];
    int last = 15;
    while (last >= 0 && !(used & (0x8000 >> last))) last--;
    first = 0;
    while (first < last && !(used & (0x8000 >> first))) first++;
    // Example: columns 2 to 6 lit give first 2 and width 8; text() moves left by 2, so the ink
    // starts at the pen and the pen ends 6 further: five columns and a gap.
    return last < 0 ? 4 : last + 2;
}

void draw_glyph(int x, int y, const uint16_t cell[16], uint32_t colour) {
    for (int r = 0; r < 16; r++)
        for (int c = 0; c < 16; c++)
            if (cell[r] & (0x8000 >> c)) {
                int px = x + c, py = y + r;
                if (px >= 0 && px < kPanelW && py >= 0 && py < kPanelH) g_panel[py * kPanelW + px] = colour;
            }
}

// Text with the 16-pixel font, cut at `right`.
void text(int x, int y, const std::string& s, uint32_t colour, int right = kPanelW - 8) {
    const char* p = s.c_str();
    while (*p) {
        uint32_t cp = next_code_point(p);
        // Left empty for a space or a missing glyph, which glyph_width then measures as a 4-pixel
        // blank.
        uint16_t cell[16] = {};
        bool drawn = cp != ' ' && font_glyph(cp, cell);
        // Ideographs fill the cell; other letters are as wide as they are
        // drawn, and a pixel apart.
        int width = 16;
        if (cp < 0x2E80) {
            int first = 0;
            width = glyph_width(cell, first);
            x -= first;
        }
        // The check comes after the shift by `first`; the rest of the string is dropped.
        if (x + width > right) {
            fill(x, y + 12, 2, 2, colour), fill(x + 3, y + 12, 2, 2, colour);  // cut: two dots
            return;
        }
        if (drawn) draw_glyph(x, y, cell, colour);
        x += width;
    }
}

// How wide text() draws the text.
int text_width(const std::string& s) {
    // Must match text(): last - first + 2 is the net advance text() makes after shifting left by
    // first, so right-aligned text ends where measured.
    int x = 0;
    const char* p = s.c_str();
    while (*p) {
        uint32_t cp = next_code_point(p);
        uint16_t cell[16] = {};
        if (cp >= 0x2E80) {
            x += 16;
            continue;
        }
        if (cp == ' ' || !font_glyph(cp, cell)) {
            x += 4;
            continue;
        }
        uint16_t used = 0;
        for (uint16_t row : cell) used |= row;
        int last = 15, first = 0;
        while (last >= 0 && !(used & (0x8000 >> last))) last--;
        while (first < last && !(used & (0x8000 >> first))) first++;
        x += last < 0 ? 4 : last - first + 2;
    }
    return x;
}

// A small triangle pointing up or down, centred, from row y.
void arrow(int y, bool up) {
    // Rows 1, 3, 5, 7 and 9 pixels wide for up, the reverse for down.
    constexpr int kHalf = 5;
    for (int i = 0; i < kHalf; i++) {
        int half = up ? i : kHalf - 1 - i;
        fill(kPanelW / 2 - half, y + i, 2 * half + 1, 1, kDim);
    }
}

void draw_panel() {
    // Repaints everything from the state each call; later fills and text cover earlier ones, so
    // the order is background, frame, selection bar, text.
    fill(0, 0, kPanelW, kPanelH, kBackground);
    fill(0, 0, kPanelW, 1, kDim), fill(0, kPanelH - 1, kPanelW, 1, kDim);
    fill(0, 0, 1, kPanelH, kDim), fill(kPanelW - 1, 0, 1, kPanelH, kDim);
    text(kLabelX, 6, _("Zel options"), kTitle);
    const std::string back = _("F10 or Esc: back to the game");
    text(kPanelW - 10 - text_width(back), 6, back, kDim);
    for (int i = 0; i < kVisibleRows && g_top + i < int(g_rows.size()); i++) {
        const Row& r = g_rows[size_t(g_top) + size_t(i)];
        int y = kRowsY + i * kRowH;
        // The bar starts a pixel above the text; overlay_click adds that pixel back when finding
        // the row.
        if (g_top + i == g_selected) fill(4, y - 1, kPanelW - 8, kRowH, kSelected);
        if (r.kind == Kind::Heading) {
            text(kLabelX, y, label(r), kTitle);
            if (r.key == 1) text(kValueX, y, _("Keyboard"), kDim), text(kPadX, y, _("Pad"), kDim);
            continue;
        }
        text(kLabelX + 8, y, label(r), kText, kValueX - 6);
        if (r.kind == Kind::Key) {
            text(kValueX, y, value(r), kText, kPadX - 6);
            bool waiting = g_capture == Capture::Button && g_top + i == g_selected;
            std::string pad = waiting ? _("Press a button...") : game_key_buttons(r.key);
            text(kPadX, y, pad.empty() ? "-" : pad, waiting ? kText : kDim);
        } else {
            text(kValueX, y, value(r), kText);
        }
    }
    // Where the list goes on: arrows in the middle, above and below it.
    if (g_top > 0) arrow(kRowsY - 6, true);
    if (g_top + kVisibleRows < int(g_rows.size())) arrow(kRowsY + kVisibleRows * kRowH + 4, false);
    int fy = kPanelH - kFooterH + 6;
    fill(8, fy - 4, kPanelW - 16, 1, kDim);
    if (!g_message.empty()) text(kLabelX, fy, g_message, kWarn);
    text(kLabelX, fy + 18 - 2, _("Arrows: choose, change    Enter, Pad A: new key, button"), kDim);
}

}  // namespace

// Without a settings file the change lasts only this run; a failed write is reported on stderr
// while the change stays applied.
void save_port_setting(const std::string& name, const std::string& value) {
    const std::string& path = config().settings_file;
    if (path.empty()) return;
    std::string why;
    if (!zel::common::save_setting(path, name, value, why))
        std::fprintf(stderr, "zel: cannot write the setting %s to %s: %s\n", name.c_str(), path.c_str(), why.c_str());
}

bool overlay_is_open() { return g_open; }

// Before the first open the start-up setting answers, afterwards the player's last choice, even
// with the panel closed.
bool speech_wanted() { return g_settings_read ? g_speech : config().speech; }

void overlay_open() {
    if (g_open) return;
    if (!g_settings_read) {
        g_language = config().language;
        g_speech = config().speech;
        g_settings_read = true;
    }
    if (font_file(nullptr).empty()) {
        std::string error;
        if (!font_open(config().font_file, error)) std::fprintf(stderr, "zel: options: %s\n", error.c_str());
    }
    build_rows();
    // Row 0 is a heading, so the first open selects row 1.
    if (g_selected <= 0 || g_selected >= int(g_rows.size())) select(1);
    g_capture = Capture::None;
    g_message.clear();
    g_open = g_changed = true;
    gamepad_forget_presses();
    cursor_show_for_overlay(true);
    video_redraw();
}

void overlay_close() {
    if (!g_open) return;
    g_open = false;
    g_changed = true;
    g_capture = Capture::None;
    keyboard_swallow_held();
    cursor_show_for_overlay(false);
    video_redraw();
}

// Read and clear: true once after each open or close.
bool overlay_take_changed() {
    bool changed = g_changed;
    g_changed = false;
    return changed;
}

bool overlay_wants_any_key() { return g_open && g_capture != Capture::None; }

void overlay_key(uint8_t code) {
    if (!g_open) return;
    if (g_capture != Capture::None) {
        // A keyboard capture binds the key; a button capture only ends, since the binding below
        // needs !pad.
        bool pad = g_capture == Capture::Button;
        g_capture = Capture::None;
        g_message.clear();
        // F10 gives up; so does Esc while a button is awaited.
        if (code != 0x44 && !(pad && code == 0x01)) {
            std::string why;
            // Every key but F10 is bound, Esc included; a refused binding leaves its reason in the
            // footer.
            if (!pad && !bind_game_key(g_rows[size_t(g_selected)].key, code, why)) g_message = why;
        }
        video_redraw();
        return;
    }
    // PC scan codes; the cases pair a key with its extended twin at code + 128, the layout
    // keyboard_read uses.
    const Row& r = g_rows[size_t(g_selected)];
    switch (code) {
    case 0xC8:
    case 0x48: step(-1); break;
    case 0xD0:
    case 0x50: step(1); break;
    case 0xC9:
    case 0x49:
        // A page is kVisibleRows steps, each passing headings and stopping at either end.
        for (int i = 0; i < kVisibleRows; i++) step(-1);
        break;
    case 0xD1:
    case 0x51:
        for (int i = 0; i < kVisibleRows; i++) step(1);
        break;
    case 0xCB:
    case 0x4B: change(r, -1); break;
    case 0xCD:
    case 0x4D: change(r, 1); break;
    case 0x1C:
    case 0x9C:
    case 0x39: change(r, 0); break;
    case 0x01:
    // overlay_close redraws by itself, so this returns before the redraw below.
    case 0x44: overlay_close(); return;
    default: return;
    }
    video_redraw();
}

void overlay_pad(int control) {
    if (!g_open) return;
    const std::string name = pad_control_name(control);
    // A pad capture takes whatever control comes next, b and start too, so only a keyboard key or
    // a click cancels it.
    if (g_capture == Capture::Button) {
        g_capture = Capture::None;
        g_message.clear();
        std::string why;
        if (!bind_game_button(g_rows[size_t(g_selected)].key, control, why)) g_message = why;
        video_redraw();
        return;
    }
    if (g_capture == Capture::Key) return;  // a key is awaited
    const Row& r = g_rows[size_t(g_selected)];
    if (name == "dpup") step(-1);
    else if (name == "dpdown") step(1);
    else if (name == "dpleft") change(r, -1);
    else if (name == "dpright") change(r, 1);
    else if (name == "a") {
        if (r.kind == Kind::Key) g_capture = Capture::Button, g_message = _("Press the new button (Esc cancels)");
        else change(r, 0);
    } else if (name == "b" || name == "start") {
        overlay_close();
        return;
    } else {
        return;
    }
    video_redraw();
}

void overlay_click(int x, int y) {
    if (!g_open || g_drawn.w <= 0) return;
    // Example: panel drawn as {360, 90, 1200, 900}; a click at (660, 240) gives px (300 * 400) /
    // 1200 = 100 and py 50.
    int px = (x - g_drawn.x) * kPanelW / g_drawn.w, py = (y - g_drawn.y) * kPanelH / g_drawn.h;
    if (px < 0 || py < 0 || px >= kPanelW || py >= kPanelH) {
        overlay_close();  // a click beside the panel goes back to the game
        return;
    }
    if (g_capture != Capture::None) {
        g_capture = Capture::None;
        g_message.clear();
        video_redraw();
        return;
    }
    // Example: py 50 with g_top 0 gives (50 - 28 + 1) / 18 = 1, the music row.
    int row = g_top + (py - kRowsY + 1) / kRowH;
    // py below 27 is refused first, because truncating division would map it to row g_top.
    if (py < kRowsY - 1 || row >= g_top + kVisibleRows || row >= int(g_rows.size()) ||
        g_rows[size_t(row)].kind == Kind::Heading) {
        return;
    }
    select(row);
    const Row& r = g_rows[size_t(row)];
    if (r.kind == Kind::Key) {
        if (px >= kPadX) g_capture = Capture::Button, g_message = _("Press the new button (Esc cancels)");
        else change(r, 0);
    } else if (r.kind == Kind::Fullscreen || r.kind == Kind::Speech || r.kind == Kind::Close) {
        change(r, 0);
    } else if (px >= kValueX) {
        // The value's left half lowers it, the right half raises it.
        change(r, px < kValueX + 60 ? -1 : 1);
    }
    // The Close row has already closed the panel and redrawn.
    if (g_open) video_redraw();
}

void overlay_wheel(int steps) {
    if (!g_open || g_capture != Capture::None) return;
    for (int i = 0; i < std::abs(steps); i++) step(steps > 0 ? -1 : 1);
    video_redraw();
}

void overlay_draw(SDL_Renderer* renderer, int w, int h) {
    if (!g_open) return;
    if (!g_texture) {
        // Made on first draw with the renderer given; if that fails nothing is drawn and the next
        // call tries again.
        g_texture =
            SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, kPanelW, kPanelH);
        if (!g_texture) return;
        SDL_SetTextureBlendMode(g_texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(g_texture, SDL_ScaleModeNearest);
    }
    draw_panel();
    SDL_UpdateTexture(g_texture, nullptr, g_panel, kPanelW * 4);
    // The game behind it is dimmed: it is paused.
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 120);
    SDL_RenderFillRect(renderer, nullptr);
    // Largest whole multiple that fits, at least 1. Example: 1920 x 1080 gives min(4, 3) = 3, a
    // 1200 x 900 panel at (360, 90).
    int k = std::max(1, std::min(w / kPanelW, h / kPanelH));
    int pw = kPanelW * k, ph = kPanelH * k;
    // A window smaller than the panel gets it shrunk to fit.
    if (pw > w || ph > h) {
        // Example: a 640 x 240 window gives f = min(1.6, 0.8) = 0.8, a 320 x 240 panel.
        double f = std::min(double(w) / kPanelW, double(h) / kPanelH);
        pw = int(kPanelW * f), ph = int(kPanelH * f);
    }
    g_drawn = {(w - pw) / 2, (h - ph) / 2, pw, ph};
    SDL_RenderCopy(renderer, g_texture, nullptr, &g_drawn);
}

void overlay_release() {
    // The next overlay_draw creates it again while the overlay is open.
    if (g_texture) SDL_DestroyTexture(g_texture);
    g_texture = nullptr;
}

}  // namespace zel::platform
