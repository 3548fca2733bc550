// The table loader and the helpers over the role table.
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>

#include "common/common.h"
#include "game/shell/archives.h"
#include "game/shell/random.h"
#include "game/state.h"

namespace zg {

Tables T;
Working W;
Buffers B;
Globals G;
Fixed F;

void seed_fixed_tables() {
    static const int16_t step_x[4] = {-16, -16, 16, 16}, step_y[4] = {8, -8, -8, 8};
    static const int16_t sign_x[4] = {-1, -1, 1, 1}, sign_y[4] = {1, -1, -1, 1};
    static const int16_t order[6] = {0, 3, 1, 5, 2, 4};
    static const int16_t icon_x[4] = {28, 0, 55, 27}, icon_y[4] = {140, 155, 155, 170};
    static const int16_t sweep[5] = {2, 1, 0, 4, 3};
    // Copies the constant tables into F on every call, overwriting whatever F held.
    std::memcpy(F.step_x, step_x, sizeof step_x);
    std::memcpy(F.step_y, step_y, sizeof step_y);
    std::memcpy(F.sign_x, sign_x, sizeof sign_x);
    std::memcpy(F.sign_y, sign_y, sizeof sign_y);
    std::memcpy(F.dissolve_order, order, sizeof order);
    std::memcpy(F.command_icon_x, icon_x, sizeof icon_x);
    std::memcpy(F.command_icon_y, icon_y, sizeof icon_y);
    std::memcpy(F.sweep_order, sweep, sizeof sweep);
}

// Reads entry `entry` through the picture buffer and copies what fits.
static void read_staged(int entry, void* table, size_t capacity) {
    read_table_entry(entry, B.picture, sizeof B.picture);
    // The whole entry goes through the picture buffer; a longer entry is cut to the table's size,
    // and a shorter one leaves the rest of the table unchanged.
    size_t n = std::min(size_t(last_entry_size), capacity);
    std::memcpy(table, B.picture, n);
}

static bool open_loader(const char* name, int offsets) {
    H.loader = open_game_file(name, false);
    if (H.loader < 0) {
        report_missing(name);
        return false;
    }
    // Zeroed so offsets missing from a short file read as 0; 64 bytes hold at most 16 offsets, the
    // most any caller asks for.
    uint8_t head[64] = {};
    ssize_t got = ::read(H.loader, head, size_t(4 * offsets));
    // A short head is only reported: the loader stays open, and load_tables goes on to read its
    // entries and then closes it.
    if (got < 4 * offsets) std::fprintf(stderr, "zel: %s is too short to be an archive\n", name);
    for (int i = 0; i < offsets; i++) index_cache[i] = zc::rds32(head + 4 * i);
    return true;
}

void load_tables() {
    if (open_loader("SSS.MKF", 6)) {
        read_table_entry(0, T.store_bytes, sizeof T.store_bytes);
        // The entry size in 32-byte records, rounded half to even and capped: 3216 bytes give
        // 100.5, so 100; 3232 bytes give 101.
        T.store_count = std::min<int32_t>(round_even(last_entry_size / 32.0), kStoreRecords);
        read_staged(1, &T.scenes[1], sizeof(SceneRecord) * kScenes);
        read_staged(2, T.objects, sizeof T.objects);
        read_table_entry(3, T.message_offsets, sizeof T.message_offsets);
        T.message_offset_bytes = last_entry_size;
        read_table_entry(4, T.scripts, sizeof T.scripts);
        // Eight bytes per script, so 800 bytes give 99 and an empty entry gives -1.
        T.last_script = last_entry_size / 8 - 1;
        close_game_file(H.loader);
    }

    // When an archive cannot be opened, its tables keep what they held before.
    if (open_loader("DATA.MKF", 16)) {
        read_staged(0, T.stores, sizeof T.stores);
        read_table_entry(1, T.enemy_bytes, sizeof T.enemy_bytes);
        read_table_entry(2, T.team_bytes, sizeof T.team_bytes);
        read_staged(3, T.roles, sizeof T.roles);
        read_table_entry(4, T.magic, sizeof T.magic);
        read_table_entry(5, T.field_bytes, sizeof T.field_bytes);
        read_staged(6, T.learning, sizeof T.learning);
        read_table_entry(9, T.ui_sprites, sizeof T.ui_sprites);
        T.ui_sprites_size = last_entry_size;
        read_table_entry(10, T.hit_sprites, sizeof T.hit_sprites);
        T.hit_sprites_size = last_entry_size;
        read_staged(11, T.fighter_effects, sizeof T.fighter_effects);
        read_staged(12, T.dialog_cursors, sizeof T.dialog_cursors);
        read_staged(13, T.enemy_positions, sizeof T.enemy_positions);
        read_table_entry(14, T.level_table, sizeof T.level_table);
        close_game_file(H.loader);
    }

    int fd = open_game_file("BALL.MKF", false);
    if (fd < 0) {
        report_missing("BALL.MKF");
    } else {
        // The size comes from seeking to the end, and the file is rewound before reading; it is
        // capped at INT32_MAX for read_sized.
        off_t size = ::lseek(fd, 0, SEEK_END);
        ::lseek(fd, 0, SEEK_SET);
        T.ball_size = read_sized(fd, int32_t(std::min<off_t>(size, INT32_MAX)), T.ball, sizeof T.ball);
        close_game_file(fd);
    }

    fd = open_game_file("WORD.DAT", false);
    if (fd < 0) {
        report_missing("WORD.DAT");
    } else {
        // A short WORD.DAT fills only the words it holds; the rest of T.words keeps its contents.
        ssize_t got = ::read(fd, T.words, size_t(kWordsInFile) * kWordBytes);
        (void)got;
        close_game_file(fd);
    }
}

int16_t effective_attribute(int role, int attribute) {
    int16_t sum = role_attr(role, attribute);
    // Adds what equipment slots 11 to 17 give to the base value, wrapping in 16 bits: a base of 20
    // with items giving +5 and +3 returns 28.
    for (int slot = 11; slot <= 17; slot++) sum = int16_t(sum + equipment_effect(attribute, slot, role));
    return sum;
}

void sort_magic_slots(int role) {
    if (!in_range(role, kRoles)) return;
    int16_t kept[32];
    int n = 0;
    // Gathers the nonzero entries of attributes 32 to 63 in order, sorts them ascending, and
    // writes them back with zeros after, so {0, 7, 0, 3} becomes {3, 7, 0, 0}.
    for (int a = 32; a <= 63; a++)
        if (role_attr(role, a) != 0) kept[n++] = role_attr(role, a);
    std::sort(kept, kept + n);
    for (int i = 0; i < 32; i++) role_attr(role, 32 + i) = i < n ? kept[i] : 0;
}

}  // namespace zg
