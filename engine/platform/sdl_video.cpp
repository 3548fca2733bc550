// Display output: the mode's 8-bit picture is converted through the palette
// into a streaming texture and drawn with nearest-neighbour scaling by an
// integer factor (vsync stands in for the vertical-blank wait). Headless
// runs only keep the picture, and both can write each shown frame as an
// indexed PNG. F12 writes the picture on the screen to the pictures folder.
//
// A present only notes the picture: the window shows it when the game next
// waits or reads the keyboard (video_flush), or at a present that comes a
// refresh interval after it, so a screen drawn in many small presents comes
// up whole, in one refresh, as the blits of the original came up at once.
// Captured frames are the pictures the window showed.
#include <png.h>

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <vector>

#include "common/places.h"
#include "engine/platform/platform_internal.h"
#include "engine/platform/testing.h"

namespace zel::platform {

static bool g_video = false;
static SDL_Renderer* g_renderer = nullptr;
static SDL_Texture* g_texture = nullptr;
static SDL_Window* g_window = nullptr;
static int g_width = 0, g_height = 0;
static uint32_t g_argb[640 * 480];
// The picture at a whole multiple of its size, which the 4:3 and the
// whole-window shapes then scale smoothly to their size.
static SDL_Texture* g_sharp = nullptr;
static int g_sharp_w = 0, g_sharp_h = 0;
static int g_scale = -1;  // the window scale the player chose; -1: the configured one
static int g_shape = -1;  // a Shape; -1: the configured one
static uint64_t g_shown = 0;
static bool g_capture_failed = false;   // a picture could not be written
static bool g_capture_stopped = false;  // at its limit: the run goes on and ends well
static uint64_t g_captured_frames = 0, g_captured_bytes = 0;
// A picture presented and not yet shown, and since when (SDL ticks).
static bool g_pending = false;
static uint64_t g_pending_since = 0;

static int g_mode_setting = -1;

bool video_mode_available(int mode) {
    int first = g_mode_setting >= 0 ? g_mode_setting : config().mode;
    return mode >= first && mode <= 2;
}

void set_display_mode_setting(int mode) { g_mode_setting = mode; }

int video_scale() { return g_scale >= 0 ? g_scale : config().scale; }

static Shape shape() { return Shape(g_shape >= 0 ? g_shape : config().shape); }

// The height of a window `scale` times the picture's width: the 4:3 shape
// has its own, so that its picture fills the window it opens.
static int shaped_height(int scale) { return shape() == Shape::Aspect ? g_width * scale * 3 / 4 : g_height * scale; }

static int pick_scale(int w, int h) {
    if (video_scale() > 0) return video_scale();
    SDL_DisplayMode dm;
    if (SDL_GetDesktopDisplayMode(0, &dm) != 0) return 2;
    int s = 1;
    while ((s + 1) * w <= dm.w * 85 / 100 && (s + 1) * h <= dm.h * 85 / 100) s++;
    return s;
}

// The window's size before full screen. Leaving full screen gives it back
// explicitly: without a window manager nothing else does, and SDL would go
// on scaling the picture for the whole screen inside the small window
// (offset and cropped until the window was resized).
static int g_windowed_w = 0, g_windowed_h = 0;

bool video_open(Form* form, int mode, std::string& error) {
    if (mode < 0 || mode > 2) {
        error = "no such display mode";
        return false;
    }
    video_close();
    g_width = kModeWidth[mode];
    g_height = kModeHeight[mode];
    g_windowed_w = g_windowed_h = 0;
    g_video = true;
    if (config().headless) return true;
    g_window = form_window(form);
    if (!g_window) {
        g_video = false;
        error = "no window";
        return false;
    }
    if (!g_renderer) {
        g_renderer = SDL_CreateRenderer(g_window, -1, SDL_RENDERER_PRESENTVSYNC);
        if (!g_renderer) g_renderer = SDL_CreateRenderer(g_window, -1, SDL_RENDERER_SOFTWARE);
        if (!g_renderer) {
            g_video = false;
            error = SDL_GetError();
            return false;
        }
    }
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    g_texture = SDL_CreateTexture(g_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, g_width, g_height);
    if (!g_texture) {
        g_video = false;
        error = SDL_GetError();
        return false;
    }
    SDL_SetTextureScaleMode(g_texture, SDL_ScaleModeNearest);
    if (config().fullscreen) {
        SDL_SetWindowFullscreen(g_window, SDL_WINDOW_FULLSCREEN_DESKTOP);
    } else if (config().window_width > 0 && config().window_height > 0 && config().scale <= 0) {
        // The window as the player last left it.
        SDL_SetWindowSize(g_window, config().window_width, config().window_height);
        SDL_SetWindowPosition(g_window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    } else {
        int s = pick_scale(g_width, shaped_height(1));
        SDL_SetWindowSize(g_window, g_width * s, shaped_height(s));
        SDL_SetWindowPosition(g_window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    }
    return true;
}

// Where the picture goes in a window of w x h.
static SDL_Rect picture_rect(int w, int h) {
    int dw = w, dh = h;
    switch (shape()) {
    case Shape::Integer: {
        int k = std::min(w / g_width, h / g_height);
        if (k >= 1) dw = g_width * k, dh = g_height * k;
        else if (w * g_height < h * g_width) dh = w * g_height / g_width;  // too small: fit
        else dw = h * g_width / g_height;
        break;
    }
    case Shape::Aspect:
        // 4:3 whatever the mode: 320x200 and 640x400 get rows 1.2 times as tall.
        if (w * 3 < h * 4) dh = w * 3 / 4;
        else dw = h * 4 / 3;
        break;
    case Shape::Stretch: break;
    }
    return {(w - dw) / 2, (h - dh) / 2, dw, dh};
}

// Draws the picture in the window with its shape, the overlay over it, and
// shows both.
static void render_window() {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(g_renderer, &w, &h);
    SDL_SetRenderDrawColor(g_renderer, 0, 0, 0, 255);
    SDL_RenderClear(g_renderer);
    SDL_Rect to = picture_rect(w, h);
    // Sharp scaling: whole pixels up to the largest multiple that fits,
    // then smoothly the rest of the way.
    int k = std::max(1, std::min(to.w / g_width, to.h / g_height));
    bool smooth = shape() != Shape::Integer && (to.w != g_width * k || to.h != g_height * k);
    if (smooth && (!g_sharp || g_sharp_w != g_width * k || g_sharp_h != g_height * k)) {
        if (g_sharp) SDL_DestroyTexture(g_sharp);
        g_sharp_w = g_width * k, g_sharp_h = g_height * k;
        g_sharp =
            SDL_CreateTexture(g_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, g_sharp_w, g_sharp_h);
        if (g_sharp) SDL_SetTextureScaleMode(g_sharp, SDL_ScaleModeLinear);
    }
    if (smooth && g_sharp && SDL_SetRenderTarget(g_renderer, g_sharp) == 0) {
        SDL_RenderCopy(g_renderer, g_texture, nullptr, nullptr);
        SDL_SetRenderTarget(g_renderer, nullptr);
        SDL_RenderCopy(g_renderer, g_sharp, nullptr, &to);
    } else {
        SDL_RenderCopy(g_renderer, g_texture, nullptr, &to);
    }
    overlay_draw(g_renderer, w, h);
    SDL_RenderPresent(g_renderer);
}

void video_redraw() {
    if (g_texture) render_window();
}

bool video_fullscreen() { return g_window && (SDL_GetWindowFlags(g_window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0; }

void video_set_scale(int scale) {
    g_scale = scale;
    save_port_setting("scale", std::to_string(scale));
    if (!g_window) return;
    if (video_fullscreen()) {
        // Taken up when the window comes back.
        g_windowed_w = g_width * scale, g_windowed_h = shaped_height(scale);
        return;
    }
    SDL_SetWindowSize(g_window, g_width * scale, shaped_height(scale));
    SDL_SetWindowPosition(g_window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
}

void video_set_shape(Shape s) {
    int w = 0, h = 0;
    if (g_window && !video_fullscreen()) SDL_GetWindowSize(g_window, &w, &h);
    int scale = g_width > 0 ? w / g_width : 0;
    bool zel_sized = scale > 0 && w == g_width * scale && h == shaped_height(scale);
    g_shape = int(s);
    save_port_setting("shape", s == Shape::Integer ? "integer" : s == Shape::Aspect ? "4:3" : "stretch");
    // A window of zel's own size takes the new shape's; one the player sized stays as it is.
    if (zel_sized && h != shaped_height(scale)) {
        SDL_SetWindowSize(g_window, w, shaped_height(scale));
        SDL_SetWindowPosition(g_window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    }
}

int video_shape() { return int(shape()); }

void video_note_resized(int w, int h) {
    if (!g_window || video_fullscreen() || w <= 0 || h <= 0) return;
    // The sizes zel gives the window itself are no news.
    int s = pick_scale(g_width, shaped_height(1));
    if ((w == g_width * s && h == shaped_height(s)) || (w == config().window_width && h == config().window_height))
        return;
    save_port_setting("window", std::to_string(w) + "x" + std::to_string(h));
}

void video_close() {
    // The last picture (the screen turned black) is still seen and kept.
    video_flush();
    g_pending = false;
    overlay_release();
    if (g_sharp) SDL_DestroyTexture(g_sharp);
    g_sharp = nullptr;
    g_sharp_w = g_sharp_h = 0;
    if (g_texture) SDL_DestroyTexture(g_texture);
    g_texture = nullptr;
    if (g_renderer) SDL_DestroyRenderer(g_renderer);
    g_renderer = nullptr;
    g_window = nullptr;
    g_video = false;
}

void video_toggle_fullscreen() {
    if (!g_window) return;
    bool full = (SDL_GetWindowFlags(g_window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    save_port_setting("fullscreen", full ? "no" : "yes");
    if (!full) {
        SDL_GetWindowSize(g_window, &g_windowed_w, &g_windowed_h);
        SDL_SetWindowFullscreen(g_window, SDL_WINDOW_FULLSCREEN_DESKTOP);
        return;
    }
    SDL_SetWindowFullscreen(g_window, 0);
    if (g_windowed_w <= 0 || g_windowed_h <= 0) {
        // Started in full screen: the window the game would have opened.
        int s = pick_scale(g_width, shaped_height(1));
        g_windowed_w = g_width * s;
        g_windowed_h = shaped_height(s);
    }
    SDL_SetWindowSize(g_window, g_windowed_w, g_windowed_h);
}

// The picture last shown and its palette, for named captures.
static const uint8_t* g_last_pixels = nullptr;
static int g_last_w = 0, g_last_h = 0;
static uint8_t g_last_palette[256 * 4];

// Writes an 8-bit picture with its palette as an indexed PNG.
static bool write_png(const std::string& path, const uint8_t* pixels, int w, int h, const uint8_t* pal) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        std::remove(path.c_str());
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, png_uint_32(w), png_uint_32(h), 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_color colours[256];
    for (int i = 0; i < 256; i++) colours[i] = {pal[4 * i], pal[4 * i + 1], pal[4 * i + 2]};
    png_set_PLTE(png, info, colours, 256);
    png_write_info(png, info);
    for (int y = 0; y < h; y++) png_write_row(png, const_cast<png_bytep>(pixels + y * w));
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return std::fclose(f) == 0;
}

static bool capture_off() { return g_capture_failed || g_capture_stopped; }

// Counts a picture written to the capture folder; at either limit the
// capture stops, with a message naming the option that moves it.
static void count_capture(const std::string& path) {
    struct stat st;
    g_captured_frames++;
    if (stat(path.c_str(), &st) == 0) g_captured_bytes += uint64_t(st.st_size);
    const Config& c = config();
    if (g_captured_frames >= c.capture_max_frames) {
        std::fprintf(stderr, "zel: frame capture stopped at its limit of %llu pictures (--capture-max-frames)\n",
                     (unsigned long long)c.capture_max_frames);
        g_capture_stopped = true;
    } else if (g_captured_bytes >= c.capture_max_bytes) {
        std::fprintf(stderr, "zel: frame capture stopped at its limit of %llu MB (--capture-max-mb)\n",
                     (unsigned long long)(c.capture_max_bytes >> 20));
        g_capture_stopped = true;
    }
}

static void write_capture(const std::string& path, const uint8_t* pixels, int w, int h, const uint8_t* pal) {
    if (capture_off()) return;
    mkdir(config().capture_dir.c_str(), 0777);
    if (write_png(path, pixels, w, h, pal)) {
        count_capture(path);
        return;
    }
    std::fprintf(stderr, "zel: cannot write frames to %s: %s\n", config().capture_dir.c_str(), std::strerror(errno));
    g_capture_failed = true;
}

static void capture(const uint8_t* pixels, int w, int h, const uint8_t* pal) {
    const std::string& dir = config().capture_dir;
    if (dir.empty() || capture_off()) return;
    if ((g_shown - 1) % uint64_t(config().capture_every) != 0) return;
    char name[64];
    std::snprintf(name, sizeof name, "/frame_%06llu.png",
                  (unsigned long long)((g_shown - 1) / uint64_t(config().capture_every)));
    write_capture(dir + name, pixels, w, h, pal);
}

bool output_failed() { return g_capture_failed || audio_capture_failed(); }

void video_capture(const std::string& name) {
    const std::string& dir = config().capture_dir;
    if (dir.empty() || !g_last_pixels || capture_off()) {
        std::fprintf(stderr, "zel: capture %s: %s\n", name.c_str(),
                     dir.empty()     ? "no capture folder (--capture DIR)"
                     : g_last_pixels ? "frame capture has stopped"
                                     : "nothing shown yet");
        return;
    }
    write_capture(dir + "/" + name + ".png", g_last_pixels, g_last_w, g_last_h, g_last_palette);
}

std::string video_screenshot() {
    if (!g_last_pixels) {
        std::fprintf(stderr, "zel: no screenshot: nothing is shown yet\n");
        return "";
    }
    std::string folder = zel::common::pictures_folder();
    if (folder.empty()) {
        std::fprintf(stderr, "zel: no screenshot: no pictures folder and no data folder to put it in\n");
        return "";
    }
    // Named by the local date and time; a second one within the same second
    // gets a number.
    time_t now = time(nullptr);
    struct tm local;
    localtime_r(&now, &local);
    char stamp[64];
    std::strftime(stamp, sizeof stamp, "zel-%Y-%m-%d_%H-%M-%S", &local);
    std::string path = folder + "/" + stamp + ".png";
    struct stat st;
    for (int n = 2; stat(path.c_str(), &st) == 0 && n < 1000; n++)
        path = folder + "/" + stamp + "-" + std::to_string(n) + ".png";
    if (!write_png(path, g_last_pixels, g_last_w, g_last_h, g_last_palette)) {
        std::fprintf(stderr, "zel: cannot write the screenshot %s: %s\n", path.c_str(), std::strerror(errno));
        return "";
    }
    std::fprintf(stderr, "zel: screenshot saved as %s\n", path.c_str());
    return path;
}

// The display's refresh interval in milliseconds, from its mode; 60 Hz
// when it does not say (a virtual display).
static uint64_t refresh_interval_ms() {
    SDL_DisplayMode dm;
    int display = g_window ? SDL_GetWindowDisplayIndex(g_window) : 0;
    if (display < 0 || SDL_GetCurrentDisplayMode(display, &dm) != 0 || dm.refresh_rate <= 0) return 1000 / 60;
    return uint64_t(1000 / dm.refresh_rate);
}

void video_show(const uint8_t* pixels, int width, int height, const uint8_t* palette) {
    if (!g_video) return;
    g_last_pixels = pixels;
    g_last_w = width;
    g_last_h = height;
    std::memcpy(g_last_palette, palette, sizeof g_last_palette);
    if (!g_pending) {
        g_pending = true;
        g_pending_since = SDL_GetTicks64();
        return;
    }
    // A game busy drawing for longer than a refresh still shows its picture.
    if (g_texture && SDL_GetTicks64() - g_pending_since >= refresh_interval_ms()) video_flush();
}

void video_flush() {
    if (!g_pending || !g_video || !g_last_pixels) return;
    g_pending = false;
    g_shown++;
    capture(g_last_pixels, g_last_w, g_last_h, g_last_palette);
    if (!g_texture) return;
    uint32_t lut[256];
    const uint8_t* palette = g_last_palette;
    for (int i = 0; i < 256; i++)
        lut[i] =
            0xFF000000u | (uint32_t(palette[4 * i]) << 16) | (uint32_t(palette[4 * i + 1]) << 8) | palette[4 * i + 2];
    int n = g_last_w * g_last_h;
    for (int i = 0; i < n; i++) g_argb[i] = lut[g_last_pixels[i]];
    SDL_UpdateTexture(g_texture, nullptr, g_argb, g_last_w * 4);
    render_window();
}

// Writes a true-colour picture (0xAARRGGBB) as an RGB PNG.
static bool write_png_rgb(const std::string& path, const uint32_t* argb, int w, int h) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    std::vector<uint8_t> row(size_t(w) * 3);
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        std::remove(path.c_str());
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, png_uint_32(w), png_uint_32(h), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < h; y++) {
        for (int x = 0; x < w; x++) {
            uint32_t p = argb[size_t(y) * size_t(w) + size_t(x)];
            row[3 * size_t(x)] = uint8_t(p >> 16);
            row[3 * size_t(x) + 1] = uint8_t(p >> 8);
            row[3 * size_t(x) + 2] = uint8_t(p);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return std::fclose(f) == 0;
}

void video_show_rgb(const uint32_t* argb, int width, int height) {
    if (!g_video || width != g_width || height != g_height) return;
    // A clip's pictures come at its own pace, each shown at once, after
    // whatever the game presented before it.
    video_flush();
    g_shown++;
    g_last_pixels = nullptr;  // a clip's picture is not the game's
    const std::string& dir = config().capture_dir;
    if (!dir.empty() && !capture_off() && (g_shown - 1) % uint64_t(config().capture_every) == 0) {
        char name[64];
        std::snprintf(name, sizeof name, "/frame_%06llu.png",
                      (unsigned long long)((g_shown - 1) / uint64_t(config().capture_every)));
        mkdir(dir.c_str(), 0777);
        if (write_png_rgb(dir + name, argb, width, height)) {
            count_capture(dir + name);
        } else {
            std::fprintf(stderr, "zel: cannot write frames to %s: %s\n", dir.c_str(), std::strerror(errno));
            g_capture_failed = true;
        }
    }
    if (!g_texture) return;
    SDL_UpdateTexture(g_texture, nullptr, argb, width * 4);
    render_window();
}

}  // namespace zel::platform
