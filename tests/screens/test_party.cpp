// The party routines behind the script operations, and the shop and sell
// screens from keys.
#include "game/core/battle_state.h"
#include "game/core/items.h"
#include "game/core/party.h"
#include "screen_fixture.h"

#ifdef ZEL_DEMO_GAME

using namespace zel::game;

namespace {

class Party : public ScreenTest {
  protected:
    void SetUp() override {
        ScreenTest::SetUp();
        reset();
    }
    static void reset() {
        std::memset(working.inventory, 0, sizeof working.inventory);
        std::memset(working.poison, 0, sizeof working.poison);
        std::memset(working.effects, 0, sizeof working.effects);
        std::memset(battle_state.member_status, 0, sizeof battle_state.member_status);
        globals.party_last = 1;
        working.party[0].role = 0;
        working.party[1].role = 2;
        for (int r : {0, 2}) {
            for (int a = 11; a <= 16; a++) role_attr(r, a) = 0;
            role_attr(r, 7) = 95, role_attr(r, 9) = 50;
            role_attr(r, 8) = 30, role_attr(r, 10) = 10;
        }
        globals.money = 40;
    }
    static std::string taps(const std::vector<std::string>& keys) {
        std::string s;
        for (const auto& k : keys) s += "+15 tap " + k + "\n";
        return s;
    }
};

}  // namespace

TEST_F(Party, HpAndMpStayWithinLimitsAndOnlyTheLivingChange) {
    struct Case {
        int object, all, amount;
        bool hp, mp;
        int hp0, mp0, hp2, mp2;
        bool changed;
    } cases[] = {
        {0, 0, 30, true, false, 80, 10, 50, 10, true},   // the member only
        {1, 1, 60, true, true, 95, 30, 95, 30, true},    // everybody, up to the maxima
        {0, 1, -70, true, false, 0, 10, 0, 10, true},    // down to 0, not below
        {5, 0, 20, true, false, 50, 10, 50, 10, false},  // no such member
    };
    for (const Case& c : cases) {
        reset();
        EXPECT_EQ(change_hp_mp(c.object, c.all, c.amount, c.hp, c.mp), c.changed) << c.amount;
        EXPECT_EQ(role_attr(0, 9), c.hp0) << c.amount;
        EXPECT_EQ(role_attr(0, 10), c.mp0) << c.amount;
        EXPECT_EQ(role_attr(2, 9), c.hp2) << c.amount;
        EXPECT_EQ(role_attr(2, 10), c.mp2) << c.amount;
    }
    // A fallen member is not healed; with nobody else changed it fails, so
    // that the item is not used up.
    reset();
    role_attr(0, 9) = 0;
    EXPECT_FALSE(change_hp_mp(0, 0, 30, true, false));
    EXPECT_EQ(role_attr(0, 9), 0);
    EXPECT_TRUE(change_hp_mp(0, 1, 30, true, false));  // the other one heals
    EXPECT_EQ(role_attr(0, 9), 0);
    // Full already: nothing changes.
    role_attr(2, 9) = 95;
    EXPECT_FALSE(change_hp_mp(1, 0, 30, true, false));
}

TEST_F(Party, MoneyCannotGoBelowZero) {
    EXPECT_FALSE(add_money(-50));
    EXPECT_EQ(globals.money, 40);
    EXPECT_TRUE(add_money(-40));
    EXPECT_EQ(globals.money, 0);
    EXPECT_TRUE(add_money(125));
    EXPECT_EQ(globals.money, 125);
    for (auto [before, after] : {std::pair{5, 2}, {7, 4}, {125, 62}, {0, 0}}) {
        globals.money = before;
        halve_money();
        EXPECT_EQ(globals.money, after) << before;
    }
}

TEST_F(Party, RevivingGivesTenthsOfTheMaximumAndClearsPoisonsAndStatuses) {
    struct Case {
        int max_hp, tenths, hp;
    } cases[] = {{95, 3, 27}, {5, 3, 1}, {95, 12, 90}, {95, 0, 1}};
    for (const Case& c : cases) {
        reset();
        role_attr(0, 7) = int16_t(c.max_hp);
        role_attr(0, 9) = 0;
        poison_slot(4, 0) = {300, 12};
        member_status(2, 0) = 3;
        member_status(5, 0) = 999;
        EXPECT_TRUE(revive_members(0, 0, c.tenths));
        EXPECT_EQ(role_attr(0, 9), c.hp) << c.max_hp << " " << c.tenths;
        EXPECT_EQ(poison_slot(4, 0).object, 0);
        EXPECT_EQ(member_status(2, 0), 0);
        EXPECT_EQ(member_status(5, 0), 999);
    }
    // The living are left alone.
    reset();
    poison_slot(0, 1) = {300, 12};
    EXPECT_FALSE(revive_members(0, 1, 5));
    EXPECT_EQ(role_attr(2, 9), 50);
    EXPECT_EQ(poison_slot(0, 1).object, 300);
}

TEST_F(Party, EquipmentGoesInAndComesOut) {
    role_attr(0, 12) = 73;
    equipment_effect(19, 12, 0) = 4;
    equipment_effect(19, 11, 0) = 8;
    equip_object(0, 12, 72);
    EXPECT_EQ(role_attr(0, 12), 72);
    EXPECT_EQ(replaced_object, 73);
    EXPECT_EQ(equipment_effect(19, 12, 0), 0);
    EXPECT_EQ(equipment_effect(19, 11, 0), 8);  // other slots keep theirs
    role_attr(0, 14) = 74;
    unequip(0, 2);  // slot 12
    EXPECT_EQ(role_attr(0, 12), 0);
    EXPECT_EQ(role_attr(0, 14), 74);
    EXPECT_EQ(count_item(72), 1);
    unequip(0, 0);  // every slot
    EXPECT_EQ(role_attr(0, 14), 0);
    EXPECT_EQ(find_inventory_slot(74), 1);
    // Temporary bonuses: percent of the attribute, halves to even.
    for (auto [value, bonus] : {std::pair{25, 12}, {35, 18}, {10, 5}}) {
        role_attr(0, 17) = int16_t(value);
        set_temp_bonus(0, 17, 50);
        EXPECT_EQ(equipment_effect(17, 17, 0), bonus) << value;
    }
}

TEST_F(Party, PoisonsComeWhenResistanceFailsAndGoByObjectOrLevel) {
    object(300) = ObjectRecord{};
    object(300).w[0] = 2;
    object(300).w[2] = 17;
    // The poison's script, a stop here: the demo's entry 17 leads to a
    // dialog, which would wait for a key that no script gives.
    tables.scripts[17] = ScriptEntry{};
    object(301) = ObjectRecord{};
    object(301).w[0] = 5;
    role_attr(0, 22) = 100;  // resists always
    role_attr(2, 22) = 0;    // never
    poison_members(0, 1, 300);
    EXPECT_FALSE(member_has_poison(0, 300));
    EXPECT_TRUE(member_has_poison(1, 300));
    EXPECT_EQ(poison_slot(0, 1).script, 17);
    poison_members(1, 0, 300);  // held already: not twice
    EXPECT_EQ(poison_slot(1, 1).object, 0);
    poison_members(1, 0, 301);
    EXPECT_EQ(poison_slot(1, 1).object, 301);
    cure_poison_level(1, 0, 3);
    EXPECT_FALSE(member_has_poison(1, 300));
    EXPECT_TRUE(member_poisoned(1));
    cure_poison(0, 1, 301);
    EXPECT_FALSE(member_poisoned(1));
}

TEST_F(Party, LearningAKnownMagicOrWithFullSlotsShowsNothing) {
    for (int a = 32; a <= 63; a++) role_attr(2, a) = 0;
    role_attr(2, 32) = 80;
    role_attr(2, 34) = 82;
    auto before = screen();
    learn_magic(2, 80, true);
    EXPECT_EQ(changed(before, screen()), 0);
    EXPECT_EQ(role_attr(2, 33), 0);
    // A new one goes into the lowest free slot, and a box says so.
    keys("+5 capture learnt\n+5 tap Return\n");
    learn_magic(2, 81, true);
    EXPECT_EQ(role_attr(2, 33), 81);
    EXPECT_GT(changed(before, captured("learnt"), 60, 100, 260, 136), 500);
    forget_magic(2, 81);
    EXPECT_EQ(role_attr(2, 33), 0);
    // All 32 slots taken.
    for (int a = 32; a <= 63; a++) role_attr(2, a) = int16_t(100 + a);
    before = screen();
    learn_magic(2, 81, true);
    EXPECT_EQ(changed(before, screen()), 0);
    for (int a = 32; a <= 63; a++) EXPECT_NE(role_attr(2, a), 81);
    for (int a = 32; a <= 63; a++) role_attr(2, a) = 0;
}

TEST_F(Party, LevelsRiseWithinTheirLimits) {
    role_attr(0, 6) = 5;
    role_attr(0, 17) = 20, role_attr(0, 19) = 20, role_attr(0, 21) = 20;
    raise_level(0, 3, false);
    EXPECT_EQ(role_attr(0, 6), 8);
    EXPECT_EQ(experience(0, 0).level, 8);
    EXPECT_GE(role_attr(0, 7), 95 + 30);
    EXPECT_LE(role_attr(0, 7), 95 + 51);
    EXPECT_GE(role_attr(0, 8), 30 + 24);
    EXPECT_LE(role_attr(0, 8), 30 + 39);
    EXPECT_GE(role_attr(0, 17), 32);
    EXPECT_LE(role_attr(0, 17), 35);
    EXPECT_GE(role_attr(0, 19), 26);
    EXPECT_LE(role_attr(0, 19), 29);
    EXPECT_EQ(role_attr(0, 21), 26);
    EXPECT_EQ(role_attr(0, 9), 50);  // no refill
    raise_level(0, 1, true);
    EXPECT_EQ(role_attr(0, 9), role_attr(0, 7));
    EXPECT_EQ(role_attr(0, 10), role_attr(0, 8));
    // Level 99, and 999 for the others, at most.
    role_attr(0, 6) = 99, role_attr(0, 7) = 995, role_attr(0, 21) = 998;
    raise_level(0, 1, false);
    EXPECT_EQ(role_attr(0, 6), 99);
    EXPECT_EQ(role_attr(0, 7), 999);
    EXPECT_EQ(role_attr(0, 21), 999);
}

TEST_F(Party, TheShopSellsOnlyForEnoughMoney) {
    // Shop 3: the herb (10) and the sword (120), with an empty place between.
    for (int place = 0; place < kStorePlaces; place++) store_place(3, place) = 0;
    store_place(3, 0) = 70;
    store_place(3, 2) = 72;
    globals.money = 40;
    // The sword costs too much: confirming does nothing; the selection
    // stops at the last entry.
    keys(taps({"Down", "Down", "Down", "Return"}) + "+15 capture shop\n+5 tap Escape\n");
    shop_screen(3);
    // The sword chosen: its name in colour 47, the herb's in 78.
    auto shown = captured("shop");
    EXPECT_GT(count(shown, 47, 150, 39, 230, 55), 10);
    EXPECT_GT(count(shown, 78, 150, 21, 230, 37), 10);
    EXPECT_EQ(globals.money, 40);
    EXPECT_EQ(count_item(72), 0);
    // The herb, yes; then "no" keeps the money.
    keys(taps({"Up", "Up", "Return", "Right", "Return", "Return", "Return", "Escape"}));
    shop_screen(3);
    EXPECT_EQ(globals.money, 30);
    EXPECT_EQ(count_item(70), 1);
    // An empty shop only closes.
    for (int place = 0; place < kStorePlaces; place++) store_place(4, place) = 0;
    keys(taps({"Return", "Down", "Escape"}));
    shop_screen(4);
    EXPECT_EQ(globals.money, 30);
}

TEST_F(Party, TheSellScreenPaysHalfThePrice) {
    add_item(71, 2);  // the potion, price 40, sellable
    add_item(74, 1);  // the oil, price 5
    sell_cursor = 0;
    keys(taps({"Return", "Right", "Return", "Right", "Return", "Right", "Return", "Escape"}));
    sell_screen();
    EXPECT_EQ(globals.money, 40 + 20 + 2);
    EXPECT_EQ(count_item(71), 1);
    EXPECT_EQ(count_item(74), 0);
}

#endif
