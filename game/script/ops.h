// Script operations 11 to 167: one dispatch table (ops.cpp) over routines
// kept in files by family:
//   ops_scene.cpp   scenes, scene objects and party movement
//   ops_party.cpp   the party, its attributes, items, money and shops
//   ops_text.cpp    dialog layouts (ops_text.h)
//   ops_battle.cpp  battle
//   ops_show.cpp    presentation, sound and general
// The list of operations (common/script_op_list.h) names each routine,
// op_<mnemonic>, and its family; the routines are declared here from it.
#pragma once
#include <cstdint>

#include "common/script_ops.h"
#include "game/core/state.h"
#include "game/script/script.h"

namespace zel::game {

// Every operation takes the dispatcher's arguments by reference: the
// running script's object argument and address, and the entry's operands
// (some operations change their own operands for the rest of the entry).
//
// Flow: an operation jumps to t by storing t - 1 in `address`, and repeats
// itself on the next step by subtracting 1; the interpreter then advances
// the address by one (with 16-bit wrap).
using ScriptOpFn = void (*)(int16_t& object, uint16_t& address, int16_t& a1, int16_t& a2, int16_t& a3);
inline void jump_to(uint16_t& address, int16_t target) { address = uint16_t(uint16_t(target) - 1); }
inline void repeat_entry(uint16_t& address) { address = uint16_t(address - 1); }

constexpr int kLastOp = zel::common::kLastScriptOp;

// ZG_IF_ROUTINE_<family>(...) keeps its arguments for the families that
// have a routine and drops them for control, which the interpreter runs.
#define ZG_IF_ROUTINE_control(...)
#define ZG_IF_ROUTINE_scene(...) __VA_ARGS__
#define ZG_IF_ROUTINE_party(...) __VA_ARGS__
#define ZG_IF_ROUTINE_text(...) __VA_ARGS__
#define ZG_IF_ROUTINE_show(...) __VA_ARGS__
#define ZG_IF_ROUTINE_battle(...) __VA_ARGS__

#define ZG_DECLARE_OP_ROUTINE(code, mnemonic, family, ...) \
    ZG_IF_ROUTINE_##family(                                \
        void op_##mnemonic(int16_t& object, uint16_t& address, int16_t& a1, int16_t& a2, int16_t& a3);)
ZEL_SCRIPT_OPS(ZG_DECLARE_OP_ROUTINE)
#undef ZG_DECLARE_OP_ROUTINE

// The routine of an operation code, nullptr for the codes the interpreter
// runs itself and for codes without an operation.
ScriptOpFn op_routine(int code);

// The role of party member `object` when the object argument is a party
// slot, else role 0: what operations on "the member" act on. Set by the
// dispatcher for each operation.
extern int16_t subject_role;

// ---- helpers the families share ---------------------------------------------------

// An object operand: a global store number when positive, the script's own
// object when 0 or less. Returns the scene-local index, or 0 when the
// object is not in the current scene.
int local_object(int operand, int own);
// The working record of a scene-local index (1..count), else nullptr.
SceneObject* scene_object(int local);
// The record an operation marked "store" changes: the scene's working copy
// when the object is in the scene, else its store record; nullptr when the
// number names neither.
SceneObject* object_or_store(int operand, int own);

// The movement routines of the scene family that the world and the
// interpreter share.
// Steps an object: moves it by the step signs of its direction times the
// speed (twice across), then shows its next animation frame.
void step_object(SceneObject& o, int speed);

}  // namespace zel::game
