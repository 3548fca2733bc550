// The game program as a player starts it, headless: start-up to the title
// screen (no video clips) against a bare SDL2 program that opens the same
// hidden window, with the shared objects each has mapped by then; and world
// frames per second in the demo village. Each iteration runs bin/zel on the
// compiled demo; the virtual clock of headless runs makes every wait free,
// so the times are the game's work.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "tests/spawn_program.h"

namespace {

std::string keys_file(const char* name, const char* text) {
    std::string path = "/tmp/zel-bench-" + std::to_string(getpid()) + "-" + name + ".txt";
    FILE* f = std::fopen(path.c_str(), "w");
    if (f) {
        std::fputs(text, f);
        std::fclose(f);
    }
    return path;
}

// A game disc with nothing on it but an empty 1.avi: the disc check passes
// and no clip plays.
const std::string& stub_disc() {
    static const std::string dir = [] {
        std::string d = "/tmp/zel-bench-disc-" + std::to_string(getpid());
        mkdir(d.c_str(), 0777);
        if (FILE* f = std::fopen((d + "/1.avi").c_str(), "w")) std::fclose(f);
        static char removed[64];
        std::snprintf(removed, sizeof removed, "%s", d.c_str());
        std::atexit([] {
            std::remove((std::string(removed) + "/1.avi").c_str());
            rmdir(removed);
        });
        return d;
    }();
    return dir;
}

// Runs zel with the arguments and returns the seconds it took (-1 on failure).
double run_zel(std::vector<std::string> args) {
    args.insert(args.begin(), {std::string(ZEL_BIN_DIR) + "/zel", "--disc", stub_disc()});
    auto t0 = std::chrono::steady_clock::now();
    pid_t pid = spawn_program(args);
    if (pid < 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? s : -1;
}

// The shared objects in a process's memory map, each file once.
int mapped_objects(pid_t pid) {
    static const std::regex kSharedObject(R"(/[^/ ]+\.so(\.[0-9]+)*$)");
    std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
    std::set<std::string> files;
    std::string line;
    while (std::getline(maps, line)) {
        size_t slash = line.find('/');
        if (slash != std::string::npos && std::regex_search(line, kSharedObject)) files.insert(line.substr(slash));
    }
    return int(files.size());
}

// Runs a program until it stops itself (SIGSTOP), then ends it: the seconds
// from its start to the stop and the shared objects it had mapped (seconds
// -1 when it ended or failed instead).
struct Stop {
    double seconds = -1;
    int objects = 0;
};
Stop run_until_stop(const std::vector<std::string>& args) {
    Stop stop;
    auto t0 = std::chrono::steady_clock::now();
    pid_t pid = spawn_program(args);
    if (pid < 0) return stop;
    int status = 0;
    waitpid(pid, &status, WUNTRACED);
    if (WIFSTOPPED(status)) {
        stop.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        stop.objects = mapped_objects(pid);
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    }
    return stop;
}

// From exec to the title menu: the key script stops the game at the title,
// which is up by tick 300. Each iteration also starts the yardstick, a bare
// SDL2 program that opens the same hidden window and stops
// (bench/sdl_window.c). Counters: the game's mapped shared objects at the
// title, the yardstick's time and objects, and the game's time over the
// yardstick's. Argument 1 runs the game with the engine library that
// ZEL_BENCH_ENGINE names instead of its own (an older build, to compare).
void BM_StartupToTitle(benchmark::State& state) {
    const char* other = std::getenv("ZEL_BENCH_ENGINE");
    if (state.range(0) == 1 && (!other || !*other)) {
        state.SkipWithError("ZEL_BENCH_ENGINE names no engine library");
        return;
    }
    std::string keys = keys_file("title", "t300 stop\n");
    std::vector<std::string> zel = {
        std::string(ZEL_BIN_DIR) + "/zel", "--disc", stub_disc(), "--headless", "--data", ZEL_DEMO_DIR, "--keys", keys};
    if (state.range(0) == 1) zel.insert(zel.end(), {"--engine", other});
    std::vector<std::string> yardstick = {std::string(ZEL_BIN_DIR) + "/zel_bench_sdl_window"};
    double game_total = 0, yardstick_total = 0;
    Stop game, bare;
    for (auto _ : state) {
        bare = run_until_stop(yardstick);
        game = run_until_stop(zel);
        if (game.seconds < 0 || bare.seconds < 0) {
            state.SkipWithError(game.seconds < 0 ? "zel did not reach the title" : "the SDL2 yardstick failed");
            break;
        }
        game_total += game.seconds;
        yardstick_total += bare.seconds;
        state.SetIterationTime(game.seconds);
    }
    if (state.iterations() > 0 && yardstick_total > 0) {
        state.counters["mapped_objects"] = game.objects;
        state.counters["yardstick_objects"] = bare.objects;
        state.counters["yardstick_ms"] = 1000 * yardstick_total / double(state.iterations());
        state.counters["vs_yardstick"] = game_total / yardstick_total;
    }
    std::remove(keys.c_str());
}
BENCHMARK(BM_StartupToTitle)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// World frames in the village: a run of 100 frames and one of 100 + N, the
// difference being N frames' work. `frames_per_second` is what matters.
void BM_WorldFrames(benchmark::State& state) {
    const long extra = state.range(0);
    // A new game, its opening night and its first words ended.
    std::string keys = keys_file("world", "t300 tap Return\nt2700 tap Return\n");
    double total = 0;
    for (auto _ : state) {
        double a = run_zel({"--headless", "--data", ZEL_DEMO_DIR, "--keys", keys, "--frames", "100"});
        double b =
            run_zel({"--headless", "--data", ZEL_DEMO_DIR, "--keys", keys, "--frames", std::to_string(100 + extra)});
        if (a < 0 || b < 0) {
            state.SkipWithError("zel failed");
            break;
        }
        double d = b > a ? b - a : 1e-9;
        total += d;
        state.SetIterationTime(d);
    }
    state.counters["frames_per_second"] = double(extra) * double(state.iterations()) / total;
    std::remove(keys.c_str());
}
BENCHMARK(BM_WorldFrames)->Arg(5000)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
