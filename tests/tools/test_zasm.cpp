// Script assembly language: the operation table, the assembler's output and
// errors, and the promise that disassembling then assembling gives back the
// same bytes.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "common/common.h"
#include "common/mkf.h"
#include "common/script_ops.h"
#include "tools/zasm.h"
#include "tools/tool_run.h"

namespace {

using zel::common::ArgKind;
using zel::common::ScriptEntry;
using zel::tools::AsmResult;
using zel::tools::Symbols;

std::vector<uint8_t> table_of(const std::vector<ScriptEntry>& entries) {
    std::vector<uint8_t> out(entries.size() * 8);
    for (size_t i = 0; i < entries.size(); i++) {
        zel::common::wr16(&out[8 * i], uint16_t(entries[i].op));
        for (int k = 0; k < 3; k++) zel::common::wr16(&out[8 * i + 2 + 2 * k], uint16_t(entries[i].arg[k]));
    }
    return out;
}

ScriptEntry E(int op, int a1 = 0, int a2 = 0, int a3 = 0) {
    ScriptEntry e;
    e.op = int16_t(op);
    e.arg[0] = int16_t(a1);
    e.arg[1] = int16_t(a2);
    e.arg[2] = int16_t(a3);
    return e;
}

AsmResult assemble_one(const std::string& text, const Symbols& symbols = {}) {
    return zel::tools::assemble({{"t.zs", text}}, symbols);
}

std::string errors_of(const AsmResult& r) {
    std::string s;
    for (const auto& e : r.errors) s += e.text() + "\n";
    return s;
}

Symbols story_symbols() {
    Symbols s;
    s.add(ArgKind::Message, "hello", 12);
    s.add(ArgKind::Message, "bye", 13);
    s.add(ArgKind::Message, "again", 13);  // two names, one number
    s.add(ArgKind::Object, "herb", 5);
    s.add(ArgKind::Object, "fire", 30);
    s.add(ArgKind::Role, "hero", 0);
    s.add(ArgKind::Role, "mage", 3);
    s.add(ArgKind::Portrait, "elder", 7);
    s.add(ArgKind::Team, "wolves", 2);
    s.add(ArgKind::Scene, "town", 1);
    s.add(ArgKind::SceneObject, "guard", 300);
    return s;
}

// Disassembles, assembles the text again and demands the same bytes.
void expect_round_trip(const std::vector<uint8_t>& bytes, const Symbols& symbols = {},
                       const std::map<uint32_t, std::string>* entry_points = nullptr) {
    zel::tools::DisasmOptions o;
    o.symbols = &symbols;
    o.entry_points = entry_points;
    o.addresses = true;
    std::string text = zel::tools::disassemble(bytes.data(), bytes.size(), o);
    AsmResult r = assemble_one(text, symbols);
    ASSERT_TRUE(r.ok()) << errors_of(r) << text.substr(0, 2000);
    ASSERT_EQ(r.bytes(), bytes) << text.substr(0, 2000);
}

TEST(ScriptOps, EveryCodeHasOneUniqueMnemonic) {
    std::set<std::string> seen;
    for (int code = zel::common::kFirstScriptOp; code <= zel::common::kLastScriptOp; code++) {
        const zel::common::ScriptOp* op = zel::common::find_script_op(code);
        ASSERT_NE(op, nullptr) << code;
        EXPECT_EQ(op->code, code);
        std::string m = op->mnemonic;
        EXPECT_TRUE(seen.insert(m).second) << "duplicate mnemonic " << m;
        for (char c : m) EXPECT_TRUE((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_') << m;
        EXPECT_EQ(zel::common::find_script_op(m), op) << m;
        // The listing names exactly the operands the operation uses.
        int names = *op->operands ? 1 : 0;
        for (const char* p = op->operands; *p; p++) names += *p == ',';
        EXPECT_EQ(names, zel::common::script_op_arity(*op)) << m;
        EXPECT_NE(*op->summary, '\0') << m;
    }
    EXPECT_EQ(seen.size(), size_t(zel::common::kScriptOpCount));
    EXPECT_EQ(zel::common::find_script_op(-2), nullptr);
    EXPECT_EQ(zel::common::find_script_op(168), nullptr);
    EXPECT_EQ(zel::common::find_script_op("no_such_op"), nullptr);
}

TEST(ScriptOps, ControlOperandsAreAddressesWhereTheInterpreterJumps) {
    struct Case {
        int code;
        ArgKind a1, a2, a3;
    } cases[] = {
        {-1, ArgKind::Message, ArgKind::None, ArgKind::None},
        {2, ArgKind::Address, ArgKind::Int, ArgKind::None},
        {3, ArgKind::Address, ArgKind::Int, ArgKind::None},
        {4, ArgKind::Address, ArgKind::SceneObject, ArgKind::None},
        {6, ArgKind::Int, ArgKind::Address, ArgKind::None},
        {7, ArgKind::Team, ArgKind::Address, ArgKind::Address},
        {10, ArgKind::Address, ArgKind::None, ArgKind::None},
        {109, ArgKind::Scene, ArgKind::Address, ArgKind::Address},
        {117, ArgKind::RolePlus1, ArgKind::RolePlus1, ArgKind::RolePlus1},
        {119, ArgKind::None, ArgKind::Int, ArgKind::None},
        {144, ArgKind::Object, ArgKind::Address, ArgKind::Int},
    };
    for (const Case& c : cases) {
        const zel::common::ScriptOp* op = zel::common::find_script_op(c.code);
        ASSERT_NE(op, nullptr);
        EXPECT_EQ(op->arg[0], c.a1) << op->mnemonic;
        EXPECT_EQ(op->arg[1], c.a2) << op->mnemonic;
        EXPECT_EQ(op->arg[2], c.a3) << op->mnemonic;
    }
}

TEST(Zasm, AssemblesLabelsSymbolsAndConstants) {
    const char* src =
        "; entry 0 is never run\n"
        "    stop\n"
        "main:\n"
        "    dialog_upper face.elder, 0, 1\n"
        "    text msg.hello           # named message\n"
        "    learn_magic obj.fire, role.mage\n"
        "    set_pose dir.up\n"
        "    jump_if_few_items herb 3 missing\n"
        "    battle team.wolves, main\n"
        "    add_money -0x10\n"
        "    .equ TEN 10\n"
        "    stop_advance\n"
        "missing: text bye\n"
        "    jump main, TEN\n"
        "    set_attribute attr.hp, obj.herb, 1\n"
        "    .entry 0x200 -1 -32768\n"
        "    jump 40000\n";
    AsmResult r = assemble_one(src, story_symbols());
    ASSERT_TRUE(r.ok()) << errors_of(r);
    std::vector<ScriptEntry> want = {
        E(0),       E(60, 7, 0, 1), E(-1, 12), E(85, 30, 4), E(15, 2),       E(88, 5, 3, 9),       E(7, 2, 1),
        E(30, -16), E(1),           E(-1, 13), E(3, 1, 10),  E(26, 9, 5, 1), E(0x200, -1, -32768), E(3, 40000 - 65536),
    };
    EXPECT_EQ(r.bytes(), table_of(want));
    EXPECT_EQ(r.labels.at("main"), 1u);
    EXPECT_EQ(r.labels.at("missing"), 9u);
    EXPECT_TRUE(r.tail.empty());
}

TEST(Zasm, FilesFormOneTableInOrder) {
    AsmResult r = zel::tools::assemble(
        {{"a.zs", "stop\nfirst: jump second\n"}, {"b.zs", "\xEF\xBB\xBFsecond: jump first\nend:\n"}});
    ASSERT_TRUE(r.ok()) << errors_of(r);
    EXPECT_EQ(r.bytes(), table_of({E(0), E(3, 2), E(3, 1)}));
    EXPECT_EQ(r.labels.at("end"), 3u);  // a label at the end names the next address
}

TEST(Zasm, TrailingBytesFollowTheEntries) {
    AsmResult r = assemble_one("text 1\n.bytes 1, 0xff -1\n.bytes 7\n");
    ASSERT_TRUE(r.ok()) << errors_of(r);
    std::vector<uint8_t> want = table_of({E(-1, 1)});
    for (uint8_t b : {1, 255, 255, 7}) want.push_back(b);
    EXPECT_EQ(r.bytes(), want);
}

TEST(Zasm, ErrorsNameFileLineAndReason) {
    struct Case {
        const char* src;
        int line;
        const char* reason;
    } cases[] = {
        {"bogus 1", 1, "unknown mnemonic 'bogus'"},
        {"stop\ntext 1, 2", 2, "too many operands for text"},
        {"stop 1", 1, "too many operands for stop"},
        {"jump nowhere", 1, "undefined label 'nowhere'"},
        {"x:\nx: stop", 2, "duplicate name 'x'"},
        {".equ x 1\nx: stop", 2, "duplicate name 'x'"},
        {"text 32768", 1, "out of int16 range"},
        {"text -32769", 1, "out of int16 range"},
        {"jump 65536", 1, "out of address range"},
        {"text msg.nope", 1, "no msg named 'nope'"},
        {"text zz.a", 1, "unknown kind 'zz'"},
        {"text 12abc", 1, "bad number '12abc'"},
        {"text 0x", 1, "bad number '0x'"},
        {"text nobody", 1, "undefined name 'nobody'"},
        {"text a-b", 1, "bad operand 'a-b'"},
        {"walk_to 1,,2", 1, "empty operand"},
        {"walk_to 1, 2,", 1, "missing operand after ','"},
        {".equ A", 1, ".equ takes a name and a value"},
        {".equ A B", 1, "undefined name 'B'"},
        {".equ A 70000", 1, "out of range"},
        {".bytes 1\nstop", 2, "entry after .bytes"},
        {".bytes 256", 1, "byte '256' out of range"},
        {".entry", 1, ".entry takes"},
        {".entry 1 2 3 4 5", 1, ".entry takes"},
        {".entry 40000", 1, "operation code (40000) out of int16 range"},
        {".frob 1", 1, "unknown directive '.frob'"},
        {"9lab: stop", 1, "bad label name '9lab'"},
        {"stop\n\n   ; note\n\tbogus", 4, "unknown mnemonic"},
        {"text 1\r\nbogus\r\n", 2, "unknown mnemonic 'bogus'"},
    };
    for (const Case& c : cases) {
        AsmResult r = assemble_one(c.src, story_symbols());
        ASSERT_EQ(r.errors.size(), 1u) << c.src << "\n" << errors_of(r);
        EXPECT_EQ(r.errors[0].file, "t.zs");
        EXPECT_EQ(r.errors[0].line, c.line) << c.src;
        EXPECT_NE(r.errors[0].message.find(c.reason), std::string::npos) << c.src << ": " << r.errors[0].message;
    }
}

TEST(Zasm, CollectsEveryErrorInSourceOrder) {
    AsmResult r = zel::tools::assemble({{"a.zs", "jump later_missing\nbogus\nstop\n"}, {"b.zs", "stop\ntext 99999\n"}});
    ASSERT_EQ(r.errors.size(), 3u) << errors_of(r);
    EXPECT_EQ(r.errors[0].text(), "a.zs:1: undefined label 'later_missing'");
    EXPECT_EQ(r.errors[1].text(), "a.zs:2: unknown mnemonic 'bogus'");
    EXPECT_EQ(r.errors[2].file, "b.zs");
    EXPECT_EQ(r.errors[2].line, 2);
    // Broken entries still take their place, so later addresses stay right.
    EXPECT_EQ(r.entries.size(), 5u);
}

TEST(Zasm, LabelBeyondSixteenBitAddressesIsAnError) {
    std::string src = "jump far\n";
    for (int i = 0; i < 65535; i++) src += "stop\n";
    src += "far: stop\njump near\nnear: stop\n";
    AsmResult r = assemble_one(src);
    ASSERT_EQ(r.errors.size(), 2u) << errors_of(r);
    EXPECT_EQ(r.errors[0].line, 1);
    EXPECT_NE(r.errors[0].message.find("beyond 16-bit"), std::string::npos);
}

TEST(Zasm, RoleNamesInRolePlusOneOperandsCountFromOne) {
    Symbols s = story_symbols();
    AsmResult r = assemble_one("set_party role.hero, role.mage, 0\nset_attribute attr.level, role.mage\n", s);
    ASSERT_TRUE(r.ok()) << errors_of(r);
    // In a plain operand the role name is the role's own number.
    EXPECT_EQ(r.bytes(), table_of({E(117, 1, 4, 0), E(26, 6, 3)}));
}

TEST(Zasm, CallerNamesReplaceBuiltInOnes) {
    Symbols s;
    s.add(ArgKind::Attribute, "hp", 50);
    AsmResult r = assemble_one("add_attribute attr.hp, 1\nadd_attribute attr.mp, 1\n", s);
    ASSERT_TRUE(r.ok()) << errors_of(r);
    EXPECT_EQ(r.bytes(), table_of({E(25, 50, 1), E(25, 10, 1)}));
}

TEST(Disasm, PrintsNamesOnlyWhenTheyMapBack) {
    std::vector<uint8_t> t = table_of({
        E(0),             // 0
        E(-1, 12),        // 1: named message
        E(-1, 14),        // 2: no name for 14
        E(-1, 13),        // 3: two names, the first by spelling
        E(85, 30, 4),     // 4: role + 1
        E(85, 30, 0),     // 5: subject role, trailing zero dropped
        E(15, 2, -1),     // 6: built-in direction
        E(3, 0),          // 7: jump to 0 keeps its target
        E(200, 1, 2, 3),  // 8: unknown code
        E(8, 0, 5),       // 9: value in an unused operand
        E(-2),            // 10: unknown code, no operands
        E(10, 1),         // 11
        E(3, 14),         // 12: one past the end
        E(3, 15),         // 13: beyond the end
    });
    Symbols s = story_symbols();
    zel::tools::DisasmOptions o;
    o.symbols = &s;
    std::string text = zel::tools::disassemble(t.data(), t.size(), o);
    for (const char* line :
         {"    text msg.hello\n", "    text 14\n", "    text msg.again\n", "    learn_magic obj.fire, role.mage\n",
          "    learn_magic obj.fire\n", "    set_pose dir.up, -1\n", "    jump 0\n", "    .entry 200, 1, 2, 3\n",
          "    .entry set_resume, 0, 5\n", "    .entry -2\n", "L1:\n", "    ask_yes_no L1\n", "L14:\n",
          "    jump L14\n", "    jump 15\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line << "---\n" << text;
    EXPECT_EQ(text.find("L0:"), std::string::npos) << text;
    expect_round_trip(t, s);
}

TEST(Disasm, EntryPointsNameLabels) {
    std::vector<uint8_t> t = table_of({E(0), E(-1, 1), E(3, 1), E(3, 3), E(0)});
    std::map<uint32_t, std::string> eps = {{1, "elder_talk"}, {3, "L2"}, {4, "bad name"}, {9, "beyond_end"}};
    zel::tools::DisasmOptions o;
    o.entry_points = &eps;
    std::string text = zel::tools::disassemble(t.data(), t.size(), o);
    EXPECT_NE(text.find("elder_talk:\n    text 1\n    jump elder_talk\n"), std::string::npos) << text;
    EXPECT_NE(text.find("L2:\n    jump L2\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("bad name"), std::string::npos) << text;
    EXPECT_EQ(text.find("beyond_end"), std::string::npos) << text;
    expect_round_trip(t, {}, &eps);
    AsmResult r = assemble_one(text);
    EXPECT_EQ(r.labels.at("elder_talk"), 1u);
}

TEST(Disasm, AnnotationsStayComments) {
    std::vector<uint8_t> t = table_of({E(0), E(-1, 5)});
    zel::tools::DisasmOptions o;
    o.annotate = [](uint32_t addr, const ScriptEntry&) { return addr ? "line one\nbogus 1\r" : ""; };
    std::string text = zel::tools::disassemble(t.data(), t.size(), o);
    EXPECT_NE(text.find("; line one bogus 1"), std::string::npos) << text;
    AsmResult r = assemble_one(text);
    ASSERT_TRUE(r.ok()) << errors_of(r);
    EXPECT_EQ(r.bytes(), t);
}

TEST(Disasm, RoundTripsOddSizesAndEmptyInput) {
    std::vector<uint8_t> t = table_of({E(3, 2), E(-1, 7), E(0)});
    for (size_t extra = 0; extra < 8; extra++) {
        std::vector<uint8_t> b = t;
        for (size_t i = 0; i < extra; i++) b.push_back(uint8_t(0xf0 + i));
        expect_round_trip(b);
        expect_round_trip(std::vector<uint8_t>(b.begin() + 8, b.end()));  // jumps now past the end
        expect_round_trip(std::vector<uint8_t>(b.begin() + 16 + 8, b.end()));
    }
}

TEST(Disasm, RoundTripsHighAddresses) {
    // Labels past 32767 are stored as negative numbers; the one at the very
    // end of a 65535-entry table is reached only through wrapping.
    std::vector<ScriptEntry> es(40000, E(1));
    es[0] = E(0);
    es[1] = E(3, 39000 - 65536);
    es[39000] = E(7, 1, int16_t(32768 - 65536), int16_t(39999 - 65536));
    es[32768] = E(36, 0, int16_t(32769 - 65536));
    es[39999] = E(2, 0xffff - 65536);  // beyond the end: a number
    std::vector<uint8_t> t = table_of(es);
    zel::tools::DisasmOptions o;
    std::string text = zel::tools::disassemble(t.data(), t.size(), o);
    EXPECT_NE(text.find("    jump L39000\n"), std::string::npos);
    EXPECT_NE(text.find("L32769:\n"), std::string::npos);
    EXPECT_NE(text.find("    stop_repeat 65535\n"), std::string::npos);
    expect_round_trip(t);
}

TEST(Disasm, RoundTripsRandomTables) {
    std::mt19937 rng(1234);
    Symbols s = story_symbols();
    s.add(ArgKind::Attribute, "hp", 77);  // overrides a built-in
    s.add(ArgKind::Sound, "L5", 5);       // spelled like a generated label
    auto pick = [&](int n) { return int(rng() % unsigned(n)); };
    for (int round = 0; round < 300; round++) {
        int n = pick(200);
        std::vector<uint8_t> t(size_t(n) * 8 + size_t(pick(8)));
        for (size_t i = 0; i < t.size(); i += 2) {
            int v;
            switch (pick(6)) {
            case 0: v = 0; break;
            case 1: v = pick(20); break;
            case 2: v = pick(n + 3); break;           // an address in or just past the table
            case 3: v = 32768 + pick(100); break;     // a high address
            case 4: v = pick(170) - 1; break;         // an operation code
            default: v = int(rng() & 0xffff); break;  // anything
            }
            t[i] = uint8_t(v);
            if (i + 1 < t.size()) t[i + 1] = uint8_t(v >> 8);
        }
        std::map<uint32_t, std::string> eps;
        for (int k = 0; k < 3; k++) eps[uint32_t(pick(n + 2))] = k ? "scene_enter_" + std::to_string(k) : "L1";
        expect_round_trip(t, s, &eps);
        if (HasFatalFailure()) return;
    }
}

TEST(Symbols, ParsesKindNameNumberLines) {
    Symbols s;
    std::vector<zel::tools::AsmError> errors;
    EXPECT_TRUE(zel::tools::parse_symbols("# names\nmsg hello 12\n\nobj herb 0x5 ; comment\nrole hero 0\n", "s.txt", s,
                                          errors));
    EXPECT_EQ(s.names[ArgKind::Message]["hello"], 12);
    EXPECT_EQ(s.names[ArgKind::Object]["herb"], 5);
    EXPECT_EQ(s.names[ArgKind::Role]["hero"], 0);

    errors.clear();
    EXPECT_FALSE(zel::tools::parse_symbols("msg hello\nfoo a 1\nmsg 1a 1\nmsg b 40000\nmsg hello 13\nmsg ok 1\n",
                                           "s.txt", s, errors));
    ASSERT_EQ(errors.size(), 5u);
    int lines[] = {1, 2, 3, 4, 5};
    for (int i = 0; i < 5; i++) EXPECT_EQ(errors[i].line, lines[i]) << errors[i].text();
    EXPECT_EQ(s.names[ArgKind::Message]["ok"], 1);
}

// The verbs, run as the user runs them.

class AsmVerbs : public ::testing::Test {
  protected:
    std::filesystem::path dir;
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() / ("zel_zasm_" + std::to_string(getpid()));
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::string path(const char* name) const { return (dir / name).string(); }
    void write(const char* name, const std::string& text) const {
        ASSERT_TRUE(zel::common::write_whole_file(path(name), text.data(), text.size()));
    }
};

TEST_F(AsmVerbs, AssembleDisassembleArchiveAndRaw) {
    write("a.zs", "stop\nstart: text msg.hello\njump start\n");
    write("b.zs", "battle 3, start\n.bytes 9\n");
    write("sym.txt", "msg hello 12\n");
    ToolRun a =
        zeltool("asm " + path("a.zs") + " " + path("b.zs") + " -o " + path("t.bin") + " --symbols " + path("sym.txt"));
    ASSERT_EQ(a.status, 0) << a.out;
    std::vector<uint8_t> table;
    ASSERT_TRUE(zel::common::read_whole_file(path("t.bin"), table));
    std::vector<uint8_t> want = table_of({E(0), E(-1, 12), E(3, 1), E(7, 3, 1)});
    want.push_back(9);
    EXPECT_EQ(table, want);

    std::vector<uint8_t> mkf = zel::common::mkf_build({{1}, {}, {}, {}, table, {2}});
    ASSERT_TRUE(zel::common::write_whole_file(path("SSS.MKF"), mkf.data(), mkf.size()));
    ToolRun d = zeltool("disasm " + path("SSS.MKF") + " --symbols " + path("sym.txt"));
    ASSERT_EQ(d.status, 0) << d.out;
    EXPECT_NE(d.out.find("text msg.hello"), std::string::npos) << d.out;
    ToolRun d2 = zeltool("disasm --raw " + path("t.bin") + " -o " + path("back.zs"));
    ASSERT_EQ(d2.status, 0) << d2.out;
    ToolRun a2 = zeltool("asm " + path("back.zs") + " " + path("back.bin"));
    ASSERT_EQ(a2.status, 0) << a2.out;
    std::vector<uint8_t> back;
    ASSERT_TRUE(zel::common::read_whole_file(path("back.bin"), back));
    EXPECT_EQ(back, table);
}

TEST_F(AsmVerbs, FailuresExitNonZeroWithAReason) {
    write("bad.zs", "stop\nbogus 1\n");
    ToolRun a = zeltool("asm " + path("bad.zs") + " -o " + path("out.bin"));
    EXPECT_NE(a.status, 0);
    EXPECT_NE(a.out.find("bad.zs:2: unknown mnemonic 'bogus'"), std::string::npos) << a.out;
    EXPECT_FALSE(std::filesystem::exists(path("out.bin")));

    ToolRun b = zeltool("asm " + path("bad.zs") + " " + path("other.zs"));
    EXPECT_NE(b.status, 0);
    EXPECT_NE(b.out.find("-o"), std::string::npos) << b.out;

    write("junk", "xy");
    ToolRun c = zeltool("disasm " + path("junk"));
    EXPECT_NE(c.status, 0);
    EXPECT_NE(c.out.find("--raw"), std::string::npos) << c.out;

    ToolRun d = zeltool("disasm " + path("missing"));
    EXPECT_NE(d.status, 0);
    ToolRun e = zeltool("asm --frob");
    EXPECT_NE(e.status, 0);

    ToolRun h = zeltool("asm --help");
    EXPECT_EQ(h.status, 0);
    EXPECT_NE(h.out.find("--symbols"), std::string::npos);
    ToolRun ops = zeltool("disasm --ops");
    EXPECT_EQ(ops.status, 0);
    EXPECT_NE(ops.out.find("random_branch"), std::string::npos);
}

}  // namespace
