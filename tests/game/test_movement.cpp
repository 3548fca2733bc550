// Scene objects, movement and triggers (the world update, touch triggers,
// pushing the party aside, the search and its reach, the party's walk),
// and the scene and movement operations of scripts, on a small open map.
#include <cstdlib>

#include "game/core/archives.h"
#include "script_fixture.h"
#include "tools/blockpack.h"

using namespace zel::game;

namespace {

class Movement : public ScriptWorld {
  protected:
    void SetUp() override {
        ScriptWorld::SetUp();
        map_view = MapView{};
        scene_with(3);
        party_at(400, 300);
        globals.party_direction = 3;
        step_phase = leader_frame_offset = follower_frame_offset = 0;
    }

    // Blocks the map cell that holds world (x, y).
    static void block(int x, int y) {
        int16_t h = 0, cx = int16_t(x), cy = int16_t(y);
        zel::abi::exrij(&h, &cx, &cy);
        buffers.map[512 * cy + 8 * cx + 4 * h + 1] |= 0x20;
    }
    static SceneObject& obj(int i) { return buffers.scene_objects[i]; }
    // A trigger script that marks that it ran: object 3 (global 13) moves.
    void marker_script() {
        load(R"(
            stop
        touched:
            move_object 13, 0, 1
            stop
        )");
    }
};

}  // namespace

// ---- sprites --------------------------------------------------------------------------

TEST_F(Movement, ObjectsWithTheSameSpriteShareOneDecodedSet) {
    TempFolder tmp;
    // Sets of 1 and 2 frames: offsets in words, then a 1x1 sprite each.
    std::vector<uint8_t> one = le16s({2, 0, 1, 1, 0, 0}), two = le16s({3, 5, 0, 1, 1, 0, 0});
    auto pack = [](const std::vector<uint8_t>& v) { return zel::tools::compress_block(v.data(), v.size()); };
    tmp.write("MGO.MKF", zel::common::mkf_build({{}, pack(one), pack(two)}));
    handles.mgo = open_game_file("MGO.MKF", false);
    obj(1).sprite = 1;
    obj(2).sprite = 2;
    obj(3).sprite = 1;
    load_object_sprites();
    close_game_file(handles.mgo);
    EXPECT_EQ(obj(1).sprite_offset, 0);
    EXPECT_EQ(obj(3).sprite_offset, 0);
    EXPECT_EQ(obj(2).sprite_offset, 6);  // after the first set's six words
    EXPECT_EQ(scene_sprite_words, 6 + 7);
    EXPECT_EQ(obj(1).sprite_frames, 1);
    EXPECT_EQ(obj(2).sprite_frames, 2);
}

// ---- the world update ---------------------------------------------------------------

TEST_F(Movement, AHiddenObjectComesBackOnlyOffScreen) {
    obj(1).state = -1;
    obj(1).countdown = 1;
    obj(1).frame = 2;
    update_world(true);
    EXPECT_EQ(obj(1).countdown, 0);
    EXPECT_EQ(obj(1).state, -1);  // still on screen
    obj(1).x = int16_t(globals.viewport_x + 321);
    update_world(true);
    EXPECT_EQ(obj(1).state, 1);
    EXPECT_EQ(obj(1).frame, 0);
    // The edges themselves count as on screen.
    obj(2).state = -2;
    obj(2).x = int16_t(globals.viewport_x + 320);
    obj(2).y = int16_t(globals.viewport_y + 220);
    update_world(true);
    EXPECT_EQ(obj(2).state, -2);
    obj(2).y = int16_t(globals.viewport_y - 1);
    update_world(true);
    EXPECT_EQ(obj(2).state, 2);
}

TEST_F(Movement, TouchTriggersFireWithinTheirModesDistance) {
    marker_script();
    struct Case {
        int mode, dx, dy;
        bool fires;
    } cases[] = {{4, 15, 0, true}, {4, 16, 0, false}, {4, 0, 7, true},  {4, 0, 8, false},
                 {5, 47, 0, true}, {5, 48, 0, false}, {3, 0, 0, false}, {6, 79, 0, true}};
    for (const Case& c : cases) {
        obj(1) = {};
        obj(1).state = 1;
        obj(1).trigger_mode = int16_t(c.mode);
        obj(1).trigger_script = at("touched");
        obj(1).x = int16_t(globals.party_x + c.dx);
        obj(1).y = int16_t(globals.party_y + c.dy);
        obj(3).y = 300;
        party_step_x = 1;
        party_step_y = 1;
        update_world(true);
        EXPECT_EQ(obj(3).y, c.fires ? 301 : 300) << c.mode << " " << c.dx << "," << c.dy;
        EXPECT_EQ(party_step_x, c.fires ? 0 : 1);  // the step is cancelled
    }
    // Without triggers, or with a countdown running, nothing fires.
    obj(3).y = 300;
    obj(1).x = globals.party_x;
    obj(1).y = globals.party_y;
    update_world(false);
    EXPECT_EQ(obj(3).y, 300);
    obj(1).countdown = 3;
    update_world(true);
    EXPECT_EQ(obj(3).y, 300);
}

TEST_F(Movement, ATouchedFigureTurnsToTheParty) {
    marker_script();
    obj(1).trigger_mode = 5;
    obj(1).trigger_script = at("touched");
    obj(1).frames_per_direction = 3;
    obj(1).frame = 2;
    obj(1).direction = 0;
    obj(1).x = int16_t(globals.party_x - 20);
    obj(1).y = int16_t(globals.party_y - 10);  // the party is down-right of it
    uint32_t frames = frames_presented;
    update_world(true);
    EXPECT_EQ(obj(1).direction, 3);
    EXPECT_EQ(obj(1).frame, 0);
    EXPECT_EQ(frames_presented, frames + 1);  // shown turned before its script
    EXPECT_EQ(obj(3).y, 301);
}

TEST_F(Movement, ABlockingObjectPushesThePartyToTheFirstFreeSide) {
    obj(1).state = 2;
    obj(1).sprite = 1;
    obj(1).direction = 0;
    obj(1).x = int16_t(globals.party_x + 4);
    obj(1).y = int16_t(globals.party_y + 2);  // distance 8
    // Direction 1 (up-left) is blocked; direction 2 (up-right) is free.
    block(globals.party_x - 16, globals.party_y - 8);
    update_world(true);
    EXPECT_EQ(globals.party_x, 416);
    EXPECT_EQ(globals.party_y, 292);
    EXPECT_EQ(globals.viewport_x, 416 - 160);
    EXPECT_EQ(map_view.prev_viewport_x, 400 - 160);

    // Every side blocked: the party stays under it.
    party_at(400, 300);
    obj(1).x = 404;
    obj(1).y = 302;
    for (int d = 0; d < 4; d++) block(400 + step_x(d), 300 + step_y(d));
    update_world(true);
    EXPECT_EQ(globals.party_x, 400);
    EXPECT_EQ(globals.party_y, 300);
    // An object without a sprite, or one that does not block, pushes nothing.
    std::memset(buffers.map, 0, sizeof buffers.map);
    obj(1).sprite = 0;
    update_world(true);
    EXPECT_EQ(globals.party_x, 400);
}

TEST_F(Movement, TheChaseCountdownRestoresTheFactor) {
    globals.chase_factor = 0;
    globals.chase_frames = 2;
    update_world(false);
    EXPECT_EQ(globals.chase_factor, 0);
    update_world(false);
    EXPECT_EQ(globals.chase_factor, 1);
    EXPECT_EQ(globals.chase_frames, 0);
}

// ---- the search ------------------------------------------------------------------------

TEST_F(Movement, TheSearchReachesAsFarAsTheTriggerMode) {
    // Two steps ahead (cell 4 of the search) only modes 2 and 3 reach; the
    // party's own cell is searched first.
    for (int mode = 0; mode <= 4; mode++) {
        obj(1) = {};
        obj(1).state = 1;
        obj(1).trigger_mode = int16_t(mode);
        obj(1).x = int16_t(globals.party_x + 2 * step_x(3));
        obj(1).y = int16_t(globals.party_y + 2 * step_y(3));
        EXPECT_EQ(find_object_in_front(globals.party_x, globals.party_y, 3), mode == 2 || mode == 3 ? 1 : -1) << mode;
    }
    obj(2).state = 2;
    obj(2).trigger_mode = 1;
    obj(2).x = globals.party_x;
    obj(2).y = globals.party_y;
    obj(1).trigger_mode = 3;
    EXPECT_EQ(find_object_in_front(globals.party_x, globals.party_y, 3), 2);
    // One step ahead mode 1 reaches; hidden objects are never found.
    obj(2).state = 0;
    obj(3).state = 1;
    obj(3).trigger_mode = 1;
    obj(3).x = int16_t(globals.party_x + step_x(3));
    obj(3).y = int16_t(globals.party_y + step_y(3));
    EXPECT_EQ(find_object_in_front(globals.party_x, globals.party_y, 3), 3);
    obj(3).state = -1;
    EXPECT_EQ(find_object_in_front(globals.party_x, globals.party_y, 3), 1);
}

TEST_F(Movement, TheSearchTurnsOnlyAFigureShowingAWalkingFrame) {
    marker_script();
    obj(1).trigger_mode = 1;
    obj(1).trigger_script = at("touched");
    obj(1).x = int16_t(globals.party_x + step_x(3));
    obj(1).y = int16_t(globals.party_y + step_y(3));
    obj(1).frames_per_direction = 3;
    obj(1).frame = 11;  // below 12: turned to face the party
    obj(1).direction = 3;
    search();
    EXPECT_EQ(obj(1).direction, 1);
    EXPECT_EQ(obj(1).frame, 0);
    EXPECT_EQ(working.party[0].frame, 9);
    EXPECT_EQ(obj(3).y, 301);
    obj(1).frame = 12;  // a frame of its own (an open chest, say): left alone
    obj(1).direction = 3;
    search();
    EXPECT_EQ(obj(1).direction, 3);
    EXPECT_EQ(obj(1).frame, 12);
    EXPECT_EQ(obj(3).y, 302);
}

// ---- party movement -----------------------------------------------------------------------

TEST_F(Movement, TheWalkAdvancesItsPhasesAndTheTrail) {
    globals.party_last = 2;
    working.party[1].role = 1;
    working.party[2].role = 2;
    role_attr(2, 64) = 4;
    prev_party_x = 400;
    prev_party_y = 300;
    working.trail[0] = {390, 295, 3};
    working.trail[1] = {380, 290, 3};
    working.trail[2] = {370, 285, 2};
    globals.viewport_x = int16_t(globals.viewport_x + 16);  // the step the view took
    globals.viewport_y = int16_t(globals.viewport_y + 8);
    lay_out_party();
    EXPECT_EQ(step_phase, 1);
    EXPECT_EQ(leader_frame_offset, 1);
    EXPECT_EQ(follower_frame_offset, 2);
    EXPECT_EQ(working.trail[0].x, 400);
    EXPECT_EQ(working.trail[1].x, 390);  // shifted
    EXPECT_EQ(working.party[0].frame, 3 * 3 + 1);
    // Member 1 one step behind trail record 1, member 2 beside it.
    EXPECT_EQ(working.party[1].x, 390 - globals.viewport_x - 16);
    EXPECT_EQ(working.party[1].y, 295 - globals.viewport_y - 8);
    EXPECT_EQ(working.party[1].frame, 2 + 3 * 3);
    EXPECT_EQ(working.party[2].x, 390 - globals.viewport_x - 16);  // odd direction: to the left
    EXPECT_EQ(working.party[2].y, 295 - globals.viewport_y + 8);
    EXPECT_EQ(working.party[2].frame, 1 + 4 * 3);  // a four-frame walker shows the phase
    // Held by the edge: the party marks time.
    prev_party_x = int16_t(globals.viewport_x + globals.party_screen_x);
    prev_party_y = int16_t(globals.viewport_y + globals.party_screen_y);
    lay_out_party();
    EXPECT_EQ(step_phase, 2);
    EXPECT_EQ(leader_frame_offset, 0);
    stand_party();
    EXPECT_EQ(step_phase, 0);
    EXPECT_EQ(working.party[0].frame, 9);
}

TEST_F(Movement, FollowersWalkTheTrailBehindTheMembers) {
    globals.party_last = 0;
    globals.follower_count = 2;
    follower_frame_offset = 1;
    for (int i = 0; i < 5; i++) working.trail[i] = {int16_t(400 - 16 * i), int16_t(300 - 8 * i), 3};
    place_party();
    // Follower j stands on trail record j + 2.
    EXPECT_EQ(working.party[1].x, 400 - 48 - globals.viewport_x);
    EXPECT_EQ(working.party[2].x, 400 - 64 - globals.viewport_x);
    EXPECT_EQ(working.party[2].y, 300 - 32 - globals.viewport_y);
    EXPECT_EQ(working.party[2].frame, 10);
}

// ---- scene and movement operations --------------------------------------------------------

TEST_F(Movement, AWalkToTheObjectsOwnPlaceEndsAtOnce) {
    obj(1).x = 32 * 12 + 16;
    obj(1).y = 16 * 20 + 8;
    obj(1).frame = 2;
    obj(1).frames_per_direction = 3;
    load(R"(
        stop
    walk:
        walk_to 12, 20, 1
        stop_advance
        stop
    )");
    uint16_t a = at("walk");
    int16_t self = 1;
    step_auto_script(self, a);
    EXPECT_EQ(a, at("walk") + 1);
    EXPECT_EQ(obj(1).frame, 0);
}

TEST_F(Movement, AWalkRunByRunScriptRepeatsWithoutDrawing) {
    load(R"(
        stop
    walk:
        walk_to 20, 25, 1
        stop_advance
        stop
    )");
    uint32_t frames = frames_presented;
    EXPECT_EQ(run(at("walk"), 1), at("walk") + 2);
    EXPECT_EQ(obj(1).x, 32 * 20 + 16);
    EXPECT_EQ(obj(1).y, 16 * 25 + 8);
    EXPECT_EQ(frames_presented, frames);
    // In an auto script the same walk takes a step a frame.
    obj(2).x = 400;
    obj(2).y = 300;
    uint16_t a = at("walk");
    int16_t self = 2;
    step_auto_script(self, a);
    EXPECT_EQ(a, at("walk"));
    EXPECT_EQ(obj(2).x, 406);
    EXPECT_EQ(obj(2).y, 303);
}

TEST_F(Movement, AlternateWalkersMoveOnAlternateFrames) {
    load(R"(
        stop
    walk:
        walk_to_alternate 30, 30
    )");
    for (int i = 1; i <= 2; i++) obj(i).x = 400, obj(i).y = 300;
    for (int parity = 0; parity < 2; parity++) {
        globals.frame_parity = int16_t(parity);
        for (int16_t i = 1; i <= 2; i++) {
            uint16_t a = at("walk");
            int16_t x = obj(i).x;
            step_auto_script(i, a);
            EXPECT_EQ(obj(i).x != x, i % 2 == parity) << "object " << i << " parity " << parity;
        }
    }
}

TEST_F(Movement, OperationsOnObjectsNearThePartyAndInFront) {
    load(R"(
        stop
    near:
        jump_unless_in_front 11, 0, far
        stop_advance
        stop
    far:
        stop_advance
        stop
    near2:
        jump_unless_in_front 11, 2, far
        stop_advance
        stop
    place:
        place_in_front 12, 2
        stop_advance
        stop
    place_test:
        place_in_front 12, 2, far
        stop_advance
        stop
    )");
    // Range 0: within 16 of the spot before the party; the mode is kept.
    obj(1).trigger_mode = 1;
    obj(1).x = int16_t(globals.party_x + step_x(3) + 10);
    obj(1).y = int16_t(globals.party_y + step_y(3) + 2);
    EXPECT_EQ(run(at("near")), at("near") + 2);
    EXPECT_EQ(obj(1).trigger_mode, 1);
    obj(1).x = int16_t(obj(1).x + 2);  // 12 + 4 = 16: out of range
    EXPECT_EQ(run(at("near")), at("far") + 1);
    EXPECT_EQ(script_succeeded, 0);
    // Range 2 reaches 80 and sets the trigger mode to 7.
    obj(1).x = int16_t(obj(1).x + 40);
    EXPECT_EQ(run(at("near2")), at("near2") + 2);
    EXPECT_EQ(obj(1).trigger_mode, 7);

    // place_in_front without a target does not test the map...
    block(globals.party_x + step_x(3), globals.party_y + step_y(3));
    EXPECT_EQ(run(at("place")), at("place") + 2);
    EXPECT_EQ(obj(2).x, globals.party_x + step_x(3));
    EXPECT_EQ(obj(2).state, 2);
    // ... with one it does, and jumps when blocked.
    obj(2).x = 0;
    EXPECT_EQ(run(at("place_test")), at("far") + 1);
    EXPECT_EQ(obj(2).x, 0);
    // An object outside the scene fails, and a failed place without a
    // target jumps to 0: the script ends there.
    load(R"(
        stop
    place:
        place_in_front 99, 2
        stop_advance
        stop
    )");
    EXPECT_EQ(run(at("place")), 0);
}

TEST_F(Movement, StatesOfARangeOfObjectsInTheStoreOrTheScene) {
    load(R"(
        stop
    store:
        set_objects_state 5, 12, 7
        stop
    scene:
        set_objects_state 12, 13, 4
        stop
    )");
    run(at("store"));
    // The first object is not in the scene: store records 5..12 change,
    // records 11 and 12 of the current scene with them, but not the scene.
    for (int n = 5; n <= 12; n++) EXPECT_EQ(tables.store[n - 1].state, 7) << n;
    EXPECT_EQ(tables.store[12].state, 0);
    EXPECT_EQ(obj(1).state, 1);
    EXPECT_EQ(obj(2).state, 1);
    run(at("scene"));
    EXPECT_EQ(obj(1).state, 1);
    EXPECT_EQ(obj(2).state, 4);
    EXPECT_EQ(obj(3).state, 4);
    EXPECT_EQ(tables.store[12].state, 0);
}

TEST_F(Movement, IdleThenVanishKeepsTheVanishingTimer) {
    load(R"(
        stop
    both:
        idle 5
        vanish 30
        stop
    plain:
        idle
        stop
    long:
        vanish
        stop
    )");
    run(at("both"), 1);
    EXPECT_EQ(obj(1).countdown, 30);
    EXPECT_EQ(obj(1).state, -1);
    run(at("plain"), 2);
    EXPECT_EQ(obj(2).countdown, -10);
    run(at("long"), 3);
    EXPECT_EQ(obj(3).countdown, 800);
}

TEST_F(Movement, TheCameraMovesWithOrWithoutDrawing) {
    load(R"(
        stop
    quiet:
        move_camera 0, 0, -1
        stop
    centre:
        move_camera 0, 0, 0
        stop
    pan:
        move_camera 4, 2, 5
        stop
    )");
    globals.party_screen_x = 100;
    globals.party_screen_y = 50;
    uint32_t frames = frames_presented;
    run(at("quiet"));
    EXPECT_EQ(frames_presented, frames);
    EXPECT_EQ(globals.party_screen_x, 160);
    EXPECT_EQ(globals.viewport_x, globals.party_x - 160);
    globals.party_screen_x = 100;
    run(at("centre"));
    EXPECT_EQ(frames_presented, frames + 1);
    EXPECT_EQ(globals.party_screen_x, 160);
    int vx = globals.viewport_x;
    working.party[1].x = 140;
    run(at("pan"));
    EXPECT_EQ(frames_presented, frames + 6);
    EXPECT_EQ(globals.viewport_x, vx + 20);
    EXPECT_EQ(globals.party_screen_x, 140);  // the party stayed where it was
    EXPECT_EQ(working.party[1].x, 120);
}

TEST_F(Movement, ThePartyIsPlacedAndWalkedToTiles) {
    load(R"(
        stop
    place:
        place_party 20, 30, 1
        stop
    walk:
        walk_party 22, 31, 1
        stop
    odd:
        walk_party 13, 19, 0
        stop
    )");
    auto party_world_x = [] { return globals.viewport_x + globals.party_screen_x; };
    auto party_world_y = [] { return globals.viewport_y + globals.party_screen_y; };
    run(at("place"));
    EXPECT_EQ(globals.party_x, 656);
    EXPECT_EQ(globals.party_y, 488);
    EXPECT_EQ(globals.viewport_x, 656 - 160);
    EXPECT_EQ(working.trail[2].x, 656 - 2 * step_x(3));
    EXPECT_EQ(working.party[1].y, 112 - step_y(3));
    // Two steps down-right at speed 2: 16 frames.
    uint32_t frames = frames_presented;
    run(at("walk"));
    EXPECT_EQ(party_world_x(), 720);
    EXPECT_EQ(party_world_y(), 504);
    EXPECT_EQ(frames_presented, frames + 16);
    // From a place off the tiles (pushed aside, say), a target the steps
    // cannot land on is reached by a shortened last step.
    party_at(402, 301);
    run(at("odd"));
    EXPECT_EQ(party_world_x(), 416);
    EXPECT_EQ(party_world_y(), 304);
    // Places are clamped to the viewport's limits.
    load(R"(
        stop
        place_party 1, 1, 0
        stop
    )");
    run(1);
    EXPECT_EQ(globals.viewport_x, 0);
    EXPECT_EQ(globals.viewport_y, 0);
}

// Scrolling the view moves the party with it at once: the operations after
// it and the touch triggers of the same frame see the new position.
TEST_F(Movement, ScrollingTheViewMovesThePartyAtOnce) {
    load(R"(
        stop
    scroll:
        scroll_view 32, 16, 0
        place_near_party 12, 0, 0
        wait_frames 1, 1
        stop
    touched:
        move_object 13, 0, 1
        stop
    )");
    party_at(1000, 600);
    obj(1).trigger_mode = 4;  // fires within 16
    obj(1).trigger_script = at("touched");
    obj(1).x = 1032;
    obj(1).y = 616;
    obj(3).y = 300;
    run(at("scroll"));
    EXPECT_EQ(globals.party_x, 1032);
    EXPECT_EQ(globals.party_y, 616);
    EXPECT_EQ(obj(2).x, 1032);
    EXPECT_EQ(obj(2).y, 616);
    EXPECT_EQ(obj(3).y, 301);             // the touch trigger at the new place fired
    EXPECT_EQ(working.trail[0].x, 1000);  // the step came from the old place
    EXPECT_EQ(working.trail[0].y, 600);
}

TEST_F(Movement, AnObjectCarriesThePartyToATile) {
    load(R"(
        stop
    carry:
        carry_party_fast 15, 20, 0
        stop
    )");
    party_at(400, 300);
    obj(1).x = 400;
    obj(1).y = 310;
    run(at("carry"), 1);
    EXPECT_EQ(globals.party_x, 480);
    EXPECT_EQ(globals.party_y, 320);
    EXPECT_EQ(globals.viewport_x, 480 - 160);
    EXPECT_EQ(obj(1).x, 480);  // moved with it
    EXPECT_EQ(obj(1).y, 330);
    EXPECT_EQ(working.trail[0].x, 472);  // the trail shifted at each step
    EXPECT_EQ(working.trail[1].x, 464);
}

TEST_F(Movement, ChangingSceneAsksTheWorldToEnterIt) {
    load(R"(
        stop
        change_scene 2
        stop
        change_scene 1
        stop
    )");
    globals.party_layer = 8;
    run(1);
    EXPECT_EQ(globals.next_scene, 2);
    EXPECT_EQ(globals.reload_flags & 12, 12);
    EXPECT_EQ(globals.party_layer, 0);
    globals.next_scene = 1;
    globals.reload_flags = 0;
    run(3);  // the scene it is in
    EXPECT_EQ(globals.reload_flags, 0);
}

TEST_F(Movement, AChaserComesNearerAndAFrozenOneTurns) {
    load(R"(
        stop
    chase:
        chase_party 8, 2
    )");
    party_at(600, 400);
    obj(1).x = 480;
    obj(1).y = 336;
    int before = world_distance(globals.party_x - obj(1).x, globals.party_y - obj(1).y);
    uint16_t a = at("chase");
    int16_t self = 1;
    step_auto_script(self, a);
    EXPECT_LT(world_distance(globals.party_x - obj(1).x, globals.party_y - obj(1).y), before);
    EXPECT_EQ(obj(1).direction, 3);
    // Out of range: it stands.
    obj(1).x = 100;
    obj(1).y = 100;
    a = at("chase");
    step_auto_script(self, a);
    EXPECT_EQ(obj(1).x, 100);
    // Frozen: it turns on odd frames and does not move.
    globals.chase_factor = 0;
    globals.frame_parity = 1;
    obj(1).direction = 3;
    a = at("chase");
    step_auto_script(self, a);
    EXPECT_EQ(obj(1).direction, 0);
    EXPECT_EQ(obj(1).x, 100);
}
