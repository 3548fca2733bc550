// Display, palette and frame presentation, and the small memory helpers the
// game needs because it passes its arrays by address.
//
// The display keeps the 320x200 8-bit back surface (what was last shown at
// 320x200), the 320x20 text surface and the palette table. The "primary
// surface" is the picture of the display mode (320x200, 640x400 or
// 640x480): presenting a rectangle stretches it from the back surface into
// the primary as the mode's scaling says, and the platform shows the
// primary through the palette.
#include <cstring>

#include "engine/internal.h"
#include "engine/platform/platform.h"
#include "engine/testing.h"
#include "engine/zel.h"

namespace zel::engine {

Display g_display;
std::mutex g_palette_lock;
std::atomic<int32_t> g_palette_ready{0};
std::atomic<int32_t> g_all_black{0};
std::atomic<int32_t> g_palette_dirty{0};

static zel::platform::Form* g_window = nullptr;
static uint8_t g_primary[640 * 480];

uint8_t* lock_back_surface() { return g_display.back; }
void unlock_back_surface() {}

// Shows the primary surface through the palette table.
static void show_primary() {
    if (!g_display.surfaces || zel::platform::config().null_display) return;
    uint8_t pal[256 * 4];
    {
        std::lock_guard<std::mutex> lock(g_palette_lock);
        std::memcpy(pal, g_display.palette, sizeof pal);
        g_palette_dirty = 0;
    }
    int m = g_display.mode;
    zel::platform::video_show(g_primary, zel::platform::kModeWidth[m], zel::platform::kModeHeight[m], pal);
}

// Row r of the 320x200 picture covers primary rows [row_start(r), row_start(r+1)).
static int row_start(int mode, int r) {
    if (mode == 0) return r;
    if (mode == 1) return 2 * r;
    return 12 * r / 5;
}

static void stretch_rect(const zel::core::Rect& r) {
    int m = g_display.mode;
    int pw = zel::platform::kModeWidth[m];
    for (int y = r.top; y < r.bottom; y++) {
        const uint8_t* src = g_display.back + y * 320;
        int y0 = row_start(m, y), y1 = row_start(m, y + 1);
        for (int py = y0; py < y1; py++) {
            uint8_t* dst = g_primary + py * pw;
            if (m == 0) {
                std::memcpy(dst + r.left, src + r.left, size_t(r.right - r.left));
            } else {
                for (int x = r.left; x < r.right; x++) dst[2 * x] = dst[2 * x + 1] = src[x];
            }
        }
    }
}

void present_rect(const zel::core::Rect& rect) {
    if (!g_display.surfaces || zel::platform::config().null_display) return;
    zel::core::Rect r = rect;
    if (r.left < 0) r.left = 0;
    if (r.top < 0) r.top = 0;
    if (r.right > 320) r.right = 320;
    if (r.bottom > 200) r.bottom = 200;
    if (r.left >= r.right || r.top >= r.bottom) return;
    stretch_rect(r);
    show_primary();
}

const uint8_t* primary_pixels(int* width, int* height) {
    *width = zel::platform::kModeWidth[g_display.mode];
    *height = zel::platform::kModeHeight[g_display.mode];
    return g_primary;
}

void present_all() { present_rect({0, 0, 320, 200}); }

// The game waits or reads the keyboard: the window shows what was
// presented since it last changed, and colours the tick thread cycled
// meanwhile.
void service_display() {
    note_cycled_colours();
    zel::platform::video_flush();
}

void note_cycled_colours() {
    if (g_palette_dirty.load(std::memory_order_relaxed)) show_primary();
}

int32_t create_display_objects() {
    int found = -1;
    for (int m = 0; m < 3; m++) {
        if (zel::platform::video_mode_available(m)) {
            found = m;
            break;
        }
    }
    if (found < 0) return 1;  // no mode: the error code of the last attempt
    std::string error;
    if (!zel::platform::video_open(g_window, found, error)) return 2;
    g_display.mode = found;
    std::memset(g_primary, 0, sizeof g_primary);
    g_display.surfaces = true;
    // The palette object starts with the palette table, so the colours shown
    // before a video clip come back without a new palette load, at once.
    show_primary();
    zel::platform::video_flush();
    return 0;
}

void release_display_objects() {
    if (!g_display.surfaces) return;
    std::memset(g_display.back, 0, sizeof g_display.back);
    present_all();
    g_display.surfaces = false;
    zel::platform::video_close();
}

void cycle_palette() {
    if (!g_display.surfaces) return;
    std::lock_guard<std::mutex> lock(g_palette_lock);
    PaletteEntry* p = g_display.palette;
    auto rotate = [p](int first, int last) {
        PaletteEntry keep = p[first];
        for (int i = first; i < last; i++) p[i] = p[i + 1];
        p[last] = keep;
    };
    rotate(240, 245);
    rotate(246, 248);
    rotate(249, 254);
    g_palette_dirty = 1;
}

}  // namespace zel::engine

using namespace zel::engine;

extern "C" {

int32_t SetMode(void* window) {
    if (g_display.exists) return -1;
    if (!zel::platform::is_open()) return 1;
    g_window = static_cast<zel::platform::Form*>(window);
    g_display.exists = true;
    int32_t err = create_display_objects();
    if (err != 0) {
        g_display.exists = false;
        g_window = nullptr;
    }
    return err;
}

void ResetMode(void) {
    release_display_objects();
    g_display.exists = false;
    g_window = nullptr;
}

void ClrScr(void) {}

void popscr(const uint8_t* frame) {
    std::memcpy(lock_back_surface(), frame, zel::core::kScreenBytes);
    unlock_back_surface();
    present_all();
}

void pushscr(uint8_t* frame) {
    std::memcpy(frame, lock_back_surface(), zel::core::kScreenBytes);
    unlock_back_surface();
}

void popscr6a(const uint8_t* frame, int32_t offset, int32_t count) {
    uint32_t pos = uint16_t(offset);
    uint32_t left = uint16_t(count);
    uint8_t* back = lock_back_surface();
    for (; pos < uint32_t(zel::core::kScreenBytes); pos += 6) {
        back[pos] = frame[pos];
        if (left != 0 && --left == 0) break;
    }
    unlock_back_surface();
    present_all();
}

void popscr6(const uint8_t* frame, int32_t offset) { popscr6a(frame, offset, 0); }

void popscrb(uint8_t* frame, int32_t delta) {
    int8_t d = int8_t(delta);
    for (int i = 0; i < zel::core::kScreenBytes; i++) {
        uint8_t p = frame[i];
        int8_t b = int8_t(uint8_t((p & 15) + d));
        if (b < 0) frame[i] = 0;
        else frame[i] = uint8_t((p & 240) | (b > 15 ? 15 : b));
    }
}

void intpate(const uint8_t* palette) {
    if (!g_display.exists || !g_display.surfaces) return;
    {
        std::lock_guard<std::mutex> lock(g_palette_lock);
        g_palette_ready = 0;
        int32_t black = 1;
        for (int i = 0; i < 256; i++) {
            PaletteEntry& e = g_display.palette[i];
            e.r = uint8_t(4 * palette[3 * i]);
            e.g = uint8_t(4 * palette[3 * i + 1]);
            e.b = uint8_t(4 * palette[3 * i + 2]);
            e.flags = 0;
            if (e.r | e.g | e.b) black = 0;
        }
        g_all_black = black;
    }
    show_primary();
    g_palette_ready = 1;
}

void expate(uint8_t* dst, const uint8_t* src, int32_t count, int32_t factor) {
    uint16_t n = uint16_t(count), f = uint16_t(factor);
    for (uint32_t i = 0; i < n; i++) dst[i] = uint8_t(uint16_t(src[i] * f) >> 6);
}

void cvpate(uint8_t* current, const uint8_t* target) {
    for (int i = 0; i < 768; i++) {
        if (current[i] < target[i]) current[i]++;
        else if (current[i] > target[i]) current[i]--;
    }
}

// The game passes addresses inside its 3,072-byte palette table (day,
// night, fade and working palette), so ramps 16 to 63 and indices 256 to
// 1,023 read the palettes after the first. The read is done where asked as
// long as it lies within the `src_size` readable bytes; beyond that these
// do nothing rather than pick another colour.
void fupate(int32_t ramp, uint8_t* dst, const uint8_t* src, int32_t src_size) {
    int32_t at = 48 * int32_t(int16_t(ramp));
    if (at < 0 || at + 48 > src_size) return;
    uint8_t colours[48];
    std::memcpy(colours, src + at, 48);
    for (int k = 0; k < 16; k++) std::memcpy(dst + 48 * k, colours, 48);
}

void corpate(int32_t index, uint8_t* palette, int32_t palette_size) {
    int32_t at = 3 * int32_t(int16_t(index));
    if (palette_size < 768 || at < 0 || at + 3 > palette_size) return;
    uint8_t c[3];
    std::memcpy(c, palette + at, 3);
    for (int i = 0; i < 256; i++) std::memcpy(palette + 3 * i, c, 3);
}

void copymen(void* dst, const void* src, int32_t count) {
    if (count > 0) std::memcpy(dst, src, size_t(count));
}

void clsmen(void* dst, int32_t words) {
    if (words > 0) std::memset(dst, 0, 2 * size_t(words));
}

intptr_t arrayptr(const void* address) { return reinterpret_cast<intptr_t>(address); }

void getbin(int16_t* result, int32_t value, int32_t bit) {
    *result = int16_t((uint16_t(value) >> (uint8_t(bit) & 31)) & 1);
}

void cvlong(int32_t value, int32_t* result) { *result = int32_t(uint16_t(value)); }

}  // extern "C"
