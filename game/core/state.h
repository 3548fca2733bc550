// The game's whole state: fixed-capacity tables allocated once, filled at
// start-up from SSS.MKF, DATA.MKF, BALL.MKF and WORD.DAT, changed in place
// by the world, the scripts and the battle. Saved games and the data files
// are byte images of these records, so their layouts and capacities are
// fixed; the records and their sizes are in common/game_records.h.
//
// Tables with several indices store the first index fastest: element
// (a, b) of an A x B table lies at a + A * b.
#pragma once
#include <cstddef>
#include <cstdint>

#include "common/game_records.h"
#include "common/role_attributes.h"
#include "common/script_ops.h"

namespace zel::game {

// Role attributes are the tables' own vocabulary.
using enum zel::common::RoleAttribute;

// The records and capacities the data files define (common/game_records.h).
using zel::common::BattleFieldRecord;
using zel::common::EnemyRecord;
using zel::common::EnemyTeam;
using zel::common::Experience;
using zel::common::FighterEffectRecord;
using zel::common::InventoryItem;
using zel::common::kBackupBytes;
using zel::common::kBallBytes;
using zel::common::kDialogCursorBytes;
using zel::common::kEffectAttributes;
using zel::common::kEffectSlots;
using zel::common::kEnemyPositions;
using zel::common::kEnemyTableBytes;
using zel::common::kExperienceKinds;
using zel::common::kFieldTableBytes;
using zel::common::kFighterEffects;
using zel::common::kHitSpriteBytes;
using zel::common::kInventory;
using zel::common::kLearnEntries;
using zel::common::kLearnRoles;
using zel::common::kLevelTableBytes;
using zel::common::kMagicTableBytes;
using zel::common::kMapBytes;
using zel::common::kMessageMax;
using zel::common::kMessageOffsetBytes;
using zel::common::kObjects;
using zel::common::kPaletteBytes;
using zel::common::kPalettes;
using zel::common::kPartySlots;
using zel::common::kPartySpriteWords;
using zel::common::kPictureBytes;
using zel::common::kPoisonSlots;
using zel::common::kRoleAttributes;
using zel::common::kRoles;
using zel::common::kSceneObjectsMax;
using zel::common::kScenes;
using zel::common::kSceneSpriteWords;
using zel::common::kScriptEntries;
using zel::common::kStoreBytes;
using zel::common::kStorePlaces;
using zel::common::kStoreRecords;
using zel::common::kStores;
using zel::common::kTeamTableBytes;
using zel::common::kTileSetBytes;
using zel::common::kUiSpriteBytes;
using zel::common::kWordBytes;
using zel::common::kWordRecords;
using zel::common::kWordsInFile;
using zel::common::kWorkBytes;
using zel::common::LevelMagicEntry;
using zel::common::MagicRecord;
using zel::common::ObjectRecord;
using zel::common::PartyMember;
using zel::common::Point16;
using zel::common::PoisonSlot;
using zel::common::SceneObject;
using zel::common::SceneRecord;
using zel::common::TrailStep;

// A script entry: op and three operands, the format the tools share.
using ScriptEntry = zel::common::ScriptEntry;

// ---- tables loaded at start-up ------------------------------------------------------
struct Tables {
    // SSS.MKF
    // Tables hold their capacity in bytes, which need not be a whole number
    // of records: the records are overlaid on the bytes, and an entry of
    // exactly the capacity loads whole.
    union {
        SceneObject store[kStoreRecords];  // scene objects of every scene, numbered from 1
        uint8_t store_bytes[kStoreBytes];
    };
    int32_t store_count;              // records loaded
    SceneRecord scenes[kScenes + 2];  // 1..300 used; 0 and 301 stay zero
    ObjectRecord objects[kObjects];
    uint8_t message_offsets[kMessageOffsetBytes];
    int32_t message_offset_bytes;
    ScriptEntry scripts[kScriptEntries];
    int32_t last_script;  // index of the last entry

    // DATA.MKF
    int16_t stores[kStores * kStorePlaces];  // (store, place)
    union {
        EnemyRecord enemies[kEnemyTableBytes / sizeof(EnemyRecord)];
        uint8_t enemy_bytes[kEnemyTableBytes];
    };
    union {
        EnemyTeam teams[kTeamTableBytes / sizeof(EnemyTeam)];
        uint8_t team_bytes[kTeamTableBytes];
    };
    int16_t roles[kRoleAttributes * kRoles];  // (attribute, role)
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
    Experience experience[kExperienceKinds * kRoles];  // (kind, role)
    PoisonSlot poison[kPoisonSlots * kPartySlots];     // (slot, party slot)
    InventoryItem inventory[kInventory];
    int16_t effects[kEffectAttributes * kEffectSlots * kRoles];  // (attribute, slot, role); not saved
    uint8_t palettes[kPalettes * kPaletteBytes];                 // day, night, fade, script working palette; not saved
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

extern Tables tables;
extern Working working;
extern Buffers buffers;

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
    bool in_battle;  // a battle is running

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
extern Globals globals;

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

// The game's fixed tables.
struct Fixed {
    int16_t step_x[4], step_y[4];  // step vectors of the four directions
    int16_t sign_x[4], sign_y[4];  // step signs
    int16_t dissolve_order[6];
    int16_t command_icon_x[4], command_icon_y[4];
    int16_t sweep_order[5];
};
inline constexpr Fixed fixed = {
    .step_x = {-16, -16, 16, 16},
    .step_y = {8, -8, -8, 8},
    .sign_x = {-1, -1, 1, 1},
    .sign_y = {1, -1, -1, 1},
    .dissolve_order = {0, 3, 1, 5, 2, 4},
    .command_icon_x = {28, 0, 55, 27},
    .command_icon_y = {140, 155, 155, 170},
    .sweep_order = {2, 1, 0, 4, 3},
};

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
    return tables.roles[attribute + kRoleAttributes * role];
}
inline Experience& experience(int kind, int role) {
    if (!in_range(kind, kExperienceKinds) || !in_range(role, kRoles)) return sink<Experience>();
    return working.experience[kind + kExperienceKinds * role];
}
inline PoisonSlot& poison_slot(int slot, int party_slot) {
    if (!in_range(slot, kPoisonSlots) || !in_range(party_slot, kPartySlots)) return sink<PoisonSlot>();
    return working.poison[slot + kPoisonSlots * party_slot];
}
inline int16_t& store_place(int store, int place) {
    if (!in_range(store, kStores) || !in_range(place, kStorePlaces)) return sink<int16_t>();
    return tables.stores[store + kStores * place];
}
inline LevelMagicEntry& learning(int entry, int role) {
    if (!in_range(entry, kLearnEntries) || !in_range(role, kLearnRoles)) return sink<LevelMagicEntry>();
    return tables.learning[entry + kLearnEntries * role];
}
// attribute 17..30, slot 11..17
inline int16_t& equipment_effect(int attribute, int slot, int role) {
    if (!in_range(attribute - 17, kEffectAttributes) || !in_range(slot - 11, kEffectSlots) || !in_range(role, kRoles))
        return sink<int16_t>();
    return working.effects[(attribute - 17) + kEffectAttributes * ((slot - 11) + kEffectSlots * role)];
}
inline SceneRecord& scene(int s) {
    if (!in_range(s, kScenes + 2)) return sink<SceneRecord>();
    return tables.scenes[s];
}
inline ObjectRecord& object(int n) {
    if (!in_range(n, kObjects)) return sink<ObjectRecord>();
    return tables.objects[n];
}

// The loader and the role helpers.
void load_tables();
int16_t effective_attribute(int role, int attribute);
void sort_magic_slots(int role);

}  // namespace zel::game
