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
    if (!zc::write_whole_file(file, data, size)) return 0;
    std::string value;
    zi::registry_read(file, zi::kGameKey, "RootDir", value);
    zi::registry_read(file, zi::kUninstallKey, "DisplayName", value);
    // A path with the characters the file's syntax gives meaning to.
    const std::string path = "/home/pl ayer/a\\b\n=c;#[x]\r";
    if (!zi::registry_write(file, zi::kGameKey, "RootDir", path)) return 0;
    std::string back;
    if (!zi::registry_read(file, zi::kGameKey, "rootdir", back) || back != path) std::abort();
    if (!zi::registry_delete_key(file, zi::kUninstallKey)) std::abort();
    if (!zi::registry_read(file, zi::kGameKey, "RootDir", back) || back != path) std::abort();
    if (!zi::registry_delete_key(file, zi::kGameKey)) std::abort();
    if (zi::registry_read(file, zi::kGameKey, "RootDir", back)) std::abort();
    return 0;
}
