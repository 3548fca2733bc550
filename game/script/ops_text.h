// Script operations that choose a dialog layout: 59 plain text, 60 upper
// and 61 lower dialog (with a portrait), 62 centred boxes, 142 restore the
// screen, 167 description lines. Each takes the dispatcher's arguments by
// reference: the object argument, the script address and the operands.
#pragma once
#include <cstdint>

#include "game/script/ops.h"

namespace zg {

void op_dialog_plain(int16_t& object, uint16_t& address, int16_t& a1, int16_t& a2, int16_t& a3);
void op_dialog_upper(int16_t& object, uint16_t& address, int16_t& a1, int16_t& a2, int16_t& a3);
void op_dialog_lower(int16_t& object, uint16_t& address, int16_t& a1, int16_t& a2, int16_t& a3);
void op_dialog_boxes(int16_t& object, uint16_t& address, int16_t& a1, int16_t& a2, int16_t& a3);
void op_restore_screen(int16_t& object, uint16_t& address, int16_t& a1, int16_t& a2, int16_t& a3);
void op_dialog_description(int16_t& object, uint16_t& address, int16_t& a1, int16_t& a2, int16_t& a3);

// This family's entries for the dispatch table.
constexpr int kTextOps = 6;
extern const ScriptOpEntry text_ops[kTextOps];

}  // namespace zg
