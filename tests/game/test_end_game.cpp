// The script operation that ends the game: the closing clips 4, 5 and 6,
// then the game shuts down as it does when the player quits, writing its
// state on the way out.
#include "game_fixture.h"

#include "tools/gamesrc.h"

TEST(EndGame, TheClosingClipsPlayInOrderAndTheGameEnds) {
    TempFolder src(false), game(false), work(false);
    fs::create_directories(src.dir / "scripts");
    fs::create_directories(src.dir / "tables");
    // The leading stop keeps the script's first entry inert; start runs end_game and then
    // set_night, so a night flag still at 0 afterwards shows that nothing past end_game ran.
    src.write("scripts/main.zs", "    stop\nstart:\n    end_game\n    set_night\n    stop\n");
    // Scene 1's enter script begins at start, so end_game runs as soon as the new game enters its
    // first scene.
    src.write("tables/scenes.txt", "[scene 1]\nenter = start\n");
    std::vector<std::string> errors;
    ASSERT_TRUE(zel::tools::build_game(src.dir.string(), (game.dir / "game").string(), {}, errors))
        << (errors.empty() ? "" : errors[0]);

    // Only the title's keys: a new game starts and nothing else is pressed.
    work.write("keys.txt", kPastTitle);
    auto r = run_zel({"--headless", "--data", (game.dir / "game").string(), "--keys", (work.dir / "keys.txt").string(),
                      "--dump-state", (work.dir / "state.json").string()},
                     work.dir);
    ASSERT_EQ(r.status, 0) << r.err;
    std::string s = read_text(work.dir / "state.json");
    EXPECT_EQ(dumped(s, "world_frames"), 0) << "the game ended in its first scene's enter script";
    EXPECT_EQ(dumped(s, "night"), 0) << "nothing after the operation ran";
    std::vector<std::string> got = media_commands(s);
    std::vector<std::string> clips;
    // Each open command ends in a 16-character tail, "/4.avi" (6) plus " alias avi" (10); clips 1
    // to 3 come from the opening, 4 to 6 from end_game.
    for (const std::string& c : got)
        if (c.rfind("open avivideo!", 0) == 0) clips.push_back(c.substr(c.size() - 16));
    EXPECT_EQ(clips, (std::vector<std::string>{"/1.avi alias avi", "/2.avi alias avi", "/3.avi alias avi",
                                               "/4.avi alias avi", "/5.avi alias avi", "/6.avi alias avi"}));
    ASSERT_FALSE(got.empty());
    // The game sends no media command after opening clip 6.
    EXPECT_EQ(got.back().substr(got.back().size() - 16), "/6.avi alias avi") << "nothing after the last clip";
}
