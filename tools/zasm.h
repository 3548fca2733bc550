// Script assembler and disassembler: the text form (.zs, UTF-8) of the
// event-script table, entry 4 of SSS.MKF.
//
// The language, one statement per line (a leading UTF-8 byte-order mark is
// skipped):
//
//     ; a comment, and so is # ..., to the end of the line
//     .equ GUARD_HP 120           ; a named constant: a number or a name
//     start:                      ; a label names the address of the next entry
//         dialog_upper face.elder, 0, 1
//         text msg.elder_hello
//         jump_if_few_items obj.herb, 3, no_herbs
//         add_attribute attr.hp, GUARD_HP, role.hero
//         stop
//     no_herbs: text msg.elder_bye    ; a label and an entry may share a line
//         jump start
//         .entry 200, 1, 2, 3     ; raw entry: operation and operands as numbers
//         .bytes 0x01 0x02        ; raw bytes after the last entry
//
// Entries. `mnemonic a1, a2, a3` with the mnemonics and operand kinds of
// common/script_ops.h (`zeltool asm --ops` lists them). Operands are
// separated by a comma or by white space, either will do; trailing operands
// that are 0 may be left out; an operation takes no more operands than it
// uses. Mnemonics and names are case-sensitive.
//
// Operand values:
//   -12, 0x1F       numbers, decimal or hex, with an optional minus sign.
//                   They must fit int16 (-32768..32767); address operands
//                   also take 32768..65535, stored as the negative int16.
//   label           in an address operand: the label's entry index.
//   kind.name       a name of that kind, in any operand: msg word obj sobj
//                   scene team music sound pic sprite anim face pal map
//                   field shop role dir status attr (see ArgKind). dir,
//                   status and attr have built-in names (dir.down, dir.left,
//                   dir.up, dir.right; status.frozen...; attr.hp,
//                   attr.max_hp, attr.attack, attr.equip1...); the rest come
//                   from the caller's symbol table.
//   name            a bare name: first the operand's own kind (labels for
//                   address operands), then the .equ constants.
// In a role + 1 operand (add_attribute, learn_magic, set_party...) a role
// name stands for the role's number + 1; numbers are stored as written.
//
// Directives:
//   .equ NAME VALUE           constant for any operand; VALUE is a number
//                             or a name defined above it.
//   .entry OP [A1 [A2 [A3]]]  any entry: OP is a number or a mnemonic; the
//                             operands follow OP's kinds when it is a known
//                             operation, else they are numbers. Missing
//                             operands are 0. Entries with values in unused
//                             operands, or unknown codes, need this form.
//   .bytes B...               raw bytes 0..255 (or -128..-1) appended after
//                             the entries: a table whose size is not a
//                             multiple of 8. Only entries may not follow it.
//
// Labels, constants and names are identifiers: a letter, '_' or any byte
// from 0x80 up, then those or digits. Labels and constants share one
// namespace across all files of a table; a name may be defined once.
//
// Several files assemble in order into one table; the first entry of the
// first file is entry 0 (the address that means "no script", so it is
// normally a `stop`). Errors name file:line and the reason, all of them.
//
// The disassembler writes one entry per line, a label at every address
// that an address operand or an entry point refers to (entry-point names
// as given, others Lnnn), names for symbolic values that map back to the
// same number, and the .entry form where the mnemonic form would assemble
// differently. Assembling its output with the same symbol table gives the
// same bytes, for any input, including a trailing partial entry (.bytes).
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "common/script_ops.h"

namespace zel::tools {

// Names of symbolic values per kind: ArgKind::Message, ArgKind::Object...
// (the kinds with a prefix; RolePlus1 uses Role). Entries under other kinds
// are ignored. A name here replaces a built-in name of the same spelling.
struct Symbols {
    std::map<zel::common::ArgKind, std::map<std::string, int>> names;
    void add(zel::common::ArgKind kind, const std::string& name, int value) { names[kind][name] = value; }
};

struct AsmSource {
    std::string name;  // for error messages
    std::string text;
};

struct AsmError {
    std::string file;
    int line = 0;  // from 1; 0 when the error is about no particular line
    std::string message;
    std::string text() const;  // "file:line: message"
};

struct AsmResult {
    std::vector<zel::common::ScriptEntry> entries;
    std::vector<uint8_t> tail;               // .bytes after the last entry
    std::map<std::string, uint32_t> labels;  // label -> address (entry index)
    std::vector<AsmError> errors;
    // Where each entry was written: the index of its source and the line.
    struct Origin {
        int source;
        int line;
    };
    std::vector<Origin> origins;
    bool ok() const { return errors.empty(); }
    // The table as stored: the entries, little-endian, then the tail.
    std::vector<uint8_t> bytes() const;
};

// Assembles the sources in order into one table. On errors the result still
// holds what could be assembled (unresolved operands 0) and every error.
AsmResult assemble(const std::vector<AsmSource>& sources, const Symbols& symbols = {});

struct DisasmOptions {
    const Symbols* symbols = nullptr;
    // Label names for addresses that scripts start at (scene and object
    // records). A name that is not an identifier or is already taken is
    // replaced by a generated one.
    const std::map<uint32_t, std::string>* entry_points = nullptr;
    bool addresses = false;  // end every entry line with "; address"
    // Optional comment for an entry (a message's text, say); line breaks in
    // it become spaces.
    std::function<std::string(uint32_t address, const zel::common::ScriptEntry& entry)> annotate;
};

std::string disassemble(const uint8_t* data, size_t size, const DisasmOptions& options = {});

// Symbol files: one `kind name number` per line (kind a prefix such as msg
// or obj), blank lines and ;/# comments allowed. Adds to `out`; false when
// errors were added.
bool parse_symbols(const std::string& text, const std::string& file, Symbols& out, std::vector<AsmError>& errors);

// The operation table as text: code, mnemonic, operands with their kinds,
// summary; one line each.
std::string op_listing();

// True for a label, constant or symbol name the language accepts.
bool is_identifier(const std::string& s);

}  // namespace zel::tools
