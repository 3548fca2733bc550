// An installation into a fresh prefix: every file in its usual place, and
// the installed zel plays the installed demo from there, found through its
// own folder, even after the whole tree is moved. And the rule that sends
// saved games of a read-only game to the player's data folder.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "common/places.h"
#include "tests/state_dump.h"

namespace fs = std::filesystem;

namespace {

struct Scratch {
    fs::path dir;
    Scratch() {
        char tmpl[] = "/tmp/zel-dist-XXXXXX";
        dir = mkdtemp(tmpl);
    }
    ~Scratch() { fs::remove_all(dir); }
};

std::string q(const fs::path& p) { return "'" + p.string() + "'"; }

int run(const std::string& command) {
    int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string read_text(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Plays the installed demo past the title into the village and returns the
// state dump ("" when zel failed). `as` runs it as another user (a prefix
// such as "setpriv ...").
std::string play_demo(const fs::path& prefix, const fs::path& work, const std::string& as = "") {
    // The title menu's first item, once the demo's opening clips are over.
    std::ofstream(work / "keys.txt")
        << "t1000 tap Return\n+2800 tap Return\n";  // the title; after clip 3 and the opening night, the dialog
    // From a folder with no game in it, with no engine named in the
    // environment: zel must find its library and the demo by itself.
    std::string cmd = "cd " + q(work) + " && " + as + " env -u ZEL_ENGINE -u XDG_DATA_HOME HOME=" + q(work) + " " +
                      q(prefix / "games/zel") +
                      " --demo --headless --frames 5 --keys keys.txt --dump-state state.json > out.txt 2>&1";
    if (run(cmd) != 0) return "";
    return read_text(work / "state.json");
}

TEST(InstallTree, FreshPrefixHoldsEverythingAndPlaysTheDemo) {
#ifndef ZEL_WITH_DEMO
    GTEST_SKIP() << "built without the demo game (ZEL_DEMO=OFF)";
#endif
    Scratch s;
    fs::path prefix = s.dir / "prefix";
    ASSERT_EQ(run(std::string(ZEL_CMAKE) + " --install " + q(ZEL_BUILD_DIR) + " --prefix " + q(prefix) + " > " +
                  q(s.dir / "install.log") + " 2>&1"),
              0)
        << read_text(s.dir / "install.log");
    // The programs where Debian keeps games, the engine in a folder of its own.
    const char* files[] = {
        "games/zel",
        "games/zel-install",
        "games/zel-uninstall",
        "games/zel-demo",
        "games/zeltool",
        "lib/zel/libzel.so",
        "share/zel/demo/SSS.MKF",
        "share/zel/demo/WORD.DAT",
        "share/zel/demo/M.MSG",
        "share/zel/demo/disc/1.avi",
        "share/zel/demo/disc/track02.flac",
        "share/applications/org.zel_game.zel.desktop",
        "share/metainfo/org.zel_game.zel.metainfo.xml",
        "share/zel/screenshots/title.png",
        "share/zel/screenshots/village.png",
        "share/doc/zel/README.md",
        "share/doc/zel/README.demo.md",
        "share/doc/zel/copyright",
        "share/doc/zel/changelog.Debian.gz",
        "share/doc/zel-demo/copyright",
        "share/doc/zel-demo/changelog.Debian.gz",
        "share/locale/zh_CN/LC_MESSAGES/zel.mo",
    };
    for (const char* f : files) EXPECT_TRUE(fs::is_regular_file(prefix / f)) << f;
    for (const char* program : {"bin", "games/libzel.so"}) EXPECT_FALSE(fs::exists(prefix / program)) << program;
    for (int size : {16, 24, 32, 48, 64, 128, 256}) {
        std::string icon = "share/icons/hicolor/" + std::to_string(size) + "x" + std::to_string(size) + "/apps/zel.png";
        EXPECT_TRUE(fs::is_regular_file(prefix / icon)) << icon;
    }

    // The demo's folders hold the game and its disc, nothing of the build.
    for (const auto& e : fs::recursive_directory_iterator(prefix / "share/zel")) {
        std::string name = e.path().filename().string();
        EXPECT_TRUE(name != "CMakeFiles" && name != "cmake_install.cmake" && e.path().extension() != ".o" &&
                    e.path().extension() != ".stamp")
            << e.path();
    }

    std::string entry = read_text(prefix / "share/applications/org.zel_game.zel.desktop");
    EXPECT_NE(entry.find("\nExec=zel-demo\n"), std::string::npos) << entry;
    EXPECT_NE(entry.find("\nIcon=zel\n"), std::string::npos) << entry;
    EXPECT_NE(entry.find("\nType=Application\n"), std::string::npos) << entry;
    EXPECT_NE(entry.find("\nComment[zh_CN]="), std::string::npos) << entry;
    for (const char* page :
         {"share/man/man6/zel.6.gz", "share/man/man1/zeltool.1.gz", "share/man/man6/zel-install.6.gz",
          "share/man/man6/zel-uninstall.6.gz", "share/man/man6/zel-demo.6.gz", "share/doc/zel/changelog.Debian.gz"})
        EXPECT_EQ(run("gzip -t " + q(prefix / page)), 0) << page;
    std::string copyright = read_text(prefix / "share/doc/zel/copyright");
    EXPECT_EQ(copyright.rfind("Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n", 0), 0u);
    EXPECT_NE(copyright.find("License: Expat\n"), std::string::npos);
    EXPECT_NE(copyright.find("License: CC-BY-4.0\n"), std::string::npos);

    fs::create_directories(s.dir / "work");
    std::string state = play_demo(prefix, s.dir / "work");
    ASSERT_FALSE(state.empty()) << read_text(s.dir / "work/out.txt");
    EXPECT_EQ(dumped_at(state, "/world_frames"), 5) << state.substr(0, 200);
    EXPECT_EQ(dumped_at(state, "/globals/current_scene"), 1);

    // Played by someone who may not write to the installed game, the demo
    // keeps its saved games in that player's data folder. (Root writes
    // anywhere, so root plays it as nobody.)
    fs::path player = s.dir / "player";
    fs::create_directories(player);
    std::string as;
    if (getuid() == 0) {
        if (run("command -v setpriv > /dev/null") != 0) GTEST_SKIP() << "no setpriv to play as another user";
        fs::permissions(s.dir, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                   fs::perms::others_read | fs::perms::others_exec);
        fs::permissions(player, fs::perms::all);
        as = "setpriv --reuid=65534 --regid=65534 --clear-groups";
    } else {
        fs::permissions(prefix / "share/zel/demo", fs::perms::owner_write, fs::perm_options::remove);
    }
    state = play_demo(prefix, player, as);
    ASSERT_FALSE(state.empty()) << read_text(player / "out.txt");
    EXPECT_EQ(dumped_at(state, "/globals/save_folder"), (player / ".local/share/zel/demo").string());
    EXPECT_TRUE(fs::is_directory(player / ".local/share/zel/demo"));
    fs::permissions(prefix / "share/zel/demo", fs::perms::owner_write, fs::perm_options::add);

    // Moved as a whole, the installation still finds its parts.
    fs::path moved = s.dir / "elsewhere";
    fs::rename(prefix, moved);
    fs::create_directories(s.dir / "work2");
    state = play_demo(moved, s.dir / "work2");
    ASSERT_FALSE(state.empty()) << read_text(s.dir / "work2/out.txt");
    EXPECT_EQ(dumped_at(state, "/world_frames"), 5);
    // Its own words too: the catalogue beside it, not the one in the build tree.
    EXPECT_EQ(run("env -u LANGUAGE -u LC_ALL LANG=zh_CN.UTF-8 " + q(moved / "games/zel") + " --help > " +
                  q(s.dir / "work2/help.txt")),
              0);
    EXPECT_EQ(read_text(s.dir / "work2/help.txt").rfind("用法：zel", 0), 0u);

    // The menu entry's launcher plays the demo through the zel beside it.
    fs::create_directories(s.dir / "work3");
    std::ofstream(s.dir / "work3/keys.txt") << "t1000 tap Return\n+2800 tap Return\n";
    EXPECT_EQ(
        run("cd " + q(s.dir / "work3") + " && env HOME=" + q(s.dir / "work3") + " " + q(moved / "games/zel-demo") +
            " --headless --frames 5 --keys keys.txt --dump-state state.json > out.txt 2>&1"),
        0)
        << read_text(s.dir / "work3/out.txt");
    EXPECT_EQ(dumped_at(read_text(s.dir / "work3/state.json"), "/globals/current_scene"), 1);
}

// ---- where saved games go ---------------------------------------------------------

struct DataHome : Scratch {
    std::string old;
    DataHome() {
        const char* v = std::getenv("XDG_DATA_HOME");
        old = v ? v : "";
        setenv("XDG_DATA_HOME", (dir / "data").c_str(), 1);
    }
    ~DataHome() {
        if (old.empty()) unsetenv("XDG_DATA_HOME");
        else setenv("XDG_DATA_HOME", old.c_str(), 1);
    }
};

TEST(SaveFolder, WritableGameFolderKeepsItsSaves) {
    DataHome h;
    fs::create_directories(h.dir / "game");
    EXPECT_EQ(zel::common::save_folder((h.dir / "game").string()), (h.dir / "game").string());
    EXPECT_FALSE(fs::exists(h.dir / "data"));
}

TEST(SaveFolder, ReadOnlyGameSavesInTheDataFolderUnderItsName) {
    DataHome h;
    // Nobody, root included, creates files in /proc: a read-only game folder.
    for (const char* game : {"/proc/self", "/proc/self/"}) {
        std::string folder = zel::common::save_folder(game);
        EXPECT_EQ(folder, (h.dir / "data/zel/self").string()) << game;
        EXPECT_TRUE(fs::is_directory(folder));
        EXPECT_TRUE(zel::common::folder_writable(folder));
    }
    // A game folder that is not there cannot take saves either.
    EXPECT_EQ(zel::common::save_folder((h.dir / "gone/demo").string()), (h.dir / "data/zel/demo").string());
}

TEST(SaveFolder, NoFolderAtAllGivesNothing) {
    DataHome h;
    setenv("XDG_DATA_HOME", "/proc/self/no-such-place", 1);
    EXPECT_EQ(zel::common::save_folder("/proc/self"), "");
}

}  // namespace

namespace {

// ---- where screenshots go -----------------------------------------------------------

TEST(PicturesFolder, UserDirsThenPicturesThenTheDataFolder) {
    Scratch s;
    std::string old_home = std::getenv("HOME") ? std::getenv("HOME") : "";
    setenv("HOME", s.dir.c_str(), 1);
    unsetenv("XDG_CONFIG_HOME");
    unsetenv("XDG_DATA_HOME");
    fs::create_directories(s.dir / ".config");
    struct Case {
        const char* user_dirs;  // user-dirs.dirs, or null for none
        bool pictures;          // ~/Pictures exists
        const char* expected;   // below HOME
    } cases[] = {
        {"XDG_PICTURES_DIR=\"$HOME/Bilder\"\n", false, "Bilder"},
        {"# written by xdg-user-dirs-update\nXDG_PICTURES_DIR=\"$HOME/Bilder\"\n", true, "Bilder"},
        {"XDG_PICTURES_DIR=\"$HOME/\"\n", true, "Pictures"},  // "none" in user-dirs means home
        {nullptr, true, "Pictures"},
        {nullptr, false, ".local/share/zel/screenshots"},
    };
    for (const auto& c : cases) {
        fs::remove_all(s.dir / "Bilder");
        fs::remove_all(s.dir / "Pictures");
        fs::remove(s.dir / ".config/user-dirs.dirs");
        if (c.user_dirs) std::ofstream(s.dir / ".config/user-dirs.dirs") << c.user_dirs;
        if (c.pictures) fs::create_directories(s.dir / "Pictures");
        std::string folder = zel::common::pictures_folder();
        EXPECT_EQ(folder, (s.dir / c.expected).string()) << (c.user_dirs ? c.user_dirs : "no user-dirs");
        EXPECT_TRUE(fs::is_directory(folder));
    }
    setenv("HOME", old_home.c_str(), 1);
}

}  // namespace
