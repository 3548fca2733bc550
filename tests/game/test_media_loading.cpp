// The media libraries (FFmpeg, libcdio, FluidSynth) are loaded when first
// used: the game stands at its title without them, a clip brings FFmpeg in,
// and a library that cannot be loaded costs its feature alone, said once.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include "game_fixture.h"

#if defined(ZEL_DEMO_GAME) && defined(ZEL_DEMO_DISC)

namespace {

// The memory map of zel at the title of the demo played from `disc`: a key
// script stops the process there (as Ctrl+Z would) to be looked at.
std::string maps_at_title(const std::string& disc, TempFolder& work) {
    work.write("stop.txt", "t300 stop\n");
    std::vector<std::string> args = {
        std::string(ZEL_BIN_DIR) + "/zel", "--headless", "--data", ZEL_DEMO_GAME, "--disc", disc, "--keys",
        (work.dir / "stop.txt").string()};
    pid_t pid = spawn_program(args);
    if (pid < 0) return "";
    int status = 0;
    waitpid(pid, &status, WUNTRACED);
    std::string maps = WIFSTOPPED(status) ? read_text("/proc/" + std::to_string(pid) + "/maps") : "";
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return maps;
}

size_t count(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) n++;
    return n;
}

}  // namespace

TEST(MediaLoading, TheTitleNeedsNoMediaLibrary) {
    TempFolder work(false);
    std::string maps = maps_at_title(stub_disc(), work);
    ASSERT_NE(maps.find("libSDL2"), std::string::npos) << "zel did not stop at the title";
    for (const char* library : {"libavformat", "libavcodec", "libswscale", "libcdio", "libfluidsynth"})
        EXPECT_EQ(maps.find(library), std::string::npos) << library << " was loaded with no clip, drive or synthesis";
}

TEST(MediaLoading, TheOpeningClipsLoadFfmpeg) {
    TempFolder work(false);
    std::string maps = maps_at_title(ZEL_DEMO_DISC, work);
    ASSERT_NE(maps.find("libSDL2"), std::string::npos) << "zel did not stop at the title";
    EXPECT_NE(maps.find("libavformat"), std::string::npos);
    EXPECT_NE(maps.find("libavcodec"), std::string::npos);
    // Headless music keeps its time without synthesis.
    EXPECT_EQ(maps.find("libfluidsynth"), std::string::npos);
}

namespace {

// The demo past the title and the opening night to the first world frames,
// with one library hidden from the loader.
struct Hidden {
    const char* prefix;             // of the library's soname
    const char* message;            // what zel says, once
    bool clips;                     // from the demo's disc, with its clips (else none)
    std::vector<std::string> more;  // arguments
};

void PrintTo(const Hidden& h, std::ostream* os) { *os << h.prefix; }

}  // namespace

class MediaLoadingHidden : public ::testing::TestWithParam<Hidden> {};

TEST_P(MediaLoadingHidden, TheGamePlaysOnWithoutItAndSaysSoOnce) {
    const Hidden& h = GetParam();
    TempFolder work(false);
    work.write("keys.txt", std::string(kPastTitle) + kPastIntro);
    std::vector<std::string> args = {"--headless",
                                     "--data",
                                     ZEL_DEMO_GAME,
                                     "--disc",
                                     h.clips ? std::string(ZEL_DEMO_DISC) : stub_disc(),
                                     "--frames",
                                     "3",
                                     "--keys",
                                     (work.dir / "keys.txt").string(),
                                     "--dump-state",
                                     (work.dir / "state.json").string()};
    for (const std::string& a : h.more) args.push_back(a == "WORK" ? (work.dir / "sound.wav").string() : a);
    setenv("ZEL_TEST_HIDE_LIBS", h.prefix, 1);
    RunResult r = run_zel(args, work.dir);
    unsetenv("ZEL_TEST_HIDE_LIBS");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(count(r.err, h.message), 1u) << r.err;
    std::string state = read_text(work.dir / "state.json");
    EXPECT_EQ(dumped(state, "world_frames"), 3) << "the game played on to the village";
    EXPECT_EQ(dumped(state, "scene_music"), 1);
}

INSTANTIATE_TEST_SUITE_P(
    MediaLoading, MediaLoadingHidden,
    ::testing::Values(
        // The opening clips and clip 3 are skipped as if played.
        Hidden{"libavformat", "zel: FFmpeg cannot be loaded (libavformat", true, {}},
        // Music heard (a sound capture) needs synthesis; without it, it is
        // silent but keeps its time.
        Hidden{"libfluidsynth", "zel: FluidSynth cannot be loaded (libfluidsynth", false, {"--capture-audio", "WORK"}}),
    [](const ::testing::TestParamInfo<Hidden>& p) { return std::string(p.param.prefix).substr(3); });

TEST(MediaLoading, WithoutFfmpegNoClipOpens) {
    TempFolder work(false);
    work.write("keys.txt", std::string(kPastTitle) + kPastIntro);
    setenv("ZEL_TEST_HIDE_LIBS", "libavcodec", 1);
    RunResult r = run_zel({"--headless", "--data", ZEL_DEMO_GAME, "--disc", ZEL_DEMO_DISC, "--frames", "3", "--keys",
                           (work.dir / "keys.txt").string(), "--dump-state", (work.dir / "state.json").string()},
                          work.dir);
    unsetenv("ZEL_TEST_HIDE_LIBS");
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<std::string> opened, played;
    for (const std::string& c : media_commands(read_text(work.dir / "state.json"))) {
        if (c.rfind("open avivideo!", 0) == 0) opened.push_back(c.substr(c.rfind('/')));
        if (c.rfind("play avi", 0) == 0) played.push_back(c);
    }
    EXPECT_EQ(opened, (std::vector<std::string>{"/1.avi alias avi", "/2.avi alias avi", "/3.avi alias avi"}));
    EXPECT_TRUE(played.empty());
}

#endif
