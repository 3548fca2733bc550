// Saved games. The image is assembled in a buffer allocated once, written
// to a temporary file beside the slot, flushed and renamed over the slot,
// so a crash, a kill or a full disk at any moment leaves the old save
// whole. Reading takes each part of a short file as far as it goes and
// never reads past its end.
#include "game/shell/saves.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "common/common.h"
#include "common/places.h"
#include "common/textcode.h"
#include "common/words.h"
#include "game/core/dialogs.h"
#include "game/core/menus.h"
#include "game/core/objects.h"
#include "game/core/view.h"
#include "game/shell/options.h"
#include "game/shell/world.h"

namespace zel::game {

// Raised by save_game before each save and lowered back if the save fails; choose_save_slot lifts
// it to the highest counter found in the slots.
int16_t save_counter = 0;
int16_t current_slot = 0;
int16_t loaded_counter = 0;
std::string save_folder = ".";

// These default to the POSIX write and fsync and are handed to replace_file by save_game, so
// swapping them changes how every save is written.
ssize_t (*save_write)(int fd, const void* data, size_t size) = ::write;
int (*save_sync)(int fd) = ::fsync;

// One image buffer serves both saving and loading, so a load overwrites whatever the last save
// assembled; it holds kSaveMaxBytes, the largest image make_save_image can produce.
alignas(4) static uint8_t g_image[kSaveMaxBytes];

// ---- where the slots live --------------------------------------------------------------

void choose_save_folder() {
    std::string game = globals.game_folder[0] ? globals.game_folder : ".";
    // The game folder, or for an installed, read-only copy the player's own
    // data folder under the game's name.
    save_folder = zel::common::save_folder(game);
    // An empty answer means neither folder can be used; the game folder is then kept so slot_path
    // still builds a path and the failure shows up at the first save.
    if (save_folder.empty()) {
        std::fprintf(stderr, _("zel: no folder for the saved games (%s cannot be written to, nor %s/zel)\n"),
                     game.c_str(), zel::common::data_home().c_str());
        save_folder = game;
    }
}

std::string slot_path(int slot) {
    // Slot 3 gives "<folder>/3.RPG"; when resolve_path finds an existing file it returns that
    // spelling, otherwise the name as built is used and a new file gets it.
    std::string name = save_folder + "/" + char('0' + slot) + ".RPG";
    std::string found;
    return zel::common::resolve_path(name, found) ? found : name;
}

// ---- the image ----------------------------------------------------------------------------

template <class Table>
static uint8_t* put(uint8_t* p, const Table& table, size_t bytes) {
    // Copies the table's raw bytes, and only `bytes` of them, so a caller can store part of a
    // table or start inside one, as the scene table from index 1 does.
    std::memcpy(p, &table, bytes);
    return p + bytes;
}

int32_t make_save_image(int16_t counter, uint8_t* out) {
    // The 17 header words fill only 34 of the 40 header bytes; clearing first leaves the last six
    // bytes zero rather than whatever the buffer held.
    std::memset(out, 0, kSaveHeaderBytes);
    const int16_t head[17] = {counter,
                              globals.viewport_x,
                              globals.viewport_y,
                              globals.party_last,
                              globals.current_scene,
                              int16_t(globals.night ? 384 : 0),
                              globals.party_direction,
                              globals.scene_music,
                              globals.battle_music,
                              globals.battle_field,
                              globals.wave_level,
                              0,
                              globals.collect_value,
                              globals.party_layer,
                              globals.chase_factor,
                              globals.chase_frames,
                              globals.follower_count};
    // Word 11 is always written as 0, and read_save_image skips it.
    for (int i = 0; i < 17; i++) zel::common::wr16(out + 2 * i, uint16_t(head[i]));
    zel::common::wr32(out + kSaveMoneyAt, uint32_t(globals.money));
    uint8_t* p = out + kSavePartyAt;
    p = put(p, working.party, sizeof working.party);
    p = put(p, working.trail, sizeof working.trail);
    p = put(p, working.experience, sizeof working.experience);
    p = put(p, tables.roles, sizeof tables.roles);
    p = put(p, working.poison, sizeof working.poison);
    p = put(p, working.inventory, sizeof working.inventory);
    p = put(p, tables.scenes[1], sizeof(SceneRecord) * kScenes);
    p = put(p, tables.objects, sizeof tables.objects);
    // Clamping keeps the image within kSaveMaxBytes even if store_count is out of range; at 32
    // bytes a record, ten records give 14064 + 320 = 14384 bytes.
    int32_t n = std::clamp<int32_t>(tables.store_count, 0, kStoreRecords);
    p = put(p, tables.store, sizeof(SceneObject) * size_t(n));
    return int32_t(p - out);
}

// Copies the next part of the image into a table, as much of it as there is.
struct ImageReader {
    const uint8_t* data;
    size_t size, at;
    void take(void* table, size_t bytes) {
        // When the image ends inside a part, only what is there is copied; with size 100, at 94
        // and bytes 30, six bytes land in the table and the rest keeps its current values.
        size_t n = at < size ? std::min(bytes, size - at) : 0;
        if (n) std::memcpy(table, data + at, n);
        // Advances by the whole part even when it was cut short, so every later part starts past
        // the end, copies nothing and leaves its table as it was.
        at += bytes;
    }
};

int16_t read_save_image(const uint8_t* data, size_t size) {
    if (size < size_t(kSaveHeaderBytes)) return 0;
    auto word = [&](int i) { return zel::common::rds16(data + 2 * i); };
    int16_t counter = word(0);
    // An empty slot, zero or negative, returns before any global is touched.
    if (counter <= 0) return counter;
    globals.viewport_x = word(1);
    globals.viewport_y = word(2);
    globals.party_last = word(3);
    globals.current_scene = globals.next_scene = word(4);
    globals.night = word(5);
    globals.party_direction = word(6);
    globals.scene_music = word(7);
    globals.battle_music = word(8);
    globals.battle_field = word(9);
    globals.wave_level = word(10);
    globals.collect_value = word(12);
    globals.party_layer = word(13);
    globals.chase_factor = word(14);
    globals.chase_frames = word(15);
    globals.follower_count = word(16);
    ImageReader r{data, size, kSaveMoneyAt};
    uint8_t money[4];
    // The current money bytes are copied in first, so a file ending inside the money field
    // replaces only the bytes it holds.
    std::memcpy(money, &globals.money, 4);
    r.take(money, 4);
    globals.money = zel::common::rds32(money);
    r.take(working.party, sizeof working.party);
    r.take(working.trail, sizeof working.trail);
    r.take(working.experience, sizeof working.experience);
    r.take(tables.roles, sizeof tables.roles);
    r.take(working.poison, sizeof working.poison);
    r.take(working.inventory, sizeof working.inventory);
    r.take(&tables.scenes[1], sizeof(SceneRecord) * kScenes);
    r.take(tables.objects, sizeof tables.objects);
    // The store part is sized by the store_count already in memory, not by anything in the file,
    // so it matches the size make_save_image wrote only while that count is unchanged.
    r.take(tables.store, sizeof(SceneObject) * size_t(std::clamp<int32_t>(tables.store_count, 0, kStoreRecords)));
    return counter;
}

// ---- telling the player ------------------------------------------------------------------

// Boxes with one line each, centred on the screen, until a key.
static void show_notice(const std::string& first, const std::string& second) {
    save_screen();
    load_ui_sprites();
    // The middle width is kept at least 1 so the tile count below never divides by zero.
    int edges = ui_sprite_width(44) + ui_sprite_width(46), middle = std::max(1, ui_sprite_width(45));
    int y = 76;
    for (const std::string* line : {&first, &second}) {
        if (line->empty()) continue;
        std::string text = line->substr(0, 36);
        int text_width = 8 * int(text.size());
        // Room for the text and a margin inside the box's edges.
        int tiles = std::max(1, (text_width + 20 - edges + middle - 1) / middle);
        int box_width = edges + tiles * middle;
        int x = 160 - box_width / 2;
        draw_box(x, y, tiles, 1);
        draw_text(x + (box_width - text_width) / 2, y + 8, text.c_str(), 1, 0);
        // Each drawn box moves the next one 30 pixels down; a skipped empty first line leaves the
        // second at y 76.
        y += 30;
    }
    wait_key();
    restore_screen();
}

// What the player is told, in the game's language; the error output has the
// system's own words.
static const char* failure_reason(int error) {
    switch (error) {
    case ENOSPC:
    // Full-disk and quota errors share one message, and the three permission errors share another;
    // every other error gets the general one.
    case EDQUOT: return "磁盘空间不足";
    case EROFS:
    case EACCES:
    case EPERM: return "存档文件夹不可写入";
    default: return "读写错误";
    }
}

static void tell_save_failed(const std::string& path, int error) {
    std::fprintf(stderr, _("zel: cannot save the game in %s: %s; the slot keeps its last save\n"), path.c_str(),
                 std::strerror(error));
    // Both lines are encoded in the player's codepage before drawing, while the error output above
    // uses strerror's text.
    show_notice(zel::common::encode_text(options.codepage, "存档失败"),
                zel::common::encode_text(options.codepage, failure_reason(error)));
}

// ---- writing --------------------------------------------------------------------------------

int save_game(int slot) {
    // Both values are restored if the write fails, so a failed save leaves the chooser and the
    // next save as they were.
    int16_t old_slot = current_slot, old_counter = save_counter;
    current_slot = int16_t(slot);
    // The newest save must carry the highest number; past the largest one
    // it would read as empty.
    if (save_counter < INT16_MAX) save_counter++;
    // The scene objects are stored into the tables before the image is built, since the image
    // copies the tables as they stand.
    store_scene_objects();
    int32_t size = make_save_image(save_counter, g_image);
    std::string path = slot_path(slot);
    const zel::common::ReplaceStyle durable{.permissions = 0644, .sync = save_sync, .write = save_write};
    int error =
        slot >= 1 && slot <= kSaveSlots ? zel::common::replace_file(path, g_image, size_t(size), durable) : EINVAL;
    if (error == 0) return 0;
    current_slot = old_slot;
    save_counter = old_counter;
    tell_save_failed(path, error);
    return -1;
}

// ---- reading ---------------------------------------------------------------------------------

// Reads up to `capacity` bytes of the slot's file; -1 when it cannot be opened.
static ssize_t read_slot(int slot, uint8_t* out, size_t capacity) {
    if (slot < 1 || slot > kSaveSlots) return -1;
    int fd = open(slot_path(slot).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return -1;
    size_t got = 0;
    // Loops because read may return fewer bytes than asked; an interrupted call is retried, and
    // end of file or an error stops it with the count read so far.
    while (got < capacity) {
        ssize_t n = read(fd, out + got, capacity - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += size_t(n);
    }
    close(fd);
    // A file longer than `capacity` is read only that far, and an error partway through still
    // returns the partial count, not -1.
    return ssize_t(got);
}

void load_game(int slot) {
    // Set before reading, so it names the slot even when that slot turns out to be empty or
    // missing.
    current_slot = int16_t(slot);
    ssize_t size = read_slot(slot, g_image, sizeof g_image);
    // A missing file loads as counter 0; a negative counter from the file stays negative and
    // likewise counts as empty.
    loaded_counter = size < 0 ? 0 : read_save_image(g_image, size_t(size));
    if (loaded_counter > 0) {
        // The flags are added to any already pending, and the fade happens only when a game was
        // actually loaded.
        globals.reload_flags = int16_t(globals.reload_flags | kReloadPartySprites | kReloadMusic | kReloadSceneObjects);
        fade_out(1);
    }
}

int16_t slot_counter(int slot) {
    uint8_t head[kSaveHeaderBytes];
    ssize_t size = read_slot(slot, head, sizeof head);
    // Anything short of the full 40-byte header counts as 0; a negative counter in a whole header
    // is passed on as it is.
    return size == kSaveHeaderBytes ? zel::common::rds16(head) : int16_t(0);
}

int choose_save_slot() {
    int16_t counters[kSaveSlots];
    for (int i = 0; i < kSaveSlots; i++) {
        counters[i] = slot_counter(i + 1);
        // After this, the next save_game writes a counter above every slot on disk, so it reads as
        // the newest.
        save_counter = std::max(save_counter, counters[i]);
    }
    int selection = 0, spoken = -1;
    bool first_pass = true;
    for (;;) {
        for (int i = 0; i < kSaveSlots; i++) {
            int y = 4 + 38 * i;
            // Only the first drawing passes true to draw_box; redraws after each key pass false.
            draw_box(180, y, 6, first_pass);
            if (i == selection) draw_word(197, y + 9, 43 + i, 0, 250);
            else draw_word(198, y + 10, 43 + i, 1, 0);
            // Every empty slot shows 0, whatever negative number it holds.
            draw_digits(270, y + 15, std::max<int16_t>(counters[i], 0), 0);
        }
        first_pass = false;
        // The slot's name is spoken only when the selection changes, not on every redraw.
        if (selection != spoken) speak_word(43 + (spoken = selection), false);
        switch (wait_key()) {
        case 1: stop_speaking(); return -1;
        case 2: stop_speaking(); return selection;
        // Keys 3 and 4 move up and down, stopping at the first and last slot; any other key only
        // redraws.
        case 3: selection = std::max(selection - 1, 0); break;
        case 4: selection = std::min(selection + 1, kSaveSlots - 1); break;
        default: break;
        }
    }
}

}  // namespace zel::game
