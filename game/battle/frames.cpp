// Battle presentation: the frame renderer over the span compositor and the
// draw queue, the sprite pools, effects, rising numbers and transitions.
#include "game/battle/frames.h"

#include <algorithm>
#include <cstring>

#include "common/common.h"
#include "game/core/archives.h"
#include "game/core/battle_state.h"
#include "game/core/dialogs.h"
#include "game/core/engine.h"
#include "game/core/music.h"
#include "game/core/objects.h"
#include "game/core/random.h"
#include "game/core/view.h"

namespace zel::game {

// ---- sprites --------------------------------------------------------------------------------

// Frame n of the set at word offset `set` of a pool.
static const uint8_t* pool_frame(const uint8_t* pool, int32_t pool_bytes, int32_t set, int frame, int32_t& size) {
    // size is zeroed first so a caller sees 0 on every null return. The set is a word offset, so
    // its byte position 2 * set must lie inside the pool. A negative set, such as the -1 given to
    // a missing sprite set, yields null; the 64-bit product keeps a huge set from wrapping.
    size = 0;
    if (set < 0 || int64_t(set) * 2 >= pool_bytes) return nullptr;
    return sprite_frame(pool + 2 * set, pool_bytes - 2 * set, frame, size);
}

const uint8_t* enemy_frame(int slot, int frame, int32_t& size) {
    return pool_frame(enemy_pool(), kEnemyPoolBytes, enemy(slot).sprite_offset, frame, size);
}

const uint8_t* fighter_frame(int slot, int frame, int32_t& size) {
    return pool_frame(fighter_pool(), kFighterPoolBytes, fighter(slot).sprite_offset, frame, size);
}

const uint8_t* effect_frame(int frame, int32_t& size) {
    return pool_frame(effect_pool(), kEffectPoolBytes, 0, frame, size);
}

const uint8_t* ui_frame(int frame, int32_t& size) { return pool_frame(ui_pool(), kUiPoolBytes, 0, frame, size); }

// Width and height are signed 16-bit words at bytes 0 and 2 of a frame. A null frame gives 0, so
// centring arithmetic such as x - width / 2 still works when nothing is drawn.
int frame_width(const uint8_t* frame) { return frame ? int16_t(zel::common::rd16(frame)) : 0; }
int frame_height(const uint8_t* frame) { return frame ? int16_t(zel::common::rd16(frame + 2)) : 0; }

// Reads entry `entry` of a kept-open archive into the work buffer and
// expands it into a pool at word position p; the words it took, 0 when the
// entry is missing or does not fit.
static int32_t read_set(int handle, int entry, uint8_t* pool, int32_t pool_bytes, int32_t p) {
    read_archive_entry(handle, entry);
    // unpack_into counts in words, so the pool's byte size is halved, and p is a word position.
    return unpack_into(pool, pool_bytes / 2, p);
}

void load_enemy_sprites() {
    // p runs through the enemy pool in words, and each newly read set is packed directly after the
    // last.
    int32_t p = 0;
    for (int s = 0; s < kEnemySlots; s++) {
        EnemyInstance& e = enemy(s);
        if (e.hp <= 0 || e.object == 0) continue;
        // same ends as the last earlier living slot with the same enemy record. That slot's set
        // and height are shared, so the entry is read only once. Dead or objectless slots are
        // skipped and keep whatever sprite_offset they had.
        int same = -1;
        for (int k = 0; k < s; k++)
            if (enemy(k).hp > 0 && enemy(k).object != 0 && enemy(k).enemy == e.enemy) same = k;
        if (same >= 0) {
            e.sprite_offset = enemy(same).sprite_offset;
            e.height = enemy(same).height;
            continue;
        }
        int32_t words = read_set(handles.abc, e.enemy, enemy_pool(), kEnemyPoolBytes, p);
        if (words <= 0) {
            e.sprite_offset = -1;  // nothing to show; it still fights
            e.height = 0;
            continue;
        }
        // sprite_offset must be set before the height is read, because enemy_frame finds frame 0
        // through it.
        e.sprite_offset = int16_t(p);
        int32_t size;
        e.height = int16_t(frame_height(enemy_frame(s, 0, size)));
        // p moves on only after a successful read, so a missing entry leaves no gap.
        p += words;
    }
    battle_state.enemy_pool_words = p;
}

void load_fighter_sprites() {
    int32_t p = 0;
    for (int m = 0; m <= battle_state.last_member && m < kPartySlots; m++) {
        FighterState& f = fighter(m);
        // A member whose entry is missing gets -1, and p is unchanged because it added 0 words.
        int32_t words = read_set(handles.f, f.sprite, fighter_pool(), kFighterPoolBytes, p);
        f.sprite_offset = words > 0 ? int16_t(p) : int16_t(-1);
        p += words;
    }
    battle_state.fighter_pool_words = p;
}

void load_summon_sprite(int lift) {
    // The summon set is unpacked at word 0, over the members' sets. The pool's word count now
    // covers only the summon, which is drawn as set 0.
    battle_state.fighter_pool_words = read_set(handles.f, lift + 10, fighter_pool(), kFighterPoolBytes, 0);
}

void load_effect_sprites(int magic) {
    int effect = magic_record(magic).effect;
    // An effect number outside 0..54 leaves the effect pool as it was.
    if (effect < 0 || effect > 54) return;
    read_entry("FIRE.MKF", effect);
    // The effect set replaces whatever was in the pool at word 0; effect_frame always reads set 0.
    battle_state.effect_pool_words = unpack_into(effect_pool(), kEffectPoolBytes / 2, 0);
}

void load_hit_effects() {
    // The copy is held to both the table's limit and the pool size, and a negative size copies
    // nothing. Words are bytes / 2, so 1001 bytes gives 500 words.
    int32_t n = std::clamp<int32_t>(tables.hit_sprites_size, 0, std::min<int32_t>(kHitSpriteBytes, kEffectPoolBytes));
    std::memcpy(effect_pool(), tables.hit_sprites, size_t(n));
    battle_state.effect_pool_words = n / 2;
}

void load_ui_pool() {
    int32_t n = std::clamp<int32_t>(tables.ui_sprites_size, 0, std::min<int32_t>(kUiSpriteBytes, kUiPoolBytes));
    std::memcpy(ui_pool(), tables.ui_sprites, size_t(n));
}

// ---- rising numbers --------------------------------------------------------------------------

void add_floating_number(int x, int y, int value, int colour) {
    // The first slot with no frames left is taken. When all are busy the number is simply lost,
    // and y is held to 15 or more.
    if (value <= 0) return;
    for (FloatingNumber& n : battle_state.numbers) {
        if (n.frames_left > 0) continue;
        n.frames_left = 10;
        n.x = int16_t(x);
        n.y = int16_t(std::max(y, 15));
        n.value = int16_t(value);
        n.colour = int16_t(colour);
        return;
    }
}

static void queue_floating_numbers() {
    for (FloatingNumber& n : battle_state.numbers) {
        if (n.frames_left <= 0) continue;
        // The colour picks the digit frames' base; any colour other than 0, 1 or 2 uses base 0.
        int base = n.colour == 0 ? kUiDigitsGain : n.colour == 1 ? kUiDigitsLoss : n.colour == 2 ? kUiDigitsMp : 0;
        int value = n.value, x = n.x;
        // Digits go from least significant, right to left, 6 pixels apart. For 305: digit 5 at x,
        // 0 at x - 6, 3 at x - 12. The do-while always draws at least one digit.
        do {
            int32_t size;
            const uint8_t* digit = ui_frame(base + value % 10, size);
            if (digit) zel::abi::addtre(x, n.y + 999, 999, digit, size);
            value /= 10;
            x -= 6;
        } while (value > 0);
        // Each drawn frame uses up one of the ten and lifts the number a pixel.
        n.frames_left--;
        n.y--;
    }
}

// ---- one frame --------------------------------------------------------------------------------

static void queue_enemies() {
    // Slots go from the highest down, with the index held below kEnemySlots.
    for (int s = std::min<int>(battle_state.last_enemy, kEnemySlots - 1); s >= 0; s--) {
        EnemyInstance& e = enemy(s);
        const EnemyRecord& r = enemy_record(s);
        // An enemy whose hp just reached 0 is still drawn while enemy_hp_before for its slot is
        // above 0.
        if (e.hp <= 0 && battle_state.enemy_hp_before[s] <= 0) continue;
        // A period of 0 or less hides the enemy, and it also keeps the modulo below from dividing
        // by zero.
        if (r.idle_period <= 0) continue;
        // The idle frame steps only on frames the period divides; a period of 4 moves on every
        // fourth frame, cycling 0..idle_frames-1. Frozen or sleeping enemies, and periods of 99 or
        // more, stay still. idle_frames > 0 guards that modulo.
        if (battle_state.idle_animation && r.idle_period < 99 && !enemy_has(s, kStatusFrozen) &&
            !enemy_has(s, kStatusSleeping) && battle_state.frame_counter % r.idle_period == 0 && r.idle_frames > 0)
            e.frame = int16_t((e.frame + 1) % r.idle_frames);
        // While the menu is open, the cursor's enemy is flagged on odd frames only, so it blinks;
        // the flags are cleared when draw_battle_frames ends.
        if (battle_state.menu_active && (battle_state.frame_counter & 1) && s == battle_state.enemy_cursor)
            battle_state.enemy_flash[s] = 1;
        int jitter = enemy_has(s, kStatusConfused) ? round_even(3 * random_unit()) : 0;
        int32_t size;
        const uint8_t* f = enemy_frame(s, e.frame, size);
        if (f)
            zel::abi::addtre(e.x - frame_width(f) / 2 + jitter + battle_state.sway,
                             e.y + battle_state.sway / 2 - battle_state.shake, 0, f, size);
    }
}

static void queue_ui(int frame, int x, int y, int lift) {
    int32_t size;
    const uint8_t* f = ui_frame(frame, size);
    if (f) zel::abi::addtre(x, y, lift, f, size);
}

static void queue_party() {
    for (int m = std::min<int>(battle_state.last_member, kPartySlots - 1); m >= 0; m--) {
        FighterState& f = fighter(m);
        // Only a standing, confused member gets the vertical jitter.
        int jitter = f.pose == kPoseStand && member_has(m, kStatusConfused) ? round_even(random_unit()) : 0;
        // hidden_rounds hides the member's sprite, but the cursors below are still drawn.
        if (battle_state.hidden_rounds == 0) {
            int32_t size;
            const uint8_t* p = fighter_frame(m, f.pose, size);
            if (p) zel::abi::addtre(f.x - frame_width(p) / 2, f.y + f.lift - jitter, f.lift, p, size);
        }
        if (battle_state.menu_active) {
            // frame_counter & 1 alternates frame base and base + 1, a two-frame blink.
            if (m == battle_state.ally_cursor)
                queue_ui(kUiAllyCursor + (battle_state.frame_counter & 1), f.x - 8, f.y, 61);
            if (m == battle_state.current_member)
                queue_ui(kUiMemberMarker + (battle_state.frame_counter & 1), f.x - 8, f.y, 68);
        }
    }
}

static void queue_summon() {
    int32_t size;
    // The summon is set 0 of the fighter pool, where load_summon_sprite unpacked it.
    const uint8_t* f = pool_frame(fighter_pool(), kFighterPoolBytes, 0, battle_state.summon_frame, size);
    if (f) zel::abi::addtre(battle_state.summon_x - frame_width(f) / 2, battle_state.summon_y, 0, f, size);
}

static void queue_effects() {
    int32_t size;
    const uint8_t* f = effect_frame(battle_state.effect_frame, size);
    if (!f) return;
    // Effect places are used from index 1 to min(effect_count, kEffectPlaces), each showing the
    // same current frame.
    for (int i = 1; i <= std::min<int>(battle_state.effect_count, kEffectPlaces); i++) {
        const EffectPlace& p = battle_state.effect_places[i];
        zel::abi::addtre(p.x - frame_width(f) / 2, p.y + p.lift - battle_state.shake, p.lift, f, size);
    }
}

static void draw_flashes() {
    // Flashes are drawn with putp at level 6 after the frame has gone through ntre and nipwa, not
    // through addtre. Member flashes go through draw_member_directly.
    for (int s = 0; s < kEnemySlots; s++) {
        if (!battle_state.enemy_flash[s]) continue;
        const EnemyInstance& e = enemy(s);
        int32_t size;
        const uint8_t* f = enemy_frame(s, e.frame, size);
        if (f)
            zel::abi::putp(e.x + battle_state.sway - frame_width(f) / 2, e.y + battle_state.sway / 2 - frame_height(f),
                           f, nullptr, 6, 1, size);
    }
    for (int m = 0; m < kPartySlots; m++) {
        if (battle_state.member_flash[m]) draw_member_directly(m, 6);
    }
}

void draw_battle_frames(int count, int delay) {
    // sway changes once per call, not once per drawn frame.
    battle_state.sway = int16_t(round_even(battle_state.sway + battle_state.sway_step * random_unit()));
    int rows = std::clamp<int>(battle_state.view_height, 0, 200);
    for (int i = 0; i < count; i++) {
        // The order matters: background rows and wave first, then enemies, then the summon or
        // party, effects and numbers, so later queues follow earlier ones.
        zel::abi::clripna(0, battle_state.shake, rows, 320, rows, scene_image(), buffers.work, kWorkBytes);
        zel::abi::exmyll(rows);
        int wave = battle_state.field_wave + battle_state.magic_wave;
        if (wave > 0) zel::abi::rripa(rows, wave, buffers.work);
        queue_enemies();
        if (battle_state.summon_shown) queue_summon();
        else queue_party();
        queue_effects();
        queue_floating_numbers();
        zel::abi::ntre(0, buffers.work);
        zel::abi::nipwa(0, rows, buffers.work);
        battle_state.frame_counter++;
        draw_flashes();
        // The wait is delay + 5 ticks: kShortDelay (-4) gives 1 tick, and casting_sparkle's -1
        // gives 4.
        zel::abi::wtime(delay + 5);
        // While a summon plays, the shake is not counted down.
        if (!battle_state.summon_in_progress) count_down_shake();
    }
    // Every member slot: parties of four and five flash too.
    for (int16_t& f : battle_state.enemy_flash) f = 0;
    // Both flag sets are cleared only after every frame of the call, so a flag set before the call
    // lasts the whole call.
    for (int16_t& f : battle_state.member_flash) f = 0;
}

// ---- effects ----------------------------------------------------------------------------------

void play_effect(int magic, int start_frame, int sound_control) {
    // The record is copied into battle_state.magic, which the summon and other code then read.
    battle_state.magic = magic_record(magic);
    if (sound_control < kEffectSoundLimit) play_sound(battle_state.magic.sound, 0);
    battle_state.magic_wave = battle_state.magic.wave;
    int frame = start_frame;
    // Passes run repeats + 1 times after frame_run clamps repeats to 0..32, so repeats 2 gives
    // three passes. Each pass starts again at start_frame and stops at the pool's end, at a
    // missing frame, or after 256 frames.
    for (int k = 0; k <= frame_run(battle_state.magic.repeats); k++) {
        frame = start_frame;
        int32_t size;
        while (in_range(frame, battle_state.effect_pool_words) && effect_frame(frame, size) &&
               frame - start_frame < 8 * kLongestFrameRun) {
            battle_state.effect_frame = int16_t(frame);
            draw_battle_frames(1, battle_state.magic.frame_delay);
            frame++;
        }
    }
    battle_state.shake = 16;
    // The shake starts at 16. After each frame it becomes a random part below 6, plus 10 on even
    // steps, so the screen jolts unevenly.
    for (int i = 1; i <= frame_run(battle_state.magic.shake_frames); i++) {
        draw_battle_frames(1, 0);
        battle_state.shake = int16_t(int(6 * random_unit()) + (i % 2 ? 0 : 10));
    }
    battle_state.shake = 0;
    battle_state.magic_wave = 0;
    // When field_wave is below 9 and the record leaves a mark, the last shown frame is painted
    // into the scene image at every place. The result is saved as the background, so later
    // restores keep it.
    if (battle_state.field_wave < 9 && battle_state.magic.leave_mark != 0) {
        int32_t size;
        const uint8_t* f = effect_frame(battle_state.effect_frame, size);
        for (int i = 1; f && i <= std::min<int>(battle_state.effect_count, kEffectPlaces); i++) {
            const EffectPlace& p = battle_state.effect_places[i];
            zel::abi::putp(p.x - frame_width(f) / 2, p.y - frame_height(f) - battle_state.shake, f, scene_image(), 0, 0,
                           size);
        }
        std::memcpy(saved_background(), scene_image(), kWorkBytes);
    }
}

// ---- transitions ------------------------------------------------------------------------------

void paint_static_scene() {
    zel::abi::exmyll(battle_state.view_height);
    // Only living enemies are painted, back to front; a flagged enemy is painted at level 6.
    for (int s = std::min<int>(battle_state.last_enemy, kEnemySlots - 1); s >= 0; s--) {
        const EnemyInstance& e = enemy(s);
        if (e.hp <= 0) continue;
        int32_t size;
        const uint8_t* f = enemy_frame(s, e.frame, size);
        bool flash = battle_state.enemy_flash[s] != 0;
        if (f)
            zel::abi::putp(e.x - frame_width(f) / 2, e.y - frame_height(f), f, scene_image(), flash ? 6 : 0,
                           flash ? 1 : 0, size);
    }
    if (battle_state.summon_shown) {
        int32_t size;
        const uint8_t* f = pool_frame(fighter_pool(), kFighterPoolBytes, 0, battle_state.summon_frame, size);
        if (f)
            zel::abi::putp(battle_state.summon_x - frame_width(f) / 2, battle_state.summon_y - frame_height(f), f,
                           scene_image(), 0, 0, size);
        // A shown summon replaces the party entirely.
        return;
    }
    if (battle_state.hidden_rounds != 0) return;
    // Nearer members (larger y) are painted over farther ones.
    int order[kPartySlots];
    int n = std::clamp<int>(battle_state.last_member + 1, 0, kPartySlots);
    for (int i = 0; i < n; i++) order[i] = i;
    // A selection sort by y ascending puts larger y last, painted on top. For y 120, 150, 130 the
    // order is 0, 2, 1.
    for (int i = 0; i + 1 < n; i++)
        for (int k = i + 1; k < n; k++)
            if (fighter(order[i]).y > fighter(order[k]).y) std::swap(order[i], order[k]);
    for (int i = 0; i < n; i++) {
        const FighterState& f = fighter(order[i]);
        int32_t size;
        const uint8_t* p = fighter_frame(order[i], f.pose, size);
        if (p) zel::abi::putp(f.x - frame_width(p) / 2, f.y - frame_height(p), p, scene_image(), 0, 0, size);
    }
}

void battle_opening() {
    // Each entry of dissolve_order is one pass, 6 ticks apart.
    for (int o : fixed.dissolve_order) {
        zel::abi::popscr6(scene_image(), o);
        zel::abi::wtime(6);
    }
}

void dissolve_to_scene(int ticks, int steps) {
    // 0 steps means the default of 88.
    if (steps == 0) steps = 88;
    if (globals.in_battle) {
        paint_static_scene();
        dissolve_to_picture(ticks, steps, 9060);
        // The painted sprites are taken out of the scene image again by restoring the saved
        // background.
        std::memcpy(scene_image(), saved_background(), kWorkBytes);
        return;
    }
    // Outside battle, nipwseg is given the second half of the picture buffer around the world
    // redraw and draw_target afterwards. That half is then copied to the start of buffers.picture
    // for the dissolve.
    uint8_t* second = buffers.picture + kWorkBytes;
    zel::abi::nipwseg(second);
    redraw_background();
    zel::abi::rripafreeze();
    draw_world_frame(0);
    zel::abi::nipwseg(draw_target);
    std::memcpy(buffers.picture, second, kWorkBytes);
    dissolve_to_picture(ticks, steps, 10668);
    redraw_background();
}

void death_effect() { dissolve_to_scene(1, 65); }

// The background as the summon shows it: darker or brighter by the summon
// record's repeats word while the summon is shown.
static void restore_summon_background() {
    std::memcpy(scene_image(), saved_background(), kWorkBytes);
    if (battle_state.summon_shown && battle_state.magic.repeats != 0)
        zel::abi::popscrb(scene_image(), battle_state.magic.repeats);
}

void summon_dissolve() {
    restore_summon_background();
    paint_static_scene();
    // The effect pool serves as the capture buffer, which destroys the effect sprites; show_summon
    // reloads effects afterwards.
    uint8_t* capture = effect_pool();
    zel::abi::pushscr(capture);
    // 47 steps cycle the six dissolve orders by i % 6. The first six use adpic0 once; later steps
    // use adpic twice and then popscr6.
    for (int i = 0; i <= 46; i++) {
        int o = fixed.dissolve_order[i % 6];
        if (i <= 5) {
            zel::abi::adpic0(capture, scene_image(), 10668, o);
        } else {
            zel::abi::adpic(capture, scene_image(), 10668, o);
            zel::abi::adpic(capture, scene_image(), 10668, o);
            zel::abi::popscr6(capture, o);
        }
        zel::abi::wtime(2);
    }
    // The ending restore leaves only the background, darkened or brightened, in the scene image.
    restore_summon_background();
}

void show_summon(int summon, int magic_object) {
    // The flag stops draw_battle_frames from counting the shake down during the summon.
    battle_state.summon_in_progress = 1;
    battle_state.magic = magic_record(summon);
    play_sound(battle_state.magic.sound, 0);
    draw_word(200, 50, magic_object, 0, 14);
    battle_state.idle_animation = 0;
    brighten_members_away(0, battle_state.last_member);
    // The members' sets are overwritten here and must be reloaded with load_fighter_sprites before
    // the party is drawn again.
    load_summon_sprite(battle_state.magic.lift);
    zel::abi::wtime(5);
    battle_state.summon_frame = 0;
    battle_state.summon_x = int16_t(battle_state.magic.x_offset + 240);
    battle_state.summon_y = int16_t(battle_state.magic.y_offset + 165);
    summon_dissolve();
    // The summon_frame count runs on through the three stages. With frame_delay 3, leave_mark 2
    // and lead_in 4, it shows 0,1,2 twice, then 3,4, then 5,6,7.
    for (int twice = 0; twice < 2; twice++) {
        battle_state.summon_frame = 0;
        for (int i = 0; i < frame_run(battle_state.magic.frame_delay); i++) {
            draw_battle_frames(2, 0);
            battle_state.summon_frame++;
        }
    }
    for (int i = 0; i < frame_run(battle_state.magic.leave_mark); i++) {
        draw_battle_frames(4, 0);
        battle_state.summon_frame++;
    }
    load_effect_sprites(battle_state.magic.effect);
    zel::abi::wtime(20);
    // lead_in 0 or 1 gives no frames here, since the bound is frame_run - 1.
    for (int i = 0; i < frame_run(battle_state.magic.lead_in) - 1; i++) {
        draw_battle_frames(1, 0);
        battle_state.summon_frame++;
    }
    battle_state.summon_in_progress = 0;
}

void draw_member_directly(int member, int level) {
    const FighterState& f = fighter(member);
    int32_t size;
    const uint8_t* p = fighter_frame(member, f.pose, size);
    // A null target and flag 1 draw straight to the screen at the given level, as draw_flashes
    // does for enemies.
    if (p) zel::abi::putp(f.x - frame_width(p) / 2, f.y - frame_height(p), p, nullptr, level, 1, size);
}

void brighten_members_away(int first, int last) {
    // Fifteen passes at levels 1..15, 2 ticks apart, redraw each member from first to last.
    for (int k = 1; k <= 15; k++) {
        zel::abi::wtime(2);
        for (int m = std::max(first, 0); m <= last && m < kPartySlots; m++) draw_member_directly(m, k);
    }
}

void walk_to_places() {
    // Each step halves the remaining distance with integer division. x 0 toward 100 goes 50, 75,
    // 87, 93, 96, 98, 99, 99, 99, so it can stop short by a pixel.
    for (int step = 0; step < 9; step++) {
        for (int m = 0; m <= battle_state.last_member && m < kPartySlots; m++) {
            if (able(m) != 2) continue;
            FighterState& f = fighter(m);
            f.x = int16_t((f.x + battle_state.walk_target[m].x) / 2);
            f.y = int16_t((f.y + battle_state.walk_target[m].y) / 2);
        }
        draw_battle_frames(1, 0);
    }
}

void shake_enemies(int times) {
    // The amplitude halves each round: 8, 4, 2, 1, 0. Each round moves by -a and then +a (y by
    // a/2), so enemies end where they started.
    int a = 8;
    for (int k = 1; k <= times; k++) {
        for (int sign : {-1, 1}) {
            for (int s = 0; s <= battle_state.last_enemy && s < kEnemySlots; s++) {
                // Only enemies with a nonzero entry in menu_scratch shake, and they flash on the
                // first round only.
                if (buffers.menu_scratch[s] == 0) continue;
                enemy(s).x = int16_t(enemy(s).x + sign * a);
                enemy(s).y = int16_t(enemy(s).y + sign * (a / 2));
                if (k == 1) battle_state.enemy_flash[s] = 1;
            }
            draw_battle_frames(1, 0);
        }
        a /= 2;
    }
}

void casting_sparkle(int member) {
    load_hit_effects();
    battle_state.effect_count = 1;
    battle_state.effect_places[1] = EffectPlace{fighter(member).x, fighter(member).y, 100};
    // The sprite index is clamped into the table. The frame starts at 10 * sparkle_set + 14 and is
    // advanced before each draw, so sparkle_set 2 shows frames 35..44.
    battle_state.effect_frame = int16_t(
        10 * tables.fighter_effects[std::clamp<int>(fighter(member).sprite, 0, kFighterEffects - 1)].sparkle_set + 14);
    for (int i = 0; i < 10; i++) {
        battle_state.effect_frame++;
        draw_battle_frames(1, -1);
    }
    // Resetting the count stops later frames from drawing the sparkle.
    battle_state.effect_count = 0;
}

}  // namespace zel::game
