#include "common/common.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace zc {

std::string trim(const std::string& s) {
    size_t a = s.find_first_not_of(" \t\r\n"), b = s.find_last_not_of(" \t\r\n");
    return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

static bool exists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

bool resolve_path(const std::string& name, std::string& out) {
    std::string norm = name;
    for (char& c : norm)
        if (c == '\\') c = '/';
    out = norm;
    if (norm.empty()) return false;
    if (exists(norm)) return true;

    std::string base = norm[0] == '/' ? "/" : "";
    size_t pos = norm[0] == '/' ? 1 : 0;
    std::string result = base;
    while (pos <= norm.size()) {
        size_t slash = norm.find('/', pos);
        if (slash == std::string::npos) slash = norm.size();
        std::string part = norm.substr(pos, slash - pos);
        pos = slash + 1;
        if (part.empty()) continue;
        std::string candidate = result + part;
        if (!exists(candidate)) {
            DIR* dir = opendir(result.empty() ? "." : result.c_str());
            if (!dir) return false;
            bool found = false;
            while (dirent* e = readdir(dir)) {
                if (strcasecmp(e->d_name, part.c_str()) == 0) {
                    candidate = result + e->d_name;
                    found = true;
                    break;
                }
            }
            closedir(dir);
            if (!found) return false;
        }
        result = candidate;
        if (pos <= norm.size()) result += '/';
    }
    if (!result.empty() && result.back() == '/' && result.size() > 1) result.pop_back();
    out = result;
    return true;
}

FILE* open_file(const std::string& name, const char* mode) {
    std::string path;
    resolve_path(name, path);
    return std::fopen(path.c_str(), mode);
}

bool read_whole_file(const std::string& name, std::vector<uint8_t>& out) {
    FILE* f = open_file(name, "rb");
    if (!f) return false;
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
    ok = (std::fclose(f) == 0) && ok;
    return ok;
}

bool replace_file(const std::string& path, const void* data, size_t size, std::string& why) {
    std::string temporary = path + ".new-XXXXXX";
    int fd = ::mkstemp(temporary.data());
    if (fd < 0) return why = std::strerror(errno), false;
    const char* p = static_cast<const char*>(data);
    size_t left = size;
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        p += n;
        left -= size_t(n);
    }
    bool ok = left == 0 && ::fchmod(fd, 0644) == 0 && ::fsync(fd) == 0;
    if (!ok) why = std::strerror(errno);
    ok = (::close(fd) == 0) && ok;
    if (ok && ::rename(temporary.c_str(), path.c_str()) != 0) ok = false, why = std::strerror(errno);
    if (!ok) ::unlink(temporary.c_str());
    return ok;
}

bool can_write_file(const std::string& path, std::string& why) {
    struct stat st;
    bool existed = stat(path.c_str(), &st) == 0;
    if (existed && S_ISDIR(st.st_mode)) return why = "it is a folder", false;
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return why = std::strerror(errno), false;
    ::close(fd);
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

void wave_header(uint8_t* out, int channels, int rate, int bits, uint32_t data_bytes) {
    int block = channels * bits / 8;
    std::memcpy(out, "RIFF", 4);
    wr32(out + 4, 36 + data_bytes);
    std::memcpy(out + 8, "WAVEfmt ", 8);
    wr32(out + 16, 16);
    wr16(out + 20, 1);
    wr16(out + 22, uint32_t(channels));
    wr32(out + 24, uint32_t(rate));
    wr32(out + 28, uint32_t(rate * block));
    wr16(out + 32, uint32_t(block));
    wr16(out + 34, uint32_t(bits));
    std::memcpy(out + 36, "data", 4);
    wr32(out + 40, data_bytes);
}

}  // namespace zc
