// The installer's work without its window: lists, keys, free space,
// copying, registry values, the menu entry and the running-game test.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <strings.h>

#include <algorithm>
#include <cstdlib>

#include "install_fixture.h"

// Declared so that posix_spawn in ARealRunningZelIsFound can hand the test's own environment to
// the child.
extern char** environ;

namespace {

// Keeps every hook call of one installation or copy in the order it came, so tests can compare the
// whole sequence of error messages, gauge pairs, file names and byte counts. Vectors only grow; a
// test that reuses one Recorder across runs sees all the runs together unless it clears a vector.
struct Recorder {
    std::vector<std::string> errors;
    std::vector<std::pair<int, int>> overall;
    std::vector<std::string> files;
    std::vector<uint64_t> progress;
    // Each lambda captures this, so the Recorder must outlive the returned InstallHooks and every
    // call made through them.
    zel::install::InstallHooks hooks() {
        zel::install::InstallHooks h;
        h.error = [this](const std::string& m) { errors.push_back(m); };
        h.overall = [this](int v, int m) { overall.emplace_back(v, m); };
        // The file hook's byte count is dropped; only the names are kept, in call order.
        h.file = [this](const std::string& n, uint64_t) { files.push_back(n); };
        h.progress = [this](uint64_t c) { progress.push_back(c); };
        return h;
    }
};

// A FreeSpaceQuery that ignores the folder, sets out to mb and reports success. The comma operator
// assigns first and then yields true. Tests can then try any free-space figure without depending
// on the real disk.
zel::install::FreeSpaceQuery space(uint64_t mb) {
    return [mb](const std::string&, uint64_t& out) { return out = mb, true; };
}

}  // namespace

// Pins the list sizes. The music list skips one number: index 27 is 028.MID and index 28 is
// 030.MID, so 001 to 087 give 86 names. files_to_copy adds the clips only for a full installation:
// 19 + 86 = 105, or 19 + 6 + 86 = 111.
TEST(InstallLists, NamesAndCounts) {
    EXPECT_EQ(zel::install::game_files().size(), 19u);
    EXPECT_EQ(zel::install::clip_files().size(), 6u);
    ASSERT_EQ(zel::install::music_files().size(), 86u);
    EXPECT_EQ(zel::install::music_files().front(), "001.MID");
    EXPECT_EQ(zel::install::music_files()[27], "028.MID");
    EXPECT_EQ(zel::install::music_files()[28], "030.MID");
    EXPECT_EQ(zel::install::music_files().back(), "087.MID");
    EXPECT_EQ(zel::install::uninstall_files().size(), 40u);
    EXPECT_EQ(zel::install::files_to_copy(false), 19 + 86);
    EXPECT_EQ(zel::install::files_to_copy(true), 19 + 6 + 86);
    // Whatever the installer copies into the folder, the uninstaller lists.
    for (const auto& n : zel::install::game_files()) {
        // Compared with strcasecmp, so an uninstall name that differs from the game file only in
        // letter case still counts as listing it.
        auto& u = zel::install::uninstall_files();
        EXPECT_TRUE(std::any_of(u.begin(), u.end(), [&](const std::string& x) {
            return strcasecmp(x.c_str(), n.c_str()) == 0;
        })) << n;
    }
}

// Each choice character must map to exactly the byte in the table. Lower-case 'q' is among the
// accepted choices. '0', '@', '[', space, NUL and '-' must be refused.
TEST(InstallKeys, ChoicesGiveTheirScanCodes) {
    struct Case {
        char choice;
        int code;
    } cases[] = {{'1', 0x4F}, {'5', 0x4C}, {'7', 0x47}, {'8', 0x48}, {'9', 0x49}, {'A', 0x1E},
                 {'S', 0x1F}, {'W', 0x11}, {'D', 0x20}, {'M', 0x32}, {'Z', 0x2C}, {'q', 0x10}};
    for (auto c : cases) {
        uint8_t code = 0;
        // ASSERT stops at the first choice that is refused, so a mapping failure is not followed
        // by a misleading comparison with the unset code.
        ASSERT_TRUE(zel::install::key_scan_code(c.choice, code)) << c.choice;
        EXPECT_EQ(code, c.code) << c.choice;
    }
    for (char bad : {'0', '@', '[', ' ', '\0', '-'}) {
        uint8_t code;
        EXPECT_FALSE(zel::install::key_scan_code(bad, code)) << int(bad);
    }
}

TEST(InstallKeys, ASWDWritesTheFourBytesInOrder) {
    Scratch s;
    // The four choices become four bytes in typed order in Zel.ini, with no separator or line end.
    // Here "ASWD" gives the same bytes as the table's 'A', 'S', 'W' and 'D'.
    ASSERT_TRUE(zel::install::write_key_file(s.dir.string(), "ASWD"));
    EXPECT_EQ(read_file(s / "Zel.ini"), std::string("\x1E\x1F\x11\x20", 4));
    // Defaults chosen in the lists: the keypad arrows.
    ASSERT_TRUE(zel::install::write_key_file(s.dir.string(), "8246"));
    EXPECT_EQ(read_file(s / "Zel.ini"), std::string("\x48\x50\x4B\x4D", 4));
    // One bad character refuses the whole string. The next line shows that the file written before
    // stays byte for byte.
    EXPECT_FALSE(zel::install::write_key_file(s.dir.string(), "82?6"));
    EXPECT_EQ(read_file(s / "Zel.ini"), std::string("\x48\x50\x4B\x4D", 4));
}

// An existing key file whose name differs only in case is overwritten under its own name, so the
// folder ends with the single entry ZEL.INI. A symlink named Zel.ini is replaced by a plain file,
// and the file it pointed to keeps its text.
TEST(InstallKeys, AnOldKeyFileOfAnotherCaseIsReplacedAndALinkIsNotFollowed) {
    Scratch s;
    write_file(s / "game/ZEL.INI", "old!");
    ASSERT_TRUE(zel::install::write_key_file((s / "game").string(), "ASWD"));
    EXPECT_EQ(names_in(s / "game"), std::vector<std::string>{"ZEL.INI"});
    EXPECT_EQ(read_file(s / "game/ZEL.INI"), std::string("\x1E\x1F\x11\x20", 4));

    write_file(s / "elsewhere.txt", "keep me");
    fs::create_directories(s / "game2");
    fs::create_symlink(s / "elsewhere.txt", s / "game2/Zel.ini");
    ASSERT_TRUE(zel::install::write_key_file((s / "game2").string(), "8246"));
    EXPECT_EQ(read_file(s / "elsewhere.txt"), "keep me");
    EXPECT_FALSE(fs::is_symlink(s / "game2/Zel.ini"));
}

// The result is the whole mebibytes in blocks times block size, rounded down. 255 × 4096 = 1044480
// is below 1048576, so it gives 0; 256 × 4096 is exactly 1. The result stays right even when the
// byte product would not fit in 64 bits.
TEST(InstallSpace, MegabytesNeverOverflow) {
    EXPECT_EQ(zel::install::megabytes(0, 4096), 0u);
    EXPECT_EQ(zel::install::megabytes(255, 4096), 0u);
    EXPECT_EQ(zel::install::megabytes(256, 4096), 1u);
    // 3 GB in 4 KB blocks: past what 32 bits hold in bytes.
    EXPECT_EQ(zel::install::megabytes(3ull << 18, 4096), 3072u);
    // 2^32 blocks × 2^12 bytes = 2^44 bytes = 2^24 MB.
    EXPECT_EQ(zel::install::megabytes(1ull << 32, 4096), 1ull << 24);
    // (2^64 − 1) × 2^12 / 2^20 rounds down to (2^64 − 1) >> 8, a figure whose byte count is far
    // past 64 bits.
    EXPECT_EQ(zel::install::megabytes(UINT64_MAX, 4096), (UINT64_MAX >> 8));
    // When even the mebibyte count cannot be held, the result stops at UINT64_MAX.
    EXPECT_EQ(zel::install::megabytes(UINT64_MAX, UINT64_MAX), UINT64_MAX);
}

// A normal installation needs at least 40 MB and a full one at least 230 MB. Below that,
// space_refusal returns the matching message constant; at or above, it returns nullptr. The 2049
// MB and 2^40 MB cases show there is no upper limit. EXPECT_EQ compares the pointers, so the
// function must return the constants themselves.
TEST(InstallSpace, LimitsOfNormalAndFullInstallation) {
    struct Case {
        bool full;
        uint64_t mb;
        const char* refusal;
    } cases[] = {
        {false, 0, zel::install::kNormalSpaceMessage},
        {false, 39, zel::install::kNormalSpaceMessage},
        {false, 40, nullptr},
        {false, 2049, nullptr},
        {false, 1ull << 40, nullptr},
        {true, 39, zel::install::kFullSpaceMessage},
        {true, 229, zel::install::kFullSpaceMessage},
        {true, 230, nullptr},
        {true, 4096, nullptr},
    };
    for (auto c : cases) EXPECT_EQ(zel::install::space_refusal(c.full, c.mb), c.refusal) << c.full << " " << c.mb;
    // The message texts are pinned character for character.
    EXPECT_STREQ(zel::install::kNormalSpaceMessage,
                 "Your HD space does not have enought space, please remove some program");
    EXPECT_STREQ(zel::install::kFullSpaceMessage, "Your HD does not have enought space, please try other!");
}

// For a path that does not exist yet, free_megabytes answers for the nearest existing ancestor,
// here the scratch folder. So both readings come from the same file system. The 64 MB tolerance
// allows for other activity changing the free space between the two calls.
TEST(InstallSpace, TheRealQueryAsksTheNearestExistingFolder) {
    Scratch s;
    uint64_t here = 0, deeper = 0;
    ASSERT_TRUE(zel::install::free_megabytes(s.dir.string(), here));
    ASSERT_TRUE(zel::install::free_megabytes((s / "not/yet/there").string(), deeper));
    EXPECT_NEAR(double(here), double(deeper), 64.0);
}

// A refusal calls the error hook with exactly its message, creates no target folder and records
// nothing, so installed_folder returns an empty string. With 229 MB a full installation is refused
// as well. At 40 MB a normal installation goes ahead.
TEST(InstallSpace, ThirtyNineMegabytesRefuseANormalInstallationFortyProceed) {
    Scratch s;
    make_disc(s / "disc");
    Recorder r;
    auto hooks = r.hooks();
    auto out =
        zel::install::install_game(s.places, (s / "disc").string(), (s / "target").string(), false, space(39), hooks);
    EXPECT_TRUE(out.refused);
    EXPECT_EQ(r.errors, std::vector<std::string>{zel::install::kNormalSpaceMessage});
    EXPECT_FALSE(fs::exists(s / "target"));
    EXPECT_EQ(zel::install::installed_folder(s.places), "");

    // The same hooks are reused and errors keeps growing, so only the newest message is checked
    // here.
    out = zel::install::install_game(s.places, (s / "disc").string(), (s / "target").string(), true, space(229), hooks);
    EXPECT_TRUE(out.refused);
    EXPECT_EQ(r.errors.back(), zel::install::kFullSpaceMessage);

    // Cleared so that the check after the successful run sees only that run's messages.
    r.errors.clear();
    out = zel::install::install_game(s.places, (s / "disc").string(), (s / "target").string(), false, space(40), hooks);
    EXPECT_FALSE(out.refused);
    EXPECT_EQ(out.failed, 0);
    EXPECT_TRUE(r.errors.empty());
    EXPECT_TRUE(fs::exists(s / "target/SSS.MKF"));

    // More than 2 GB free, as a real disk of today reports it.
    Scratch t;
    make_disc(t / "disc");
    out = zel::install::install_game(t.places, (t / "disc").string(), (t / "target").string(), true, space(3ull << 20),
                                     hooks);
    EXPECT_FALSE(out.refused);
    EXPECT_TRUE(fs::exists(t / "target/6.AVI"));
}

// The 70000-byte source is copied in 32768-byte blocks. After each block the progress hook gets
// the running total, then once more the final size. The file hook fires once with the display
// name, and the owner execute bit carries over to the copy. A read-only file already at the
// destination does not stop the copy.
TEST(InstallCopy, BlocksOfThirtyTwoKilobytesWithProgressAndTheExecuteBit) {
    Scratch s;
    std::string data(70000, '\0');
    // A varying byte pattern with zeros among the bytes, so a truncated or offset copy would
    // differ from the source.
    for (size_t i = 0; i < data.size(); i++) data[i] = char(i * 7 + 3);
    write_file(s / "src/zel", data);
    fs::permissions(s / "src/zel", fs::perms::owner_exec, fs::perm_options::add);
    // A read-only old copy is replaced, as a new installation must.
    write_file(s / "dst/zel", "old");
    fs::permissions(s / "dst/zel", fs::perms::owner_read);
    Recorder r;
    auto hooks = r.hooks();
    ASSERT_TRUE(zel::install::copy_file((s / "src/zel").string(), (s / "dst/zel").string(), "zel", hooks));
    EXPECT_EQ(read_file(s / "dst/zel"), data);
    // Two full blocks, a short last block of 4464 bytes, then the closing report of the whole
    // size.
    EXPECT_EQ(r.progress, (std::vector<uint64_t>{32768, 65536, 70000, 70000}));
    EXPECT_EQ(r.files, std::vector<std::string>{"zel"});
    EXPECT_NE(fs::status(s / "dst/zel").permissions() & fs::perms::owner_exec, fs::perms::none);
    EXPECT_TRUE(r.errors.empty());

    // An empty file is a file too.
    write_file(s / "src/empty", "");
    // A zero-length source still succeeds and creates the destination file.
    ASSERT_TRUE(zel::install::copy_file((s / "src/empty").string(), (s / "dst/empty").string(), "empty", hooks));
    EXPECT_TRUE(fs::exists(s / "dst/empty"));
}

// When the destination is a symlink, copy_file puts a regular file in its place instead of writing
// through it. The link's target keeps its old text.
TEST(InstallCopy, ALinkAtTheDestinationIsReplacedNotWrittenThrough) {
    Scratch s;
    write_file(s / "src/WORD.DAT", "new words");
    write_file(s / "victim", "precious");
    fs::create_directories(s / "dst");
    fs::create_symlink(s / "victim", s / "dst/WORD.DAT");
    Recorder r;
    auto hooks = r.hooks();
    ASSERT_TRUE(
        zel::install::copy_file((s / "src/WORD.DAT").string(), (s / "dst/WORD.DAT").string(), "WORD.DAT", hooks));
    EXPECT_EQ(read_file(s / "victim"), "precious");
    EXPECT_EQ(read_file(s / "dst/WORD.DAT"), "new words");
}

// A missing source and a folder given as the source both give "unable to install file" followed
// directly by the display name, with no space between. A destination that cannot be created gives
// "copy error " and the name. The messages use the display name, never the path.
TEST(InstallCopy, MissingSourceAndUnwritableDestinationGiveTheirMessages) {
    Scratch s;
    Recorder r;
    auto hooks = r.hooks();
    EXPECT_FALSE(zel::install::copy_file((s / "nothing").string(), (s / "out").string(), "GOP.MKF", hooks));
    fs::create_directories(s / "a-folder");
    EXPECT_FALSE(zel::install::copy_file((s / "a-folder").string(), (s / "out").string(), "F.MKF", hooks));
    write_file(s / "src", "x");
    EXPECT_FALSE(zel::install::copy_file((s / "src").string(), (s / "no/such/folder/out").string(), "M.MSG", hooks));
    EXPECT_EQ(r.errors, (std::vector<std::string>{"unable to install fileGOP.MKF", "unable to install fileF.MKF",
                                                  "copy error M.MSG"}));
}

// Two files are removed from a disc made without clips. Each missing file is reported once, and
// the rest are still copied. failed counts both, and the installation is still recorded. The
// fixture puts the music in "MUSICS", but the copies land in "Musics". No AVI is copied, because
// this is a normal installation.
TEST(InstallCopy, AMissingFileOnTheDiscIsReportedAndTheOthersAreCopied) {
    Scratch s;
    make_disc(s / "disc", false);
    fs::remove(s / "disc/GOP.MKF");
    fs::remove(s / "disc/MUSICS/050.MID");
    Recorder r;
    auto hooks = r.hooks();
    auto out =
        zel::install::install_game(s.places, (s / "disc").string(), (s / "game").string(), false, space(100), hooks);
    EXPECT_EQ(out.failed, 2);
    EXPECT_TRUE(out.recorded);
    EXPECT_EQ(r.errors, (std::vector<std::string>{"unable to install fileGOP.MKF", "unable to install file050.MID"}));
    for (const auto& n : zel::install::game_files()) {
        if (n == "GOP.MKF") continue;
        EXPECT_EQ(read_file(s / "game" / n), "file " + n) << n;
    }
    EXPECT_EQ(read_file(s / "game/Musics/087.MID"), "tune 087.MID");
    EXPECT_EQ(names_in(s / "game/Musics").size(), 85u);
    EXPECT_FALSE(fs::exists(s / "game/1.AVI"));

    // The overall gauge: the file's number for the game files, then the
    // number already copied; full at the end.
    ASSERT_EQ(r.overall.size(), 19u + 86u + 1u);
    for (int i = 0; i < 19; i++) EXPECT_EQ(r.overall[size_t(i)], std::make_pair(i + 1, 105));
    EXPECT_EQ(r.overall[19], std::make_pair(19, 105));
    EXPECT_EQ(r.overall[19 + 85], std::make_pair(104, 105));
    EXPECT_EQ(r.overall.back(), std::make_pair(105, 105));
}

// A full installation counts 19 + 6 + 86 = 111 files and creates the nested target folders a/b.
// The recorded UninstallString points to Uninstall in the disc folder, not in the target.
TEST(InstallCopy, FullInstallationCopiesTheClipsAndRecordsTheValues) {
    Scratch s;
    make_disc(s / "disc");
    Recorder r;
    auto hooks = r.hooks();
    auto out = zel::install::install_game(s.places, (s / "disc").string(), (s / "a/b/Taverlin").string(), true,
                                          space(500), hooks);
    EXPECT_EQ(out.failed, 0);
    EXPECT_EQ(r.overall.back(), std::make_pair(111, 111));
    EXPECT_EQ(read_file(s / "a/b/Taverlin/4.AVI"), "clip 4.AVI");
    std::string v;
    EXPECT_EQ(zel::install::installed_folder(s.places), (s / "a/b/Taverlin").string());
    ASSERT_TRUE(zel::install::registry_read(s.places.registry, zel::install::kUninstallKey, "DisplayName", v));
    EXPECT_EQ(v, "Vantarofor Windows 95");
    ASSERT_TRUE(zel::install::registry_read(s.places.registry, zel::install::kUninstallKey, "UninstallString", v));
    EXPECT_EQ(v, (s / "disc/Uninstall").string());
}

// absolute_target does the following: trims the surrounding spaces; replaces a leading ~ with the
// given home; drops a trailing slash; collapses doubled slashes; resolves "." and ".." by the text
// alone, with ".." at the root staying at the root. A relative path is joined to the current
// folder.
TEST(InstallTarget, TypedPathsBecomeAbsolute) {
    std::string cwd = fs::current_path().string();
    struct Case {
        std::string typed, want;
    } cases[] = {
        {"~/Taverlin", "/home/p/Taverlin"}, {"~", "/home/p"}, {" /opt/Taverlin/ ", "/opt/Taverlin"},
        {"/a/./b/../c//d", "/a/c/d"},       {"/..", "/"},     {"Taverlin", cwd + "/Taverlin"},
    };
    for (auto& c : cases) EXPECT_EQ(zel::install::absolute_target(c.typed, "/home/p"), c.want) << c.typed;
}

// Reading from a registry file that does not exist yet fails. A value holding '=', a backslash, a
// newline, a carriage return, brackets and a trailing space comes back unchanged. Key paths and
// value names match without regard to case. Writing "ROOTDIR" replaces "RootDir" instead of adding
// a second value.
TEST(InstallRegistry, ValuesByKeyIgnoringCaseAndAnyPathSurvives) {
    Scratch s;
    const std::string f = s.places.registry;
    std::string v;
    EXPECT_FALSE(zel::install::registry_read(f, zel::install::kGameKey, "RootDir", v));
    std::string odd = "/tmp/a=b\\c\nd [e]\r ";
    ASSERT_TRUE(zel::install::registry_write(f, zel::install::kGameKey, "RootDir", odd));
    ASSERT_TRUE(
        zel::install::registry_write(f, zel::install::kUninstallKey, "DisplayName", zel::install::kDisplayName));
    ASSERT_TRUE(zel::install::registry_read(f, "\\SOFTWARE\\taverlin\\ZEL", "rootdir", v));
    EXPECT_EQ(v, odd);
    ASSERT_TRUE(zel::install::registry_write(f, zel::install::kGameKey, "ROOTDIR", "/x"));
    ASSERT_TRUE(zel::install::registry_read(f, zel::install::kGameKey, "RootDir", v));
    EXPECT_EQ(v, "/x");
    // The file is plain text: a bracketed line with the key path, then name=value lines.
    std::string text = read_file(f);
    EXPECT_NE(text.find("[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Zel]\n"
                        "DisplayName=Vantarofor Windows 95\n"),
              std::string::npos);

    // Deleting one key leaves the other key's values in place. Deleting the last key removes the
    // whole file. Deleting from a file that is already gone still reports success.
    ASSERT_TRUE(zel::install::registry_delete_key(f, zel::install::kGameKey));
    EXPECT_FALSE(zel::install::registry_read(f, zel::install::kGameKey, "RootDir", v));
    EXPECT_TRUE(zel::install::registry_read(f, zel::install::kUninstallKey, "DisplayName", v));
    ASSERT_TRUE(zel::install::registry_delete_key(f, zel::install::kUninstallKey));
    EXPECT_FALSE(fs::exists(f));
    EXPECT_TRUE(zel::install::registry_delete_key(f, zel::install::kUninstallKey));
}

// The game path holds quotes, a percent sign, a dollar sign, backticks and a backslash, to check
// the escaping of each desktop-entry field. An empty vector from register_menu_item means every
// step worked. Exec escapes quotes, $, backticks and backslashes, and doubles %. Path and Icon
// only double the backslash.
TEST(InstallMenu, TheItemInTheTaverlinGroup) {
    Scratch s;
    std::string game = "/opt/my \"games\"/100% $HOME`x`\\Taverlin";
    EXPECT_TRUE(zel::install::register_menu_item(s.places, game).empty());
    std::string entry = read_file(zel::install::menu_entry_path(s.places));
    EXPECT_NE(entry.find("Name=Zel Windows 95\n"), std::string::npos);
    // Exec quotes the program; the string escapes then double each backslash.
    EXPECT_NE(entry.find("Exec=\"/opt/my \\\\\"games\\\\\"/100%% \\\\$HOME\\\\`x\\\\`\\\\\\\\Taverlin/zel\"\n"),
              std::string::npos)
        << entry;
    EXPECT_NE(entry.find("Path=/opt/my \"games\"/100% $HOME`x`\\\\Taverlin\n"), std::string::npos) << entry;
    EXPECT_NE(entry.find("Icon=/opt/my \"games\"/100% $HOME`x`\\\\Taverlin/LOGO.ICO\n"), std::string::npos);
    // A main category, so that menus file it under games and not "Other".
    EXPECT_NE(entry.find("\nCategories=Game;RolePlaying;X-Taverlin;\n"), std::string::npos) << entry;
    // The validator runs only when desktop-file-validate is installed; otherwise this check is
    // skipped without a note.
    if (std::system("command -v desktop-file-validate > /dev/null") == 0) {
        EXPECT_EQ(std::system(("desktop-file-validate '" + zel::install::menu_entry_path(s.places) + "'").c_str()), 0);
    }
    // Registering also writes a directory file and a merged menu file that names the group, and
    // puts the entry in a Taverlin subfolder of applications.
    EXPECT_TRUE(fs::exists(s.places.directories + "/Taverlin.directory"));
    EXPECT_NE(read_file(s.places.merged_menus + "/Taverlin.menu").find("<Name>Taverlin</Name>"), std::string::npos);
    EXPECT_EQ(zel::install::menu_entry_path(s.places), s.places.applications + "/Taverlin/zel.desktop");

    // The group stays while it holds another item.
    write_file(s.places.applications + "/Taverlin/other.desktop", "[Desktop Entry]\n");
    // remove_menu_item deletes the game's entry but keeps the group while the folder holds another
    // entry. Once the folder is empty, a second call removes the folder, the merged menu and the
    // directory file, and leaves the applications folder itself.
    zel::install::remove_menu_item(s.places);
    EXPECT_FALSE(fs::exists(zel::install::menu_entry_path(s.places)));
    EXPECT_TRUE(fs::exists(s.places.merged_menus + "/Taverlin.menu"));
    fs::remove(s.places.applications + "/Taverlin/other.desktop");
    zel::install::remove_menu_item(s.places);
    EXPECT_FALSE(fs::exists(s.places.applications + "/Taverlin"));
    EXPECT_FALSE(fs::exists(s.places.merged_menus + "/Taverlin.menu"));
    EXPECT_FALSE(fs::exists(s.places.directories + "/Taverlin.directory"));
    EXPECT_TRUE(fs::exists(s.places.applications));
}

// register_menu_item collects one message per step that fails, in the listed order, instead of
// stopping at the first failure. With .local a plain file, three steps fail. With only
// .config/menus a file, just one fails.
TEST(InstallMenu, FailuresGiveTheirMessages) {
    Scratch s;
    // Nothing can be made under a file.
    write_file(s / "home/.local", "not a folder");
    EXPECT_EQ(zel::install::register_menu_item(s.places, "/opt/Taverlin"),
              (std::vector<std::string>{"Can not link with programan", "Can not open Taverlin", "無法製作檔案"}));
    Scratch t;
    write_file(t / "home/.config/menus", "not a folder");
    EXPECT_EQ(zel::install::register_menu_item(t.places, "/opt/Taverlin"),
              std::vector<std::string>{"Can not open Taverlin"});
}

// game_running scans a proc-like folder and looks at each entry's exe link. A link ending in
// "zel", even with " (deleted)" after it, counts. "zel-install" and "zelda" do not count, and
// neither does the "self" entry, although its link ends in /zel. A missing folder gives false.
TEST(InstallProcess, AZelProgramOfThisUserCounts) {
    Scratch s;
    fs::create_directories(s / "proc/100");
    fs::create_symlink("/usr/games/zel-install", s / "proc/100/exe");
    fs::create_directories(s / "proc/101");
    fs::create_symlink("/home/p/zelda", s / "proc/101/exe");
    fs::create_directories(s / "proc/self");
    fs::create_symlink("/x/zel", s / "proc/self/exe");
    EXPECT_FALSE(zel::install::game_running((s / "proc").string()));
    fs::create_directories(s / "proc/102");
    fs::create_symlink("/home/p/Taverlin/zel (deleted)", s / "proc/102/exe");
    EXPECT_TRUE(zel::install::game_running((s / "proc").string()));
    EXPECT_FALSE(zel::install::game_running((s / "no-proc").string()));
}

// A copy of sleep named "zel" is started for 30 seconds. /proc is then polled up to 100 times, 10
// ms apart, because the child's exe link may not show the copy right after posix_spawn returns.
TEST(InstallProcess, ARealRunningZelIsFound) {
    Scratch s;
    fs::copy_file("/bin/sleep", s / "zel");
    fs::permissions(s / "zel", fs::perms::owner_all);
    std::string prog = (s / "zel").string(), arg = "30";
    char* argv[] = {prog.data(), arg.data(), nullptr};
    pid_t pid;
    ASSERT_EQ(posix_spawn(&pid, prog.c_str(), nullptr, nullptr, argv, environ), 0);
    bool seen = false;
    for (int i = 0; i < 100 && !seen; i++) {
        seen = zel::install::game_running("/proc");
        if (!seen) usleep(10000);
    }
    // The child is killed and reaped whether or not it was seen, so no process outlives the test.
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    EXPECT_TRUE(seen);
}

// The script writes its working folder into "started". The test polls for that file for up to
// about 2 seconds, because start_program returns without waiting for the program. A program that
// does not exist gives false.
TEST(InstallProcess, StartProgramRunsInItsFolder) {
    Scratch s;
    write_file(s / "game/run.sh", "#!/bin/sh\npwd > started\n");
    fs::permissions(s / "game/run.sh", fs::perms::owner_all);
    ASSERT_TRUE(zel::install::start_program((s / "game/run.sh").string(), (s / "game").string()));
    for (int i = 0; i < 200 && read_file(s / "game/started").empty(); i++) usleep(10000);
    EXPECT_EQ(read_file(s / "game/started"), (s / "game").string() + "\n");
    EXPECT_FALSE(zel::install::start_program((s / "game/none").string(), (s / "game").string()));
}
