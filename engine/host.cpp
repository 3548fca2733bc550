// Host services: the game's window (its form), the form's timer, message
// boxes, and the switches of headless and scripted runs.
#include <string>

#include "common/textcode.h"
#include "engine/internal.h"
#include "engine/platform/platform.h"
#include "engine/zel.h"

static std::string g_host_error;

extern "C" {

namespace {

// A text setting the game may leave unset (a null or empty string).
void copy_text(std::string& to, const char* from) {
    if (from && *from) to = from;
}

// The player's own settings, remembered in the settings file.
void copy_port_settings(const ZelPortSettings& p, zel::platform::Config& c) {
    copy_text(c.settings_file, p.settings_file);
    c.music_volume = p.music_volume;
    c.sound_volume = p.sound_volume;
    c.cd_volume = p.cd_volume;
    c.shape = p.shape;
    c.window_width = p.window_width;
    c.window_height = p.window_height;
    copy_text(c.bindings, p.bindings);
    copy_text(c.language, p.language);
    c.speech = p.speech != 0;
}

// The run's settings: display, capture, input and media files.
void copy_host_config(const ZelHostConfig& h, zel::platform::Config& c) {
    c.headless = h.headless != 0;
    c.mode = h.mode;
    c.scale = h.scale;
    c.fullscreen = h.fullscreen != 0;
    c.capture_every = h.capture_every > 0 ? h.capture_every : 1;
    copy_text(c.capture_dir, h.capture_dir);
    if (h.capture_max_frames > 0) c.capture_max_frames = uint64_t(h.capture_max_frames);
    c.null_display = h.headless != 0 && h.null_display != 0;
    if (h.capture_max_mb > 0) c.capture_max_bytes = uint64_t(h.capture_max_mb) << 20;
    copy_text(c.keys_file, h.keys_file);
    copy_text(c.font_file, h.font_file);
    copy_text(c.codepage, h.codepage);
    copy_text(c.gamepad, h.gamepad);
    copy_text(c.audio_capture, h.audio_capture);
    copy_text(c.soundfont, h.soundfont);
    copy_text(c.disc_dir, h.disc_dir);
    if (h.port) copy_port_settings(*h.port, c);
}

}  // namespace

int32_t zel_host_open(const struct ZelHostConfig* config) {
    zel::platform::Config c;
    if (config) copy_host_config(*config, c);
    g_host_error.clear();
    return zel::platform::open(c, g_host_error) ? 0 : -1;
}

void zel_host_close(void) { zel::platform::close(); }

const char* zel_host_error(void) { return g_host_error.c_str(); }

void* zel_form_create(const char* caption) { return zel::platform::form_create(caption); }

void zel_form_show(void* form) { zel::platform::form_show(static_cast<zel::platform::Form*>(form)); }

void zel_form_destroy(void* form) { zel::platform::form_destroy(static_cast<zel::platform::Form*>(form)); }

int32_t zel_form_pump(void* form, int32_t wait) {
    // Only a pump that waits (the game paused) is a wait that shows what was
    // presented: every script operation pumps, and a screen drawn by a run
    // of operations comes up whole at the wait or key poll after them.
    if (wait) zel::engine::service_display();
    else zel::engine::note_cycled_colours();
    return zel::platform::form_pump(static_cast<zel::platform::Form*>(form), wait != 0);
}

int32_t zel_form_is_active(void* form) {
    return zel::platform::form_active(static_cast<zel::platform::Form*>(form)) ? 1 : 0;
}

int32_t zel_message_box(const char* text, const char* title, int32_t buttons) {
    return zel::platform::message_box(text, title, buttons);
}

void zel_host_mark_frame(int32_t frame) { zel::platform::mark_frame(frame); }

void zel_show_cursor(int32_t show) { zel::platform::cursor_show(show != 0); }

uint32_t zel_host_clock(void) { return uint32_t(zel::platform::clock_ms()); }

int32_t zel_host_keys_stalled(int32_t wait, int32_t* frame) {
    int at = -1;
    bool stalled = zel::platform::keyscript_stalled(
        wait == ZEL_WAIT_WINDOW ? zel::platform::ScriptWait::Window : zel::platform::ScriptWait::Key, &at);
    if (frame) *frame = at;
    return stalled ? 1 : 0;
}

int32_t zel_host_output_failed(void) { return zel::platform::output_failed() ? 1 : 0; }

void zel_host_speak(const char* text, int32_t after) {
    if (!text || !*text || !zel::platform::speech_wanted()) return zel::platform::speech_stop();
    zel::platform::speech_say(zel::common::decode_text(zel::platform::config().codepage, text), after != 0);
}

int32_t zel_host_keys(const char* file) {
    g_host_error.clear();
    return zel::platform::keyscript_load(file ? file : "", g_host_error) ? 0 : -1;
}

}  // extern "C"
