// A small world for tests of the interpreter and the movement code: the
// engine headless, the tables cleared, scripts assembled from source, and a
// scene of a few objects on an open map.
#pragma once
#include <cstring>
#include <string>

#include "game/battle/battle.h"
#include "game/script/ops.h"
#include "game/script/script.h"
#include "game/core/engine.h"
#include "game/shell/shell.h"
#include "game/core/state.h"
#include "game_fixture.h"
#include "tools/zasm.h"

class ScriptWorld : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        if (form_) return;
        ZelHostConfig c = {};
        c.headless = 1;
        ASSERT_EQ(zel::abi::zel_host_open(&c), 0) << zel::abi::zel_host_error();
        form_ = zel::abi::zel_form_create("test");
        ASSERT_NE(form_, nullptr);
        ASSERT_EQ(zel::abi::SetMode(form_), 0);
        ASSERT_EQ(zel::abi::InitInput(nullptr, form_), 0);
        zel::abi::settimer();
    }

    void SetUp() override {
        using namespace zel::game;
        std::memset(static_cast<void*>(&tables), 0, sizeof tables);
        std::memset(static_cast<void*>(&working), 0, sizeof working);
        std::memset(static_cast<void*>(&buffers), 0, sizeof buffers);
        std::memset(static_cast<void*>(&globals), 0, sizeof globals);
        globals.chase_factor = 1;
        globals.party_screen_x = 160;
        globals.party_screen_y = 112;
        globals.current_scene = globals.next_scene = 1;
        globals.loaded_map = -1;
        battle_routine = run_battle;
        script_trace = nullptr;
        tables.last_script = -1;
    }

    // Assembles the source into the script table from entry 0 and returns
    // the address of a label.
    void load(const std::string& source) {
        zel::tools::AsmResult r = zel::tools::assemble({{"test.zs", source}});
        ASSERT_TRUE(r.ok()) << r.errors[0].text();
        ASSERT_LE(r.entries.size(), size_t(zel::game::kScriptEntries));
        for (size_t i = 0; i < r.entries.size(); i++) zel::game::tables.scripts[i] = r.entries[i];
        zel::game::tables.last_script = int32_t(r.entries.size()) - 1;
        labels_ = r.labels;
    }
    uint16_t at(const std::string& label) {
        auto it = labels_.find(label);
        EXPECT_NE(it, labels_.end()) << label;
        return it == labels_.end() ? 0 : uint16_t(it->second);
    }

    // Scene 1 holds `n` objects, store records base + 1 .. base + n.
    void scene_with(int n, int base = 10) {
        using namespace zel::game;
        tables.store_count = 200;
        tables.scenes[1].object_base = int16_t(base);
        tables.scenes[2].object_base = int16_t(base + n);
        globals.scene_object_count = int16_t(n);
        for (int i = 1; i <= n; i++) {
            SceneObject& o = buffers.scene_objects[i];
            o = {};
            o.state = 1;
            o.x = int16_t(400 + 32 * i);
            o.y = 300;
        }
    }

    // The party's leader stands at world (x, y).
    void party_at(int x, int y) {
        using namespace zel::game;
        globals.viewport_x = int16_t(x - globals.party_screen_x);
        globals.viewport_y = int16_t(y - globals.party_screen_y);
        globals.party_x = int16_t(x);
        globals.party_y = int16_t(y);
    }

    uint16_t run(uint16_t address, int16_t object = 0) {
        zel::game::run_script(object, address);
        return address;
    }

    std::map<std::string, uint32_t> labels_;
    static inline void* form_ = nullptr;
};
