// The installer's registry file, any bytes: values are read, written and
// keys removed without harm, and a value written reads back as written.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "common/common.h"
#include "install/core.h"
#include "scratch.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string file = fuzz_scratch_folder("registry") + "/registry";
    if (!zel::common::write_whole_file(file, data, size)) return 0;
    std::string value;
    zel::install::registry_read(file, zel::install::kGameKey, "RootDir", value);
    zel::install::registry_read(file, zel::install::kUninstallKey, "DisplayName", value);
    // A path with the characters the file's syntax gives meaning to.
    const std::string path = "/home/pl ayer/a\\b\n=c;#[x]\r";
    if (!zel::install::registry_write(file, zel::install::kGameKey, "RootDir", path)) return 0;
    std::string back;
    if (!zel::install::registry_read(file, zel::install::kGameKey, "rootdir", back) || back != path) std::abort();
    if (!zel::install::registry_delete_key(file, zel::install::kUninstallKey)) std::abort();
    if (!zel::install::registry_read(file, zel::install::kGameKey, "RootDir", back) || back != path) std::abort();
    if (!zel::install::registry_delete_key(file, zel::install::kGameKey)) std::abort();
    if (zel::install::registry_read(file, zel::install::kGameKey, "RootDir", back)) std::abort();
    return 0;
}
