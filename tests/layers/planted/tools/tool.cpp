// Planted: a tool taking the game state.
#include "game/core/state.h"
