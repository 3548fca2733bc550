// Expands any input as a block into a bounded destination; a short
// destination must give a prefix of the same output, and the classic
// decoder, written apart, must agree byte for byte. (The compressor's round
// trip is fuzz_pack.)
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "bench/classic_codec.h"
#include "engine/core/core.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Room for what a few kilobytes of block can say; larger outputs only
    // repeat the same copies.
    const size_t cap = 1 << 14;
    static std::vector<uint8_t> out(cap), classic(cap);
    // An exact-size copy, so the sanitizer sees any step outside it.
    std::vector<uint8_t> block(data, data + size);
    int32_t n = zel::core::unpak_block(block.data(), block.size(), out.data(), out.size());
    if (n < 0 || size_t(n) > cap) std::abort();
    size_t small = size % 97;
    std::vector<uint8_t> head(small);
    int32_t m = zel::core::unpak_block(block.data(), block.size(), head.data(), head.size());
    if (m != (n < int32_t(small) ? n : int32_t(small))) std::abort();
    if (m > 0 && std::memcmp(head.data(), out.data(), size_t(m)) != 0) std::abort();
    zel::core::pak_size(block.data(), block.size());
    size_t c = zclassic::decode(block.data(), block.size(), classic.data(), classic.size());
    if (c != size_t(n) || (n > 0 && std::memcmp(classic.data(), out.data(), size_t(n)) != 0)) std::abort();
    return 0;
}
