// Script operations on the party: the family's entries for the dispatch
// table.
#pragma once
#include "game/script/ops.h"

namespace zg {

constexpr int kPartyOps = 34;
extern const ScriptOpEntry party_ops[kPartyOps];

}  // namespace zg
