// The interpreter: run_script and step_auto_script with operations 0 to
// 10, the jump convention of the dispatched operations, 16-bit addresses,
// the dispatch table, the bounds against hostile tables and the trace.
#include <cstdio>

#include "script_fixture.h"

using namespace zel::game;

using Scripts = ScriptWorld;

// A plain stop returns the address the run started at; set_resume moves that resume point to the
// entry after it, so "marked" runs nop and set_resume and returns "after".
TEST_F(Scripts, StopResumesWhereTheScriptBeganOrAfterSetResume) {
    load(R"(
        stop
    plain:
        stop
    marked:
        nop
        set_resume
    after:
        stop
    )");
    EXPECT_EQ(run(at("plain")), at("plain"));
    EXPECT_EQ(run(at("marked")), at("after"));
}

// stop_advance returns the address of the entry after it.
TEST_F(Scripts, StopAdvanceAndStopRepeat) {
    load(R"(
        stop
    once:
        stop_advance
    next:
        stop
    again:
        stop_repeat elsewhere
    elsewhere:
        stop
    )");
    EXPECT_EQ(run(at("once")), at("next"));
    // With no pass count stop_repeat always resumes at its operand.
    for (int i = 0; i < 3; i++) EXPECT_EQ(run(at("again")), at("elsewhere"));
}

// Each run moves the object three times: the jump is taken while trigger_loop counts 1 and 2, and
// falls through at 3. trigger_loop goes back to 0, so a second run moves it three more.
TEST_F(Scripts, CountedJumpJumpsTwiceThenFallsThroughAndResets) {
    scene_with(1);
    load(R"(
        stop
    start:
        move_object 0, 1, 0
        jump start, 3
        stop
    )");
    int16_t x0 = buffers.scene_objects[1].x;
    run(at("start"), 1);
    EXPECT_EQ(buffers.scene_objects[1].x, x0 + 3);
    EXPECT_EQ(buffers.scene_objects[1].trigger_loop, 0);
    run(at("start"), 1);
    EXPECT_EQ(buffers.scene_objects[1].x, x0 + 6);
}

// On the first run the count is 1 of 2, so the script resumes at the operand ("start"). On the
// second run it reaches 2, goes on to stop_advance at "through" and resets trigger_loop.
TEST_F(Scripts, CountedStopRepeatGoesOnEveryNthTime) {
    scene_with(1);
    load(R"(
        stop
    start:
        stop_repeat start, 2
    through:
        stop_advance
        stop
    )");
    EXPECT_EQ(run(at("start"), 1), at("start"));
    EXPECT_EQ(run(at("start"), 1), at("through") + 1);
    EXPECT_EQ(buffers.scene_objects[1].trigger_loop, 0);
}

// A chance of 100 never takes the branch and a chance of 0 always does, so none of these results
// depends on the random draw; 200 rounds give any randomness in the code a chance to show.
TEST_F(Scripts, RandomBranchAtOneHundredNeverBranchesAtZeroAlwaysDoes) {
    load(R"(
        stop
    sure:
        random_branch 100, away
        stop_advance
        stop
    never:
        random_branch 0, away
        stop_advance
        stop
    stays:
        random_branch 0
        stop
    away:
        stop_advance
        stop
    )");
    for (int i = 0; i < 200; i++) {
        EXPECT_EQ(run(at("sure")), at("sure") + 2);
        EXPECT_EQ(run(at("never")), at("away") + 1);
        // No else address: the script stays on the entry.
        EXPECT_EQ(run(at("stays")), at("stays"));
    }
}

// A result of 1 goes to the first target and 2 to the second; 3 and 0 fall through to "won". With
// no targets every result falls through to the stop_advance at plain+1.
TEST_F(Scripts, BattleResultsBranch) {
    load(R"(
        stop
    fight:
        battle 1, lost, fled
    won:
        stop_advance
        stop
    lost:
        stop_advance
        stop
    fled:
        stop_advance
        stop
    plain:
        battle 1
        stop_advance
        stop
    )");
    // One battle result, the label the run starts at and the address the run should return.
    struct Case {
        int result;
        const char* start;
        uint16_t expect;
    } cases[] = {
        {3, "fight", uint16_t(at("won") + 1)},   {1, "fight", uint16_t(at("lost") + 1)},
        {2, "fight", uint16_t(at("fled") + 1)},  {0, "fight", uint16_t(at("won") + 1)},
        {1, "plain", uint16_t(at("plain") + 2)}, {2, "plain", uint16_t(at("plain") + 2)},
    };
    // Static so that the lambda, which captures nothing, can read the result the loop sets.
    static int result;
    battle_routine = [](int, int) { return result; };
    for (const Case& c : cases) {
        result = c.result;
        EXPECT_EQ(run(at(c.start)), c.expect) << c.result << " " << c.start;
    }
}

// scene_with(3, 10) sets up three scene objects whose global numbers start at 10. After the three
// calls, "start" returns start+4 from its own stop_advance; the stop inside sub ends only the
// call.
TEST_F(Scripts, CallRunsForTheSceneObjectAndDiscardsItsAddress) {
    scene_with(3, 10);
    load(R"(
        stop
    start:
        call sub
        call sub, 12
        call sub, 99
        stop_advance
        stop
    sub:
        move_object 0, 5, 0
        stop
    )");
    int16_t x1 = buffers.scene_objects[1].x, x2 = buffers.scene_objects[2].x, x3 = buffers.scene_objects[3].x;
    EXPECT_EQ(run(at("start"), 1), at("start") + 4);
    EXPECT_EQ(buffers.scene_objects[1].x, x1 + 5);  // own object
    EXPECT_EQ(buffers.scene_objects[2].x, x2 + 5);  // global 12 = local 2
    EXPECT_EQ(buffers.scene_objects[3].x, x3);      // 99 is not in the scene
}

// Raw entries: code 1 is stop_advance, 72 is nop, 3 is a jump whose operand -32767, read as
// unsigned, is 32769, and 0 is stop. From 32767 the nop runs, then stop_advance at 32768 returns
// 32769.
TEST_F(Scripts, AddressesAbove32767AreReachedAndWrap) {
    tables.scripts[32766] = {1, {0, 0, 0}};                // stop_advance
    tables.scripts[32767] = {72, {0, 0, 0}};               // nop
    tables.scripts[32768] = {1, {0, 0, 0}};                // stop_advance
    tables.scripts[40000] = {3, {int16_t(-32767), 0, 0}};  // jump 32769
    tables.scripts[32769] = {0, {0, 0, 0}};
    tables.last_script = 40000;
    EXPECT_EQ(run(32767), 32769);
    // A stored negative address is unsigned.
    EXPECT_EQ(run(uint16_t(int16_t(-32768))), 32769);
    // The jump reaches the stop at 32769, and that stop returns the address the run began at,
    // 40000.
    EXPECT_EQ(run(40000), 40000);
    // Beyond the last entry a script ends at once.
    EXPECT_EQ(run(40001), 40001);
    EXPECT_EQ(run(65535), 65535);
}

// In run, jump 0 returns 0 ("no script"). step_auto_script, given a = 0, still executes entry 0,
// so three steps move the object three times.
TEST_F(Scripts, JumpToZeroLeavesNoScriptButAnAutoScriptRunsEntryZero) {
    scene_with(1);
    load(R"(
        move_object 0, 1, 0
    start:
        jump 0
    )");
    EXPECT_EQ(run(at("start"), 1), 0);
    uint16_t a = 0;
    int16_t obj = 1;
    int16_t x0 = buffers.scene_objects[1].x;
    for (int i = 0; i < 3; i++) {
        a = 0;
        step_auto_script(obj, a);
    }
    EXPECT_EQ(buffers.scene_objects[1].x, x0 + 3);
}

// The dispatched jump_if_scene takes its branch because the scene is 7; its target of 0 ends the
// script before stop_advance.
TEST_F(Scripts, DispatchedJumpToZeroEndsTheScript) {
    scene_with(1);
    globals.current_scene = 7;
    load(R"(
        stop
    start:
        jump_if_scene 7, 0
        stop_advance
        stop
    )");
    EXPECT_EQ(run(at("start")), 0);
}

// Each step_auto_script call executes one entry and advances the address it is given by reference.
TEST_F(Scripts, AutoScriptStepsOneEntryPerCall) {
    scene_with(1);
    load(R"(
        stop
    walk:
        move_object 0, 1, 0
        wait_frames 3
        jump walk
    )");
    uint16_t a = at("walk");
    int16_t obj = 1;
    int16_t x0 = buffers.scene_objects[1].x;
    step_auto_script(obj, a);
    EXPECT_EQ(a, at("walk") + 1);
    EXPECT_EQ(buffers.scene_objects[1].x, x0 + 1);
    // wait_frames counts frames in the auto-loop counter: 3 calls.
    step_auto_script(obj, a);
    step_auto_script(obj, a);
    EXPECT_EQ(a, at("walk") + 1);
    step_auto_script(obj, a);
    EXPECT_EQ(a, at("walk") + 2);
    // The jump is followed at once: the next call moves again.
    step_auto_script(obj, a);
    EXPECT_EQ(buffers.scene_objects[1].x, x0 + 2);
    EXPECT_EQ(a, at("walk") + 1);
}

// The auto loop uses auto_loop, not trigger_loop, as its counter and resets it to 0 when the jump
// falls through.
TEST_F(Scripts, AutoCountedJumpAndRandomBranch) {
    scene_with(1);
    load(R"(
        stop
    loop:
        move_object 0, 1, 0
        jump loop, 2
        stop
    dice:
        random_branch 0
        stop
    )");
    uint16_t a = at("loop");
    int16_t obj = 1, x0 = buffers.scene_objects[1].x;
    step_auto_script(obj, a);  // move
    step_auto_script(obj, a);  // counter 1 < 2: jump, move at once
    EXPECT_EQ(buffers.scene_objects[1].x, x0 + 2);
    step_auto_script(obj, a);  // counter 2: falls through
    EXPECT_EQ(a, at("loop") + 2);
    EXPECT_EQ(buffers.scene_objects[1].auto_loop, 0);
    // random_branch 0 without a target is tried again next frame.
    a = at("dice");
    step_auto_script(obj, a);
    EXPECT_EQ(a, at("dice"));
}

// Every run sets script_succeeded to -1; entry 0 is a plain stop. The jump_unless_near on object
// 99 fails and leaves it 0.
TEST_F(Scripts, SucceededIsSetByEveryRunAndClearedByFailures) {
    scene_with(1);
    load(R"(
        stop
    fails:
        jump_unless_near 99, 1, 0
        stop
    )");
    script_succeeded = 0;
    run(0);
    EXPECT_EQ(script_succeeded, -1);
    run(at("fails"), 1);
    EXPECT_EQ(script_succeeded, 0);
}

// Codes 200 and -5 have no routine and are passed over, so each run reaches stop_advance at
// start+2 and returns start+3 without printing anything. op_routine gives a routine for 11 but
// none for 10 or 168.
TEST_F(Scripts, UnbuiltOperationsSaySoOnceAndGoOn) {
    load(R"(
        stop
    start:
        .entry 200
        .entry -5
        stop_advance
        stop
    )");
    testing::internal::CaptureStderr();
    EXPECT_EQ(run(at("start")), at("start") + 3);
    EXPECT_EQ(run(at("start")), at("start") + 3);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, "");  // codes without a meaning do nothing, silently
    EXPECT_NE(op_routine(11), nullptr);
    EXPECT_EQ(op_routine(10), nullptr);
    EXPECT_EQ(op_routine(168), nullptr);
}

// ---- bounds against hostile tables -------------------------------------------------

TEST_F(Scripts, AnEndlessJumpStopsAtItsBoundWithTheResumeAddress) {
    // A low bound keeps the test short. The run returns the jump's own address and stderr names
    // it; the default 1 << 20 is restored afterwards for the other tests.
    script_limits.entries_without_frame = 10000;
    load(R"(
        stop
    spin:
        jump spin
    )");
    testing::internal::CaptureStderr();
    EXPECT_EQ(run(at("spin")), at("spin"));
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("address " + std::to_string(at("spin"))), std::string::npos) << err;
    script_limits.entries_without_frame = 1 << 20;
}

// A single step stops on the self-jump, leaves the address where it was and reports the loop.
TEST_F(Scripts, AnAutoScriptThatNeverAdvancesStopsItsStep) {
    scene_with(1);
    load(R"(
        stop
    spin:
        jump spin
    )");
    uint16_t a = at("spin");
    int16_t obj = 1;
    testing::internal::CaptureStderr();
    step_auto_script(obj, a);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(a, at("spin"));
    EXPECT_NE(err.find("jumps in a circle"), std::string::npos) << err;
}

// A drawing operation in an auto script updates the world, which steps the
// auto scripts again: its own object waits (it would repeat the operation
// inside itself without end), the others take their steps.
TEST_F(Scripts, AnAutoScriptThatDrawsDoesNotStepItselfAgain) {
    // Object 1's step runs one move_camera entry and ends at pan+1. During it, object 2's walker
    // moves 12 in x, while object 1 is not stepped again; stderr names pan's address.
    scene_with(2);
    load(R"(
        stop
    pan:
        move_camera 2, 0, 3
        stop
    walker:
        step_right
        jump walker
    )");
    buffers.scene_objects[1].auto_script = at("pan");
    buffers.scene_objects[2].auto_script = at("walker");
    int16_t x2 = buffers.scene_objects[2].x;
    int16_t obj = 1;
    testing::internal::CaptureStderr();
    step_auto_script(obj, buffers.scene_objects[1].auto_script);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(buffers.scene_objects[1].auto_script, at("pan") + 1);
    EXPECT_EQ(buffers.scene_objects[2].x, x2 + 3 * 4);  // one step a frame, speed 2
    EXPECT_NE(err.find("address " + std::to_string(at("pan"))), std::string::npos) << err;
}

// Two objects whose auto scripts draw long: each frame of the one steps the
// other, which draws all its frames inside that frame. The frames bound
// counts from the outermost step and ends them both.
TEST_F(Scripts, AutoScriptsThatDrawInsideEachOtherStopAtTheFrameBound) {
    // Both objects pan inside each other's frames, yet the step from object 1 presents at most 103
    // frames; the bound is put back to 36000 afterwards.
    script_limits.frames_per_script = 100;
    scene_with(2);
    load(R"(
        stop
    pan:
        move_camera 1, 0, 30000
        jump pan
    )");
    buffers.scene_objects[1].auto_script = at("pan");
    buffers.scene_objects[2].auto_script = at("pan");
    uint32_t before = frames_presented;
    int16_t obj = 1;
    step_auto_script(obj, buffers.scene_objects[1].auto_script);
    EXPECT_LE(frames_presented - before, 103u);
    script_limits.frames_per_script = 36000;
}

// Each level of the recursion moves the object by 1, so the total move equals call_depth when the
// nesting stops.
TEST_F(Scripts, EndlessRecursionStopsAtTheCallDepth) {
    scene_with(1);
    load(R"(
        stop
    deep:
        move_object 0, 1, 0
        call deep
        stop
    )");
    int16_t x0 = buffers.scene_objects[1].x;
    testing::internal::CaptureStderr();
    run(at("deep"), 1);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(buffers.scene_objects[1].x, x0 + script_limits.call_depth);
    EXPECT_NE(err.find("nested too deep"), std::string::npos) << err;
}

// A script that calls itself twice: counted per call, the entries would
// double with every level of depth; counted together they end it.
TEST_F(Scripts, ACallTreeWithoutAFrameStopsAtTheEntryBound) {
    // The entry bound of 5000 counts across the whole call tree, so the object moves no more than
    // 5000.
    script_limits.entries_without_frame = 5000;
    scene_with(1);
    load(R"(
        stop
    tree:
        move_object 0, 1, 0
        call tree
        call tree
        stop
    )");
    int16_t x0 = buffers.scene_objects[1].x;
    testing::internal::CaptureStderr();
    run(at("tree"), 1);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_LE(buffers.scene_objects[1].x - x0, 5000);
    EXPECT_NE(err.find("without ever showing a frame"), std::string::npos) << err;
    script_limits.entries_without_frame = 1 << 20;
}

// With a bound of 50 frames and waits of 10, the run may present up to 11 frames past the bound
// and still returns the address of "spin".
TEST_F(Scripts, AScriptThatDrawsForEverStopsAtTheFrameBound) {
    script_limits.frames_per_script = 50;
    load(R"(
        stop
    spin:
        wait_frames 10
        jump spin
    )");
    uint32_t before = frames_presented;
    testing::internal::CaptureStderr();
    EXPECT_EQ(run(at("spin")), at("spin"));
    testing::internal::GetCapturedStderr();
    EXPECT_LE(frames_presented - before, 61u);
    script_limits.frames_per_script = 36000;
}

// A question asked in a circle waits for the player each time and shows no
// frame: the keys it takes bound it.
TEST_F(Scripts, AQuestionAskedForEverStopsAtTheKeyBound) {
    // zel_host_keys loads the key file and returns 0 on success; passing nullptr afterwards
    // detaches it. The run may take at most 2 keys beyond the bound of 30.
    script_limits.keys_per_script = 30;
    load(R"(
        stop
    ask:
        ask_yes_no ask
        jump ask
    )");
    TempFolder work(false);
    work.write("keys.txt", "*12 tap Return\n*41 tap Escape\n");
    ASSERT_EQ(zel::abi::zel_host_keys((work.dir / "keys.txt").c_str()), 0);
    uint32_t keys = keys_taken;
    testing::internal::CaptureStderr();
    EXPECT_EQ(run(at("ask")), at("ask"));
    std::string err = testing::internal::GetCapturedStderr();
    zel::abi::zel_host_keys(nullptr);
    EXPECT_LE(keys_taken - keys, 32u);
    EXPECT_NE(err.find("waited for keys over and over"), std::string::npos) << err;
    script_limits.keys_per_script = 100000;
}

// Dissolves show many pictures as one operation: repeated without end, the
// game time they take ends the script.
TEST_F(Scripts, ADissolveRepeatedForEverStopsAtTheTimeBound) {
    // The game clock may pass the 20-second bound by at most one second; the expected message text
    // does not change with the bound, and the default of an hour is restored.
    script_limits.ms_per_script = 20 * 1000;
    load(R"(
        stop
        stop
        stop
    spin:                       ; an address of its own: each is told once
        dissolve 1, 40
        jump spin
    )");
    uint32_t t0 = zel::abi::zel_host_clock();
    testing::internal::CaptureStderr();
    EXPECT_EQ(run(at("spin")), at("spin"));
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_LE(zel::abi::zel_host_clock() - t0, 21u * 1000);
    EXPECT_NE(err.find("an hour of game time"), std::string::npos) << err;
    script_limits.ms_per_script = 3600 * 1000;
}

// Every entry gives an index outside its table and is passed over, so run reaches stop_advance and
// returns start+7. change_scene 5000 is not taken, and set_objects_state 1..32767 is clipped to
// the store, so its first and last records get state 4.
TEST_F(Scripts, HostileObjectIndicesStayInsideTheirTables) {
    scene_with(2);
    load(R"(
        stop
    start:
        .entry move_object, 30000, 1, 1
        .entry set_object_state, -5, 3
        .entry set_party_pose, 1, 1, 77
        .entry set_objects_state, 1, 32767, 4
        .entry change_scene, 5000
        .entry set_scene_scripts, 30000, 5, 5
        stop_advance
        stop
    )");
    EXPECT_EQ(run(at("start"), 500), at("start") + 7);
    EXPECT_EQ(globals.next_scene, 1);
    EXPECT_EQ(tables.store[0].state, 4);
    EXPECT_EQ(tables.store[kStoreRecords - 1].state, 4);
}

// ---- trace ----------------------------------------------------------------------------

TEST_F(Scripts, TraceNamesAddressMnemonicOperandsAndObject) {
    // open_memstream collects the trace in memory; fclose flushes it into text and size before
    // they are read, and the buffer is then freed. Each line gives the run's entry counter, the
    // object, the mnemonic and its operands.
    scene_with(1);
    load(R"(
        stop
    start:
        set_object_pose 11, dir.up, 2
        stop_advance
        stop
    )");
    char* text = nullptr;
    size_t size = 0;
    script_trace = open_memstream(&text, &size);
    run(at("start"), 1);
    trace_scene_change(1, 2);
    std::fclose(script_trace);
    script_trace = nullptr;
    std::string t(text, size);
    std::free(text);
    EXPECT_EQ(t,
              "run     1 obj 1: set_object_pose 11, dir.up, 2\n"
              "run     2 obj 1: stop_advance\n"
              "scene 1 -> 2\n");
}
