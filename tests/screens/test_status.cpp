// The main menu, the status screens, the status bar and the member
// choosers, driven by key scripts.
#include "game/core/menus.h"
#include "game/core/battle_state.h"
#include "game/core/status.h"
#include "game/shell/main_menu.h"
#include "screen_fixture.h"

#ifdef ZEL_DEMO_GAME

using namespace zel::game;

namespace {

class StatusScreens : public ScreenTest {
  protected:
    void SetUp() override {
        ScreenTest::SetUp();
        // The demo's three roles in the party, full health, no poisons.
        globals.party_last = 2;
        for (int i = 0; i < 3; i++) working.party[i].role = int16_t(i);
        std::memset(working.poison, 0, sizeof working.poison);
        std::memset(battle_state.member_status, 0, sizeof battle_state.member_status);
        for (int r = 0; r < 3; r++) role_attr(r, 9) = role_attr(r, 7);
    }
    // Poison object n: level, colour, and a name (the herb's word).
    static void poison(int n, int level, int colour) {
        object(n) = ObjectRecord{};
        object(n).w[0] = int16_t(level);
        object(n).w[1] = int16_t(colour);
        std::memcpy(tables.words[n], tables.words[70], kWordBytes);
    }
};

}  // namespace

TEST_F(StatusScreens, StatusScreensStepThroughTheMembers) {
    // Each member's screen by itself, to know them again.
    std::vector<std::vector<uint8_t>> member(3);
    for (int s = 0; s < 3; s++) {
        keys("+5 capture one\n+5 tap Escape\n");
        show_status(s);
        member[size_t(s)] = captured("one");
        EXPECT_EQ(globals.last_key, 1);
    }
    ASSERT_NE(member[0], member[1]);
    ASSERT_NE(member[1], member[2]);
    struct Case {
        std::vector<std::string> keys;  // one key per screen shown
        std::vector<int> shown;
    } cases[] = {
        {{"Down", "Down", "Down"}, {0, 1, 2}},                     // past the last ends
        {{"Right", "Left", "Up"}, {0, 1, 0}},                      // before the first ends
        {{"Return", "Escape"}, {0, 1}},                            // cancel ends at once
        {{"Space", "Right", "Up", "Q", "Down"}, {0, 1, 2, 1, 2}},  // any other key goes on
    };
    for (const Case& c : cases) {
        std::string script;
        for (size_t i = 0; i < c.keys.size(); i++)
            script += "+20 capture s" + std::to_string(i) + "\n+5 tap " + c.keys[i] + "\n";
        keys(script);
        status_screens();
        for (size_t i = 0; i < c.shown.size(); i++)
            EXPECT_EQ(captured("s" + std::to_string(i)), member[size_t(c.shown[i])]) << c.keys[i] << " " << i;
    }
    // A party of one: one screen, whatever key.
    globals.party_last = 0;
    keys("+20 tap Down\n+20 capture after\n");
    status_screens();
    EXPECT_EQ(globals.last_key, 4);
}

TEST_F(StatusScreens, OnlyColouredPoisonsAreNamedAtMostFour) {
    poison(100, 1, 0);
    poison(101, 2, 40);
    poison(102, 3, 0);
    // Three poisons, two without a colour: one name, in its colour + 10.
    poison_slot(0, 1) = {100, 0};
    poison_slot(3, 1) = {101, 0};
    poison_slot(7, 1) = {102, 0};
    keys("+5 capture poisons\n+5 tap Escape\n");
    show_status(1);
    auto s = captured("poisons");
    ASSERT_EQ(s.size(), 64000u);
    EXPECT_GT(count(s, 50, 188, 60, 320, 78), 10);
    EXPECT_EQ(count(s, 50, 188, 78, 320, 140), 0);
    // Six coloured ones: four names, the fifth and sixth left out.
    for (int i = 0; i < 6; i++) poison_slot(i, 1) = {101, 0};
    keys("+5 capture many\n+5 tap Escape\n");
    show_status(1);
    s = captured("many");
    for (int i = 0; i < 4; i++) EXPECT_GT(count(s, 50, 188, 60 + 18 * i, 320, 78 + 18 * i), 10) << i;
    EXPECT_EQ(count(s, 50, 188, 132, 320, 200), 0);
}

TEST_F(StatusScreens, StatusBarSortsPoisonsAndTintsTheFaces) {
    poison(100, 1, 0);
    poison(101, 5, 30);
    poison(102, 3, 60);
    poison_slot(2, 0) = {100, 0};
    poison_slot(4, 0) = {102, 0};
    poison_slot(9, 0) = {101, 0};
    role_attr(1, 9) = 0;  // the second member has fallen
    draw_party_status_bar();
    // Highest level first, the empty slots behind.
    EXPECT_EQ(poison_slot(0, 0).object, 101);
    EXPECT_EQ(poison_slot(1, 0).object, 102);
    EXPECT_EQ(poison_slot(2, 0).object, 100);
    EXPECT_EQ(poison_slot(3, 0).object, 0);
    // The most severe coloured poison tints; a fallen member is tinted 2.
    EXPECT_EQ(fighter(0).poison_tint, 30);
    EXPECT_EQ(fighter(1).poison_tint, 2);
    EXPECT_EQ(fighter(2).poison_tint, 0);
    // Three panels, 78 apart, and a status word over a member with a status.
    member_status(3, 2) = 2;
    auto s = drawn([] { draw_party_status_bar(); });
    for (int j = 0; j < 3; j++)
        EXPECT_GT(changed(std::vector<uint8_t>(64000, 0), s, 42 + 78 * j, 165, 42 + 78 * j + 70, 200), 500) << j;
    EXPECT_GT(count(s, 44, 42 + 156 + 50, 160, 42 + 156 + 120, 180), 5);
    EXPECT_EQ(count(s, 44, 0, 160, 190, 180), 0);
}

TEST_F(StatusScreens, StatPanelShowsWordsOrMarks) {
    auto with = drawn([] { draw_stat_panel(100, 10, 0, 1); });
    auto marks = drawn([] { draw_stat_panel(100, 10, 0, 0); });
    EXPECT_GT(count(with, 187, 100, 10, 140, 160), 200);  // eight words
    EXPECT_EQ(count(marks, 187), 0);
    // The values are the same either way.
    EXPECT_EQ(changed(with, marks, 150, 10, 200, 160), 0);
}

TEST_F(StatusScreens, ChooseMemberSkipsAOneMemberPartyAndHonoursTheMask) {
    globals.party_last = 0;
    keys("+5 tap Down\n");
    auto before = screen();
    EXPECT_EQ(choose_member(36, 64, 0), 0);  // no menu, whatever the mask
    EXPECT_EQ(changed(before, screen()), 0);
    globals.party_last = 2;
    struct Case {
        std::string keys;
        int mask, result;
    } cases[] = {
        {"+5 tap Down\n+15 tap Return\n", 7, 1},
        {"+5 tap Down\n+15 tap Return\n+15 tap Down\n+15 tap Return\n", 5, 2},  // role 1 may not
        {"+5 tap Up\n+15 tap Return\n", 7, 2},
        {"+5 tap Escape\n", 7, -1},
    };
    for (const Case& c : cases) {
        keys(c.keys);
        EXPECT_EQ(choose_member(36, 64, c.mask), c.result) << c.keys;
    }
}

TEST_F(StatusScreens, TargetPointerStaysOverTheParty) {
    struct Case {
        std::string keys;
        int result;
    } cases[] = {
        {"+5 tap Return\n", 0},
        {"+5 tap Left\n+15 tap Return\n", 0},
        {"+5 tap Right\n+15 tap Right\n+15 tap Right\n+15 tap Return\n", 2},
        {"+5 tap Right\n+15 tap Down\n+15 tap Return\n", 1},
        {"+5 tap Right\n+15 tap Escape\n", -1},
    };
    for (const Case& c : cases) {
        auto before = screen();
        keys(c.keys);
        EXPECT_EQ(choose_target_member(), c.result) << c.keys;
        EXPECT_EQ(changed(before, screen()), 0) << c.keys;  // the screen comes back
    }
    // The pointer stands over the chosen member.
    keys("+5 tap Right\n+15 capture pointer\n+5 tap Escape\n");
    auto before = screen();
    choose_target_member();
    auto s = captured("pointer");
    EXPECT_GT(changed(before, s, 155, 158, 171, 170), 10);
    EXPECT_EQ(changed(before, s, 0, 0, 150, 200), 0);
}

TEST_F(StatusScreens, MainMenuOpensItsScreensAndShowsTheMoney) {
    globals.money = 305;
    // Cancel: the menu and the money box were shown, nothing else happened.
    keys("+5 capture menu\n+5 tap Escape\n");
    main_menu();
    auto s = captured("menu");
    EXPECT_GT(changed(std::vector<uint8_t>(64000, 0), s, 0, 0, 110, 30), 200);
    // The first item opens the status screens.
    keys("+5 tap Return\n+20 capture status\n+5 tap Escape\n");
    main_menu();
    keys("+5 capture one\n+5 tap Escape\n");
    show_status(0);
    EXPECT_EQ(captured("status"), captured("one"));
}

#endif
