// A scratch folder for fuzz targets that must go through files: in memory
// (/dev/shm) where the machine has it, since a disk write per input would
// cost more than the code under test. It is removed when the process ends.
#pragma once
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

inline std::vector<std::string>& fuzz_scratch_folders() {
    static std::vector<std::string> folders;
    return folders;
}

inline std::string fuzz_scratch_folder(const char* name) {
    struct stat st;
    const char* base = stat("/dev/shm", &st) == 0 && S_ISDIR(st.st_mode) ? "/dev/shm" : "/tmp";
    char path[128];
    std::snprintf(path, sizeof path, "%s/zel-fuzz-%s-XXXXXX", base, name);
    if (!mkdtemp(path)) std::abort();
    if (fuzz_scratch_folders().empty())
        std::atexit([] {
            std::error_code ec;
            for (const auto& f : fuzz_scratch_folders()) std::filesystem::remove_all(f, ec);
        });
    fuzz_scratch_folders().push_back(path);
    return path;
}
