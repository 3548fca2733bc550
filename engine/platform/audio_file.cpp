// Sound files of any kind FFmpeg reads (Ogg Vorbis, FLAC, WAV, MP3...),
// decoded a little at a time into the mix's format. FFmpeg is loaded when
// the first file opens; without it no file opens.
#include <vector>

#include "engine/platform/media_libs.h"
#include "engine/platform/platform_internal.h"

namespace zel::platform {

struct AudioFile {
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    SwrContext* resampler = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    int stream = -1;
    bool input_done = false;  // no more packets
    bool drained = false;     // the decoder gave its last frame
    std::vector<float> fifo;  // stereo frames not yet taken
    size_t taken = 0;         // floats of fifo already taken
};

namespace {

// Converts the decoded frame (or flushes the resampler when null) onto the fifo.
bool convert(AudioFile& f, const AVFrame* frame) {
    const FfmpegLib* ff = ffmpeg_lib();
    int in = frame ? frame->nb_samples : 0;
    int room = ff->swr_get_out_samples(f.resampler, in);
    if (room < 0) return false;
    if (room == 0) return true;
    size_t at = f.fifo.size();
    f.fifo.resize(at + size_t(room) * 2);
    uint8_t* out = reinterpret_cast<uint8_t*>(f.fifo.data() + at);
    const uint8_t** in_data = frame ? const_cast<const uint8_t**>(frame->extended_data) : nullptr;
    int got = ff->swr_convert(f.resampler, &out, room, in_data, in);
    if (got < 0) got = 0;
    f.fifo.resize(at + size_t(got) * 2);
    return true;
}

// Sends the decoder the next packet of the sound stream. A damaged packet is
// skipped; a file that cannot be read further ends.
void feed_decoder(AudioFile& f) {
    const FfmpegLib* ff = ffmpeg_lib();
    for (int tries = 0;;) {
        if (ff->av_read_frame(f.format, f.packet) < 0) break;
        bool ours = f.packet->stream_index == f.stream;
        int sent = ours ? ff->avcodec_send_packet(f.codec, f.packet) : 0;
        ff->av_packet_unref(f.packet);
        if (ours && (sent == 0 || sent == AVERROR(EAGAIN))) return;
        if (++tries > 1000) break;
    }
    f.input_done = true;
    ff->avcodec_send_packet(f.codec, nullptr);
}

// Decodes until the fifo holds `want` more frames or the file ends.
void fill(AudioFile& f, size_t want) {
    const FfmpegLib* ff = ffmpeg_lib();
    while ((f.fifo.size() - f.taken) / 2 < want && !f.drained) {
        int r = ff->avcodec_receive_frame(f.codec, f.frame);
        if (r == 0) {
            if (!convert(f, f.frame)) f.drained = true;
            ff->av_frame_unref(f.frame);
            continue;
        }
        if (r == AVERROR_EOF || (r != AVERROR(EAGAIN))) {
            convert(f, nullptr);
            f.drained = true;
            break;
        }
        if (f.input_done) ff->avcodec_send_packet(f.codec, nullptr);
        else feed_decoder(f);
    }
}

}  // namespace

AudioFile* audio_file_open(const std::string& path) {
    const FfmpegLib* ff = ffmpeg_lib();
    if (!ff) return nullptr;
    AudioFile* f = new AudioFile;
    bool ok = ff->avformat_open_input(&f->format, path.c_str(), nullptr, nullptr) == 0 &&
              ff->avformat_find_stream_info(f->format, nullptr) >= 0;
    const AVCodec* decoder = nullptr;
    if (ok) {
        f->stream = ff->av_find_best_stream(f->format, AVMEDIA_TYPE_AUDIO, -1, -1, &decoder, 0);
        ok = f->stream >= 0 && decoder;
    }
    if (ok) {
        f->codec = ff->avcodec_alloc_context3(decoder);
        ok = f->codec && ff->avcodec_parameters_to_context(f->codec, f->format->streams[f->stream]->codecpar) >= 0 &&
             ff->avcodec_open2(f->codec, decoder, nullptr) == 0 && f->codec->sample_rate > 0 &&
             f->codec->ch_layout.nb_channels > 0;
    }
    if (ok) {
        AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
        ok = ff->swr_alloc_set_opts2(&f->resampler, &stereo, AV_SAMPLE_FMT_FLT, kAudioRate, &f->codec->ch_layout,
                                     f->codec->sample_fmt, f->codec->sample_rate, 0, nullptr) == 0 &&
             ff->swr_init(f->resampler) == 0;
    }
    if (ok) {
        f->packet = ff->av_packet_alloc();
        f->frame = ff->av_frame_alloc();
        ok = f->packet && f->frame;
    }
    if (!ok) {
        audio_file_close(f);
        return nullptr;
    }
    return f;
}

int audio_file_read(AudioFile* f, float* out, int frames) {
    if (!f || frames <= 0) return 0;
    fill(*f, size_t(frames));
    size_t have = (f->fifo.size() - f->taken) / 2;
    size_t n = have < size_t(frames) ? have : size_t(frames);
    for (size_t i = 0; i < 2 * n; i++) out[i] = f->fifo[f->taken + i];
    f->taken += 2 * n;
    if (f->taken >= 8192) {
        f->fifo.erase(f->fifo.begin(), f->fifo.begin() + long(f->taken));
        f->taken = 0;
    }
    return int(n);
}

void audio_file_close(AudioFile* f) {
    if (!f) return;
    const FfmpegLib* ff = ffmpeg_lib();
    ff->av_packet_free(&f->packet);
    ff->av_frame_free(&f->frame);
    ff->swr_free(&f->resampler);
    ff->avcodec_free_context(&f->codec);
    ff->avformat_close_input(&f->format);
    delete f;
}

}  // namespace zel::platform
