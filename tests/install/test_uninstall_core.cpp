// The uninstall steps, and the install folders they refuse to touch.
#include "install_fixture.h"

namespace {

// An installed game as the installer leaves it, with a key file, saved
// games and a file of the player's own.
void make_installed(const Scratch& s, const fs::path& game) {
    // The names come from the installer's own lists, so this test stays in step with what
    // uninstall deletes. Music files go under Musics, as uninstall expects them there.
    for (const auto& n : zel::install::game_files()) write_file(game / n, n);
    for (const auto& n : zel::install::clip_files()) write_file(game / n, n);
    for (const auto& n : zel::install::music_files()) write_file(game / "Musics" / n, n);
    // The six saves are written in mixed case ("1.RPG"), so any save-name match in uninstall has
    // to ignore case for all six to go.
    for (const char* n : {"0.rpg", "1.RPG", "2.rpg", "3.rpg", "4.rpg", "5.rpg"}) write_file(game / n, "save");
    // RootDir under the game key is where uninstall finds the folder. Without it no file is
    // touched, as the third test shows.
    ASSERT_TRUE(zel::install::registry_write(s.places.registry, zel::install::kGameKey, "RootDir", game.string()));
    ASSERT_TRUE(zel::install::registry_write(s.places.registry, zel::install::kUninstallKey, "DisplayName",
                                             zel::install::kDisplayName));
    // register_menu_item reports failure as error text, so an empty string means the menu entry
    // was made.
    ASSERT_TRUE(zel::install::register_menu_item(s.places, game.string()).empty());
}

// Checks the parts that go in every case, even when the folder is refused: both registry values,
// the menu entry file and the Taverlin folder under applications.
void expect_keys_and_menu_gone(const Scratch& s) {
    std::string v;
    EXPECT_FALSE(zel::install::registry_read(s.places.registry, zel::install::kGameKey, "RootDir", v));
    EXPECT_FALSE(zel::install::registry_read(s.places.registry, zel::install::kUninstallKey, "DisplayName", v));
    EXPECT_FALSE(fs::exists(zel::install::menu_entry_path(s.places)));
    EXPECT_FALSE(fs::exists(s.places.applications + "/Taverlin"));
}

}  // namespace

TEST(Uninstall, EverythingListedGoesAndTheFolderWithIt) {
    Scratch s;
    make_installed(s, s / "Taverlin");
    std::vector<std::string> shown;
    // An empty string is success. The callback receives each path uninstall deals with, in the
    // order it deals with them.
    EXPECT_EQ(zel::install::uninstall(s.places, [&](const std::string& p) { shown.push_back(p); }), "");
    EXPECT_FALSE(fs::exists(s / "Taverlin"));
    expect_keys_and_menu_gone(s);
    // Index 0 is the first music file and index 86 the first save. So the Musics entries are
    // handled before the top-level saves, and WORD.DAT comes last.
    ASSERT_EQ(shown.size(), 86u + 40u);
    EXPECT_EQ(shown.front(), (s / "Taverlin/Musics/001.MID").string());
    EXPECT_EQ(shown[86], (s / "Taverlin/0.rpg").string());
    EXPECT_EQ(shown.back(), (s / "Taverlin/WORD.DAT").string());
}

TEST(Uninstall, TheKeyFileAndThePlayersFilesKeepTheFolder) {
    Scratch s;
    make_installed(s, s / "Taverlin");
    // Zel.ini and the files below it are not on the installer's lists, so uninstall must leave
    // them and the folders that hold them.
    write_file(s / "Taverlin/Zel.ini", "\x48\x50\x4B\x4D");
    write_file(s / "Taverlin/6.rpg", "not ours");
    write_file(s / "Taverlin/notes.txt", "mine");
    write_file(s / "Taverlin/Musics/my-tune.mid", "mine");
    // Listed names that are folders are not deleted.
    write_file(s / "Taverlin/DIRECTX/readme", "x");
    // A null callback is accepted when nothing needs to be shown.
    zel::install::uninstall(s.places, nullptr);
    // Musics stays because my-tune.mid is still in it, and DIRECTX stays because a folder with a
    // listed name is not deleted.
    EXPECT_EQ(names_in(s / "Taverlin"),
              (std::vector<std::string>{"6.rpg", "DIRECTX", "Musics", "Zel.ini", "notes.txt"}));
    EXPECT_EQ(names_in(s / "Taverlin/Musics"), std::vector<std::string>{"my-tune.mid"});
    expect_keys_and_menu_gone(s);
}

TEST(Uninstall, WithoutARecordedFolderNoFileGoesButTheMenuAndKeysDo) {
    Scratch s;
    make_installed(s, s / "Taverlin");
    ASSERT_TRUE(zel::install::registry_delete_key(s.places.registry, zel::install::kGameKey));
    // With no RootDir, uninstall returns a reason, yet it still removes the menu entry and both
    // keys.
    EXPECT_NE(zel::install::uninstall(s.places, nullptr), "");
    // Every top-level name make_installed wrote is still present: the listed game and clip files,
    // the six saves and the Musics folder.
    EXPECT_EQ(names_in(s / "Taverlin").size(), 19u + 6u + 6u + 1u);
    expect_keys_and_menu_gone(s);
    // Once both keys are gone the registry file itself no longer exists.
    EXPECT_FALSE(fs::exists(s.places.registry));
}

TEST(Uninstall, LinksInsideTheFolderAreRemovedNeverFollowed) {
    Scratch s;
    write_file(s / "outside/001.MID", "outside tune");
    write_file(s / "outside/SSS.MKF", "outside data");
    fs::create_directories(s / "Taverlin");
    // Musics is a link to a folder outside and SSS.MKF a link to an outside file. Deleting through
    // either would empty the outside folder.
    fs::create_directory_symlink(s / "outside", s / "Taverlin/Musics");
    fs::create_symlink(s / "outside/SSS.MKF", s / "Taverlin/SSS.MKF");
    ASSERT_TRUE(
        zel::install::registry_write(s.places.registry, zel::install::kGameKey, "RootDir", (s / "Taverlin").string()));
    zel::install::uninstall(s.places, nullptr);
    EXPECT_EQ(read_file(s / "outside/001.MID"), "outside tune");
    EXPECT_EQ(read_file(s / "outside/SSS.MKF"), "outside data");
    // Once the links themselves are removed nothing is left, so the folder goes too.
    EXPECT_FALSE(fs::exists(s / "Taverlin"));
}

// Every hostile RootDir deletes nothing, anywhere.
TEST(Uninstall, HostileRootDirsDeleteNothing) {
    Scratch s;
    // Each victim folder holds names that uninstall would delete if it accepted the folder,
    // including a save and a music file.
    auto victim = [&](const fs::path& dir) {
        for (const char* n : {"zel", "libzel.so", "DATA.MKF", "1.rpg", "WORD.DAT"}) write_file(dir / n, "victim");
        write_file(dir / "Musics/001.MID", "victim");
    };
    victim(s / "home");
    victim(s / "victim");
    fs::create_directories(s / "sub");
    fs::create_directory_symlink(s / "victim", s / "link");
    fs::create_directory_symlink(s.dir, s / "up");
    std::string home = s.places.home;
    // Relative paths, the filesystem root, the home folder written three ways, a folder holding
    // home, paths through "..", and paths reached through links must all be refused.
    const std::vector<std::string> roots = {
        "victim",  // relative
        "./victim",
        "/",
        "//",
        home,
        home + "/",
        home + "/.",
        s.dir.string(),  // holds the home folder
        (s / "sub/../victim").string(),
        (s / "victim/..").string(),
        (s / "link").string(),       // a link to the folder
        (s / "up/victim").string(),  // a link on the way
        (s / "up/home").string(),
    };
    for (const std::string& root : roots) {
        // RootDir is written afresh before each try, since the previous call may have removed the
        // key.
        ASSERT_TRUE(zel::install::registry_write(s.places.registry, zel::install::kGameKey, "RootDir", root));
        // The streamed root names the failing case in the test output.
        EXPECT_NE(zel::install::uninstall(s.places, nullptr), "") << root;
    }
    for (const fs::path& dir : {s / "home", s / "victim"}) {
        for (const char* n : {"zel", "libzel.so", "DATA.MKF", "1.rpg", "WORD.DAT", "Musics/001.MID"})
            EXPECT_EQ(read_file(dir / n), "victim") << dir / n;
    }
}

TEST(Uninstall, RootDirReasons) {
    // unsafe_root_reason returns an empty string only for an accepted root. Here an empty root is
    // refused.
    EXPECT_NE(zel::install::unsafe_root_reason("", "/home/p"), "");
    // A ".." step is refused here, with an empty home folder.
    EXPECT_NE(zel::install::unsafe_root_reason("/tmp/..", ""), "");
    EXPECT_NE(zel::install::unsafe_root_reason("/", "/home/p"), "");
    // A folder that does not exist is refused, not treated as nothing to delete.
    EXPECT_NE(zel::install::unsafe_root_reason("/no/such/folder/anywhere", "/home/p"), "");
    Scratch s;
    fs::create_directories(s / "Taverlin..x");  // ".." inside a name is harmless
    // ".." only matters as a whole path step, so "Taverlin..x" is accepted, with or without a
    // trailing slash.
    EXPECT_EQ(zel::install::unsafe_root_reason((s / "Taverlin..x").string(), s.places.home), "");
    EXPECT_EQ(zel::install::unsafe_root_reason((s / "Taverlin..x").string() + "/", s.places.home), "");
}
