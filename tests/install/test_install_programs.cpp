// zel-install and zel-uninstall as programs: the demo disc installed
// unattended, the installed game started, the uninstaller run; and the
// installer's window under a virtual X display.
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>

#include "common/common.h"
#include "install_fixture.h"
#include "tests/state_dump.h"
#include "tools/png_io.h"
#include "tools/tool_run.h"

namespace {

using Result = ToolRun;
// The tests read status and out from each ToolRun.
ToolRun run(const std::string& cmd) { return run_command(cmd); }

// Wraps a path in single quotes for the shell command line.
std::string q(const fs::path& p) { return "'" + p.string() + "'"; }

// The programs see the scratch home and menus, and no running games of
// other tests.
std::string env(const Scratch& s, const std::string& proc = "/nonexistent") {
    // Points HOME and the XDG folders at the same scratch places that Scratch sets, so the
    // programs' registry and menu files are the ones the tests inspect. ZEL_INSTALL_PROC defaults
    // to a missing folder, so no game counts as running.
    return "env HOME=" + q(s / "home") + " XDG_CONFIG_HOME=" + q(s / "home/.config") +
           " XDG_DATA_HOME=" + q(s / "home/.local/share") + " ZEL_INSTALL_PROC=" + q(proc) + " ";
}

// ZEL_BIN_DIR comes from the build and locates the two programs under test.
const std::string kInstall = std::string(ZEL_BIN_DIR) + "/zel-install";
const std::string kUninstall = std::string(ZEL_BIN_DIR) + "/zel-uninstall";

}  // namespace

// Exit status 2 marks bad options: a key string shorter than four characters, one with a bad
// character, an unattended run without --source, and an unknown uninstaller option. --help exits 0
// even without the scratch environment.
TEST(InstallProgram, BadOptionsAreRefused) {
    Scratch s;
    EXPECT_EQ(run(env(s) + kInstall + " --unattended --source /x --target /y --keys 82").status, 2);
    EXPECT_EQ(run(env(s) + kInstall + " --unattended --source /x --target /y --keys 82?6").status, 2);
    EXPECT_EQ(run(env(s) + kInstall + " --unattended --target /y").status, 2);
    EXPECT_EQ(run(env(s) + kUninstall + " --no-such-option").status, 2);
    EXPECT_EQ(run(kInstall + " --help").status, 0);
}

// A fake proc entry whose exe ends in zel makes the installer exit with status 1 and name the
// running game before creating the target.
TEST(InstallProgram, ARunningGameEndsTheInstallerAtOnce) {
    Scratch s;
    make_disc(s / "disc");
    fs::create_directories(s / "proc/4242");
    fs::create_symlink("/home/p/Taverlin/zel", s / "proc/4242/exe");
    Result r = run(env(s, (s / "proc").string()) + kInstall + " --unattended --source " + q(s / "disc") + " --target " +
                   q(s / "Taverlin"));
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("the game is running"), std::string::npos) << r.out;
    EXPECT_FALSE(fs::exists(s / "Taverlin"));
}

// A single missing disc file gives status 1 and exactly one output line, prefixed with the program
// name. The other files are still copied, and the menu entry is still made.
TEST(InstallProgram, AMissingDiscFileIsNamedAndTheRestInstalled) {
    Scratch s;
    make_disc(s / "disc");
    fs::remove(s / "disc/RGM.MKF");
    Result r = run(env(s) + kInstall + " --unattended --source " + q(s / "disc") + " --target " + q(s / "Taverlin"));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "zel-install: unable to install fileRGM.MKF\n");
    EXPECT_TRUE(fs::exists(s / "Taverlin/SSS.MKF"));
    EXPECT_TRUE(fs::exists(zel::install::menu_entry_path(s.places)));
}

// RootDir points at the home folder, which holds files named like game files. The uninstaller
// removes neither file, says so, exits 0 and still deletes the RootDir value.
TEST(InstallProgram, AHostileRootDirDeletesNothing) {
    Scratch s;
    write_file(s / "home/zel", "mine");
    write_file(s / "home/WORD.DAT", "mine");
    ASSERT_TRUE(
        zel::install::registry_write(s.places.registry, zel::install::kGameKey, "RootDir", (s / "home").string()));
    Result r = run(env(s) + kUninstall + " --yes");
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("no file deleted"), std::string::npos) << r.out;
    EXPECT_EQ(read_file(s / "home/zel"), "mine");
    EXPECT_EQ(read_file(s / "home/WORD.DAT"), "mine");
    std::string v;
    EXPECT_FALSE(zel::install::registry_read(s.places.registry, zel::install::kGameKey, "RootDir", v));
}

#ifdef ZEL_DEMO_DISC

// An unattended installation with keys prints nothing. Each copied game file equals the disc file
// that resolve_path finds for its name. No clips are copied by default, and Zel.ini holds the four
// key bytes. A target path with no special characters appears in Exec only within quotes.
TEST(InstallProgram, TheDemoDiscInstallsPlaysAndUninstallsToTheKeyFile) {
    Scratch s;
    const fs::path disc = fs::canonical(ZEL_DEMO_DISC), game = s / "Taverlin";
    Result r = run(env(s) + kInstall + " --unattended --source " + q(disc) + " --target " + q(game) + " --keys ASWD");
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.out, "");

    for (const auto& n : zel::install::game_files()) {
        std::string on_disc;
        ASSERT_TRUE(zel::common::resolve_path((disc / n).string(), on_disc)) << n;
        EXPECT_EQ(read_file(game / n), read_file(on_disc)) << n;
    }
    EXPECT_EQ(names_in(game / "Musics").size(), 86u);
    EXPECT_FALSE(fs::exists(game / "1.AVI"));
    EXPECT_EQ(read_file(game / "Zel.ini"), std::string("\x1E\x1F\x11\x20", 4));
    EXPECT_EQ(zel::install::installed_folder(s.places), game.string());
    std::string v;
    ASSERT_TRUE(zel::install::registry_read(s.places.registry, zel::install::kUninstallKey, "UninstallString", v));
    EXPECT_EQ(v, (disc / "Uninstall").string());
    std::string entry = read_file(zel::install::menu_entry_path(s.places));
    EXPECT_NE(entry.find("Exec=\"" + (game / "zel").string() + "\"\n"), std::string::npos) << entry;
    EXPECT_NE(entry.find("Path=" + game.string() + "\n"), std::string::npos) << entry;

    // The installed game starts in its folder, as the menu entry starts it:
    // the title's new game after the opening clips, then the opening night
    // and its dialog.
    write_file(s / "keys.txt", "t1000 tap Return\n+2800 tap Return\n");
    r = run("cd " + q(game) + " && ./zel --headless --frames 3 --disc " + q(disc) + " --keys " + q(s / "keys.txt") +
            " --dump-state " + q(s / "state.json"));
    ASSERT_EQ(r.status, 0) << r.out;
    // Success means that the dumped state holds a number at /globals/scene_object_count.
    EXPECT_TRUE(dumped_at(read_file(s / "state.json"), "/globals/scene_object_count").is_number());

    r = run(env(s) + kUninstall + " --yes");
    ASSERT_EQ(r.status, 0) << r.out;
    // Uninstalling removes every installed file except Zel.ini, so the folder stays. It also
    // removes the menu entry and the registry file.
    EXPECT_EQ(names_in(game), std::vector<std::string>{"Zel.ini"});
    EXPECT_FALSE(fs::exists(zel::install::menu_entry_path(s.places)));
    EXPECT_FALSE(fs::exists(s.places.registry));
}

// Without --keys no key file is written under any letter case. The uninstaller then removes the
// game folder entirely, along with the menu group folder.
TEST(InstallProgram, SkippingTheKeysWritesNoKeyFileAndUninstallLeavesNothing) {
    Scratch s;
    const fs::path game = s / "Taverlin";
    Result r = run(env(s) + kInstall + " --unattended --source " + q(ZEL_DEMO_DISC) + " --target " + q(game));
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(fs::exists(game / "zel"));
    std::string key_file;
    EXPECT_FALSE(zel::common::resolve_path((game / "ZEL.INI").string(), key_file));
    EXPECT_TRUE(fs::exists(zel::install::menu_entry_path(s.places)));
    r = run(env(s) + kUninstall + " --yes");
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_FALSE(fs::exists(game));
    EXPECT_FALSE(fs::exists(s.places.applications + "/Taverlin"));
}

// The installer's main screen under a virtual X display: the picture over
// the whole screen, "放 弃" 160 pixels from the left edge and "安装" 160
// from the right, near the bottom; with the game installed, the other three.
TEST(InstallProgram, TheWindowUnderAVirtualDisplay) {
    // Skipped when xvfb-run is not installed.
    if (run("command -v xvfb-run").status != 0) GTEST_SKIP() << "xvfb-run is not installed";
    Scratch s;
    // Runs the windowed installer on a 1024x768 virtual screen and writes its picture to a PNG
    // file through --capture.
    auto capture = [&](const fs::path& png) {
        return run(env(s) + "xvfb-run -a -s '-screen 0 1024x768x24' " + kInstall + " --source " + q(ZEL_DEMO_DISC) +
                   " --capture " + q(png));
    };
    // Pixels are row-major, four bytes each; the red, green and blue values are returned.
    auto pixel = [](const std::vector<uint8_t>& rgba, int w, int x, int y) {
        const uint8_t* p = &rgba[(size_t(y) * w + x) * 4];
        return std::vector<int>{p[0], p[1], p[2]};
    };
    // A button pixel is light grey: all three channels equal and red above 150.
    auto is_button = [&](const std::vector<uint8_t>& rgba, int w, int x, int y) {
        auto c = pixel(rgba, w, x, y);
        return c[0] > 150 && c[0] == c[1] && c[1] == c[2];
    };
    Result r = capture(s / "main.png");
    ASSERT_EQ(r.status, 0) << r.out;
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
    std::string error;
    ASSERT_TRUE(zel::tools::read_rgba_png((s / "main.png").string(), w, h, rgba, error)) << error;
    ASSERT_EQ(w, 1024);
    ASSERT_EQ(h, 768);
    auto sky = pixel(rgba, w, 4, 4);
    EXPECT_LT(sky[0], 60);
    EXPECT_GT(sky[2], sky[0]);  // night blue
    // With h = 768, y = 768 − 92 = 676.
    const int y = h - 60 - 22 - 10;
    // Buttons start 160 pixels from each edge: x = 164 lies inside and 156 outside. The middle
    // point w / 2 − 50 = 462 has no button.
    EXPECT_TRUE(is_button(rgba, w, 164, y));
    EXPECT_FALSE(is_button(rgba, w, 156, y));
    EXPECT_TRUE(is_button(rgba, w, w - 164, y));
    EXPECT_FALSE(is_button(rgba, w, w - 156, y));
    EXPECT_FALSE(is_button(rgba, w, w / 2 - 50, y));

    // Recording RootDir makes the next capture show the installed game's buttons.
    ASSERT_TRUE(
        zel::install::registry_write(s.places.registry, zel::install::kGameKey, "RootDir", (s / "Taverlin").string()));
    r = capture(s / "installed.png");
    ASSERT_EQ(r.status, 0) << r.out;
    ASSERT_TRUE(zel::tools::read_rgba_png((s / "installed.png").string(), w, h, rgba, error)) << error;
    // With w = 1024, right = 724, where the last 140-pixel-wide button starts. The two middle
    // buttons start at 160 + 564 / 3 = 348 and 160 + 376 = 536, each probed 4 pixels inside.
    const int left = 160, right = w - 160 - 140;
    EXPECT_TRUE(is_button(rgba, w, left + 4, y));
    EXPECT_TRUE(is_button(rgba, w, right + 4, y));
    EXPECT_TRUE(is_button(rgba, w, left + (right - left) / 3 + 4, y));
    EXPECT_TRUE(is_button(rgba, w, left + (right - left) * 2 / 3 + 4, y));
}

#endif
