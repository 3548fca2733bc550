// Helpers for the installer tests: a scratch folder with its own home,
// configuration and menu folders, and small files.
#pragma once
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "install/core.h"

namespace fs = std::filesystem;

struct Scratch {
    fs::path dir;
    zel::install::Places places;
    Scratch() {
        char tmpl[] = "/tmp/zel-install-test-XXXXXX";
        dir = mkdtemp(tmpl);
        dir = fs::canonical(dir);
        fs::create_directories(dir / "home");
        places.home = (dir / "home").string();
        places.registry = (dir / "home/.config/zel/registry").string();
        places.applications = (dir / "home/.local/share/applications").string();
        places.directories = (dir / "home/.local/share/desktop-directories").string();
        places.merged_menus = (dir / "home/.config/menus/applications-merged").string();
    }
    ~Scratch() {
        std::error_code ec;
        fs::permissions(dir, fs::perms::owner_all, ec);
        fs::remove_all(dir, ec);
    }
    fs::path operator/(const std::string& rel) const { return dir / rel; }
};

inline void write_file(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

inline std::string read_file(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The files of a game disc as the installer lists them (Musics in upper
// case, as a disc may have it), each holding its own name.
inline void make_disc(const fs::path& disc, bool clips = true) {
    for (const auto& n : zel::install::game_files()) write_file(disc / n, "file " + n);
    if (clips)
        for (const auto& n : zel::install::clip_files()) write_file(disc / n, "clip " + n);
    for (const auto& n : zel::install::music_files()) write_file(disc / "MUSICS" / n, "tune " + n);
    fs::permissions(disc / "zel", fs::perms::owner_exec, fs::perm_options::add);
}

inline std::vector<std::string> names_in(const fs::path& folder) {
    std::vector<std::string> v;
    std::error_code ec;
    for (auto& e : fs::directory_iterator(folder, ec)) v.push_back(e.path().filename().string());
    std::sort(v.begin(), v.end());
    return v;
}
