// The game program as a player starts it, headless: start-up to the title
// screen (no video clips), and world frames per second in the demo village.
// Each iteration runs bin/zel on the compiled demo; the virtual clock of
// headless runs makes every wait free, so the times are the game's work.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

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
    std::string zel = std::string(ZEL_BIN_DIR) + "/zel";
    args.insert(args.begin(), {zel, "--disc", stub_disc()});
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    auto t0 = std::chrono::steady_clock::now();
    pid_t pid;
    int rc = posix_spawn(&pid, zel.c_str(), &fa, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    if (rc != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? s : -1;
}

// From exec to the title menu: the key script closes the window at the
// title, which is up by tick 300.
void BM_StartupToTitle(benchmark::State& state) {
    std::string keys = keys_file("title", "t300 close\n");
    for (auto _ : state) {
        double s = run_zel({"--headless", "--data", ZEL_DEMO_DIR, "--keys", keys});
        if (s < 0) {
            state.SkipWithError("zel failed");
            break;
        }
        state.SetIterationTime(s);
    }
    std::remove(keys.c_str());
}
BENCHMARK(BM_StartupToTitle)->UseManualTime()->Unit(benchmark::kMillisecond);

// World frames in the village: a run of 100 frames and one of 100 + N, the
// difference being N frames' work. `frames_per_second` is what matters.
void BM_WorldFrames(benchmark::State& state) {
    const long extra = state.range(0);
    // A new game, its opening night and its first words ended.
    std::string keys = keys_file("world", "t300 tap Return\nt2700 tap Return\n");
    double total = 0;
    for (auto _ : state) {
        double a = run_zel({"--headless", "--data", ZEL_DEMO_DIR, "--keys", keys, "--frames", "100"});
        double b = run_zel({"--headless", "--data", ZEL_DEMO_DIR, "--keys", keys, "--frames",
                            std::to_string(100 + extra)});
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
