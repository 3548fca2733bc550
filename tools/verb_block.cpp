// zeltool block: compress a file into a block and expand a block back.
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "common/common.h"
#include "engine/core/core.h"
#include "tools/blockpack.h"
#include "tools/tools.h"

namespace zel::tools {

namespace {

// Printed by run_block for a help request and also handed to ZEL_VERB.
const char kBlockHelp[] =
    "usage: zeltool block compress IN OUT\n"
    "       zeltool block expand IN OUT\n"
    "\n"
    "A block is the 32-bit size of the expanded data followed by the\n"
    "compressed stream, as the compressed archives store their entries.\n"
    "  compress  writes IN as one block\n"
    "  expand    writes the data of block IN; fails, after writing what it\n"
    "            got, when the stream ends before the size field says\n";

// No symbol is shorter than one bit and none yields more than 67 bytes for
// its 10 bits at least, so a stream of n bytes cannot expand past this.
size_t expansion_bound(size_t stream_bytes) { return stream_bytes * 8 * 67 / 10 + 67; }

// An upper limit of 2^30 bytes on the buffer block_expand allocates, applied after the size field
// and the expansion bound.
constexpr size_t kLargestBlock = size_t(1) << 30;

int block_compress(const std::vector<std::string>& args) {
    if (args.size() != 3) return usage_error("block compress takes IN OUT (see zeltool block --help)");
    std::vector<uint8_t> data;
    if (!zel::common::read_whole_file(args[1], data))
        return fail("cannot read %s: %s", args[1].c_str(), std::strerror(errno));
    // A block's size field is 32 bits wide, so larger data cannot be described by one block.
    if (data.size() > 0xffffffffu) return fail("%s is too large for one block", args[1].c_str());
    auto block = compress_block(data.data(), data.size());
    if (!zel::common::write_whole_file(args[2], block.data(), block.size()))
        return fail("cannot write %s: %s", args[2].c_str(), std::strerror(errno));
    return 0;
}

// The output buffer is the declared size, clipped first to expansion_bound and then to
// kLargestBlock. A corrupt size field therefore cannot force a huge allocation. For example, a
// 104-byte block holds a 100-byte stream with bound 100*8*67/10 + 67 = 5427. A declared size of
// 1,000,000 then gets a 5427-byte buffer and fails with "stream ended" below.
int block_expand(const std::vector<std::string>& args) {
    if (args.size() != 3) return usage_error("block expand takes IN OUT (see zeltool block --help)");
    std::vector<uint8_t> block;
    if (!zel::common::read_whole_file(args[1], block))
        return fail("cannot read %s: %s", args[1].c_str(), std::strerror(errno));
    if (block.size() < 4) return fail("%s is too short for a block (%zu bytes)", args[1].c_str(), block.size());
    size_t declared = zel::common::rd32(block.data());
    size_t cap = declared;
    size_t bound = expansion_bound(block.size() - 4);
    if (cap > bound) cap = bound;
    if (cap > kLargestBlock) cap = kLargestBlock;
    std::vector<uint8_t> out(cap);
    int32_t got = zel::core::unpak_block(block.data(), block.size(), out.data(), out.size());
    // A zero or negative result from unpak_block counts as no data, and an empty file is written.
    size_t n = got > 0 ? size_t(got) : 0;
    // The output is written before the shortfall check, so a truncated stream still leaves its
    // partial data in OUT, as the help text says.
    if (!zel::common::write_whole_file(args[2], out.data(), n))
        return fail("cannot write %s: %s", args[2].c_str(), std::strerror(errno));
    if (n < declared) return fail("%s: stream ended after %zu of %zu bytes", args[1].c_str(), n, declared);
    // The size field may also understate the stream; the output stopped
    // there, so see whether the stream goes on.
    if (n == declared) {
        // This decodes again into a buffer one byte larger than declared. If more than declared
        // bytes come out, the stream held more than its size field said.
        std::vector<uint8_t> probe(declared + 1);
        if (size_t(zel::core::unpak_block(block.data(), block.size(), probe.data(), probe.size())) > declared)
            return fail("%s: stream holds more than the %zu bytes of its size field", args[1].c_str(), declared);
    }
    return 0;
}

// args[0] is the action. The sub-handlers count it in args.size(), so 3 means the action, IN and
// OUT.
int run_block(const std::vector<std::string>& args) {
    if (wants_help(args)) {
        std::fputs(kBlockHelp, stdout);
        return 0;
    }
    if (args.empty()) return usage_error("block needs an action: compress or expand (see zeltool block --help)");
    if (args[0] == "compress") return block_compress(args);
    if (args[0] == "expand") return block_expand(args);
    return usage_error("unknown block action '%s' (compress, expand)", args[0].c_str());
}

}  // namespace

ZEL_VERB(block, "block", "compress and expand compressed blocks", kBlockHelp, run_block);

}  // namespace zel::tools
