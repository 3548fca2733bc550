// Disassembler on arbitrary bytes: the text must assemble back into exactly
// those bytes, with names, entry points and comments in play.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#include "tools/zasm.h"

using zel::common::ArgKind;

static zel::tools::Symbols fuzz_symbols() {
    zel::tools::Symbols s;
    s.add(ArgKind::Message, "hello", 1);
    s.add(ArgKind::Message, "hi", 1);
    s.add(ArgKind::Object, "herb", 5);
    s.add(ArgKind::Role, "hero", 0);
    s.add(ArgKind::Role, "mage", 2);
    s.add(ArgKind::Attribute, "hp", 99);
    s.add(ArgKind::Team, "wolves", -1);
    s.add(ArgKind::Scene, "town", 1);
    s.add(ArgKind::SceneObject, "guard", 0);
    s.add(ArgKind::Sound, "L2", 2);
    return s;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const zel::tools::Symbols symbols = fuzz_symbols();
    uint32_t n = uint32_t(size / 8);

    // Entry points from the data itself, some clashing with generated names
    // or not being names at all.
    std::map<uint32_t, std::string> entry_points;
    for (uint32_t i = 0; i <= n + 1; i += 3) entry_points[i] = "start_" + std::to_string(i);
    entry_points[1] = "L2";
    entry_points[2] = "L1";
    entry_points[4] = "4bad";
    entry_points[5] = "start_0";

    zel::tools::DisasmOptions o;
    o.symbols = &symbols;
    o.entry_points = &entry_points;
    o.addresses = size % 2 == 0;
    o.annotate = [](uint32_t addr, const zel::common::ScriptEntry& e) {
        return addr % 4 ? std::string() : "op " + std::to_string(e.op) + "\njump 1\r";
    };
    std::string text = zel::tools::disassemble(data, size, o);
    zel::tools::AsmResult r = zel::tools::assemble({{"fuzz.zs", text}}, symbols);
    std::vector<uint8_t> bytes = r.bytes();
    if (!r.ok() || bytes.size() != size || (size && std::memcmp(bytes.data(), data, size) != 0)) {
        for (const auto& e : r.errors) std::fprintf(stderr, "%s\n", e.text().c_str());
        std::fprintf(stderr, "disassembly does not reassemble to the input:\n%s\n", text.c_str());
        std::abort();
    }
    return 0;
}
