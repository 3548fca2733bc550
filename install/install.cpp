// Installing: the free-space test, copying with progress and the values
// that record the installation.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "common/common.h"
#include "common/places.h"
#include "install/core.h"
#include "install/fsutil.h"

namespace zel::install {

// The product is formed in 128 bits so that blocks*block_size cannot wrap, then shifted by 20 to
// get mebibytes and clamped. For example, 1,000,000 blocks of 4096 bytes are 4,096,000,000 bytes,
// which gives 3906.
uint64_t megabytes(uint64_t blocks, uint64_t block_size) {
    unsigned __int128 bytes = static_cast<unsigned __int128>(blocks) * block_size;
    unsigned __int128 mb = bytes >> 20;
    return mb > UINT64_MAX ? UINT64_MAX : uint64_t(mb);
}

// Climbs one parent at a time until statvfs succeeds, for example "/a/b" to "/a" to "/". It gives
// up when parent_of returns its own input ("." or "/").
bool free_megabytes(const std::string& path, uint64_t& mb) {
    // The folder is usually not there yet: ask about the nearest parent.
    std::string p = path.empty() ? "." : path;
    struct statvfs vfs;
    while (statvfs(p.c_str(), &vfs) != 0) {
        std::string up = parent_of(p);
        if (up == p) return false;
        p = up;
    }
    // f_bavail is counted in units of f_frsize; if that field is zero, f_bsize is used instead.
    mb = megabytes(vfs.f_bavail, vfs.f_frsize ? vfs.f_frsize : vfs.f_bsize);
    return true;
}

// Returns the message to show, or nullptr to go ahead. A full install needs 230 MB and a normal
// one 40 MB, so 100 MB refuses a full install but allows a normal one.
const char* space_refusal(bool full, uint64_t mb) {
    if (full) return mb < 230 ? kFullSpaceMessage : nullptr;
    return mb < 40 ? kNormalSpaceMessage : nullptr;
}

// write may write fewer bytes than asked, so the loop continues from where it stopped. EINTR is
// retried, and a zero-byte write counts as failure so that the loop cannot spin forever.
static bool write_all(int fd, const char* p, size_t n) {
    while (n > 0) {
        ssize_t w = write(fd, p, n);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return false;
        p += w;
        n -= size_t(w);
    }
    return true;
}

// Copies what is left of `in` to `out`, telling the hooks how far it has come.
static bool copy_contents(int in, int out, uint64_t& copied, InstallHooks& hooks) {
    // Reads 32 KiB at a time and reports the running total after each block that is written.
    static char block[32768];
    for (;;) {
        ssize_t n = read(in, block, sizeof block);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) return true;
        if (!write_all(out, block, size_t(n))) return false;
        copied += uint64_t(n);
        if (hooks.progress) hooks.progress(copied);
    }
}

// The hooks learn the name and the stat size before anything is opened, so a failed copy is still
// shown under its name. The fail lambda reports the message followed by the file name.
bool copy_file(const std::string& source, const std::string& dest, const std::string& name, InstallHooks& hooks) {
    struct stat st;
    bool sized = stat(source.c_str(), &st) == 0 && S_ISREG(st.st_mode);
    uint64_t size = sized ? uint64_t(st.st_size) : 0;
    if (hooks.file) hooks.file(name, size);
    auto fail = [&](const char* what) {
        if (hooks.error) hooks.error(what + name);
        return false;
    };

    int in = open(source.c_str(), O_RDONLY | O_CLOEXEC);
    // fstat on the open descriptor checks that the file actually opened is a regular file.
    if (in < 0 || fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
        if (in >= 0) close(in);
        return fail(kUnableToInstall);
    }
    // Replace whatever file is there by a new one: a running program or a
    // read-only copy from the disc cannot be written over, and a link in
    // its place must not be written through.
    struct stat old;
    if (lstat(dest.c_str(), &old) == 0 && !S_ISDIR(old.st_mode)) unlink(dest.c_str());
    // Any execute bit on the source asks for 0777, otherwise 0666; the umask then trims this, so a
    // 0755 source becomes 0755 under umask 022.
    mode_t mode = (st.st_mode & 0111) ? 0777 : 0666;
    // O_EXCL together with O_NOFOLLOW makes the open fail when something is still in the way, such
    // as a folder or a file that could not be unlinked, rather than writing through a link or into
    // it.
    int out = open(dest.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (out < 0) {
        close(in);
        return fail(kCopyError);
    }

    uint64_t copied = 0;
    bool ok = copy_contents(in, out, copied, hooks);
    close(in);
    // Errors from close count as well, since written data can fail at that point.
    ok = close(out) == 0 && ok;
    if (!ok) {
        // A half-written game file is worse than none.
        unlink(dest.c_str());
        return fail(kCopyError);
    }
    // The last report is at least the stat size, so the progress reaches the file's full size even
    // if fewer bytes were read.
    if (hooks.progress) hooks.progress(size > copied ? size : copied);
    return true;
}

static std::string source_path(const std::string& folder, const std::string& name) {
    std::string path;
    zel::common::resolve_path(folder + "/" + name, path);
    return path;
}

// Returns how many copies failed; later copies still run after a failure. Game files report the
// number of the file about to be copied, so the first reports (1, total). Clips and music report
// the count already done. The last call always reports (total, total).
int copy_game(const std::string& source_dir, const std::string& install_dir, bool full, InstallHooks& hooks) {
    const int total = files_to_copy(full);
    int failed = 0, done = 0;
    zel::common::make_folders(install_dir);  // a failure shows as each copy failing
    auto copy_list = [&](const std::vector<std::string>& list, const std::string& from, const std::string& to,
                         bool numbered) {
        for (const std::string& name : list) {
            if (hooks.overall) hooks.overall(numbered ? done + 1 : done, total);
            if (!copy_file(source_path(from, name), std::string(to).append("/").append(name), name, hooks)) failed++;
            done++;
        }
    };
    copy_list(game_files(), source_dir, install_dir, true);
    if (full) copy_list(clip_files(), source_dir, install_dir, false);
    std::string music = install_dir + "/" + kMusicFolder;
    // A failed mkdir is not checked here; it shows up as each music copy failing.
    mkdir(music.c_str(), 0777);
    std::string from = source_path(source_dir, kMusicFolder);
    copy_list(music_files(), from, music, false);
    if (hooks.overall) hooks.overall(total, total);
    return failed;
}

// Trims the text, expands "~", puts the working folder (or "." if it cannot be read) before a
// relative path, then drops "." and resolves ".." by text alone. With home "/home/p", "
// ~/games/../Zel/ " becomes "/home/p/Zel". A ".." at root stays at root.
std::string absolute_target(const std::string& typed, const std::string& home) {
    std::string t = zel::common::trim(typed);
    if (t == "~" || t.rfind("~/", 0) == 0) t = home + t.substr(1);
    if (t.empty() || t[0] != '/') {
        char cwd[PATH_MAX];
        t = std::string(getcwd(cwd, sizeof cwd) ? cwd : ".") + "/" + t;
    }
    std::vector<std::string> parts;
    size_t pos = 0;
    // The loop runs while pos <= size, so the part after the last slash is handled; setting pos to
    // size+1 ends it.
    while (pos <= t.size()) {
        size_t slash = t.find('/', pos);
        if (slash == std::string::npos) slash = t.size();
        std::string part = t.substr(pos, slash - pos);
        pos = slash + 1;
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
            continue;
        }
        parts.push_back(part);
    }
    std::string out;
    for (const std::string& p : parts) out += "/" + p;
    return out.empty() ? "/" : out;
}

// The path without links, when it exists; as it is otherwise.
static std::string real(const std::string& path) {
    char buf[PATH_MAX];
    return realpath(path.c_str(), buf) ? std::string(buf) : path;
}

// The source folder gets a trailing slash so the uninstall program's name can be appended
// directly. All three writes are attempted even after one fails, and the result is true only if
// every write succeeded.
bool write_install_values(const Places& places, const std::string& install_dir, const std::string& source_dir) {
    std::string src = real(source_dir);
    if (src.empty() || src.back() != '/') src += '/';
    bool ok = registry_write(places.registry, kGameKey, "RootDir", real(install_dir));
    ok = registry_write(places.registry, kUninstallKey, "DisplayName", kDisplayName) && ok;
    ok = registry_write(places.registry, kUninstallKey, "UninstallString", src + kUninstallProgram) && ok;
    return ok;
}

// Checks space first, then copies, then records the values, which are written even when some files
// failed to copy.
InstallOutcome install_game(const Places& places, const std::string& source_dir, const std::string& install_dir,
                            bool full, const FreeSpaceQuery& query, InstallHooks& hooks) {
    InstallOutcome out;
    uint64_t mb = 0;
    // A query that fails counts as no space: nothing can be written there.
    if (!query || !query(install_dir, mb)) mb = 0;
    if (const char* refusal = space_refusal(full, mb)) {
        if (hooks.error) hooks.error(refusal);
        out.refused = true;
        return out;
    }
    out.failed = copy_game(source_dir, install_dir, full, hooks);
    out.recorded = write_install_values(places, install_dir, source_dir);
    return out;
}

std::string installed_folder(const Places& places) {
    std::string root;
    // If the value is missing, root stays empty, so an empty result means no recorded
    // installation.
    registry_read(places.registry, kGameKey, "RootDir", root);
    return root;
}

}  // namespace zel::install
