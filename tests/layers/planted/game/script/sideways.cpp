// Planted: a script reaching into the battle past battle.h.
#include "game/battle/frames.h"
