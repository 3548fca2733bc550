/* Loaded into zel with LD_PRELOAD, makes one kind of file call fail, so
 * that tests can see what the game does when a read, a write, a flush, a
 * close, a rename or the creation of a file fails part-way:
 *
 *     ZEL_FAIL="CALL N ERRNO PREFIX"
 *
 * CALL is read (read, pread), write, fsync, close, rename or create
 * (mkostemp, open with O_CREAT). The Nth such call on a file whose path
 * starts with PREFIX fails with ERRNO (EIO, ENOSPC, EROFS, EACCES); "N+"
 * fails that one and every later one. Each failure is told on stderr
 * ("zel-faults: CALL #N on PATH fails"). CALL full is a disk that fills
 * up: the Nth write there writes half its bytes, and every later write
 * there fails with ERRNO. CALL readonly is a folder that cannot be
 * written: every creation, open for writing, rename, removal and new
 * folder there counts, as a read-only mount would refuse them. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/types.h>
#include <unistd.h>

static char g_call[16], g_prefix[4096];
static long g_nth = 0, g_count = 0;
static int g_onward = 0, g_errno = EIO;
static int g_full = 0; /* the disk of CALL full has filled up */

__attribute__((constructor)) static void read_setting(void) {
    const char* s = getenv("ZEL_FAIL");
    char nth[32], err[16];
    if (!s || sscanf(s, "%15s %31s %15s %4095s", g_call, nth, err, g_prefix) != 4) {
        g_call[0] = 0;
        return;
    }
    g_nth = strtol(nth, NULL, 10);
    g_onward = strchr(nth, '+') != NULL;
    if (strcmp(err, "ENOSPC") == 0) g_errno = ENOSPC;
    else if (strcmp(err, "EROFS") == 0) g_errno = EROFS;
    else if (strcmp(err, "EACCES") == 0) g_errno = EACCES;
}

/* Whether this call fails: it is of the kind asked for, on a file under
 * the prefix, and its number is the one asked for (or past it, onward). */
static int fails(const char* call, const char* path) {
    if (!g_call[0] || strcmp(call, g_call) != 0 || !path || strncmp(path, g_prefix, strlen(g_prefix)) != 0) return 0;
    long n = __atomic_add_fetch(&g_count, 1, __ATOMIC_SEQ_CST);
    if (n != g_nth && !(g_onward && n > g_nth)) return 0;
    fprintf(stderr, "zel-faults: %s #%ld on %s fails\n", call, n, path);
    errno = g_errno;
    return 1;
}

static int fd_fails(const char* call, int fd) {
    if (!g_call[0] || strcmp(call, g_call) != 0) return 0;
    char link[64], path[4096];
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    ssize_t n = readlink(link, path, sizeof path - 1);
    if (n <= 0) return 0;
    path[n] = 0;
    return fails(call, path);
}

#define NEXT(name)                 \
    static __typeof__(name)* next; \
    if (!next) next = (__typeof__(name)*)dlsym(RTLD_NEXT, #name)

ssize_t read(int fd, void* buf, size_t n) {
    NEXT(read);
    return fd_fails("read", fd) ? -1 : next(fd, buf, n);
}

ssize_t pread(int fd, void* buf, size_t n, off_t at) {
    NEXT(pread);
    return fd_fails("read", fd) ? -1 : next(fd, buf, n, at);
}

ssize_t pread64(int fd, void* buf, size_t n, off_t at) {
    NEXT(pread64);
    return fd_fails("read", fd) ? -1 : next(fd, buf, n, at);
}

/* Whether the file of `fd` lies under the prefix. */
static int fd_under_prefix(int fd) {
    char link[64], path[4096];
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    ssize_t n = readlink(link, path, sizeof path - 1);
    if (n <= 0) return 0;
    path[n] = 0;
    return strncmp(path, g_prefix, strlen(g_prefix)) == 0;
}

ssize_t write(int fd, const void* buf, size_t n) {
    NEXT(write);
    if (g_full && fd_under_prefix(fd)) {
        errno = g_errno;
        return -1;
    }
    if (fd_fails("full", fd)) {
        g_full = 1;
        return next(fd, buf, n / 2);
    }
    return fd_fails("write", fd) ? -1 : next(fd, buf, n);
}

int fsync(int fd) {
    NEXT(fsync);
    return fd_fails("fsync", fd) ? -1 : next(fd);
}

int close(int fd) {
    NEXT(close);
    if (fd_fails("close", fd)) {
        next(fd); /* the descriptor is gone all the same, as after a real failure */
        errno = g_errno;
        return -1;
    }
    return next(fd);
}

int rename(const char* from, const char* to) {
    NEXT(rename);
    return fails("rename", from) || fails("readonly", from) || fails("readonly", to) ? -1 : next(from, to);
}

int mkostemp(char* pattern, int flags) {
    NEXT(mkostemp);
    return fails("create", pattern) || fails("readonly", pattern) ? -1 : next(pattern, flags);
}

int unlink(const char* path) {
    NEXT(unlink);
    return fails("readonly", path) ? -1 : next(path);
}

int mkdir(const char* path, mode_t mode) {
    NEXT(mkdir);
    return fails("readonly", path) ? -1 : next(path, mode);
}

/* open and open64 alike: a creation may fail, and any open for writing
 * in a read-only folder; the mode is passed on. */
#define OPEN_OR_FAIL(name)                                                                                       \
    int name(const char* path, int flags, ...) {                                                                 \
        NEXT(name);                                                                                              \
        mode_t mode = 0;                                                                                         \
        if (flags & (O_CREAT | O_TMPFILE)) {                                                                     \
            va_list ap;                                                                                          \
            va_start(ap, flags);                                                                                 \
            mode = va_arg(ap, mode_t);                                                                           \
            va_end(ap);                                                                                          \
            if (fails("create", path)) return -1;                                                                \
        }                                                                                                        \
        if ((flags & (O_CREAT | O_TMPFILE | O_WRONLY | O_RDWR | O_TRUNC)) && fails("readonly", path)) return -1; \
        return next(path, flags, mode);                                                                          \
    }

OPEN_OR_FAIL(open)
OPEN_OR_FAIL(open64)

/* fopen's own open inside the C library is out of reach: a file opened for
 * writing through it is refused here. */
#define FOPEN_OR_FAIL(name)                                               \
    FILE* name(const char* path, const char* mode) {                      \
        NEXT(name);                                                       \
        if (strpbrk(mode, "wa+") && fails("readonly", path)) return NULL; \
        return next(path, mode);                                          \
    }

FOPEN_OR_FAIL(fopen)
FOPEN_OR_FAIL(fopen64)
