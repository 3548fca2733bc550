// Archives as the game reads them: a few files stay open for the whole run,
// the others are opened around one read; every read lands in a buffer that
// was allocated once.
//
// The data never asks for an entry that is not there, but a damaged or
// foreign folder might: an entry number outside the offset table, offsets
// outside the file or an entry larger than its destination read as empty.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <set>

#include "common/common.h"
#include "game/core/archives.h"
#include "game/core/engine.h"
#include "game/core/state.h"

namespace zel::game {

Handles handles;
int32_t index_cache[32];
int32_t last_entry_size = 0;
std::vector<uint8_t> animation;
int32_t animation_size = 0;

static std::string g_names[256];  // file name by handle, for messages

void report_missing(const char* name) {
    static std::set<std::string> told;
    if (!told.insert(name).second) return;
    std::fprintf(stderr, "zel: cannot read %s in the game folder %s\n", name, globals.game_folder);
}

// Once per file: a damaged entry reads as empty, and the player hears why.
static void report_damaged(int handle, int entry, const std::string& why) {
    static std::set<std::string> told;
    const char* name = handle >= 0 && handle < 256 ? g_names[handle].c_str() : "?";
    if (!told.insert(name).second) return;
    if (entry >= 0) std::fprintf(stderr, "zel: %s entry %d %s; it reads as empty\n", name, entry, why.c_str());
    else std::fprintf(stderr, "zel: an entry of %s %s; it reads as empty\n", name, why.c_str());
}

// Why a read failed: the system's reason, or the file's end (errno 0).
static std::string unreadable() {
    return errno ? std::string("cannot be read (") + std::strerror(errno) + ")" : std::string("is cut short");
}

int open_game_file(const char* name, bool create) {
    std::string path;
    zel::common::resolve_path(name, path);
    int fd = create ? ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644)
                    : ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0 && fd < 256) g_names[fd] = name;
    return fd;
}

void close_game_file(int& handle) {
    if (handle >= 0) ::close(handle);
    handle = -1;
}

static bool read_at(int fd, off_t pos, void* dest, size_t n) {
    size_t done = 0;
    while (done < n) {
        ssize_t got = ::pread(fd, static_cast<uint8_t*>(dest) + done, n - done, pos + off_t(done));
        if (got < 0 && errno == EINTR) continue;
        if (got == 0) errno = 0;
        if (got <= 0) return false;
        done += size_t(got);
    }
    return true;
}

int32_t seek_entry(int handle, int entry) {
    if (handle < 0) return 0;
    uint8_t first[4], pair[8];
    struct stat st;
    if (entry < 0 || fstat(handle, &st) != 0 || !read_at(handle, 0, first, 4)) {
        report_damaged(handle, entry, entry < 0 ? "cannot be read" : unreadable());
        return 0;
    }
    // The first offset is where the table ends: entry i needs offsets i and
    // i + 1 inside it.
    int64_t table_end = zel::common::rds32(first);
    if (int64_t(entry) * 4 + 8 > table_end || int64_t(entry) * 4 + 8 > st.st_size) {
        report_damaged(handle, entry, "lies outside the offset table");
        return 0;
    }
    if (!read_at(handle, off_t(entry) * 4, pair, 8)) {
        report_damaged(handle, entry, unreadable());
        return 0;
    }
    int32_t a = zel::common::rds32(pair), b = zel::common::rds32(pair + 4);
    index_cache[0] = a;
    index_cache[1] = b;
    if (a < 0 || b < a || b > st.st_size) {
        report_damaged(handle, entry, "has offsets outside the file");
        return 0;
    }
    if (::lseek(handle, a, SEEK_SET) < 0) return 0;
    return b - a;
}

int32_t read_sized(int handle, int32_t size, void* dest, size_t capacity) {
    if (handle < 0 || size <= 0) return 0;
    if (size_t(size) > capacity) {
        report_damaged(handle, -1, "is larger than its buffer");
        return 0;
    }
    off_t pos = ::lseek(handle, 0, SEEK_CUR);
    if (pos < 0) return 0;
    if (!read_at(handle, pos, dest, size_t(size))) {
        report_damaged(handle, -1, unreadable());
        return 0;
    }
    ::lseek(handle, pos + size, SEEK_SET);
    return size;
}

void read_archive_entry(int handle, int entry) {
    int32_t size = seek_entry(handle, entry);
    last_entry_size = read_sized(handle, size, buffers.work, sizeof buffers.work);
}

void read_entry(const char* file, int entry) {
    int fd = open_game_file(file, false);
    if (fd < 0) {
        report_missing(file);
        last_entry_size = 0;
        return;
    }
    read_archive_entry(fd, entry);
    close_game_file(fd);
}

void read_sprite_entry(int entry) { read_archive_entry(handles.mgo, entry); }

void read_table_entry(int entry, void* dest, size_t capacity) {
    last_entry_size = 0;
    if (entry < 0 || entry > 30 || handles.loader < 0) return;
    int32_t a = index_cache[entry], b = index_cache[entry + 1];
    struct stat st;
    if (a < 0 || b < a || fstat(handles.loader, &st) != 0 || b > st.st_size) {
        report_damaged(handles.loader, entry, "has offsets outside the file");
        return;
    }
    if (::lseek(handles.loader, a, SEEK_SET) < 0) return;
    last_entry_size = read_sized(handles.loader, b - a, dest, capacity);
}

void read_picture(int entry) {
    read_entry("FBP.MKF", entry);
    if (last_entry_size > 0) zel::abi::unpak(buffers.work, buffers.picture, last_entry_size, kPictureBytes);
}

void load_palette(int entry) {
    read_entry("PAT.MKF", entry);
    int32_t n = last_entry_size < 1536 ? last_entry_size : 1536;
    if (n > 0) std::memcpy(working.palettes, buffers.work, size_t(n));
}

void read_ball_picture(int picture) {
    // BALL.MKF was read whole at start-up; its entries are looked up there.
    last_entry_size = 0;
    if (picture < 0 || int64_t(picture) * 4 + 8 > tables.ball_size) return;
    int32_t a = zel::common::rds32(tables.ball + 4 * picture), b = zel::common::rds32(tables.ball + 4 * picture + 4);
    int32_t table_end = zel::common::rds32(tables.ball);
    if (int64_t(picture) * 4 + 8 > table_end || a < 0 || b < a || b > tables.ball_size || b - a > kWorkBytes) return;
    std::memcpy(buffers.work, tables.ball + a, size_t(b - a));
    last_entry_size = b - a;
}

void read_animation(int entry) {
    int32_t size = seek_entry(handles.rng, entry);
    if (size > 0 && animation.size() < size_t(size)) animation.resize(size_t(size));
    last_entry_size = read_sized(handles.rng, size, animation.data(), animation.size());
    animation_size = last_entry_size;
}

}  // namespace zel::game
