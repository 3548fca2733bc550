// The engine linked into the game as one program (the browser build, which
// has no dlopen): each routine is a direct call of the engine's own export.
#undef ZEL_BIND_ONLY
#include "engine/zel.h"
#include "game/core/engine.h"

namespace zel::abi {

void set_library_path(const char*) {}

bool load_library() { return true; }

#define ZEL_DIRECT_DEFINE(ret, name, params, args) \
    ret name params { return ::name args; }
ZEL_ROUTINES(ZEL_DIRECT_DEFINE)
ZEL_HOST_ROUTINES(ZEL_DIRECT_DEFINE)
#undef ZEL_DIRECT_DEFINE

}  // namespace zel::abi
