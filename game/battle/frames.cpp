// Battle presentation: the frame renderer over the span compositor and the
// draw queue, the sprite pools, effects, rising numbers and transitions.
#include "game/battle/frames.h"

#include <algorithm>
#include <cstring>

#include "common/common.h"
#include "game/battle/state.h"
#include "game/script/dialogs.h"
#include "game/shell/archives.h"
#include "game/shell/engine.h"
#include "game/shell/music.h"
#include "game/shell/objects.h"
#include "game/shell/random.h"
#include "game/shell/view.h"
#include "game/shell/world.h"

namespace zg {

// ---- sprites --------------------------------------------------------------------------------

// Frame n of the set at word offset `set` of a pool.
static const uint8_t* pool_frame(const uint8_t* pool, int32_t pool_bytes, int32_t set, int n, int32_t& size) {
    size = 0;
    if (set < 0 || int64_t(set) * 2 >= pool_bytes) return nullptr;
    return sprite_frame(pool + 2 * set, pool_bytes - 2 * set, n, size);
}

const uint8_t* enemy_frame(int slot, int n, int32_t& size) {
    return pool_frame(enemy_pool(), kEnemyPoolBytes, enemy(slot).sprite_offset, n, size);
}

const uint8_t* fighter_frame(int slot, int n, int32_t& size) {
    return pool_frame(fighter_pool(), kFighterPoolBytes, fighter(slot).sprite_offset, n, size);
}

const uint8_t* effect_frame(int n, int32_t& size) { return pool_frame(effect_pool(), kEffectPoolBytes, 0, n, size); }

const uint8_t* ui_frame(int n, int32_t& size) { return pool_frame(ui_pool(), kUiPoolBytes, 0, n, size); }

int frame_width(const uint8_t* frame) { return frame ? int16_t(zc::rd16(frame)) : 0; }
int frame_height(const uint8_t* frame) { return frame ? int16_t(zc::rd16(frame + 2)) : 0; }

// Reads entry `entry` of a kept-open archive into the work buffer and
// expands it into a pool at word position p; the words it took, 0 when the
// entry is missing or does not fit.
static int32_t read_set(int handle, int entry, uint8_t* pool, int32_t pool_bytes, int32_t p) {
    read_archive_entry(handle, entry);
    return unpack_into(pool, pool_bytes / 2, p);
}

void load_enemy_sprites() {
    int32_t p = 0;
    for (int s = 0; s < kEnemySlots; s++) {
        EnemyInstance& e = enemy(s);
        if (e.hp <= 0 || e.object == 0) continue;
        int same = -1;
        for (int k = 0; k < s; k++)
            if (enemy(k).hp > 0 && enemy(k).object != 0 && enemy(k).enemy == e.enemy) same = k;
        if (same >= 0) {
            e.sprite_offset = enemy(same).sprite_offset;
            e.height = enemy(same).height;
            continue;
        }
        int32_t words = read_set(H.abc, e.enemy, enemy_pool(), kEnemyPoolBytes, p);
        if (words <= 0) {
            e.sprite_offset = -1;  // nothing to show; it still fights
            e.height = 0;
            continue;
        }
        e.sprite_offset = int16_t(p);
        int32_t size;
        e.height = int16_t(frame_height(enemy_frame(s, 0, size)));
        p += words;
    }
    BT.enemy_pool_words = p;
}

void load_fighter_sprites() {
    int32_t p = 0;
    for (int m = 0; m <= BT.last_member && m < kPartySlots; m++) {
        FighterState& f = fighter(m);
        int32_t words = read_set(H.f, f.sprite, fighter_pool(), kFighterPoolBytes, p);
        f.sprite_offset = words > 0 ? int16_t(p) : int16_t(-1);
        p += words;
    }
    BT.fighter_pool_words = p;
}

void load_summon_sprite(int lift) {
    BT.fighter_pool_words = read_set(H.f, lift + 10, fighter_pool(), kFighterPoolBytes, 0);
}

void load_effect_sprites(int magic) {
    int effect = magic_record(magic).effect;
    if (effect < 0 || effect > 54) return;
    read_entry("FIRE.MKF", effect);
    BT.effect_pool_words = unpack_into(effect_pool(), kEffectPoolBytes / 2, 0);
}

void load_hit_effects() {
    int32_t n = std::clamp<int32_t>(T.hit_sprites_size, 0, std::min<int32_t>(kHitSpriteBytes, kEffectPoolBytes));
    std::memcpy(effect_pool(), T.hit_sprites, size_t(n));
    BT.effect_pool_words = n / 2;
}

void load_ui_pool() {
    int32_t n = std::clamp<int32_t>(T.ui_sprites_size, 0, std::min<int32_t>(kUiSpriteBytes, kUiPoolBytes));
    std::memcpy(ui_pool(), T.ui_sprites, size_t(n));
}

// ---- rising numbers --------------------------------------------------------------------------

void add_floating_number(int x, int y, int value, int colour) {
    if (value <= 0) return;
    for (FloatingNumber& n : BT.numbers) {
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
    for (FloatingNumber& n : BT.numbers) {
        if (n.frames_left <= 0) continue;
        int base = n.colour == 0 ? kUiDigitsGain : n.colour == 1 ? kUiDigitsLoss : n.colour == 2 ? kUiDigitsMp : 0;
        int value = n.value, x = n.x;
        do {
            int32_t size;
            const uint8_t* digit = ui_frame(base + value % 10, size);
            if (digit) eng::addtre(x, n.y + 999, 999, digit, size);
            value /= 10;
            x -= 6;
        } while (value > 0);
        n.frames_left--;
        n.y--;
    }
}

// ---- one frame --------------------------------------------------------------------------------

static void queue_enemies() {
    for (int s = std::min<int>(BT.last_enemy, kEnemySlots - 1); s >= 0; s--) {
        EnemyInstance& e = enemy(s);
        const EnemyRecord& r = enemy_record(s);
        if (e.hp <= 0 && BT.enemy_hp_before[s] <= 0) continue;
        if (r.idle_period <= 0) continue;
        if (BT.idle_animation && r.idle_period < 99 && !enemy_has(s, kStatusFrozen) &&
            !enemy_has(s, kStatusSleeping) && BT.frame_counter % r.idle_period == 0 && r.idle_frames > 0)
            e.frame = int16_t((e.frame + 1) % r.idle_frames);
        if (BT.menu_active && (BT.frame_counter & 1) && s == BT.enemy_cursor) BT.enemy_flash[s] = 1;
        int jitter = enemy_has(s, kStatusConfused) ? round_even(3 * random_unit()) : 0;
        int32_t size;
        const uint8_t* f = enemy_frame(s, e.frame, size);
        if (f) eng::addtre(e.x - frame_width(f) / 2 + jitter + BT.sway, e.y + BT.sway / 2 - BT.shake, 0, f, size);
    }
}

static void queue_ui(int n, int x, int y, int lift) {
    int32_t size;
    const uint8_t* f = ui_frame(n, size);
    if (f) eng::addtre(x, y, lift, f, size);
}

static void queue_party() {
    for (int m = std::min<int>(BT.last_member, kPartySlots - 1); m >= 0; m--) {
        FighterState& f = fighter(m);
        int jitter = f.pose == kPoseStand && member_has(m, kStatusConfused) ? round_even(random_unit()) : 0;
        if (BT.hidden_rounds == 0) {
            int32_t size;
            const uint8_t* p = fighter_frame(m, f.pose, size);
            if (p) eng::addtre(f.x - frame_width(p) / 2, f.y + f.lift - jitter, f.lift, p, size);
        }
        if (BT.menu_active) {
            if (m == BT.ally_cursor) queue_ui(kUiAllyCursor + (BT.frame_counter & 1), f.x - 8, f.y, 61);
            if (m == BT.current_member) queue_ui(kUiMemberMarker + (BT.frame_counter & 1), f.x - 8, f.y, 68);
        }
    }
}

static void queue_summon() {
    int32_t size;
    const uint8_t* f = pool_frame(fighter_pool(), kFighterPoolBytes, 0, BT.summon_frame, size);
    if (f) eng::addtre(BT.summon_x - frame_width(f) / 2, BT.summon_y, 0, f, size);
}

static void queue_effects() {
    int32_t size;
    const uint8_t* f = effect_frame(BT.effect_frame, size);
    if (!f) return;
    for (int i = 1; i <= std::min<int>(BT.effect_count, kEffectPlaces); i++) {
        const EffectPlace& p = BT.effect_places[i];
        eng::addtre(p.x - frame_width(f) / 2, p.y + p.lift - BT.shake, p.lift, f, size);
    }
}

static void draw_flashes() {
    for (int s = 0; s < kEnemySlots; s++) {
        if (!BT.enemy_flash[s]) continue;
        const EnemyInstance& e = enemy(s);
        int32_t size;
        const uint8_t* f = enemy_frame(s, e.frame, size);
        if (f) eng::putp(e.x + BT.sway - frame_width(f) / 2, e.y + BT.sway / 2 - frame_height(f), f, nullptr, 6, 1, size);
    }
    for (int m = 0; m < kPartySlots; m++) {
        if (BT.member_flash[m]) draw_member_directly(m, 6);
    }
}

void draw_battle_frames(int n, int delay) {
    BT.sway = int16_t(round_even(BT.sway + BT.sway_step * random_unit()));
    int rows = std::clamp<int>(BT.view_height, 0, 200);
    for (int i = 0; i < n; i++) {
        eng::clripna(0, BT.shake, rows, 320, rows, scene_image(), B.work, kWorkBytes);
        eng::exmyll(rows);
        int wave = BT.field_wave + BT.magic_wave;
        if (wave > 0) eng::rripa(rows, wave, B.work);
        queue_enemies();
        if (BT.summon_shown)
            queue_summon();
        else
            queue_party();
        queue_effects();
        queue_floating_numbers();
        eng::ntre(0, B.work);
        eng::nipwa(0, rows, B.work);
        BT.frame_counter++;
        draw_flashes();
        eng::wtime(delay + 5);
        if (!BT.summon_in_progress) count_down_shake();
    }
    // Every member slot: parties of four and five flash too.
    for (int16_t& f : BT.enemy_flash) f = 0;
    for (int16_t& f : BT.member_flash) f = 0;
}

// ---- effects ----------------------------------------------------------------------------------

void play_effect(int magic, int start_frame, int sound_control) {
    BT.magic = magic_record(magic);
    if (sound_control < 9) play_sound(BT.magic.sound, 0);
    BT.magic_wave = BT.magic.wave;
    int frame = start_frame;
    for (int k = 0; k <= frame_run(BT.magic.repeats); k++) {
        frame = start_frame;
        int32_t size;
        while (in_range(frame, BT.effect_pool_words) && effect_frame(frame, size) &&
               frame - start_frame < 8 * kLongestFrameRun) {
            BT.effect_frame = int16_t(frame);
            draw_battle_frames(1, BT.magic.frame_delay);
            frame++;
        }
    }
    BT.shake = 16;
    for (int i = 1; i <= frame_run(BT.magic.shake_frames); i++) {
        draw_battle_frames(1, 0);
        BT.shake = int16_t(int(6 * random_unit()) + (i % 2 ? 0 : 10));
    }
    BT.shake = 0;
    BT.magic_wave = 0;
    if (BT.field_wave < 9 && BT.magic.leave_mark != 0) {
        int32_t size;
        const uint8_t* f = effect_frame(BT.effect_frame, size);
        for (int i = 1; f && i <= std::min<int>(BT.effect_count, kEffectPlaces); i++) {
            const EffectPlace& p = BT.effect_places[i];
            eng::putp(p.x - frame_width(f) / 2, p.y - frame_height(f) - BT.shake, f, scene_image(), 0, 0, size);
        }
        std::memcpy(saved_background(), scene_image(), kWorkBytes);
    }
}

// ---- transitions ------------------------------------------------------------------------------

void paint_static_scene() {
    eng::exmyll(BT.view_height);
    for (int s = std::min<int>(BT.last_enemy, kEnemySlots - 1); s >= 0; s--) {
        const EnemyInstance& e = enemy(s);
        if (e.hp <= 0) continue;
        int32_t size;
        const uint8_t* f = enemy_frame(s, e.frame, size);
        bool flash = BT.enemy_flash[s] != 0;
        if (f) eng::putp(e.x - frame_width(f) / 2, e.y - frame_height(f), f, scene_image(), flash ? 6 : 0, flash ? 1 : 0, size);
    }
    if (BT.summon_shown) {
        int32_t size;
        const uint8_t* f = pool_frame(fighter_pool(), kFighterPoolBytes, 0, BT.summon_frame, size);
        if (f) eng::putp(BT.summon_x - frame_width(f) / 2, BT.summon_y - frame_height(f), f, scene_image(), 0, 0, size);
        return;
    }
    if (BT.hidden_rounds != 0) return;
    // Nearer members (larger y) are painted over farther ones.
    int order[kPartySlots];
    int n = std::clamp<int>(BT.last_member + 1, 0, kPartySlots);
    for (int i = 0; i < n; i++) order[i] = i;
    for (int i = 0; i + 1 < n; i++)
        for (int k = i + 1; k < n; k++)
            if (fighter(order[i]).y > fighter(order[k]).y) std::swap(order[i], order[k]);
    for (int i = 0; i < n; i++) {
        const FighterState& f = fighter(order[i]);
        int32_t size;
        const uint8_t* p = fighter_frame(order[i], f.pose, size);
        if (p) eng::putp(f.x - frame_width(p) / 2, f.y - frame_height(p), p, scene_image(), 0, 0, size);
    }
}

void battle_opening() {
    for (int o : F.dissolve_order) {
        eng::popscr6(scene_image(), o);
        eng::wtime(6);
    }
}

void dissolve_to_scene(int ticks, int steps) {
    if (steps == 0) steps = 88;
    if (G.in_battle) {
        paint_static_scene();
        dissolve_to_picture(ticks, steps, 9060);
        std::memcpy(scene_image(), saved_background(), kWorkBytes);
        return;
    }
    uint8_t* second = B.picture + kWorkBytes;
    eng::nipwseg(second);
    redraw_background();
    eng::rripafreeze();
    draw_world_frame(0);
    eng::nipwseg(draw_target);
    std::memcpy(B.picture, second, kWorkBytes);
    dissolve_to_picture(ticks, steps, 10668);
    redraw_background();
}

void death_effect() { dissolve_to_scene(1, 65); }

// The background as the summon shows it: darker or brighter by the summon
// record's repeats word while the summon is shown.
static void restore_summon_background() {
    std::memcpy(scene_image(), saved_background(), kWorkBytes);
    if (BT.summon_shown && BT.magic.repeats != 0) eng::popscrb(scene_image(), BT.magic.repeats);
}

void summon_dissolve() {
    restore_summon_background();
    paint_static_scene();
    uint8_t* capture = effect_pool();
    eng::pushscr(capture);
    for (int i = 0; i <= 46; i++) {
        int o = F.dissolve_order[i % 6];
        if (i <= 5) {
            eng::adpic0(capture, scene_image(), 10668, o);
        } else {
            eng::adpic(capture, scene_image(), 10668, o);
            eng::adpic(capture, scene_image(), 10668, o);
            eng::popscr6(capture, o);
        }
        eng::wtime(2);
    }
    restore_summon_background();
}

void show_summon(int summon, int magic_object) {
    BT.summon_in_progress = 1;
    BT.magic = magic_record(summon);
    play_sound(BT.magic.sound, 0);
    draw_word(200, 50, magic_object, 0, 14);
    BT.idle_animation = 0;
    brighten_members_away(0, BT.last_member);
    load_summon_sprite(BT.magic.lift);
    eng::wtime(5);
    BT.summon_frame = 0;
    BT.summon_x = int16_t(BT.magic.x_offset + 240);
    BT.summon_y = int16_t(BT.magic.y_offset + 165);
    summon_dissolve();
    for (int twice = 0; twice < 2; twice++) {
        BT.summon_frame = 0;
        for (int i = 0; i < frame_run(BT.magic.frame_delay); i++) {
            draw_battle_frames(2, 0);
            BT.summon_frame++;
        }
    }
    for (int i = 0; i < frame_run(BT.magic.leave_mark); i++) {
        draw_battle_frames(4, 0);
        BT.summon_frame++;
    }
    load_effect_sprites(BT.magic.effect);
    eng::wtime(20);
    for (int i = 0; i < frame_run(BT.magic.lead_in) - 1; i++) {
        draw_battle_frames(1, 0);
        BT.summon_frame++;
    }
    BT.summon_in_progress = 0;
}

void draw_member_directly(int m, int level) {
    const FighterState& f = fighter(m);
    int32_t size;
    const uint8_t* p = fighter_frame(m, f.pose, size);
    if (p) eng::putp(f.x - frame_width(p) / 2, f.y - frame_height(p), p, nullptr, level, 1, size);
}

void brighten_members_away(int first, int last) {
    for (int k = 1; k <= 15; k++) {
        eng::wtime(2);
        for (int m = std::max(first, 0); m <= last && m < kPartySlots; m++) draw_member_directly(m, k);
    }
}

void walk_to_places() {
    for (int step = 0; step < 9; step++) {
        for (int m = 0; m <= BT.last_member && m < kPartySlots; m++) {
            if (able(m) != 2) continue;
            FighterState& f = fighter(m);
            f.x = int16_t((f.x + BT.walk_target[m].x) / 2);
            f.y = int16_t((f.y + BT.walk_target[m].y) / 2);
        }
        draw_battle_frames(1, 0);
    }
}

void shake_enemies(int n) {
    int a = 8;
    for (int k = 1; k <= n; k++) {
        for (int sign : {-1, 1}) {
            for (int s = 0; s <= BT.last_enemy && s < kEnemySlots; s++) {
                if (B.menu_scratch[s] == 0) continue;
                enemy(s).x = int16_t(enemy(s).x + sign * a);
                enemy(s).y = int16_t(enemy(s).y + sign * (a / 2));
                if (k == 1) BT.enemy_flash[s] = 1;
            }
            draw_battle_frames(1, 0);
        }
        a /= 2;
    }
}

void casting_sparkle(int m) {
    load_hit_effects();
    BT.effect_count = 1;
    BT.effect_places[1] = EffectPlace{fighter(m).x, fighter(m).y, 100};
    BT.effect_frame = int16_t(10 * T.fighter_effects[std::clamp<int>(fighter(m).sprite, 0, kFighterEffects - 1)].sparkle_set + 14);
    for (int i = 0; i < 10; i++) {
        BT.effect_frame++;
        draw_battle_frames(1, -1);
    }
    BT.effect_count = 0;
}

}  // namespace zg
