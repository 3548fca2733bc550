// Assembler on arbitrary text: it must never crash, and whatever it accepts
// must survive a trip through the disassembler unchanged.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tools/zasm.h"

using zel::common::ArgKind;

// Two messages share the value 1 and a scene object has a negative value, so names printed by the
// disassembler must still assemble back to the same numbers.
static zel::tools::Symbols fuzz_symbols() {
    zel::tools::Symbols s;
    s.add(ArgKind::Message, "hello", 1);
    s.add(ArgKind::Message, "hi", 1);
    s.add(ArgKind::Object, "herb", 5);
    s.add(ArgKind::Role, "hero", 0);
    s.add(ArgKind::Role, "mage", 2);
    s.add(ArgKind::Attribute, "hp", 99);  // replaces a built-in name
    s.add(ArgKind::Scene, "town", 1);
    s.add(ArgKind::SceneObject, "guard", -3);
    s.add(ArgKind::Sound, "L2", 2);
    return s;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Built once and shared by every input, since both assemble calls must see the same names.
    static const zel::tools::Symbols symbols = fuzz_symbols();
    std::string text(reinterpret_cast<const char*>(data), size);
    zel::tools::AsmResult r = zel::tools::assemble({{"fuzz.zs", text}}, symbols);
    // Every reported error must carry a message, even on inputs that fail.
    for (const auto& e : r.errors)
        if (e.message.empty()) std::abort();
    if (!r.ok()) return 0;

    std::vector<uint8_t> bytes = r.bytes();
    zel::tools::DisasmOptions o;
    o.symbols = &symbols;
    std::string back = zel::tools::disassemble(bytes.data(), bytes.size(), o);
    zel::tools::AsmResult again = zel::tools::assemble({{"back.zs", back}}, symbols);
    // Bytes are compared, not text: the listing may differ from the input but must assemble to
    // identical bytes.
    if (!again.ok() || again.bytes() != bytes) {
        std::fprintf(stderr, "round trip changed the table:\n%s\n", back.c_str());
        std::abort();
    }
    return 0;
}
