// zeltool mkf: list, extract and build archives.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "common/common.h"
#include "common/mkf.h"
#include "tools/tools.h"

namespace zel::tools {

namespace {

// The text printed for --help and passed to ZEL_VERB. Its usage lines count the action word as the
// first argument, which is why each action below checks args.size() with the action word included.
const char kMkfHelp[] =
    "usage: zeltool mkf list FILE\n"
    "       zeltool mkf extract FILE N OUT\n"
    "       zeltool mkf pack OUT FILE...\n"
    "\n"
    "Archives hold numbered entries behind a table of 32-bit offsets.\n"
    "  list     prints one line per entry: number, offset, size in bytes\n"
    "  extract  writes the bytes of entry N (counting from 0) to OUT\n"
    "  pack     builds OUT with entry i taken from the i-th FILE; an empty\n"
    "           file gives an empty entry\n";

// Reads the file into data and points view at its bytes, so view stays usable only while data
// lives and is not resized. A file where count() finds no entries is accepted only when it starts
// with the 32-bit value 4, a table whose single offset points just past itself; any other such
// file is rejected.
bool load_archive(const std::string& name, std::vector<uint8_t>& data, zel::common::MkfView& view) {
    if (!zel::common::read_whole_file(name, data)) {
        fail("cannot read %s: %s", name.c_str(), std::strerror(errno));
        return false;
    }
    view.data = data.data();
    view.size = data.size();
    if (view.count() == 0 && !(data.size() >= 4 && zel::common::rd32(data.data()) == 4)) {
        fail("%s is not an archive (bad offset table)", name.c_str());
        return false;
    }
    return true;
}

// Prints every entry, damaged or not, and returns the failure status only after the whole table. A
// good entry's offset is its distance from the start of the file, taken from the pointer entry()
// returns.
int mkf_list(const std::vector<std::string>& args) {
    if (args.size() != 2) return usage_error("mkf list takes FILE (see zeltool mkf --help)");
    std::vector<uint8_t> data;
    zel::common::MkfView view;
    if (!load_archive(args[1], data, view)) return 1;
    int bad = 0;
    for (size_t i = 0; i < view.count(); i++) {
        const uint8_t* p;
        size_t len;
        std::string why;
        if (view.entry(i, p, len, &why)) {
            std::printf("%zu %zu %zu\n", i, size_t(p - view.data), len);
        } else {
            // For a damaged entry there is no entry pointer to measure from, so the raw signed
            // value of table slot i is printed instead.
            std::printf("%zu %d damaged: %s\n", i, zel::common::rds32(view.data + 4 * i), why.c_str());
            bad++;
        }
    }
    if (bad) return fail("%s: %d damaged entries", args[1].c_str(), bad);
    return 0;
}

int mkf_extract(const std::vector<std::string>& args) {
    if (args.size() != 4) return usage_error("mkf extract takes FILE N OUT (see zeltool mkf --help)");
    size_t index;
    // An index above the limit is a usage error. An index past the end of the table is caught
    // later by entry(), and that message also reports how many entries there are.
    if (!parse_count(args[2], 999999999, index))
        return usage_error("entry number '%s' is not a number", args[2].c_str());
    std::vector<uint8_t> data;
    zel::common::MkfView view;
    if (!load_archive(args[1], data, view)) return 1;
    const uint8_t* p;
    size_t len;
    std::string why;
    if (!view.entry(index, p, len, &why))
        return fail("%s has no entry %zu (%zu entries): %s", args[1].c_str(), index, view.count(), why.c_str());
    if (!zel::common::write_whole_file(args[3], p, len))
        return fail("cannot write %s: %s", args[3].c_str(), std::strerror(errno));
    return 0;
}

int mkf_pack(const std::vector<std::string>& args) {
    if (args.size() < 2) return usage_error("mkf pack takes OUT FILE... (see zeltool mkf --help)");
    std::vector<std::vector<uint8_t>> entries;
    // The table is counted as one 4-byte offset per FILE plus one more. args holds "pack" and OUT
    // first, so 3 files give args.size() 5 and 16 bytes of table; with no FILE the total is 4.
    // Summing in 64 bits keeps the total from wrapping before the check.
    uint64_t total = 4 * uint64_t(args.size() - 1);
    for (size_t i = 2; i < args.size(); i++) {
        std::vector<uint8_t> e;
        if (!zel::common::read_whole_file(args[i], e))
            return fail("cannot read %s: %s", args[i].c_str(), std::strerror(errno));
        total += e.size();
        entries.push_back(std::move(e));
    }
    // Offsets are signed 32-bit.
    if (total > 0x7fffffff) return fail("archive would exceed 2 GiB");
    auto out = zel::common::mkf_build(entries);
    if (!zel::common::write_whole_file(args[1], out.data(), out.size()))
        return fail("cannot write %s: %s", args[1].c_str(), std::strerror(errno));
    return 0;
}

int run_mkf(const std::vector<std::string>& args) {
    if (wants_help(args)) {
        std::fputs(kMkfHelp, stdout);
        return 0;
    }
    if (args.empty()) return usage_error("mkf needs an action: list, extract or pack (see zeltool mkf --help)");
    if (args[0] == "list") return mkf_list(args);
    if (args[0] == "extract") return mkf_extract(args);
    if (args[0] == "pack") return mkf_pack(args);
    return usage_error("unknown mkf action '%s' (list, extract, pack)", args[0].c_str());
}

}  // namespace

ZEL_VERB(mkf, "mkf", "list, extract and build archives", kMkfHelp, run_mkf);

}  // namespace zel::tools
