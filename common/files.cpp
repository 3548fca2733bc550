/*
 * Finds files whose names may differ in case by walking a path one component at a time, scanning
 * folders with strcasecmp when a component is missing. Whole files are opened, read and written
 * through that lookup. replace_file writes to a temporary file in the target's folder and renames
 * it over the target, optionally flushing the file and the folder, and first clears old
 * temporaries of that name. Probes for writable files and folders, blank trimming and a PCM wave
 * header fill out the rest.
 */
#include "common/common.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>

namespace zel::common {

std::string trim(const std::string& s) {
    // Example: "  ab \n" gives "ab"; an empty or all-blank string gives an empty one.
    size_t a = s.find_first_not_of(" \t\r\n"), b = s.find_last_not_of(" \t\r\n");
    return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

// stat follows links, so a link whose target exists counts as existing.
static bool exists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

std::vector<std::string> matching_entries(int dirfd, const std::string& name) {
    std::vector<std::string> out;
    // A fresh descriptor is opened because closedir closes the one handed to fdopendir, while the
    // caller's dirfd must stay open.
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

std::string find_entry(const std::string& folder, const std::string& name) {
    struct stat st;
    // The exact name wins first; lstat is used so that a dangling link still counts as an entry.
    if (lstat((folder + "/" + name).c_str(), &st) == 0) return name;
    int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return {};
    std::vector<std::string> found = matching_entries(fd, name);
    close(fd);
    return found.empty() ? std::string() : found[0];
}

bool resolve_path(const std::string& name, std::string& out) {
    std::string norm = name;
    for (char& c : norm)
        if (c == '\\') c = '/';
    out = norm;
    if (norm.empty()) return false;
    // A name that exists as written is kept unchanged.
    if (exists(norm)) return true;

    std::string base = norm[0] == '/' ? "/" : "";
    size_t pos = norm[0] == '/' ? 1 : 0;
    std::string result = base;
    // Each component is tried as written and then case-insensitively in the folder built so far;
    // empty parts from "//" or a trailing '/' are skipped. Example: "Data\\MAPS\\a.map" on a disk
    // holding data/maps/a.map gives "data/maps/a.map".
    while (pos <= norm.size()) {
        size_t slash = norm.find('/', pos);
        if (slash == std::string::npos) slash = norm.size();
        std::string part = norm.substr(pos, slash - pos);
        pos = slash + 1;
        if (part.empty()) continue;
        std::string candidate = result + part;
        if (!exists(candidate)) {
            std::string found = find_entry(result.empty() ? "." : result, part);
            if (found.empty()) return false;
            candidate = result + found;
        }
        result = candidate;
        // A '/' is added only while a component may follow; a trailing one is removed below,
        // except for the root "/".
        if (pos <= norm.size()) result += '/';
    }
    if (!result.empty() && result.back() == '/' && result.size() > 1) result.pop_back();
    out = result;
    return true;
}

FILE* open_file(const std::string& name, const char* mode) {
    std::string path;
    // The result is ignored: on failure path still holds the name with '/' separators, so a new
    // file is created as given.
    resolve_path(name, path);
    return std::fopen(path.c_str(), mode);
}

bool read_whole_file(const std::string& name, std::vector<uint8_t>& out) {
    FILE* f = open_file(name, "rb");
    if (!f) return false;
    // out is cleared only after the file opens, so a failed open leaves out as it was.
    out.clear();
    uint8_t buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.insert(out.end(), buf, buf + n);
    bool ok = !std::ferror(f);
    std::fclose(f);
    return ok;
}

bool write_whole_file(const std::string& name, const void* data, size_t size) {
    FILE* f = open_file(name, "wb");
    if (!f) return false;
    // An empty file is written by opening alone: fwrite takes no null buffer.
    bool ok = size == 0 || std::fwrite(data, 1, size, f) == size;
    // fclose is checked too, because buffered data is written there.
    ok = (std::fclose(f) == 0) && ok;
    return ok;
}

// Temporary files of `name` in `folder` (".NAME.XXXXXX") older than a minute:
// one that another process is writing to this very moment is new, and stays.
static void remove_stale_temps(const std::string& folder, const std::string& name) {
    DIR* dir = opendir(folder.c_str());
    if (!dir) return;
    std::string prefix = "." + name + ".";
    time_t now = time(nullptr);
    while (dirent* e = readdir(dir)) {
        std::string entry = e->d_name;
        // mkostemp replaces XXXXXX with six characters, so only names exactly six characters
        // longer than the prefix count.
        if (entry.size() != prefix.size() + 6 || entry.compare(0, prefix.size(), prefix) != 0) continue;
        std::string stale = folder + "/";
        stale += entry;
        struct stat st;
        // lstat together with S_ISREG means links and folders are never removed.
        if (lstat(stale.c_str(), &st) == 0 && S_ISREG(st.st_mode) && now - st.st_mtime > 60) unlink(stale.c_str());
    }
    closedir(dir);
}

static bool write_all(int fd, const void* data, size_t size, const ReplaceStyle& style) {
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        ssize_t n = style.write(fd, p, size);
        // An interrupted write is retried, and a short write continues from where it stopped.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A write of 0 bytes sets errno to ENOSPC, so the caller still gets a nonzero reason.
            if (n == 0) errno = ENOSPC;
            return false;
        }
        p += n, size -= size_t(n);
    }
    return true;
}

static mode_t new_file_mode(unsigned permissions) {
    if (permissions != 0) return mode_t(permissions);
    // umask can only be read by setting it, so it is set to 0 and restored at once. Example: a
    // mask of 022 gives 0644.
    mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

int replace_file(const std::string& path, const void* data, size_t size, ReplaceStyle style) {
    size_t slash = path.find_last_of('/');
    // Example: "a.txt" lies in ".", "/a.txt" in "/", and "d/a.txt" in "d".
    std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    remove_stale_temps(folder, name);
    std::string temp = folder + "/." + name + ".XXXXXX";
    int fd = mkostemp(temp.data(), O_CLOEXEC);
    // errno is read at once, before any other call can change it.
    if (fd < 0) return errno;
    // mkstemp makes the file private; what is written here is not secret.
    int error = 0;
    if (fchmod(fd, new_file_mode(style.permissions)) != 0) error = errno;
    // The steps run in order: write, flush, close, then rename. The first error wins, and the
    // temporary file is removed.
    if (!error && (!write_all(fd, data, size, style) || (style.sync && style.sync(fd) != 0))) error = errno;
    if (close(fd) != 0 && !error) error = errno;
    if (!error && rename(temp.c_str(), path.c_str()) != 0) error = errno;
    if (error) {
        unlink(temp.c_str());
        return error;
    }
    if (!style.sync) return 0;
    // The rename itself survives a crash once the folder is flushed.
    int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        fsync(dir);
        close(dir);
    }
    return 0;
}

bool can_write_file(const std::string& path, std::string& why) {
    struct stat st;
    bool existed = stat(path.c_str(), &st) == 0;
    // A folder is caught first, to give a clear reason.
    if (existed && S_ISDIR(st.st_mode)) return why = "it is a folder", false;
    // There is no O_TRUNC, so an existing file's content stays as it was.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return why = std::strerror(errno), false;
    ::close(fd);
    // Only a file this call created is removed.
    if (!existed) ::unlink(path.c_str());
    return true;
}

bool make_writable_folder(const std::string& path, std::string& why) {
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    if (ec) return why = ec.message(), false;
    if (!std::filesystem::is_directory(path, ec)) return why = "it is not a folder", false;
    // A name no game file has: the probe must not touch a file of the folder.
    return can_write_file(path + "/.zel-write-probe", why);
}

// A chunk's four-letter name, without the string's terminating zero.
static void put_tag(uint8_t* at, const char* tag, size_t length) { std::copy_n(tag, length, at); }

void wave_header(uint8_t* out, int channels, int rate, int bits, uint32_t data_bytes) {
    // Example: 2 channels of 16 bits at 22050 Hz give a 4-byte block and a byte rate of 88200.
    int block = channels * bits / 8;
    put_tag(out, "RIFF", 4);
    // The RIFF size counts everything after these 8 bytes: 36 header bytes plus the data.
    wr32(out + 4, 36 + data_bytes);
    put_tag(out + 8, "WAVEfmt ", 8);
    wr32(out + 16, 16);
    // A 16-byte format chunk with format tag 1, which is PCM.
    wr16(out + 20, 1);
    wr16(out + 22, uint32_t(channels));
    wr32(out + 24, uint32_t(rate));
    wr32(out + 28, uint32_t(rate * block));
    wr16(out + 32, uint32_t(block));
    wr16(out + 34, uint32_t(bits));
    put_tag(out + 36, "data", 4);
    wr32(out + 40, data_bytes);
}

}  // namespace zel::common
