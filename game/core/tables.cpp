// The table loader and the helpers over the role table.
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>

#include "common/common.h"
#include "game/core/archives.h"
#include "game/core/random.h"
#include "game/core/state.h"

namespace zel::game {

// These are the single global instances of the table, working, buffer and global state.
Tables tables;
Working working;
Buffers buffers;
Globals globals;

// Reads entry `entry` through the picture buffer and copies what fits.
static void read_staged(int entry, void* table, size_t capacity) {
    // The whole entry is read into the picture buffer, and only min(entry size, capacity) bytes
    // are copied. A larger entry is cut short, and a smaller one leaves the rest of the table as
    // it was.
    read_table_entry(entry, buffers.picture, sizeof buffers.picture);
    size_t n = std::min(size_t(last_entry_size), capacity);
    std::memcpy(table, buffers.picture, n);
}

// Opens the archive on handles.loader and caches its first `offsets` 32-bit offsets in
// index_cache. The 64-byte head holds at most 16 offsets. On a short read a warning is printed,
// and the unread offsets stay zero.
static bool open_loader(const char* name, int offsets) {
    handles.loader = open_game_file(name, false);
    if (handles.loader < 0) {
        report_missing(name);
        return false;
    }
    uint8_t head[64] = {};
    ssize_t got = ::read(handles.loader, head, 4 * size_t(offsets));
    if (got < 4 * offsets) std::fprintf(stderr, "zel: %s is too short to be an archive\n", name);
    for (int i = 0; i < offsets; i++) index_cache[i] = zel::common::rds32(head + 4 * i);
    return true;
}

void load_tables() {
    if (open_loader("SSS.MKF", 6)) {
        read_table_entry(0, tables.store_bytes, sizeof tables.store_bytes);
        // The store count is the entry size over 32, passed through round_even and capped at
        // kStoreRecords. A 3200-byte entry gives 100.
        tables.store_count = std::min<int32_t>(round_even(last_entry_size / 32.0), kStoreRecords);
        // Scene records are copied from index 1 on, so scenes[0] is not filled from the archive.
        read_staged(1, &tables.scenes[1], sizeof(SceneRecord) * kScenes);
        read_staged(2, tables.objects, sizeof tables.objects);
        read_table_entry(3, tables.message_offsets, sizeof tables.message_offsets);
        tables.message_offset_bytes = last_entry_size;
        read_table_entry(4, tables.scripts, sizeof tables.scripts);
        // Script entries are 8 bytes, and this keeps the index of the last one: 800 bytes give 99,
        // and an empty entry gives -1.
        tables.last_script = last_entry_size / 8 - 1;
        close_game_file(handles.loader);
    }

    if (open_loader("DATA.MKF", 16)) {
        read_staged(0, tables.stores, sizeof tables.stores);
        read_table_entry(1, tables.enemy_bytes, sizeof tables.enemy_bytes);
        read_table_entry(2, tables.team_bytes, sizeof tables.team_bytes);
        read_staged(3, tables.roles, sizeof tables.roles);
        read_table_entry(4, tables.magic, sizeof tables.magic);
        read_table_entry(5, tables.field_bytes, sizeof tables.field_bytes);
        read_staged(6, tables.learning, sizeof tables.learning);
        read_table_entry(9, tables.ui_sprites, sizeof tables.ui_sprites);
        tables.ui_sprites_size = last_entry_size;
        read_table_entry(10, tables.hit_sprites, sizeof tables.hit_sprites);
        tables.hit_sprites_size = last_entry_size;
        read_staged(11, tables.fighter_effects, sizeof tables.fighter_effects);
        read_staged(12, tables.dialog_cursors, sizeof tables.dialog_cursors);
        read_staged(13, tables.enemy_positions, sizeof tables.enemy_positions);
        read_table_entry(14, tables.level_table, sizeof tables.level_table);
        close_game_file(handles.loader);
    }

    // BALL.MKF is read whole rather than by entry. Its size is found by seeking to the end, then
    // clamped to INT32_MAX for read_sized.
    int fd = open_game_file("BALL.MKF", false);
    if (fd < 0) {
        report_missing("BALL.MKF");
    } else {
        off_t size = ::lseek(fd, 0, SEEK_END);
        ::lseek(fd, 0, SEEK_SET);
        tables.ball_size = read_sized(fd, int32_t(std::min<off_t>(size, INT32_MAX)), tables.ball, sizeof tables.ball);
        close_game_file(fd);
    }

    fd = open_game_file("WORD.DAT", false);
    if (fd < 0) {
        report_missing("WORD.DAT");
    } else {
        // The word list is read straight into its table, and a short read is not reported.
        ssize_t got = ::read(fd, tables.words, size_t(kWordsInFile) * kWordBytes);
        (void)got;
        close_game_file(fd);
    }
}

// The base attribute plus the equipment effect of slots 11 to 17, summed with int16_t wraparound.
int16_t effective_attribute(int role, int attribute) {
    int16_t sum = role_attr(role, attribute);
    for (int slot = 11; slot <= 17; slot++) sum = int16_t(sum + equipment_effect(attribute, slot, role));
    return sum;
}

// Gathers the non-zero values of attributes 32 to 63, sorts them in ascending order, and writes
// them back packed, with zeros after. For example, {0, 5, 0, 3} becomes {3, 5, 0, 0}.
void sort_magic_slots(int role) {
    if (!in_range(role, kRoles)) return;
    int16_t kept[32];
    int n = 0;
    for (int a = 32; a <= 63; a++)
        if (role_attr(role, a) != 0) kept[n++] = role_attr(role, a);
    std::sort(kept, kept + n);
    for (int i = 0; i < 32; i++) role_attr(role, 32 + i) = i < n ? kept[i] : 0;
}

}  // namespace zel::game
