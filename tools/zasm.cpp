/*
 * Turns .zs text into the event-script table and the table back into text. assemble works in two
 * passes: parse_line reads every line of every source, gives labels the current entry count as
 * their address, defines .equ constants at once and keeps each entry or .bytes line as a Stmt;
 * emit then resolves the kept operands, when every label is known, against name tables from
 * build_names (built-in names overlaid by the caller's Symbols). Errors from both passes carry
 * their source index and are sorted into file and line order at the end. disassemble reads 8-byte
 * entries, makes labels for entry points and address operands, and prints names found through the
 * reverse tables. parse_symbols reads symbol files and op_listing prints the operation table.
 */
#include "tools/zasm.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <set>

#include "common/common.h"

namespace zel::tools {

using zel::common::ArgKind;
using zel::common::ScriptEntry;
using zel::common::ScriptOp;

// sort_errors keeps at most this many errors and replaces the rest with one note.
static const size_t kMaxErrors = 1000;
// The number of ArgKind values, which sizes the per-kind arrays of NameTables.
static const int kKinds = int(ArgKind::Count);

// "file:line: message", with the line left out when it is 0; an error with no file, such as the
// too-many-errors note, is just its message.
std::string AsmError::text() const {
    if (file.empty()) return message;
    std::string s = file;
    if (line > 0) s += ":" + std::to_string(line);
    return s + ": " + message;
}

// Each entry takes 8 bytes: the operation code, then its three operands, as 16-bit words, with
// signed values cast so that -1 is stored as 0xffff. The tail follows, so 2 entries and 3 tail
// bytes make 19 bytes.
std::vector<uint8_t> AsmResult::bytes() const {
    std::vector<uint8_t> out(entries.size() * 8 + tail.size());
    for (size_t i = 0; i < entries.size(); i++) {
        uint8_t* p = &out[i * 8];
        zel::common::wr16(p, uint16_t(entries[i].op));
        for (int k = 0; k < 3; k++) zel::common::wr16(p + 2 + 2 * k, uint16_t(entries[i].arg[k]));
    }
    for (size_t i = 0; i < tail.size(); i++) out[entries.size() * 8 + i] = tail[i];
    return out;
}

static bool ident_start(unsigned char c) {
    // Any byte from 0x80 up counts, so UTF-8 names pass without being decoded; taking unsigned
    // char keeps those bytes from turning negative.
    return c == '_' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c >= 0x80;
}
static bool ident_char(unsigned char c) { return ident_start(c) || (c >= '0' && c <= '9'); }

// "a1" and "_x" pass, while "1a", "" and "a-b" fail.
bool is_identifier(const std::string& s) {
    if (s.empty() || !ident_start(s[0])) return false;
    return std::ranges::all_of(s, [](unsigned char c) { return ident_char(c); });
}

// '\n' is left out because lines are split at it before this is used.
static bool is_space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

// Parses a decimal or 0x hex number with an optional sign. Values far out of
// any operand's range are clamped, so the range check still rejects them.
static bool parse_number(const std::string& s, int64_t& out) {
    size_t p = 0;
    bool neg = false;
    if (p < s.size() && (s[p] == '-' || s[p] == '+')) {
        neg = s[p] == '-';
        p++;
    }
    int base = 10;
    // The 0x prefix is looked for only after the sign, so "-0x10" gives -16.
    if (p + 1 < s.size() && s[p] == '0' && (s[p + 1] == 'x' || s[p + 1] == 'X')) {
        base = 16;
        p += 2;
    }
    // A lone sign, or "0x" with no digits, is not a number.
    if (p >= s.size()) return false;
    int64_t v = 0;
    for (; p < s.size(); p++) {
        int d;
        char c = s[p];
        if (c >= '0' && c <= '9') d = c - '0';
        else if (base == 16 && (c | 32) >= 'a' && (c | 32) <= 'f') d = (c | 32) - 'a' + 10;
        else return false;
        // For "0x1F": v goes 1, then 1*16+15 = 31.
        v = v * base + d;
        if (v > 0x7fffffff) v = 0x7fffffff;
    }
    out = neg ? -v : v;
    return true;
}

// Built-in names overlaid by the caller's, per namespace kind.
struct NameTables {
    // name -> value per kind: the built-in names, then the caller's.
    std::map<std::string, int> forward[kKinds];
    std::map<int, std::string> reverse[kKinds];  // only identifiers, first by spelling
};

// Built-in names come first (a null list pointer is allowed, and the list ends at a null name);
// the caller's names are written next and replace built-ins of the same spelling.
static void build_names(const Symbols* symbols, NameTables& t) {
    for (int k = 0; k < kKinds; k++) {
        const zel::common::BuiltinName* b = zel::common::builtin_names(ArgKind(k));
        for (; b && b->name; b++) t.forward[k][b->name] = b->value;
    }
    if (symbols) {
        for (const auto& [kind, names] : symbols->names) {
            // Out-of-range kinds, kinds without a prefix and RolePlus1 are skipped, so symbols
            // under them are never used.
            if (kind >= ArgKind::Count || !zel::common::arg_kind_prefix(kind) || kind == ArgKind::RolePlus1) continue;
            for (const auto& [name, value] : names) t.forward[int(kind)][name] = value;
        }
    }
    // forward is walked in alphabetical order and emplace keeps the first value it sees, so when
    // a=3 and b=3 the number 3 prints as "a".
    for (int k = 0; k < kKinds; k++)
        for (const auto& [name, value] : t.forward[k])
            if (is_identifier(name)) t.reverse[k].emplace(value, name);
}

// ---------------------------------------------------------------------------
// Assembler

namespace {

// Entry is a mnemonic line, Raw a .entry line (also the placeholder statement that .equ builds),
// and Bytes a .bytes line.
enum class StmtKind { Entry, Raw, Bytes };

// One parsed statement kept for the second pass: file indexes sources, and args holds the operand
// tokens not yet resolved.
struct Stmt {
    StmtKind kind;
    int file;
    int line;
    const ScriptOp* op;  // Entry only
    std::vector<std::string> args;
};

// State of one assemble call, shared by both passes.
struct Assembler {
    const std::vector<AsmSource>* sources;
    NameTables names;
    std::map<std::string, int64_t> constants;
    std::vector<Stmt> stmts;
    AsmResult* result;
    bool bytes_seen = false;
    // Also the address the next entry will get, which labels take when parsed.
    uint32_t count = 0;  // entries so far

    // Parallel to result->errors, one source index per error.
    std::vector<int> error_files;  // source index of each error, for sorting

    void error(int file, int line, const std::string& message) {
        result->errors.push_back({(*sources)[file].name, line, message});
        error_files.push_back(file);
    }

    // Both passes report errors; readers want them in source order.
    void sort_errors() {
        std::vector<size_t> order(result->errors.size());
        for (size_t i = 0; i < order.size(); i++) order[i] = i;
        // A stable sort keeps errors of one line in the order they were reported, so first-pass
        // errors come before second-pass ones.
        std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
            if (error_files[a] != error_files[b]) return error_files[a] < error_files[b];
            return result->errors[a].line < result->errors[b].line;
        });
        std::vector<AsmError> sorted;
        for (size_t i : order) {
            // After 1000 errors a note with no file or line ends the list.
            if (sorted.size() == kMaxErrors) {
                sorted.push_back({"", 0, "too many errors; the rest are not shown"});
                break;
            }
            sorted.push_back(result->errors[i]);
        }
        result->errors.swap(sorted);
    }

    // Labels and constants share one namespace; symbol names are separate and may reuse a label's
    // spelling.
    bool name_taken(const std::string& name) { return result->labels.contains(name) || constants.contains(name); }

    // Resolves one operand token for an operand of the given kind. Returns
    // false (with an error) when it cannot; the caller stores 0 then.
    bool value(const Stmt& s, const std::string& tok, ArgKind kind, int64_t& out) {
        unsigned char c0 = tok[0];
        // A token starting with a digit or sign is only ever a number, so "3abc" is a bad number
        // rather than a name.
        if (c0 == '-' || c0 == '+' || (c0 >= '0' && c0 <= '9')) {
            if (!parse_number(tok, out)) {
                error(s.file, s.line, "bad number '" + tok + "'");
                return false;
            }
            return true;
        }
        ArgKind ns = zel::common::arg_kind_namespace(kind);
        size_t dot = tok.find('.');
        // kind.name looks in the named kind's table. The operand kind's bias is added only when
        // that prefix names the operand's own namespace; a name of another kind is stored as its
        // plain number.
        if (dot != std::string::npos) {
            std::string prefix = tok.substr(0, dot), name = tok.substr(dot + 1);
            ArgKind k = zel::common::arg_kind_from_prefix(prefix);
            if (k == ArgKind::None) {
                error(s.file, s.line, "unknown kind '" + prefix + "' in '" + tok + "'");
                return false;
            }
            auto it = names.forward[int(k)].find(name);
            if (it == names.forward[int(k)].end()) {
                error(s.file, s.line, "no " + prefix + " named '" + name + "'");
                return false;
            }
            out = it->second + (k == ns ? zel::common::arg_kind_bias(kind) : 0);
            return true;
        }
        if (!is_identifier(tok)) {
            error(s.file, s.line, "bad operand '" + tok + "'");
            return false;
        }
        // Labels are searched only for address operands; a bare name that is not a label still
        // falls through to the constants below.
        if (kind == ArgKind::Address) {
            auto it = result->labels.find(tok);
            if (it != result->labels.end()) {
                // Label addresses are entry indices, and one above 0xffff can't be held in an
                // operand.
                if (it->second > 0xffff) {
                    error(s.file, s.line,
                          "label '" + tok + "' is at address " + std::to_string(it->second) +
                              ", beyond 16-bit addresses");
                    return false;
                }
                out = it->second;
                return true;
            }
        } else if (zel::common::arg_kind_prefix(ns)) {
            auto it = names.forward[int(ns)].find(tok);
            if (it != names.forward[int(ns)].end()) {
                out = it->second + zel::common::arg_kind_bias(kind);
                return true;
            }
        }
        auto it = constants.find(tok);
        if (it != constants.end()) {
            out = it->second;
            return true;
        }
        if (kind == ArgKind::Address) error(s.file, s.line, "undefined label '" + tok + "'");
        else error(s.file, s.line, "undefined name '" + tok + "'");
        return false;
    }

    // An operand value stored into an entry, range-checked.
    int16_t operand(const Stmt& s, int index, const std::string& tok, ArgKind kind) {
        int64_t v;
        if (!value(s, tok, kind, v)) return 0;
        // Address operands also take 32768..65535, so any value from -32768 to 65535 is accepted
        // there; other kinds take -32768..32767.
        int64_t hi = kind == ArgKind::Address ? 0xffff : 0x7fff;
        if (v < -0x8000 || v > hi) {
            std::string what = index ? "operand " + std::to_string(index) : std::string("operation code");
            int64_t dummy;
            // For a name the message also shows what it resolved to, for example "BIG = 70000".
            std::string shown = parse_number(tok, dummy) ? tok : tok + " = " + std::to_string(v);
            error(s.file, s.line,
                  what + " (" + shown + ") out of " + (kind == ArgKind::Address ? "address" : "int16") + " range");
            return 0;
        }
        // Going through uint16_t wraps the value without overflow, so 40000 is stored as -25536.
        return int16_t(uint16_t(v));
    }

    void parse_line(int file, int line, const std::string& text) {
        // A comment starts at the first ';' or '#' anywhere on the line, even inside a token.
        size_t end = std::min(text.find_first_of(";#"), text.size());
        size_t p = parse_labels(file, line, text, end);
        // Lines that are blank or hold only labels end here.
        if (p >= end) return;

        size_t q = p;
        while (q < end && !is_space(text[q]) && text[q] != ',') q++;
        std::string word = text.substr(p, q - p);
        std::vector<std::string> args;
        if (!split_operands(file, line, text, q, end, args)) return;

        if (word == ".equ") equ(file, line, args);
        else if (word == ".bytes") bytes(file, line, args);
        else if (word == ".entry" || word[0] != '.') entry(file, line, word, args);
        else error(file, line, "unknown directive '" + word + "'");
    }

    // Labels: identifier immediately followed by ':'. Returns where the
    // statement after them starts.
    size_t parse_labels(int file, int line, const std::string& text, size_t end) {
        size_t p = 0;
        for (;;) {
            while (p < end && is_space(text[p])) p++;
            size_t q = p;
            while (q < end && ident_char(text[q])) q++;
            // A name counts as a label only with ':' right after it; "a :" ends the label scan.
            // Looping allows several labels on one line, as in "a: b: stop", which gives both the
            // same address.
            if (q == p || q >= end || text[q] != ':') break;
            std::string name = text.substr(p, q - p);
            // This fails only for names starting with a digit, such as "1x:".
            if (!is_identifier(name)) {
                error(file, line, "bad label name '" + name + "'");
            } else if (name_taken(name)) {
                error(file, line, "duplicate name '" + name + "'");
            } else {
                // A label after the last entry gets the address one past the end of the table.
                result->labels[name] = count;
            }
            p = q + 1;
        }
        return p;
    }

    // The comma-separated operands from p to end.
    bool split_operands(int file, int line, const std::string& text, size_t p, size_t end,
                        std::vector<std::string>& args) {
        bool comma = false;
        for (;;) {
            while (p < end && is_space(text[p])) p++;
            if (p >= end) break;
            if (text[p] == ',') {
                // A comma before the first operand or right after another comma is an error. White
                // space alone also separates operands, so "a b" and "a, b" split the same way.
                if (args.empty() || comma) {
                    error(file, line, "empty operand");
                    return false;
                }
                comma = true;
                p++;
                continue;
            }
            size_t q = p;
            while (q < end && !is_space(text[q]) && text[q] != ',') q++;
            args.push_back(text.substr(p, q - p));
            comma = false;
            p = q;
        }
        // A trailing comma leaves an operand missing.
        if (comma) {
            error(file, line, "missing operand after ','");
            return false;
        }
        return true;
    }

    // .equ name, value
    void equ(int file, int line, const std::vector<std::string>& args) {
        if (args.size() != 2) return error(file, line, ".equ takes a name and a value");
        if (!is_identifier(args[0])) return error(file, line, "bad constant name '" + args[0] + "'");
        if (name_taken(args[0])) return error(file, line, "duplicate name '" + args[0] + "'");
        // A placeholder statement that only gives value() a file and line for its errors.
        Stmt s{StmtKind::Raw, file, line, nullptr, {}};
        int64_t v;
        // The value is resolved now, in the first pass, so only constants defined above are found,
        // and labels are never looked up for it.
        if (!value(s, args[1], ArgKind::Int, v)) return;
        // The range is wider than int16, so a constant above 0x7fff can later be used only in an
        // address operand.
        if (v < -0x8000 || v > 0xffff) return error(file, line, "constant '" + args[0] + "' out of range");
        constants[args[0]] = v;
    }

    // .bytes b, b...: the table's tail after its entries.
    void bytes(int file, int line, const std::vector<std::string>& args) {
        if (args.empty()) return error(file, line, ".bytes needs at least one byte");
        bytes_seen = true;
        // The byte values are resolved in the second pass.
        stmts.push_back({StmtKind::Bytes, file, line, nullptr, args});
    }

    // An operation by its mnemonic, or .entry with the code and operands as
    // numbers.
    void entry(int file, int line, const std::string& word, const std::vector<std::string>& args) {
        if (bytes_seen) return error(file, line, "entry after .bytes data");
        Stmt s{StmtKind::Raw, file, line, nullptr, args};
        if (word == ".entry") {
            // A bad .entry is still kept and counted; emit then writes it with no operation or
            // operands taken from it.
            if (args.empty() || args.size() > 4) error(file, line, ".entry takes an operation and up to 3 operands");
        } else {
            s.kind = StmtKind::Entry;
            s.op = zel::common::find_script_op(word);
            if (!s.op) {
                error(file, line, "unknown mnemonic '" + word + "'");
            } else {
                int n = zel::common::script_op_arity(*s.op);
                // Too many operands: the statement is kept, but emit fills in none of its
                // operands.
                if (int(args.size()) > n)
                    error(file, line, "too many operands for " + word + " (takes " + std::to_string(n) + ")");
            }
        }
        // Counted even when broken, so later labels keep their addresses.
        stmts.push_back(std::move(s));
        count++;
    }

    void emit_bytes(const Stmt& s) {
        for (const std::string& tok : s.args) {
            int64_t v;
            if (!value(s, tok, ArgKind::Int, v)) continue;
            // Negative bytes wrap, so -1 is stored as 0xff. A byte that fails is skipped, which
            // shortens the tail.
            if (v < -128 || v > 255) {
                error(s.file, s.line, "byte '" + tok + "' out of range");
                continue;
            }
            result->tail.push_back(uint8_t(v));
        }
    }

    // The operation of a .entry: a mnemonic or a number.
    const ScriptOp* raw_op(const Stmt& s, ScriptEntry& e) {
        const ScriptOp* op = zel::common::find_script_op(s.args[0]);
        if (op) {
            e.op = int16_t(op->code);
            return op;
        }
        // The code is a number; a code with no known operation gives null, so emit_operands then
        // treats every operand as a plain number.
        e.op = operand(s, 0, s.args[0], ArgKind::Int);
        return zel::common::find_script_op(e.op);
    }

    // Operands of s from `first` into e, each as op (null: a number) wants it.
    void emit_operands(const Stmt& s, const ScriptOp* op, size_t first, ScriptEntry& e) {
        size_t n = s.args.size() - first;
        // At most three operands; any left out keep e's default values.
        for (size_t k = 0; k < n && k < 3; k++) {
            ArgKind kind = op ? op->arg[k] : ArgKind::Int;
            // An operand slot the operation does not use still takes a plain number.
            if (kind == ArgKind::None) kind = ArgKind::Int;
            e.arg[k] = operand(s, int(k + 1), s.args[first + k], kind);
        }
    }

    // An entry; a broken one (reported when read) keeps its place empty.
    void emit(const Stmt& s) {
        if (s.kind == StmtKind::Bytes) return emit_bytes(s);
        ScriptEntry e;
        // These conditions repeat the first-pass checks, so a broken statement still gets an entry
        // and keeps later addresses in place.
        if (s.kind == StmtKind::Raw && !s.args.empty() && s.args.size() <= 4) {
            emit_operands(s, raw_op(s, e), 1, e);
        } else if (s.kind == StmtKind::Entry && s.op) {
            e.op = int16_t(s.op->code);
            if (int(s.args.size()) <= zel::common::script_op_arity(*s.op)) emit_operands(s, s.op, 0, e);
        }
        result->entries.push_back(e);
        // origins stays parallel to entries; tail bytes have no origin.
        result->origins.push_back({s.file, s.line});
    }
};

}  // namespace

AsmResult assemble(const std::vector<AsmSource>& sources, const Symbols& symbols) {
    AsmResult result;
    Assembler a;
    a.sources = &sources;
    a.result = &result;
    build_names(&symbols, a.names);
    for (size_t f = 0; f < sources.size(); f++) {
        const std::string& text = sources[f].text;
        size_t p = text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;  // editors' UTF-8 mark
        int line = 1;
        // p <= size also parses the text after the last newline, even when it is empty, so a file
        // without a final newline loses nothing.
        while (p <= text.size()) {
            size_t nl = text.find('\n', p);
            if (nl == std::string::npos) nl = text.size();
            a.parse_line(int(f), line, text.substr(p, nl - p));
            p = nl + 1;
            line++;
        }
    }
    // count holds exactly the number of entries the second pass will push.
    result.entries.reserve(a.count);
    // Operands are resolved only now that every file's labels are known, so forward jumps work.
    for (const Stmt& s : a.stmts) a.emit(s);
    a.sort_errors();
    return result;
}

// ---------------------------------------------------------------------------
// Disassembler

static std::string format_operand(int16_t v, ArgKind kind, const NameTables& names,
                                  const std::map<uint32_t, std::string>& labels) {
    // Address 0 is always printed as "0", even when a label sits there; other addresses use their
    // label name when there is one.
    if (kind == ArgKind::Address) {
        uint16_t u = uint16_t(v);
        if (u != 0) {
            auto it = labels.find(u);
            if (it != labels.end()) return it->second;
        }
        return std::to_string(u);
    }
    ArgKind ns = zel::common::arg_kind_namespace(kind);
    // The stored value minus the kind's bias is looked up in the reverse table and printed as
    // prefix.name; with no name it falls back to the number.
    if (zel::common::arg_kind_prefix(ns)) {
        const auto& rev = names.reverse[int(ns)];
        auto it = rev.find(int(v) - zel::common::arg_kind_bias(kind));
        if (it != rev.end()) return std::string(zel::common::arg_kind_prefix(ns)) + "." + it->second;
    }
    return std::to_string(v);
}

namespace {

// n must not exceed size/8; each entry is read as four signed 16-bit values.
std::vector<ScriptEntry> read_entries(const uint8_t* data, uint32_t n) {
    std::vector<ScriptEntry> entries(n);
    for (uint32_t i = 0; i < n; i++) {
        const uint8_t* p = data + 8 * size_t(i);
        entries[i].op = zel::common::rds16(p);
        for (int k = 0; k < 3; k++) entries[i].arg[k] = zel::common::rds16(p + 2 + 2 * k);
    }
    return entries;
}

// Every address an operand refers to, up to the end of the table.
std::set<uint32_t> jump_targets(const std::vector<ScriptEntry>& entries, uint32_t n) {
    std::set<uint32_t> targets;
    for (const ScriptEntry& e : entries) {
        const ScriptOp* op = zel::common::find_script_op(e.op);
        if (!op) continue;
        for (int k = 0; k < 3; k++) {
            uint16_t u = uint16_t(e.arg[k]);
            // Address 0 is left out, while n (one past the last entry) is allowed so that a jump
            // to the end of the table gets a label.
            if (op->arg[k] == ArgKind::Address && u != 0 && u <= n) targets.insert(u);
        }
    }
    return targets;
}

// Labels: entry points first, then every address an operand refers to.
std::map<uint32_t, std::string> make_labels(const std::vector<ScriptEntry>& entries, uint32_t n,
                                            const DisasmOptions& options) {
    std::map<uint32_t, std::string> labels;
    std::set<std::string> used;
    if (options.entry_points) {
        for (const auto& [addr, name] : *options.entry_points) {
            // An entry point past the end, with a name that is not an identifier, or with a
            // duplicate name is dropped; if an operand refers to it, it gets a generated name
            // below.
            if (addr > n || !is_identifier(name) || used.contains(name)) continue;
            labels[addr] = name;
            used.insert(name);
        }
    }
    for (uint32_t t : jump_targets(entries, n)) {
        if (labels.contains(t)) continue;
        std::string name = "L" + std::to_string(t);
        // If an entry point already took "L12", the generated name becomes "L12_1", then "L12_2",
        // and so on.
        for (int i = 1; used.contains(name); i++) name = "L" + std::to_string(t) + "_" + std::to_string(i);
        labels[t] = name;
        used.insert(name);
    }
    return labels;
}

// The comment after entry i: its address and the caller's note, on one line.
std::string entry_comment(uint32_t i, const ScriptEntry& e, const DisasmOptions& options) {
    std::string comment;
    if (options.addresses) comment = std::to_string(i);
    if (options.annotate) {
        std::string note = options.annotate(i, e);
        // Line breaks become spaces so the note can't end the comment and begin a new source line.
        for (char& c : note)
            if (c == '\n' || c == '\r') c = ' ';
        if (!note.empty()) comment += (comment.empty() ? "" : " ") + note;
    }
    return comment;
}

}  // namespace

std::string disassemble(const uint8_t* data, size_t size, const DisasmOptions& options) {
    NameTables names;
    build_names(options.symbols, names);

    // A size of 19 gives 2 entries, and the 3 bytes left over go to .bytes at the end.
    uint32_t n = uint32_t(size / 8);
    std::vector<ScriptEntry> entries = read_entries(data, n);
    std::map<uint32_t, std::string> labels = make_labels(entries, n, options);

    std::string out;
    out.reserve(size_t(n) * 24 + 64);
    out += "; script table: " + std::to_string(n) + " entries";
    if (size % 8) out += " and " + std::to_string(size % 8) + " bytes";
    out += "\n";
    for (uint32_t i = 0; i < n; i++) {
        auto lab = labels.find(i);
        if (lab != labels.end()) out += lab->second + ":\n";

        const ScriptEntry& e = entries[i];
        std::string line = "    " + zel::common::format_script_entry(e, [&](int16_t v, ArgKind kind) {
                               return format_operand(v, kind, names, labels);
                           });
        std::string comment = entry_comment(i, e, options);
        if (!comment.empty()) {
            // Comments start at column 40, or one space after a longer line.
            if (line.size() < 40) line.append(40 - line.size(), ' ');
            else line += ' ';
            line += "; " + comment;
        }
        out += line + "\n";
    }
    // A label at n is printed after the last entry so that jumps to the table's end keep their
    // label.
    auto last = labels.find(n);
    if (last != labels.end()) out += last->second + ":\n";
    if (size % 8) {
        out += "    .bytes";
        char buf[8];
        // The leftover bytes are printed in hex, one token each.
        for (size_t i = size - size % 8; i < size; i++) {
            std::snprintf(buf, sizeof buf, " 0x%02x", data[i]);
            out += buf;
        }
        out += "\n";
    }
    return out;
}

// ---------------------------------------------------------------------------
// Symbol files and listings

namespace {

// The words of a line, split at white space.
std::vector<std::string> split_words(const std::string& s) {
    std::vector<std::string> words;
    size_t i = 0;
    for (;;) {
        while (i < s.size() && is_space(s[i])) i++;
        if (i >= s.size()) break;
        size_t j = i;
        while (j < s.size() && !is_space(s[j])) j++;
        words.push_back(s.substr(i, j - i));
        i = j;
    }
    return words;
}

// kind name number
void symbol_line(const std::vector<std::string>& words, const std::string& file, int at, Symbols& out,
                 std::vector<AsmError>& errors) {
    // A symbol line needs exactly three words; more or fewer is an error and nothing is added.
    if (words.size() != 3) {
        errors.push_back({file, at, "expected 'kind name number'"});
        return;
    }
    ArgKind kind = zel::common::arg_kind_from_prefix(words[0]);
    int64_t v;
    if (kind == ArgKind::None) {
        errors.push_back({file, at, "unknown kind '" + words[0] + "'"});
    } else if (!is_identifier(words[1])) {
        errors.push_back({file, at, "bad name '" + words[1] + "'"});
    } else if (!parse_number(words[2], v) || v < -0x8000 || v > 0x7fff) {
        errors.push_back({file, at, "bad number '" + words[2] + "'"});
    } else {
        auto& names = out.names[kind];
        auto it = names.find(words[1]);
        // Repeating a name with the same number is allowed. With a different number it is an error
        // and the first number is kept.
        if (it != names.end() && it->second != v)
            errors.push_back({file, at, words[0] + " '" + words[1] + "' defined twice with different numbers"});
        else names[words[1]] = int(v);
    }
}

}  // namespace

bool parse_symbols(const std::string& text, const std::string& file, Symbols& out, std::vector<AsmError>& errors) {
    // The result depends only on errors added by this call; errors already in the list don't make
    // it false.
    size_t before = errors.size();
    size_t p = 0;
    int line = 1;
    while (p <= text.size()) {
        size_t nl = text.find('\n', p);
        if (nl == std::string::npos) nl = text.size();
        std::string s = text.substr(p, nl - p);
        p = nl + 1;
        int at = line++;
        // Comment text is cut off before the line is split into words.
        size_t c = s.find_first_of(";#");
        if (c != std::string::npos) s.resize(c);
        std::vector<std::string> words = split_words(s);
        if (!words.empty()) symbol_line(words, file, at, out, errors);
    }
    return errors.size() == before;
}

std::string op_listing() {
    std::string out;
    char buf[256];
    for (int i = 0; i < zel::common::kScriptOpCount; i++) {
        const ScriptOp& op = zel::common::script_ops()[i];
        std::string args;
        // op.operands lists operand names separated by ", ".
        const char* names = op.operands;
        int n = zel::common::script_op_arity(op);
        for (int k = 0; k < n; k++) {
            const char* comma = std::strchr(names, ',');
            std::string name = comma ? std::string(names, comma - names) : std::string(names);
            // Steps past the comma and the space after it.
            names = comma ? comma + 2 : names + std::strlen(names);
            if (k) args += ", ";
            // An unused operand kind is shown as Int, the same as the assembler treats it.
            args += name + ":" + zel::common::arg_kind_name(op.arg[k] == ArgKind::None ? ArgKind::Int : op.arg[k]);
        }
        // The fixed column widths line the operations up; snprintf cuts off anything past the
        // buffer's 255 characters.
        std::snprintf(buf, sizeof buf, "%4d  %-26s %-40s %s\n", op.code, op.mnemonic, args.c_str(), op.summary);
        out += buf;
    }
    return out;
}

}  // namespace zel::tools
