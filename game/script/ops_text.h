// Script operations that choose a dialog layout: 59 plain text, 60 upper
// and 61 lower dialog (with a portrait), 62 centred boxes, 142 restore the
// screen, 167 description lines. Their routines (op_dialog_plain...) are
// declared with every other in ops.h from the list of operations.
#pragma once
#include "game/script/ops.h"
