// Planted: the foundation reaching up into the world loop.
#include "game/shell/world.h"
