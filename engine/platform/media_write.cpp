// Writing video clips and sound files with FFmpeg: the demo's opening
// clips and CD tracks are made with it at build time, and tests make their
// own clips. The game never writes one, so this lives in its own library
// (zelmediawrite), linked to FFmpeg as usual, and not in libzel.so. Clips are AVI files of MPEG-4 pictures with 16-bit
// PCM sound; sound files take the encoder their name asks for (.flac, .ogg, .wav).
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <cstring>

#include "engine/platform/media_write.h"

namespace zel::platform {

// State for one output file, shared by clip writing and by sound_file_write, which uses only the
// format, sound stream, resampler, sound frame and packet. next_picture and next_sample are the
// timestamps of the next picture and sample, counted in the encoders' time bases (1/fps and
// 1/kAudioRate). error holds only the first failure, since later ones are usually its
// consequences.
struct ClipWriter {
    AVFormatContext* format = nullptr;
    AVCodecContext* video = nullptr;
    AVCodecContext* audio = nullptr;
    AVStream* video_stream = nullptr;
    AVStream* audio_stream = nullptr;
    SwsContext* scaler = nullptr;
    SwrContext* resampler = nullptr;
    AVFrame* picture = nullptr;
    AVFrame* sound = nullptr;
    AVPacket* packet = nullptr;
    int width = 0, height = 0;
    int64_t next_picture = 0;
    int64_t next_sample = 0;
    // Interleaved left and right, so 2048 values make one 1024-sample sound frame.
    std::vector<int16_t> pending;  // stereo samples not yet a whole sound frame
    std::string error;
};

namespace {

// FFmpeg says nothing on stderr: failures are reported by the results.
void quiet_logs() {
    // The log level is process-wide, so it is set on the first open only.
    static bool done = false;
    if (!done) av_log_set_level(AV_LOG_QUIET);
    done = true;
}

// Always returns false, so callers can write "return fail(...)"; a reason given after the first is
// dropped.
bool fail(ClipWriter& w, const std::string& why) {
    if (w.error.empty()) w.error = why;
    return false;
}

// Takes every packet the encoder has ready and writes it. EAGAIN (wants more input) and EOF
// (flushed) both end the loop as success. Timestamps are rescaled because the muxer may give the
// stream a time base other than the encoder's when the header is written.
bool drain(ClipWriter& w, AVCodecContext* codec, AVStream* stream) {
    for (;;) {
        int r = avcodec_receive_packet(codec, w.packet);
        if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return true;
        if (r < 0) return fail(w, "the encoder failed");
        av_packet_rescale_ts(w.packet, codec->time_base, stream->time_base);
        w.packet->stream_index = stream->index;
        if (av_interleaved_write_frame(w.format, w.packet) < 0) return fail(w, "cannot write the file");
    }
}

// frames must not exceed the 1024 samples the sound frame was allocated for; each stereo frame is
// 4 bytes. make_writable comes first because the encoder may still hold a reference to the frame's
// buffer.
bool send_sound(ClipWriter& w, const int16_t* stereo, int frames) {
    AVFrame* f = w.sound;
    if (av_frame_make_writable(f) < 0) return fail(w, "no memory");
    f->nb_samples = frames;
    std::memcpy(f->data[0], stereo, size_t(frames) * 4);
    f->pts = w.next_sample;
    w.next_sample += frames;
    if (avcodec_send_frame(w.audio, f) < 0) return fail(w, "the sound encoder failed");
    return drain(w, w.audio, w.audio_stream);
}

// The stream is added to the container before the context exists, so a failed context allocation
// still leaves the stream owned by the format, which frees it. The context is returned unopened,
// for the caller to configure and open.
AVCodecContext* add_stream(ClipWriter& w, const char* encoder_name, AVStream*& stream) {
    const AVCodec* codec = avcodec_find_encoder_by_name(encoder_name);
    if (!codec) {
        fail(w, std::string("FFmpeg has no ") + encoder_name + " encoder");
        return nullptr;
    }
    stream = avformat_new_stream(w.format, nullptr);
    AVCodecContext* c = avcodec_alloc_context3(codec);
    if (!stream || !c) {
        fail(w, "no memory");
        return nullptr;
    }
    return c;
}

}  // namespace

// The MPEG-4 picture stream at the writer's size and the given frame rate.
static bool open_picture_stream(ClipWriter& w, int fps) {
    w.video = add_stream(w, "mpeg4", w.video_stream);
    if (!w.video) return false;
    AVCodecContext* v = w.video;
    v->width = w.width;
    v->height = w.height;
    // One tick per picture, so a picture's pts is simply its index.
    v->time_base = AVRational{1, fps};
    v->framerate = AVRational{fps, 1};
    v->pix_fmt = AV_PIX_FMT_YUV420P;
    // A key picture once a second.
    v->gop_size = fps;
    // Half a bit per pixel per second: 320×240 at 30 fps gives 1,152,000 bits per second.
    v->bit_rate = int64_t(w.width) * w.height * fps / 2;
    w.video_stream->time_base = v->time_base;
    // Containers that keep codec setup in their header need the encoder to put it in extradata
    // rather than in the stream.
    if (w.format->oformat->flags & AVFMT_GLOBALHEADER) v->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    bool ok =
        avcodec_open2(v, nullptr, nullptr) == 0 && avcodec_parameters_from_context(w.video_stream->codecpar, v) >= 0;
    if (!ok) fail(w, "cannot start the picture encoder");
    return ok;
}

// The stereo 16-bit sound stream and the frame its samples gather in.
static bool open_sound_stream(ClipWriter& w) {
    w.audio = add_stream(w, "pcm_s16le", w.audio_stream);
    if (!w.audio) return false;
    AVCodecContext* a = w.audio;
    a->sample_rate = kAudioRate;
    a->sample_fmt = AV_SAMPLE_FMT_S16;
    AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
    av_channel_layout_copy(&a->ch_layout, &stereo);
    a->time_base = AVRational{1, kAudioRate};
    w.audio_stream->time_base = a->time_base;
    bool ok =
        avcodec_open2(a, nullptr, nullptr) == 0 && avcodec_parameters_from_context(w.audio_stream->codecpar, a) >= 0;
    if (!ok) {
        fail(w, "cannot start the sound encoder");
        return false;
    }
    // A failure here sets no reason; the caller's "cannot write" message covers it.
    w.sound = av_frame_alloc();
    if (!w.sound) return false;
    w.sound->format = AV_SAMPLE_FMT_S16;
    av_channel_layout_copy(&w.sound->ch_layout, &w.audio->ch_layout);
    w.sound->sample_rate = kAudioRate;
    // Fixed at 1024, the size clip_writer_sound and clip_writer_finish cut the pending samples to.
    w.sound->nb_samples = 1024;
    return av_frame_get_buffer(w.sound, 0) >= 0;
}

// The picture in the encoder's pixel format, and the scaler that fills it.
static bool allocate_picture(ClipWriter& w) {
    w.picture = av_frame_alloc();
    w.packet = av_packet_alloc();
    bool ok = w.picture && w.packet;
    if (ok) {
        w.picture->format = AV_PIX_FMT_YUV420P;
        w.picture->width = w.width;
        w.picture->height = w.height;
        ok = av_frame_get_buffer(w.picture, 0) >= 0;
    }
    // On a little-endian machine the bytes of 0xAARRGGBB lie in memory as B, G, R, A, hence BGRA
    // as the source format. Only the pixel format changes; the size stays.
    w.scaler = sws_getContext(w.width, w.height, AV_PIX_FMT_BGRA, w.width, w.height, AV_PIX_FMT_YUV420P, SWS_BICUBIC,
                              nullptr, nullptr, nullptr);
    return ok && w.scaler;
}

// The steps must run in this order: container, streams, buffers, the file, then the header, which
// needs every stream configured. Any failure frees what was made through clip_writer_finish and
// returns null with the reason in error.
ClipWriter* clip_writer_open(const std::string& path, int width, int height, int fps, bool with_sound,
                             std::string& error) {
    quiet_logs();
    ClipWriter* w = new ClipWriter;
    w->width = width;
    w->height = height;
    // Even sizes because YUV 4:2:0 keeps one colour sample per 2×2 block. The message set here
    // wins over the later "cannot write" one.
    bool ok = width > 0 && height > 0 && width % 2 == 0 && height % 2 == 0 && fps > 0;
    if (!ok) fail(*w, "clips need an even size and a frame rate");
    if (ok) ok = avformat_alloc_output_context2(&w->format, nullptr, "avi", path.c_str()) >= 0 && w->format;
    if (ok) ok = open_picture_stream(*w, fps);
    if (ok && with_sound) ok = open_sound_stream(*w);
    if (ok) ok = allocate_picture(*w);
    // Formats flagged NOFILE do their own output and take no opened file.
    if (ok && !(w->format->oformat->flags & AVFMT_NOFILE))
        ok = avio_open(&w->format->pb, path.c_str(), AVIO_FLAG_WRITE) >= 0;
    if (ok) ok = avformat_write_header(w->format, nullptr) >= 0;
    if (!ok) {
        fail(*w, "cannot write " + path);
        error = w->error;
        // The trailer is skipped, because w->error is already set.
        clip_writer_finish(w, error);
        return nullptr;
    }
    return w;
}

// Each picture is converted to YUV 4:2:0 and sent; its pts counts up by one per call.
bool clip_writer_picture(ClipWriter* w, const uint32_t* argb) {
    if (av_frame_make_writable(w->picture) < 0) return fail(*w, "no memory");
    const uint8_t* src[4] = {reinterpret_cast<const uint8_t*>(argb), nullptr, nullptr, nullptr};
    int stride[4] = {w->width * 4, 0, 0, 0};
    sws_scale(w->scaler, src, stride, 0, w->height, w->picture->data, w->picture->linesize);
    w->picture->pts = w->next_picture++;
    if (avcodec_send_frame(w->video, w->picture) < 0) return fail(*w, "the picture encoder failed");
    return drain(*w, w->video, w->video_stream);
}

// Sound is ignored without error when the clip was opened without sound. Samples are sent in
// 1024-frame pieces and the remainder waits: 1500 frames give 3000 values, one piece of 2048 is
// sent and 952 are kept.
bool clip_writer_sound(ClipWriter* w, const int16_t* stereo, size_t frames) {
    if (!w->audio) return true;
    w->pending.insert(w->pending.end(), stereo, stereo + 2 * frames);
    size_t whole = w->pending.size() / 2048 * 2048;
    for (size_t at = 0; at < whole; at += 2048)
        if (!send_sound(*w, w->pending.data() + at, 1024)) return false;
    w->pending.erase(w->pending.begin(), w->pending.begin() + long(whole));
    return true;
}

// Only a writer with no error and an opened file is finished: the pending remainder is sent, both
// encoders are flushed with a null frame and drained, then the trailer is written. Everything is
// freed and the writer deleted in every case, so the pointer must not be used afterwards.
bool clip_writer_finish(ClipWriter* w, std::string& error) {
    bool ok = w->error.empty();
    if (ok && w->format && w->format->pb) {
        if (w->audio && !w->pending.empty()) {
            // 952 pending values, for example, become 2048, the last 1096 of them zero.
            w->pending.resize(2048, 0);  // the last piece, filled out with silence
            ok = send_sound(*w, w->pending.data(), 1024);
        }
        avcodec_send_frame(w->video, nullptr);
        ok = ok && drain(*w, w->video, w->video_stream);
        if (w->audio) {
            avcodec_send_frame(w->audio, nullptr);
            ok = ok && drain(*w, w->audio, w->audio_stream);
        }
        // The trailer is tried even when a drain failed, so the file is still closed off.
        ok = av_write_trailer(w->format) >= 0 && ok;
    }
    if (w->format && w->format->pb && !(w->format->oformat->flags & AVFMT_NOFILE)) avio_closep(&w->format->pb);
    error = w->error;
    av_frame_free(&w->picture);
    av_frame_free(&w->sound);
    av_packet_free(&w->packet);
    sws_freeContext(w->scaler);
    swr_free(&w->resampler);
    avcodec_free_context(&w->video);
    avcodec_free_context(&w->audio);
    avformat_free_context(w->format);
    delete w;
    return ok;
}

// The file format's own sound encoder (FLAC, Vorbis, or plain PCM) at the
// mixer's rate, in stereo, and the resampler into the sample format it takes.
static bool open_file_encoder(ClipWriter& w, AVSampleFormat& want) {
    // The encoder follows the container's default audio codec; any name not FLAC or Vorbis gets
    // plain 16-bit PCM, and an Ogg container always gets libvorbis.
    const AVOutputFormat* container = w.format->oformat;
    const char* encoder = container->audio_codec == AV_CODEC_ID_FLAC     ? "flac"
                          : container->audio_codec == AV_CODEC_ID_VORBIS ? "libvorbis"
                                                                         : "pcm_s16le";
    if (std::strcmp(container->name, "ogg") == 0) encoder = "libvorbis";
    w.audio = add_stream(w, encoder, w.audio_stream);
    if (!w.audio) return false;
    const AVCodec* codec = w.audio->codec;
    // The first sample format the encoder lists; when it lists none, the caller's S16 stays.
    if (codec->sample_fmts) want = codec->sample_fmts[0];
    w.audio->sample_rate = kAudioRate;
    w.audio->sample_fmt = want;
    AVChannelLayout stereo_layout = AV_CHANNEL_LAYOUT_STEREO;
    av_channel_layout_copy(&w.audio->ch_layout, &stereo_layout);
    w.audio->time_base = AVRational{1, kAudioRate};
    w.audio->bit_rate = 128000;
    w.audio_stream->time_base = w.audio->time_base;
    if (container->flags & AVFMT_GLOBALHEADER) w.audio->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (avcodec_open2(w.audio, nullptr, nullptr) != 0 ||
        avcodec_parameters_from_context(w.audio_stream->codecpar, w.audio) < 0)
        return false;
    // Converts only the sample format: rate and layout are the same on both sides, so each call
    // should yield as many samples as it takes.
    return swr_alloc_set_opts2(&w.resampler, &w.audio->ch_layout, want, kAudioRate, &w.audio->ch_layout,
                               AV_SAMPLE_FMT_S16, kAudioRate, 0, nullptr) == 0 &&
           swr_init(w.resampler) == 0;
}

// The frame the samples pass through, a piece of the encoder's size at a time.
static bool allocate_sound_frame(ClipWriter& w, AVSampleFormat want, int piece) {
    // The frame holds one piece in the encoder's sample format; encode_sound fills it from the
    // resampler.
    w.sound = av_frame_alloc();
    w.packet = av_packet_alloc();
    if (!w.sound || !w.packet) return false;
    w.sound->format = want;
    av_channel_layout_copy(&w.sound->ch_layout, &w.audio->ch_layout);
    w.sound->sample_rate = kAudioRate;
    w.sound->nb_samples = piece;
    return av_frame_get_buffer(w.sound, 0) >= 0;
}

// Sends the samples a piece at a time, the last piece shorter: 2500 frames with pieces of 1024 go
// as 1024, 1024 and 452. It then flushes the encoder with a null frame and drains what is left.
static bool encode_sound(ClipWriter& w, const int16_t* stereo, size_t frames, int piece) {
    bool ok = true;
    for (size_t at = 0; ok && at < frames; at += size_t(piece)) {
        int n = int(std::min(size_t(piece), frames - at));
        ok = av_frame_make_writable(w.sound) >= 0;
        const uint8_t* in = reinterpret_cast<const uint8_t*>(stereo + 2 * at);
        // Fewer samples out than in counts as a failure.
        ok = ok && swr_convert(w.resampler, w.sound->data, n, &in, n) == n;
        w.sound->nb_samples = n;
        w.sound->pts = w.next_sample;
        w.next_sample += n;
        ok = ok && avcodec_send_frame(w.audio, w.sound) >= 0 && drain(w, w.audio, w.audio_stream);
    }
    if (ok) {
        avcodec_send_frame(w.audio, nullptr);
        ok = drain(w, w.audio, w.audio_stream);
    }
    return ok;
}

// The container is picked from the name's extension; a stack ClipWriter carries the state through
// the same helpers as clips, with no picture stream.
bool sound_file_write(const std::string& path, const int16_t* stereo, size_t frames, std::string& error) {
    quiet_logs();
    AVFormatContext* format = nullptr;
    if (avformat_alloc_output_context2(&format, nullptr, nullptr, path.c_str()) < 0 || !format) {
        error = "no file format for " + path;
        return false;
    }
    ClipWriter w;
    w.format = format;
    AVSampleFormat want = AV_SAMPLE_FMT_S16;
    bool ok = open_file_encoder(w, want);
    // An encoder that takes any frame size reports 0, and 1024 is used then.
    int piece = ok && w.audio->frame_size > 0 ? w.audio->frame_size : 1024;
    ok = ok && allocate_sound_frame(w, want, piece);
    ok =
        ok && avio_open(&format->pb, path.c_str(), AVIO_FLAG_WRITE) >= 0 && avformat_write_header(format, nullptr) >= 0;
    ok = ok && encode_sound(w, stereo, frames, piece) && av_write_trailer(format) >= 0;
    // The file is closed only if avio_open got as far as opening it.
    if (format->pb) avio_closep(&format->pb);
    // The first specific reason when one was recorded, otherwise a general one naming the file.
    if (!ok) error = w.error.empty() ? "cannot write " + path : w.error;
    av_frame_free(&w.sound);
    av_packet_free(&w.packet);
    swr_free(&w.resampler);
    avcodec_free_context(&w.audio);
    avformat_free_context(format);
    w.format = nullptr;
    return ok;
}

}  // namespace zel::platform
