// Scripts written into the script table by a battle test, at addresses
// far above the demo's own, and a battle fixture that has set itself up.
#pragma once
#include "battle_fixture.h"

#include <initializer_list>

namespace battle_test {

// Writes the entries (a stop is added) and returns their address.
inline uint16_t script(std::initializer_list<zel::game::ScriptEntry> entries) {
    static int next = 40000;
    if (next + int(entries.size()) + 1 >= zel::game::kScriptEntries) next = 40000;
    uint16_t at = uint16_t(next);
    for (const zel::game::ScriptEntry& e : entries) zel::game::tables.scripts[next++] = e;
    zel::game::tables.scripts[next++] = zel::game::ScriptEntry{};
    zel::game::tables.last_script = std::max<int32_t>(zel::game::tables.last_script, next - 1);
    return at;
}

inline zel::game::ScriptEntry op(int code, int a1 = 0, int a2 = 0, int a3 = 0) {
    return zel::game::ScriptEntry{int16_t(code), {int16_t(a1), int16_t(a2), int16_t(a3)}};
}

// A battle against team 1 (enemy slots 0 and 1), set up and on the screen.
class InBattle : public BattleTest {
  protected:
    void SetUp() override {
        BattleTest::SetUp();
        if (IsSkipped()) return;
        // No magic of the demo's is learned when a victory ends a test.
        std::memset(zel::game::tables.learning, 0, sizeof zel::game::tables.learning);
        start(1);
    }
    void TearDown() override {
        zel::game::end_battle(zel::game::kNoBattle);
        BattleTest::TearDown();
    }
    // Another team in place of the first.
    void start(int team) {
        zel::game::set_up_battle(team, 1);
        zel::game::show_battle_field();
        zel::game::load_ui_pool();
        for (int s = 0; s < zel::game::kEnemySlots; s++)
            zel::game::battle_state.enemy_hp_before[s] = zel::game::enemy(s).hp;
    }
};

}  // namespace battle_test
