// Opening the media libraries on first use (see media_libs.h).
#include "engine/platform/media_libs.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <string>

#include "common/words.h"
#include "engine/platform/media_sonames.h"

namespace zel::platform {

namespace {

// True when ZEL_TEST_HIDE_LIBS names a prefix of the soname.
bool hidden_for_test(const char* soname) {
    const char* list = std::getenv("ZEL_TEST_HIDE_LIBS");
    if (!list) return false;
    const char* at = list;
    for (;;) {
        size_t length = std::strcspn(at, ",:");
        if (length > 0 && std::strncmp(soname, at, length) == 0) return true;
        if (at[length] == '\0') return false;
        at += length + 1;
    }
}

// The shared objects of one library, opened together and never closed:
// their code runs until the game ends, and one that failed to load beside
// them is not worth the risk of unloading what has started.
struct Handles {
    void* handle[8] = {};
    int count = 0;
};

// Opens every soname (RTLD_NOW: a library with missing symbols of its own
// counts as missing here, not later in the middle of a clip).
bool open_all(std::initializer_list<const char*> sonames, Handles& h, std::string& why) {
    for (const char* soname : sonames) {
        if (hidden_for_test(soname)) {
            why = std::string(soname) + ": hidden by ZEL_TEST_HIDE_LIBS";
            return false;
        }
    }
    for (const char* soname : sonames) {
        if (h.count == int(std::size(h.handle))) return why = "too many libraries", false;
        void* handle = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            const char* error = dlerror();
            why = error ? error : soname;
            return false;
        }
        h.handle[h.count++] = handle;
    }
    return true;
}

// The address of `name` in the first of the objects that has it.
void* find(const Handles& h, const char* name, std::string& why) {
    for (int i = 0; i < h.count; i++) {
        if (void* address = dlsym(h.handle[i], name)) return address;
    }
    if (why.empty()) why = std::string("no ") + name + " in it";
    return nullptr;
}

void say_missing(const char* library, const std::string& why, const char* consequence) {
    std::fprintf(stderr, _("zel: %s cannot be loaded (%s); %s\n"), library, why.c_str(), _(consequence));
}

}  // namespace

// Fills the table's slot for `name`; `ok` turns false at the first name missing.
#define ZEL_BIND(name)                                                              \
    table.name = reinterpret_cast<decltype(table.name)>(find(handles, #name, why)); \
    ok = ok && table.name != nullptr;

const FfmpegLib* ffmpeg_lib() {
    static const FfmpegLib* const lib = []() -> const FfmpegLib* {
        static FfmpegLib table;
        Handles handles;
        std::string why;
        bool ok = open_all(
            {ZEL_SONAME_AVUTIL, ZEL_SONAME_SWRESAMPLE, ZEL_SONAME_SWSCALE, ZEL_SONAME_AVCODEC, ZEL_SONAME_AVFORMAT},
            handles, why);
        if (ok) {
            ZEL_FFMPEG_FUNCTIONS(ZEL_BIND)
        }
        if (ok) {
            // Nothing on stderr: damaged files are ordinary here.
            table.av_log_set_level(AV_LOG_QUIET);
            return &table;
        }
        say_missing("FFmpeg", why, N_("video clips are skipped and CD audio tracks kept as files are silent"));
        return nullptr;
    }();
    return lib;
}

const CdioLib* cdio_lib() {
    static const CdioLib* const lib = []() -> const CdioLib* {
        static CdioLib table;
        Handles handles;
        std::string why;
        bool ok = open_all({ZEL_SONAME_CDIO}, handles, why);
        if (ok) {
            ZEL_CDIO_FUNCTIONS(ZEL_BIND)
        }
        if (ok) {
            *table.cdio_loglevel_default = CDIO_LOG_ERROR;
            return &table;
        }
        say_missing("libcdio", why,
                    N_("the CD-ROM drive is not read: the disc is found only when it is mounted, "
                       "and its CD audio plays only from track files"));
        return nullptr;
    }();
    return lib;
}

const FluidSynthLib* fluidsynth_lib() {
    static const FluidSynthLib* const lib = []() -> const FluidSynthLib* {
        static FluidSynthLib table;
        Handles handles;
        std::string why;
        bool ok = open_all({ZEL_SONAME_FLUIDSYNTH}, handles, why);
        if (ok) {
            ZEL_FLUIDSYNTH_FUNCTIONS(ZEL_BIND)
        }
        if (ok) return &table;
        say_missing("FluidSynth", why, N_("MIDI music is silent"));
        return nullptr;
    }();
    return lib;
}

const EspeakLib* espeak_lib() {
    static const EspeakLib* const lib = []() -> const EspeakLib* {
        static EspeakLib table;
        Handles handles;
        std::string why;
        bool ok = open_all({ZEL_SONAME_ESPEAK}, handles, why);
        if (ok) {
            ZEL_ESPEAK_FUNCTIONS(ZEL_BIND)
        }
        if (ok) return &table;
        say_missing("espeak-ng", why, N_("nothing is read aloud"));
        return nullptr;
    }();
    return lib;
}

#undef ZEL_BIND

}  // namespace zel::platform
