// The uninstall steps. Only names of the lists are deleted, only inside
// the recorded install folder, folders only when empty, and nothing is
// reached through a link: the folder is opened once without following
// links and every deletion is made relative to it.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>

#include "common/common.h"

#include "install/core.h"

namespace zel::install {

// Strips trailing slashes but keeps a lone root: "/games//" becomes "/games" and "/" stays "/",
// because the size check stops before the string could become empty.
static std::string without_trailing_slashes(std::string s) {
    while (s.size() > 1 && s.back() == '/') s.pop_back();
    return s;
}

std::string unsafe_root_reason(const std::string& root, const std::string& home) {
    if (root.empty()) return "no install folder is recorded";
    if (root[0] != '/') return "the install folder " + root + " is not an absolute path";
    // Walks root one slash-separated part at a time. "/a/../b" yields "", "a", "..", "b" and is
    // refused at the third part; only a part that is exactly ".." counts, so "a..b" passes.
    size_t pos = 0;
    while (pos <= root.size()) {
        size_t slash = root.find('/', pos);
        if (slash == std::string::npos) slash = root.size();
        if (root.compare(pos, slash - pos, "..") == 0 && slash - pos == 2)
            return "the install folder " + root + " contains ..";
        pos = slash + 1;
    }
    std::string plain = without_trailing_slashes(root);
    if (plain == "/") return "the install folder is /";
    char buf[PATH_MAX];
    // realpath fails when the folder is missing and resolves every link. Requiring an exact match
    // refuses any path not already canonical, such as one with a link, a "." part or a doubled
    // slash.
    if (!realpath(plain.c_str(), buf)) return "the install folder " + root + " is not there";
    std::string canonical = buf;
    if (canonical != plain) return "the install folder " + root + " is reached through a link";
    std::string home_real = home.empty() ? "" : without_trailing_slashes(home);
    // Home is compared both as given and as resolved, so a home reached through a link is still
    // caught.
    if (!home_real.empty() && realpath(home_real.c_str(), buf)) home_real = buf;
    std::string h = without_trailing_slashes(home);
    for (const std::string& hh : {h, home_real}) {
        if (hh.empty()) continue;
        // Counts an ancestor only at a slash boundary: root "/home" holds home "/home/user", but
        // root "/home/use" does not, because the character after the match is 'r', not '/'.
        if (canonical == hh || (hh.size() > canonical.size() && hh.compare(0, canonical.size(), canonical) == 0 &&
                                hh[canonical.size()] == '/'))
            return "the install folder " + root + " is the home folder or holds it";
    }
    return {};
}

// Deletes every entry of the folder that matches `name` and is no folder.
static void delete_name(int dirfd, const std::string& name) {
    // Each name is relative to dirfd, so nothing outside that folder is reached; unlinkat without
    // flags removes no folders, and failures are ignored.
    for (const std::string& n : zel::common::matching_entries(dirfd, name)) unlinkat(dirfd, n.c_str(), 0);
}

static void delete_installed_files(const std::string& root,
                                   const std::function<void(const std::string& path)>& progress) {
    // With O_NOFOLLOW a root that is itself a link does not open, and then nothing at all is
    // deleted.
    int dirfd = open(root.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (dirfd < 0) return;
    std::vector<std::string> music_dirs = zel::common::matching_entries(dirfd, kMusicFolder);
    for (const std::string& name : music_files()) {
        if (progress) progress(std::string(root).append("/").append(kMusicFolder).append("/").append(name));
        for (const std::string& m : music_dirs) {
            int mfd = openat(dirfd, m.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (mfd < 0) continue;
            delete_name(mfd, name);
            close(mfd);
        }
    }
    // AT_REMOVEDIR removes a music folder only when it is empty.
    for (const std::string& m : music_dirs) unlinkat(dirfd, m.c_str(), AT_REMOVEDIR);
    for (const std::string& name : uninstall_files()) {
        if (progress) progress(std::string(root).append("/").append(name));
        delete_name(dirfd, name);
    }
    close(dirfd);
    rmdir(root.c_str());
}

std::string uninstall(const Places& places, const std::function<void(const std::string& path)>& progress) {
    std::string root = installed_folder(places);
    // A refused root skips only the file deletion: the menu item and both registry keys below are
    // removed anyway, and the reason goes back to the caller.
    std::string why = unsafe_root_reason(root, places.home);
    if (why.empty()) delete_installed_files(without_trailing_slashes(root), progress);
    remove_menu_item(places);
    registry_delete_key(places.registry, kGameKey);
    registry_delete_key(places.registry, kUninstallKey);
    return why;
}

}  // namespace zel::install
