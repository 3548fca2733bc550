#include "common/script_ops.h"

#include "common/role_attributes.h"

#include <cstring>

namespace zc {

// Short spellings of the kinds, only for the table below.
#define K_ ArgKind::None
#define KI ArgKind::Int
#define KA ArgKind::Address
#define KMSG ArgKind::Message
#define KOBJ ArgKind::Object
#define KSOB ArgKind::SceneObject
#define KSCN ArgKind::Scene
#define KTEAM ArgKind::Team
#define KMUS ArgKind::Music
#define KSND ArgKind::Sound
#define KPIC ArgKind::Picture
#define KSPR ArgKind::Sprite
#define KANI ArgKind::Animation
#define KFACE ArgKind::Portrait
#define KPAL ArgKind::Palette
#define KMAP ArgKind::Map
#define KFLD ArgKind::Field
#define KSHOP ArgKind::Shop
#define KROLE ArgKind::Role
#define KROLE1 ArgKind::RolePlus1
#define KDIR ArgKind::Direction
#define KSTAT ArgKind::Status
#define KATTR ArgKind::Attribute

// "Own object" is the object the script runs for; "member" is the party
// member the script runs for (its role is the subject role); "enemy" is the
// enemy slot the script runs for. Walking and waiting operations repeat
// themselves until they are done, one step per frame in auto scripts.
static const ScriptOp ops[kScriptOpCount] = {
    // Control, handled by the interpreter itself.
    {-1, "text", {KMSG, K_, K_}, "message", "show the message as the next line of the current dialog"},
    {0, "stop", {K_, K_, K_}, "", "stop; the script resumes where it started, or at set_resume"},
    {1, "stop_advance", {K_, K_, K_}, "", "stop; the script resumes at the next entry"},
    {2, "stop_repeat", {KA, KI, K_}, "resume, passes", "stop, resuming at resume; with passes > 0 every passes-th time go on instead"},
    {3, "jump", {KA, KI, K_}, "target, passes", "jump to target; with passes > 0 every passes-th time go on instead"},
    {4, "call", {KA, KSOB, K_}, "script, object", "run script for the object (0: this script's object), then go on"},
    {5, "redraw", {KI, KI, KI}, "brightness, ticks, stand", "end the dialog and draw one world frame (restore a saved screen instead)"},
    {6, "random_branch", {KI, KA, K_}, "percent, else", "go on with a chance of percent, else jump to else (0: stay on this entry)"},
    {7, "battle", {KTEAM, KA, KA}, "team, lost, fled", "fight the team; jump to lost on defeat, to fled after a flight (fled 0: no fleeing)"},
    {8, "set_resume", {K_, K_, K_}, "", "the script will resume at the next entry when it stops"},
    {9, "wait_frames", {KI, KI, KI}, "frames, triggers, walk", "let frames (0: 1) world frames pass (triggers: touch triggers work; walk: party walks on the spot)"},
    {10, "ask_yes_no", {KA, K_, K_}, "yes", "ask the two-choice question (words 19 and 20); jump on the first choice"},

    // Scenes, scene objects and party movement.
    {11, "step_down", {K_, K_, K_}, "", "own object faces down (direction 0) and steps, speed 2"},
    {12, "step_left", {K_, K_, K_}, "", "own object faces left (direction 1) and steps, speed 2"},
    {13, "step_up", {K_, K_, K_}, "", "own object faces up (direction 2) and steps, speed 2"},
    {14, "step_right", {K_, K_, K_}, "", "own object faces right (direction 3) and steps, speed 2"},
    {15, "set_pose", {KDIR, KI, K_}, "direction, frame", "own object's direction and frame, each only when 0 or more"},
    {16, "walk_to", {KI, KI, KI}, "column, row, half", "own object walks to the tile, speed 3"},
    {17, "walk_to_alternate", {KI, KI, KI}, "column, row, half", "own object walks to the tile, speed 2, on every other frame by index parity"},
    {18, "place_near_party", {KSOB, KI, KI}, "object, dx, dy", "put the object at the party position + (dx, dy)"},
    {19, "place_object", {KSOB, KI, KI}, "object, x, y", "put the object at world pixel (x, y), in any scene"},
    {20, "set_frame", {KI, K_, K_}, "frame", "own object shows the frame, direction 0"},
    {21, "set_party_pose", {KDIR, KI, KI}, "direction, frame, slot", "party faces the direction; member slot shows frame 3 * direction + frame"},
    {22, "set_object_pose", {KSOB, KDIR, KI}, "object, direction, frame", "the object's direction and frame, in any scene"},

    // Party, attributes, items, money and shops (with some battle ones).
    {23, "set_equip_bonus", {KI, KATTR, KI}, "slot, attribute, value", "subject role: bonus of the attribute from equipment slot 11..17"},
    {24, "equip", {KATTR, KOBJ, K_}, "slot, object", "subject role: the object goes into equipment slot 11..16, its bonuses cleared"},
    {25, "add_attribute", {KATTR, KI, KROLE1}, "attribute, amount, role", "add to an attribute of the role (0: the subject role)"},
    {26, "set_attribute", {KATTR, KI, KROLE1}, "attribute, value, role", "set an attribute of the role (0: the subject role; 1, 65: battle sprite, cooperative magic)"},
    {27, "add_hp", {KI, KI, K_}, "all, amount", "add to the HP of the living member (all: every member); fails when nothing changed"},
    {28, "add_mp", {KI, KI, K_}, "all, amount", "add to the MP of the living member (all: every member); fails when nothing changed"},
    {29, "add_hp_mp", {KI, KI, K_}, "all, amount", "add to HP and MP of the living member (all: every member); fails when nothing changed"},
    {30, "add_money", {KI, KA, K_}, "amount, lacking", "add to the money; jump to lacking when a loss is more than there is"},
    {31, "add_item", {KOBJ, KI, K_}, "object, amount", "put amount (0: 1) of the object into the inventory"},
    {32, "remove_item", {KOBJ, KI, KA}, "object, amount, lacking", "take amount (0: 1) of the object; jump to lacking when there are fewer"},
    {33, "damage_enemies", {KI, KI, K_}, "all, damage", "the enemy (all: every enemy) loses damage HP"},
    {34, "revive_members", {KI, KI, K_}, "all, tenths", "a fallen member (all: every one) rises with tenths of its maximum HP"},
    {35, "unequip", {KROLE, KI, K_}, "role, slot", "equipment slot 1..6 (0: every slot) of the role back into the inventory"},
    {36, "set_auto_script", {KSOB, KA, K_}, "object, script", "the object's auto script, in any scene"},
    {37, "set_trigger_script", {KSOB, KA, K_}, "object, script", "the object's trigger script, in any scene"},
    {38, "shop", {KSHOP, K_, K_}, "shop", "open the shop screen"},
    {39, "sell", {K_, K_, K_}, "", "open the sell screen"},
    {40, "poison_enemies", {KI, KOBJ, K_}, "all, poison", "poison the enemy (all: every enemy) unless it resists"},
    {41, "poison_members", {KI, KOBJ, K_}, "all, poison", "poison the member (all: every member) unless it resists"},
    {42, "cure_enemy_poison", {KI, KOBJ, K_}, "all, poison", "remove the poison from the enemy (all: every enemy)"},
    {43, "cure_member_poison", {KI, KOBJ, K_}, "all, poison", "remove the poison from the member (all: every member)"},
    {44, "cure_member_poison_level", {KI, KI, K_}, "all, level", "remove every poison of level or less from the member (all: every member)"},
    {45, "set_member_status", {KSTAT, KI, K_}, "status, rounds", "the member gets the battle status for rounds"},
    {46, "set_enemy_status", {KSTAT, KI, KA}, "status, rounds, resisted", "the enemy gets the status for rounds; jump to resisted when it resists"},
    {47, "clear_member_status", {KSTAT, K_, K_}, "status", "the member loses the battle status"},
    {48, "set_temp_bonus", {KATTR, KI, KROLE1}, "attribute, percent, role", "temporary bonus of percent of the attribute for the role (0: subject)"},
    {49, "set_fighter_sprite", {KI, K_, K_}, "sprite", "the member's battle sprite"},
    {50, "branch_in_battle", {KA, KA, K_}, "in_battle, outside", "jump to in_battle during a battle, else to outside"},
    {51, "collect", {KA, K_, K_}, "none", "add the enemy's collect value to the collection; jump to none when it has none"},
    {52, "collect_prize", {KA, K_, K_}, "empty", "spend the collection on a prize from shop 0; jump to empty when nothing is collected"},
    {53, "shake_screen", {KI, KI, K_}, "frames, amplitude", "shake the screen for frames (amplitude 0: 4)"},
    {54, "load_animation", {KANI, K_, K_}, "animation", "load the animation and redraw the scene after this frame"},
    {55, "play_animation", {KI, KI, KI}, "first, last, speed", "play frames first to last (0: to the end) of the loaded animation"},
    {56, "teleport", {KA, K_, K_}, "unavailable", "run the scene's teleport script; without one, or in battle, fail and jump"},
    {57, "drain_hp", {KI, K_, K_}, "amount", "move amount HP between the acting enemy and the member (or the enemy and the acting member)"},
    {58, "flee", {KA, K_, K_}, "forbidden", "the party flees the battle; jump to forbidden when fleeing is not allowed"},
    {59, "dialog_plain", {KI, K_, K_}, "colour", "plain text dialog from (80, 40); colour 0 keeps the colour"},
    {60, "dialog_upper", {KFACE, KI, KI}, "portrait, colour, keep", "upper dialog, with a portrait when given (keep: save the screen first)"},
    {61, "dialog_lower", {KFACE, KI, KI}, "portrait, colour, keep", "lower dialog, with a portrait when given (keep: save the screen first)"},
    {62, "dialog_boxes", {KI, K_, K_}, "restore", "centred box dialog (restore: restore the screen at its end)"},
    {63, "carry_party", {KI, KI, KI}, "column, row, half", "own object carries the party to the tile, speed 2"},
    {64, "set_trigger_mode", {KSOB, KI, K_}, "object, mode", "the object's trigger mode, in any scene"},
    {65, "fail", {K_, K_, K_}, "", "report that the script did nothing"},
    {66, "cast_at_enemy", {KOBJ, KI, KI}, "magic, power, target", "cast the magic with power at an enemy (target: slot + 1, < 0 random)"},
    {67, "play_music", {KMUS, KI, K_}, "music, once", "play the scene music (once 1: do not repeat)"},
    {68, "carry_party_fast", {KI, KI, KI}, "column, row, half", "own object carries the party to the tile, speed 4"},
    {69, "set_battle_music", {KMUS, K_, K_}, "music", "music for battles (0: keep the scene music)"},
    {70, "place_party", {KI, KI, KI}, "column, row, half", "put the party on the tile"},
    {71, "play_sound", {KSND, K_, K_}, "sound", "play the sound effect"},
    {72, "nop", {K_, K_, K_}, "", "nothing"},
    {73, "set_object_state", {KSOB, KI, K_}, "object, state", "the object's state, in any scene"},
    {74, "set_battle_field", {KFLD, K_, K_}, "field", "battle field of the next battles"},
    {75, "idle", {KI, K_, K_}, "frames", "own object rests for frames (0: 10)"},
    {76, "chase_party", {KI, KI, KI}, "range, speed, free", "own object chases the party within range tiles (free: ignore the map)"},
    {77, "wait_key", {K_, K_, K_}, "", "wait for a key"},
    {78, "reload_game", {K_, K_, K_}, "", "load the current saved game again"},
    {79, "tint_palette", {KI, K_, K_}, "ramp", "palette becomes copies of colour ramp - 1 (0 or less: fade to ramp 1)"},
    {80, "fade_out", {KI, K_, K_}, "ticks", "fade the screen out, ticks per step (0: 1)"},
    {81, "fade_in", {KI, K_, K_}, "ticks", "fade the screen in, ticks per step (0: 1)"},
    {82, "vanish", {KI, K_, K_}, "frames", "own object hides and comes back after frames off screen (0: 800)"},
    {83, "set_day", {K_, K_, K_}, "", "use the day palette"},
    {84, "set_night", {K_, K_, K_}, "", "use the night palette"},
    {85, "learn_magic", {KOBJ, KROLE1, K_}, "magic, role", "the role (0: subject) learns the magic"},
    {86, "forget_magic", {KOBJ, KROLE1, K_}, "magic, role", "the role (0: subject) forgets the magic"},
    {87, "power_from_mp", {KOBJ, KI, K_}, "magic, factor", "the magic's power becomes the subject's MP * factor (0: 8); MP drops to 1"},
    {88, "jump_if_few_items", {KOBJ, KI, KA}, "object, amount, target", "jump when the party holds fewer than amount (0: 1) of the object"},
    {89, "change_scene", {KSCN, K_, K_}, "scene", "go to the scene after this script"},
    {90, "halve_hp", {K_, K_, K_}, "", "the subject role loses half its HP"},
    {91, "halve_enemy_hp", {KI, K_, K_}, "limit", "the enemy loses half its HP, at most limit (0: no limit)"},
    {92, "hide_party", {KI, K_, K_}, "rounds", "the party hides from the enemies for rounds (0: 1)"},
    {93, "jump_unless_member_poison", {KOBJ, KA, K_}, "poison, target", "jump when the member does not have the poison"},
    {94, "jump_unless_enemy_poison", {KOBJ, KA, K_}, "poison, target", "jump when the enemy does not have the poison"},
    {95, "kill_member", {K_, K_, K_}, "", "the subject role's HP becomes 0"},
    {96, "kill_enemy", {K_, K_, K_}, "", "the enemy's HP becomes -1"},
    {97, "jump_unless_poisoned", {KA, K_, K_}, "target", "jump when the member has no poison"},
    {98, "freeze_chasers", {KI, K_, K_}, "frames", "chasing objects stand still for frames"},
    {99, "alert_chasers", {KI, K_, K_}, "frames", "chasing objects see three times as far for frames"},
    {100, "jump_if_enemy_hp", {KI, KA, K_}, "percent, target", "jump when the enemy has at least percent (0: 1) of its starting HP"},
    {101, "set_role_sprite", {KROLE, KSPR, KI}, "role, sprite, reload", "the role's walking sprite (reload: load it now)"},
    {102, "cast_attack_at_enemy", {KOBJ, KI, KI}, "magic, base, target", "cast the magic at an enemy with a power from base and the attack"},
    {103, "set_enemy_magic", {KOBJ, KI, K_}, "magic, rate", "the enemy casts the magic with the rate (0: 10)"},
    {104, "jump_if_enemy_acting", {KA, K_, K_}, "target", "jump when an enemy's action runs this script"},
    {105, "enemies_flee", {KI, K_, K_}, "all", "the enemy (all: every enemy) runs away without rewards"},
    {106, "steal", {KI, K_, K_}, "chance", "the acting member steals from an enemy; chance + 1 in ten (10: always)"},
    {107, "set_sway", {KI, K_, K_}, "step", "the enemies sway by step"},
    {108, "move_object_animated", {KSOB, KI, KI}, "object, dx, dy", "move the object by (dx, dy) and animate it, in any scene"},
    {109, "set_scene_scripts", {KSCN, KA, KA}, "scene, enter, teleport", "the scene's enter and teleport scripts (both 0: clear both)"},
    {110, "scroll_view", {KI, KI, KI}, "dx, dy, layer", "move the view and the party by (dx, dy); party layer 8 * layer"},
    {111, "match_state", {KSOB, KI, K_}, "object, state", "when the object has the state, own object takes it too"},
    {112, "walk_party", {KI, KI, KI}, "column, row, half", "walk the party to the tile, speed 2"},
    {113, "set_wave", {KI, KI, K_}, "level, speed", "the screen wave"},
    {114, "set_object_sprite", {KSOB, KSPR, KI}, "object, sprite, reload", "the object's sprite, in any scene (reload: load it now)"},
    {115, "dissolve", {KI, KI, K_}, "ticks, steps", "dissolve into the current scene (steps 0: 88)"},
    {116, "jump_if_party_hurt", {KA, K_, K_}, "target", "jump when a member lacks HP or MP"},
    {117, "set_party", {KROLE1, KROLE1, KROLE1}, "first, second, third", "new party of up to three roles (each role + 1; 0 leaves the slot out)"},
    {118, "show_picture", {KPIC, KI, K_}, "picture, ticks", "show the full-screen picture (< 0: black), dissolving with ticks"},
    {119, "stop_music", {K_, KI, K_}, "unused, keep_cd", "stop the music (keep_cd: leave CD audio playing)"},
    {120, "enter_scene", {K_, K_, K_}, "", "enter the scene now"},
    {121, "jump_if_in_party", {KOBJ, KA, K_}, "role_object, target", "jump when the role with that own object is in the party"},
    {122, "walk_party_fast", {KI, KI, KI}, "column, row, half", "walk the party to the tile, speed 4"},
    {123, "walk_party_faster", {KI, KI, KI}, "column, row, half", "walk the party to the tile, speed 8"},
    {124, "walk_to_odd_frames", {KI, KI, KI}, "column, row, half", "own object walks to the tile, speed 4, on odd frames"},
    {125, "move_object", {KSOB, KI, KI}, "object, dx, dy", "move the object by (dx, dy), in any scene"},
    {126, "set_object_layer", {KSOB, KI, K_}, "object, layer", "the object's layer, in any scene"},
    {127, "move_camera", {KI, KI, KI}, "dx, dy, frames", "move the view by (dx, dy) for frames (< 0: to a tile)"},
    {128, "day_night_fade", {KI, K_, K_}, "ticks", "fade between day and night (0: with the world running)"},
    {129, "jump_unless_in_front", {KSOB, KI, KA}, "object, range, target", "jump unless the object is near the spot before the party (range > 0: trigger mode range + 5)"},
    {130, "walk_to_fast", {KI, KI, KI}, "column, row, half", "own object walks to the tile, speed 8"},
    {131, "jump_unless_near", {KSOB, KI, KA}, "object, range, target", "jump unless the object is within range of own object"},
    {132, "place_in_front", {KSOB, KI, KA}, "object, state, blocked", "put the object before the party with the state; jump when blocked"},
    {133, "delay", {KI, K_, K_}, "tenths", "wait tenths of a second"},
    {134, "jump_if_few_equipped", {KOBJ, KI, KA}, "object, count, target", "jump when fewer than count (0: 1) members wear the object"},
    {135, "animate", {K_, K_, K_}, "", "own object shows its next frame"},
    {136, "power_from_money", {KOBJ, K_, K_}, "magic", "the magic's power from up to 5000 money, which is spent"},
    {137, "end_battle", {KI, K_, K_}, "result", "the battle ends with the result (0: -1)"},
    {138, "auto_magic", {K_, K_, K_}, "", "the party casts magic automatically"},
    {139, "load_palette", {KPAL, K_, K_}, "palette", "load the day and night palettes"},
    {140, "flash_colour", {KI, KI, KI}, "colour, ticks, reverse", "fade to one colour and back (reverse: from it)"},
    {141, "raise_level", {KI, K_, K_}, "levels", "the subject role rises levels (0: 1)"},
    {142, "restore_screen", {K_, K_, K_}, "", "restore the screen saved under the dialog"},
    {143, "halve_money", {K_, K_, K_}, "", "the party loses half its money"},
    {144, "set_object_script", {KOBJ, KA, KI}, "object, script, which", "script which (0, 1, 2: w2, w3, w4) of the object"},
    {145, "jump_if_twin_before", {KA, K_, K_}, "target", "jump when an enemy of the same kind stands in a lower slot"},
    {146, "party_vanish", {KI, K_, K_}, "caster", "the party fades away (caster: slot + 1 who casts first)"},
    {147, "fade_world", {KI, K_, K_}, "step", "fade in (step > 0) or out (step < 0) with the world running"},
    {148, "jump_if_state", {KSOB, KI, KA}, "object, state, target", "jump when the object has the state, in any scene"},
    {149, "jump_if_scene", {KSCN, KA, K_}, "scene, target", "jump when the party is in the scene"},
    {150, "cutscene", {K_, K_, K_}, "", "play the scrolling cut-scene"},
    {151, "carry_party_faster", {KI, KI, KI}, "column, row, half", "own object carries the party to the tile, speed 8"},
    {152, "set_followers", {KSPR, KSPR, K_}, "first, second", "followers with these sprites (0: none)"},
    {153, "set_scene_map", {KSCN, KMAP, K_}, "scene, map", "the scene's map (scene < 0: the current one, loaded now)"},
    {154, "set_objects_state", {KSOB, KSOB, KI}, "first, last, state", "state of the objects first to last"},
    {155, "set_view", {KI, KPIC, KI}, "state, picture, speed", "map view: 0 map, 1 picture, 2 dissolve into the picture (< 0: the map)"},
    {156, "split_enemy", {KI, KA, K_}, "copies, failed", "the lone enemy splits into copies (0: 1); jump to failed when it cannot"},
    {157, "revive_enemies", {KI, KA, K_}, "all, failed", "fallen enemies (all: every slot, else slot 0) rise; jump to failed when none fell"},
    {158, "summon_enemies", {KOBJ, KI, KA}, "enemy, count, failed", "count (0: 1) enemies join (enemy 0: like this one); jump to failed when no room"},
    {159, "transform_enemy", {KOBJ, KSND, K_}, "enemy, sound", "the enemy turns into another (sound 0: 47)"},
    {160, "end_game", {K_, K_, K_}, "", "play the closing video clips and quit"},
    {161, "gather_party", {K_, K_, K_}, "", "the party members gather at the leader"},
    {162, "random_skip", {KI, K_, K_}, "range", "skip a random number of entries below range"},
    {163, "play_cd", {KI, KMUS, KI}, "track, music, once", "play the CD track, or the music without CD audio (once 1: do not repeat)"},
    {164, "scroll_picture", {KPIC, KSPR, KI}, "picture, sprite, speed", "scroll up over pictures picture and picture + 1 with the sprite"},
    {165, "animated_picture", {KPIC, KSPR, KI}, "picture, sprite, speed", "dissolve into the picture with the sprite animating"},
    {166, "capture_screen", {K_, K_, K_}, "", "keep the screen as the scene picture"},
    {167, "dialog_description", {KI, K_, K_}, "colour", "description lines at the position the caller gives (colour 0: 60)"},
};

static const BuiltinName direction_names[] = {
    {"down", 0}, {"left", 1}, {"up", 2}, {"right", 3}, {nullptr, 0}};

static const BuiltinName status_names[] = {
    {"confused", 0}, {"frozen", 1}, {"asleep", 2}, {"silenced", 3}, {"fights_on", 4},
    {"fury", 5}, {"guarded", 6}, {"hasted", 7}, {"double_strike", 8}, {nullptr, 0}};

static const BuiltinName attribute_names[] = {
    {"portrait", kAttrPortrait}, {"fighter_sprite", kAttrFighterSprite}, {"walk_sprite", kAttrWalkSprite}, {"name", kAttrName},
    {"sweep", kAttrSweep}, {"level", kAttrLevel}, {"max_hp", kAttrMaxHp}, {"max_mp", kAttrMaxMp},
    {"hp", kAttrHp}, {"mp", kAttrMp}, {"equip1", kAttrEquipFirst}, {"equip2", kAttrEquipFirst + 1},
    {"equip3", kAttrEquipFirst + 2}, {"equip4", kAttrEquipFirst + 3}, {"equip5", kAttrEquipFirst + 4}, {"equip6", kAttrEquipFirst + 5},
    {"attack", kAttrAttack}, {"magic_power", kAttrMagicPower}, {"defence", kAttrDefence}, {"dexterity", kAttrDexterity},
    {"flee", kAttrFlee}, {"poison_resist", kAttrPoisonResist}, {"resist1", kAttrResistFirst}, {"resist2", kAttrResistFirst + 1},
    {"resist3", kAttrResistFirst + 2}, {"resist4", kAttrResistFirst + 3}, {"resist5", kAttrResistFirst + 4}, {"protector", kAttrProtector},
    {"walk_frames", kAttrWalkFrames}, {"coop_magic", kAttrCoopMagic}, {"sound_fall", kAttrSoundFall}, {"sound_strike", kAttrSoundStrike},
    {"sound_swing", kAttrSoundSwing}, {"sound_critical", kAttrSoundCritical}, {"sound_cast", kAttrSoundCast}, {"sound_block", kAttrSoundBlock},
    {"sound_low_hp", kAttrSoundLowHp},
    {nullptr, 0}};

struct KindInfo {
    const char* name;
    const char* prefix;
};

static const KindInfo kinds[int(ArgKind::Count)] = {
    {"none", nullptr},   {"int", nullptr},       {"addr", nullptr},    {"msg", "msg"},
    {"word", "word"},    {"obj", "obj"},         {"sobj", "sobj"},     {"scene", "scene"},
    {"team", "team"},    {"music", "music"},     {"sound", "sound"},   {"pic", "pic"},
    {"sprite", "sprite"}, {"anim", "anim"},      {"face", "face"},     {"pal", "pal"},
    {"map", "map"},      {"field", "field"},     {"shop", "shop"},     {"role", "role"},
    {"role+1", "role"},  {"dir", "dir"},         {"status", "status"}, {"attr", "attr"},
};

const char* arg_kind_prefix(ArgKind kind) {
    if (kind >= ArgKind::Count) return nullptr;
    return kinds[int(kind)].prefix;
}

const char* arg_kind_name(ArgKind kind) {
    if (kind >= ArgKind::Count) return "?";
    return kinds[int(kind)].name;
}

ArgKind arg_kind_namespace(ArgKind kind) {
    return kind == ArgKind::RolePlus1 ? ArgKind::Role : kind;
}

int arg_kind_bias(ArgKind kind) { return kind == ArgKind::RolePlus1 ? 1 : 0; }

ArgKind arg_kind_from_prefix(std::string_view prefix) {
    for (int k = 0; k < int(ArgKind::Count); k++) {
        // RolePlus1 shares the prefix of Role and is not a namespace itself.
        if (ArgKind(k) == ArgKind::RolePlus1 || !kinds[k].prefix) continue;
        if (prefix == kinds[k].prefix) return ArgKind(k);
    }
    return ArgKind::None;
}

const BuiltinName* builtin_names(ArgKind kind) {
    switch (kind) {
    case ArgKind::Direction: return direction_names;
    case ArgKind::Status: return status_names;
    case ArgKind::Attribute: return attribute_names;
    default: return nullptr;
    }
}

const ScriptOp* script_ops() { return ops; }

const ScriptOp* find_script_op(int code) {
    if (code < kFirstScriptOp || code > kLastScriptOp) return nullptr;
    return &ops[code - kFirstScriptOp];
}

const ScriptOp* find_script_op(std::string_view mnemonic) {
    for (const ScriptOp& op : ops)
        if (mnemonic == op.mnemonic) return &op;
    return nullptr;
}

int script_op_arity(const ScriptOp& op) {
    int n = 3;
    while (n > 0 && op.arg[n - 1] == ArgKind::None) n--;
    return n;
}

std::string default_operand_text(int16_t value, ArgKind kind) {
    if (kind == ArgKind::Address) return std::to_string(uint16_t(value));
    ArgKind ns = arg_kind_namespace(kind);
    if (const BuiltinName* b = builtin_names(ns))
        for (; b->name; b++)
            if (b->value == int(value) - arg_kind_bias(kind)) return std::string(arg_kind_prefix(ns)) + "." + b->name;
    return std::to_string(value);
}

std::string format_script_entry(const ScriptEntry& e, const OperandText& operand) {
    const ScriptOp* op = find_script_op(e.op);
    int arity = op ? script_op_arity(*op) : 0;
    bool raw = !op;
    for (int k = arity; k < 3; k++)
        if (e.arg[k] != 0) raw = true;
    // Trailing zeros go, but a jump keeps its target: `jump 0` reads better
    // than a bare `jump`.
    int shown = raw ? 3 : arity;
    int keep = op && op->arg[0] == ArgKind::Address ? 1 : 0;
    while (shown > keep && e.arg[shown - 1] == 0) shown--;
    std::string line;
    if (raw) {
        line += ".entry ";
        line += op ? op->mnemonic : std::to_string(e.op);
        if (shown > 0) line += ",";
    } else {
        line += op->mnemonic;
    }
    for (int k = 0; k < shown; k++) {
        ArgKind kind = op ? op->arg[k] : ArgKind::Int;
        if (kind == ArgKind::None) kind = ArgKind::Int;
        line += k ? ", " : " ";
        line += operand(e.arg[k], kind);
    }
    return line;
}

}  // namespace zc
