// Binds each engine routine by name at its first call.
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "common/places.h"
#include "common/words.h"
#include "game/core/engine.h"

// Where an installation keeps libzel.so, seen from zel's own folder, and
// where it was meant to be installed (the build sets both).
#ifndef ZEL_ENGINE_RELDIR
#define ZEL_ENGINE_RELDIR "../lib/zel"
#endif
#ifndef ZEL_ENGINE_DIR
#define ZEL_ENGINE_DIR "/usr/local/lib/zel"
#endif

namespace zel::abi {

static void* g_library = nullptr;
static std::string g_override;

void set_library_path(const char* path) { g_override = path ? path : ""; }

bool load_library() {
    if (g_library) return true;
    std::string tried;
    auto attempt = [&](const std::string& path) {
        if (g_library) return;
        g_library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!g_library) tried += std::string("\n  ") + dlerror();
    };
    // The library asked for by name is the only one tried: another in its
    // place would play on without anyone knowing.
    if (!g_override.empty()) {
        attempt(g_override);
        if (!g_library)
            std::fprintf(stderr, _("zel: cannot load the engine library %s:%s\n"), g_override.c_str(), tried.c_str());
        return g_library != nullptr;
    }
    if (const char* env = std::getenv("ZEL_ENGINE")) attempt(env);
    // Beside zel (the build folder, a game folder), then the library
    // folder of the installation zel belongs to, wherever it was moved.
    std::string dir = zel::common::executable_dir();
    attempt(dir + "/libzel.so");
    attempt(dir + "/" ZEL_ENGINE_RELDIR "/libzel.so");
    attempt(ZEL_ENGINE_DIR "/libzel.so");
    attempt("libzel.so");  // the system's search path (LD_LIBRARY_PATH, ld.so.conf)
    if (!g_library) std::fprintf(stderr, _("zel: cannot load the engine library libzel.so:%s\n"), tried.c_str());
    return g_library != nullptr;
}

static void* bind(const char* name) {
    if (!load_library()) std::exit(1);
    void* fn = dlsym(g_library, name);
    if (!fn) {
        std::fprintf(stderr, _("zel: the engine library has no routine %s\n"), name);
        std::exit(1);
    }
    return fn;
}

// The return type and parameter list are spliced in as declarations, where parentheses cannot go.
// NOLINTBEGIN(bugprone-macro-parentheses)
#define ZEL_STUB_DEFINE(ret, name, params, args)          \
    ret name params {                                     \
        using Fn = ret(*) params;                         \
        static Fn fn = reinterpret_cast<Fn>(bind(#name)); \
        return fn args;                                   \
    }
ZEL_ROUTINES(ZEL_STUB_DEFINE)
ZEL_HOST_ROUTINES(ZEL_STUB_DEFINE)
// NOLINTEND(bugprone-macro-parentheses)
#undef ZEL_STUB_DEFINE

}  // namespace zel::abi
