// The script interpreter: `run_script` runs a trigger, enter or object
// script to its end in one call; `step_auto_script` executes one step of a
// scene object's auto script per world frame. Operations 0 to 10 and the
// text line are handled here; the rest go to the dispatch table (ops.cpp).
//
// A script table is data, and data can be wrong or hostile: every address
// is read through `script_entry`, which never leaves the table, and every
// loop that a table could make endless is bounded (ScriptLimits below).
#include <bitset>
#include <cstdio>
#include <cstring>

#include "common/script_ops.h"
#include "game/battle/battle.h"
#include "game/core/dialogs.h"
#include "game/core/engine.h"
#include "game/core/objects.h"
#include "game/core/view.h"
#include "game/core/battle_state.h"
#include "game/script/script.h"
#include "game/core/random.h"
#include "game/core/state.h"
#include "game/core/window.h"

namespace zel::game {

int16_t script_succeeded = -1;
int (*battle_routine)(int team, int flee_permission) = run_battle;
bool stepping_auto_script = false;
FILE* script_trace = nullptr;

// The bounds, and why each has its value. None of them is reached by the
// scripts of a working game: they stop only scripts that would never stop.
ScriptLimits script_limits = {
    // Entries that run_script executes without a frame being presented or
    // the keyboard being read. The longest such runs in real scripts are a
    // counted jump (operation 3 takes at most 32,767 passes) around a short
    // body, and an object walking across the whole 2,048-pixel map without
    // drawing (about 1,000 repeats); 2^20 entries covers a counted loop of
    // 32 entries at its largest count and still ends in well under a second.
    1 << 20,
    // Frames presented by one run_script call (nested calls included): one
    // hour of game time at ten frames a second. No story scene holds the
    // player that long without letting them act; a script that does loops
    // forever (a wait inside a jump back to itself, say).
    36000,
    // Immediate jumps in one auto-script step. A counted jump reaches its
    // largest count, 32,767, within that many jumps; a chain that has
    // jumped 65,536 times without executing anything else never advances.
    65536,
    // Nested run_script calls (operation 4, the teleport script, touch
    // triggers of a waiting script). Scripts nest two or three deep; 64
    // keeps the program's stack small and stops a script that calls itself.
    64,
    // Steps of one party walk or carry (operations 63, 68, 112, 122, 123,
    // 151). Each step moves at least 2 pixels across or 1 down, so a walk
    // across the whole map at the slowest speed takes about 2,048 steps;
    // twice that has certainly lost its way.
    4096,
    // Keys taken (dialog pages, answers, menu choices) by one run_script
    // call. A long story scene takes a few hundred, a shop visit inside it
    // a few hundred more; 100,000 is days of play. A script that asks the
    // same question in a circle waits for the player each time and shows
    // no frames, so only this ends it.
    100000,
    // Game time of one run_script call, leaving out the time it waits for
    // the player: one hour, as for the frames. Dissolves, fades and other
    // presentations show many pictures as one operation; the clock bounds
    // a script that repeats them without end as the frames bound cannot.
    3600 * 1000,
};

void report_script_bound(ScriptBound bound, uint16_t address, int object) {
    // Once per address and bound: a stuck auto script meets its bound on
    // every frame.
    constexpr size_t kBounds = 7;
    static std::bitset<65536> told[kBounds];
    static const char* what[kBounds] = {
        "runs on without ever showing a frame",
        "has drawn frames for an hour of game time without ending",
        "jumps in a circle without taking a step",
        "calls scripts nested too deep",
        "walks the party without reaching its target",
        "draws frames in an auto script, which would step it again inside itself",
        "has waited for keys over and over without ending",
    };
    size_t k = size_t(bound);
    if (k >= kBounds || told[k][address]) return;
    told[k][address] = true;
    std::fprintf(stderr, "zel: the script at address %u (object %d) %s; stopped there\n", unsigned(address), object,
                 what[k]);
}

const ScriptEntry& script_entry(uint16_t address) {
    static const ScriptEntry none{};
    if (int32_t(address) > tables.last_script || address >= kScriptEntries) return none;
    return tables.scripts[address];
}

// ---- trace ------------------------------------------------------------------------------

void trace_entry(const char* how, uint16_t address, int object, const ScriptEntry& e) {
    std::fprintf(script_trace, "%s %5u obj %d: %s\n", how, unsigned(address), object,
                 zel::common::format_script_entry(e).c_str());
}

void trace_scene_change(int from, int to) {
    if (script_trace) std::fprintf(script_trace, "scene %d -> %d\n", from, to);
}

// ---- run_script ------------------------------------------------------------------------

static int run_depth = 0;
// Scripts running now, run_script calls and auto steps together. The
// frames, time and keys bounds count from the outermost of them: an auto
// step's operation that draws frames updates the world, which steps other
// objects' auto scripts, whose operations draw too...
static int script_depth = 0;
static uint32_t run_first_frame = 0;                      // frames_presented when the outermost script began
static uint32_t run_first_key = 0;                        // keys_taken then
static uint32_t run_first_ms = 0, run_first_wait_ms = 0;  // the clock and player_wait_ms then

static void enter_script() {
    if (++script_depth > 1) return;
    run_first_frame = frames_presented;
    run_first_key = keys_taken;
    run_first_ms = zel::abi::zel_host_clock();
    run_first_wait_ms = player_wait_ms;
}
static void leave_script() { script_depth--; }

// The entry being executed by the innermost script, for messages that say
// where the game stopped; -1 when no script runs.
static int32_t entry_now = -1;
int32_t running_script_address() { return script_depth > 0 ? entry_now : -1; }
// Entries executed since the player last saw a frame or the keyboard was
// read, by every nested call together: counted per call, a script that
// calls itself twice would do work that doubles with each level of depth.
static int32_t run_entries = 0;
static uint32_t run_seen_frames = 0, run_seen_polls = 0;

bool script_frames_spent() {
    if (script_depth <= 0) return false;
    if (int64_t(frames_presented - run_first_frame) > script_limits.frames_per_script) return true;
    uint32_t ran = zel::abi::zel_host_clock() - run_first_ms - (player_wait_ms - run_first_wait_ms);
    return int64_t(ran) > script_limits.ms_per_script;
}

bool script_keys_spent() {
    return script_depth > 0 && int64_t(keys_taken - run_first_key) > script_limits.keys_per_script;
}

namespace {

// The loop counters live in the scene object records; an object argument
// that is not a scene object index counts in the scratch record.
SceneObject& counter_record(int object) {
    return in_range(object, kSceneObjectsMax + 1) ? buffers.scene_objects[object] : buffers.scene_objects[0];
}

// Operation 4: the script a1 for the script's own object (a2 < 1) or for
// scene object a2.
void call_script(int16_t& object, int16_t a1, int16_t a2) {
    uint16_t t = uint16_t(a1);
    if (a2 < 1) {
        run_script(object, t);
        return;
    }
    int16_t local = int16_t(a2 - scene(globals.current_scene).object_base);
    if (local >= 1 && local <= globals.scene_object_count) run_script(local, t);
}

// True with a chance of 100 - percent in 100: the percent chance of going
// on was missed.
bool chance_missed(int16_t percent) {
    float r = float(random_unit()) * 100.0f;
    return r > float(percent);
}

}  // namespace

namespace {

constexpr int kWordYes = 19;  // the two answers of ask_yes_no: words 19 and 20

// How a script goes on after an entry.
enum class Flow {
    Next,    // run the entry's operation, then the next entry
    Jumped,  // the address is set already
    Stop,    // the script stops; the address is where it resumes
};

// The bounds of a run: entries since the player last saw a frame or was
// asked for a key, frames drawn and keys taken since the outermost call
// began. True, after reporting it, when the entry at `address` is over one.
bool run_bound_reached(uint16_t address, int16_t object) {
    if (frames_presented != run_seen_frames || key_polls != run_seen_polls) {
        run_seen_frames = frames_presented;
        run_seen_polls = key_polls;
        run_entries = 0;
    }
    ScriptBound bound;
    if (++run_entries > script_limits.entries_without_frame) bound = ScriptBound::Entries;
    else if (script_frames_spent()) bound = ScriptBound::Frames;
    else if (script_keys_spent()) bound = ScriptBound::Keys;
    else return false;
    report_script_bound(bound, address, object);
    return true;
}

// Operations 2 and 3 with passes > 0 count their passes in the object's
// trigger counter: every passes-th pass goes on instead of jumping.
bool pass_goes_on(int16_t object, int16_t passes) {
    if (passes == 0) return false;
    int16_t& counter = counter_record(object).trigger_loop;
    counter = int16_t(counter + 1);
    if (counter < passes) return false;
    counter = 0;
    return true;
}

// Operation 5: the dialog ends, and the screen saved under it comes back or
// one world frame is drawn with the presentation effect `brightness`.
void redraw(int16_t brightness, int16_t ticks, int16_t stand) {
    end_dialog();
    if (dialog.screen_saved) {
        restore_screen();
        return;
    }
    map_view.presentation_effect = brightness;
    if (stand != 0) stand_party();
    // The frame's fade-in (after a fade-out) takes `ticks` ticks a step, and
    // 0 counts as 1: the picture never snaps back.
    draw_world_frame(ticks == 0 ? 1 : ticks);
    map_view.presentation_effect = 0;
}

// Operation 7: fights the team; the address the script goes on at.
uint16_t fight(uint16_t address, int16_t team, int16_t lost, int16_t fled) {
    end_dialog();
    int result = battle_routine(team, fled);
    address = next_address(address);
    if (lost != 0 && result == kDefeat) address = uint16_t(lost);
    if (fled != 0 && result == kFled) address = uint16_t(fled);
    return address;
}

// Operation 9: world frames pass, with touch triggers working or not and
// the party walking on the spot or not.
void wait_frames(int16_t frames, int16_t triggers, int16_t walk) {
    end_dialog();
    const int count = frames == 0 ? 1 : frames;
    for (int i = 0; i < count && !script_frames_spent(); i++) {
        if (walk != 0) {
            advance_walk();
            place_party();
        }
        update_world(triggers != 0);
        draw_world_frame(1);
    }
}

// Operation 10: the two-choice question of words 19 and 20, asked until it
// is answered; true for the first choice.
bool first_choice_taken() {
    dialog.page_lines = 0;
    dialog.box_lines = 0;
    int answer;
    while ((answer = ask_two_choices(0, kWordYes)) == -1 && !script_keys_spent()) {
    }
    return answer == 0;
}

// The operations the interpreter runs itself, -1 to 10; the others only
// end the dialog before they run.
Flow run_control(int16_t& object, uint16_t& address, uint16_t& resume, ScriptEntry& e, int16_t& x, int16_t& y) {
    const int16_t a1 = e.arg[0], a2 = e.arg[1], a3 = e.arg[2];
    switch (zel::common::OpCode(e.op)) {
    case zel::common::OpCode::stop: address = resume; return Flow::Stop;
    case zel::common::OpCode::stop_advance: address = next_address(address); return Flow::Stop;
    case zel::common::OpCode::stop_repeat:
    case zel::common::OpCode::jump:
        if (pass_goes_on(object, a2)) return Flow::Next;
        address = uint16_t(a1);
        return zel::common::OpCode(e.op) == zel::common::OpCode::stop_repeat ? Flow::Stop : Flow::Jumped;
    case zel::common::OpCode::call: call_script(object, a1, a2); return Flow::Next;
    case zel::common::OpCode::redraw: redraw(a1, a2, a3); return Flow::Next;
    case zel::common::OpCode::random_branch:
        if (!chance_missed(a1)) return Flow::Next;
        if (a2 == 0) return Flow::Stop;  // stays on this entry
        address = uint16_t(a2);
        return Flow::Jumped;
    case zel::common::OpCode::battle: address = fight(address, a1, a2, a3); return Flow::Jumped;
    case zel::common::OpCode::set_resume: resume = next_address(address); return Flow::Next;
    case zel::common::OpCode::wait_frames: wait_frames(a1, a2, a3); return Flow::Next;
    case zel::common::OpCode::ask_yes_no:
        if (!first_choice_taken()) return Flow::Next;
        address = uint16_t(a1);
        return Flow::Jumped;
    case zel::common::OpCode::text: show_text_line(a1, x, y); return Flow::Next;
    default:
        if (e.op >= zel::common::kFirstRoutineOp && e.op <= zel::common::kLastScriptOp) end_dialog();
        return Flow::Next;
    }
}

}  // namespace

void run_script(int16_t& object, uint16_t& address) {
    script_succeeded = -1;
    if (run_depth >= script_limits.call_depth) {
        report_script_bound(ScriptBound::CallDepth, address, object);
        return;
    }
    struct Nest {
        bool was_auto = stepping_auto_script;
        int32_t was_entry = entry_now;
        Nest() {
            run_depth++;
            enter_script();
            stepping_auto_script = false;
        }
        ~Nest() {
            run_depth--;
            leave_script();
            stepping_auto_script = was_auto;
            entry_now = was_entry;
        }
    } nest;

    if (run_depth == 1) run_entries = 0;
    uint16_t resume = address;
    reset_dialog_state();
    int16_t x = dialog.text_x, y = dialog.text_y;  // the line position of the text line

    while (address != 0 && int32_t(address) <= tables.last_script) {
        if (run_bound_reached(address, object)) {
            address = resume;
            break;
        }
        // A copy: operations may change their operands, not the table.
        ScriptEntry e = script_entry(address);
        entry_now = address;
        if (script_trace) trace_entry("run", address, object, e);
        const Flow flow = run_control(object, address, resume, e, x, y);
        if (flow == Flow::Stop) break;
        if (flow == Flow::Next) {
            execute_operation(object, address, e.op, e.arg[0], e.arg[1], e.arg[2]);
            address = next_address(address);
        }
    }
    end_dialog();
}

// ---- step_auto_script -------------------------------------------------------------------

namespace {

// How an auto script's step goes on after an entry.
enum class AutoFlow {
    Stay,     // the step ends; the address stays where it is
    Jumped,   // the address is set; the same step goes on there
    Advance,  // the step ends on the next entry
};

// One entry of an auto step. The control operations count their passes in
// the object's auto counter: 2 and 9 wait in place, 3 jumps within the step.
AutoFlow auto_step(int16_t& object, uint16_t& address, int16_t& counter, ScriptEntry& e) {
    int16_t& a1 = e.arg[0];
    int16_t& a2 = e.arg[1];
    int16_t& a3 = e.arg[2];
    switch (zel::common::OpCode(e.op)) {
    case zel::common::OpCode::stop: return AutoFlow::Stay;
    case zel::common::OpCode::stop_repeat:
        if (a2 == 0 || (counter = int16_t(counter + 1)) < a2) {
            address = uint16_t(a1);
            return AutoFlow::Stay;
        }
        counter = 0;
        return AutoFlow::Advance;
    case zel::common::OpCode::jump:
        if (a2 != 0 && (counter = int16_t(counter + 1)) >= a2) {
            counter = 0;
            return AutoFlow::Advance;
        }
        address = uint16_t(a1);
        return AutoFlow::Jumped;
    case zel::common::OpCode::call: call_script(object, a1, a2); return AutoFlow::Advance;
    case zel::common::OpCode::random_branch:
        if (!chance_missed(a1)) return AutoFlow::Advance;
        if (a2 == 0) return AutoFlow::Stay;
        address = uint16_t(a2);
        return AutoFlow::Jumped;
    case zel::common::OpCode::wait_frames:
        counter = int16_t(counter + 1);
        if (counter < a1) return AutoFlow::Stay;
        counter = 0;
        return AutoFlow::Advance;
    default:
        if (e.op >= zel::common::kFirstRoutineOp) execute_operation(object, address, e.op, a1, a2, a3);
        return AutoFlow::Advance;
    }
}

}  // namespace

void step_auto_script(int16_t& object, uint16_t& address) {
    // An operation that draws frames (a fade, a camera move, a party walk)
    // updates the world, and so steps every object's auto script again. Its
    // own object is still on that operation, which would run again inside
    // itself, and again, until the stack gave out. An object whose step is
    // under way waits instead; scripts that work never get here, as they
    // would never end.
    static std::bitset<kSceneObjectsMax + 1> busy;
    const bool own_record = in_range(object, kSceneObjectsMax + 1);
    if (own_record && busy[size_t(object)]) {
        report_script_bound(ScriptBound::AutoReentry, address, object);
        return;
    }
    struct Auto {
        bool was = stepping_auto_script;
        int32_t was_entry = entry_now;
        int index;
        Auto(int i) : index(i) {
            stepping_auto_script = true;
            enter_script();
            if (index >= 0) busy[size_t(index)] = true;
        }
        ~Auto() {
            stepping_auto_script = was;
            entry_now = was_entry;
            leave_script();
            if (index >= 0) busy[size_t(index)] = false;
        }
    } auto_mode(own_record ? object : -1);
    int16_t& counter = counter_record(object).auto_loop;

    for (int32_t jumps = 0;; jumps++) {
        if (jumps > script_limits.auto_jumps) {
            report_script_bound(ScriptBound::AutoJumps, address, object);
            return;
        }
        ScriptEntry e = script_entry(address);
        entry_now = address;
        // Objects without an auto script step entry 0, a stop, every frame:
        // not worth a line.
        if (script_trace && (address != 0 || e.op != 0)) trace_entry("auto", address, object, e);

        switch (auto_step(object, address, counter, e)) {
        case AutoFlow::Stay: return;
        case AutoFlow::Jumped: continue;
        case AutoFlow::Advance: address = next_address(address); return;
        }
    }
}

}  // namespace zel::game
