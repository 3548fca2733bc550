// Script operations on a running battle: enemy slots and their working
// records, statuses and poisons of both sides, the members' battle sprites,
// magic cast by scripts, stealing and collecting, enemies that split,
// revive, call allies or change form, and the battle's own scalars.
//
// In these scripts the object argument is an enemy slot (enemy scripts,
// magic aimed at an enemy) or a party slot (member scripts). Operations
// that show battle frames or reach for the enemies do nothing outside a
// battle.
#pragma once
#include "game/script/ops.h"

namespace zg {

constexpr int kBattleOps = 34;
extern const ScriptOpEntry battle_ops[kBattleOps];

}  // namespace zg
