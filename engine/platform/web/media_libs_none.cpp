// A build without the media libraries (the browser's): each feature that
// needs one is off, as when the library is not installed, and says so once.
#include <cstdio>

#include "common/words.h"
#include "engine/platform/media_libs.h"

namespace zel::platform {

namespace {

template <typename Lib>
const Lib* not_built(const char* library, const char* consequence) {
    std::fprintf(stderr, _("zel: %s is not part of this build; %s\n"), library, _(consequence));
    return nullptr;
}

}  // namespace

const FfmpegLib* ffmpeg_lib() {
    static const FfmpegLib* const lib =
        not_built<FfmpegLib>("FFmpeg", N_("video clips are skipped and CD audio tracks kept as files are silent"));
    return lib;
}

const CdioLib* cdio_lib() {
    static const CdioLib* const lib =
        not_built<CdioLib>("libcdio", N_("the CD-ROM drive is not read: the disc is found only when it is mounted, "
                                         "and its CD audio plays only from track files"));
    return lib;
}

const FluidSynthLib* fluidsynth_lib() {
    static const FluidSynthLib* const lib = not_built<FluidSynthLib>("FluidSynth", N_("MIDI music is silent"));
    return lib;
}

const EspeakLib* espeak_lib() {
    static const EspeakLib* const lib = not_built<EspeakLib>("espeak-ng", N_("nothing is read aloud"));
    return lib;
}

}  // namespace zel::platform
