/*
 * Builds the operation table by expanding the shared operation list once per row, and holds the
 * operand-kind table, the built-in name tables and the lookups over them. Lookup by code indexes
 * the table directly, since codes run in list order from kFirstScriptOp, while lookup by mnemonic
 * scans it. format_script_entry ties the parts together: it finds the operation, picks the
 * mnemonic or the raw `.entry` form, and passes each shown operand with its kind to an OperandText
 * callback. The default callback, default_operand_text, maps a kind to its namespace and bias
 * before searching the built-in names.
 */
#include "common/script_ops.h"

#include "common/role_attributes.h"

#include <cstring>

namespace zel::common {

// Each row stringizes the mnemonic and family and turns the three kind names into ArgKind
// enumerators, in the field order of ScriptOp: code, mnemonic, arg, operands, summary, family.
#define ZEL_SCRIPT_OP_ROW(code, mnemonic, family, k1, k2, k3, operands, summary) \
    {code, #mnemonic, {ArgKind::k1, ArgKind::k2, ArgKind::k3}, operands, summary, #family},
// Since the header's static_asserts hold the list to codes in order, row i has code kFirstScriptOp
// + i, which find_script_op(int) relies on.
static const ScriptOp ops[kScriptOpCount] = {ZEL_SCRIPT_OPS(ZEL_SCRIPT_OP_ROW)};
#undef ZEL_SCRIPT_OP_ROW

// The {nullptr, 0} row ends each name scan, as in default_operand_text; values here are 0..3.
static const BuiltinName direction_names[] = {{"down", 0}, {"left", 1}, {"up", 2}, {"right", 3}, {nullptr, 0}};

// Only statuses 0..8 have names, so any other status value is printed as a number.
static const BuiltinName status_names[] = {{"confused", 0},      {"frozen", 1}, {"asleep", 2},  {"silenced", 3},
                                           {"fights_on", 4},     {"fury", 5},   {"guarded", 6}, {"hasted", 7},
                                           {"double_strike", 8}, {nullptr, 0}};

// Numbered runs are offsets from their first constant, so equip3 is kAttrEquipFirst + 2 and
// resist5 is kAttrResistFirst + 4.
static const BuiltinName attribute_names[] = {{"portrait", kAttrPortrait},
                                              {"fighter_sprite", kAttrFighterSprite},
                                              {"walk_sprite", kAttrWalkSprite},
                                              {"name", kAttrName},
                                              {"sweep", kAttrSweep},
                                              {"level", kAttrLevel},
                                              {"max_hp", kAttrMaxHp},
                                              {"max_mp", kAttrMaxMp},
                                              {"hp", kAttrHp},
                                              {"mp", kAttrMp},
                                              {"equip1", kAttrEquipFirst},
                                              {"equip2", kAttrEquipFirst + 1},
                                              {"equip3", kAttrEquipFirst + 2},
                                              {"equip4", kAttrEquipFirst + 3},
                                              {"equip5", kAttrEquipFirst + 4},
                                              {"equip6", kAttrEquipFirst + 5},
                                              {"attack", kAttrAttack},
                                              {"magic_power", kAttrMagicPower},
                                              {"defence", kAttrDefence},
                                              {"dexterity", kAttrDexterity},
                                              {"flee", kAttrFlee},
                                              {"poison_resist", kAttrPoisonResist},
                                              {"resist1", kAttrResistFirst},
                                              {"resist2", kAttrResistFirst + 1},
                                              {"resist3", kAttrResistFirst + 2},
                                              {"resist4", kAttrResistFirst + 3},
                                              {"resist5", kAttrResistFirst + 4},
                                              {"protector", kAttrProtector},
                                              {"walk_frames", kAttrWalkFrames},
                                              {"coop_magic", kAttrCoopMagic},
                                              {"sound_fall", kAttrSoundFall},
                                              {"sound_strike", kAttrSoundStrike},
                                              {"sound_swing", kAttrSoundSwing},
                                              {"sound_critical", kAttrSoundCritical},
                                              {"sound_cast", kAttrSoundCast},
                                              {"sound_block", kAttrSoundBlock},
                                              {"sound_low_hp", kAttrSoundLowHp},
                                              {nullptr, 0}};

struct KindInfo {
    const char* name;
    const char* prefix;
};

// Indexed by int(ArgKind), so rows must stay in enum order, one for each of the 24 kinds before
// Count; a nullptr prefix marks None, Int and Address as kinds without names.
static const KindInfo kinds[int(ArgKind::Count)] = {
    {"none", nullptr},  {"int", nullptr}, {"addr", nullptr},    {"msg", "msg"},   {"word", "word"},
    {"obj", "obj"},     {"sobj", "sobj"}, {"scene", "scene"},   {"team", "team"}, {"music", "music"},
    {"sound", "sound"}, {"pic", "pic"},   {"sprite", "sprite"}, {"anim", "anim"}, {"face", "face"},
    {"pal", "pal"},     {"map", "map"},   {"field", "field"},   {"shop", "shop"}, {"role", "role"},
    {"role+1", "role"}, {"dir", "dir"},   {"status", "status"}, {"attr", "attr"},
};

const char* arg_kind_prefix(ArgKind kind) {
    // Kinds at or past Count give nullptr instead of reading past the table; arg_kind_name gives
    // "?" in that case.
    if (kind >= ArgKind::Count) return nullptr;
    return kinds[int(kind)].prefix;
}

const char* arg_kind_name(ArgKind kind) {
    if (kind >= ArgKind::Count) return "?";
    return kinds[int(kind)].name;
}

// Operand value 3 of a RolePlus1 kind is matched against names of value 2 after the bias of 1 is
// subtracted.
ArgKind arg_kind_namespace(ArgKind kind) { return kind == ArgKind::RolePlus1 ? ArgKind::Role : kind; }

int arg_kind_bias(ArgKind kind) { return kind == ArgKind::RolePlus1 ? 1 : 0; }

// A linear scan, so "role" yields Role and never RolePlus1; an unknown prefix gives None.
ArgKind arg_kind_from_prefix(std::string_view prefix) {
    for (int k = 0; k < int(ArgKind::Count); k++) {
        // RolePlus1 shares the prefix of Role and is not a namespace itself.
        if (ArgKind(k) == ArgKind::RolePlus1 || !kinds[k].prefix) continue;
        if (prefix == kinds[k].prefix) return ArgKind(k);
    }
    return ArgKind::None;
}

const BuiltinName* builtin_names(ArgKind kind) {
    switch (kind) {
    case ArgKind::Direction: return direction_names;
    case ArgKind::Status: return status_names;
    case ArgKind::Attribute: return attribute_names;
    default: return nullptr;
    }
}

const ScriptOp* script_ops() { return ops; }

const ScriptOp* find_script_op(int code) {
    // Code -1 maps to ops[0] and code 167 to ops[168]; anything outside that range is nullptr.
    if (code < kFirstScriptOp || code > kLastScriptOp) return nullptr;
    return &ops[code - kFirstScriptOp];
}

const ScriptOp* find_script_op(std::string_view mnemonic) {
    for (const ScriptOp& op : ops)
        if (mnemonic == op.mnemonic) return &op;
    return nullptr;
}

// Counts up to the last used slot, so {Int, None, Int} has arity 3 and the unused middle operand
// is still written.
int script_op_arity(const ScriptOp& op) {
    int n = 3;
    while (n > 0 && op.arg[n - 1] == ArgKind::None) n--;
    return n;
}

std::string default_operand_text(int16_t value, ArgKind kind) {
    // Addresses are read unsigned, so a stored -1 prints as 65535.
    if (kind == ArgKind::Address) return std::to_string(uint16_t(value));
    ArgKind ns = arg_kind_namespace(kind);
    if (const BuiltinName* b = builtin_names(ns))
        for (; b->name; b++)
            if (b->value == int(value) - arg_kind_bias(kind)) return std::string(arg_kind_prefix(ns)) + "." + b->name;
    return std::to_string(value);
}

std::string format_script_entry(const ScriptEntry& e, const OperandText& operand) {
    const ScriptOp* op = find_script_op(e.op);
    int arity = op ? script_op_arity(*op) : 0;
    // The raw form is needed when the code is unknown or an unused operand is non-zero, because
    // the mnemonic form would drop those values.
    bool raw = !op;
    for (int k = arity; k < 3; k++)
        if (e.arg[k] != 0) raw = true;
    // Trailing zeros go, but a jump keeps its target: `jump 0` reads better
    // than a bare `jump`.
    int shown = raw ? 3 : arity;
    // Any operation whose first operand is an address keeps at least that operand, even when it is
    // 0.
    int keep = op && op->arg[0] == ArgKind::Address ? 1 : 0;
    while (shown > keep && e.arg[shown - 1] == 0) shown--;
    std::string line;
    if (raw) {
        line += ".entry ";
        line += op ? op->mnemonic : std::to_string(e.op);
        if (shown > 0) line += ",";
    } else {
        line += op->mnemonic;
    }
    for (int k = 0; k < shown; k++) {
        // Unknown codes and unused slots exposed by the raw form have no kind of their own, so
        // they print as plain numbers.
        ArgKind kind = op ? op->arg[k] : ArgKind::Int;
        if (kind == ArgKind::None) kind = ArgKind::Int;
        // The raw form's comma after the code plus this space gives `.entry jump, 5`.
        line += k ? ", " : " ";
        line += operand(e.arg[k], kind);
    }
    return line;
}

}  // namespace zel::common
