// The engine routines as the game sees them: each is bound by name in
// libzel.so at its first call. A missing library or routine ends the
// program with a message naming it.
#pragma once
#include "engine/zel.h"

namespace zel::abi {
#define ZEL_STUB_DECLARE(ret, name, params, args) ret name params;
ZEL_ROUTINES(ZEL_STUB_DECLARE)
ZEL_HOST_ROUTINES(ZEL_STUB_DECLARE)
#undef ZEL_STUB_DECLARE

// The one libzel.so to load (--engine); without it the library is looked
// for beside the executable, then in the installation's library folder.
void set_library_path(const char* path);
// Loads the library now; false (with a message on stderr) when it cannot.
bool load_library();
}  // namespace zel::abi
