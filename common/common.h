// Small services shared by the engine, the game and the tools: explicit
// little-endian access and game-folder file names matched without regard
// to case (the data was made on a system that ignores it).
#pragma once
#include <sys/types.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace zel::common {

inline uint16_t rd16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
inline int16_t rds16(const uint8_t* p) { return int16_t(rd16(p)); }
inline uint32_t rd32(const uint8_t* p) {
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
inline int32_t rds32(const uint8_t* p) { return int32_t(rd32(p)); }
inline void wr16(uint8_t* p, uint32_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}
inline void wr32(uint8_t* p, uint32_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
    p[2] = uint8_t(v >> 16);
    p[3] = uint8_t(v >> 24);
}

// The text without blanks (spaces, tabs, line ends) at either end.
std::string trim(const std::string& s);

// Finds the file or folder `name` (a relative or absolute path with '/' or
// '\\' separators) whose components match existing entries ignoring case.
// Relative names are taken from the current directory. Returns false and
// leaves `out` as the name with '/' separators when nothing matches.
bool resolve_path(const std::string& name, std::string& out);

// The entry of `folder` called `name`, or else the first whose name
// matches ignoring case; empty when there is none. Links are not followed.
std::string find_entry(const std::string& folder, const std::string& name);
// Every entry of the folder open as `dirfd` whose name matches ignoring case.
std::vector<std::string> matching_entries(int dirfd, const std::string& name);

// fopen with the name resolved as above. For writing, an existing file of
// any case is reused; otherwise the name is created as given.
FILE* open_file(const std::string& name, const char* mode);

// Reads a whole file; false when it cannot be opened or read.
bool read_whole_file(const std::string& name, std::vector<uint8_t>& out);
bool write_whole_file(const std::string& name, const void* data, size_t size);
// How replace_file writes.
struct ReplaceStyle {
    unsigned permissions = 0;       // the new file's mode bits; 0: 0666 less the umask
    int (*sync)(int fd) = nullptr;  // flushes the file (fsync) before the rename; nullptr: no flush
    ssize_t (*write)(int fd, const void* data, size_t size) = ::write;  // tests put a failing one here
};
// Writes the file through a temporary name in its folder and renames it over
// the old one: a reader sees the old file or the new one, never a part, and
// a link in its place is replaced, never written through. With a sync the
// file and then the folder are flushed, so the new file survives a crash.
// A temporary file left by a replace killed half way is removed by the next
// replace of that file once it is a minute old. Returns 0 or the error number.
int replace_file(const std::string& path, const void* data, size_t size, ReplaceStyle style = {});
// Whether `path` can be written: an existing file is opened for writing and
// left as it was, a new one is created and removed again. False, with the
// system's reason in `why`, when it cannot.
bool can_write_file(const std::string& path, std::string& why);
// Creates the folder `path` and the folders above it that are missing, and
// checks that a file can be written in it; false with the reason otherwise.
bool make_writable_folder(const std::string& path, std::string& why);

// The 44-byte header of a PCM wave file (RIFF, a 16-byte format chunk, then
// the data chunk of data_bytes).
constexpr size_t kWaveHeaderBytes = 44;
void wave_header(uint8_t* out, int channels, int rate, int bits, uint32_t data_bytes);

}  // namespace zel::common
