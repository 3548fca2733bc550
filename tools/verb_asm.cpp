// zeltool asm / disasm: the script table (SSS.MKF entry 4) to and from the
// assembly language of tools/zasm.h.
#include <cstdio>
#include <cstring>

#include "common/common.h"
#include "common/mkf.h"
#include "tools/tools.h"
#include "tools/zasm.h"

namespace zel::tools {

// Index of the script table within an SSS.MKF archive. disassemble_file checks that the archive
// has more entries than this number before it reads the entry.
static const size_t kScriptEntry = 4;

// Compares the last strlen(tail) characters of s with tail. A string shorter than tail gives
// false, and an empty tail gives true. For example, "a.zs" with ".zs" compares its last 3
// characters.
static bool ends_with(const std::string& s, const char* tail) {
    size_t n = std::strlen(tail);
    return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}

// Parses every file into the one shared `symbols` table. A file that cannot be read or parsed sets
// the result to false, but the loop goes on, so one run prints the problems of every file. Both
// callers return 1 when this returns false.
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
        // The raw file bytes become the text unchanged. The file name `f` is passed along so that
        // each AsmError can name its source.
        if (!parse_symbols(std::string(data.begin(), data.end()), f, symbols, errors)) {
            for (const AsmError& e : errors) std::fprintf(stderr, "%s\n", e.text().c_str());
            ok = false;
        }
    }
    return ok;
}

static int assemble_files(const std::vector<std::string>& inputs, const std::vector<std::string>& symbol_files,
                          const std::string& output, const std::string& label_file);
static int disassemble_file(const std::string& input, const std::vector<std::string>& symbol_files,
                            const std::string& output, bool raw, bool addresses);

// An option that takes a value consumes the next argument by advancing i, so in "-o out" the word
// "out" is never also taken as an input. Any other argument of two or more characters that starts
// with '-' is refused. A lone "-" is kept as an input.
static int run_asm(const std::vector<std::string>& args) {
    std::vector<std::string> inputs, symbol_files;
    std::string output, label_file;
    for (size_t i = 0; i < args.size(); i++) {
        const std::string& a = args[i];
        bool has_value = i + 1 < args.size();
        // --ops prints the operation list and returns at once, so whatever else is on the command
        // line is ignored, even arguments gathered before it.
        if (a == "--ops") {
            std::fputs(op_listing().c_str(), stdout);
            return 0;
        } else if (a == "-o" || a == "--symbols" || a == "--labels") {
            if (!has_value) return usage_error("asm: %s needs a file name", a.c_str());
            const std::string& v = args[++i];
            if (a == "-o") output = v;
            else if (a == "--symbols") symbol_files.push_back(v);
            else label_file = v;
        } else if (a.size() > 1 && a[0] == '-') {
            return usage_error("asm: unknown option %s (see zeltool asm --help)", a.c_str());
        } else {
            inputs.push_back(a);
        }
    }
    // Without -o, the last of two or more plain arguments becomes the output: "asm a.zs b.zs
    // t.bin" assembles a.zs and b.zs into t.bin. With a single plain argument nothing is taken,
    // and the empty-output check below reports it.
    if (output.empty() && inputs.size() >= 2) {
        // `zeltool asm IN.zs OUT`: refuse to take a source for the output.
        if (ends_with(inputs.back(), ".zs"))
            return fail("asm: %s looks like a source; name the output with -o", inputs.back().c_str());
        output = inputs.back();
        inputs.pop_back();
    }
    if (inputs.empty()) return usage_error("asm: no input files (see zeltool asm --help)");
    if (output.empty()) return fail("asm: no output file (use -o OUT)");
    return assemble_files(inputs, symbol_files, output, label_file);
}

// Assembles the inputs into `output`, and writes the labels when asked.
static int assemble_files(const std::vector<std::string>& inputs, const std::vector<std::string>& symbol_files,
                          const std::string& output, const std::string& label_file) {
    // Symbols are loaded before any source is read, so a bad symbol file stops the run with status
    // 1 before assembly.
    Symbols symbols;
    if (!load_symbols(symbol_files, symbols)) return 1;

    // Every source is read before assemble runs, and a read failure aborts with nothing written.
    // The command-line order is kept, and it decides which file supplies entry 0.
    std::vector<AsmSource> sources;
    for (const std::string& f : inputs) {
        std::vector<uint8_t> data;
        if (!zel::common::read_whole_file(f, data)) return fail("asm: cannot read %s", f.c_str());
        sources.push_back({f, std::string(data.begin(), data.end())});
    }
    AsmResult r = assemble(sources, symbols);
    // On any assembly error the output is never opened, so an existing table at `output` is left
    // as it was. The count chooses between "error" and "errors".
    if (!r.ok()) {
        for (const AsmError& e : r.errors) std::fprintf(stderr, "%s\n", e.text().c_str());
        return fail("asm: %zu error%s, nothing written", r.errors.size(), r.errors.size() == 1 ? "" : "s");
    }
    std::vector<uint8_t> bytes = r.bytes();
    if (!zel::common::write_whole_file(output, bytes.data(), bytes.size()))
        return fail("asm: cannot write %s", output.c_str());
    // The label file is written only after the table. If this write fails, the table is already on
    // disk and the status is still a failure. Each line holds a name and its address in decimal,
    // in the iteration order of r.labels.
    if (!label_file.empty()) {
        std::string text;
        for (const auto& [name, addr] : r.labels) text += name + " " + std::to_string(addr) + "\n";
        if (!zel::common::write_whole_file(label_file, text.data(), text.size()))
            return fail("asm: cannot write %s", label_file.c_str());
    }
    return 0;
}

// Parses the arguments the same way as run_asm, with --raw and --addresses as plain flags. There
// is no positional form for the output, so without -o the text goes to standard output.
static int run_disasm(const std::vector<std::string>& args) {
    std::vector<std::string> inputs, symbol_files;
    std::string output;
    bool raw = false, addresses = false;
    for (size_t i = 0; i < args.size(); i++) {
        const std::string& a = args[i];
        bool has_value = i + 1 < args.size();
        if (a == "--ops") {
            std::fputs(op_listing().c_str(), stdout);
            return 0;
        } else if (a == "--raw") {
            raw = true;
        } else if (a == "--addresses") {
            addresses = true;
        } else if (a == "-o" || a == "--symbols") {
            if (!has_value) return usage_error("disasm: %s needs a file name", a.c_str());
            if (a == "-o") output = args[++i];
            else symbol_files.push_back(args[++i]);
        } else if (a.size() > 1 && a[0] == '-') {
            return usage_error("disasm: unknown option %s (see zeltool disasm --help)", a.c_str());
        } else {
            inputs.push_back(a);
        }
    }
    // Both no input and several inputs are refused.
    if (inputs.size() != 1) return usage_error("disasm: give exactly one input file (see zeltool disasm --help)");
    return disassemble_file(inputs[0], symbol_files, output, raw, addresses);
}

// Prints the script table of `input` (an archive's script entry, or the
// bare table when `raw`) to `output` or standard output.
static int disassemble_file(const std::string& input, const std::vector<std::string>& symbol_files,
                            const std::string& output, bool raw, bool addresses) {
    Symbols symbols;
    if (!load_symbols(symbol_files, symbols)) return 1;

    std::vector<uint8_t> file;
    if (!zel::common::read_whole_file(input, file)) return fail("disasm: cannot read %s", input.c_str());
    // With --raw the whole file is the table, and these two values are used unchanged.
    const uint8_t* table = file.data();
    size_t size = file.size();
    if (!raw) {
        zel::common::MkfView mkf{file.data(), file.size()};
        std::string why;
        // Entries are numbered from 0, so an archive needs at least kScriptEntry + 1 entries, that
        // is 5, to have a script entry. Checking first gives a message that points to --raw.
        if (mkf.count() <= kScriptEntry)
            return fail("disasm: %s is not an archive with a script entry %zu (use --raw for a bare table)",
                        input.c_str(), kScriptEntry);
        // On success, table and size are replaced by the span of entry 4 inside `file`. `file`
        // therefore has to stay alive until disassemble has run.
        if (!mkf.entry(kScriptEntry, table, size, &why))
            return fail("disasm: %s: entry %zu: %s", input.c_str(), kScriptEntry, why.c_str());
    }

    DisasmOptions options;
    // The address of the local `symbols` is handed over. That is fine because the local outlives
    // the disassemble call below.
    options.symbols = &symbols;
    options.addresses = addresses;
    std::string text = disassemble(table, size, options);
    // Without -o the text is written to standard output, and 0 is returned without checking that
    // write.
    if (output.empty()) {
        std::fwrite(text.data(), 1, text.size(), stdout);
        return 0;
    }
    if (!zel::common::write_whole_file(output, text.data(), text.size()))
        return fail("disasm: cannot write %s", output.c_str());
    return 0;
}

// Pairs run_asm with the verb name "asm", its one-line summary and the help text below.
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
