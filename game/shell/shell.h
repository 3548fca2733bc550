// The game shell, module by module; each header states one module's
// interface. Include the ones you use.
#pragma once
#include "game/shell/archives.h"
#include "game/shell/dump.h"
#include "game/shell/items.h"
#include "game/shell/menus.h"
#include "game/shell/objects.h"
#include "game/shell/options.h"
#include "game/shell/saves.h"
#include "game/shell/status.h"
#include "game/shell/view.h"
#include "game/shell/world.h"
