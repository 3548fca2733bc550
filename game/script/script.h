// The event-script interpreter: the trigger interpreter (`run_script`,
// which runs a script to its end in one call), the auto-script stepper
// (`step_auto_script`, one step of a scene object's script per world
// frame) and the dispatcher of operations 11 and above
// (`execute_operation`, game/script/ops.cpp).
//
// A script address is an entry index read as an unsigned 16-bit number;
// 0 means "no script". Holders keep it in a uint16_t field (scene, scene
// object, object record...), which the interpreter updates in place.
#pragma once
#include <cstdint>
#include <cstdio>

#include "game/core/state.h"
#include "game/core/upper_layer.h"
#include "game/core/window.h"

namespace zel::game {

// Runs the script at `address` to its end and writes the address to resume
// at back into `address`. `object` is the script's object argument (a
// scene-local object index, a party or enemy slot, or a parameter).
void run_script(int16_t& object, uint16_t& address);
// Executes one step of an auto script and leaves the next step's address.
void step_auto_script(int16_t& object, uint16_t& address);
// Operations 11 and above; for 10 and below it only yields.
void execute_operation(int16_t& object, uint16_t& address, int16_t& op, int16_t& a1, int16_t& a2, int16_t& a3);

// Operation 7 fights through this: run_battle, unless a test puts a
// battle of its own in its place.
extern int (*battle_routine)(int team, int flee_permission);

// The entry at an address; a zero entry (a stop) beyond the loaded table.
const ScriptEntry& script_entry(uint16_t address);
inline uint16_t next_address(uint16_t a) { return uint16_t(a + 1); }

// Whether the running operation was reached from `step_auto_script` (one
// step per frame) rather than from `run_script` (to the end, no frames of
// its own).
extern bool stepping_auto_script;

// Bounds that keep a hostile script table from hanging the game. Each is
// explained where it is set (interpreter.cpp); tests and the fuzz target
// may lower them.
struct ScriptLimits {
    int32_t entries_without_frame;  // run_script entries between two frames
    int32_t frames_per_script;      // frames drawn by one run_script call
    int32_t auto_jumps;             // immediate jumps in one auto step
    int32_t call_depth;             // nested run_script calls
    int32_t walk_steps;             // steps of one party walk or carry
    int32_t keys_per_script;        // keys taken by one run_script call
    int32_t ms_per_script;          // game time of one run_script call, waits for the player left out
};
extern ScriptLimits script_limits;
// The running script has drawn all the frames it may; loops that draw
// frames inside one operation end early then.
bool script_frames_spent();
// The address of the entry the innermost running script executes; -1 when
// no script runs.
int32_t running_script_address();
// The running script has taken all the keys it may.
bool script_keys_spent();
enum class ScriptBound { Entries, Frames, AutoJumps, CallDepth, WalkSteps, AutoReentry, Keys };
// Says once per bound and address that a script was stopped by a bound.
void report_script_bound(ScriptBound bound, uint16_t address, int object);

// The script trace of `zel --trace-scripts`: each entry executed and each
// scene change, one line each. Off (null) unless asked for.
extern FILE* script_trace;
void trace_entry(const char* how, uint16_t address, int object, const ScriptEntry& e);
void trace_scene_change(int from, int to);

}  // namespace zel::game
