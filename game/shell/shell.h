// The game shell, module by module; each header states one module's
// interface. Include the ones you use.
#pragma once
#include "game/core/archives.h"
#include "game/shell/dump.h"
#include "game/core/items.h"
#include "game/core/menus.h"
#include "game/core/objects.h"
#include "game/shell/options.h"
#include "game/shell/saves.h"
#include "game/core/status.h"
#include "game/core/view.h"
#include "game/shell/world.h"
