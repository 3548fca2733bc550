// The in-battle state: the module-wide records that run_battle fills at its
// start, that the actions, the enemies' scripts and the frame renderer
// change, and that are cleared when the battle ends; and the rules over
// them that every part of the battle shares (teams and positions, living
// and able fighters, levels, elements).
//
// The loaded tables the battle reads (enemies, teams, magic, battle fields,
// magic learning, hit effects, fighter effects, enemy positions, levels)
// live in game/core/state.h; the accessors below read them safely, since every
// number that indexes them comes from the data or from a script.
#pragma once
#include <cstdint>

#include "game/core/state.h"

namespace zel::game {

constexpr int kEnemySlots = 5;
constexpr int kFighterStates = 10;  // party slots 0..4 used; casters 5, 8 and 9 write the rest
constexpr int kBattleActions = 8;
constexpr int kStatuses = 16;
constexpr int kFloatingNumbers = 12;
constexpr int kTurnPlaces = 10;
constexpr int kEffectPlaces = 5;  // numbered 1..5
constexpr int kEnemyPositionRecords = 25;

#pragma pack(push, 1)

struct EnemyInstance {
    int16_t enemy;           // enemy table index
    int16_t x, y;            // centre and bottom line (the draw queue's sort key)
    int16_t base_x, base_y;  // resting position
    int16_t frame;           // frame of its sprite set
    int16_t rest_frame;      // revive and summon go back to it after casting
    int16_t sprite_offset;   // of its set in the enemy sprite pool, in words
    int16_t height;          // of frame 0
    int16_t hp;              // alive while above 0
    int16_t object;          // 0: an empty place
    uint16_t round_script;   // object w2, run at the start of every round
    uint16_t defeat_script;  // object w3, run after a victory
    uint16_t turn_script;    // object w4, run before each of its actions
};

struct FighterState {
    int16_t sprite;  // F.MKF entry
    int16_t x, y;    // centre and bottom line
    int16_t lift;    // above the bottom line
    int16_t base_x, base_y;
    int16_t pose;           // frame of the fighter set now shown
    int16_t resting_pose;   // taken again after an action
    int16_t sprite_offset;  // of its set in the fighter sprite pool, in words
    int16_t forced_pose;    // set by scripts, copied into pose at every pose update
    int16_t poison_tint;    // kept by the party status bar
    int16_t coop_magic;     // role attribute 65
};

struct BattleAction {
    int16_t target;  // enemy or party slot; -1 the whole side
    int16_t type;    // ActionType
    int16_t object;  // magic or item object
    int16_t slot;    // magic slot 0..31 (attribute 32..63) or inventory slot
    int16_t fell;    // -1: the member has just fallen
};

struct FloatingNumber {
    int16_t x, y, value;
    int16_t colour;       // 0 HP gain, 1 HP loss, 2 MP change
    int16_t frames_left;  // 0: free
};

struct TurnPlace {
    int16_t actor;         // party slot 0..4, 10 + enemy slot, -1 cancelled
    int16_t action_index;  // first or second action of an enemy
    int16_t speed;
};

struct EffectPlace {
    int16_t x, y, lift;
};

#pragma pack(pop)

static_assert(sizeof(EnemyInstance) == 28);
static_assert(sizeof(FighterState) == 24);
static_assert(sizeof(BattleAction) == 10);
static_assert(sizeof(FloatingNumber) == 10);
static_assert(sizeof(TurnPlace) == 6);

enum ActionType : int16_t {
    kActNone = -1,  // gave up its turn for a cooperative magic
    kActAttack = 0,
    kActMagicAllies = 1,
    kActMagicEnemies = 2,
    kActUseItem = 3,
    kActThrowItem = 4,
    kActDefend = 5,
    kActAutoAttack = 6,
    kActCooperative = 7,
    kActFlee = 8,
    kActConfused = 9,  // set when the turn comes
    kActSweep = 10,
};

enum Pose : int16_t {
    kPoseStand = 0,
    kPoseWeak = 1,
    kPoseFallen = 2,
    kPoseDefend = 3,
    kPoseHurt = 4,
    kPoseCharge = 5,
    kPoseRelease = 6,
    kPoseWindUp = 7,
    kPoseLunge = 8,
    kPoseStrike = 9,
    kPoseSteal = 10,
};

enum Status {
    kStatusConfused = 0,
    kStatusFrozen = 1,
    kStatusSleeping = 2,
    kStatusSilenced = 3,
    kStatusFightsOn = 4,
    kStatusFury = 5,
    kStatusGuarded = 6,
    kStatusHasted = 7,
    kStatusDoubleStrike = 8,
};

// What a member can do, as able() tells it.
enum Ability { kCannotAct = 0, kActsWeakly = 1, kActsFully = 2 };

// The kinds of the experience table: kind 0 is the main level, kinds 1..7
// raise the attribute they are named after.
enum ExperienceKind {
    kExpLevel = 0,
    kExpHp = 1,
    kExpMp = 2,
    kExpAttack = 3,
    kExpMagicPower = 4,
    kExpDefence = 5,
    kExpDexterity = 6,
    kExpFlee = 7,
};

// Magic types, by where the effect shows when the party casts it. Types up
// to kMagicAtEnemiesLow hurt enemies by the magic formula; an enemy's magic
// of type 0 or below hurts one member, any other type the whole party.
enum MagicType {
    kMagicAtOneEnemy = 0,
    kMagicAtEnemiesSpread = 1,
    kMagicAtEnemiesCentre = 2,
    kMagicAtEnemiesLow = 3,
    kMagicAtOneMember = 4,
    kMagicAtMembers = 5,
    kMagicAtRight = 6,
    kMagicAtLow = 7,
    kMagicTransform = 8,
    kMagicSummon = 9,
};
inline bool hurts_enemies(int type) { return type <= kMagicAtEnemiesLow; }

// Elements of magic: 1..5 the field modifies, 6 the poison-like one.
enum : int { kFirstElement = 1, kLastFieldElement = 5, kPoisonElement = 6 };

// Automatic fighting (Battle::auto_mode).
enum AutoMode : int16_t { kAutoOff = 0, kAutoChosen = 1, kAutoAttacking = 2, kAutoMagic = 9 };

// Colours of the rising numbers.
enum NumberColour { kNumberGain = 0, kNumberLoss = 1, kNumberMp = 2 };

// The menu scratch while a battle action runs: flags of the slots it
// reaches in places 0.., the members' divisors or block codes from
// kScratchMemberCodes, the enemies' damage from kScratchDamage.
constexpr int kScratchMemberCodes = 10;
constexpr int kScratchPartyEnd = 19;  // last place of the flags and member codes
constexpr int kScratchDamage = 20;
constexpr int kScratchDamageEnd = kScratchDamage + kEnemySlots - 1;

// Turn places name an enemy slot by this much above the party slots.
constexpr int kEnemyActorBase = 10;

// Rolls of the battle, each from one draw r in [0, 1) made by the caller,
// so that the draws keep their order.
// Heads with one chance in two (r above one half).
bool coin_heads(double r);
// A rate out of ten: `tenths` chances in ten, counting a tie.
bool tenths_chance(int tenths, double r);
// The die of `faces` faces thrown with r shows `face`: one chance in `faces`.
bool die_shows(int faces, int face, double r);
// A speed of 90 to 110 per cent of `speed`.
int spread_speed(int speed, double r);

// Rows of the battle frame: all of them, or those above the command menu.
constexpr int kFullViewHeight = 200, kMenuViewHeight = 140;

// Battle results as the script interpreter sees them.
enum BattleResult : int16_t { kNoBattle = 0, kDefeat = 1, kFled = 2, kVictory = 3 };

// The one battle. Valid between the set-up and the end of run_battle, except
// the previous actions, which stay from one battle to the next.
struct Battle {
    EnemyInstance enemies[kEnemySlots];
    EnemyRecord records[kEnemySlots];  // working copies of the enemies' records
    FighterState fighters[kFighterStates];
    BattleAction actions[kBattleActions];
    BattleAction previous_actions[kBattleActions];        // for the repeat command; kept between battles
    int16_t member_status[kStatuses * kPartySlots];       // (status, party slot): rounds left
    int16_t enemy_status[kStatuses * kEnemySlots];        // (status, enemy slot)
    PoisonSlot enemy_poison[kPoisonSlots * kEnemySlots];  // (poison slot, enemy slot)
    FloatingNumber numbers[kFloatingNumbers];
    TurnPlace turns[kTurnPlaces];
    int16_t turn_count;
    EffectPlace effect_places[kEffectPlaces + 1];  // 1..5 used
    int16_t effect_count;
    int16_t effect_frame;
    int16_t enemy_flash[kEnemySlots];
    int16_t member_flash[kPartySlots];
    MagicRecord magic;  // the current magic record

    // Sides.
    int16_t enemy_count, last_enemy;  // places taken by the team
    int16_t party_count, last_member;
    int16_t flee_permission;
    int16_t forced_result;      // set by a script to end the battle
    int16_t flight_result;      // 2 after a successful flight
    int16_t auto_mode;          // AutoMode
    int16_t hidden_rounds;      // -1 after a successful flight
    int16_t experience_reward;  // at most 32,767
    int32_t money_reward;
    int16_t result;

    // Presentation.
    int16_t field_wave, magic_wave;
    int16_t sway, sway_step;
    int16_t shake;        // background shake
    int16_t view_height;  // kFullViewHeight, or kMenuViewHeight under the command menu
    int16_t idle_animation;
    int16_t frame_counter;
    int16_t summon_shown, summon_frame, summon_x, summon_y;
    int16_t summon_in_progress;
    int16_t menu_active, enemy_cursor, ally_cursor;  // cursors -1 when off
    Point16 walk_target[kPartySlots];                // where walk_to_places takes each member

    // Between the places of the turn list.
    int16_t death_pending;
    int16_t fall_sound_pending;
    int16_t formation_moved;
    int16_t enemy_acting;
    int16_t acting_slot;  // party or enemy slot acting now
    int16_t consecutive;  // this enemy place follows one of the same enemy
    int16_t enemy_hp_before[kEnemySlots];
    int16_t member_hp_before[kPartySlots], member_mp_before[kPartySlots];

    // The command phase.
    int16_t current_member;
    int16_t command_cursor, magic_cursor;
    int16_t repeat_used;
    int16_t auto_target;  // kept across rounds

    // Sizes of what the sprite pools hold, in words.
    int32_t enemy_pool_words, fighter_pool_words, effect_pool_words;
};
extern Battle battle_state;

// ---- buffers under their battle names ------------------------------------------------
// The world's buffers, reused while a battle runs; the world reloads its own
// contents afterwards.
inline uint8_t* scene_image() { return buffers.picture; }  // the background the frames are built on
inline uint8_t* saved_background() { return buffers.screen_backup; }
inline uint8_t* capture_buffer() { return buffers.second_backup; }
inline uint8_t* enemy_pool() { return buffers.map; }
inline uint8_t* fighter_pool() { return buffers.tiles; }
inline uint8_t* effect_pool() { return reinterpret_cast<uint8_t*>(buffers.scene_sprites); }
inline uint8_t* ui_pool() { return reinterpret_cast<uint8_t*>(buffers.party_sprites); }
constexpr int32_t kEnemyPoolBytes = kMapBytes;
constexpr int32_t kFighterPoolBytes = kTileSetBytes;
constexpr int32_t kEffectPoolBytes = 2 * kSceneSpriteWords;
constexpr int32_t kUiPoolBytes = 2 * kPartySpriteWords;

// ---- safe access -------------------------------------------------------------------------
inline int16_t& member_status(int status, int slot) {
    if (!in_range(status, kStatuses) || !in_range(slot, kPartySlots)) return sink<int16_t>();
    return battle_state.member_status[status + kStatuses * slot];
}
inline int16_t& enemy_status(int status, int slot) {
    if (!in_range(status, kStatuses) || !in_range(slot, kEnemySlots)) return sink<int16_t>();
    return battle_state.enemy_status[status + kStatuses * slot];
}
inline PoisonSlot& enemy_poison(int poison_slot, int enemy_slot) {
    if (!in_range(poison_slot, kPoisonSlots) || !in_range(enemy_slot, kEnemySlots)) return sink<PoisonSlot>();
    return battle_state.enemy_poison[poison_slot + kPoisonSlots * enemy_slot];
}
inline EnemyInstance& enemy(int slot) {
    if (!in_range(slot, kEnemySlots)) return sink<EnemyInstance>();
    return battle_state.enemies[slot];
}
inline EnemyRecord& enemy_record(int slot) {
    if (!in_range(slot, kEnemySlots)) return sink<EnemyRecord>();
    return battle_state.records[slot];
}
inline FighterState& fighter(int slot) {
    if (!in_range(slot, kFighterStates)) return sink<FighterState>();
    return battle_state.fighters[slot];
}
inline BattleAction& action(int slot) {
    if (!in_range(slot, kBattleActions)) return sink<BattleAction>();
    return battle_state.actions[slot];
}
// The role of a party slot, and its HP and MP; a slot outside the party
// reads 0 and writes nowhere.
inline int member_role(int slot) { return in_range(slot, kPartySlots) ? working.party[slot].role : -1; }
inline int16_t& member_attr(int slot, int attribute) {
    if (!in_range(slot, kPartySlots)) return sink<int16_t>();
    return role_attr(working.party[slot].role, attribute);
}
inline int16_t& member_hp(int slot) { return member_attr(slot, kAttrHp); }
inline int16_t& member_mp(int slot) { return member_attr(slot, kAttrMp); }

// Records of the loaded tables; a number outside its table reads a zero
// record.
const EnemyRecord& enemy_table_record(int index);
const EnemyTeam& team_record(int index);
const MagicRecord& magic_record(int index);
const BattleFieldRecord& field_record(int index);
// The enemy position table's place `place` of a battle with `places`
// places (1..5).
Point16 enemy_position(int places, int place);

// ---- rules -----------------------------------------------------------------------------
// A status of a party or enemy slot is active (its counter above 0).
inline bool member_has(int slot, int status) { return member_status(status, slot) > 0; }
inline bool enemy_has(int slot, int status) { return enemy_status(status, slot) > 0; }

bool member_alive(int slot);  // its role's HP above 0
bool enemy_alive(int slot);   // its HP above 0
int living_members();         // among the battle party
int living_enemies();         // among the team's places
// kCannotAct (confused, frozen, asleep or fallen), kActsWeakly (weak pose)
// or kActsFully.
int able(int slot);
// Level + 6, which the formulas scale attack, magic, defence and speed by.
int level_factor(int enemy_slot);
// Slot 0 while it lives, else random draws over the places until one lives;
// -1 (without drawing) when none lives.
int first_or_random_living_enemy();
// Random draws over the battle party until a member with HP >= 1 comes up;
// -1 (without drawing) when none has.
int random_living_member();
// From `slot`, the first living enemy stepping forward modulo the places;
// -1 when none lives.
int first_living_enemy_from(int slot);

// Damage of an element (1..5) on the current battle field: multiplied by
// (10 + modifier) / 10, halves to even. Other elements pass unchanged.
int16_t apply_field_modifier(int16_t damage, int element);
// Resistance of an enemy slot's working record to an element (1..6) in
// tenths; -1 for elements without a resistance.
int enemy_resistance(int enemy_slot, int element);
// Resistance of a member's role to an element (1..6) in per cent (effective
// attributes 22..27); -1 for elements without a resistance.
int member_resistance(int party_slot, int element);

// ---- clearing --------------------------------------------------------------------------
// Frees all 12 rising numbers.
void free_floating_numbers();
// What the end of every battle clears: enemy slots, fighter states, poisons
// of both sides and both status tables.
void clear_battle_records();

}  // namespace zel::game
