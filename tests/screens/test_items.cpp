// The inventory and the item and magic lists, driven by key scripts.
#include "game/core/battle_state.h"
#include "game/core/items.h"
#include "game/core/menus.h"
#include "screen_fixture.h"

#ifdef ZEL_DEMO_GAME

using namespace zel::game;

namespace {

class Items : public ScreenTest {
  protected:
    void SetUp() override {
        ScreenTest::SetUp();
        std::memset(working.inventory, 0, sizeof working.inventory);
        globals.party_last = 0;
        working.party[0].role = 0;
        for (int a = 11; a <= 16; a++) role_attr(0, a) = 0;
        // Objects 200 on: items with a name (the herb's word), a picture
        // and the given flags.
        for (int o = 200; o < 240; o++) {
            object(o) = ObjectRecord{};
            object(o).w[0] = 1;
            object(o).w[1] = int16_t(o - 180);  // price
            object(o).w[6] = kItemUsable | kItemSellable;
            std::memcpy(tables.words[o], tables.words[70], kWordBytes);
        }
    }
    static void hold(int i, int o, int amount, int reserved = 0) {
        working.inventory[i] = {int16_t(o), int16_t(amount), int16_t(reserved)};
    }
};

std::string taps(const std::vector<std::string>& keys) {
    std::string s;
    for (const auto& k : keys) s += "+15 tap " + k + "\n";
    return s;
}

}  // namespace

TEST_F(Items, CompactingCutsAmountsAndKeepsTheOrder) {
    hold(3, 201, 100);
    hold(5, 202, 0);
    hold(7, 203, 4);
    hold(9, 204, -2);
    EXPECT_EQ(compact_inventory(), 1);
    EXPECT_EQ(working.inventory[0].object, 201);
    EXPECT_EQ(working.inventory[0].amount, 99);
    EXPECT_EQ(working.inventory[1].object, 203);
    EXPECT_EQ(working.inventory[2].amount, 0);
    std::memset(working.inventory, 0, sizeof working.inventory);
    EXPECT_EQ(compact_inventory(), -1);
}

TEST_F(Items, AddRemoveAndCount) {
    add_item(201, 3);
    add_item(202, 1);
    add_item(201, 2);
    add_item(0, 5);   // nothing
    add_item(-4, 5);  // nothing
    EXPECT_EQ(working.inventory[0].object, 201);
    EXPECT_EQ(working.inventory[0].amount, 5);
    EXPECT_EQ(working.inventory[1].object, 202);
    EXPECT_EQ(working.inventory[2].amount, 0);
    // Removing takes the reservation down too, then empties the record.
    working.inventory[0].reserved = 4;
    remove_item(201, 3);
    EXPECT_EQ(working.inventory[0].amount, 2);
    EXPECT_EQ(working.inventory[0].reserved, 1);
    remove_item(201, 2);
    EXPECT_EQ(working.inventory[0].amount, 0);
    // What the records lack comes off the party's equipment, one slot a unit.
    globals.party_last = 1;
    working.party[1].role = 1;
    role_attr(0, 13) = 205;
    role_attr(1, 12) = 205;
    role_attr(1, 14) = 205;
    hold(5, 205, 1);
    EXPECT_EQ(count_item(205), 4);
    EXPECT_EQ(find_inventory_slot(205), 5);
    remove_item(205, 3);
    EXPECT_EQ(working.inventory[5].amount, 0);
    EXPECT_EQ(role_attr(0, 13), 0);
    EXPECT_EQ(role_attr(1, 12), 0);
    EXPECT_EQ(role_attr(1, 14), 205);
    EXPECT_EQ(count_item(205), 1);
    role_attr(1, 14) = 0;
    // A full inventory takes nothing new.
    for (int i = 0; i < kInventory; i++) hold(i, 1000 + i, 1);
    add_item(239, 1);
    EXPECT_EQ(find_inventory_slot(239), -1);
}

TEST_F(Items, TheListShowsAtMost99AndOffersOnlyWhatTheMaskAllows) {
    hold(0, 201, 100);
    hold(1, 202, 3);
    object(202).w[6] = kItemEquipable;  // not usable
    hold(2, 203, 2, 2);                 // all reserved for battle
    hold(3, 204, 1);
    struct Case {
        std::vector<std::string> keys;
        int object;
        int16_t cursor;
    } cases[] = {
        {{"Return"}, 201, 0},
        {{"Right", "Return", "Right", "Return", "Right", "Escape"}, -1, 2},  // 202 and 203 cannot be chosen
        {{"Down", "Return"}, 204, 3},
        {{"Left", "Up", "Return"}, 201, 0},            // the edges hold
        {{"Down", "Down", "Right", "Escape"}, -1, 3},  // no entry beyond the last
    };
    for (const Case& c : cases) {
        int16_t cursor = 0;
        keys(taps(c.keys));
        EXPECT_EQ(choose_item(cursor, kChooseWorld, kItemUsable), c.object) << c.keys.back();
        EXPECT_EQ(cursor, c.cursor) << c.keys.size();
    }
    EXPECT_EQ(working.inventory[0].amount, 99);
    // 99 is drawn as the first entry's amount: its two nines end at x = 100.
    keys("+10 capture list\n+5 tap Escape\n");
    int16_t cursor = 0;
    choose_item(cursor, kChooseWorld, kItemUsable);
    auto s = captured("list");
    auto nines = drawn([] { draw_digits(100, 18, 99, 0); });
    int digit_pixels = 0, same = 0;
    for (int y = 18; y < 26; y++)
        for (int x = 94; x < 106; x++) {
            size_t p = size_t(y * 320 + x);
            if (nines[p] == 0) continue;
            digit_pixels++;
            same += s[p] == nines[p];
        }
    EXPECT_GT(digit_pixels, 10);
    EXPECT_EQ(same, digit_pixels);
    // Entries that cannot be chosen are greyed; the chosen one is in 250.
    EXPECT_GT(count(s, 250, 16, 12, 110, 28), 10);
    EXPECT_GT(count(s, 24, 116, 12, 210, 28), 10);
    EXPECT_GT(count(s, 24, 216, 12, 310, 28), 10);
    EXPECT_GT(count(s, 78, 16, 30, 110, 46), 10);
}

TEST_F(Items, TwentyTwoRecordsScrollOnTheFifthRow) {
    for (int i = 0; i < 22; i++) hold(i, 200 + i, 1);
    struct Case {
        int downs;
        int16_t cursor;
    } cases[] = {{4, 12}, {5, 15}, {7, 21}, {8, 21}, {12, 21}};
    for (const Case& c : cases) {
        int16_t cursor = 0;
        keys(taps(std::vector<std::string>(size_t(c.downs), "Down")) + "+15 tap Escape\n");
        choose_item(cursor, kChooseWorld, kItemUsable);
        EXPECT_EQ(cursor, c.cursor) << c.downs << " downs";
    }
    // At the bottom the last row is shown on the fifth visible row: its
    // pointer stands at y = 12 + 18 * 4 + 11.
    int16_t cursor = 21;
    keys("+10 capture bottom\n+5 tap Escape\n");
    choose_item(cursor, kChooseWorld, kItemUsable);
    auto bottom = captured("bottom");
    auto pointer = drawn([] { draw_pointer(16 + 24, 12 + 18 * 4 + 11); });
    int pixels = 0, same = 0;
    for (size_t p = 0; p < 64000; p++)
        if (pointer[p] != 0) pixels++, same += bottom[p] == pointer[p];
    EXPECT_GT(pixels, 10);
    EXPECT_EQ(same, pixels);
    // Page keys move the top by five rows (here as far as it goes, after
    // which the cursor keeps to the fifth visible row).
    cursor = 0;
    keys(taps({"PageDown", "Escape"}));
    choose_item(cursor, kChooseWorld, kItemUsable);
    EXPECT_EQ(cursor, 18);
    keys(taps({"PageUp", "Escape"}));
    choose_item(cursor, kChooseWorld, kItemUsable);
    EXPECT_EQ(cursor, 12);
}

TEST_F(Items, WornUsableItemsAreOfferedAndTakenAwayAfter) {
    hold(0, 201, 2);
    role_attr(0, 12) = 207;  // worn and usable
    role_attr(0, 13) = 208;
    object(208).w[6] = kItemEquipable;  // worn, not usable
    int16_t cursor = 0;
    keys(taps({"Right", "Return"}));
    EXPECT_EQ(choose_item(cursor, kChooseWorld, kItemUsable), 207);
    EXPECT_EQ(working.inventory[1].object, 0);
    EXPECT_EQ(working.inventory[1].amount, 0);
    // Not offered for the sale: there is no second entry to move to.
    cursor = 0;
    keys(taps({"Right", "Escape"}));
    EXPECT_EQ(choose_item(cursor, kChooseSale, kItemSellable), -1);
    EXPECT_EQ(cursor, 0);
}

TEST_F(Items, TheSaleListShowsHalfThePrice) {
    hold(0, 210, 1);  // price 30
    hold(1, 211, 1);
    object(211).w[6] = kItemUsable;  // not for sale
    auto priced = drawn([] { draw_label_box(25, 224, 150, 15, 0); });
    auto plain = drawn([] { draw_box(224, 150, 5, 0); });
    for (auto [keys_, box] : {std::pair{std::string("+10 capture sale\n+5 tap Escape\n"), &priced},
                              {std::string("+10 tap Right\n+10 capture sale\n+5 tap Escape\n"), &plain}}) {
        int16_t cursor = 0;
        keys(keys_);
        choose_item(cursor, kChooseSale, kItemSellable);
        auto s = captured("sale");
        EXPECT_EQ(changed(s, *box, 224, 150, 320, 180), 0) << keys_;
    }
}

TEST_F(Items, MagicBeyondTheCastersMpCannotBeChosen) {
    // Role 1 knows the demo's heal (cost 6) and spark (cost 4).
    role_attr(1, 10) = 5;
    int heal = 81, spark = 80;
    object(heal).w[6] = object(spark).w[6] = 1;
    int16_t cursor = 0;
    keys(taps({"Right", "Return", "Left", "Return"}));  // heal costs too much
    EXPECT_EQ(choose_magic(1, cursor, 1), spark);
    EXPECT_EQ(role_attr(1, 32), spark);  // the slots were sorted
    EXPECT_EQ(role_attr(1, 33), heal);
    EXPECT_EQ(cursor, 0);
    // With MP 3 nothing can be chosen.
    role_attr(1, 10) = 3;
    cursor = 0;
    keys(taps({"Return", "Right", "Return", "Escape"}));
    EXPECT_EQ(choose_magic(1, cursor, 1), -1);
    // A magic not meant for the world (mask) is greyed as well.
    role_attr(1, 10) = 40;
    object(heal).w[6] = 2;
    cursor = 1;
    keys(taps({"Return", "Left", "Return"}));
    EXPECT_EQ(choose_magic(1, cursor, 1), spark);
    // A role without magic shows an empty list that only cancels.
    cursor = 0;
    keys(taps({"Return", "Down", "Escape"}));
    EXPECT_EQ(choose_magic(0, cursor, 1), -1);
    object(heal).w[6] = 1;
}

TEST_F(Items, TheMemberScreenWrapsCancelsAndClosesWhenUsedUp) {
    globals.party_last = 2;
    working.party[1].role = 1, working.party[2].role = 2;
    hold(0, 201, 3);
    // Up from the first member selects the last: its name in 250.
    auto clean = screen();
    std::memcpy(buffers.picture + 64000, clean.data(), 64000);
    keys("+10 tap Up\n+15 capture last\n+5 tap Escape\n");
    EXPECT_EQ(use_item_on_member(0, 110, 2, 0, 201), -1);
    auto last = captured("last");
    EXPECT_GT(count(last, 250, 124, 14 + 44, 190, 14 + 44 + 16), 10);
    EXPECT_EQ(count(last, 250, 124, 14, 190, 14 + 16), 0);
    // Cancel showed the clean copy the item list left.
    EXPECT_EQ(changed(clean, screen()), 0);
    // Used up: the empty state for 150 ticks, or until a key; the member
    // stays the result.
    hold(0, 201, 0);
    keys("+10 capture empty\n");
    uint32_t start = zel::abi::zel_host_clock();
    EXPECT_EQ(use_item_on_member(2, 110, 2, 0, 201), 2);
    EXPECT_GE(zel::abi::zel_host_clock() - start, 1400u);
    // No picture and no name: the item frame is empty.
    auto empty = captured("empty");
    auto frame_only = drawn([] {
        load_ui_sprites();
        put_ui_sprite(70, 110 + 8, 2 + 79, 0);
    });
    EXPECT_EQ(changed(empty, frame_only, 110 + 16, 2 + 86, 110 + 48, 2 + 118), 0);
    keys("+5 tap Return\n");
    start = zel::abi::zel_host_clock();
    EXPECT_EQ(use_item_on_member(7, 110, 2, 0, 201), 0);  // outside the party: the first member
    EXPECT_LT(zel::abi::zel_host_clock() - start, 500u);
}

#endif
