#include "install/fsutil.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace zi {

std::string find_entry(const std::string& folder, const std::string& name) {
    struct stat st;
    if (lstat((folder + "/" + name).c_str(), &st) == 0) return name;
    DIR* d = opendir(folder.c_str());
    if (!d) return {};
    std::string found;
    while (dirent* e = readdir(d)) {
        if (strcasecmp(e->d_name, name.c_str()) == 0) {
            found = e->d_name;
            break;
        }
    }
    closedir(d);
    return found;
}

std::vector<std::string> matching_entries(int dirfd, const std::string& name) {
    std::vector<std::string> out;
    int fd = openat(dirfd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return out;
    DIR* d = fdopendir(fd);
    if (!d) {
        close(fd);
        return out;
    }
    while (dirent* e = readdir(d))
        if (strcasecmp(e->d_name, name.c_str()) == 0) out.push_back(e->d_name);
    closedir(d);
    return out;
}

std::string parent_of(const std::string& path) {
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

bool replace_file(const std::string& path, const void* data, size_t size) {
    std::string tmp = parent_of(path) + "/.zel-XXXXXX";
    int fd = mkstemp(tmp.data());
    if (fd < 0) return false;
    const char* p = static_cast<const char*>(data);
    size_t left = size;
    bool ok = true;
    while (ok && left > 0) {
        ssize_t n = write(fd, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) ok = false;
        else p += n, left -= size_t(n);
    }
    // mkstemp makes the file private; a key file or menu entry is not secret.
    mode_t mask = umask(0);
    umask(mask);
    ok = fchmod(fd, 0666 & ~mask) == 0 && ok;
    ok = close(fd) == 0 && ok;
    if (ok && rename(tmp.c_str(), path.c_str()) == 0) return true;
    unlink(tmp.c_str());
    return false;
}

bool make_folders(const std::string& path) {
    struct stat st;
    if (path.empty()) return false;
    if (stat(path.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
    std::string up = parent_of(path);
    if (up != path && up != "." && !make_folders(up)) return false;
    return mkdir(path.c_str(), 0777) == 0 || errno == EEXIST;
}

}  // namespace zi
