// Helpers for tests of the game program: temporary game folders and runs of
// the zel program.
#pragma once
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "common/common.h"
#include "common/mkf.h"
#include "tests/spawn_program.h"
#include "tests/state_dump.h"

namespace fs = std::filesystem;

// A temporary folder that is the current directory while it lives.
struct TempFolder {
    fs::path old = fs::current_path();
    fs::path dir;
    explicit TempFolder(bool enter = true) {
        // ZEL_KEEP_TEST_FOLDERS=DIR keeps the folders, in DIR, to look at a
        // run's captures and dumps afterwards.
        const char* keep = std::getenv("ZEL_KEEP_TEST_FOLDERS");
        std::string tmpl = std::string(keep && *keep ? keep : "/tmp") + "/zel-test-XXXXXX";
        dir = mkdtemp(tmpl.data());
        if (enter) fs::current_path(dir);
    }
    ~TempFolder() {
        fs::current_path(old);
        if (!std::getenv("ZEL_KEEP_TEST_FOLDERS")) fs::remove_all(dir);
    }
    void write(const std::string& name, const std::vector<uint8_t>& bytes) const {
        zel::common::write_whole_file((dir / name).string(), bytes.data(), bytes.size());
    }
    void write(const std::string& name, const std::string& text) const {
        zel::common::write_whole_file((dir / name).string(), text.data(), text.size());
    }
};

inline std::vector<uint8_t> bytes_of(std::initializer_list<int> v) {
    std::vector<uint8_t> out;
    for (int b : v) out.push_back(uint8_t(b));
    return out;
}

inline std::vector<uint8_t> le16s(std::initializer_list<int> v) {
    std::vector<uint8_t> out;
    for (int w : v) {
        out.push_back(uint8_t(w));
        out.push_back(uint8_t(w >> 8));
    }
    return out;
}

inline std::string read_text(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A key script that confirms the title menu's first item (a new game) once
// the title picture has faded in.
inline const char kPastTitle[] = "t300 tap Return\n";
// The demo's new game opens with the night of the storm (the view over the
// lake, the village in the rain, the lightning, the dawn), some twenty-two
// seconds of game time after the title, and then a dialog in the village:
// its lines are typed within a second and a half, and one key ends it.
inline const char kPastIntro[] = "+2400 tap Return\n";

struct RunResult {
    int status = -1;
    std::string err;
};

// A game disc with nothing on it but an empty 1.avi: enough for the disc
// check at start-up, and its clips do not play.
inline std::string stub_disc() {
    fs::path disc = fs::path(ZEL_BIN_DIR) / ".." / "test-disc";
    fs::create_directories(disc);
    if (!fs::exists(disc / "1.avi")) std::ofstream(disc / "1.avi");
    return fs::canonical(disc).string();
}

// Runs zel with the arguments; stderr is kept. Runs that name no disc get
// the stub disc.
inline RunResult run_zel(const std::vector<std::string>& args, const fs::path& work) {
    fs::path errfile = work / "stderr.txt";
    std::string cmd = std::string(ZEL_BIN_DIR) + "/zel";
    bool disc = false;
    for (const auto& a : args) disc = disc || a == "--disc";
    if (!disc) cmd += " --disc '" + stub_disc() + "'";
    for (const auto& a : args) cmd += " '" + a + "'";
    cmd += " 2>'" + errfile.string() + "' >/dev/null";
    RunResult r;
    int s = std::system(cmd.c_str());
    r.status = WIFEXITED(s) ? WEXITSTATUS(s) : -1;
    r.err = read_text(errfile);
    return r;
}

// The number `name` of a state dump, at its top level or among its
// "globals"; -99999 when it is not there.
inline long dumped(const std::string& s, const std::string& name) {
    nlohmann::json state = parsed_state(s);
    if (!state.is_object()) return -99999;
    for (const nlohmann::json* at : {&state, &state["globals"]})
        if (at->is_object() && at->contains(name) && (*at)[name].is_number()) return (*at)[name].get<long>();
    return -99999;
}

// The commands of a state dump's "media_commands" list, in order.
inline std::vector<std::string> media_commands(const std::string& state) {
    std::vector<std::string> out;
    nlohmann::json list = dumped_at(state, "/media_commands");
    if (!list.is_array()) return out;
    for (const nlohmann::json& command : list)
        if (command.is_string()) out.push_back(command.get<std::string>());
    return out;
}
