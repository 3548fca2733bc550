// Loading the game's tables from SSS.MKF, DATA.MKF, BALL.MKF and WORD.DAT,
// and the helpers over the role table.
#include <cstring>

#include "game/shell/shell.h"
#include "game/core/state.h"
#include "game_fixture.h"

using namespace zel::game;

namespace {

// Each value as a little-endian 16-bit word.
std::vector<uint8_t> words(std::initializer_list<int> v) { return le16s(v); }

// Zeroes both global blocks so each test starts from empty tables; the cast through void* lets
// memset take the class objects.
void clear_tables() {
    std::memset(static_cast<void*>(&tables), 0, sizeof tables);
    std::memset(static_cast<void*>(&working), 0, sizeof working);
}

}  // namespace

// SSS.MKF holds five entries: store, scenes, objects, message offsets and scripts. The 80 bytes of
// scripts at 8 bytes an entry give 10 entries, so last_script is 9.
TEST(Tables, LoadFillsEveryTableAsLaidOut) {
    TempFolder tmp;
    clear_tables();
    std::vector<uint8_t> store(32 * 3, 0);
    // Records are 32 bytes, so byte 34 is offset 2 of record 1, which is store[1].x.
    store[32 + 2] = 77;                                                     // object 2: x = 77
    // Scenes are 4 words each and load from scenes[1]: word 0 is the map, word 1 the enter script,
    // word 3 the object base.
    auto scenes = words({5, 10, 11, 0, 6, 12, 0, 2});                       // scene 1 map 5, scene 2 base 2
    // Objects are 7 words each from index 0, so word 14 is objects[1].w[6].
    auto objects = words({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14});  // objects 0 and 1
    std::vector<uint8_t> scripts(8 * 10, 1);
    tmp.write("SSS.MKF", zel::common::mkf_build({store, scenes, objects, words({0, 0, 4, 0}), scripts}));
    std::vector<std::vector<uint8_t>> data(15);
    data[0] = words({0, 42});  // store 1, place 0
    data[3] = std::vector<uint8_t>(900, 0);
    // The role table holds 75 words per role: role 2's attribute 6 is word 2*75+6 = 156.
    zel::common::wr16(&data[3][2 * (6 + 75 * 2)], 9);  // role 2's level
    data[9] = std::vector<uint8_t>(123, 9);
    data[10] = std::vector<uint8_t>(17, 8);
    data[13] = words({160, 150});
    data[14] = words({100, 200});
    data[7] = std::vector<uint8_t>(70000, 1);  // never read
    tmp.write("DATA.MKF", zel::common::mkf_build(data));
    tmp.write("BALL.MKF", zel::common::mkf_build({{1, 2, 3}}));
    // WORD.DAT holds 10-byte words: byte 30 begins words[3].
    std::string w(5650, ' ');
    std::memcpy(&w[30], "herb", 4);
    tmp.write("WORD.DAT", w);

    load_tables();
    EXPECT_EQ(tables.store_count, 3);
    EXPECT_EQ(tables.store[1].x, 77);
    EXPECT_EQ(tables.scenes[1].map, 5);
    EXPECT_EQ(tables.scenes[1].enter_script, 10);
    EXPECT_EQ(tables.scenes[2].object_base, 2);
    EXPECT_EQ(tables.objects[1].w[6], 14);
    EXPECT_EQ(tables.last_script, 9);
    EXPECT_EQ(store_place(1, 0), 42);
    EXPECT_EQ(role_attr(2, 6), 9);
    EXPECT_EQ(tables.ui_sprites_size, 123);
    EXPECT_EQ(tables.hit_sprites_size, 17);
    EXPECT_EQ(tables.enemy_positions[0].x, 160);
    EXPECT_EQ(tables.level_table[1], 200);
    EXPECT_EQ(tables.ball_size, 11);
    EXPECT_EQ(std::string(tables.words[3], 4), "herb");
}

TEST(Tables, ShortEntriesLeaveTheRestZero) {
    TempFolder tmp;
    clear_tables();
    tables.scenes[2].map = 99;
    tables.objects[599].w[0] = 99;
    // One scene record, two object records.
    tmp.write("SSS.MKF", zel::common::mkf_build({{}, words({1, 0, 0, 0}), std::vector<uint8_t>(28, 5), {}, {}}));
    std::memset(&tables.scenes, 0, sizeof tables.scenes);
    std::memset(&tables.objects, 0, sizeof tables.objects);
    load_tables();
    EXPECT_EQ(tables.scenes[1].map, 1);
    EXPECT_EQ(tables.scenes[2].map, 0);
    EXPECT_EQ(tables.scenes[300].object_base, 0);
    EXPECT_EQ(tables.objects[1].w[6], 0x0505);
    EXPECT_EQ(tables.objects[2].w[0], 0);
    EXPECT_EQ(tables.last_script, -1);
}

TEST(Tables, StoreCountRoundsToTheNearestHalvesToEven) {
    struct Case {
        size_t bytes;
        int records;
    } cases[] = {{48, 2}, {80, 2}, {112, 4}, {47, 1}, {0, 0}};
    for (const auto& c : cases) {
        TempFolder tmp;
        clear_tables();
        tmp.write("SSS.MKF", zel::common::mkf_build({std::vector<uint8_t>(c.bytes, 1)}));
        load_tables();
        EXPECT_EQ(tables.store_count, c.records) << c.bytes;
    }
}

// An entry larger than its table is not loaded at all, and nothing past
// the table is touched.
TEST(Tables, OversizedEntriesDoNotOverrunTheirTables) {
    // Team entry 2 is one byte too large and is skipped entirely. Dialog cursors, staged, keep
    // their first 300 bytes. Enemy positions fit and read 0x0303.
    TempFolder tmp;
    clear_tables();
    std::vector<std::vector<uint8_t>> data(15);
    data[2] = std::vector<uint8_t>(4097, 7);  // team table holds 4096
    data[12] = std::vector<uint8_t>(301, 7);  // dialog cursors hold 300: staged, copied in part
    data[13] = std::vector<uint8_t>(100, 3);
    tmp.write("DATA.MKF", zel::common::mkf_build(data));
    load_tables();
    EXPECT_EQ(tables.teams[0].enemy[0], 0);
    EXPECT_EQ(tables.dialog_cursors[299], 7);
    EXPECT_EQ(tables.enemy_positions[0].x, 0x0303);
}

// Each table holds its capacity in bytes: an entry of exactly that size
// loads whole, down to its last byte. One byte more is refused for the
// tables read straight from the file; the staged ones copy what fits.
TEST(Tables, EntriesOfExactlyTheCapacityLoadWhole) {
    // One row per table: the file and entry it loads from, its capacity in bytes, its first byte,
    // and whether it is staged. Staged tables copy as much as fits; the others load only when the
    // entry fits.
    struct Case {
        const char* file;
        int entry;
        size_t capacity;
        const void* table;
        bool staged;
    } cases[] = {
        {"SSS.MKF", 0, 171009, tables.store_bytes, false},
        {"SSS.MKF", 1, 2400, &tables.scenes[1], true},
        {"SSS.MKF", 2, 8400, tables.objects, true},
        {"SSS.MKF", 3, 65536, tables.message_offsets, false},
        {"SSS.MKF", 4, 389120, tables.scripts, false},
        {"DATA.MKF", 0, 378, tables.stores, true},
        {"DATA.MKF", 1, 12288, tables.enemy_bytes, false},
        {"DATA.MKF", 2, 4096, tables.team_bytes, false},
        {"DATA.MKF", 3, 900, tables.roles, true},
        {"DATA.MKF", 4, 4096, tables.magic, false},
        {"DATA.MKF", 5, 1024, tables.field_bytes, false},
        {"DATA.MKF", 6, 400, tables.learning, true},
        {"DATA.MKF", 9, 26624, tables.ui_sprites, false},
        {"DATA.MKF", 10, 18432, tables.hit_sprites, false},
        {"DATA.MKF", 11, 40, tables.fighter_effects, true},
        {"DATA.MKF", 12, 300, tables.dialog_cursors, true},
        {"DATA.MKF", 13, 100, tables.enemy_positions, true},
        {"DATA.MKF", 14, 1024, tables.level_table, false},
    };
    for (const Case& c : cases) {
        for (size_t extra : {0, 1}) {
            TempFolder tmp;
            clear_tables();
            // SSS.MKF has 5 entries and DATA.MKF 15; every entry except the one under test stays
            // empty.
            std::vector<std::vector<uint8_t>> entries(std::string(c.file) == "SSS.MKF" ? 5 : 15);
            entries[size_t(c.entry)] = std::vector<uint8_t>(c.capacity + extra, 0x5A);
            tmp.write(c.file, zel::common::mkf_build(entries));
            load_tables();
            // At capacity every table loads. One byte over, only the staged ones still load.
            bool loaded = extra == 0 || c.staged;
            EXPECT_EQ(static_cast<const uint8_t*>(c.table)[0], loaded ? 0x5A : 0)
                << c.file << " entry " << c.entry << " + " << extra;
            EXPECT_EQ(static_cast<const uint8_t*>(c.table)[c.capacity - 1], loaded ? 0x5A : 0)
                << c.file << " entry " << c.entry << " + " << extra;
        }
    }
    // The whole store is 5,344 records: 171,009 / 32 to the nearest.
    TempFolder tmp;
    clear_tables();
    // 171009 / 32 is 5344.03, which rounds to 5344 records; the last record's auto_loop is two
    // 0x01 bytes.
    tmp.write("SSS.MKF", zel::common::mkf_build({std::vector<uint8_t>(171009, 1)}));
    load_tables();
    EXPECT_EQ(tables.store_count, 5344);
    EXPECT_EQ(tables.store[5343].auto_loop, 0x0101);
}

TEST(Tables, SceneObjectsComeFromTheStoreByObjectBase) {
    clear_tables();
    for (int i = 0; i < 10; i++) tables.store[i].x = int16_t(100 + i);
    tables.scenes[1].object_base = 0;
    tables.scenes[2].object_base = 3;
    tables.scenes[3].object_base = 3;  // scene 2 has no objects
    tables.scenes[4].object_base = 8;
    // A scene's objects run from its object_base up to the next scene's. Scene 1 takes store[0..2]
    // into scene_objects[1..3]; scene 3 takes the five records from store[3].
    load_scene_objects(1);
    EXPECT_EQ(globals.scene_object_count, 3);
    EXPECT_EQ(buffers.scene_objects[1].x, 100);
    EXPECT_EQ(buffers.scene_objects[3].x, 102);
    load_scene_objects(2);
    EXPECT_EQ(globals.scene_object_count, 0);
    load_scene_objects(3);
    EXPECT_EQ(globals.scene_object_count, 5);
    EXPECT_EQ(buffers.scene_objects[1].x, 103);
    buffers.scene_objects[2].x = -5;
    globals.current_scene = 3;
    // The objects go back to the store at the current scene's base, 3, so scene object 2 becomes
    // store[4].
    store_scene_objects();
    EXPECT_EQ(tables.store[4].x, -5);
    // A base outside the store gives no objects.
    tables.scenes[5].object_base = 30000;
    tables.scenes[6].object_base = 30010;
    load_scene_objects(5);
    EXPECT_EQ(globals.scene_object_count, 0);
    // A scene table that has no record after the last scene.
    tables.scenes[300].object_base = 5340;
    load_scene_objects(300);
    EXPECT_EQ(globals.scene_object_count, 0);
}

// Attributes 32 to 63 are magic slots. Sorting 33, 0, 12 gives 12, 33, and every slot after that
// stays 0.
TEST(Tables, SortMagicSlotsAndEffectiveAttributes) {
    clear_tables();
    role_attr(1, 32) = 33;
    role_attr(1, 33) = 0;
    role_attr(1, 34) = 12;
    sort_magic_slots(1);
    EXPECT_EQ(role_attr(1, 32), 12);
    EXPECT_EQ(role_attr(1, 33), 33);
    for (int a = 34; a <= 63; a++) EXPECT_EQ(role_attr(1, a), 0);

    role_attr(5, 17) = 10;
    equipment_effect(17, 11, 5) = 3;
    equipment_effect(17, 17, 5) = -1;
    equipment_effect(18, 12, 5) = 50;
    // Role 5's attribute 17 is 10 plus the effects on attribute 17, 3 and -1, giving 12; the 50 is
    // on attribute 18 and does not count.
    EXPECT_EQ(effective_attribute(5, 17), 12);
    // Out-of-range indices read 0 and write nowhere.
    role_attr(6, 0) = 5;
    EXPECT_EQ(role_attr(6, 0), 0);
    EXPECT_EQ(role_attr(-1, 3), 0);
    EXPECT_EQ(equipment_effect(31, 11, 0), 0);
}

// Every scene entry zeroes the equipment effects of roles 0 to 4 only.
TEST(Tables, SceneEntryKeepsRoleFiveEffects) {
    // recompute_equipment zeroes the effects of roles 0 to 4, clears each inventory item's
    // reserved count and sets role 1's attribute 4, role 1 being the one party member, to 0.
    clear_tables();
    equipment_effect(17, 11, 0) = 4;
    equipment_effect(30, 17, 4) = 4;
    equipment_effect(17, 11, 5) = 7;
    equipment_effect(30, 17, 5) = 8;
    working.inventory[3].reserved = 2;
    globals.party_last = 0;
    working.party[0].role = 1;
    role_attr(1, 4) = 1;
    recompute_equipment();
    EXPECT_EQ(equipment_effect(17, 11, 0), 0);
    EXPECT_EQ(equipment_effect(30, 17, 4), 0);
    EXPECT_EQ(equipment_effect(17, 11, 5), 7);
    EXPECT_EQ(equipment_effect(30, 17, 5), 8);
    EXPECT_EQ(working.inventory[3].reserved, 0);
    EXPECT_EQ(role_attr(1, 4), 0);
}
