/*
 * Finds the program's folder, the home and XDG base folders, and the folders for saves and
 * screenshots, creating them when needed. save_folder and pictures_folder fall back to folders
 * under data_home, which falls back below the home folder. Failures give "." or an empty string
 * rather than errors.
 */
#include "common/places.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>

#include "common/common.h"
#include "common/settings.h"

namespace zel::common {

std::string executable_dir() {
    char buf[PATH_MAX];
    // readlink does not add a terminating 0, so one byte is kept free for the 0 set below.
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return ".";
    buf[n] = '\0';
    std::string s(buf);
    size_t slash = s.rfind('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : s.substr(0, slash);
}

std::string home_folder() {
    const char* h = std::getenv("HOME");
    if (h && *h) return h;
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir && *pw->pw_dir) return pw->pw_dir;
    return ".";
}

static std::string home() { return home_folder(); }

static std::string xdg_folder(const char* variable, const char* below_home) {
    const char* xdg = std::getenv(variable);
    // Only an absolute value counts; an unset, empty or relative variable falls back below the
    // home folder.
    if (xdg && *xdg == '/') return xdg;
    return home() + below_home;
}

std::string data_home() { return xdg_folder("XDG_DATA_HOME", "/.local/share"); }
std::string config_home() { return xdg_folder("XDG_CONFIG_HOME", "/.config"); }

bool make_folders(const std::string& folder) {
    if (folder.empty()) return false;
    struct stat st;
    // An existing path ends the recursion: true only if it is a folder, so a file in the way
    // fails.
    if (stat(folder.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
    size_t slash = folder.find_last_of('/');
    // Parents come first; slash > 0 stops at a leading slash, so "/a" never recurses to an empty
    // path.
    if (slash != std::string::npos && slash > 0 && !make_folders(folder.substr(0, slash))) return false;
    return mkdir(folder.c_str(), 0777) == 0 || (stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode));
}

bool folder_writable(const std::string& folder) {
    std::string probe = (folder.empty() ? std::string(".") : folder) + "/.zel-write-test-XXXXXX";
    // mkostemp replaces XXXXXX with a unique name and creates the file exclusively, so no existing
    // file is touched.
    int fd = mkostemp(probe.data(), O_CLOEXEC);
    if (fd < 0) return false;
    close(fd);
    unlink(probe.c_str());
    return true;
}

static std::string last_component(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    size_t slash = path.find_last_of('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    // Names that cannot label a folder, as from "/" or "..", become "game".
    if (name.empty() || name == "." || name == ".." || name == "/") return "game";
    return name;
}

std::string save_folder(const std::string& game_folder) {
    std::string game = game_folder.empty() ? "." : game_folder;
    if (folder_writable(game)) return game;
    std::string name = game;
    if (name == "." || name.empty()) {
        char cwd[PATH_MAX];
        // A "." game folder takes the working folder's last component as its name instead of
        // "game".
        if (getcwd(cwd, sizeof cwd)) name = cwd;
    }
    std::string folder = data_home() + "/zel/" + last_component(name);
    return make_folders(folder) ? folder : std::string();
}

// XDG_PICTURES_DIR="$HOME/Pictures" in user-dirs.dirs, if set there.
static std::string xdg_pictures() {
    SettingsFile dirs;
    if (!read_settings_file(config_home() + "/user-dirs.dirs", dirs)) return "";
    for (const SettingsEntry& e : dirs.entries) {
        if (e.name != "XDG_PICTURES_DIR") continue;
        std::string v = e.value;
        // Only a leading $HOME is expanded: "$HOME/Pictures" becomes the home folder +
        // "/Pictures".
        if (v.rfind("$HOME", 0) == 0) v = home() + v.substr(5);
        // A pictures folder set to the home folder itself means "none".
        if (v.empty() || v[0] != '/' || v == home() || v == home() + "/") return "";
        return v;
    }
    return "";
}

std::string pictures_folder() {
    struct stat st;
    std::string pics = xdg_pictures();
    // ~/Pictures is used only when it already exists as a folder.
    if (pics.empty() && stat((home() + "/Pictures").c_str(), &st) == 0 && S_ISDIR(st.st_mode))
        pics = home() + "/Pictures";
    if (!pics.empty() && make_folders(pics)) return pics;
    std::string folder = data_home() + "/zel/screenshots";
    return make_folders(folder) ? folder : std::string();
}

}  // namespace zel::common
