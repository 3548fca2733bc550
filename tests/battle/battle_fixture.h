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
constexpr uint8_t kBackground = 0x90;          // the battle field, all one colour
inline uint8_t enemy_colour(int enemy, int frame) { return uint8_t(0x10 * (2 + enemy) + frame); }
inline uint8_t pose_colour(int pose) { return uint8_t(0xC0 + pose); }
constexpr uint8_t kEffectColour = 0xA5;

inline void write_file(const fs::path& p, const std::vector<uint8_t>& bytes) {
    std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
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
        if (zg::H.abc < 0) zg::H.abc = zg::open_game_file("ABC.MKF", false);
        if (zg::H.f < 0) zg::H.f = zg::open_game_file("F.MKF", false);
        ASSERT_GE(zg::H.abc, 0);
        ASSERT_GE(zg::H.f, 0);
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
        write_file(folder_ + "/ABC.MKF", zc::mkf_build(enemies));
        write_file(folder_ + "/F.MKF", zc::mkf_build(fighters));
        write_file(folder_ + "/FIRE.MKF", zc::mkf_build(effects));
        write_file(folder_ + "/FBP.MKF", zc::mkf_build({packed(field)}));
    }

    // A party of three (roles 0..2), two enemy kinds as objects 5 and 7,
    // team 1 = (5, 7), the enemy position table, battle field 0, no keys.
    void SetUp() override {
        DialogTest::SetUp();
        if (IsSkipped()) return;
        using namespace zg;
        // Keys released by an earlier test are seen as released once.
        eng::ReadKey(key_states);
        eng::ReadKey(key_states);
        std::memset(&BT, 0, sizeof BT);
        std::memset(T.roles, 0, sizeof T.roles);
        std::memset(T.enemy_bytes, 0, sizeof T.enemy_bytes);
        std::memset(T.team_bytes, 0, sizeof T.team_bytes);
        std::memset(T.field_bytes, 0, sizeof T.field_bytes);
        std::memset(T.objects, 0, sizeof T.objects);
        std::memset(T.learning, 0, sizeof T.learning);
        std::memset(W.party, 0, sizeof W.party);
        std::memset(W.poison, 0, sizeof W.poison);
        std::memset(W.effects, 0, sizeof W.effects);
        std::memset(W.experience, 0, sizeof W.experience);
        std::memset(W.inventory, 0, sizeof W.inventory);
        G.party_last = 2;
        G.battle_field = 0;
        G.battle_music = 0;
        G.money = 0;
        G.reload_flags = 0;
        G.in_battle = false;
        for (int m = 0; m < 3; m++) {
            W.party[m].role = int16_t(m);
            role_attr(m, 1) = int16_t(m);     // fighter sprite
            role_attr(m, 3) = int16_t(60 + m);
            role_attr(m, 6) = 1;              // level
            role_attr(m, 7) = 100, role_attr(m, 9) = 100;  // HP
            role_attr(m, 8) = 20, role_attr(m, 10) = 20;   // MP
            role_attr(m, 17) = 30;            // attack
            role_attr(m, 19) = 10;            // defence
            role_attr(m, 20) = 10 + m;        // dexterity
            role_attr(m, 21) = 10;            // flee
        }
        for (int k = 0; k < 5; k++)
            for (int i = 0; i < 5; i++)
                T.enemy_positions[k * 5 + i] = Point16{int16_t(40 + 50 * i), int16_t(100 + 2 * i)};
        set_enemy(0, 40);
        set_enemy(1, 60);
        object(5).w[0] = 0;
        object(7).w[0] = 1;
        T.teams[1] = EnemyTeam{{5, 7, -1, -1, -1}};
        seed_random(1);
    }

    static void set_enemy(int n, int hp) {
        zg::EnemyRecord& r = zg::T.enemies[n];
        r = zg::EnemyRecord{};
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
