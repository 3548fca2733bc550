// The records and capacities of the game's tables, as the data files and
// saved games hold them: the game (game/core/state.h) and the content tools
// share them. Every record is a packed little-endian byte image whose size
// is checked below; capacities are in records unless named Bytes or Words.
#pragma once
#include <bit>
#include <cstdint>

// The records are byte images of little-endian files.
static_assert(std::endian::native == std::endian::little, "Zel's tables are little-endian byte images");

namespace zel::common {

#pragma pack(push, 1)

// A scene object: a person, chest or trigger of a scene.
struct SceneObject {
    int16_t countdown;        // steps toward 0 each update while state != 0
    int16_t x, y;             // world position (foot point)
    int16_t layer;            // drawing height level
    uint16_t trigger_script;  // run when searched or touched
    uint16_t auto_script;     // stepped once per world update
    int16_t state;            // 0 absent, 1 walk-through, 2+ blocking, <0 hidden
    int16_t trigger_mode;     // 0 never, 1-3 search range, 4+ touch distance
    int16_t sprite;           // MGO.MKF entry, 0 none
    int16_t frames_per_direction;
    int16_t direction;  // 0..3
    int16_t frame;
    int16_t trigger_loop;   // loop counter of trigger scripts
    int16_t sprite_offset;  // in the scene sprite pool, in words
    int16_t sprite_frames;
    int16_t auto_loop;  // loop counter of auto scripts
};

struct SceneRecord {
    int16_t map;  // MAP.MKF and GOP.MKF entry
    uint16_t enter_script;
    uint16_t teleport_script;
    int16_t object_base;  // store records of earlier scenes
};

// Items, magic, enemies, poisons and the roles' own objects share one
// numbering; the meaning of w0..w6 depends on the kind.
struct ObjectRecord {
    int16_t w[7];
};

struct PartyMember {
    int16_t role;
    int16_t x, y;  // screen position
    int16_t frame;
    int16_t sprite_offset;  // in the party sprite pool, in words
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
    int16_t reserved;  // amount set aside for battle actions
};

struct EnemyRecord {
    int16_t idle_frames, cast_frames, attack_frames, idle_period, action_frame_length, y_offset;
    int16_t attack_sound, leap_sound, cast_sound, fall_sound, strike_sound;
    int16_t hp, experience, money, level, magic, magic_rate;
    int16_t strike_status_object, strike_status_rate, steal_object, steal_quantity;
    int16_t attack, magic_strength, defence, dexterity, unused25;
    int16_t resistance[6];  // element 6 first, then elements 1..5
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
    int16_t element[5];  // modifiers of elements 1..5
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

static_assert(sizeof(SceneObject) == 32);
static_assert(sizeof(SceneRecord) == 8);
static_assert(sizeof(ObjectRecord) == 14);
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
constexpr int kScenes = 300;                     // numbered 1..300
constexpr int kObjects = 600;
constexpr int kMessageOffsetBytes = 65536;
constexpr int kScriptEntries = 48640;  // 389,120 bytes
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
constexpr int kEffectAttributes = 14;  // attributes 17..30
constexpr int kEffectSlots = 7;        // equipment slots 11..17
constexpr int kSceneObjectsMax = 160;
// The palettes table: day, night, fade and a script's working palette.
constexpr int kPaletteBytes = 768, kPalettes = 4;
// The longest message (a text buffer holds its length byte, the text and a 0).
constexpr int kMessageMax = 254;

constexpr int kWorkBytes = 64000;
constexpr int kPictureBytes = 128001;
constexpr int kBackupBytes = 65536;
constexpr int kMapBytes = 65536;
constexpr int kTileSetBytes = 131072;
constexpr int kSceneSpriteWords = 32768;
constexpr int kPartySpriteWords = 14600;

}  // namespace zel::common
