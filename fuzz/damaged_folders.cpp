// Whole damaged game folders played end to end. Each run copies a game
// folder, damages one of its files (a truncation, flipped bits, a zeroed or
// scrambled run, two archive entries swapped, a huge count written over a
// table's number) and plays a fixed key script over it with the game built
// with the sanitizers: a new game, a few steps, a search, the menus, and a
// battle if one starts. One run in six damages a saved game instead and
// loads it from the title. A clean refusal with a message is right; a
// sanitizer report, a crash, a run past its time or an unknown exit status
// is a finding, kept with its damaged file, its seed and its output.
//
//   zel_damaged_folders GAME ZEL OUT COUNT [FIRST_SEED] [JOBS]
//
// GAME is the game folder, ZEL the game program (beside its engine), OUT
// the folder of the scratch copies and the findings (OUT/findings/SEED).
// Each seed gives the same damage every time. The exit status is 1 when
// anything was found.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "common/common.h"
#include "common/mkf.h"

namespace fs = std::filesystem;

namespace {

// A run's bound on wall time: the demo's longest script takes a few seconds
// under the sanitizers, and the machine may be busy.
constexpr int kRunSeconds = 120;
constexpr int kWorldFrames = 600;

// Past the title and the new game's opening, then steps right and down to
// the blobs (a battle there), Return through its commands, a search, and
// the menus: main, items, magic, equipment, status.
const char kNewGameKeys[] =
    "t300 tap Return\n+2400 tap Return\n"
    "f2 down Right\n+90 up Right\n+10 down Down\n+60 up Down\n"
    "+40 tap Return\n+40 tap Return\n+40 tap Return\n+40 tap Return\n+40 tap Return\n+40 tap Return\n"
    "+40 tap Return\n+40 tap Return\n+40 tap Return\n+40 tap Return\n+40 tap Return\n+40 tap Return\n"
    "+30 down Left\n+40 up Left\n+20 tap Return\n+40 tap Return\n"
    "+40 tap Escape\n+30 tap Down\n+30 tap Return\n+30 tap Escape\n+30 tap Escape\n"
    "+40 tap E\n+30 tap Return\n+30 tap Escape\n+30 tap Escape\n"
    "+40 tap F\n+30 tap Return\n+30 tap Escape\n+30 tap Escape\n"
    "+40 tap W\n+30 tap Escape\n+40 tap S\n+30 tap Right\n+30 tap Escape\n"
    "+40 down Up\n+60 up Up\n+40 tap Return\n+100 close\n";
// The title's second item, slot 2, then the same steps and menus.
const char kLoadKeys[] =
    "t300 tap Down\nt320 tap Return\nt340 tap Down\nt360 tap Return\n"
    "+60 down Right\n+60 up Right\n+20 tap Return\n+40 tap Return\n"
    "+40 tap Escape\n+30 tap Escape\n+40 tap E\n+30 tap Escape\n+40 tap F\n+30 tap Escape\n"
    "+40 down Down\n+60 up Down\n+40 tap Return\n+100 close\n";
// A new game saved in slot 2 from the system menu (the save the load runs
// damage).
const char kSaveKeys[] =
    "t300 tap Return\n+2400 tap Return\n"
    "f3 tap Escape\n+25 tap Down\n+25 tap Down\n+25 tap Down\n+25 tap Return\n+25 tap Return\n"
    "+25 tap Down\n+25 tap Return\n+60 tap Return\n+60 close\n";

struct Settings {
    fs::path game, zel, out, disc;
};

bool write_bytes(const fs::path& p, const std::vector<uint8_t>& bytes) {
    return zel::common::write_whole_file(p.string(), bytes.data(), bytes.size());
}

// Runs zel over `folder` with the keys; its stderr goes to `err`. The exit
// status, 128 + the signal that ended it, or -1 when it ran past the bound.
int play(const Settings& s, const fs::path& folder, const char* keys, const fs::path& work) {
    fs::path keyfile = work / "keys.txt", err = work / "stderr.txt";
    if (!zel::common::write_whole_file(keyfile.string(), keys, std::strlen(keys))) return -2;
    std::vector<std::string> args = {
        s.zel.string(),  "--headless",    "--disc", s.disc.string(), "--data",
        folder.string(), "--seed",        "11",     "--frames",      std::to_string(kWorldFrames),
        "--keys",        keyfile.string()};
    // Everything the child needs is made before the fork: the other
    // threads may hold the allocator's lock at that moment.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const std::string err_path = err.string();
    pid_t pid = fork();
    if (pid < 0) return -2;
    if (pid == 0) {
        int fd = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int null = open("/dev/null", O_RDWR);
        if (fd < 0 || null < 0) _exit(126);
        dup2(null, 0);
        dup2(null, 1);
        dup2(fd, 2);
        setpgid(0, 0);
        execv(argv[0], argv.data());
        _exit(127);
    }
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kRunSeconds);
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(-pid, SIGKILL);
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

bool is_archive(const fs::path& p) {
    std::string ext = p.extension().string();
    return ext == ".MKF" || ext == ".mkf";
}

// Damages `bytes` (of file `name`) as the seed says; returns what was done.
std::string damage(std::vector<uint8_t>& bytes, const fs::path& name, std::mt19937_64& rng) {
    auto pick = [&](size_t n) { return n ? size_t(rng() % n) : 0; };
    // Half the damage inside one archive entry, so that the offset table
    // stays whole and the entry's reader meets it.
    size_t from = 0, to = bytes.size();
    zel::common::MkfView view{bytes.data(), bytes.size()};
    if (is_archive(name) && view.count() > 0 && rng() % 2) {
        size_t e = pick(view.count());
        const uint8_t* begin = nullptr;
        size_t length = 0;
        if (view.entry(e, begin, length) && length > 0) {
            from = size_t(begin - bytes.data());
            to = from + length;
        }
    }
    size_t span = to - from;
    char what[160];
    switch (rng() % 6) {
    case 0: {
        size_t n = pick(bytes.size());
        bytes.resize(n);
        std::snprintf(what, sizeof what, "truncated to %zu bytes", n);
        break;
    }
    case 1: {
        int flips = 1 + int(rng() % 8);
        for (int i = 0; i < flips && span; i++) bytes[from + pick(span)] ^= uint8_t(1u << (rng() % 8));
        std::snprintf(what, sizeof what, "%d bits flipped in [%zu, %zu)", flips, from, to);
        break;
    }
    case 2: {
        size_t at = from + pick(span), n = std::min<size_t>(1 + pick(256), to - at);
        std::fill_n(bytes.begin() + long(at), n, uint8_t(0));
        std::snprintf(what, sizeof what, "%zu bytes zeroed at %zu", n, at);
        break;
    }
    case 3: {
        size_t at = from + pick(span), n = std::min<size_t>(1 + pick(64), to - at);
        for (size_t i = 0; i < n; i++) bytes[at + i] = uint8_t(rng());
        std::snprintf(what, sizeof what, "%zu random bytes at %zu", n, at);
        break;
    }
    case 4: {
        static const uint32_t kHuge[] = {0xFFFF, 0x7FFF, 0x8000, 0xFFFFFFFF, 0x7FFFFFFF, 0x10000};
        uint32_t v = kHuge[rng() % 6];
        size_t at = from + (pick(span) & ~size_t(1));
        if (at + 4 <= bytes.size()) zel::common::wr32(&bytes[at], v);
        else if (at + 2 <= bytes.size()) zel::common::wr16(&bytes[at], uint16_t(v));
        std::snprintf(what, sizeof what, "0x%X written at %zu", v, at);
        break;
    }
    default: {
        if (!is_archive(name) || view.count() < 2) {
            bytes[from + pick(span)] ^= 0xFF;
            std::snprintf(what, sizeof what, "a byte inverted");
            break;
        }
        std::vector<std::vector<uint8_t>> entries;
        for (size_t i = 0; i < view.count(); i++) {
            const uint8_t* begin = nullptr;
            size_t length = 0;
            view.entry(i, begin, length);
            entries.emplace_back(begin, begin + length);
        }
        size_t a = pick(entries.size()), b = pick(entries.size());
        std::swap(entries[a], entries[b]);
        bytes = zel::common::mkf_build(entries);
        std::snprintf(what, sizeof what, "entries %zu and %zu swapped", a, b);
        break;
    }
    }
    return what;
}

bool found_in(const std::string& err) {
    for (const char* sign : {"Sanitizer", "runtime error:", "LeakSanitizer", "SUMMARY:"})
        if (err.find(sign) != std::string::npos) return true;
    return false;
}

struct Tally {
    std::mutex lock;
    std::map<std::string, int> outcomes;  // "new game: status 0" ...
    std::vector<std::string> findings;
    std::atomic<long> done{0};
};

void run_seed(const Settings& s, const std::vector<fs::path>& files, uint64_t seed, const fs::path& work,
              Tally& tally) {
    std::mt19937_64 rng(seed * 0x9E3779B97F4A7C15ull + 1);
    fs::path folder = work / "game";
    std::error_code ec;
    fs::remove_all(folder, ec);
    fs::copy(s.out / "pristine", folder, fs::copy_options::recursive, ec);
    if (ec) {
        std::fprintf(stderr, "cannot copy the game: %s\n", ec.message().c_str());
        std::exit(2);
    }
    bool load = rng() % 6 == 0;
    fs::path victim = load ? fs::path("2.RPG") : files[rng() % files.size()];
    std::vector<uint8_t> bytes;
    zel::common::read_whole_file((folder / victim).string(), bytes);
    std::string what = bytes.empty() ? "empty, left so" : damage(bytes, victim, rng);
    write_bytes(folder / victim, bytes);
    int status = play(s, folder, load ? kLoadKeys : kNewGameKeys, work);
    std::string err;
    std::vector<uint8_t> text;
    if (zel::common::read_whole_file((work / "stderr.txt").string(), text)) err.assign(text.begin(), text.end());
    bool finding = status < 0 || (status != 0 && status != 1 && status != 3) || found_in(err);
    std::string outcome = std::string(load ? "saved game" : "new game") + ": " +
                          (status == -1 ? "hang" : "status " + std::to_string(status));
    std::lock_guard<std::mutex> hold(tally.lock);
    tally.outcomes[outcome]++;
    if (finding) {
        fs::path keep = s.out / "findings" / std::to_string(seed);
        fs::create_directories(keep, ec);
        fs::copy_file(folder / victim, keep / victim.filename(), fs::copy_options::overwrite_existing, ec);
        fs::copy_file(work / "stderr.txt", keep / "stderr.txt", fs::copy_options::overwrite_existing, ec);
        fs::copy_file(work / "keys.txt", keep / "keys.txt", fs::copy_options::overwrite_existing, ec);
        std::string line = "seed " + std::to_string(seed) + ": " + victim.string() + " " + what + ", " + outcome;
        zel::common::write_whole_file((keep / "what.txt").string(), line.data(), line.size());
        tally.findings.push_back(line);
        std::fprintf(stderr, "FINDING %s\n", line.c_str());
    }
    long n = ++tally.done;
    if (n % 100 == 0) std::fprintf(stderr, "%ld folders played\n", n);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 5) {
        std::fprintf(stderr, "usage: zel_damaged_folders GAME ZEL OUT COUNT [FIRST_SEED] [JOBS]\n");
        return 2;
    }
    Settings s;
    s.game = fs::absolute(argv[1]);
    s.zel = fs::absolute(argv[2]);
    s.out = fs::absolute(argv[3]);
    long count = std::atol(argv[4]);
    uint64_t first = argc > 5 ? std::strtoull(argv[5], nullptr, 10) : 1;
    int jobs = argc > 6 ? std::max(1, std::atoi(argv[6])) : 4;
    setenv("ASAN_OPTIONS", "halt_on_error=1:detect_leaks=1", 0);
    setenv("UBSAN_OPTIONS", "halt_on_error=1:print_stacktrace=1", 0);

    // The pristine copy with a saved game in slot 2, and a disc with an
    // empty clip, enough for the game's disc check.
    std::error_code ec;
    fs::remove_all(s.out / "pristine", ec);
    fs::create_directories(s.out / "disc");
    s.disc = s.out / "disc";
    zel::common::write_whole_file((s.disc / "1.avi").string(), "", 0);
    fs::copy(s.game, s.out / "pristine", fs::copy_options::recursive, ec);
    if (ec) {
        std::fprintf(stderr, "cannot copy %s: %s\n", s.game.c_str(), ec.message().c_str());
        return 2;
    }
    fs::create_directories(s.out / "save-run");
    int saved = play(s, s.out / "pristine", kSaveKeys, s.out / "save-run");
    if (saved != 0 || !fs::exists(s.out / "pristine" / "2.RPG")) {
        std::fprintf(stderr, "the undamaged game did not save (status %d); see %s\n", saved,
                     (s.out / "save-run" / "stderr.txt").c_str());
        return 2;
    }
    std::vector<fs::path> files;
    for (auto& e : fs::recursive_directory_iterator(s.out / "pristine"))
        if (e.is_regular_file() && e.path().filename() != "2.RPG")
            files.push_back(fs::relative(e.path(), s.out / "pristine"));
    std::sort(files.begin(), files.end());

    Tally tally;
    std::atomic<long> next{0};
    auto start = std::chrono::steady_clock::now();
    std::vector<std::thread> workers;
    for (int j = 0; j < jobs; j++)
        workers.emplace_back([&, j] {
            fs::path work = s.out / ("work" + std::to_string(j));
            fs::create_directories(work);
            for (long i; (i = next++) < count;) run_seed(s, files, first + uint64_t(i), work, tally);
        });
    for (auto& w : workers) w.join();
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    std::printf("%ld damaged folders in %.0f s (%.2f a second, %d at a time), seeds %llu..%llu\n", count, seconds,
                count / seconds, jobs, (unsigned long long)first, (unsigned long long)(first + uint64_t(count) - 1));
    for (const auto& [outcome, n] : tally.outcomes) std::printf("  %-28s %6d\n", outcome.c_str(), n);
    std::printf("findings: %zu\n", tally.findings.size());
    for (const auto& f : tally.findings) std::printf("  %s\n", f.c_str());
    return tally.findings.empty() ? 0 : 1;
}
