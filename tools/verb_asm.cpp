// zeltool asm / disasm: the script table (SSS.MKF entry 4) to and from the
// assembly language of tools/zasm.h.
#include <cstdio>
#include <cstring>

#include "common/cmdline.h"
#include "common/common.h"
#include "common/mkf.h"
#include "tools/tools.h"
#include "tools/zasm.h"

namespace zel::tools {

static const size_t kScriptEntry = 4;

static bool ends_with(const std::string& s, const char* tail) {
    size_t n = std::strlen(tail);
    return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}

static bool load_symbols(const std::vector<std::string>& files, Symbols& symbols) {
    bool ok = true;
    for (const std::string& f : files) {
        std::vector<uint8_t> data;
        if (!zel::common::read_whole_file(f, data)) {
            fail("cannot read symbol file %s", f.c_str());
            ok = false;
            continue;
        }
        std::vector<AsmError> errors;
        if (!parse_symbols(std::string(data.begin(), data.end()), f, symbols, errors)) {
            for (const AsmError& e : errors) std::fprintf(stderr, "%s\n", e.text().c_str());
            ok = false;
        }
    }
    return ok;
}

enum AsmOption { kOps, kOutput, kSymbols, kLabels, kRaw, kAddresses };

// asm's and disasm's options; their help is the verbs' own.
const zel::common::OptionSpec kAsmOptions[] = {
    {kOps, "ops", 0, nullptr, ""},
    {kOutput, "output", 'o', "OUT", ""},
    {kSymbols, "symbols", 0, "FILE", ""},
    {kLabels, "labels", 0, "FILE", ""},
};
const zel::common::OptionSpec kDisasmOptions[] = {
    {kOps, "ops", 0, nullptr, ""}, {kOutput, "output", 'o', "OUT", ""},       {kSymbols, "symbols", 0, "FILE", ""},
    {kRaw, "raw", 0, nullptr, ""}, {kAddresses, "addresses", 0, nullptr, ""},
};

// The arguments of asm or disasm; false after telling what is wrong with them.
static bool read_asm_line(const char* verb, std::span<const zel::common::OptionSpec> table,
                          const std::vector<std::string>& args, zel::common::CommandLine& line) {
    if (zel::common::parse_arguments(table, args, line)) return true;
    if (line.problem == zel::common::LineProblem::kNeedsValue)
        usage_error("%s: %s needs a file name", verb, line.problem_option.c_str());
    else usage_error("%s: unknown option %s (see zeltool %s --help)", verb, line.problem_option.c_str(), verb);
    return false;
}

// What asm's or disasm's options ask for.
struct AsmArgs {
    std::vector<std::string> inputs, symbol_files;
    std::string output, label_file;
    bool ops = false, raw = false, addresses = false;
};

static AsmArgs asm_args(const zel::common::CommandLine& line) {
    AsmArgs a;
    a.inputs = line.operands;
    for (const zel::common::ParsedOption& o : line.options) {
        switch (o.spec->id) {
        case kOps: a.ops = true; break;
        case kOutput: a.output = o.value; break;
        case kSymbols: a.symbol_files.push_back(o.value); break;
        case kLabels: a.label_file = o.value; break;
        case kRaw: a.raw = true; break;
        default: a.addresses = true; break;
        }
    }
    return a;
}

static bool write_labels(const std::string& file, const AsmResult& r) {
    std::string text;
    for (const auto& [name, addr] : r.labels) text += name + " " + std::to_string(addr) + "\n";
    return zel::common::write_whole_file(file, text.data(), text.size());
}

static int run_asm(const std::vector<std::string>& args) {
    zel::common::CommandLine line;
    if (!read_asm_line("asm", kAsmOptions, args, line)) return 2;
    auto [inputs, symbol_files, output, label_file, ops, raw, addresses] = asm_args(line);
    if (ops) {
        std::fputs(op_listing().c_str(), stdout);
        return 0;
    }
    if (output.empty() && inputs.size() >= 2) {
        // `zeltool asm IN.zs OUT`: refuse to take a source for the output.
        if (ends_with(inputs.back(), ".zs"))
            return fail("asm: %s looks like a source; name the output with -o", inputs.back().c_str());
        output = inputs.back();
        inputs.pop_back();
    }
    if (inputs.empty()) return usage_error("asm: no input files (see zeltool asm --help)");
    if (output.empty()) return fail("asm: no output file (use -o OUT)");

    Symbols symbols;
    if (!load_symbols(symbol_files, symbols)) return 1;

    std::vector<AsmSource> sources;
    for (const std::string& f : inputs) {
        std::vector<uint8_t> data;
        if (!zel::common::read_whole_file(f, data)) return fail("asm: cannot read %s", f.c_str());
        sources.push_back({f, std::string(data.begin(), data.end())});
    }
    AsmResult r = assemble(sources, symbols);
    if (!r.ok()) {
        for (const AsmError& e : r.errors) std::fprintf(stderr, "%s\n", e.text().c_str());
        return fail("asm: %zu error%s, nothing written", r.errors.size(), r.errors.size() == 1 ? "" : "s");
    }
    std::vector<uint8_t> bytes = r.bytes();
    if (!zel::common::write_whole_file(output, bytes.data(), bytes.size()))
        return fail("asm: cannot write %s", output.c_str());
    if (!label_file.empty() && !write_labels(label_file, r)) return fail("asm: cannot write %s", label_file.c_str());
    return 0;
}

static int run_disasm(const std::vector<std::string>& args) {
    zel::common::CommandLine line;
    if (!read_asm_line("disasm", kDisasmOptions, args, line)) return 2;
    auto [inputs, symbol_files, output, label_file, ops, raw, addresses] = asm_args(line);
    if (ops) {
        std::fputs(op_listing().c_str(), stdout);
        return 0;
    }
    if (inputs.size() != 1) return usage_error("disasm: give exactly one input file (see zeltool disasm --help)");

    Symbols symbols;
    if (!load_symbols(symbol_files, symbols)) return 1;

    std::vector<uint8_t> file;
    if (!zel::common::read_whole_file(inputs[0], file)) return fail("disasm: cannot read %s", inputs[0].c_str());
    const uint8_t* table = file.data();
    size_t size = file.size();
    if (!raw) {
        zel::common::MkfView mkf{file.data(), file.size()};
        std::string why;
        if (mkf.count() <= kScriptEntry)
            return fail("disasm: %s is not an archive with a script entry %zu (use --raw for a bare table)",
                        inputs[0].c_str(), kScriptEntry);
        if (!mkf.entry(kScriptEntry, table, size, &why))
            return fail("disasm: %s: entry %zu: %s", inputs[0].c_str(), kScriptEntry, why.c_str());
    }

    DisasmOptions options;
    options.symbols = &symbols;
    options.addresses = addresses;
    std::string text = disassemble(table, size, options);
    if (output.empty()) {
        std::fwrite(text.data(), 1, text.size(), stdout);
        return 0;
    }
    if (!zel::common::write_whole_file(output, text.data(), text.size()))
        return fail("disasm: cannot write %s", output.c_str());
    return 0;
}

ZEL_VERB(assemble, "asm", "assemble event scripts (.zs) into a script table",
         "usage: zeltool asm IN.zs... -o OUT [--symbols FILE]... [--labels FILE]\n"
         "       zeltool asm IN.zs OUT\n"
         "       zeltool asm --ops\n"
         "\n"
         "Assembles the sources in order into one script table (the raw bytes of\n"
         "SSS.MKF entry 4); the first entry of the first file is entry 0.\n"
         "\n"
         "  -o OUT          the table to write (nothing is written on errors)\n"
         "  --symbols FILE  names of messages, objects, scenes...: lines 'kind name number'\n"
         "                  with kind one of msg word obj sobj scene team music sound pic\n"
         "                  sprite anim face pal map field shop role dir status attr\n"
         "  --labels FILE   write the labels as lines 'name address'\n"
         "  --ops           list every operation: code, mnemonic, operands, effect\n"
         "\n"
         "Language: one entry per line, 'mnemonic a1, a2, a3' (commas optional,\n"
         "trailing zero operands may be left out), 'label:' before an entry, ';' or '#'\n"
         "comments, numbers in decimal or 0x hex, names as kind.name (msg.hello), bare\n"
         "names of the operand's kind, labels in address operands, '.equ NAME VALUE',\n"
         "raw '.entry OP A1 A2 A3' and '.bytes B...' for a trailing partial entry.\n",
         run_asm);

ZEL_VERB(disassemble, "disasm", "print a script table as assembly",
         "usage: zeltool disasm FILE [--raw] [-o OUT.zs] [--symbols FILE]... [--addresses]\n"
         "       zeltool disasm --ops\n"
         "\n"
         "Prints the script table of FILE as assembly that 'zeltool asm' turns back\n"
         "into the same bytes. FILE is an SSS.MKF archive (its entry 4 is used).\n"
         "\n"
         "  --raw           FILE is a bare script table, not an archive\n"
         "  -o OUT.zs       write the text there instead of standard output\n"
         "  --symbols FILE  print these names for numbers (give asm the same file)\n"
         "  --addresses     end each entry line with its address as a comment\n"
         "  --ops           list every operation: code, mnemonic, operands, effect\n",
         run_disasm);

}  // namespace zel::tools
