// Every operation of the event script language, in code order, one line
// each:
//
//   X(code, mnemonic, family, kind1, kind2, kind3, "operands", "summary")
//
// mnemonic  the assembler's name (lower_snake_case, unique). It is the
//           language scripts and modders' files are written in: never
//           rename one. The game's routine for the operation is
//           op_<mnemonic>, so the two names cannot drift apart.
// family    where the routine lives: control (-1..10, run by the
//           interpreter itself, no routine), scene, party, text, show or
//           battle (game/script/ops_<family>.cpp).
// kind1..3  what each operand holds, an ArgKind enumerator.
// operands  the operands' names for listings, "" when none.
// summary   what the operation does, one line.
//
// "Own object" is the object the script runs for; "member" is the party
// member the script runs for (its role is the subject role); "enemy" is the
// enemy slot the script runs for. Walking and waiting operations repeat
// themselves until they are done, one step per frame in auto scripts.
//
// Tools and the assembler expand the names and kinds (common/script_ops.cpp),
// the game the routines and its dispatch table (game/script/ops.cpp). A new
// operation is one line here and one routine in its family's file.
#pragma once

// clang-format off
#define ZEL_SCRIPT_OPS(X) \
    /* Control: the interpreter runs these itself. */ \
    X(-1, text, control, Message, None, None, "message", "show the message as the next line of the current dialog") \
    X(0, stop, control, None, None, None, "", "stop; the script resumes where it started, or at set_resume") \
    X(1, stop_advance, control, None, None, None, "", "stop; the script resumes at the next entry") \
    X(2, stop_repeat, control, Address, Int, None, "resume, passes", "stop, resuming at resume; with passes > 0 every passes-th time go on instead") \
    X(3, jump, control, Address, Int, None, "target, passes", "jump to target; with passes > 0 every passes-th time go on instead") \
    X(4, call, control, Address, SceneObject, None, "script, object", "run script for the object (0: this script's object), then go on") \
    X(5, redraw, control, Int, Int, Int, "brightness, ticks, stand", "end the dialog and draw one world frame (restore a saved screen instead)") \
    X(6, random_branch, control, Int, Address, None, "percent, else", "go on with a chance of percent, else jump to else (0: stay on this entry)") \
    X(7, battle, control, Team, Address, Address, "team, lost, fled", "fight the team; jump to lost on defeat, to fled after a flight (fled 0: no fleeing)") \
    X(8, set_resume, control, None, None, None, "", "the script will resume at the next entry when it stops") \
    X(9, wait_frames, control, Int, Int, Int, "frames, triggers, walk", "let frames (0: 1) world frames pass (triggers: touch triggers work; walk: party walks on the spot)") \
    X(10, ask_yes_no, control, Address, None, None, "yes", "ask the two-choice question (words 19 and 20); jump on the first choice") \
    /* Scenes, scene objects and party movement. */ \
    X(11, step_down, scene, None, None, None, "", "own object faces down (direction 0) and steps, speed 2") \
    X(12, step_left, scene, None, None, None, "", "own object faces left (direction 1) and steps, speed 2") \
    X(13, step_up, scene, None, None, None, "", "own object faces up (direction 2) and steps, speed 2") \
    X(14, step_right, scene, None, None, None, "", "own object faces right (direction 3) and steps, speed 2") \
    X(15, set_pose, scene, Direction, Int, None, "direction, frame", "own object's direction and frame, each only when 0 or more") \
    X(16, walk_to, scene, Int, Int, Int, "column, row, half", "own object walks to the tile, speed 3") \
    X(17, walk_to_alternate, scene, Int, Int, Int, "column, row, half", "own object walks to the tile, speed 2, on every other frame by index parity") \
    X(18, place_near_party, scene, SceneObject, Int, Int, "object, dx, dy", "put the object at the party position + (dx, dy)") \
    X(19, place_object, scene, SceneObject, Int, Int, "object, x, y", "put the object at world pixel (x, y), in any scene") \
    X(20, set_frame, scene, Int, None, None, "frame", "own object shows the frame, direction 0") \
    X(21, set_party_pose, scene, Direction, Int, Int, "direction, frame, slot", "party faces the direction; member slot shows frame 3 * direction + frame") \
    X(22, set_object_pose, scene, SceneObject, Direction, Int, "object, direction, frame", "the object's direction and frame, in any scene") \
    /* Party, attributes, items, money and shops (with some battle ones). */ \
    X(23, set_equip_bonus, party, Int, Attribute, Int, "slot, attribute, value", "subject role: bonus of the attribute from equipment slot 11..17") \
    X(24, equip, party, Attribute, Object, None, "slot, object", "subject role: the object goes into equipment slot 11..16, its bonuses cleared") \
    X(25, add_attribute, party, Attribute, Int, RolePlus1, "attribute, amount, role", "add to an attribute of the role (0: the subject role)") \
    X(26, set_attribute, party, Attribute, Int, RolePlus1, "attribute, value, role", "set an attribute of the role (0: the subject role; 1, 65: battle sprite, cooperative magic)") \
    X(27, add_hp, party, Int, Int, None, "all, amount", "add to the HP of the living member (all: every member); fails when nothing changed") \
    X(28, add_mp, party, Int, Int, None, "all, amount", "add to the MP of the living member (all: every member); fails when nothing changed") \
    X(29, add_hp_mp, party, Int, Int, None, "all, amount", "add to HP and MP of the living member (all: every member); fails when nothing changed") \
    X(30, add_money, party, Int, Address, None, "amount, lacking", "add to the money; jump to lacking when a loss is more than there is") \
    X(31, add_item, party, Object, Int, None, "object, amount", "put amount (0: 1) of the object into the inventory") \
    X(32, remove_item, party, Object, Int, Address, "object, amount, lacking", "take amount (0: 1) of the object; jump to lacking when there are fewer") \
    X(33, damage_enemies, battle, Int, Int, None, "all, damage", "the enemy (all: every enemy) loses damage HP") \
    X(34, revive_members, party, Int, Int, None, "all, tenths", "a fallen member (all: every one) rises with tenths of its maximum HP") \
    X(35, unequip, party, Role, Int, None, "role, slot", "equipment slot 1..6 (0: every slot) of the role back into the inventory") \
    X(36, set_auto_script, scene, SceneObject, Address, None, "object, script", "the object's auto script, in any scene") \
    X(37, set_trigger_script, scene, SceneObject, Address, None, "object, script", "the object's trigger script, in any scene") \
    X(38, shop, party, Shop, None, None, "shop", "open the shop screen") \
    X(39, sell, party, None, None, None, "", "open the sell screen") \
    X(40, poison_enemies, battle, Int, Object, None, "all, poison", "poison the enemy (all: every enemy) unless it resists") \
    X(41, poison_members, party, Int, Object, None, "all, poison", "poison the member (all: every member) unless it resists") \
    X(42, cure_enemy_poison, battle, Int, Object, None, "all, poison", "remove the poison from the enemy (all: every enemy)") \
    X(43, cure_member_poison, party, Int, Object, None, "all, poison", "remove the poison from the member (all: every member)") \
    X(44, cure_member_poison_level, party, Int, Int, None, "all, level", "remove every poison of level or less from the member (all: every member)") \
    X(45, set_member_status, battle, Status, Int, None, "status, rounds", "the member gets the battle status for rounds") \
    X(46, set_enemy_status, battle, Status, Int, Address, "status, rounds, resisted", "the enemy gets the status for rounds; jump to resisted when it resists") \
    X(47, clear_member_status, battle, Status, None, None, "status", "the member loses the battle status") \
    X(48, set_temp_bonus, party, Attribute, Int, RolePlus1, "attribute, percent, role", "temporary bonus of percent of the attribute for the role (0: subject)") \
    X(49, set_fighter_sprite, battle, Int, None, None, "sprite", "the member's battle sprite") \
    X(50, branch_in_battle, battle, Address, Address, None, "in_battle, outside", "jump to in_battle during a battle, else to outside") \
    X(51, collect, battle, Address, None, None, "none", "add the enemy's collect value to the collection; jump to none when it has none") \
    X(52, collect_prize, battle, Address, None, None, "empty", "spend the collection on a prize from shop 0; jump to empty when nothing is collected") \
    X(53, shake_screen, show, Int, Int, None, "frames, amplitude", "shake the screen for frames (amplitude 0: 4)") \
    X(54, load_animation, show, Animation, None, None, "animation", "load the animation and redraw the scene after this frame") \
    X(55, play_animation, show, Int, Int, Int, "first, last, speed", "play frames first to last (0: to the end) of the loaded animation") \
    X(56, teleport, scene, Address, None, None, "unavailable", "run the scene's teleport script; without one, or in battle, fail and jump") \
    X(57, drain_hp, battle, Int, None, None, "amount", "move amount HP between the acting enemy and the member (or the enemy and the acting member)") \
    X(58, flee, battle, Address, None, None, "forbidden", "the party flees the battle; jump to forbidden when fleeing is not allowed") \
    X(59, dialog_plain, text, Int, None, None, "colour", "plain text dialog from (80, 40); colour 0 keeps the colour") \
    X(60, dialog_upper, text, Portrait, Int, Int, "portrait, colour, keep", "upper dialog, with a portrait when given (keep: save the screen first)") \
    X(61, dialog_lower, text, Portrait, Int, Int, "portrait, colour, keep", "lower dialog, with a portrait when given (keep: save the screen first)") \
    X(62, dialog_boxes, text, Int, None, None, "restore", "centred box dialog (restore: restore the screen at its end)") \
    X(63, carry_party, scene, Int, Int, Int, "column, row, half", "own object carries the party to the tile, speed 2") \
    X(64, set_trigger_mode, scene, SceneObject, Int, None, "object, mode", "the object's trigger mode, in any scene") \
    X(65, fail, show, None, None, None, "", "report that the script did nothing") \
    X(66, cast_at_enemy, battle, Object, Int, Int, "magic, power, target", "cast the magic with power at an enemy (target: slot + 1, < 0 random)") \
    X(67, play_music, show, Music, Int, None, "music, once", "play the scene music (once 1: do not repeat)") \
    X(68, carry_party_fast, scene, Int, Int, Int, "column, row, half", "own object carries the party to the tile, speed 4") \
    X(69, set_battle_music, show, Music, None, None, "music", "music for battles (0: keep the scene music)") \
    X(70, place_party, scene, Int, Int, Int, "column, row, half", "put the party on the tile") \
    X(71, play_sound, show, Sound, None, None, "sound", "play the sound effect") \
    X(72, nop, show, None, None, None, "", "nothing") \
    X(73, set_object_state, scene, SceneObject, Int, None, "object, state", "the object's state, in any scene") \
    X(74, set_battle_field, show, Field, None, None, "field", "battle field of the next battles") \
    X(75, idle, scene, Int, None, None, "frames", "own object rests for frames (0: 10)") \
    X(76, chase_party, scene, Int, Int, Int, "range, speed, free", "own object chases the party within range tiles (free: ignore the map)") \
    X(77, wait_key, show, None, None, None, "", "wait for a key") \
    X(78, reload_game, scene, None, None, None, "", "load the current saved game again") \
    X(79, tint_palette, show, Int, None, None, "ramp", "palette becomes copies of colour ramp - 1 (0 or less: fade to ramp 1)") \
    X(80, fade_out, show, Int, None, None, "ticks", "fade the screen out, ticks per step (0: 1)") \
    X(81, fade_in, show, Int, None, None, "ticks", "fade the screen in, ticks per step (0: 1)") \
    X(82, vanish, scene, Int, None, None, "frames", "own object hides and comes back after frames off screen (0: 800)") \
    X(83, set_day, show, None, None, None, "", "use the day palette") \
    X(84, set_night, show, None, None, None, "", "use the night palette") \
    X(85, learn_magic, party, Object, RolePlus1, None, "magic, role", "the role (0: subject) learns the magic") \
    X(86, forget_magic, party, Object, RolePlus1, None, "magic, role", "the role (0: subject) forgets the magic") \
    X(87, power_from_mp, battle, Object, Int, None, "magic, factor", "the magic's power becomes the subject's MP * factor (0: 8); MP drops to 1") \
    X(88, jump_if_few_items, party, Object, Int, Address, "object, amount, target", "jump when the party holds fewer than amount (0: 1) of the object") \
    X(89, change_scene, scene, Scene, None, None, "scene", "go to the scene after this script") \
    X(90, halve_hp, party, None, None, None, "", "the subject role loses half its HP") \
    X(91, halve_enemy_hp, battle, Int, None, None, "limit", "the enemy loses half its HP, at most limit (0: no limit)") \
    X(92, hide_party, battle, Int, None, None, "rounds", "the party hides from the enemies for rounds (0: 1)") \
    X(93, jump_unless_member_poison, party, Object, Address, None, "poison, target", "jump when the member does not have the poison") \
    X(94, jump_unless_enemy_poison, battle, Object, Address, None, "poison, target", "jump when the enemy does not have the poison") \
    X(95, kill_member, party, None, None, None, "", "the subject role's HP becomes 0") \
    X(96, kill_enemy, battle, None, None, None, "", "the enemy's HP becomes -1") \
    X(97, jump_unless_poisoned, party, Address, None, None, "target", "jump when the member has no poison") \
    X(98, freeze_chasers, scene, Int, None, None, "frames", "chasing objects stand still for frames") \
    X(99, alert_chasers, scene, Int, None, None, "frames", "chasing objects see three times as far for frames") \
    X(100, jump_if_enemy_hp, battle, Int, Address, None, "percent, target", "jump when the enemy has at least percent (0: 1) of its starting HP") \
    X(101, set_role_sprite, party, Role, Sprite, Int, "role, sprite, reload", "the role's walking sprite (reload: load it now)") \
    X(102, cast_attack_at_enemy, battle, Object, Int, Int, "magic, base, target", "cast the magic at an enemy with a power from base and the attack") \
    X(103, set_enemy_magic, battle, Object, Int, None, "magic, rate", "the enemy casts the magic with the rate (0: 10)") \
    X(104, jump_if_enemy_acting, battle, Address, None, None, "target", "jump when an enemy's action runs this script") \
    X(105, enemies_flee, battle, Int, None, None, "all", "the enemy (all: every enemy) runs away without rewards") \
    X(106, steal, battle, Int, None, None, "chance", "the acting member steals from an enemy; chance + 1 in ten (10: always)") \
    X(107, set_sway, battle, Int, None, None, "step", "the enemies sway by step") \
    X(108, move_object_animated, scene, SceneObject, Int, Int, "object, dx, dy", "move the object by (dx, dy) and animate it, in any scene") \
    X(109, set_scene_scripts, scene, Scene, Address, Address, "scene, enter, teleport", "the scene's enter and teleport scripts (both 0: clear both)") \
    X(110, scroll_view, scene, Int, Int, Int, "dx, dy, layer", "move the view and the party by (dx, dy); party layer 8 * layer") \
    X(111, match_state, scene, SceneObject, Int, None, "object, state", "when the object has the state, own object takes it too") \
    X(112, walk_party, scene, Int, Int, Int, "column, row, half", "walk the party to the tile, speed 2") \
    X(113, set_wave, show, Int, Int, None, "level, speed", "the screen wave") \
    X(114, set_object_sprite, scene, SceneObject, Sprite, Int, "object, sprite, reload", "the object's sprite, in any scene (reload: load it now)") \
    X(115, dissolve, show, Int, Int, None, "ticks, steps", "dissolve into the current scene (steps 0: 88)") \
    X(116, jump_if_party_hurt, party, Address, None, None, "target", "jump when a member lacks HP or MP") \
    X(117, set_party, party, RolePlus1, RolePlus1, RolePlus1, "first, second, third", "new party of up to three roles (each role + 1; 0 leaves the slot out)") \
    X(118, show_picture, show, Picture, Int, None, "picture, ticks", "show the full-screen picture (< 0: black), dissolving with ticks") \
    X(119, stop_music, show, None, Int, None, "unused, keep_cd", "stop the music (keep_cd: leave CD audio playing)") \
    X(120, enter_scene, scene, None, None, None, "", "enter the scene now") \
    X(121, jump_if_in_party, party, Object, Address, None, "role_object, target", "jump when the role with that own object is in the party") \
    X(122, walk_party_fast, scene, Int, Int, Int, "column, row, half", "walk the party to the tile, speed 4") \
    X(123, walk_party_faster, scene, Int, Int, Int, "column, row, half", "walk the party to the tile, speed 8") \
    X(124, walk_to_odd_frames, scene, Int, Int, Int, "column, row, half", "own object walks to the tile, speed 4, on odd frames") \
    X(125, move_object, scene, SceneObject, Int, Int, "object, dx, dy", "move the object by (dx, dy), in any scene") \
    X(126, set_object_layer, scene, SceneObject, Int, None, "object, layer", "the object's layer, in any scene") \
    X(127, move_camera, scene, Int, Int, Int, "dx, dy, frames", "move the view by (dx, dy) for frames (< 0: to a tile)") \
    X(128, day_night_fade, show, Int, None, None, "ticks", "fade between day and night (0: with the world running)") \
    X(129, jump_unless_in_front, scene, SceneObject, Int, Address, "object, range, target", "jump unless the object is near the spot before the party (range > 0: trigger mode range + 5)") \
    X(130, walk_to_fast, scene, Int, Int, Int, "column, row, half", "own object walks to the tile, speed 8") \
    X(131, jump_unless_near, scene, SceneObject, Int, Address, "object, range, target", "jump unless the object is within range of own object") \
    X(132, place_in_front, scene, SceneObject, Int, Address, "object, state, blocked", "put the object before the party with the state; jump when blocked") \
    X(133, delay, show, Int, None, None, "tenths", "wait tenths of a second") \
    X(134, jump_if_few_equipped, party, Object, Int, Address, "object, count, target", "jump when fewer than count (0: 1) members wear the object") \
    X(135, animate, scene, None, None, None, "", "own object shows its next frame") \
    X(136, power_from_money, battle, Object, None, None, "magic", "the magic's power from up to 5000 money, which is spent") \
    X(137, end_battle, battle, Int, None, None, "result", "the battle ends with the result (0: -1)") \
    X(138, auto_magic, battle, None, None, None, "", "the party casts magic automatically") \
    X(139, load_palette, show, Palette, None, None, "palette", "load the day and night palettes") \
    X(140, flash_colour, show, Int, Int, Int, "colour, ticks, reverse", "fade to one colour and back (reverse: from it)") \
    X(141, raise_level, party, Int, None, None, "levels", "the subject role rises levels (0: 1)") \
    X(142, restore_screen, text, None, None, None, "", "restore the screen saved under the dialog") \
    X(143, halve_money, party, None, None, None, "", "the party loses half its money") \
    X(144, set_object_script, party, Object, Address, Int, "object, script, which", "script which (0, 1, 2: w2, w3, w4) of the object") \
    X(145, jump_if_twin_before, battle, Address, None, None, "target", "jump when an enemy of the same kind stands in a lower slot") \
    X(146, party_vanish, battle, Int, None, None, "caster", "the party fades away (caster: slot + 1 who casts first)") \
    X(147, fade_world, show, Int, None, None, "step", "fade in (step > 0) or out (step < 0) with the world running") \
    X(148, jump_if_state, scene, SceneObject, Int, Address, "object, state, target", "jump when the object has the state, in any scene") \
    X(149, jump_if_scene, scene, Scene, Address, None, "scene, target", "jump when the party is in the scene") \
    X(150, cutscene, show, None, None, None, "", "play the scrolling cut-scene") \
    X(151, carry_party_faster, scene, Int, Int, Int, "column, row, half", "own object carries the party to the tile, speed 8") \
    X(152, set_followers, party, Sprite, Sprite, None, "first, second", "followers with these sprites (0: none)") \
    X(153, set_scene_map, scene, Scene, Map, None, "scene, map", "the scene's map (scene < 0: the current one, loaded now)") \
    X(154, set_objects_state, scene, SceneObject, SceneObject, Int, "first, last, state", "state of the objects first to last") \
    X(155, set_view, show, Int, Picture, Int, "state, picture, speed", "map view: 0 map, 1 picture, 2 dissolve into the picture (< 0: the map)") \
    X(156, split_enemy, battle, Int, Address, None, "copies, failed", "the lone enemy splits into copies (0: 1); jump to failed when it cannot") \
    X(157, revive_enemies, battle, Int, Address, None, "all, failed", "fallen enemies (all: every slot, else slot 0) rise; jump to failed when none fell") \
    X(158, summon_enemies, battle, Object, Int, Address, "enemy, count, failed", "count (0: 1) enemies join (enemy 0: like this one); jump to failed when no room") \
    X(159, transform_enemy, battle, Object, Sound, None, "enemy, sound", "the enemy turns into another (sound 0: 47)") \
    X(160, end_game, show, None, None, None, "", "play the closing video clips and quit") \
    X(161, gather_party, scene, None, None, None, "", "the party members gather at the leader") \
    X(162, random_skip, show, Int, None, None, "range", "skip a random number of entries below range") \
    X(163, play_cd, show, Int, Music, Int, "track, music, once", "play the CD track, or the music without CD audio (once 1: do not repeat)") \
    X(164, scroll_picture, show, Picture, Sprite, Int, "picture, sprite, speed", "scroll up over pictures picture and picture + 1 with the sprite") \
    X(165, animated_picture, show, Picture, Sprite, Int, "picture, sprite, speed", "dissolve into the picture with the sprite animating") \
    X(166, capture_screen, show, None, None, None, "", "keep the screen as the scene picture") \
    X(167, dialog_description, text, Int, None, None, "colour", "description lines at the position the caller gives (colour 0: 60)")
// clang-format on
