// Script operations: the table of every operation code of the event script
// language (-1 to 167), saying what each of its three operands holds, made
// from the one list of operations (common/script_op_list.h). Tools print
// scripts with it, the assembler reads them with it, and the game's debug
// output names operations with it.
//
// A script table is a flat array of 8-byte entries {op, arg1, arg2, arg3},
// four little-endian int16. A script address is an entry index read as an
// unsigned 16-bit number (stored values from 32768 up look negative);
// address 0 means "no script".
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iterator>
#include <string>
#include <string_view>

#include "common/script_op_list.h"

namespace zel::common {

struct ScriptEntry {
    int16_t op = 0;
    int16_t arg[3] = {0, 0, 0};
};

inline bool operator==(const ScriptEntry& a, const ScriptEntry& b) {
    return a.op == b.op && a.arg[0] == b.arg[0] && a.arg[1] == b.arg[1] && a.arg[2] == b.arg[2];
}

// What an operand holds. Kinds from Message on are symbolic: a program can
// name their values, and each has a prefix for the `prefix.name` form of the
// assembler. RolePlus1 holds a role number + 1 (0 meaning the subject
// role), so a role name in a RolePlus1 operand stands for its number + 1.
enum class ArgKind : uint8_t {
    None,         // unused by the operation (must be 0 in the mnemonic form)
    Int,          // a plain number: count, position, colour, flag, ...
    Address,      // a script address (jump target, script field)
    Message,      // M.MSG message number
    Word,         // WORD.DAT word number
    Object,       // object-table number: item, magic, enemy, poison, role object
    SceneObject,  // global scene object number; 0 or less: the script's own object
    Scene,        // scene number 1..300
    Team,         // enemy team number
    Music,        // music number
    Sound,        // sound effect number
    Picture,      // FBP.MKF full-screen picture
    Sprite,       // MGO.MKF sprite set
    Animation,    // RNG.MKF animation
    Portrait,     // RGM.MKF face
    Palette,      // PAT.MKF palette pair
    Map,          // MAP.MKF / GOP.MKF map number
    Field,        // battle field number
    Shop,         // shop number 0..20
    Role,         // role 0..5
    RolePlus1,    // role + 1; 0 or less: the subject role
    Direction,    // 0..3 (down, left, up, right)
    Status,       // battle status 0..15
    Attribute,    // role attribute 0..74
    Count
};

// The prefix of a symbolic kind ("msg", "obj", "role"...); RolePlus1 shares
// "role". nullptr for None, Int and Address.
const char* arg_kind_prefix(ArgKind kind);
// A short name of every kind for listings ("int", "addr", "role+1"...).
const char* arg_kind_name(ArgKind kind);
// The kind whose names a kind uses (RolePlus1 -> Role) and the number added
// to a name's value when it is written in an operand of this kind.
ArgKind arg_kind_namespace(ArgKind kind);
int arg_kind_bias(ArgKind kind);
// The symbolic kind with this prefix, or ArgKind::None.
ArgKind arg_kind_from_prefix(std::string_view prefix);

// Names every program knows without a symbol table: directions, battle
// statuses and role attributes. Terminated by {nullptr, 0}; nullptr for
// kinds without built-in names.
struct BuiltinName {
    const char* name;
    int value;
};
const BuiltinName* builtin_names(ArgKind kind);

struct ScriptOp {
    int code;
    const char* mnemonic;  // lower_snake_case, unique
    ArgKind arg[3];
    const char* operands;  // operand names for listings, "" when none
    const char* summary;   // what it does, one line
    const char* family;    // "control" (run by the interpreter), "scene", "party", "text", "show", "battle"
};

constexpr int kFirstScriptOp = -1;
constexpr int kLastScriptOp = 167;
// Operations below this code are the interpreter's own (control); from it
// on each has a routine in its family.
constexpr int kFirstRoutineOp = 11;
constexpr int kScriptOpCount = kLastScriptOp - kFirstScriptOp + 1;

// Every operation's code by its mnemonic: OpCode::jump, OpCode::ask_yes_no...
#define ZEL_SCRIPT_OP_ENUMERATOR(code, mnemonic, ...) mnemonic = code,
enum class OpCode : int16_t { ZEL_SCRIPT_OPS(ZEL_SCRIPT_OP_ENUMERATOR) };
#undef ZEL_SCRIPT_OP_ENUMERATOR

// The list holds each code from the first to the last exactly once, in
// order, so an operation's code is its place in the list.
namespace script_op_list {
#define ZEL_SCRIPT_OP_CODE(code, ...) code,
constexpr int kCodes[] = {ZEL_SCRIPT_OPS(ZEL_SCRIPT_OP_CODE)};
#undef ZEL_SCRIPT_OP_CODE
constexpr bool codes_run_in_order() {
    for (int i = 0; i < int(std::size(kCodes)); i++)
        if (kCodes[i] != kFirstScriptOp + i) return false;
    return true;
}
static_assert(std::size(kCodes) == kScriptOpCount, "the operation list must hold every code once");
static_assert(codes_run_in_order(), "the operation list must hold codes -1..167 in order, none twice or left out");
}  // namespace script_op_list

// All operations in code order, kScriptOpCount of them.
const ScriptOp* script_ops();
// The operation with this code or mnemonic; nullptr when there is none.
const ScriptOp* find_script_op(int code);
const ScriptOp* find_script_op(std::string_view mnemonic);
// Number of operands the mnemonic form writes: up to the last one in use.
int script_op_arity(const ScriptOp& op);

// An operand as a listing shows it. The default: an address as an unsigned
// number, a value with a built-in name (dir.down, attr.hp...) by its name,
// anything else as a number.
using OperandText = std::function<std::string(int16_t value, ArgKind kind)>;
std::string default_operand_text(int16_t value, ArgKind kind);

// One entry as the disassembler writes it: `mnemonic a1, a2` with the
// operands up to the last one that is not 0 (a jump keeps its target), or
// `.entry op, a1, a2, a3` when the mnemonic form would assemble to
// something else (unknown code, values in unused operands).
std::string format_script_entry(const ScriptEntry& e, const OperandText& operand = default_operand_text);

}  // namespace zel::common
