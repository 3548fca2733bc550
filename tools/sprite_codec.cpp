/*
 * Converts between pictures and the run-length sprite format, packs encoded sprites into a set
 * behind a table of 16-bit word offsets and splits such a set back into per-entry bytes, and
 * builds frame deltas between two screens. encode_sprite and decode_sprite mirror each other's run
 * bytes. build_sprite_set and split_sprite_set mirror each other's table layout, so the output of
 * one is input for the other. encode_delta stands apart and relies on put_count to choose between
 * the short, byte and word forms of each code. The routines share no state.
 */
#include "tools/sprite_codec.h"

#include <algorithm>

#include "common/common.h"

namespace zel::tools {

// Every check runs before `out` is touched, so a refused picture leaves `out` as it was. Example:
// the 5-pixel row [255, 255, 3, 4, 255] becomes 0x82, then 0x02 3 4, then 0x81. A fully opaque
// 320-pixel row becomes literal runs of 127, 127 and 66 pixels.
bool encode_sprite(const IndexedImage& img, std::vector<uint8_t>& out, std::string& error) {
    if (img.width < 1 || img.width > kSpriteMaxWidth) {
        error = "sprite width " + std::to_string(img.width) + " is outside 1.." + std::to_string(kSpriteMaxWidth);
        return false;
    }
    if (img.height < 1 || img.height > kSpriteMaxHeight) {
        error = "sprite height " + std::to_string(img.height) + " is outside 1.." + std::to_string(kSpriteMaxHeight);
        return false;
    }
    if (img.pixels.size() != size_t(img.width) * size_t(img.height)) {
        error = "picture has " + std::to_string(img.pixels.size()) + " pixels, not " + std::to_string(img.width) + "x" +
                std::to_string(img.height);
        return false;
    }
    out.clear();
    // The header's 4 bytes are sized first, then filled in place; the runs are appended after
    // them.
    out.resize(4);
    zel::common::wr16(out.data(), uint32_t(img.width));
    zel::common::wr16(&out[2], uint32_t(img.height));
    for (int y = 0; y < img.height; y++) {
        const uint8_t* row = &img.pixels[size_t(y) * size_t(img.width)];
        int x = 0;
        while (x < img.width) {
            bool clear = row[x] == 255;
            int n = 1;
            while (x + n < img.width && n < 127 && (row[x + n] == 255) == clear) n++;
            if (clear) {
                // A transparent run is one byte with bit 7 set and stores no pixel data.
                out.push_back(uint8_t(0x80 | n));
            } else {
                // An opaque run is its count, followed by the indices copied straight from the
                // row.
                out.push_back(uint8_t(n));
                out.insert(out.end(), row + x, row + x + n);
            }
            x += n;
        }
    }
    return true;
}

// The result goes into `img` and `used` only after every row has decoded, so a failure leaves both
// untouched. Only the lower height bound is checked here; the width has to be 1..kSpriteMaxWidth.
bool decode_sprite(const uint8_t* data, size_t size, IndexedImage& img, std::string& error, size_t* used) {
    if (!data || size < 4) {
        error = "sprite of " + std::to_string(size) + " bytes is shorter than its 4-byte header";
        return false;
    }
    int w = zel::common::rd16(data), h = zel::common::rd16(data + 2);
    if (w < 1 || w > kSpriteMaxWidth) {
        error = "sprite width " + std::to_string(w) + " is outside 1.." + std::to_string(kSpriteMaxWidth);
        return false;
    }
    if (h < 1) {
        error = "sprite height is 0";
        return false;
    }
    // Every row takes at least one byte; refuse before taking the memory.
    if (size_t(h) > size - 4) {
        error = "sprite of " + std::to_string(w) + "x" + std::to_string(h) + " has only " + std::to_string(size - 4) +
                " bytes of row data";
        return false;
    }
    // Every pixel starts as 255, so a transparent run only advances x and never writes.
    std::vector<uint8_t> pixels(size_t(w) * size_t(h), 255);
    size_t p = 4;
    for (int y = 0; y < h; y++) {
        uint8_t* row = &pixels[size_t(y) * size_t(w)];
        int x = 0;
        while (x < w) {
            // A row that still needs pixels when the bytes run out is an error, not a picture
            // padded with transparent pixels.
            if (p >= size) {
                error = "row " + std::to_string(y) + ": data ends after " + std::to_string(x) + " of " +
                        std::to_string(w) + " pixels";
                return false;
            }
            int c = data[p++];
            // The count comes from the low 7 bits. A byte of 0x00 or 0x80 counts 0, so it uses up
            // one byte without moving x.
            int n = c & 0x7f;
            // A run may end exactly at the width but not past it, so each row's runs cover exactly
            // w pixels.
            if (x + n > w) {
                error = "row " + std::to_string(y) + ": a run reaches pixel " + std::to_string(x + n) +
                        ", past the width " + std::to_string(w);
                return false;
            }
            if (!(c & 0x80)) {
                // Written as size - p rather than p + n so the comparison cannot overflow; p <=
                // size holds here.
                if (size - p < size_t(n)) {
                    error = "row " + std::to_string(y) + ": data ends inside a run of " + std::to_string(n) + " pixels";
                    return false;
                }
                std::copy(data + p, data + p + n, row + x);
                p += size_t(n);
            }
            x += n;
        }
    }
    img.width = w;
    img.height = h;
    img.pixels = std::move(pixels);
    // `used` counts from the header's first byte. Example: a 2x1 sprite holding one literal run of
    // 2 takes 4 + 1 + 2 = 7 bytes.
    if (used) *used = p;
    return true;
}

// The table has one word per sprite, then end_entries words, then the zero word; assign leaves
// every table word 0 until it is filled. Example: sprites of 7 and 6 bytes give a 3-word table [3,
// 7, 0]. Sprite 0 fills bytes 6..12 plus one pad byte, and sprite 1 fills bytes 14..19. Work done
// before a failure stays in `out`.
bool build_sprite_set(const std::vector<std::vector<uint8_t>>& sprites, std::vector<uint8_t>& out, std::string& error,
                      size_t end_entries) {
    if (sprites.empty()) {
        error = "a sprite set needs at least one sprite";
        return false;
    }
    size_t entries = sprites.size() + end_entries;
    // The +1 is the zero word, so the table as a whole must fit in 65535 words.
    if (entries + 1 > 65535) {
        error = "a sprite set holds at most 65534 sprites";
        return false;
    }
    // The table, its entries pointing at the end and the zero word that
    // ends it; the sprites follow.
    out.assign(2 * (entries + 1), 0);
    for (size_t i = 0; i < sprites.size(); i++) {
        if (sprites[i].empty()) {
            error = "sprite " + std::to_string(i) + " is empty";
            return false;
        }
        // Each offset is checked before it is written. A sprite starting at byte 131072 would need
        // word 65536, which 16 bits cannot hold.
        if (out.size() / 2 > 65535) {
            error = "sprite " + std::to_string(i) + " would start at byte " + std::to_string(out.size()) +
                    ", past the reach of 16-bit word offsets (131070)";
            return false;
        }
        zel::common::wr16(&out[2 * i], uint32_t(out.size() / 2));
        out.insert(out.end(), sprites[i].begin(), sprites[i].end());
        // The pad byte keeps every later sprite, and the set's end, on an even byte so it has a
        // whole word offset.
        if (out.size() % 2) out.push_back(0);
    }
    // The end of the set is recorded only by the end entries, so its reach is checked only when
    // there are some.
    if (end_entries && out.size() / 2 > 65535) {
        error =
            "the set ends at byte " + std::to_string(out.size()) + ", past the reach of 16-bit word offsets (131070)";
        return false;
    }
    // Each end entry holds the word offset just past the last sprite and its padding.
    for (size_t i = sprites.size(); i < entries; i++) zel::common::wr16(&out[2 * i], uint32_t(out.size() / 2));
    return true;
}

bool split_sprite_set(const uint8_t* data, size_t size, std::vector<std::vector<uint8_t>>& sprites,
                      std::string& error) {
    if (!data || size < 2) {
        error = "sprite set of " + std::to_string(size) + " bytes has no offset table";
        return false;
    }
    // The first sprite follows straight after the table, so the first offset is also the table's
    // length in words.
    size_t table = zel::common::rd16(data);
    if (table == 0) {
        error = "the first offset is 0, so the set has no sprites";
        return false;
    }
    if (2 * table > size) {
        error = "the offset table of " + std::to_string(table) + " entries runs past the end of the " +
                std::to_string(size) + "-byte set";
        return false;
    }
    // An offset of 0x8000 or more that still lies inside the block counts as a real entry; only
    // one that points past the block ends the table.
    auto ends_table = [&](size_t off) { return off == 0 || (off >= 0x8000 && 2 * off > size); };
    size_t count = 0;
    while (count < table && !ends_table(zel::common::rd16(data + 2 * count))) count++;
    std::vector<size_t> starts(count);
    for (size_t i = 0; i < count; i++) {
        size_t off = zel::common::rd16(data + 2 * i);
        // An offset equal to size / 2 passes and yields an empty entry, which is how end entries
        // come back.
        if (off < table || 2 * off > size) {
            error = "entry " + std::to_string(i) + " has word offset " + std::to_string(off) +
                    ", outside the sprite data (words " + std::to_string(table) + ".." + std::to_string(size / 2) + ")";
            return false;
        }
        starts[i] = 2 * off;
    }
    std::vector<size_t> sorted = starts;
    std::sort(sorted.begin(), sorted.end());
    sprites.assign(count, {});
    for (size_t i = 0; i < count; i++) {
        // Each entry ends at the next strictly higher offset, so entries sharing an offset get the
        // same bytes, and an entry keeps its pad byte. Example: offsets [3, 7, 7] in a 20-byte set
        // give bytes 6..13 for entry 0 and bytes 14..19 for both entry 1 and entry 2.
        auto next = std::upper_bound(sorted.begin(), sorted.end(), starts[i]);
        size_t end = next == sorted.end() ? size : *next;
        sprites[i].assign(data + starts[i], data + end);
    }
    return true;
}

}  // namespace zel::tools

namespace zel::tools {

// 32000 words are the 64000 bytes of a 320x200 screen at one byte a pixel.
static const size_t kDeltaWords = 32000;

// A code with its count of n words: the short codes base + n for n up to
// short_max carry no operand; the byte and word forms store n - 1.
static void put_count(std::vector<uint8_t>& out, size_t n, int base, size_t short_max, int byte_code, int word_code) {
    // Example with the skip codes (base 1, short_max 1, byte_code 3, word_code 4): n = 1 gives 2;
    // n = 200 gives 3, 199; n = 1000 gives 4, 0xE7, 0x03, which is 999 low byte first.
    if (n <= short_max) out.push_back(uint8_t(base + int(n)));
    else if (n <= 256) {
        out.push_back(uint8_t(byte_code));
        out.push_back(uint8_t(n - 1));
    } else {
        out.push_back(uint8_t(word_code));
        out.push_back(uint8_t((n - 1) & 0xff));
        out.push_back(uint8_t((n - 1) >> 8));
    }
}

// Words are compared two bytes at a time. `same` compares a to b, while `repeats` compares two
// words of b.
std::vector<uint8_t> encode_delta(const uint8_t* a, const uint8_t* b) {
    auto same = [&](size_t i) { return a[2 * i] == b[2 * i] && a[2 * i + 1] == b[2 * i + 1]; };
    auto repeats = [&](size_t i, size_t j) { return b[2 * i] == b[2 * j] && b[2 * i + 1] == b[2 * j + 1]; };
    // Length of the stretch from i where `pred` holds, counted up to `cap`.
    auto run = [&](size_t i, size_t cap, auto pred) {
        size_t n = 0;
        while (i + n < kDeltaWords && n < cap && pred(i + n)) n++;
        return n;
    };

    std::vector<uint8_t> out;
    size_t end = kDeltaWords;  // one past the last changed word
    while (end > 0 && same(end - 1)) end--;

    size_t pos = 0;
    while (pos < end) {
        // A skip is capped only by the screen, and put_count switches to the word form past 256
        // words.
        size_t skip = run(pos, kDeltaWords, same);
        if (skip) {
            put_count(out, skip, 1, 1, 3, 4);  // 2 skips one word
            pos += skip;
            continue;
        }
        // The count includes pos itself. It may run past `end` into unchanged words, because
        // writing b's value over them still leaves b.
        size_t rep = run(pos, kDeltaWords, [&](size_t i) { return repeats(i, pos); });
        // Two equal words as a repeat take 3 bytes (code and word) against 5 as a literal copy, so
        // a run of 2 is already worth it.
        if (rep >= 2) {
            put_count(out, rep, 11, 5, 17, 18);  // 13..16 write 2..5 times
            out.push_back(b[2 * pos]);
            out.push_back(b[2 * pos + 1]);
            pos += rep;
            continue;
        }
        // Literal words, up to where a skip of two or more or a repeat of
        // three or more saves bytes over copying on.
        size_t q = pos + 1;
        // The scan stops at a changed word only when an unchanged pair or three equal words
        // follow. Shorter breaks stay inside the literal run, because a separate code would cost
        // as much as copying them.
        while (q < end) {
            if (run(q, 2, same) >= 2) break;
            if (run(q, 3, [&](size_t i) { return repeats(i, q); }) >= 3) break;
            q++;
        }
        size_t n = q - pos;
        // A literal run longer than 256 words uses code 12 with a two-byte count, followed by 2n
        // bytes of b.
        put_count(out, n, 5, 5, 11, 12);  // 6..10 copy 1..5 words
        out.insert(out.end(), b + 2 * pos, b + 2 * q);
        pos = q;
    }
    // Code 0 ends the delta.
    out.push_back(0);
    return out;
}

}  // namespace zel::tools
