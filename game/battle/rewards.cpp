// Victory rewards: the money box, the experience box, and each living
// member's share of the experience over the main level and the seven
// attribute kinds, with a box for every rise.
#include "game/battle/rewards.h"

#include "game/core/battle_state.h"
#include "game/core/dialogs.h"
#include "game/core/menus.h"
#include "game/core/party.h"
#include "game/core/random.h"
#include "game/core/state.h"
#include "game/core/status.h"
#include "game/core/window.h"

#include <algorithm>

namespace zel::game {

constexpr int kTopLevel = 99;
constexpr int kAttributeCap = 999;
constexpr int kPointsCap = 32767;

// Words of the boxes: the money box's label and unit, the experience box's
// label, "rose" and the names of the kinds (kWordKinds + kind).
constexpr int kWordMoney = 9, kWordMoneyUnit = 10, kWordExperience = 30, kWordRose = 32, kWordKinds = 48;

// The boxes: where each stands, its width in tiles, and where its texts go.
struct RewardBox {
    Point16 box;
    int columns;
    Point16 text;
};
constexpr RewardBox kMoneyBox{{60, 100}, 10, {70, 110}};
constexpr Point16 kMoneyUnitPlace{194, 110}, kMoneyAmountPlace{148, 114};
constexpr int kMoneyDigits = 6;
constexpr RewardBox kKindBox{{52, 60}, 11, {62, 70}};
constexpr Point16 kKindGainPlace{218, 74};
constexpr RewardBox kLevelBox{{78, 0}, 10, {102, 8}};
constexpr RewardBox kExperienceBox{{76, 60}, 8, {90, 70}};
constexpr Point16 kExperienceAmountPlace{200, 75};
// The stat panels of a level rise, before and after, in their frame.
constexpr Point16 kLevelFramePlace{72, 34}, kPanelBefore{88, 47}, kPanelAfter{169, 47};
constexpr int kLevelFrameColumns = 9, kLevelFrameRows = 10, kLevelFrameStyle = 8;
// How long each box waits for a key, in ticks.
constexpr int kKindTicks = 180, kLevelTicks = 200, kExperienceTicks = 310;

static void draw_reward_box(const RewardBox& b) { draw_box(b.box.x, b.box.y, b.columns, 1); }

std::string trimmed_word(int word) {
    if (!in_range(word, kWordRecords)) return {};
    std::string w(tables.words[word], kWordBytes);
    while (!w.empty() && (w.back() == ' ' || w.back() == '\0')) w.pop_back();
    return w;
}

void show_money(int32_t reward) {
    draw_reward_box(kMoneyBox);
    draw_word(kMoneyBox.text.x, kMoneyBox.text.y, kWordMoney, 1, 0);
    draw_word(kMoneyUnitPlace.x, kMoneyUnitPlace.y, kWordMoneyUnit, 1, 0);
    draw_number(kMoneyAmountPlace.x, kMoneyAmountPlace.y, reward, kMoneyDigits);
    globals.money += reward;
}

// "<name><what><rose>", the words trimmed and joined.
static std::string rise_text(int role, int word) {
    return trimmed_word(role_attr(role, kAttrName)) + trimmed_word(word) + trimmed_word(kWordRose);
}

void raise_kind(int role, int kind, int gain) {
    auto add = [&](int a, int cap) { role_attr(role, a) = int16_t(std::min(role_attr(role, a) + gain, cap)); };
    // HP and MP rise with their maximum; the others from attack on.
    if (kind <= kExpMp) {
        add(kAttrHp + kind - kExpHp, kPointsCap);
        add(kAttrMaxHp + kind - kExpHp, kAttributeCap);
    } else {
        add(kAttrAttack + kind - kExpAttack, kAttributeCap);
    }
    draw_reward_box(kKindBox);
    draw_text(kKindBox.text.x, kKindBox.text.y, rise_text(role, kWordKinds + kind).c_str(), 1, 0);
    draw_digits(kKindGainPlace.x, kKindGainPlace.y, gain, 0);
    wait_key_or_ticks(kKindTicks);
}

void raise_main_level(int role, int levels, bool restore) {
    draw_reward_box(kLevelBox);
    draw_text(kLevelBox.text.x, kLevelBox.text.y, rise_text(role, kWordKinds + kExpLevel).c_str(), 1, 0);
    draw_frame_box(kLevelFramePlace.x, kLevelFramePlace.y, kLevelFrameColumns, kLevelFrameRows, kLevelFrameStyle, -1);
    draw_stat_panel(kPanelBefore.x, kPanelBefore.y, role, 1);
    raise_level(role, levels, restore);
    draw_stat_panel(kPanelAfter.x, kPanelAfter.y, role, 0);
    wait_key_or_ticks(kLevelTicks);
}

// Points needed to leave level L; a table word of 0 or less (or a level
// beyond the table) is a level that cannot be left.
static int points_to_leave(int level) {
    if (!in_range(level, kTopLevel + 1)) return 0;
    return tables.level_table[level];
}

// Kind k of the role rises a level at a time while its points reach the
// next one, each rise shown; at the top level the points only pay.
static void rise_while_enough(int role, int k) {
    Experience& e = experience(k, role);
    for (int need; (need = points_to_leave(e.level)) > 0 && e.points >= need;) {
        e.points -= need;
        e.level = int16_t(e.level + 1);
        if (e.level >= kTopLevel + 1) {
            e.level = kTopLevel;
            continue;
        }
        if (k == kExpLevel) raise_main_level(role, 1, true);
        else raise_kind(role, k, round_even(1 + random_unit()));
    }
}

void distribute_experience(int reward) {
    draw_reward_box(kExperienceBox);
    draw_word(kExperienceBox.text.x, kExperienceBox.text.y, kWordExperience, 1, 0);
    draw_digits(kExperienceAmountPlace.x, kExperienceAmountPlace.y, reward, 0);
    wait_key_or_ticks(kExperienceTicks);
    for (int m = 0; m <= battle_state.last_member && m < kPartySlots; m++) {
        if (!member_alive(m)) continue;
        int role = member_role(m);
        experience(kExpLevel, role).level = role_attr(role, kAttrLevel);
        int sum = 0;
        for (int k = kExpHp; k < kExperienceKinds; k++) sum += experience(k, role).count;
        if (sum == 0) sum = 1;
        for (int k = 0; k < kExperienceKinds; k++) {
            Experience& e = experience(k, role);
            // The seven kinds share twice the reward by their counts.
            double points = k == kExpLevel ? double(e.points) + reward : e.points + (reward * 2.0 / sum) * e.count;
            e.points = round_even(std::clamp<double>(points, INT32_MIN, INT32_MAX));
            rise_while_enough(role, k);
        }
    }
}

}  // namespace zel::game
