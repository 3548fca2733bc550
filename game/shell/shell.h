// The game's foundation and its top layer, module by module, for the
// tests that drive them; each header states one module's interface.
#pragma once
#include "game/core/archives.h"
#include "game/core/items.h"
#include "game/core/menus.h"
#include "game/core/objects.h"
#include "game/core/party.h"
#include "game/core/status.h"
#include "game/core/view.h"
#include "game/shell/dump.h"
#include "game/shell/main_menu.h"
#include "game/shell/options.h"
#include "game/shell/saves.h"
#include "game/shell/world.h"
