// The game's whole state: fixed-capacity tables allocated once, filled at
// start-up from SSS.MKF, DATA.MKF, BALL.MKF and WORD.DAT, changed in place
// by the world, the scripts and the battle. Saved games and the data files
// are byte images of these records, so their layouts and capacities are
// fixed; every record size is checked below.
//
// Tables with several indices store the first index fastest: element
// (a, b) of an A x B table lies at a + A * b.
#pragma once
#include <bit>
#include <cstddef>
#include <cstdint>

#include "common/role_attributes.h"
#include "common/script_ops.h"

// The records are byte images of little-endian files.
static_assert(std::endian::native == std::endian::little, "Zel's tables are little-endian byte images");

namespace zg {

// Role attributes are the tables' own vocabulary.
using enum zc::RoleAttribute;

#pragma pack(push, 1)

// A scene object: a person, chest or trigger of a scene.
struct SceneObject {
    int16_t countdown;       // steps toward 0 each update while state != 0
    int16_t x, y;            // world position (foot point)
    int16_t layer;           // drawing height level
    uint16_t trigger_script; // run when searched or touched
    uint16_t auto_script;    // stepped once per world update
    int16_t state;           // 0 absent, 1 walk-through, 2+ blocking, <0 hidden
    int16_t trigger_mode;    // 0 never, 1-3 search range, 4+ touch distance
    int16_t sprite;          // MGO.MKF entry, 0 none
    int16_t frames_per_direction;
    int16_t direction;       // 0..3
    int16_t frame;
    int16_t trigger_loop;    // loop counter of trigger scripts
    int16_t sprite_offset;   // in the scene sprite pool, in words
    int16_t sprite_frames;
    int16_t auto_loop;       // loop counter of auto scripts
};

struct SceneRecord {
    int16_t map;              // MAP.MKF and GOP.MKF entry
    uint16_t enter_script;
    uint16_t teleport_script;
    int16_t object_base;      // store records of earlier scenes
};

// Items, magic, enemies, poisons and the roles' own objects share one
// numbering; the meaning of w0..w6 depends on the kind.
struct ObjectRecord {
    int16_t w[7];
};

struct PartyMember {
    int16_t role;
    int16_t x, y;             // screen position
    int16_t frame;
    int16_t sprite_offset;    // in the party sprite pool, in words
};

struct TrailStep {
    int16_t x, y, direction;
};

struct Experience {
    int32_t points;
    int16_t level;
    int16_t count;
};

struct PoisonSlot {
    int16_t object;
    uint16_t script;
};

struct InventoryItem {
    int16_t object;
    int16_t amount;
    int16_t reserved;         // amount set aside for battle actions
};

struct EnemyRecord {
    int16_t idle_frames, cast_frames, attack_frames, idle_period, action_frame_length, y_offset;
    int16_t attack_sound, leap_sound, cast_sound, fall_sound, strike_sound;
    int16_t hp, experience, money, level, magic, magic_rate;
    int16_t strike_status_object, strike_status_rate, steal_object, steal_quantity;
    int16_t attack, magic_strength, defence, dexterity, unused25;
    int16_t resistance[6];    // element 6 first, then elements 1..5
    int16_t physical_divisor, extra_action, collect_value;
};

struct EnemyTeam {
    int16_t enemy[5];
};

struct MagicRecord {
    int16_t effect, type, x_offset, y_offset, lift, frame_delay, leave_mark, lead_in;
    int16_t repeats, shake_frames, wave, unused11, cost, power, element, sound;
};

struct BattleFieldRecord {
    int16_t wave;
    int16_t element[5];       // modifiers of elements 1..5
};

struct LevelMagicEntry {
    int16_t level;
    int16_t magic;
};

struct FighterEffectRecord {
    int16_t sparkle_set;
    int16_t strike_set;
};

struct Point16 {
    int16_t x, y;
};

#pragma pack(pop)

// A script entry: op and three operands, the format the tools share.
using ScriptEntry = zc::ScriptEntry;

static_assert(sizeof(SceneObject) == 32);
static_assert(sizeof(SceneRecord) == 8);
static_assert(sizeof(ObjectRecord) == 14);
static_assert(sizeof(ScriptEntry) == 8);
static_assert(sizeof(PartyMember) == 10);
static_assert(sizeof(TrailStep) == 6);
static_assert(sizeof(Experience) == 8);
static_assert(sizeof(PoisonSlot) == 4);
static_assert(sizeof(InventoryItem) == 6);
static_assert(sizeof(EnemyRecord) == 70);
static_assert(sizeof(EnemyTeam) == 10);
static_assert(sizeof(MagicRecord) == 32);
static_assert(sizeof(BattleFieldRecord) == 12);
static_assert(sizeof(LevelMagicEntry) == 4);
static_assert(sizeof(FighterEffectRecord) == 4);

// ---- capacities ---------------------------------------------------------------
constexpr int kStoreBytes = 171009;
constexpr int kStoreRecords = kStoreBytes / 32;  // 5,344 whole records
constexpr int kScenes = 300;                // numbered 1..300
constexpr int kObjects = 600;
constexpr int kMessageOffsetBytes = 65536;
constexpr int kScriptEntries = 48640;       // 389,120 bytes
constexpr int kStores = 21, kStorePlaces = 9;
constexpr int kEnemyTableBytes = 12288;
constexpr int kTeamTableBytes = 4096;
constexpr int kRoleAttributes = 75, kRoles = 6;
constexpr int kMagicTableBytes = 4096;
constexpr int kFieldTableBytes = 1024;
constexpr int kLearnEntries = 20, kLearnRoles = 5;
constexpr int kUiSpriteBytes = 26624;
constexpr int kHitSpriteBytes = 18432;
constexpr int kFighterEffects = 10;
constexpr int kDialogCursorBytes = 300;
constexpr int kEnemyPositions = 25;
constexpr int kLevelTableBytes = 1024;
constexpr int kBallBytes = 147456;
constexpr int kWordRecords = 600, kWordsInFile = 565, kWordBytes = 10;
constexpr int kPartySlots = 5;
constexpr int kExperienceKinds = 8;
constexpr int kPoisonSlots = 16;
constexpr int kInventory = 256;
constexpr int kEffectAttributes = 14;       // attributes 17..30
constexpr int kEffectSlots = 7;             // equipment slots 11..17
constexpr int kSceneObjectsMax = 160;

constexpr int kWorkBytes = 64000;
constexpr int kPictureBytes = 128001;
constexpr int kBackupBytes = 65536;
constexpr int kMapBytes = 65536;
constexpr int kTileSetBytes = 131072;
constexpr int kSceneSpriteWords = 32768;
constexpr int kPartySpriteWords = 14600;

// ---- tables loaded at start-up ------------------------------------------------------
struct Tables {
    // SSS.MKF
    // Tables hold their capacity in bytes, which need not be a whole number
    // of records: the records are overlaid on the bytes, and an entry of
    // exactly the capacity loads whole.
    union {
        SceneObject store[kStoreRecords]; // scene objects of every scene, numbered from 1
        uint8_t store_bytes[kStoreBytes];
    };
    int32_t store_count;                  // records loaded
    SceneRecord scenes[kScenes + 2];      // 1..300 used; 0 and 301 stay zero
    ObjectRecord objects[kObjects];
    uint8_t message_offsets[kMessageOffsetBytes];
    int32_t message_offset_bytes;
    ScriptEntry scripts[kScriptEntries];
    int32_t last_script;                  // index of the last entry

    // DATA.MKF
    int16_t stores[kStores * kStorePlaces];                 // (store, place)
    union {
        EnemyRecord enemies[kEnemyTableBytes / sizeof(EnemyRecord)];
        uint8_t enemy_bytes[kEnemyTableBytes];
    };
    union {
        EnemyTeam teams[kTeamTableBytes / sizeof(EnemyTeam)];
        uint8_t team_bytes[kTeamTableBytes];
    };
    int16_t roles[kRoleAttributes * kRoles];                // (attribute, role)
    MagicRecord magic[kMagicTableBytes / sizeof(MagicRecord)];
    union {
        BattleFieldRecord fields[kFieldTableBytes / sizeof(BattleFieldRecord)];
        uint8_t field_bytes[kFieldTableBytes];
    };
    LevelMagicEntry learning[kLearnEntries * kLearnRoles];  // (entry, role)
    alignas(2) uint8_t ui_sprites[kUiSpriteBytes];
    int32_t ui_sprites_size;
    alignas(2) uint8_t hit_sprites[kHitSpriteBytes];
    int32_t hit_sprites_size;
    FighterEffectRecord fighter_effects[kFighterEffects];
    alignas(2) uint8_t dialog_cursors[kDialogCursorBytes];
    Point16 enemy_positions[kEnemyPositions];
    int16_t level_table[kLevelTableBytes / 2];

    // BALL.MKF, whole
    alignas(4) uint8_t ball[kBallBytes];
    int32_t ball_size;

    // WORD.DAT
    char words[kWordRecords][kWordBytes];
};

// ---- working tables (saved unless noted) -------------------------------------------
struct Working {
    PartyMember party[kPartySlots];
    TrailStep trail[kPartySlots];
    Experience experience[kExperienceKinds * kRoles];          // (kind, role)
    PoisonSlot poison[kPoisonSlots * kPartySlots];            // (slot, party slot)
    InventoryItem inventory[kInventory];
    int16_t effects[kEffectAttributes * kEffectSlots * kRoles]; // (attribute, slot, role); not saved
    uint8_t palettes[3072];  // day, night, fade, script working palette; not saved
};

// ---- buffers ----------------------------------------------------------------------------
struct Buffers {
    alignas(4) uint8_t work[kWorkBytes];
    alignas(4) uint8_t picture[kPictureBytes];
    alignas(4) uint8_t screen_backup[kBackupBytes];
    alignas(4) uint8_t second_backup[kBackupBytes];
    alignas(4) uint8_t map[kMapBytes];
    alignas(4) uint8_t tiles[kTileSetBytes];
    int16_t scene_sprites[kSceneSpriteWords];
    int16_t party_sprites[kPartySpriteWords];
    SceneObject scene_objects[kSceneObjectsMax + 1];  // 0 scratch, 1..160 the scene's
    int16_t menu_scratch[256];
    int16_t scratch[100];
};

extern Tables T;
extern Working W;
extern Buffers B;

// ---- shared global values ------------------------------------------------------------
struct Globals {
    int16_t current_scene;
    int16_t next_scene;
    int16_t loaded_map;
    int16_t viewport_x, viewport_y;
    int16_t party_x, party_y;
    int16_t party_screen_x, party_screen_y;
    int16_t party_direction;
    int16_t party_layer;
    int16_t party_last;
    int16_t follower_count;
    int16_t scene_object_count;
    int32_t money;
    int16_t night;
    int16_t scene_music;
    int16_t battle_music;
    int16_t battle_field;
    int16_t wave_level, wave_speed;
    int16_t collect_value;
    int16_t chase_factor, chase_frames;
    bool in_battle;           // a battle is running

    // The world loop's links between its parts.
    int16_t reload_flags;
    int16_t last_key;
    bool screen_faded;
    bool display_up;
    bool paused;
    char game_folder[128];
    int16_t frame_parity;
    int16_t char_delay;
    bool sound_available, effects_available, music_on, effects_on;
};
extern Globals G;

// The bits of Globals::reload_flags by which scripts, battles and loading
// ask the world loop to enter the scene again; any bit ends the current run
// of world frames.
enum ReloadFlag : int16_t {
    kReloadPartySprites = 1 << 0,
    kReloadMusic = 1 << 1,         // restart the scene music
    kReloadSceneObjects = 1 << 2,  // from the object store
    kReloadEnterScript = 1 << 3,   // run the scene's enter script
    kReloadRedrawOnly = 1 << 4,    // redraw the scene, nothing else
    kReloadSavedGame = 1 << 5,     // load the current saved game again
};

// Fixed tables seeded at start-up.
struct Fixed {
    int16_t step_x[4], step_y[4];     // step vectors of the four directions
    int16_t sign_x[4], sign_y[4];     // step signs
    int16_t dissolve_order[6];
    int16_t command_icon_x[4], command_icon_y[4];
    int16_t sweep_order[5];
};
extern Fixed F;

// Indices come from the data and the scripts; one outside its table reads
// 0 and writes nowhere (a cleared scratch element) rather than stray.
template <class R>
R& sink() {
    static R scratch;
    scratch = R{};
    return scratch;
}
inline bool in_range(int i, int n) { return unsigned(i) < unsigned(n); }

// Table accessors for the several-index tables.
inline int16_t& role_attr(int role, int attribute) {
    if (!in_range(role, kRoles) || !in_range(attribute, kRoleAttributes)) return sink<int16_t>();
    return T.roles[attribute + kRoleAttributes * role];
}
inline Experience& experience(int kind, int role) {
    if (!in_range(kind, kExperienceKinds) || !in_range(role, kRoles)) return sink<Experience>();
    return W.experience[kind + kExperienceKinds * role];
}
inline PoisonSlot& poison_slot(int slot, int party_slot) {
    if (!in_range(slot, kPoisonSlots) || !in_range(party_slot, kPartySlots)) return sink<PoisonSlot>();
    return W.poison[slot + kPoisonSlots * party_slot];
}
inline int16_t& store_place(int store, int place) {
    if (!in_range(store, kStores) || !in_range(place, kStorePlaces)) return sink<int16_t>();
    return T.stores[store + kStores * place];
}
inline LevelMagicEntry& learning(int entry, int role) {
    if (!in_range(entry, kLearnEntries) || !in_range(role, kLearnRoles)) return sink<LevelMagicEntry>();
    return T.learning[entry + kLearnEntries * role];
}
// attribute 17..30, slot 11..17
inline int16_t& equipment_effect(int attribute, int slot, int role) {
    if (!in_range(attribute - 17, kEffectAttributes) || !in_range(slot - 11, kEffectSlots) || !in_range(role, kRoles))
        return sink<int16_t>();
    return W.effects[(attribute - 17) + kEffectAttributes * ((slot - 11) + kEffectSlots * role)];
}
inline SceneRecord& scene(int s) {
    if (!in_range(s, kScenes + 2)) return sink<SceneRecord>();
    return T.scenes[s];
}
inline ObjectRecord& object(int n) {
    if (!in_range(n, kObjects)) return sink<ObjectRecord>();
    return T.objects[n];
}

// The loader and the role helpers.
void load_tables();
void seed_fixed_tables();
int16_t effective_attribute(int role, int attribute);
void sort_magic_slots(int role);

}  // namespace zg
