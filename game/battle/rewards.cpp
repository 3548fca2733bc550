// Victory rewards: the money box, the experience box, and each living
// member's share of the experience over the main level and the seven
// attribute kinds, with a box for every rise.
#include "game/battle/rewards.h"

#include <algorithm>

#include "game/battle/state.h"
#include "game/script/dialogs.h"
#include "game/shell/menus.h"
#include "game/shell/party.h"
#include "game/shell/random.h"
#include "game/shell/status.h"
#include "game/shell/world.h"
#include "game/state.h"

namespace zg {

constexpr int kTopLevel = 99;
constexpr int kAttributeCap = 999;

std::string trimmed_word(int n) {
    if (!in_range(n, kWordRecords)) return {};
    std::string w(T.words[n], kWordBytes);
    while (!w.empty() && (w.back() == ' ' || w.back() == '\0')) w.pop_back();
    return w;
}

void show_money(int32_t reward) {
    draw_box(60, 100, 10, 1);
    draw_word(70, 110, 9, 1, 0);
    draw_word(194, 110, 10, 1, 0);
    draw_number(148, 114, reward, 6);
    G.money += reward;
}

// "<name><what><rose>", the words trimmed and joined.
static std::string rise_text(int role, int word) {
    return trimmed_word(role_attr(role, 3)) + trimmed_word(word) + trimmed_word(32);
}

void raise_kind(int role, int kind, int gain) {
    auto add = [&](int a, int cap) { role_attr(role, a) = int16_t(std::min(role_attr(role, a) + gain, cap)); };
    if (kind <= 2) {
        add(kind + 8, 32767);
        add(kind + 6, kAttributeCap);
    } else {
        add(kind + 14, kAttributeCap);
    }
    draw_box(52, 60, 11, 1);
    draw_text(62, 70, rise_text(role, 48 + kind).c_str(), 1, 0);
    draw_digits(218, 74, gain, 0);
    wait_key_or_ticks(180);
}

void raise_main_level(int role, int levels, bool restore) {
    draw_box(78, 0, 10, 1);
    draw_text(102, 8, rise_text(role, 48).c_str(), 1, 0);
    draw_frame_box(72, 34, 9, 10, 8, -1);
    draw_stat_panel(88, 47, role, 1);
    raise_level(role, levels, restore);
    draw_stat_panel(169, 47, role, 0);
    wait_key_or_ticks(200);
}

// Points needed to leave level L; a table word of 0 or less (or a level
// beyond the table) is a level that cannot be left.
static int points_to_leave(int level) {
    if (!in_range(level, kTopLevel + 1)) return 0;
    return T.level_table[level];
}

void distribute_experience(int reward) {
    draw_box(76, 60, 8, 1);
    draw_word(90, 70, 30, 1, 0);
    draw_digits(200, 75, reward, 0);
    wait_key_or_ticks(310);
    for (int m = 0; m <= BT.last_member && m < kPartySlots; m++) {
        if (!member_alive(m)) continue;
        int role = member_role(m);
        experience(0, role).level = role_attr(role, 6);
        int sum = 0;
        for (int k = 1; k < kExperienceKinds; k++) sum += experience(k, role).count;
        if (sum == 0) sum = 1;
        for (int k = 0; k < kExperienceKinds; k++) {
            Experience& e = experience(k, role);
            // The seven kinds share twice the reward by their counts.
            double points = k == 0 ? double(e.points) + reward : e.points + (reward * 2.0 / sum) * e.count;
            e.points = round_even(std::clamp<double>(points, INT32_MIN, INT32_MAX));
            for (int need; (need = points_to_leave(e.level)) > 0 && e.points >= need;) {
                e.points -= need;
                e.level = int16_t(e.level + 1);
                if (e.level >= kTopLevel + 1) {
                    e.level = kTopLevel;
                    continue;
                }
                if (k == 0)
                    raise_main_level(role, 1, true);
                else
                    raise_kind(role, k, round_even(1 + random_unit()));
            }
        }
    }
}

}  // namespace zg
