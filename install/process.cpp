// The running-game test over /proc, and starting programs.
#include <dirent.h>
#include <spawn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <climits>
#include <cstdlib>

#include "install/core.h"

namespace zel::install {

// Looks only at numeric entries owned by the current user, and compares the base name of each exe
// link with kGameProgram. Entries whose link cannot be read are skipped, and a folder that cannot
// be opened gives false.
bool game_running(const std::string& proc_root) {
    DIR* d = opendir(proc_root.c_str());
    if (!d) return false;
    bool found = false;
    const uid_t me = getuid();
    while (!found) {
        dirent* e = readdir(d);
        if (!e) break;
        std::string pid = e->d_name;
        bool number = !pid.empty();
        for (char c : pid) number = number && std::isdigit(static_cast<unsigned char>(c));
        if (!number) continue;
        std::string dir = std::string(proc_root).append("/").append(pid);
        struct stat st;
        if (stat(dir.c_str(), &st) != 0 || st.st_uid != me) continue;
        char target[PATH_MAX];
        // readlink does not add a terminating NUL, so the string is built from the returned length
        // n.
        ssize_t n = readlink((dir + "/exe").c_str(), target, sizeof target - 1);
        if (n <= 0) continue;
        std::string exe(target, size_t(n));
        // A program replaced while it runs still counts.
        const std::string deleted = " (deleted)";
        // Linux appends " (deleted)" to the exe link when the program file has been removed.
        if (exe.size() > deleted.size() && exe.compare(exe.size() - deleted.size(), deleted.size(), deleted) == 0)
            exe.resize(exe.size() - deleted.size());
        size_t slash = exe.find_last_of('/');
        found = exe.substr(slash == std::string::npos ? 0 : slash + 1) == kGameProgram;
    }
    closedir(d);
    return found;
}

// A non-empty ZEL_INSTALL_PROC replaces "/proc"; an empty value is ignored.
std::string process_folder() {
    const char* v = std::getenv("ZEL_INSTALL_PROC");
    return v && *v ? v : "/proc";
}

// Starts the program without waiting for it. The child changes into cwd and starts a new session,
// so it is separate from the installer's session. argv holds only the program path, and
// posix_spawn does not search PATH.
bool start_program(const std::string& program, const std::string& cwd) {
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attr;
    if (posix_spawn_file_actions_init(&actions) != 0) return false;
    if (posix_spawnattr_init(&attr) != 0) {
        posix_spawn_file_actions_destroy(&actions);
        return false;
    }
    bool ok = posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str()) == 0 &&
              posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID) == 0;
    std::string arg0 = program;
    char* argv[] = {arg0.data(), nullptr};
    pid_t pid;
    ok = ok && posix_spawn(&pid, program.c_str(), &actions, &attr, argv, environ) == 0;
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&actions);
    return ok;
}

}  // namespace zel::install
