// What the game cannot hold is refused by the data compiler with the source
// and the limit, and reported by `zeltool check` on any game folder.
#include <gtest/gtest.h>

#include <functional>

#include "common/common.h"
#include "common/mkf.h"
#include "tools/gamecheck.h"
#include "tools/gamesrc.h"

#include "source_fixture.h"
#include "tool_run.h"

using namespace srcfix;

namespace {

std::string repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; i++) out += s;
    return out;
}

std::string all_problems(const std::vector<zel::tools::GameProblem>& problems) {
    std::string all;
    for (const auto& p : problems)
        all += std::string(p.error ? "error: " : "warning: ") + p.where() + ": " + p.text + "\n";
    return all;
}

// A game folder from archives given entry by entry.
zel::tools::GameFolder folder_of(const std::map<std::string, std::vector<Bytes>>& archives) {
    zel::tools::GameFolder f;
    for (const auto& [name, entries] : archives) {
        Bytes b = zel::common::mkf_build(entries);
        f.files[name].assign(b.begin(), b.end());
    }
    return f;
}

}  // namespace

// Each limit of the game, gone past by a source: the error names the file,
// the line and the limit, says by how much, and nothing is written.
TEST(GameLimits, SourcesPastALimitAreRefusedWithFileLineAndLimit) {
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> write;
        std::vector<std::string> expect;  // all in one error
    } cases[] = {
        {"store",
         [](const fs::path& s) { put(s / "tables/scene_objects.txt", std::string("\n[scene_object 5345]\nx = 1\n")); },
         {"scene_objects.txt:2: scene_object 5345 lies beyond", "171,009 bytes", "1 to 5344"}},
        {"scenes",
         [](const fs::path& s) { put(s / "tables/scenes.txt", std::string("[scene 301]\nmap = 1\n")); },
         {"scenes.txt:1: scene 301 lies beyond", "2,400 bytes", "1 to 300"}},
        {"objects",
         [](const fs::path& s) { put(s / "tables/objects.txt", std::string("[object 600]\nw1 = 1\n")); },
         {"objects.txt:1: object 600 lies beyond", "0 to 599"}},
        {"enemies",
         [](const fs::path& s) { put(s / "tables/enemies.txt", std::string("[enemy 199]\nhp = 1\n")); },
         {"enemies.txt:1: enemy 199 lies beyond", "12,288 bytes", "0 to 174"}},
        {"teams",
         [](const fs::path& s) { put(s / "tables/teams.txt", std::string("count = 410\n")); },
         {"teams.txt:1: count = 410 asks for 4,100 bytes", "holds 4,096 (4 too many)"}},
        {"magic",
         [](const fs::path& s) { put(s / "tables/magic.txt", std::string("# magic\ncount = 201\n")); },
         {"magic.txt:2: count = 201 asks for 6,432 bytes", "4,096 (2,336 too many)"}},
        {"fields",
         [](const fs::path& s) { put(s / "tables/fields.txt", std::string("[field 85]\nwave = 1\n")); },
         {"fields.txt:1: field 85 lies beyond", "1,024 bytes"}},
        {"roles",
         [](const fs::path& s) { put(s / "tables/roles.txt", std::string("[role 6]\nlevel = 1\n")); },
         {"roles.txt:1: role 6 lies beyond", "900 bytes", "0 to 5"}},
        {"formations",
         [](const fs::path& s) { put(s / "tables/formations.txt", std::string("[formation 6]\nx = 1\n")); },
         {"formations.txt:1: formation 6 lies beyond", "100 bytes", "1 to 5"}},
        {"levels",
         [](const fs::path& s) { put(s / "tables/levels.txt", std::string("size = 1200\n")); },
         {"levels.txt:1: size = 1200 asks for 1,200 bytes", "1,024 (176 too many)"}},
        {"level list",
         [](const fs::path& s) { put(s / "tables/levels.txt", "[levels]\npoints = " + repeat("1, ", 512) + "1\n"); },
         {"levels.txt:2: points holds at most 512 values"}},
        {"tail",
         [](const fs::path& s) { put(s / "tables/objects.txt", std::string("count = 600\ntail = 01 02\n")); },
         {"objects.txt:2: the entry takes 8,402 bytes", "8,400 (2 too many)"}},
        {"message",
         [](const fs::path& s) { put(s / "text/messages.txt", "0 short\n1 " + repeat("x", 300) + "\n"); },
         {"messages.txt:2: takes 300 bytes; a message holds at most 254 (46 too many)", "M.MSG, message 1"}},
        {"words",
         [](const fs::path& s) { put(s / "text/words.txt", std::string("1 ok\n565 late\n")); },
         {"words.txt:2:", "words 0 to 564"}},
        {"interface set",
         [](const fs::path& s) { put_png(s / "ui/000.png", 200, 140, 0x21); },
         {"/ui: the interface sprite set holds 26,624 bytes; this one takes 28,288 (1,664 bytes too many)"}},
        {"hit effects",
         [](const fs::path& s) { put_png(s / "hit_effects/000.png", 120, 160, 0x21); },
         {"/hit_effects: the hit effect sprite set holds 18,432 bytes; this one takes"}},
        {"dialog cursors",
         [](const fs::path& s) { put_png(s / "dialog_cursors/000.png", 20, 20, 0x21); },
         {"/dialog_cursors: the dialog cursor sprite set holds 300 bytes; this one takes 428 (128 bytes too many)"}},
        {"noisy picture",
         [](const fs::path& s) { put_png(s / "pictures/001.png", 320, 200, 0, true); },
         {"pictures/001.png: takes 6", "64,000-byte work buffer (", "bytes too many)", "FBP.MKF entry 1"}},
        {"item pictures",
         [](const fs::path& s) {
             for (int i = 1; i <= 3; i++) put_png(s / ("items/00" + std::to_string(i) + ".png"), 300, 180, 0x40);
         },
         {"items/003.png: the file takes 163,", "147,456-byte table", "from entry 3 on are lost"}},
    };
    for (const auto& c : cases) {
        Temp t;
        c.write(t.dir / "src");
        auto errors = build(t.dir / "src", t.dir / "out", false);
        bool found = false;
        for (const auto& e : errors) {
            bool all = true;
            for (const auto& x : c.expect) all = all && e.find(x) != std::string::npos;
            found = found || all;
        }
        EXPECT_TRUE(found) << c.what << ":\n" << joined(errors);
        EXPECT_FALSE(fs::exists(t.dir / "out")) << c.what << ": nothing is written when there are errors";
    }
}

// The pools that several sprites share: the scene's objects, the party.
TEST(GameLimits, SpritePoolsHoldWhatAScenesObjectsAndThePartyShow) {
    Temp t;
    fs::path s = t.dir / "src";
    // Two sets of 27,274 words each: one fits either pool... of a scene,
    // not of the party (14,600 words).
    put_png(s / "sprites/001/000.png", 300, 180, 0x40);
    put_png(s / "sprites/002/000.png", 300, 180, 0x41);
    put(s / "tables/scene_objects.txt", std::string("[scene_object 1]\nsprite = 1\n[scene_object 2]\nsprite = 2\n"
                                                    "[scene_object 3]\nsprite = 1\n"));
    put(s / "tables/scenes.txt", std::string("[scene 1]\nobject_base = 0\n\n[scene 2]\nobject_base = 3\n"));
    put(s / "tables/roles.txt", std::string("[role 0 hero]\nsprite = 1\n"));
    put(s / "scripts/main.zs", std::string("stop\nstart:\n    set_party role.hero\n    stop\n"));
    auto errors = build(s, t.dir / "out", false);
    std::string all = joined(errors);
    EXPECT_NE(all.find("scenes.txt:1: the sprites of its objects take 54,5"), std::string::npos) << all;
    EXPECT_NE(all.find("the scene sprite pool holds 32,768 ("), std::string::npos) << all;
    EXPECT_NE(all.find("main.zs:3: the party's sprites take 27,2"), std::string::npos) << all;
    EXPECT_NE(all.find("the party sprite pool holds 14,600 ("), std::string::npos) << all;
}

TEST(GameLimits, ASceneHoldsAtMost160Objects) {
    Temp t;
    fs::path s = t.dir / "src";
    put(s / "tables/scene_objects.txt", std::string("[scene_object 170]\nx = 1\n"));
    put(s / "tables/scenes.txt", std::string("[scene 1]\nobject_base = 0\n[scene 2]\nobject_base = 170\n"));
    auto errors = build(s, t.dir / "out", false);
    std::string all = joined(errors);
    EXPECT_NE(all.find("scenes.txt:1: has 170 scene objects; a scene holds 160 (10 too many"), std::string::npos)
        << all;
}

// The fuzz target's slow input: a size far past the table is refused at
// once, before anything is laid out for it.
TEST(GameLimits, AHugeSizeIsRefusedBeforeItIsLaidOut) {
    Temp t;
    put(t.dir / "src/tables/levels.txt", std::string("size =8877797\n"));
    auto errors = build(t.dir / "src", t.dir / "out", false);
    EXPECT_NE(joined(errors).find("levels.txt:1: size = 8877797 asks for 8,877,797 bytes"), std::string::npos)
        << joined(errors);
}

// Entries stored as given (raw/) are the bytes of a dump: their problems
// are reported but the build goes on; `zeltool check` counts them as errors.
TEST(GameLimits, AGivenEntryPastALimitIsReportedAndCheckFails) {
    Temp t;
    fs::path s = t.dir / "src";
    put(s / "raw/DATA.MKF/001.bin", Bytes(14000, 1));
    std::vector<std::string> warnings;
    build(s, t.dir / "out", true, &warnings);
    std::string all = joined(warnings);
    EXPECT_NE(all.find("raw/DATA.MKF/001.bin: the enemy table holds 12,288 bytes (175 records); this one takes "
                       "14,000 (1,712 bytes too many)"),
              std::string::npos)
        << all;
    ToolRun r = zeltool("check " + (t.dir / "out").string());
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_NE(r.out.find("error: DATA.MKF entry 1, enemy 175: the enemy table holds 12,288 bytes"), std::string::npos)
        << r.out;
}

// The folder checks name archive, entry and record.
TEST(GameCheck, TablesAndEntriesPastTheirBuffers) {
    std::vector<Bytes> data(15);
    data[4] = Bytes(6432, 0);    // magic
    data[9] = Bytes(133158, 0);  // interface set
    data[12] = Bytes(384, 0);    // dialog cursors
    data[14] = Bytes(1200, 0);   // levels
    std::vector<Bytes> sss(5);
    sss[0] = Bytes(172800, 0);  // store
    std::vector<Bytes> fbp = {Bytes(64125, 0)};
    auto f = folder_of({{"SSS.MKF", sss},
                        {"DATA.MKF", data},
                        {"FBP.MKF", fbp},
                        {"BALL.MKF", {Bytes(316000, 0)}},
                        {"MAP.MKF", {compressed(Bytes(70000, 3))}}});
    std::string all = all_problems(zel::tools::check_game(f));
    for (const char* expect : {
             "error: SSS.MKF entry 0, scene object 5345: the scene object store holds 171,009 bytes (5,344 records); "
             "this one takes 172,800 (1,791 bytes too many)",
             "error: DATA.MKF entry 4, magic 128: the magic table holds 4,096 bytes",
             "error: DATA.MKF entry 9: the interface sprite set holds 26,624 bytes; this one takes 133,158",
             "error: DATA.MKF entry 12: the dialog cursor sprite set holds 300 bytes; this one takes 384",
             "error: DATA.MKF entry 14, level 512: the level table holds 1,024 bytes",
             "error: FBP.MKF entry 0: takes 64,125 bytes; the game reads it through its 64,000-byte work buffer (125 "
             "bytes too many)",
             "error: BALL.MKF entry 0: the file takes 316,008 bytes",
             "error: MAP.MKF entry 0: expands to 70,000 bytes; the map buffer holds 65,536 (4,464 bytes too many)",
         })
        EXPECT_NE(all.find(expect), std::string::npos) << expect << "\n" << all;
}

// The table loader reads the first 6 offsets of SSS.MKF and 16 of
// DATA.MKF: a build always writes those entries, empty where it has none.
TEST(GameArchives, TheLoadersArchivesHoldTheEntriesItReads) {
    Temp t;
    put(t.dir / "src/text/words.txt", std::string("1 one\n"));
    build(t.dir / "src", t.dir / "out");
    for (auto [file, entries] : {std::pair<const char*, size_t>{"SSS.MKF", 5}, {"DATA.MKF", 15}}) {
        std::string bytes = get(t.dir / "out" / file);
        zel::common::MkfView v{reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()};
        EXPECT_EQ(v.count(), entries) << file;
    }
    EXPECT_EQ(zeltool("check " + (t.dir / "out").string()).status, 0);

    // Fewer entries asked for are refused.
    put(t.dir / "src/game.txt", std::string("codepage = GBK\nentries DATA.MKF 13\n"));
    auto errors = build(t.dir / "src", t.dir / "out2", false);
    EXPECT_NE(joined(errors).find("game.txt:2: DATA.MKF needs at least 15 entries: the loader reads entries 0 to 14"),
              std::string::npos)
        << joined(errors);

    // A folder of another making is reported.
    auto f = folder_of({{"SSS.MKF", std::vector<Bytes>(5)}, {"DATA.MKF", std::vector<Bytes>(13)}});
    std::string all = all_problems(zel::tools::check_game(f));
    EXPECT_NE(all.find("error: DATA.MKF: has 13 entries; the loader reads entries 0 to 14 (the first 16 offsets)"),
              std::string::npos)
        << all;
}

// An animation ends at its first frame whose size is below 1: the build
// adds that frame, the dump stops reading there, and the checks want it.
TEST(GameArchives, EveryAnimationEndsWithAnEmptyFrame) {
    Temp t;
    fs::path s = t.dir / "src";
    put(s / "animations/000/000.delta", Bytes{6, 1, 2, 0});
    put(s / "animations/000/001.delta", Bytes{7, 1, 2, 3, 4, 0});
    build(s, t.dir / "out");
    std::string rng = get(t.dir / "out/RNG.MKF");
    zel::common::MkfView outer{reinterpret_cast<const uint8_t*>(rng.data()), rng.size()};
    const uint8_t* p;
    size_t len;
    ASSERT_TRUE(outer.entry(0, p, len));
    zel::common::MkfView inner{p, len};
    ASSERT_EQ(inner.count(), 3u);
    const uint8_t* f;
    size_t flen;
    ASSERT_TRUE(inner.entry(2, f, flen));
    EXPECT_EQ(flen, 0u);

    std::vector<std::string> notes;
    ASSERT_TRUE(zel::tools::dump_game((t.dir / "out").string(), (t.dir / "dump").string(), {}, notes));
    EXPECT_EQ(get(t.dir / "dump/animations/000/001.delta"), get(s / "animations/000/001.delta"));
    EXPECT_FALSE(fs::exists(t.dir / "dump/animations/000/002.delta"));
    EXPECT_FALSE(fs::exists(t.dir / "dump/.originals/RNG.MKF/000.bin"));
    build(t.dir / "dump", t.dir / "again");
    EXPECT_EQ(get(t.dir / "again/RNG.MKF"), rng);

    // Without the empty frame the game plays on into the data.
    Bytes block = zel::common::mkf_build({{7, 0, 0, 0, 1, 2, 3}});
    auto folder = folder_of({{"SSS.MKF", std::vector<Bytes>(5)},
                             {"DATA.MKF", std::vector<Bytes>(15)},
                             {"RNG.MKF", {Bytes{}, zel::common::mkf_build({Bytes{}}), block}}});
    std::string all = all_problems(zel::tools::check_game(folder));
    EXPECT_NE(all.find("error: RNG.MKF entry 2: does not end with an empty frame"), std::string::npos) << all;
    EXPECT_EQ(all.find("RNG.MKF entry 1"), std::string::npos) << all;
}

// References between tables, scripts and archives, from the sources: what
// is not built is warned about at the line that names it.
TEST(GameReferences, SourcesNamingWhatIsNotBuiltAreWarnedAboutAtTheirLine) {
    Temp t;
    fs::path s = t.dir / "src";
    put(s / "tables/scenes.txt", std::string("[scene 1]\nmap = 2\nenter = start\n"));
    put(s / "scripts/main.zs", std::string("stop\nstart:\n    play_music 3\n    play_sound 4\n    set_party role.hero\n"
                                           "    battle 0\n    stop\n"));
    put(s / "tables/roles.txt", std::string("[role 0 hero]\nlevel = 1\nfighter = 1\nmagic = 33, 0, 12\n"));
    put(s / "tables/objects.txt", std::string("[object 12 heal]\ntype = magic\nmagic = 1\n"
                                              "[object 33 spark]\ntype = magic\nmagic = 0\n"));
    put(s / "tables/magic.txt", std::string("[magic 0]\neffect = 5\n[magic 1]\neffect = -1\n"));
    put(s / "tables/teams.txt", std::string("[team 0]\nenemies = -1, -1, -1, -1, -1\n"));
    std::vector<std::string> warnings;
    build(s, t.dir / "out", true, &warnings);
    std::string all = joined(warnings);
    for (const char* expect : {
             "scenes.txt:2: map 2 is not built (MAP.MKF entry 2) (SSS.MKF entry 1, scene 1)",
             "scenes.txt:2: tile set 2 is not built (GOP.MKF entry 2)",
             "main.zs:3: music 3 has no file MUSICS/003.MID (SSS.MKF entry 4, script entry 1)",
             "main.zs:4: sound 4 is not in sounds.mkf",
             "roles.txt:3: fighter sprite 1 is not built (F.MKF entry 1) (DATA.MKF entry 3, role 0)",
             "magic.txt:2: effect 5 is not built (FIRE.MKF entry 5) (DATA.MKF entry 4, magic 0)",
         })
        EXPECT_NE(all.find(expect), std::string::npos) << expect << "\n" << all;

    // The magic slots come out sorted, the empty ones last.
    std::string data = get(t.dir / "out/DATA.MKF");
    zel::common::MkfView d{reinterpret_cast<const uint8_t*>(data.data()), data.size()};
    const uint8_t* p;
    size_t len;
    ASSERT_TRUE(d.entry(3, p, len));
    ASSERT_GE(len, 150u);
    EXPECT_EQ(zel::common::rd16(p + 64), 12);
    EXPECT_EQ(zel::common::rd16(p + 66), 33);
    for (int a = 34; a <= 63; a++) EXPECT_EQ(zel::common::rd16(p + 2 * a), 0) << a;
}

// Where the game would read outside an entry, the build refuses.
TEST(GameReferences, AMissingItemPictureOrATileBeyondItsSetIsRefused) {
    Temp t;
    fs::path s = t.dir / "src";
    put(s / "tables/objects.txt", std::string("[object 2 herb]\ntype = item\npicture = 3\n"));
    put_png(s / "items/001.png", 8, 8, 0x31);
    auto errors = build(s, t.dir / "out", false);
    EXPECT_NE(joined(errors).find("objects.txt:3: item picture 3 is not in BALL.MKF"), std::string::npos)
        << joined(errors);

    // A map whose cell shows tile 5 of a three-tile set, from a dump.
    fs::path g = t.dir / "game";
    Bytes map(65536, 0);
    zel::common::wr16(&map[512 * 3 + 8 * 2 + 4], 5);  // cell (2, 3, 1), lower tile 5
    put(g / "SSS.MKF", zel::common::mkf_build({{}, le16({1, 0, 0, 0}), {}, {}, {}}));
    put(g / "DATA.MKF", zel::common::mkf_build(std::vector<Bytes>(15)));
    put(g / "MAP.MKF", zel::common::mkf_build({{}, compressed(map)}));
    put(g / "GOP.MKF",
        zel::common::mkf_build(
            {{}, sprite_set({sprite_bytes(32, 15, 0x40), sprite_bytes(32, 15, 0x41), sprite_bytes(32, 15, 0x42)})}));
    ToolRun r = zeltool("check " + g.string());
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_NE(r.out.find("error: MAP.MKF entry 1: 1 cell shows a tile beyond the 3 tiles of tile set 1 (GOP.MKF entry "
                         "1), which the game would read from outside it; cell (2, 3, 1) shows tile 5"),
              std::string::npos)
        << r.out;
    std::vector<std::string> notes;
    ASSERT_TRUE(zel::tools::dump_game(g.string(), (t.dir / "dump").string(), {}, notes));
    errors = build(t.dir / "dump", t.dir / "out2", false);
    EXPECT_NE(joined(errors).find("maps/001.tmx: 1 cell shows a tile beyond the 3 tiles"), std::string::npos)
        << joined(errors);
}

// Any folder: dangling maps, pictures, tiles, sprites, sounds, music and
// messages are each reported once, at their first use.
TEST(GameReferences, DanglingReferencesOfAFolderAreReported) {
    Bytes store = le16({0, 100, 100, 0, 0, 0, 2, 1, 9, 1, 0, 0, 0, 0, 0, 0});
    Bytes scenes = le16({1, 1, 0, 0, 2, 0, 0, 1});
    Bytes objects = le16({0, 0, 0, 0, 0, 0, 0}), item = le16({3, 10, 0, 0, 0, 0, 1});
    objects.insert(objects.end(), item.begin(), item.end());
    Bytes offsets = {0, 0, 0, 0, 2, 0, 0, 0};
    Bytes scripts = le16({0, 0, 0, 0, 31, 1, 1, 0, 118, 4, 0, 0, 67, 5, 0, 0, 71, 7, 0, 0, -1, 3, 0, 0, 67, 5, 0, 0});
    Bytes map(65536, 0);
    zel::common::wr16(&map[0], 0x1003);  // tile 259
    auto f = folder_of({{"SSS.MKF", {store, scenes, objects, offsets, scripts}},
                        {"DATA.MKF", std::vector<Bytes>(15)},
                        {"MAP.MKF", {{}, compressed(map)}},
                        {"GOP.MKF", {{}, sprite_set({sprite_bytes(32, 15, 0x40)})}},
                        {"BALL.MKF", {{}, sprite_bytes(8, 8, 0x30)}}});
    f.files["M.MSG"] = "hi";
    std::string all = all_problems(zel::tools::check_game(f));
    for (const char* expect : {
             "error: MAP.MKF entry 1: 1 cell shows a tile beyond the 1 tile of tile set 1",
             "warning: SSS.MKF entry 1, scene 2: map 2 is not built (MAP.MKF entry 2)",
             "warning: SSS.MKF entry 1, scene 2: tile set 2 is not built (GOP.MKF entry 2)",
             "warning: SSS.MKF entry 2, object 1: item picture 3 is not in BALL.MKF",
             "warning: SSS.MKF entry 4, script entry 2: picture 4 is not built (FBP.MKF entry 4)",
             "warning: SSS.MKF entry 4, script entry 3: music 5 has no file MUSICS/005.MID (and 1 more use)",
             "warning: SSS.MKF entry 4, script entry 4: sound 7 is not in sounds.mkf",
             "warning: SSS.MKF entry 4, script entry 5: message 3 does not exist (M.MSG holds 1 message)",
             "warning: SSS.MKF entry 0, scene object 1: sprite 9 is not built (MGO.MKF entry 9)",
         })
        EXPECT_NE(all.find(expect), std::string::npos) << expect << "\n" << all;
    // With the music file there, music 5 is found whatever its case.
    f.files["Musics/005.mid"] = "MThd";
    all = all_problems(zel::tools::check_game(f));
    EXPECT_EQ(all.find("music 5"), std::string::npos) << all;
}

// A scene object shows direction x frames per direction + its frame; one
// that the search or a touch turns to face the party can face any
// direction, so its set needs the frames of all four.
TEST(GameReferences, AnObjectThatCanShowAFrameItsSetLacksIsWarnedAbout) {
    struct Object {
        int trigger_mode, sprite, per_direction, direction, frame;
        const char* warning;  // "" for none
    } objects[] = {
        {1, 1, 1, 0, 0,
         "scene object 1: shows frame 3 when it faces direction 3 (searching or touching it turns it "
         "to face the party) with 1 frame per direction, but its sprite 1 (MGO.MKF entry 1) has 2 frames"},
        {1, 1, 0, 0, 1, ""},  // frames shown in turn, never turned
        {5, 2, 3, 0, 0, ""},  // a walker with all twelve frames
        {5, 1, 3, 0, 0, "scene object 4: shows frame 11"},
        {0, 1, 1, 1, 0, ""},  // never searched: stays facing 1
        {0, 1, 1, 2, 0, "scene object 6: shows frame 2 with 1 frame per direction"},
        {0, 1, 0, 0, 2, "scene object 7: shows frame 2 with 0 frames per direction"},
    };
    Bytes store;
    for (const Object& o : objects) {
        Bytes r = le16(
            {0, 100, 100, 0, 0, 0, 2, o.trigger_mode, o.sprite, o.per_direction, o.direction, o.frame, 0, 0, 0, 0});
        store.insert(store.end(), r.begin(), r.end());
    }
    std::vector<Bytes> twelve(12, sprite_bytes(4, 4, 0x40));
    auto f = folder_of({{"SSS.MKF", {store, {}, {}, {}, {}}},
                        {"DATA.MKF", std::vector<Bytes>(15)},
                        {"MGO.MKF",
                         {{},
                          compressed(sprite_set({sprite_bytes(4, 4, 0x40), sprite_bytes(4, 4, 0x41)})),
                          compressed(sprite_set(twelve))}}});
    std::string all = all_problems(zel::tools::check_game(f));
    for (size_t i = 0; i < std::size(objects); i++) {
        std::string name = "scene object " + std::to_string(i + 1) + ":";
        if (*objects[i].warning) {
            EXPECT_NE(all.find(std::string("warning: SSS.MKF entry 0, ") + objects[i].warning), std::string::npos)
                << objects[i].warning << "\n"
                << all;
        } else {
            EXPECT_EQ(all.find(name + " shows"), std::string::npos) << name << "\n" << all;
        }
    }
}

// $ and ~ take two decimal digits; the line of a malformed one is named.
TEST(GameTexts, MalformedControlCodesAreRefusedAtTheirLine) {
    Temp t;
    put(t.dir / "src/text/messages.txt",
        std::string("0 fine $15 and ~07 \xE4\xBD\xA0\n1 wait ~7 here\n2 ends with $1\n"));
    auto errors = build(t.dir / "src", t.dir / "out", false);
    std::string all = joined(errors);
    EXPECT_NE(all.find("messages.txt:2: the control code '~' at byte 5 is not followed by two decimal digits "
                       "(M.MSG, message 1)"),
              std::string::npos)
        << all;
    EXPECT_NE(all.find("messages.txt:3: the control code '$' at byte 10"), std::string::npos) << all;
    EXPECT_EQ(all.find("message 0"), std::string::npos) << all;
}

// A map without its tile set, a short palette, a sound the engine cannot
// play.
TEST(GameReferences, AMapWithoutItsTileSetIsAnError) {
    Bytes map(65536, 0);
    auto f = folder_of({{"SSS.MKF", {{}, le16({1, 0, 0, 0}), {}, {}, {}}},
                        {"DATA.MKF", std::vector<Bytes>(15)},
                        {"MAP.MKF", {{}, compressed(map)}},
                        {"PAT.MKF", {Bytes(768, 1)}},
                        {"sounds.mkf", {{}, Bytes{'R', 'I', 'F', 'F', 1, 2}}}});
    std::string all = all_problems(zel::tools::check_game(f));
    for (const char* expect : {
             "error: SSS.MKF entry 1, scene 1: tile set 1 is not built (GOP.MKF entry 1), so the tiles of map 1 "
             "would be read from outside it",
             "warning: PAT.MKF entry 0: holds 768 bytes; a palette entry is 1,536 (a day and a night palette)",
             "warning: sounds.mkf entry 1: is not a PCM wave",
         })
        EXPECT_NE(all.find(expect), std::string::npos) << expect << "\n" << all;
}

// In a battle the enemies of a team share the enemy sprite pool (the
// 65,536-byte map buffer), each sprite once.
TEST(GameLimits, ATeamsEnemySpritesShareTheEnemyPool) {
    Bytes objects(14 * 3, 0);
    zel::common::wr16(&objects[14 * 1], 0);  // object 1: enemy 0
    zel::common::wr16(&objects[14 * 2], 1);  // object 2: enemy 1
    std::vector<Bytes> data(15);
    data[1] = Bytes(70 * 2, 0);
    data[2] = le16({1, 1, 2, -1, -1, 1, 1, 1, 1, 1});  // team 0 with both, team 1 with one twice
    auto f = folder_of({{"SSS.MKF", {{}, {}, objects, {}, le16({0, 0, 0, 0, 7, 0, 0, 0})}},
                        {"DATA.MKF", data},
                        {"ABC.MKF", {compressed(Bytes(40000, 1)), compressed(Bytes(40000, 2))}}});
    std::string all = all_problems(zel::tools::check_game(f));
    EXPECT_NE(all.find("error: DATA.MKF entry 2, team 0: its enemies' sprites take 80,000 bytes; the enemy sprite pool "
                       "holds 65,536 (14,464 too many)"),
              std::string::npos)
        << all;
    EXPECT_EQ(all.find("team 1"), std::string::npos) << all;
}

// An object found with the search stands on a cell's centre and is found
// from every side the party can stand on; what is off the grid, walled in
// or hidden behind another searched object on one side is warned about.
TEST(GameCheck, ASearchedObjectIsFoundFromEverySideThePartyReaches) {
    Bytes map(65536, 0);
    auto wall = [&](int x, int y, int h) { zel::common::wr16(&map[512 * y + 8 * x + 4 * h], 0x2000); };
    // Object 6 at the centre of cell (20, 40, 0) is walled in on all four
    // sides: the cells a step away diagonally.
    wall(19, 40, 1), wall(20, 40, 1), wall(19, 39, 1), wall(20, 39, 1);
    // Object 3 at cell (10, 40, 0) has a wall on its upper left only.
    wall(9, 39, 1);
    struct Object {
        int x, y, state, mode;
        const char* warning;  // "" for none
    } objects[] = {
        {320, 320, 2, 1, ""},  // on a centre, open all round
        {416, 328, 2, 1,
         "scene object 2: is searched but stands between map cells at (416, 328): the search finds "
         "it only in the cell whose centre is (416, 336)"},
        {320, 640, 2, 1, ""},  // the walled side cannot be stood on
        {960, 320, 2, 1,
         "scene object 4: is searched, but only some sides reach it: facing it from the upper left "
         "(944, 312) the search does not find it"},
        {944, 312, 1, 1, ""},  // walked through: it is found first from its own cell
        {640, 640, 2, 1,
         "scene object 6: is searched, but no cell beside it that the party can stand on finds it: "
         "every side is blocked"},
        {1280, 320, 2, 0, ""},  // never searched
    };
    Bytes store;
    for (const Object& o : objects) {
        Bytes r = le16({0, o.x, o.y, 0, 1, 0, o.state, o.mode, 0, 0, 0, 0, 0, 0, 0, 0});
        store.insert(store.end(), r.begin(), r.end());
    }
    Bytes scenes = le16({1, 0, 0, 0, 0, 0, 0, int(std::size(objects))});
    auto f = folder_of({{"SSS.MKF", {store, scenes, {}, {}, le16({0, 0, 0, 0})}},
                        {"DATA.MKF", std::vector<Bytes>(15)},
                        {"MAP.MKF", {{}, compressed(map)}},
                        {"GOP.MKF", {{}, sprite_set({sprite_bytes(32, 15, 0x40)})}}});
    std::string all = all_problems(zel::tools::check_game(f));
    for (size_t i = 0; i < std::size(objects); i++) {
        std::string name = "scene object " + std::to_string(i + 1) + ":";
        if (*objects[i].warning)
            EXPECT_NE(all.find(std::string("warning: SSS.MKF entry 0, ") + objects[i].warning), std::string::npos)
                << objects[i].warning << "\n"
                << all;
        else EXPECT_EQ(all.find(name + " is searched"), std::string::npos) << name << "\n" << all;
    }
}

// Every message is measured where its script shows it, with the font's
// widths (16 pixels a two-byte character): a line past the screen's edge or
// over the portrait is warned about at the message's own line.
TEST(GameTexts, ALineThatLeavesTheScreenOrCoversThePortraitIsWarnedAboutAtItsLine) {
    const std::string ni = "\xE4\xBD\xA0";  // one two-byte character
    Temp t;
    fs::path s = t.dir / "src";
    put_png(s / "portraits/001/000.png", 56, 56, 0x40);
    put(s / "text/messages.txt", "0\n1 " + repeat(ni, 15) + "\n2 " + repeat(ni, 14) + "\n3 " + repeat(ni, 14) + "\n4 " +
                                     repeat(ni, 13) + "\n5 " + repeat(ni, 40) + "\n6 " + repeat(ni, 18) + "\n7 " +
                                     repeat(ni, 20) + "\n8 " + repeat(ni, 14) + "\n");
    put(s / "tables/scenes.txt", std::string("[scene 1]\nenter = start\n"));
    put(s / "scripts/main.zs", std::string("stop\nstart:\n"
                                           "    dialog_upper 1, 0, 0\n    text 1\n    text 2\n    stop\n"
                                           "    dialog_lower 1, 0, 0\n    text 3\n    text 4\n"
                                           "    dialog_boxes 1\n    text 5\n    text 6\n    stop\n"
                                           "    text 7\n    stop\n"
                                           "    dialog_lower 0, 0, 0\n    text 8\n    stop\n"));
    std::vector<std::string> warnings;
    build(s, t.dir / "out", true, &warnings);
    std::string all = joined(warnings);
    for (const char* expect : {
             "messages.txt:2: shown in the upper dialog with portrait 1 (script entry 2), its line runs from x 96 to "
             "336 and leaves the 320x200 screen (M.MSG, message 1)",
             "messages.txt:4: shown in the lower dialog with portrait 1 (script entry 6), its line runs from x 20 to "
             "244 and covers the portrait (x 242 to 298)",
             "messages.txt:6: shown in a centred box (script entry 9), its line runs from x -168",
             "messages.txt:8: shown in the upper dialog (script entry 12), its line runs from x 44 to 364",
         })
        EXPECT_NE(all.find(expect), std::string::npos) << expect << "\n" << all;
    for (int fits : {2, 4, 6, 8})
        EXPECT_EQ(all.find("message " + std::to_string(fits) + ")"), std::string::npos) << all;
}
