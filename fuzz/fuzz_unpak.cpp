// Expands any input as a block into a bounded destination, and checks that
// the tools' compressor gives back the input through the expander; the
// classic decoder must agree with the expander on every input.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "bench/classic_codec.h"
#include "engine/core/core.h"
#include "tools/blockpack.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Exact-size copies, so the sanitizer sees any step outside them.
    std::vector<uint8_t> block(data, data + size);
    const size_t cap = 1 << 16;
    std::vector<uint8_t> out(cap);
    int32_t n = zcore::unpak_block(block.data(), block.size(), out.data(), out.size());
    if (n < 0 || size_t(n) > cap) std::abort();
    // A short destination must give a prefix of the same output.
    size_t small = size % 97;
    std::vector<uint8_t> head(small);
    int32_t m = zcore::unpak_block(block.data(), block.size(), head.data(), head.size());
    if (m != (n < int32_t(small) ? n : int32_t(small))) std::abort();
    if (m > 0 && std::memcmp(head.data(), out.data(), size_t(m)) != 0) std::abort();
    zcore::pak_size(block.data(), block.size());
    // The classic decoder, written apart, must agree byte for byte.
    std::vector<uint8_t> classic(cap);
    size_t c = zclassic::decode(block.data(), block.size(), classic.data(), classic.size());
    if (c != size_t(n) || (n > 0 && std::memcmp(classic.data(), out.data(), size_t(n)) != 0)) std::abort();

    if (size <= 1 << 14) {
        auto packed = ztool::compress_block(data, size);
        std::vector<uint8_t> back(size);
        int32_t k = zcore::unpak_block(packed.data(), packed.size(), back.data(), back.size());
        if (size_t(k) != size || (size && std::memcmp(back.data(), data, size) != 0)) std::abort();
        size_t j = zclassic::decode(packed.data(), packed.size(), back.data(), back.size());
        if (j != size || (size && std::memcmp(back.data(), data, size) != 0)) std::abort();
    }
    return 0;
}
