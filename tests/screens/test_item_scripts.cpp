// The item, equipment and magic screens running the demo's own scripts:
// items used on a member until cancelled or used up, items for the whole
// party, equipping into an empty slot and passing on what was replaced,
// and the healing magic that stays open while it heals.
#include "game/core/battle_state.h"
#include "game/core/items.h"
#include "screen_fixture.h"

#ifdef ZEL_DEMO_GAME

using namespace zel::game;

namespace {

enum { kLin = 0, kQiu = 1, kShi = 2, kHerb = 70, kSword = 72, kIncense = 75, kHeal = 81 };

class ItemScripts : public ScreenTest {
  protected:
    void SetUp() override {
        ScreenTest::SetUp();
        std::memset(working.inventory, 0, sizeof working.inventory);
        std::memset(working.effects, 0, sizeof working.effects);
        globals.party_last = 1;
        working.party[0].role = kLin;
        working.party[1].role = kQiu;
        for (int r : {kLin, kQiu, kShi}) {
            for (int a = 11; a <= 16; a++) role_attr(r, a) = 0;
            role_attr(r, 9) = role_attr(r, 7);
            role_attr(r, 10) = role_attr(r, 8);
        }
        item_cursor = 0;
    }
    static std::string taps(const std::vector<std::string>& keys) {
        std::string s;
        for (const auto& k : keys) s += "+20 tap " + k + "\n";
        return s;
    }
};

}  // namespace

TEST_F(ItemScripts, AMemberItemStaysOpenUntilUsedUp) {
    add_item(kHerb, 2);
    role_attr(kLin, 9) = 5;
    role_attr(kQiu, 9) = 10;
    // The herb on Lin, then Qiu (down), then nothing left: the screen
    // closes by itself.
    keys(taps({"Return", "Return", "Down", "Return"}));
    use_item_screen();
    EXPECT_EQ(role_attr(kLin, 9), 35);
    EXPECT_EQ(role_attr(kQiu, 9), 40);
    EXPECT_EQ(count_item(kHerb), 0);
    // On a member who lacks nothing it does nothing and is not used up;
    // cancel goes back to the list, cancel again leaves.
    add_item(kHerb, 1);
    role_attr(kLin, 9) = role_attr(kLin, 7);
    keys(taps({"Return", "Return", "Escape", "Escape"}));
    use_item_screen();
    EXPECT_EQ(count_item(kHerb), 1);
}

TEST_F(ItemScripts, AWholePartyItemNeedsNoMember) {
    add_item(kIncense, 2);
    role_attr(kLin, 9) = 5;
    role_attr(kQiu, 9) = 10;
    keys(taps({"Return"}));
    use_item_screen();
    EXPECT_EQ(role_attr(kLin, 9), 30);
    EXPECT_EQ(role_attr(kQiu, 9), 35);
    EXPECT_EQ(count_item(kIncense), 1);
}

TEST_F(ItemScripts, EquippingFillsAnEmptySlotOrPassesOnWhatItReplaced) {
    // Into Lin's empty weapon slot: nothing comes back, the next key closes.
    add_item(kSword, 1);
    keys(taps({"Return", "Return", "Space"}));
    equipment_screen();
    EXPECT_EQ(role_attr(kLin, 11), kSword);
    EXPECT_EQ(count_item(kSword), 1);  // the one worn
    EXPECT_EQ(find_inventory_slot(kSword), -1);
    EXPECT_EQ(effective_attribute(kLin, 17), role_attr(kLin, 17) + 8);
    // Shi joins; a second sword for Lin gives back the first, which goes to
    // Shi (Qiu may not wear swords: confirming on her does nothing).
    globals.party_last = 2;
    working.party[2].role = kShi;
    add_item(kSword, 1);
    keys(taps({"Return", "Return", "Down", "Return", "Down", "Return", "Space"}));
    equipment_screen();
    EXPECT_EQ(role_attr(kLin, 11), kSword);
    EXPECT_EQ(role_attr(kQiu, 11), 0);
    EXPECT_EQ(role_attr(kShi, 11), kSword);
    EXPECT_EQ(find_inventory_slot(kSword), -1);
    EXPECT_EQ(count_item(kSword), 2);
}

TEST_F(ItemScripts, TheHealingMagicStaysOpenWhileItHeals) {
    role_attr(kLin, 9) = 5;
    int mp = role_attr(kQiu, 10);
    int cost = magic_record(object(kHeal).w[0]).cost;
    // Qiu casts heal (her second magic) on Lin, and once more; then cancels.
    keys(taps({"Down", "Return", "Right", "Return", "Return", "Return", "Return", "Escape"}));
    magic_screen();
    EXPECT_EQ(role_attr(kLin, 9), 5 + 40 + 40 > role_attr(kLin, 7) ? role_attr(kLin, 7) : 85);
    EXPECT_EQ(role_attr(kQiu, 10), mp - 2 * cost);
    // On a member at full health it heals nobody: no cost, and the screen
    // closes by itself.
    role_attr(kLin, 9) = role_attr(kLin, 7);
    mp = role_attr(kQiu, 10);
    keys(taps({"Down", "Return", "Right", "Return", "Return"}));
    magic_screen();
    EXPECT_EQ(role_attr(kQiu, 10), mp);
    // Lin knows no magic: her list only cancels.
    keys(taps({"Return", "Return", "Escape"}));
    magic_screen();
}

#endif
