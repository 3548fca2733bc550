// The one dispatch table of script operations 11 to 167, and the
// dispatcher that every operation goes through.
#include <iterator>

#include "common/script_ops.h"
#include "game/script/ops.h"
#include "game/script/ops_show.h"
#include "game/script/ops_text.h"
#include "game/core/state.h"
#include "game/core/window.h"

namespace zel::game {

namespace {

// Indexed by code - zel::common::kFirstScriptOp, like the list itself.
#define ZG_IF_NO_ROUTINE_control(...) __VA_ARGS__
#define ZG_IF_NO_ROUTINE_scene(...)
#define ZG_IF_NO_ROUTINE_party(...)
#define ZG_IF_NO_ROUTINE_text(...)
#define ZG_IF_NO_ROUTINE_show(...)
#define ZG_IF_NO_ROUTINE_battle(...)
#define ZG_OP_ROUTINE(code, mnemonic, family, ...) \
    ZG_IF_ROUTINE_##family(op_##mnemonic) ZG_IF_NO_ROUTINE_##family(nullptr),
#define ZG_OP_HAS_ROUTINE(code, mnemonic, family, ...) ZG_IF_ROUTINE_##family(true) ZG_IF_NO_ROUTINE_##family(false),
constexpr ScriptOpFn kRoutines[] = {ZEL_SCRIPT_OPS(ZG_OP_ROUTINE)};
constexpr bool kHasRoutine[] = {ZEL_SCRIPT_OPS(ZG_OP_HAS_ROUTINE)};
#undef ZG_OP_ROUTINE
#undef ZG_OP_HAS_ROUTINE

// Every code from 11 on has its routine, the interpreter's own codes none.
// With the list's codes running once each in order (common/script_ops.h),
// each operation has exactly one routine.
constexpr bool routines_cover_the_operations() {
    for (int code = zel::common::kFirstScriptOp; code <= kLastOp; code++)
        if (kHasRoutine[code - zel::common::kFirstScriptOp] != (code >= zel::common::kFirstRoutineOp)) return false;
    return true;
}
static_assert(std::size(kRoutines) == zel::common::kScriptOpCount);
static_assert(routines_cover_the_operations(), "codes 11..167 need a routine each, codes below 11 none");

}  // namespace

int16_t subject_role = 0;

ScriptOpFn op_routine(int code) {
    if (code < zel::common::kFirstScriptOp || code > kLastOp) return nullptr;
    return kRoutines[code - zel::common::kFirstScriptOp];
}

void execute_operation(int16_t& object, uint16_t& address, int16_t& op, int16_t& a1, int16_t& a2, int16_t& a3) {
    yield_while_paused();
    if (op < zel::common::kFirstRoutineOp) return;
    subject_role = in_range(object, kPartySlots) ? working.party[object].role : int16_t(0);
    // Codes above 167 mean nothing.
    if (ScriptOpFn routine = op_routine(op)) routine(object, address, a1, a2, a3);
}

// ---- helpers of the families ----------------------------------------------------------

SceneObject* scene_object(int local) {
    if (local < 1 || local > globals.scene_object_count || local > kSceneObjectsMax) return nullptr;
    return &buffers.scene_objects[local];
}

int local_object(int operand, int own) {
    int local = operand > 0 ? operand - scene(globals.current_scene).object_base : own;
    return scene_object(local) ? local : 0;
}

SceneObject* object_or_store(int operand, int own) {
    if (int local = local_object(operand, own)) return &buffers.scene_objects[local];
    // Store records are numbered from 1.
    if (operand > 0 && operand <= kStoreRecords) return &tables.store[operand - 1];
    return nullptr;
}

}  // namespace zel::game
