// Scripts written into the script table by a battle test, at addresses
// far above the demo's own, and a battle fixture that has set itself up.
#pragma once
#include "battle_fixture.h"

#include <initializer_list>

namespace battle_test {

// Writes the entries (a stop is added) and returns their address.
inline uint16_t script(std::initializer_list<zg::ScriptEntry> entries) {
    static int next = 40000;
    if (next + int(entries.size()) + 1 >= zg::kScriptEntries) next = 40000;
    uint16_t at = uint16_t(next);
    for (const zg::ScriptEntry& e : entries) zg::T.scripts[next++] = e;
    zg::T.scripts[next++] = zg::ScriptEntry{};
    zg::T.last_script = std::max<int32_t>(zg::T.last_script, next - 1);
    return at;
}

inline zg::ScriptEntry op(int code, int a1 = 0, int a2 = 0, int a3 = 0) {
    return zg::ScriptEntry{int16_t(code), {int16_t(a1), int16_t(a2), int16_t(a3)}};
}

// A battle against team 1 (enemy slots 0 and 1), set up and on the screen.
class InBattle : public BattleTest {
protected:
    void SetUp() override {
        BattleTest::SetUp();
        if (IsSkipped()) return;
        // No magic of the demo's is learned when a victory ends a test.
        std::memset(zg::T.learning, 0, sizeof zg::T.learning);
        start(1);
    }
    void TearDown() override {
        zg::end_battle(zg::kNoBattle);
        BattleTest::TearDown();
    }
    // Another team in place of the first.
    void start(int team) {
        zg::set_up_battle(team, 1);
        zg::show_battle_field();
        zg::load_ui_pool();
        for (int s = 0; s < zg::kEnemySlots; s++) zg::BT.enemy_hp_before[s] = zg::enemy(s).hp;
    }
};

}  // namespace battle_test
