// The heavy media libraries, opened with dlopen the first time they are
// needed: FFmpeg when a clip or a sound file is played, libcdio when a real
// CD drive is searched or read, FluidSynth when MIDI music is synthesised,
// espeak-ng when a text is first read aloud.
// Linked directly they brought well over a hundred shared objects into every
// start-up; now a game that shows no clip never loads FFmpeg. A library that
// cannot be loaded turns off its own feature only, and says so once on
// stderr.
//
// Each library is a table of function pointers resolved by name from its
// versioned sonames (those the build found, see media_sonames.h.in); the
// headers are still used for the types. Only this folder includes them.
//
// Tests: ZEL_TEST_HIDE_LIBS, a list of soname prefixes separated by commas
// or colons (e.g. "libavformat"), makes those libraries fail to load as if
// they were not installed. It exists for the tests and nothing else.
#pragma once
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}
#include <cdio/cdio.h>
#include <cdio/logging.h>
#include <espeak-ng/speak_lib.h>
#include <fluidsynth.h>

namespace zel::platform {

// The decoding side of FFmpeg: clips and sound files.
// clang-format off
#define ZEL_FFMPEG_FUNCTIONS(X)      \
    X(av_log_set_level)              \
    X(av_frame_alloc)                \
    X(av_frame_free)                 \
    X(av_frame_unref)                \
    X(av_packet_alloc)               \
    X(av_packet_clone)               \
    X(av_packet_free)                \
    X(av_packet_unref)               \
    X(avformat_open_input)           \
    X(avformat_find_stream_info)     \
    X(avformat_close_input)          \
    X(av_find_best_stream)           \
    X(av_read_frame)                 \
    X(av_guess_frame_rate)           \
    X(avcodec_find_decoder)          \
    X(avcodec_alloc_context3)        \
    X(avcodec_free_context)          \
    X(avcodec_parameters_to_context) \
    X(avcodec_open2)                 \
    X(avcodec_send_packet)           \
    X(avcodec_receive_frame)         \
    X(swr_alloc_set_opts2)           \
    X(swr_init)                      \
    X(swr_free)                      \
    X(swr_get_out_samples)           \
    X(swr_convert)                   \
    X(sws_getCachedContext)          \
    X(sws_scale)                     \
    X(sws_freeContext)
// clang-format on

// libcdio: the first CD-ROM drive, and the audio sectors of a real disc.
// clang-format off
#define ZEL_CDIO_FUNCTIONS(X)   \
    X(cdio_loglevel_default)    \
    X(cdio_get_devices)         \
    X(cdio_free_device_list)    \
    X(cdio_open)                \
    X(cdio_destroy)             \
    X(cdio_get_first_track_num) \
    X(cdio_get_num_tracks)      \
    X(cdio_get_track_format)    \
    X(cdio_get_track_lsn)       \
    X(cdio_get_track_last_lsn)  \
    X(cdio_read_audio_sectors)
// clang-format on

// FluidSynth: the MIDI synthesiser and player, and its file renderer.
// clang-format off
#define ZEL_FLUIDSYNTH_FUNCTIONS(X)      \
    X(fluid_set_log_function)            \
    X(new_fluid_settings)                \
    X(delete_fluid_settings)             \
    X(fluid_settings_setnum)             \
    X(fluid_settings_setint)             \
    X(fluid_settings_setstr)             \
    X(fluid_settings_getint)             \
    X(new_fluid_synth)                   \
    X(delete_fluid_synth)                \
    X(fluid_synth_sfload)                \
    X(fluid_synth_process)               \
    X(fluid_synth_all_notes_off)         \
    X(fluid_synth_system_reset)          \
    X(new_fluid_player)                  \
    X(delete_fluid_player)               \
    X(fluid_player_add_mem)              \
    X(fluid_player_play)                 \
    X(fluid_player_stop)                 \
    X(fluid_player_get_status)           \
    X(fluid_player_get_total_ticks)      \
    X(fluid_player_get_current_tick)     \
    X(new_fluid_file_renderer)           \
    X(delete_fluid_file_renderer)        \
    X(fluid_file_renderer_process_block)
// clang-format on

// espeak-ng: speech synthesis, into our own buffers.
// clang-format off
#define ZEL_ESPEAK_FUNCTIONS(X) \
    X(espeak_Initialize)        \
    X(espeak_SetSynthCallback)  \
    X(espeak_SetVoiceByName)    \
    X(espeak_SetParameter)      \
    X(espeak_Synth)
// clang-format on

// One slot for each name: a pointer to the function (or variable) it names.
// The name is spliced into a qualified name and a declarator, where parentheses cannot go.
#define ZEL_LIBRARY_SLOT(name) decltype(&::name) name;  // NOLINT(bugprone-macro-parentheses)
struct FfmpegLib {
    ZEL_FFMPEG_FUNCTIONS(ZEL_LIBRARY_SLOT)
};
struct CdioLib {
    ZEL_CDIO_FUNCTIONS(ZEL_LIBRARY_SLOT)
};
struct FluidSynthLib {
    ZEL_FLUIDSYNTH_FUNCTIONS(ZEL_LIBRARY_SLOT)
};
struct EspeakLib {
    ZEL_ESPEAK_FUNCTIONS(ZEL_LIBRARY_SLOT)
};
#undef ZEL_LIBRARY_SLOT

// The library, loaded on the first call (from any thread); null when it
// cannot be loaded, which the first such call says on stderr.
const FfmpegLib* ffmpeg_lib();
const CdioLib* cdio_lib();
const FluidSynthLib* fluidsynth_lib();
const EspeakLib* espeak_lib();

}  // namespace zel::platform
