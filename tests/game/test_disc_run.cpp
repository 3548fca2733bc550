// Whole runs with and without the game disc: the question for the disc,
// and the demo's opening as a player sees and hears it.
#include <png.h>

#include <algorithm>

#include "game_fixture.h"

namespace {

bool true_colour(const fs::path& png) {
    png_image image = {};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, png.c_str())) return false;
    bool rgb = !(image.format & PNG_FORMAT_FLAG_COLORMAP);
    png_image_free(&image);
    return rgb;
}

}  // namespace

TEST(DiscRun, WithoutTheDiscAHeadlessRunAsksCancelsAndFails) {
    TempFolder game(false), disc(false);
    auto r =
        run_zel({"--headless", "--data", game.dir.string(), "--disc", disc.dir.string(), "--frames", "3"}, game.dir);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("Error: \xe8\xaf\xb7\xe6\x94\xbe\xe5\x85\xa5 Vantaro for Windows 95 CD-ROM!"),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("the game disc was not found"), std::string::npos) << r.err;
    // With its first clip the folder is the disc (and one file makes the
    // game folder a game, if a poor one).
    disc.write("1.AVI", "");
    game.write("PAT.MKF", "");
    game.write("keys.txt", kPastTitle);
    r = run_zel({"--headless", "--data", game.dir.string(), "--disc", disc.dir.string(), "--frames", "3", "--keys",
                 (game.dir / "keys.txt").string()},
                game.dir);
    EXPECT_EQ(r.status, 0) << r.err;
}

#ifdef ZEL_DEMO_GAME
TEST(DiscRun, TheDemoOpensWithItsClipsThenTheTitleMusic) {
    TempFolder work(false);
    fs::path disc = fs::canonical(fs::path(ZEL_DEMO_GAME) / ".." / "disc");
    // A new game once the opening is over; its opening night and dialog.
    work.write("keys.txt", "t1000 tap Return\n+2800 tap Return\n");
    auto r = run_zel({"--headless", "--data", ZEL_DEMO_GAME, "--disc", disc.string(), "--frames", "5", "--keys",
                      (work.dir / "keys.txt").string(), "--capture", (work.dir / "frames").string(), "--capture-audio",
                      (work.dir / "heard.wav").string(), "--dump-state", (work.dir / "state.json").string()},
                     work.dir);
    ASSERT_EQ(r.status, 0) << r.err;
    std::string root = fs::canonical(disc).string();
    std::vector<std::string> got = media_commands(read_text(work.dir / "state.json"));
    // The order things happen in, leaving out the clip's status polls.
    std::vector<std::string> want = {
        "open cdaudio alias cdtrack",
        "set cdtrack time format tmsf",
        "open avivideo!" + root + "/1.avi alias avi",
        "put avi destination at 16 10 288 180",
        "play avi window from 0",
        "close avi wait",
        "open avivideo!" + root + "/2.avi alias avi",
        "close avi wait",
        "open " + std::string(ZEL_DEMO_GAME) + "\\MUSICS\\004.MID type sequencer alias midi",
        "play midi",
        "stop midi",
        "close midi",
        "open avivideo!" + root + "/3.avi alias avi",
        "close avi wait",
    };
    size_t at = 0;
    for (const auto& w : want) {
        auto it = std::find(got.begin() + long(at), got.end(), w);
        ASSERT_NE(it, got.end()) << w;
        at = size_t(it - got.begin()) + 1;
    }
    // Clips 1, 2 and 3 were shown, picture by picture, in true colour: three
    // seconds, three and a half, three, at fifteen pictures a second.
    size_t clip_pictures = 0;
    for (auto& e : fs::directory_iterator(work.dir / "frames")) clip_pictures += true_colour(e.path());
    EXPECT_EQ(clip_pictures, 45u + 52u + 45u);
    // Something was heard in each second of the clips (six and a half
    // seconds) and of the title music (from the eighth second on, after the
    // wait for the clip's end and the fade).
    std::string heard = read_text(work.dir / "heard.wav");
    if (access("/usr/share/sounds/sf2/default-GM.sf2", R_OK) != 0) GTEST_SKIP() << "no SoundFont: the clips are silent";
    for (int second : {0, 1, 2, 3, 4, 5, 8, 9}) {
        int peak = 0;
        for (size_t i = 44 + size_t(second) * 176400; i + 1 < 44 + size_t(second + 1) * 176400 && i + 1 < heard.size();
             i += 2)
            peak = std::max(
                peak, std::abs(int(int16_t(zel::common::rd16(reinterpret_cast<const uint8_t*>(heard.data()) + i)))));
        EXPECT_GT(peak, 500) << "second " << second;
    }
}
#endif
