// libzel.so: the engine routines the game calls for everything close to the
// machine. Every routine is an extern "C" export under its own name.
//
// ABI: each argument is an int32_t, or a pointer where the routine takes an
// address, a buffer or a result cell; each result is an int32_t or nothing
// (arrayptr returns a pointer-sized integer). Where a routine needs to know
// how large a buffer is, the capacity comes as extra trailing arguments.
//
// The routines are listed once, as X-macros, so that the engine's
// prototypes and the game's lazily bound stubs can never disagree.
// X(result type, name, (parameters), (argument names))
#pragma once
#include <stdint.h>

// Display, palette and memory helpers.
#define ZEL_DISPLAY_ROUTINES(X)                                                                                      \
    X(int32_t, SetMode, (void* window), (window))                                                                    \
    X(void, ResetMode, (void), ())                                                                                   \
    X(void, ClrScr, (void), ())                                                                                      \
    X(void, popscr, (const uint8_t* frame), (frame))                                                                 \
    X(void, pushscr, (uint8_t * frame), (frame))                                                                     \
    X(void, popscr6, (const uint8_t* frame, int32_t offset), (frame, offset))                                        \
    X(void, popscr6a, (const uint8_t* frame, int32_t offset, int32_t count), (frame, offset, count))                 \
    X(void, popscrb, (uint8_t * frame, int32_t delta), (frame, delta))                                               \
    X(void, intpate, (const uint8_t* palette), (palette))                                                            \
    X(void, expate, (uint8_t * dst, const uint8_t* src, int32_t count, int32_t factor), (dst, src, count, factor))   \
    X(void, cvpate, (uint8_t * current, const uint8_t* target), (current, target))                                   \
    X(void, fupate, (int32_t ramp, uint8_t * dst, const uint8_t* src, int32_t src_size), (ramp, dst, src, src_size)) \
    X(void, corpate, (int32_t index, uint8_t * palette, int32_t palette_size), (index, palette, palette_size))       \
    X(void, copymen, (void* dst, const void* src, int32_t count), (dst, src, count))                                 \
    X(void, clsmen, (void* dst, int32_t words), (dst, words))                                                        \
    X(intptr_t, arrayptr, (const void* address), (address))                                                          \
    X(void, getbin, (int16_t * result, int32_t value, int32_t bit), (result, value, bit))                            \
    X(void, cvlong, (int32_t value, int32_t * result), (value, result))

// Keyboard, key configuration and the 10 ms clock.
#define ZEL_INPUT_ROUTINES(X)                                                                                \
    X(int32_t, InitInput, (void* instance, void* window), (instance, window))                                \
    X(void, ShutDownInput, (void), ())                                                                       \
    X(void, ReadKey, (uint8_t * states), (states))                                                           \
    X(int32_t, CKey, (uint8_t * states), (states))                                                           \
    X(void, GetKeyDefine, (uint8_t * keys), (keys))                                                          \
    X(void, settimer, (void), ())                                                                            \
    X(void, killtimer, (void), ())                                                                           \
    X(void, TimerProc, (int32_t timer, int32_t message, int32_t user, int32_t reserved1, int32_t reserved2), \
      (timer, message, user, reserved1, reserved2))                                                          \
    X(void, wtime, (int32_t ticks), (ticks))                                                                 \
    X(void, delay1, (int32_t ticks), (ticks))                                                                \
    X(void, StopApp, (int32_t flag), (flag))

// Compressed blocks. unpak never reads past source_size bytes of the block
// nor writes past dest_capacity bytes.
#define ZEL_BLOCK_ROUTINES(X)                                                                            \
    X(int32_t, unpak, (const uint8_t* block, uint8_t* dest, int32_t source_size, int32_t dest_capacity), \
      (block, dest, source_size, dest_capacity))                                                         \
    X(int32_t, paksize, (const uint8_t* block), (block))

// Sprites and direct drawing. sprite_size and delta_size are the bytes that
// may be read from the sprite or delta.
#define ZEL_SPRITE_ROUTINES(X)                                                                                     \
    X(void, putp,                                                                                                  \
      (int32_t x, int32_t y, const uint8_t* sprite, uint8_t* target, int32_t level, int32_t mode,                  \
       int32_t sprite_size),                                                                                       \
      (x, y, sprite, target, level, mode, sprite_size))                                                            \
    X(void, vwindow, (int32_t left, int32_t top, int32_t right, int32_t bottom), (left, top, right, bottom))       \
    X(void, rngput, (const uint8_t* delta, int32_t delta_size), (delta, delta_size))                               \
    X(void, rblk, (int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t hue), (x0, y0, x1, y1, hue))            \
    X(void, adpic0, (uint8_t * dst, const uint8_t* src, int32_t count, int32_t offset), (dst, src, count, offset)) \
    X(void, adpic, (uint8_t * dst, const uint8_t* src, int32_t count, int32_t offset), (dst, src, count, offset))

// Text output: one line of GBK (or Big5) text with the 16-pixel font, with
// a one-pixel shadow unless no_shadow, in palette colour `colour`, into the
// frame buffer `target` or onto the screen (null).
#define ZEL_TEXT_ROUTINES(X)                                                                                          \
    X(void, DrawString, (const char* text, int32_t x, int32_t y, int32_t no_shadow, int32_t colour, uint8_t* target), \
      (text, x, y, no_shadow, colour, target))

// Sound effects: the wave entries of sounds.mkf in the current directory, in
// 512 slots (sound numbers 0..511); keep is the low 8 bits of its argument.
#define ZEL_SOUND_ROUTINES(X)                                            \
    X(int32_t, InitDSound, (void* window), (window))                     \
    X(int32_t, LoadDSound, (int32_t sound, int32_t keep), (sound, keep)) \
    X(void, PlayDSound, (int32_t sound, int32_t keep), (sound, keep))    \
    X(void, FlushDSound, (void), ())                                     \
    X(void, ShutdownDSound, (void), ())

// Span-list compositor and draw queue. The list buffer's capacity comes
// with clripna and binds every later insertion into that list; sprites come
// with the bytes that may be read from them. The two-nodes flags of putipna
// and ntre are accepted for the callers' sake: the list knows its layout.
#define ZEL_COMPOSITOR_ROUTINES(X)                                                                             \
    X(void, clripna,                                                                                           \
      (int32_t x_offset, int32_t y_offset, int32_t rows, int32_t stride, int32_t height, const uint8_t* image, \
       uint8_t* list, int32_t list_capacity),                                                                  \
      (x_offset, y_offset, rows, stride, height, image, list, list_capacity))                                  \
    X(void, putipna,                                                                                           \
      (int32_t x, int32_t y, int32_t two_nodes, int32_t row_limit, const uint8_t* sprite, uint8_t* list,       \
       int32_t sprite_size),                                                                                   \
      (x, y, two_nodes, row_limit, sprite, list, sprite_size))                                                 \
    X(void, nipwa, (int32_t first_row, int32_t rows, const uint8_t* list), (first_row, rows, list))            \
    X(void, nipwb, (int32_t level, int32_t rows, const uint8_t* list), (level, rows, list))                    \
    X(void, nipwseg, (uint8_t * frame), (frame))                                                               \
    X(void, rripa, (int32_t rows, int32_t amplitude, uint8_t * list), (rows, amplitude, list))                 \
    X(void, rripafreeze, (void), ())                                                                           \
    X(void, addtre, (int32_t x, int32_t y, int32_t lift, const uint8_t* sprite, int32_t sprite_size),          \
      (x, y, lift, sprite, sprite_size))                                                                       \
    X(void, ntre, (int32_t two_nodes, uint8_t * list), (two_nodes, list))                                      \
    X(void, cleartre, (void), ())                                                                              \
    X(void, exmyll, (int32_t row_limit), (row_limit))

// Maps. A map is 65536 bytes and a cell mark table 16384; tile sets come
// with their size. Cells are (x, y, h) as the map format numbers them.
#define ZEL_MAP_ROUTINES(X)                                                                                     \
    X(void, vmap,                                                                                               \
      (int32_t x0, int32_t y0, int32_t h0, const uint8_t* map, const uint8_t* tiles, uint8_t* target,           \
       int32_t tiles_size),                                                                                     \
      (x0, y0, h0, map, tiles, target, tiles_size))                                                             \
    X(void, exbb, (int32_t base, int32_t h, int32_t x, int32_t y, const uint8_t* map, uint8_t* marks),          \
      (base, h, x, y, map, marks))                                                                              \
    X(void, exmap,                                                                                              \
      (int32_t view_x, int32_t view_y, const uint8_t* map, const uint8_t* marks, const uint8_t* tiles,          \
       int32_t tiles_size),                                                                                     \
      (view_x, view_y, map, marks, tiles, tiles_size))                                                          \
    X(void, exgop, (const uint8_t* map, int32_t h, int32_t x, int32_t y, int32_t* lower, int32_t* upper),       \
      (map, h, x, y, lower, upper))                                                                             \
    X(void, exgm1, (int32_t x, int32_t y, const uint8_t* map, int16_t* result), (x, y, map, result))            \
    X(void, exgm2, (int32_t count, int32_t own, int32_t x, int32_t y, const uint8_t* records, int16_t* result), \
      (count, own, x, y, records, result))                                                                      \
    X(void, exrij, (int16_t * h, int16_t * x, int16_t * y), (h, x, y))                                          \
    X(void, ffxy, (int16_t * x, int16_t * y, int32_t max_x, int32_t max_y), (x, y, max_x, max_y))               \
    X(void, extf, (int16_t * direction, int32_t dx, int32_t dy), (direction, dx, dy))                           \
    X(void, rhrff, (int16_t * trail), (trail))

// The CD-ROM drive and video clips. InitCD returns 0 when the game disc
// (its 1.avi) was found, and opens its CD audio device as cdtrack; 1 when
// not. PlayAvi plays clip N.avi (from the current folder, else the disc)
// in the window and returns when it has ended or a key or click ended it;
// unskippable clips end only by themselves.
#define ZEL_MEDIA_ROUTINES(X)      \
    X(int32_t, InitCD, (void), ()) \
    X(void, PlayAvi, (void* window, int32_t clip, int32_t unskippable), (window, clip, unskippable))

#define ZEL_ROUTINES(X)        \
    ZEL_DISPLAY_ROUTINES(X)    \
    ZEL_INPUT_ROUTINES(X)      \
    ZEL_BLOCK_ROUTINES(X)      \
    ZEL_SPRITE_ROUTINES(X)     \
    ZEL_TEXT_ROUTINES(X)       \
    ZEL_SOUND_ROUTINES(X)      \
    ZEL_COMPOSITOR_ROUTINES(X) \
    ZEL_MAP_ROUTINES(X)        \
    ZEL_MEDIA_ROUTINES(X)

// Host services: what the game's own window framework gave it on the
// original platform (its form, the form's timer, message boxes), and the
// switches of headless and scripted runs. They live here because only the
// engine's platform layer touches the window system.
struct ZelHostConfig {
    int32_t headless;  // dummy video and audio, virtual clock
    int32_t mode;      // display mode the mode search obtains: 0, 1, 2
    int32_t scale;     // integer window scale (0: automatic)
    int32_t fullscreen;
    int32_t capture_every;      // with capture_dir: keep every Nth shown frame
    const char* capture_dir;    // PNG of each frame the window shows, or null
    const char* keys_file;      // scripted key and focus events, or null
    const char* font_file;      // the 16-pixel font, or null: fontconfig's choice
    const char* codepage;       // of the game's texts (GBK, BIG5), or null: GBK
    const char* gamepad;        // game controller buttons, "off", or null: the usual
    const char* audio_capture;  // headless: write the sound output to this WAV file, or null
    const char* soundfont;      // General MIDI SoundFont for MIDI music, or null: the system's
    const char* disc_dir;       // the game disc as a folder, or null: look for a mounted disc
    // Frame capture stops with a message once it has written this many
    // pictures or megabytes; 0 gives the defaults (100,000 and 2,048).
    int32_t capture_max_frames;
    int32_t capture_max_mb;
    // Headless: frames are composed but never shown, scaled or captured
    // (the fuzz targets, which only look for faults).
    int32_t null_display;
    // The port's own settings, which the options overlay (F10) changes;
    // null: the defaults, and nothing is written.
    const struct ZelPortSettings* port;
};

struct ZelPortSettings {
    const char* settings_file;  // zel.ini: what the player changes is written there at once
    int32_t music_volume;       // 0-100
    int32_t sound_volume;
    int32_t cd_volume;     // CD audio and video clips
    int32_t shape;         // 0 whole multiples, 1 the 4:3 shape, 2 the whole window
    int32_t window_width;  // the window as last resized; 0: from the scale
    int32_t window_height;
    const char* bindings;  // game keys on other keys ("search:K, menu:Escape"), or null
    const char* language;  // "auto", "en", "zh_CN", or null: auto
    int32_t speech;        // read dialogs aloud
};

// Event bits returned by zel_form_pump.
enum {
    ZEL_FORM_PAINT = 1,  // the window needs painting
    ZEL_FORM_TIMER = 2,  // the form's 1000 ms timer fired
    ZEL_FORM_CLOSE = 4,  // the user asked to close the window
    ZEL_FORM_KEYS = 8,   // the direction keys of ZEL.INI changed: read them again
};

// What a headless run waits for, for zel_host_keys_stalled: 1 when nothing
// the key script still holds can end that wait (the script has ended, or
// its next event waits for world frame *frame, which cannot start while the
// game waits; else *frame is -1); 0 while events can still come, and always
// in a window, where the player can press keys.
enum { ZEL_WAIT_KEY = 0, ZEL_WAIT_WINDOW = 1 };

// Buttons and results of zel_message_box.
enum { ZEL_MB_OK = 0, ZEL_MB_OKCANCEL = 1 };
enum { ZEL_ID_OK = 1, ZEL_ID_CANCEL = 2 };

// Once zel_host_open has run, SIGINT and SIGTERM end the process at the
// game's next wait (a key poll, a tick, a window pump), with status 130 or
// 143 and nothing saved. zel_host_output_failed is 1 once a captured frame
// or the sound capture could not be written.
// zel_host_speak reads a text of the game's code page aloud (Mandarin),
// after what is still being read (after non-zero) or in its place; a null
// or empty text stops reading.
#define ZEL_HOST_ROUTINES(X)                                                                                    \
    X(int32_t, zel_host_open, (const struct ZelHostConfig* config), (config))                                   \
    X(void, zel_host_close, (void), ())                                                                         \
    X(const char*, zel_host_error, (void), ())                                                                  \
    X(void*, zel_form_create, (const char* caption), (caption))                                                 \
    X(void, zel_form_show, (void* form), (form))                                                                \
    X(void, zel_form_destroy, (void* form), (form))                                                             \
    X(int32_t, zel_form_pump, (void* form, int32_t wait), (form, wait))                                         \
    X(int32_t, zel_form_is_active, (void* form), (form))                                                        \
    X(int32_t, zel_message_box, (const char* text, const char* title, int32_t buttons), (text, title, buttons)) \
    X(void, zel_host_mark_frame, (int32_t frame), (frame))                                                      \
    X(void, zel_show_cursor, (int32_t show), (show))                                                            \
    X(uint32_t, zel_host_clock, (void), ())                                                                     \
    X(int32_t, zel_host_keys, (const char* file), (file))                                                       \
    X(int32_t, zel_host_keys_stalled, (int32_t wait, int32_t * frame), (wait, frame))                           \
    X(int32_t, zel_host_output_failed, (void), ())                                                              \
    X(void, zel_host_speak, (const char* text, int32_t after), (text, after))                                   \
    ZEL_MEDIA_HOST_ROUTINES(X)

// The media command service: the string commands that drive the MIDI
// sequencer ("open FILE type sequencer alias midi", "play midi", "stop midi",
// "close midi", "seek midi to start", "status midi mode"), the CD audio
// device ("open cdaudio alias cdtrack", "play cdtrack from 5 to 6", "stop",
// "close", "status cdtrack mode") and the video clip device ("open
// avivideo!FILE alias avi", "window", "put", "play", "status", "stop",
// "close"). zel_mci_send returns 0 or an error number and copies a status
// reply ("playing", "stopped") into reply. zel_mci_log copies the commands
// sent so far, one a line, and returns the length of all of them; clear
// non-zero forgets them.
#define ZEL_MEDIA_HOST_ROUTINES(X)                                                                                 \
    X(int32_t, zel_mci_send, (const char* command, char* reply, int32_t reply_size), (command, reply, reply_size)) \
    X(int32_t, zel_mci_log, (char* out, int32_t capacity, int32_t clear), (out, capacity, clear))

#ifndef ZEL_BIND_ONLY
#ifdef __cplusplus
extern "C" {
#endif
#define ZEL_DECLARE(ret, name, params, args) ret name params;
ZEL_ROUTINES(ZEL_DECLARE)
ZEL_HOST_ROUTINES(ZEL_DECLARE)
#undef ZEL_DECLARE
#ifdef __cplusplus
}
#endif
#endif
