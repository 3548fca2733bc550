// The one dispatch table of script operations 11 to 167, and the
// dispatcher that every operation goes through.
#include <array>
#include <bitset>
#include <cstdio>

#include "common/script_ops.h"
#include "game/script/ops.h"
#include "game/script/ops_battle.h"
#include "game/script/ops_party.h"
#include "game/script/ops_scene.h"
#include "game/script/ops_show.h"
#include "game/script/ops_text.h"
#include "game/core/state.h"
#include "game/core/window.h"

namespace zg {

namespace {

constexpr int kFirstDispatched = 11;

std::array<ScriptOpFn, kLastOp + 1> build_table() {
    std::array<ScriptOpFn, kLastOp + 1> t{};
    auto add = [&](const ScriptOpEntry* family, int n) {
        for (int i = 0; i < n; i++) t[size_t(family[i].code)] = family[i].fn;
    };
    add(scene_ops, kSceneOps);
    add(party_ops, kPartyOps);
    add(text_ops, kTextOps);
    add(show_ops, kShowOps);
    add(battle_ops, kBattleOps);
    return t;
}

}  // namespace

int16_t subject_role = 0;

ScriptOpFn op_routine(int code) {
    // Built on first use: the families' tables are initialised by then.
    static const std::array<ScriptOpFn, kLastOp + 1> table = build_table();
    if (code < kFirstDispatched || code > kLastOp) return nullptr;
    return table[size_t(code)];
}

void execute_operation(int16_t& object, uint16_t& address, int16_t& op, int16_t& a1, int16_t& a2, int16_t& a3) {
    yield_while_paused();
    if (op <= 10) return;
    subject_role = in_range(object, kPartySlots) ? W.party[object].role : int16_t(0);
    if (ScriptOpFn routine = op_routine(op)) {
        routine(object, address, a1, a2, a3);
        return;
    }
    // Codes above 167 mean nothing; known operations not built yet say so.
    static std::bitset<kLastOp + 1> told;
    if (op > kLastOp || told[size_t(op)]) return;
    told[size_t(op)] = true;
    const zc::ScriptOp* info = zc::find_script_op(op);
    std::fprintf(stderr, "zel: script operation %d (%s) is not built yet; skipped\n", op,
                 info ? info->mnemonic : "?");
}

// ---- helpers of the families ----------------------------------------------------------

SceneObject* scene_object(int local) {
    if (local < 1 || local > G.scene_object_count || local > kSceneObjectsMax) return nullptr;
    return &B.scene_objects[local];
}

int local_object(int operand, int own) {
    int local = operand > 0 ? operand - scene(G.current_scene).object_base : own;
    return scene_object(local) ? local : 0;
}

SceneObject* object_or_store(int operand, int own) {
    if (int local = local_object(operand, own)) return &B.scene_objects[local];
    // Store records are numbered from 1.
    if (operand > 0 && operand <= kStoreRecords) return &T.store[operand - 1];
    return nullptr;
}

}  // namespace zg
