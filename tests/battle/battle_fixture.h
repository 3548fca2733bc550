// Battles run in this process against the engine library, headless, as
// the dialog tests run (the demo game gives the interface sprites, the
// words and the palette); the battle's own archives (enemy and fighter
// sprites, a battle field, an effect) are made here, each frame one flat
// colour so that a test can tell what shows where.
#pragma once
#include "dialogs/dialog_fixture.h"

#include "common/mkf.h"
#include "sprite_fixture.h"
#include "game/battle/battle.h"
#include "game/battle/frames.h"
#include "game/core/battle_state.h"
#include "game/core/dialogs.h"
#include "game/core/archives.h"
#include "game/core/engine.h"
#include "game/core/view.h"
#include "game/core/random.h"
#include "game/shell/world.h"
#include "game/core/state.h"
#include "tools/blockpack.h"
#include "tools/sprite_codec.h"

namespace fs = std::filesystem;

namespace battle_test {

// Colours of the fixture's sprites.
constexpr uint8_t kBackground = 0x90;  // the battle field, all one colour
inline uint8_t enemy_colour(int enemy, int frame) { return uint8_t(0x10 * (2 + enemy) + frame); }
inline uint8_t pose_colour(int pose) { return uint8_t(0xC0 + pose); }
constexpr uint8_t kEffectColour = 0xA5;

inline void write_file(const fs::path& p, const std::vector<uint8_t>& bytes) {
    std::ofstream(p, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

class BattleTest : public DialogTest {
  protected:
    static void SetUpTestSuite() {
        DialogTest::SetUpTestSuite();
        if (folder_.empty()) {
            char tmpl[] = "/tmp/zel-battle-XXXXXX";
            folder_ = mkdtemp(tmpl);
            std::atexit([] {
                std::error_code ec;
                fs::remove_all(folder_, ec);
            });
            make_archives();
        }
        ASSERT_EQ(chdir(folder_.c_str()), 0);
        if (zel::game::handles.abc < 0) zel::game::handles.abc = zel::game::open_game_file("ABC.MKF", false);
        if (zel::game::handles.f < 0) zel::game::handles.f = zel::game::open_game_file("F.MKF", false);
        ASSERT_GE(zel::game::handles.abc, 0);
        ASSERT_GE(zel::game::handles.f, 0);
    }

    // Enemy n has frames 0..5 of 20 + 4n by 24 + 4n pixels; fighter set n
    // has poses 0..10 of 16 x 32; one battle field; effect 0 has 4 frames.
    static void make_archives() {
        std::vector<std::vector<uint8_t>> enemies, fighters, effects;
        for (int n = 0; n < 3; n++) {
            std::vector<std::vector<uint8_t>> frames;
            for (int f = 0; f < 6; f++) frames.push_back(flat_sprite(20 + 4 * n, 24 + 4 * n, enemy_colour(n, f)));
            enemies.push_back(packed(sprite_set(frames)));
        }
        for (int n = 0; n < 12; n++) {
            std::vector<std::vector<uint8_t>> frames;
            for (int p = 0; p <= 10; p++) frames.push_back(flat_sprite(16, 32, pose_colour(p)));
            fighters.push_back(packed(sprite_set(frames)));
        }
        std::vector<std::vector<uint8_t>> fx;
        for (int f = 0; f < 4; f++) fx.push_back(flat_sprite(10, 10, uint8_t(kEffectColour + f)));
        effects.push_back(packed(sprite_set(fx)));
        std::vector<uint8_t> field(64000, kBackground);
        write_file(folder_ + "/ABC.MKF", zel::common::mkf_build(enemies));
        write_file(folder_ + "/F.MKF", zel::common::mkf_build(fighters));
        write_file(folder_ + "/FIRE.MKF", zel::common::mkf_build(effects));
        write_file(folder_ + "/FBP.MKF", zel::common::mkf_build({packed(field)}));
    }

    // A party of three (roles 0..2), two enemy kinds as objects 5 and 7,
    // team 1 = (5, 7), the enemy position table, battle field 0, no keys.
    void SetUp() override {
        DialogTest::SetUp();
        if (IsSkipped()) return;
        using namespace zel::game;
        // Keys released by an earlier test are seen as released once.
        zel::abi::ReadKey(key_states);
        zel::abi::ReadKey(key_states);
        std::memset(&battle_state, 0, sizeof battle_state);
        std::memset(tables.roles, 0, sizeof tables.roles);
        std::memset(tables.enemy_bytes, 0, sizeof tables.enemy_bytes);
        std::memset(tables.team_bytes, 0, sizeof tables.team_bytes);
        std::memset(tables.field_bytes, 0, sizeof tables.field_bytes);
        std::memset(tables.objects, 0, sizeof tables.objects);
        std::memset(tables.learning, 0, sizeof tables.learning);
        std::memset(working.party, 0, sizeof working.party);
        std::memset(working.poison, 0, sizeof working.poison);
        std::memset(working.effects, 0, sizeof working.effects);
        std::memset(working.experience, 0, sizeof working.experience);
        std::memset(working.inventory, 0, sizeof working.inventory);
        globals.party_last = 2;
        globals.battle_field = 0;
        globals.battle_music = 0;
        globals.money = 0;
        globals.reload_flags = 0;
        globals.in_battle = false;
        for (int m = 0; m < 3; m++) {
            working.party[m].role = int16_t(m);
            role_attr(m, 1) = int16_t(m);  // fighter sprite
            role_attr(m, 3) = int16_t(60 + m);
            role_attr(m, 6) = 1;                           // level
            role_attr(m, 7) = 100, role_attr(m, 9) = 100;  // HP
            role_attr(m, 8) = 20, role_attr(m, 10) = 20;   // MP
            role_attr(m, 17) = 30;                         // attack
            role_attr(m, 19) = 10;                         // defence
            role_attr(m, 20) = 10 + m;                     // dexterity
            role_attr(m, 21) = 10;                         // flee
        }
        for (int k = 0; k < 5; k++)
            for (int i = 0; i < 5; i++)
                tables.enemy_positions[k * 5 + i] = Point16{int16_t(40 + 50 * i), int16_t(100 + 2 * i)};
        set_enemy(0, 40);
        set_enemy(1, 60);
        object(5).w[0] = 0;
        object(7).w[0] = 1;
        tables.teams[1] = EnemyTeam{{5, 7, -1, -1, -1}};
        seed_random(1);
    }

    static void set_enemy(int n, int hp) {
        zel::game::EnemyRecord& r = zel::game::tables.enemies[n];
        r = zel::game::EnemyRecord{};
        r.idle_frames = 3;
        r.idle_period = 2;
        r.hp = int16_t(hp);
        r.experience = 10;
        r.money = 7;
        r.level = 1;
        r.attack = 5;
        r.defence = 2;
        r.dexterity = 4;
        r.physical_divisor = 2;
    }

    static inline std::string folder_;
};

}  // namespace battle_test
