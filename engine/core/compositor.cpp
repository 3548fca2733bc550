// The span-list compositor and the draw queue.
//
// A frame is built as a span list over the background image, sprites are
// inserted back to front (each opaque run splits, trims or drops the spans
// it covers), and the list is composed with one copy per span. The list
// buffer belongs to the caller and may hold anything by the time it is
// read again, so every index read from it is checked against the nodes
// taken, every walk is bounded, and every source is a registered segment
// whose size bounds the copy.
#include <algorithm>
#include <bit>
#include <cstring>

#include "common/common.h"
#include "engine/core/core.h"

// Nodes are stored as little-endian bytes; on such machines a node is read
// and written whole.
static_assert(std::endian::native == std::endian::little, "span nodes are stored little-endian");

namespace zel::core {

namespace {

struct Node {
    uint32_t length;
    uint32_t segment;
    uint32_t offset;
    uint32_t next;
};

// The node's bytes as stored (little-endian, as the layout above says).
#pragma pack(push, 1)
struct StoredNode {
    uint16_t length, segment;
    uint32_t offset;
    uint16_t next;
};
#pragma pack(pop)
static_assert(sizeof(StoredNode) == kSpanNodeBytes);

inline Node get(const uint8_t* list, uint32_t i) {
    StoredNode n;
    std::memcpy(&n, list + size_t(i) * kSpanNodeBytes, sizeof n);
    return Node{n.length, n.segment, n.offset, n.next};
}

inline void put(uint8_t* list, uint32_t i, const Node& n) {
    StoredNode s{uint16_t(n.length), uint16_t(n.segment), n.offset, uint16_t(n.next)};
    std::memcpy(list + size_t(i) * kSpanNodeBytes, &s, sizeof s);
}

bool valid(const Compositor& c, uint32_t i) { return i < c.used; }

// The node index of an address inside the current list, or kSpanEnd.
uint32_t index_of(const Compositor& c, const uint8_t* at) {
    if (!c.list || !at || at < c.list) return kSpanEnd;
    size_t d = size_t(at - c.list);
    if (d % kSpanNodeBytes != 0 || d / kSpanNodeBytes >= c.used) return kSpanEnd;
    return uint32_t(d / kSpanNodeBytes);
}

// Gives up the sources that no node names (sprites whose spans later ones
// covered) and renumbers the rest in their order; the image stays 0.
void compact_segments(Compositor& c) {
    std::vector<uint32_t>& map = c.segment_map;
    const uint32_t count = c.segment_count;
    if (map.size() < count) return;
    std::fill(map.begin(), map.begin() + count, 0u);
    map[0] = 1;
    for (uint32_t i = 0; i < c.used; i++) {
        uint32_t seg = get(c.list, i).segment;
        if (seg < count) map[seg] = 1;
    }
    uint32_t kept = 0;
    for (uint32_t k = 0; k < count; k++) {
        if (!map[k]) continue;
        c.segments[kept] = c.segments[k];
        map[k] = kept++;
    }
    for (uint32_t i = 0; i < c.used; i++) {
        Node n = get(c.list, i);
        if (n.segment < count && map[n.segment] != n.segment) {
            n.segment = map[n.segment];
            put(c.list, i, n);
        }
    }
    c.segment_count = kept;
}

// Registers a sprite as a source of the list; kSpanEnd when the table is
// full even of sources that nodes still name. A sprite inserted again
// reuses its segment.
uint32_t add_segment(Compositor& c, const uint8_t* base, size_t size) {
    uint32_t size32 = size > 0xFFFFFFFFu ? 0xFFFFFFFFu : uint32_t(size);
    for (uint32_t k = c.segment_count, seen = 0; k > 1 && seen < 8; k--, seen++)
        if (c.segments[k - 1].base == base && c.segments[k - 1].size == size32) return k - 1;
    if (c.segment_count >= c.segments.size()) compact_segments(c);
    if (c.segment_count >= c.segments.size()) return kSpanEnd;
    c.segments[c.segment_count] = SpanSegment{base, size32};
    return c.segment_count++;
}

// Copies n source pixels of a segment; a span that a wave moved across the
// ends of the image continues at its other end.
void copy_span(uint8_t* dst, const SpanSegment& s, uint32_t offset, uint32_t n) {
    if (s.size == 0 || !s.base) {
        std::memset(dst, 0, n);
        return;
    }
    uint64_t at = offset;
    if (at + n <= s.size) {
        std::memcpy(dst, s.base + at, n);
        return;
    }
    at %= s.size;
    while (n > 0) {
        uint32_t k = uint32_t(s.size - at < n ? s.size - at : n);
        std::memcpy(dst, s.base + at, k);
        dst += k;
        n -= k;
        at = 0;
    }
}

// Points the row's hints from column `from` up to column `to` at node n,
// which starts at column `start`.
void set_hints(Compositor& c, uint32_t row, uint32_t from, uint32_t to, uint32_t n, uint32_t start) {
    if (row >= uint32_t(kHintRows)) return;
    for (uint32_t k = (from + kHintStep - 1) / kHintStep; k < uint32_t(kHintsPerRow) && k * kHintStep <= to; k++)
        c.hints[row][k] = SpanHint{uint16_t(n), uint16_t(start)};
}

// Finds the node whose columns hold column p of the row, walking on from
// `cur` (starting at column `start`) or from the row's nearest hint before p
// when that is further on. False when the chain is broken.
bool find_column(const Compositor& c, uint32_t row, uint32_t& cur, uint32_t& start, uint32_t p, Node& n) {
    if (row < uint32_t(kHintRows)) {
        const SpanHint& h = c.hints[row][p / kHintStep];
        if (h.start > start && h.start <= p) {
            cur = h.node;
            start = h.start;
        }
    }
    for (uint32_t steps = 0;; steps++) {
        if (!valid(c, cur) || steps > c.used) return false;
        n = get(c.list, cur);
        if (n.length == 0) return false;
        if (p < start + n.length) return true;
        start += n.length;
        cur = n.next;
    }
}

// Drops the nodes from `m` (starting at column `mstart`) that lie wholly
// inside columns ..e, and trims the first that reaches past e; returns the
// node that follows column e.
uint32_t drop_covered(Compositor& c, uint32_t row, uint32_t m, uint32_t mstart, uint32_t e) {
    for (uint32_t steps = 0; valid(c, m) && steps <= c.used; steps++) {
        Node mn = get(c.list, m);
        if (mn.length == 0 || mstart + mn.length - 1 > e) {
            if (mstart <= e && mn.length > e - mstart + 1) {
                uint32_t cut = e - mstart + 1;
                set_hints(c, row, e + 1, mstart + mn.length - 1, m, e + 1);
                mn.length -= cut;
                mn.offset += cut;
                put(c.list, m, mn);
            }
            return m;
        }
        mstart += mn.length;
        m = mn.next;
    }
    return m;
}

// Inserts one opaque run covering columns p..e (0 <= p <= e <= 319) of row
// `row` whose pixels are at `offset` in segment `seg`. `cur` is a node of
// the row at or before column p, starting at column `start`; on return both
// name the node that follows the run. False when the list is out of nodes
// or its chain is broken; nothing is changed then.
bool insert_run(Compositor& c, uint32_t row, uint32_t& cur, uint32_t& start, uint32_t p, uint32_t e, uint32_t seg,
                uint32_t offset) {
    uint8_t* list = c.list;
    Node n{};
    if (!find_column(c, row, cur, start, p, n)) return false;
    const uint32_t ns = start, ne = start + n.length - 1;
    const uint32_t need = (ns < p ? 1 : 0) + (ne > e ? 1 : 0);
    if (c.used + need > c.capacity) return false;

    const Node orig = n;
    uint32_t s_index = cur;
    if (ns < p) {
        s_index = c.used++;
        n.length = p - ns;
        n.next = s_index;
        put(list, cur, n);
    }
    Node s{e - p + 1, seg, offset, kSpanEnd};
    if (ne > e) {
        uint32_t r_index = c.used++;
        put(list, r_index, Node{ne - e, orig.segment, orig.offset + (e + 1 - ns), orig.next});
        s.next = r_index;
        set_hints(c, row, e + 1, ne, r_index, e + 1);
    } else if (ne == e) {
        s.next = orig.next;
    } else {
        s.next = drop_covered(c, row, orig.next, ne + 1, e);
    }
    put(list, s_index, s);
    set_hints(c, row, p, e, s_index, p);
    cur = s.next;
    start = e + 1;
    return true;
}

}  // namespace

void span_build(Compositor& c, uint32_t sx, uint32_t sy, uint32_t rows, uint32_t stride, uint32_t height,
                const uint8_t* image, uint8_t* list, size_t list_bytes) {
    c.list = list;
    size_t cap = list ? list_bytes / kSpanNodeBytes : 0;
    c.capacity = uint32_t(cap > kSpanMaxNodes ? kSpanMaxNodes : cap);
    // The image and a source for every node, and one more so that a
    // compacted table always has room; segment numbers stay below kSpanEnd.
    size_t sources = std::min<size_t>(size_t(c.capacity) + 2, kSpanEnd);
    if (c.segments.size() < sources) {
        c.segments.resize(sources);
        c.segment_map.resize(sources);
    }
    c.used = 0;
    c.rows = 0;
    c.per_row = 1;
    c.segment_count = 0;
    c.wave_applied = false;
    if (!list || !image || stride == 0 || height == 0 || c.segments.empty()) return;
    uint64_t image_size = uint64_t(stride) * height;
    if (image_size > 0xFFFFFFFFu) return;
    c.segments[0] = SpanSegment{image, uint32_t(image_size)};
    c.segment_count = 1;

    sx %= stride;
    sy %= height;
    // A row shows stride - sx pixels from sx on, and wraps to the start of
    // the same source row for the rest of its 320.
    uint32_t first_len = stride - sx < uint32_t(kScreenW) ? stride - sx : uint32_t(kScreenW);
    uint32_t second_len = uint32_t(kScreenW) - first_len;
    c.per_row = second_len ? 2 : 1;
    uint32_t fit = c.capacity / c.per_row;
    if (rows > fit) rows = fit;
    for (uint32_t r = 0; r < rows; r++) {
        uint32_t source_row = (sy + r) % height;
        uint32_t row_start = source_row * stride;
        uint32_t i = r * c.per_row;
        put(list, i, Node{first_len, 0, row_start + sx, i + 1});
        set_hints(c, r, 0, first_len - 1, i, 0);
        if (second_len) {
            put(list, i + 1, Node{second_len, 0, row_start, i + 2});
            set_hints(c, r, first_len, kScreenW - 1, i + 1, first_len);
        }
    }
    c.rows = rows;
    c.used = rows * c.per_row;
    if (c.used > 0) {
        Node last = get(list, c.used - 1);
        last.next = kSpanEnd;
        put(list, c.used - 1, last);
    }
}

namespace {

// A sprite being inserted: its bytes, where its next row's runs start, and
// its source once the first visible run registers it.
struct SpriteRows {
    const uint8_t* sprite;
    size_t size;
    const uint8_t* p;
    const uint8_t* end;
    int32_t x, w;
    uint32_t seg;
};

enum class RowEnd { Done, BadData, OutOfNodes };

// Inserts the opaque runs of the sprite's next row into screen row `row`.
RowEnd insert_sprite_row(Compositor& c, SpriteRows& s, uint32_t row) {
    uint32_t cur = row * c.per_row, start = 0;
    int32_t col = 0;
    while (col < s.w) {
        if (s.p >= s.end) return RowEnd::BadData;
        int b = *s.p++;
        if (b & 0x80) {
            col += b & 0x7f;
            continue;
        }
        if (s.end - s.p < b) return RowEnd::BadData;
        uint32_t run_offset = uint32_t(s.p - s.sprite);
        s.p += b;
        // Pixels past the sprite's width belong to no row.
        int64_t px = int64_t(s.x) + col;
        int64_t visible = std::min<int64_t>(b, s.w - col);
        col += b;
        int64_t a = std::max<int64_t>(px, 0);
        int64_t z = std::min<int64_t>(px + visible, kScreenW);
        if (a >= z) continue;
        if (s.seg == kSpanEnd && (s.seg = add_segment(c, s.sprite, s.size)) == kSpanEnd) return RowEnd::OutOfNodes;
        if (!insert_run(c, row, cur, start, uint32_t(a), uint32_t(z - 1), s.seg, run_offset + uint32_t(a - px)))
            return RowEnd::OutOfNodes;
    }
    return RowEnd::Done;
}

}  // namespace

bool span_insert(Compositor& c, int32_t x, int32_t y, int32_t row_limit, const uint8_t* sprite, size_t sprite_size,
                 const uint8_t* list) {
    if (!sprite || sprite_size < 4 || !list || list != c.list || c.used == 0) return true;
    int32_t w = zel::common::rds16(sprite), h = zel::common::rds16(sprite + 2);
    if (w <= 0 || h <= 0) return true;
    // Registered with its first run: a sprite that shows nothing takes no
    // source.
    SpriteRows rows{sprite, sprite_size, sprite + 4, sprite + sprite_size, x, w, kSpanEnd};

    if (y < 0) {
        if (-int64_t(y) >= h) return true;
        for (int32_t i = 0; i < -y; i++)
            if (!skip_sprite_row(rows.p, rows.end, w)) return true;
        h += y;
        y = 0;
    }
    if (row_limit > int32_t(c.rows)) row_limit = int32_t(c.rows);
    if (int64_t(y) + h > row_limit) h = row_limit - y;
    if (h <= 0) return true;
    if (x < 0 && w <= -int64_t(x)) return true;

    for (int32_t r = 0; r < h; r++) {
        RowEnd row_end = insert_sprite_row(c, rows, uint32_t(y + r));
        if (row_end != RowEnd::Done) return row_end == RowEnd::BadData;
    }
    return true;
}

namespace {

// Moves the brightness of `count` pixels by `level` steps, within their ramp of 16.
void shift_level(uint8_t* q, uint32_t count, int32_t level) {
    uint8_t shifted[256];
    for (int v = 0; v < 256; v++) {
        int b = (v & 15) + level;
        shifted[v] = uint8_t((v & 240) | (b < 0 ? 0 : b > 15 ? 15 : b));
    }
    for (uint32_t k = 0; k < count; k++) q[k] = shifted[q[k]];
}

// The pixels a wave took from beyond the ends of the image.
void fill_wave_ends(const Compositor& c, uint8_t* target) {
    if (c.first_shift < 0) {
        uint32_t s = uint32_t(-c.first_shift);
        std::memmove(target, target + kScreenW - s, s);
    }
    if (c.last_shift > 0) {
        uint32_t s = uint32_t(c.last_shift);
        uint8_t* row = target + (kScreenH - 1) * kScreenW;
        std::memmove(row + kScreenW - s, row, s);
    }
}

}  // namespace

void span_compose(const Compositor& c, uint8_t* target, uint32_t first, uint32_t rows, const uint8_t* head,
                  int32_t level) {
    if (!target || first >= uint32_t(kScreenH)) return;
    if (rows > uint32_t(kScreenH) - first) rows = uint32_t(kScreenH) - first;
    uint8_t* dst = target + size_t(first) * kScreenW;
    uint32_t left = rows * kScreenW;
    uint32_t i = index_of(c, head);
    for (uint32_t steps = 0; left > 0 && valid(c, i) && steps < c.used; steps++) {
        Node n = get(c.list, i);
        uint32_t len = n.length < left ? n.length : left;
        if (n.segment < c.segment_count) copy_span(dst, c.segments[n.segment], n.offset, len);
        else std::memset(dst, 0, len);
        dst += len;
        left -= len;
        i = n.next;
    }
    if (level != 0) shift_level(target + size_t(first) * kScreenW, rows * kScreenW - left, level);
    if (c.wave_applied) fill_wave_ends(c, target);
}

void span_wave(Compositor& c, uint32_t rows, uint32_t amplitude, const uint8_t* list) {
    int16_t table[32];
    for (int k = 0; k < 16; k++) {
        table[k] = int16_t(amplitude * uint32_t(4 * k * (16 - k)) / 256);
        table[16 + k] = int16_t(-table[k]);
    }
    uint32_t i = index_of(c, list);
    const uint32_t image_size = c.segment_count > 0 ? c.segments[0].size : 0;
    int16_t shift = 0;
    for (uint32_t r = 0; r < rows; r++) {
        shift = table[(uint32_t(c.phase) + r) & 31];
        uint32_t covered = 0;
        for (uint32_t steps = 0; covered < uint32_t(kScreenW) && valid(c, i) && steps < c.used; steps++) {
            Node n = get(c.list, i);
            if (n.length == 0) break;
            if (n.segment == 0 && image_size > 0) {
                int64_t at = (int64_t(n.offset) + shift) % int64_t(image_size);
                if (at < 0) at += image_size;
                n.offset = uint32_t(at);
                put(c.list, i, n);
            }
            covered += n.length;
            i = n.next;
        }
    }
    c.first_shift = table[c.phase & 31];
    c.last_shift = rows > 0 ? shift : 0;
    c.phase = (c.phase + 1) & 31;
    c.wave_applied = true;
}

void span_wave_hold(Compositor& c) {
    if (c.wave_applied) c.phase = (c.phase + 31) & 31;
}

void queue_add(Compositor& c, int16_t x, int16_t y, int16_t lift, const uint8_t* sprite, size_t sprite_size) {
    if (c.queued >= kQueueEntries) return;
    uint32_t size = sprite_size > 0xFFFFFFFFu ? 0xFFFFFFFFu : uint32_t(sprite_size);
    c.queue[c.queued++] = QueueEntry{x, y, lift, sprite, sprite ? size : 0};
}

void queue_insert_all(Compositor& c, const uint8_t* list) {
    int n = c.queued;
    for (int i = 0; i + 1 < n; i++)
        for (int j = i + 1; j < n; j++)
            if (c.queue[i].y > c.queue[j].y) {
                QueueEntry t = c.queue[i];
                c.queue[i] = c.queue[j];
                c.queue[j] = t;
            }
    for (int i = 0; i < n; i++) {
        const QueueEntry& q = c.queue[i];
        if (!q.sprite || q.size < 4) continue;
        int16_t top = int16_t(q.y - q.lift - zel::common::rds16(q.sprite + 2));
        span_insert(c, q.x, top, int16_t(c.row_limit), q.sprite, q.size, list);
    }
    c.queued = 0;
}

void queue_clear(Compositor& c) { c.queued = 0; }

}  // namespace zel::core
