// Battle presentation: every battle frame is composed by draw_battle_frames
// from the scene image (the battle background), the enemies, the party or a
// summoned figure, the effect sprites and the rising numbers, through the
// engine's span compositor and draw queue; and the transitions, flashes and
// shakes that the round loop and the actions show.
//
// Positions are screen pixels; a sprite's x is its centre and its y its
// bottom line.
#pragma once
#include <cstdint>

#include "game/battle/battle.h"

namespace zel::game {

// User-interface frames the battle draws.
enum : int16_t {
    kUiDigitsGain = 19,
    kUiDigitsLoss = 29,
    kUiDigitsMp = 56,
    kUiCommandIcons = 40,
    kUiAllyCursor = 66,
    kUiMemberMarker = 68,
};

// Runs of frames that the data sets (an enemy's casting and attack frames
// and how long each shows, an effect's lead-in, repeats and shake, a
// summon's frames) are held to this many: real data stays far below, and a
// damaged record cannot hold the battle for hours.
constexpr int kLongestFrameRun = 32;
inline int frame_run(int frames) { return frames < 0 ? 0 : frames > kLongestFrameRun ? kLongestFrameRun : frames; }

// draw_battle_frames' shortest wait: a frame one tick long.
constexpr int kShortDelay = -4;
// Sound controls of play_effect: below kEffectSoundLimit the record's
// sound starts with the effect; kEffectSoundPlayed when the lead-in
// played it, kEffectOwnCry when an enemy cried out in its place.
constexpr int kEffectSoundLimit = 9, kEffectSoundPlayed = 10, kEffectOwnCry = 128;

// A number rising from (x, y) for ten frames: colour 0 gain, 1 loss, 2 MP.
// Values of 0 or less, and numbers while all 12 slots are busy, are not shown.
void add_floating_number(int x, int y, int value, int colour);
// Plays the effect of magic record n from `start_frame` at the effect places;
// a sound control below kEffectSoundLimit plays the record's sound first.
void play_effect(int magic, int start_frame, int sound_control);

// ---- sprites --------------------------------------------------------------------------------
// Frame `frame` of an enemy slot's set, of a party slot's fighter set, of the
// effect pool, of the user-interface pool; null when there is none. `size`
// gets the bytes that may be read from the frame.
const uint8_t* enemy_frame(int slot, int frame, int32_t& size);
const uint8_t* fighter_frame(int slot, int frame, int32_t& size);
const uint8_t* effect_frame(int frame, int32_t& size);
const uint8_t* ui_frame(int frame, int32_t& size);
int frame_width(const uint8_t* frame);
int frame_height(const uint8_t* frame);

void load_fighter_sprites();
// F.MKF entry lift + 10 over the members' sets, until they are reloaded.
void load_summon_sprite(int lift);
void load_hit_effects();
void load_ui_pool();

// ---- transitions ------------------------------------------------------------------------------
// Paints the living enemies and the party (or the summon) into the scene image.
void paint_static_scene();
// The static scene dissolved onto the screen in six passes.
void battle_opening();
// The scene without the fallen dissolved in.
void death_effect();
// The scene with or without the summon dissolved in (summon_shown decides).
void summon_dissolve();
// A summon of magic record `summon` (the magic object's name shown).
void show_summon(int summon, int magic_object);
// Members that can act walk halfway toward their walk targets, nine times.
void walk_to_places();
// Enemies flagged in the menu scratch shake with `times` falling amplitudes.
void shake_enemies(int times);
// The casting sparkle over a member.
void casting_sparkle(int member);
// A member drawn on the screen over the frame with a brightness shift.
void draw_member_directly(int member, int level);

}  // namespace zel::game
