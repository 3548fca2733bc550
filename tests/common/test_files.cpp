// The file helpers every program shares: names found without regard to
// case, folders made with their parents, files replaced whole.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "common/common.h"
#include "common/places.h"

namespace {

namespace fs = std::filesystem;

struct Folder {
    fs::path dir;
    Folder() {
        // mkdtemp fills in the trailing six X characters in place, so the template must be a
        // writable buffer ending in exactly "XXXXXX"; each Folder therefore gets its own new,
        // empty directory, which keeps the entry counts in the tests exact.
        std::string t = (fs::temp_directory_path() / "zel-files-XXXXXX").string();
        dir = mkdtemp(t.data());
    }
    ~Folder() {
        std::error_code ec;
        // The error_code overload keeps the destructor from throwing when removal fails.
        fs::remove_all(dir, ec);
    }
    // Binary mode writes the text byte for byte, and the temporary stream is closed at the end of
    // the statement, so the file is complete before its full path is returned.
    std::string put(const std::string& name, const std::string& text = "x") const {
        std::ofstream(dir / name, std::ios::binary) << text;
        return (dir / name).string();
    }
};

// A file that cannot be opened gives an empty string.
std::string read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Game.TXT matches only without regard to case, while data.mkf and DATA.MKF both exist, so an
// exact spelling wins over another case; no match at all gives an empty string.
TEST(FindEntry, ExactNameFirstThenAnyCase) {
    Folder f;
    f.put("Game.TXT");
    f.put("data.mkf");
    f.put("DATA.MKF");
    struct Case {
        const char* name;
        const char* found;
    } cases[] = {{"game.txt", "Game.TXT"},
                 {"GAME.txt", "Game.TXT"},
                 {"data.mkf", "data.mkf"},
                 {"DATA.MKF", "DATA.MKF"},
                 {"missing", ""}};
    for (const Case& c : cases) EXPECT_EQ(zel::common::find_entry(f.dir.string(), c.name), c.found) << c.name;
    // A folder that does not exist also gives an empty string rather than failing.
    EXPECT_EQ(zel::common::find_entry((f.dir / "nowhere").string(), "x"), "");

    int dirfd = open(f.dir.c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(dirfd, 0);
    // matching_entries works on an open directory descriptor and returns every entry equal to the
    // name without regard to case.
    std::vector<std::string> both = zel::common::matching_entries(dirfd, "Data.Mkf");
    close(dirfd);
    // Sorted because the order in which a directory lists its entries is not fixed.
    std::sort(both.begin(), both.end());
    EXPECT_EQ(both, (std::vector<std::string>{"DATA.MKF", "data.mkf"}));
}

TEST(FindEntry, PathsResolvedComponentByComponent) {
    Folder f;
    fs::create_directories(f.dir / "Sounds");
    f.put("Sounds/Voc.MKF");
    std::string out;
    // The backslash counts as a separator, and each component is matched without regard to case,
    // so the result carries the spelling on disk; a missing last component makes the call return
    // false.
    EXPECT_TRUE(zel::common::resolve_path((f.dir / "SOUNDS\\voc.mkf").string(), out));
    EXPECT_EQ(out, (f.dir / "Sounds/Voc.MKF").string());
    EXPECT_FALSE(zel::common::resolve_path((f.dir / "sounds/none.mkf").string(), out));
}

TEST(MakeFolders, ParentsMadeFilesRefused) {
    Folder f;
    EXPECT_TRUE(zel::common::make_folders((f.dir / "a/b/c").string()));
    EXPECT_TRUE(fs::is_directory(f.dir / "a/b/c"));
    // A folder that already exists counts as success.
    EXPECT_TRUE(zel::common::make_folders((f.dir / "a/b").string()));  // already there
    f.put("file");
    EXPECT_FALSE(zel::common::make_folders((f.dir / "file").string()));
    EXPECT_FALSE(zel::common::make_folders((f.dir / "file/below").string()));
    EXPECT_FALSE(zel::common::make_folders(""));
}

TEST(ReplaceFile, NewContentWholeLinkReplacedNotFollowed) {
    Folder f;
    std::string target = f.put("target", "kept");
    std::string path = (f.dir / "file").string();
    // The path is a symbolic link to target, so the checks below show that replace_file puts a
    // regular file in place of the link and leaves the file it pointed to unchanged.
    ASSERT_EQ(symlink(target.c_str(), path.c_str()), 0);
    EXPECT_EQ(zel::common::replace_file(path, "new", 3), 0);
    EXPECT_EQ(read(path), "new");
    EXPECT_EQ(read(target), "kept");
    struct stat st;
    ASSERT_EQ(lstat(path.c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    // Empty content with explicit permissions gives a zero-size file with mode 0640.
    EXPECT_EQ(zel::common::replace_file(path, "", 0, {.permissions = 0640}), 0);
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(st.st_size, 0);
}

// Reports zero bytes written, which replace_file returns as ENOSPC in the cases below.
ssize_t write_nothing(int, const void*, size_t) { return 0; }
// Sets errno to EIO and reports failure, and the same code comes back from replace_file.
int sync_fails(int) { return errno = EIO, -1; }

TEST(ReplaceFile, FailureKeepsOldFileAndLeavesNoTemporary) {
    struct Case {
        zel::common::ReplaceStyle style;
        int error;
    } cases[] = {{{.write = write_nothing}, ENOSPC}, {{.sync = sync_fails}, EIO}};
    for (const Case& c : cases) {
        Folder f;
        std::string path = f.put("save", "old");
        EXPECT_EQ(zel::common::replace_file(path, "new", 3, c.style), c.error);
        EXPECT_EQ(read(path), "old");
        // Exactly one entry left means the temporary file was removed after the failure.
        EXPECT_EQ(std::distance(fs::directory_iterator(f.dir), fs::directory_iterator()), 1);
    }
    Folder f;
    EXPECT_EQ(zel::common::replace_file((f.dir / "no/such/folder").string(), "x", 1), ENOENT);
}

// Temporaries beside a file are named ".<name>.XXXXXX"; only the one for "save" that is five
// minutes old is removed, while the fresh one and the old one for another name stay.
TEST(ReplaceFile, StaleTemporaryRemovedFreshOneKept) {
    Folder f;
    std::string stale = f.put(".save.AAAAAA"), fresh = f.put(".save.BBBBBB"), other = f.put(".other.CCCCCC");
    auto old = fs::file_time_type::clock::now() - std::chrono::minutes(5);
    fs::last_write_time(stale, old);
    fs::last_write_time(other, old);
    EXPECT_EQ(zel::common::replace_file((f.dir / "save").string(), "x", 1), 0);
    EXPECT_FALSE(fs::exists(stale));
    EXPECT_TRUE(fs::exists(fresh));
    EXPECT_TRUE(fs::exists(other));
}

}  // namespace
