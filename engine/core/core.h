// The engine's pure routines: formats and pixel work over plain buffers,
// with no display, clock or device behind them. libzel.so's exports wrap
// them, and zeltool links them directly.
//
// Every routine here is safe on any input: sizes are explicit, nothing is
// read or written outside the buffers it is given.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace zel::core {

constexpr int kScreenW = 320;
constexpr int kScreenH = 200;
constexpr int kScreenBytes = kScreenW * kScreenH;

// ---- compressed blocks ----------------------------------------------------
// Expands a block (32-bit size field, then the bit stream). Stops at the end
// marker, at the end of the source (missing bits read as 0), at a copy that
// reaches before the start of the output, or when dst_cap bytes are written.
// Returns the count of bytes written.
int32_t unpak_block(const uint8_t* block, size_t block_size, uint8_t* dst, size_t dst_cap);
// The size field arithmetically shifted right by one (0 for a short block).
int32_t pak_size(const uint8_t* block, size_t block_size);

// ---- sprites --------------------------------------------------------------
struct Rect {
    int32_t left, top, right, bottom;  // right and bottom exclusive
};

// Draws a run-length sprite into a 320x200 frame buffer with one of the four
// pixel operations (0 copy, 1 brightness shift, 2 recolour, 3 shadow),
// clipped to `clip` in mode 0 and to the whole screen in the others.
// Returns the rectangle drawn (empty when nothing).
Rect draw_sprite(uint8_t* target, int32_t x, int32_t y, const uint8_t* sprite, size_t sprite_size, int32_t level,
                 int32_t mode, const Rect& clip);

// Passes over one sprite row's runs (width w) without expanding them.
// False when the data ends before the row does.
bool skip_sprite_row(const uint8_t*& p, const uint8_t* end, int32_t w);

// Applies a frame delta to a 320x200 screen seen as 32000 pixel pairs.
void apply_delta(uint8_t* screen, const uint8_t* delta, size_t delta_size);

// Tints the inclusive rectangle of a screen: p = (p & 15) | hue.
// Returns the exclusive rectangle actually touched.
Rect tint_rect(uint8_t* screen, int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t hue);

// Dissolve steps on every sixth pixel from offset; positions at or past
// 64000 are not touched.
void dissolve_hue(uint8_t* dst, const uint8_t* src, uint32_t count, uint32_t offset);
void dissolve_step(uint8_t* dst, const uint8_t* src, uint32_t count, uint32_t offset);

// ---- sound entries ----------------------------------------------------------
// The wave format of a sound entry, as stored (bytes 20..35).
struct WaveFormat {
    uint16_t tag, channels;
    uint32_t rate, byte_rate;
    uint16_t block_align, bits;
};

// Reads a RIFF wave entry: "RIFF" at 0, the format at 20..35, the format
// chunk's size F at 16, then chunks from 20 + F, each skipped by 8 + its
// size (no padding) until the "data" chunk. False when the entry is not a
// wave: no "RIFF", too short for the format, no "data" chunk before the end,
// or a "data" chunk that runs past the end. Never reads outside the entry.
bool parse_wave(const uint8_t* entry, size_t size, WaveFormat& format, size_t& data_offset, size_t& data_size);

// ---- span-list compositor and draw queue -----------------------------------
// A span list describes a 320-wide picture: for every row a chain of spans,
// each a run of source pixels. Sprites inserted into it replace the parts
// of rows they cover, so composing writes every screen pixel once.
//
// The list lives in a buffer the caller owns, as 10-byte nodes:
//   0  length   16-bit  pixels of the span
//   2  segment  16-bit  its source: 0 the image, else a registered sprite
//   4  offset   32-bit  its first pixel, from the start of the segment
//   8  next     16-bit  index of the node that follows; kSpanEnd ends it
// Row r's head is node r (one node per row) or node 2r (two), and the
// nodes added by insertions follow the built rows. Sources are kept as
// segment and offset rather than addresses: every segment is registered
// with its size, so composing reads inside it whatever the buffer holds.
// A sprite is registered when its first run goes in. The segment table
// has room for the image and one source per node of the buffer; when it
// fills (sprites that replaced whole spans in place take no new node),
// the sources that no node names any more are given up, so the node
// buffer alone bounds what a list can take.
constexpr int kSpanNodeBytes = 10;
constexpr uint32_t kSpanEnd = 0xFFFF;
constexpr uint32_t kSpanMaxNodes = 0xFFFF;  // indices 0..65534
constexpr int kQueueEntries = 256;
constexpr int kHintRows = 256;  // rows that keep column hints
constexpr int kHintStep = 40;   // a hint every 40 columns
constexpr int kHintsPerRow = (320 + kHintStep - 1) / kHintStep;

// The node that covers a column, and the column where that node starts.
struct SpanHint {
    uint16_t node, start;
};

struct SpanSegment {
    const uint8_t* base;
    uint32_t size;
};

struct QueueEntry {
    int16_t x, y, lift;
    const uint8_t* sprite;
    uint32_t size;  // bytes that may be read from the sprite
};

// The state the library keeps between calls: the current list, the wave
// and the draw queue.
struct Compositor {
    uint8_t* list = nullptr;  // buffer of the current list
    uint32_t capacity = 0;    // nodes that fit in it
    uint32_t used = 0;        // nodes taken (the free position)
    uint32_t rows = 0;        // rows built
    uint32_t per_row = 1;     // nodes per built row
    // Sources of the list: the image, then the sprites. Sized by
    // span_build from the buffer's nodes; grows only for a larger buffer.
    std::vector<SpanSegment> segments;
    std::vector<uint32_t> segment_map;  // scratch of the table's compaction
    uint32_t segment_count = 0;
    // For the first rows: the node covering every kHintStep-th column, so
    // an insertion walks its row from near the run rather than from the
    // row head. Kept exact by every insertion.
    SpanHint hints[kHintRows][kHintsPerRow] = {};

    int32_t phase = 0;  // wave phase 0..31
    bool wave_applied = false;
    int16_t first_shift = 0, last_shift = 0;

    QueueEntry queue[kQueueEntries] = {};
    int32_t queued = 0;
    int32_t row_limit = 0;
};

// Builds `rows` rows over a wrap-around image of `stride` x `height`
// bytes seen from (sx, sy), into `list` of `list_bytes` bytes. Rows that do
// not fit are left out. Clears the wave's applied flag.
void span_build(Compositor& c, uint32_t sx, uint32_t sy, uint32_t rows, uint32_t stride, uint32_t height,
                const uint8_t* image, uint8_t* list, size_t list_bytes);
// Inserts the sprite's opaque runs with its top-left corner at (x, y);
// rows at or below row_limit and columns outside 0..319 are cut. False
// when the list ran out of nodes or sources (what fitted stays inserted).
bool span_insert(Compositor& c, int32_t x, int32_t y, int32_t row_limit, const uint8_t* sprite, size_t sprite_size,
                 const uint8_t* list);
// Copies `rows` rows of the chain that starts at `head` into the 320x200
// target from row `first`, each pixel's brightness shifted by `level`
// (0: a plain copy), then mends the wave's edges.
void span_compose(const Compositor& c, uint8_t* target, uint32_t first, uint32_t rows, const uint8_t* head,
                  int32_t level);
// Shifts the image spans of the first `rows` rows by the wave of the
// amplitude and advances the phase.
void span_wave(Compositor& c, uint32_t rows, uint32_t amplitude, const uint8_t* list);
// Repeats the last wave phase on the next span_wave.
void span_wave_hold(Compositor& c);

void queue_add(Compositor& c, int16_t x, int16_t y, int16_t lift, const uint8_t* sprite, size_t sprite_size);
// Sorts the queue by y (the exchange sort of the original, not stable),
// inserts every entry with its bottom edge at y - lift, empties the queue.
void queue_insert_all(Compositor& c, const uint8_t* list);
void queue_clear(Compositor& c);

// ---- maps ---------------------------------------------------------------------
// A map is 65536 bytes: 128 rows y of 64 columns x of two halves h; cell
// (x, y, h) at byte 512y + 8x + 4h holds a lower and an upper 16-bit word.
// A tile set is a sprite set: sprite n is tile n. The cell mark table has
// one byte per cell at 128y + 2x + h.
constexpr size_t kMapBytes = 65536;
constexpr int kMapColumns = 64, kMapRows = 128;
constexpr size_t kCellMarkBytes = 16384;

struct MapCell {
    int32_t x, y, h;
};

inline bool cell_inside(int32_t x, int32_t y, int32_t h) {
    return x >= 0 && x < kMapColumns && y >= 0 && y < kMapRows && (h == 0 || h == 1);
}
// The 9-bit tile field of a cell word (bits 0..7 and 12).
inline int32_t tile_field(uint16_t word) { return (word & 0xFF) | (((word >> 12) & 1) << 8); }
inline int32_t tile_height(uint16_t word) { return (word >> 8) & 15; }
// The lower and upper words of a cell; false (and 0, 0) outside the map.
bool map_cell(const uint8_t* map, int32_t x, int32_t y, int32_t h, uint16_t& lower, uint16_t& upper);
// Sprite n of a sprite set and the bytes of the set from it on; false when
// the offset table or the offset lies outside the set.
bool set_sprite(const uint8_t* set, size_t set_size, int32_t n, const uint8_t*& sprite, size_t& sprite_size);
// The cell that contains map pixel (x, y), clamped to the map.
MapCell pixel_to_cell(int32_t x, int32_t y);
// Draws both layers of the cells visible from cell (x0, y0, h0) at the
// target's top-left corner, clipped to `clip`.
void draw_map_view(int32_t x0, int32_t y0, int32_t h0, const uint8_t* map, const uint8_t* tiles, size_t tiles_size,
                   uint8_t* target, const Rect& clip);
// Marks the tiles of a cell that stand in front of a figure whose foot line
// is `base` (map pixels). Cells outside the map are left alone.
void mark_covering_tiles(int16_t base, int32_t h, int32_t x, int32_t y, const uint8_t* map, uint8_t* marks);
// Queues every marked tile for the view at (vx, vy).
void queue_marked_tiles(Compositor& c, int16_t vx, int16_t vy, const uint8_t* map, const uint8_t* marks,
                        const uint8_t* tiles, size_t tiles_size);

// ---- MIDI files -------------------------------------------------------------
// How long a Standard MIDI File plays, in milliseconds, from its last event
// and its tempo changes; -1 when it is not a MIDI file that can be read to
// the end. Never reads outside the file.
int64_t midi_length_ms(const uint8_t* smf, size_t size);

// ---- media command strings ---------------------------------------------------
// One command of the string vocabulary that drives the music, CD audio and
// video devices ("open ... alias midi", "play cdtrack from 5 to 6",
// "status avi mode"...).
struct MediaCommand {
    std::string verb;     // open, close, play, stop, seek, status, set, window, put
    std::string device;   // the alias, or for open the device type ("cdaudio")
    std::string element;  // open: the file, which may hold spaces
    std::string type;     // open: "type X", or the X of "X!file"
    std::string alias;    // open: "alias X"
    std::string item;     // status: what is asked ("mode"); set: "time format tmsf"; seek: "start", "end"
    bool has_from = false, has_to = false;
    int32_t from = 0, to = 0;  // play: positions; seek: "to N"
    bool window = false;       // play ... window
    bool wait = false;
    int32_t values[4] = {};  // put: x, y, width, height
    int value_count = 0;
    int64_t handle = 0;  // window ... handle N (a window handle may not fit 32 bits)
};

// Error results of the media command service; 0 is success.
enum : int32_t {
    kMediaBadKeyword = 259,  // a word the command does not know
    kMediaBadCommand = 261,  // no such verb
    kMediaNoDevice = 263,    // no device of that alias or type
    kMediaAliasInUse = 265,
    kMediaCannotLoadDriver = 266,  // the library that plays the device is missing
    kMediaBadNumber = 270,
    kMediaMissingValue = 273,
    kMediaUnsupported = 274,
    kMediaFileNotFound = 275,
    kMediaOutOfRange = 282,
    kMediaBadFile = 296,  // a file the device cannot play
};

// Parses one command; 0 or one of the errors above.
int32_t parse_media_command(const char* text, MediaCommand& out);

}  // namespace zel::core
