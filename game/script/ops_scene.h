// Script operations on scenes, scene objects and the party's movement: the
// family's entries for the dispatch table.
#pragma once
#include "game/script/ops.h"

namespace zg {

constexpr int kSceneOps = 51;
extern const ScriptOpEntry scene_ops[kSceneOps];

}  // namespace zg
