// Saved games: the byte layout of a slot file, save then load, short and
// damaged files, and saves that are killed or run out of disk half way.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <random>
#include <set>

#include "game_fixture.h"
#include "game/shell/saves.h"
#include "game/core/state.h"

using namespace zel::game;

namespace {

// A known state: every saved value different, every table a pattern.
void known_state(int seed) {
    globals.viewport_x = int16_t(321 + seed);
    globals.viewport_y = 432;
    globals.party_last = 2;
    globals.current_scene = 7;
    globals.next_scene = 9;
    globals.night = 1;
    globals.party_direction = 3;
    globals.scene_music = 11;
    globals.battle_music = 12;
    globals.battle_field = 13;
    globals.wave_level = 14;
    globals.collect_value = 15;
    globals.party_layer = 16;
    globals.chase_factor = 3;
    globals.chase_frames = 18;
    globals.follower_count = 1;
    globals.money = 0x12345678 + seed;
    auto fill = [&](void* p, size_t n, int salt) {
        auto* b = static_cast<uint8_t*>(p);
        for (size_t i = 0; i < n; i++) b[i] = uint8_t(i * 7 + salt + seed);
    };
    fill(working.party, sizeof working.party, 1);
    fill(working.trail, sizeof working.trail, 2);
    fill(working.experience, sizeof working.experience, 3);
    fill(tables.roles, sizeof tables.roles, 4);
    fill(working.poison, sizeof working.poison, 5);
    fill(working.inventory, sizeof working.inventory, 6);
    fill(tables.scenes, sizeof tables.scenes, 7);
    fill(tables.objects, sizeof tables.objects, 8);
    tables.store_count = 6;
    fill(tables.store, sizeof(SceneObject) * 6, 9);
    // No scene objects in hand: the store is saved as it is.
    globals.scene_object_count = 0;
    // Loading fades out; the screen is already dark here.
    globals.screen_faded = true;
}

std::vector<uint8_t> file_bytes(const fs::path& p) {
    std::string s = read_text(p);
    return std::vector<uint8_t>(s.begin(), s.end());
}

int16_t at16(const std::vector<uint8_t>& f, size_t o) { return zel::common::rds16(f.data() + o); }

bool same(const void* a, const uint8_t* b, size_t n) { return std::memcmp(a, b, n) == 0; }

struct SaveFolder : TempFolder {
    SaveFolder() : TempFolder(false) {
        save_folder = dir.string();
        save_counter = 0;
        current_slot = 0;
        save_write = ::write;
        save_sync = ::fsync;
    }
    ~SaveFolder() {
        save_write = ::write;
        save_sync = ::fsync;
    }
};

}  // namespace

TEST(Saves, SlotFileHoldsEachPartAtItsOffset) {
    SaveFolder folder;
    known_state(0);
    save_counter = 4;
    ASSERT_EQ(save_game(2), 0);
    auto f = file_bytes(folder.dir / "2.RPG");
    ASSERT_EQ(f.size(), 14064u + 32 * 6);
    struct Field {
        size_t at;
        int value;
    } header[] = {{0, 5},   {2, 321}, {4, 432}, {6, 2},   {8, 7},   {10, 384}, {12, 3},  {14, 11}, {16, 12},
                  {18, 13}, {20, 14}, {22, 0},  {24, 15}, {26, 16}, {28, 3},   {30, 18}, {32, 1}};
    for (const Field& h : header) EXPECT_EQ(at16(f, h.at), h.value) << "offset " << h.at;
    for (size_t i = 34; i < 40; i++) EXPECT_EQ(f[i], 0) << i;
    EXPECT_EQ(zel::common::rds32(f.data() + 40), 0x12345678);
    EXPECT_TRUE(same(working.party, f.data() + 44, 50));
    EXPECT_TRUE(same(working.trail, f.data() + 94, 30));
    EXPECT_TRUE(same(working.experience, f.data() + 124, 384));
    EXPECT_TRUE(same(tables.roles, f.data() + 508, 900));
    EXPECT_TRUE(same(working.poison, f.data() + 1408, 320));
    EXPECT_TRUE(same(working.inventory, f.data() + 1728, 1536));
    EXPECT_TRUE(same(&tables.scenes[1], f.data() + 3264, 2400));  // scenes 1 to 300
    EXPECT_TRUE(same(tables.objects, f.data() + 5664, 8400));
    EXPECT_TRUE(same(tables.store, f.data() + 14064, 32 * 6));
    EXPECT_EQ(save_counter, 5);
    EXPECT_EQ(current_slot, 2);
    // Day is 0; nothing but the slot file is left in the folder.
    globals.night = 0;
    ASSERT_EQ(save_game(2), 0);
    EXPECT_EQ(at16(file_bytes(folder.dir / "2.RPG"), 10), 0);
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.dir), fs::directory_iterator()), 1);
}

TEST(Saves, LoadGivesBackTheSavedStateAndEntersItsScene) {
    SaveFolder folder;
    known_state(0);
    ASSERT_EQ(save_game(4), 0);
    std::vector<uint8_t> saved(kSaveMaxBytes);
    int32_t n = make_save_image(save_counter, saved.data());
    known_state(50);  // everything different
    globals.current_scene = 2, globals.next_scene = 3, globals.night = 0;
    globals.reload_flags = 16;
    load_game(4);
    EXPECT_EQ(loaded_counter, 1);
    EXPECT_EQ(current_slot, 4);
    // The saved scene is entered without its enter script: next = current.
    EXPECT_EQ(globals.current_scene, 7);
    EXPECT_EQ(globals.next_scene, 7);
    EXPECT_EQ(globals.night, 384);
    EXPECT_EQ(globals.reload_flags, 16 | 1 | 2 | 4);
    std::vector<uint8_t> again(kSaveMaxBytes);
    ASSERT_EQ(make_save_image(save_counter, again.data()), n);
    EXPECT_EQ(std::memcmp(saved.data(), again.data(), size_t(n)), 0);
}

TEST(Saves, EmptyShortAndDamagedSlots) {
    SaveFolder folder;
    known_state(0);
    ASSERT_EQ(save_game(1), 0);
    auto whole = file_bytes(folder.dir / "1.RPG");

    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        int16_t counter;
    };
    std::vector<uint8_t> zero = whole, negative = whole;
    zel::common::wr16(zero.data(), 0);
    zel::common::wr16(negative.data(), uint16_t(-3));
    std::vector<Case> cases = {
        {"no file", {}, 0},
        {"header cut short", std::vector<uint8_t>(whole.begin(), whole.begin() + 39), 0},
        {"counter 0", zero, 0},
        {"counter below 0", negative, -3},
    };
    for (const Case& c : cases) {
        fs::remove(folder.dir / "3.RPG");
        if (c.what != std::string("no file")) folder.write("3.RPG", c.bytes);
        known_state(9);
        globals.reload_flags = 0;
        load_game(3);
        EXPECT_EQ(loaded_counter, c.counter) << c.what;
        EXPECT_EQ(globals.reload_flags, 0) << c.what;
        EXPECT_EQ(globals.money, 0x12345678 + 9) << c.what;  // nothing loaded
        EXPECT_EQ(slot_counter(3), c.what == std::string("counter below 0") ? -3 : 0) << c.what;
    }

    // A store cut short: the records it holds load, the rest stay.
    std::vector<uint8_t> cut(whole.begin(), whole.begin() + 14064 + 32 * 2 + 5);
    folder.write("3.RPG", cut);
    known_state(9);
    std::vector<uint8_t> store_before(reinterpret_cast<uint8_t*>(tables.store),
                                      reinterpret_cast<uint8_t*>(tables.store) + 32 * 6);
    load_game(3);
    EXPECT_EQ(loaded_counter, 1);
    const uint8_t* store = reinterpret_cast<const uint8_t*>(tables.store);
    EXPECT_TRUE(same(store, whole.data() + 14064, 32 * 2 + 5));
    EXPECT_TRUE(same(store + 69, store_before.data() + 69, 32 * 6 - 69));
    EXPECT_EQ(globals.money, 0x12345678);

    // Cut inside the roles: the header, money, party, trail and experience
    // load; the role table is taken as far as it goes; nothing after it.
    std::vector<uint8_t> roles_cut(whole.begin(), whole.begin() + 600);
    folder.write("3.RPG", roles_cut);
    known_state(9);
    std::vector<uint8_t> inventory_before(reinterpret_cast<uint8_t*>(working.inventory),
                                          reinterpret_cast<uint8_t*>(working.inventory) + sizeof working.inventory);
    load_game(3);
    EXPECT_EQ(loaded_counter, 1);
    EXPECT_TRUE(same(working.experience, whole.data() + 124, 384));
    EXPECT_TRUE(same(tables.roles, whole.data() + 508, 92));
    EXPECT_TRUE(same(working.inventory, inventory_before.data(), sizeof working.inventory));
}

TEST(Saves, CounterRisesAboveEveryExistingSlot) {
    SaveFolder folder;
    known_state(0);
    for (auto [slot, counter] : {std::pair{1, 7}, {5, 12}}) {
        save_counter = int16_t(counter - 1);
        ASSERT_EQ(save_game(slot), 0);
    }
    save_counter = 0;  // as after a restart
    EXPECT_EQ(slot_counter(1), 7);
    EXPECT_EQ(slot_counter(5), 12);
    EXPECT_EQ(slot_counter(3), 0);
    // What the chooser does before it shows the slots.
    for (int s = 1; s <= 5; s++) save_counter = std::max(save_counter, slot_counter(s));
    ASSERT_EQ(save_game(3), 0);
    EXPECT_EQ(slot_counter(3), 13);
    // The largest counter stays: a newer save never reads as empty.
    save_counter = 32767;
    ASSERT_EQ(save_game(2), 0);
    EXPECT_EQ(slot_counter(2), 32767);
}

TEST(Saves, SlotsLiveInTheDataFolderWhenTheGameFolderIsNotWritable) {
    TempFolder data(false);
    std::string old_folder = globals.game_folder;
    const char* old_xdg = std::getenv("XDG_DATA_HOME");
    setenv("XDG_DATA_HOME", data.dir.c_str(), 1);
    std::snprintf(globals.game_folder, sizeof globals.game_folder, "%s", "/nonexistent/Lantern");
    choose_save_folder();
    EXPECT_EQ(save_folder, (data.dir / "zel" / "Lantern").string());
    EXPECT_TRUE(fs::is_directory(data.dir / "zel" / "Lantern"));
    // A writable game folder keeps them, as the original did.
    std::snprintf(globals.game_folder, sizeof globals.game_folder, "%s", data.dir.c_str());
    choose_save_folder();
    EXPECT_EQ(save_folder, data.dir.string());
    if (old_xdg) setenv("XDG_DATA_HOME", old_xdg, 1);
    else unsetenv("XDG_DATA_HOME");
    std::snprintf(globals.game_folder, sizeof globals.game_folder, "%s", old_folder.c_str());
}

// A save killed at any moment leaves the slot whole: the old save or one
// of the new ones, never a mixture or a cut file.
TEST(Saves, KilledSaveLeavesTheOldOrTheNewSave) {
    SaveFolder folder;
    known_state(0);
    tables.store_count = kStoreRecords;  // the largest file, the longest write
    // Kills land from before the first save ends to well after it, however
    // fast this machine's disk flushes: both outcomes come up.
    auto started = std::chrono::steady_clock::now();
    for (int i = 0; i < 3; i++) ASSERT_EQ(save_game(1), 0);
    auto one_save =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started) / 3;
    unsigned span = unsigned(std::min<long>(3 * one_save.count() + 2000, 200000));
    std::vector<uint8_t> base(kSaveMaxBytes);
    int32_t size = make_save_image(0, base.data());
    std::mt19937 random(15);
    int seen_new = 0, seen_old = 0;
    for (int round = 0; round < 60; round++) {
        int32_t money_before = zel::common::rds32(file_bytes(folder.dir / "1.RPG").data() + 40);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Saves with money k and counter k + 1, one after another.
            for (int k = 1;; k++) {
                globals.money = k;
                save_counter = int16_t(k);
                save_game(1);
            }
        }
        usleep(useconds_t(random() % span));
        kill(child, SIGKILL);
        int status;
        waitpid(child, &status, 0);
        auto f = file_bytes(folder.dir / "1.RPG");
        ASSERT_EQ(f.size(), size_t(size)) << "round " << round;
        int32_t money = zel::common::rds32(f.data() + 40);
        // Whole: the counter belongs to the money, the rest is the state.
        if (money != 0x12345678) {
            EXPECT_EQ(at16(f, 0), money + 1) << "round " << round;
        }
        EXPECT_EQ(std::memcmp(f.data() + 2, base.data() + 2, 38), 0) << "round " << round;
        EXPECT_EQ(std::memcmp(f.data() + 44, base.data() + 44, size_t(size) - 44), 0) << "round " << round;
        (money == money_before ? seen_old : seen_new)++;
        // The next round starts from the state on disk.
        known_state(0);
        tables.store_count = kStoreRecords;
        globals.money = money;
    }
    // Both outcomes happened, or the test proved little.
    EXPECT_GT(seen_new, 0);
    EXPECT_GT(seen_old, 0);
    // Killed saves may leave their temporary file, never a damaged slot.
    for (auto& e : fs::directory_iterator(folder.dir)) {
        std::string name = e.path().filename().string();
        EXPECT_TRUE(name == "1.RPG" || name.rfind(".1.RPG.", 0) == 0) << name;
    }
}

// The temporary files of killed saves go with the next save of their slot
// once they are a minute old; a newer one may be another game's save under
// way, and other slots' and other files stay.
TEST(Saves, LeftoversOfKilledSavesAreClearedByTheNextSave) {
    SaveFolder folder;
    known_state(0);
    auto old = fs::file_time_type::clock::now() - std::chrono::minutes(5);
    for (const char* name :
         {".1.RPG.Ab12Cd", ".1.RPG.xyz789", ".1.RPG.new123", ".2.RPG.Ab12Cd", ".1.RPG.toolong1", "notes.txt"}) {
        folder.write(name, "half a save");
        if (std::string(name) != ".1.RPG.new123") fs::last_write_time(folder.dir / name, old);
    }
    ASSERT_EQ(save_game(1), 0);
    std::set<std::string> left;
    for (auto& e : fs::directory_iterator(folder.dir)) left.insert(e.path().filename().string());
    EXPECT_EQ(left, (std::set<std::string>{"1.RPG", ".1.RPG.new123", ".2.RPG.Ab12Cd", ".1.RPG.toolong1", "notes.txt"}));
}
