// The video clip player: a clip file decoded by FFmpeg, its pictures
// scaled into a rectangle of the screen and shown when their time comes on
// the game's clock (the virtual one in headless runs), its sound mixed into
// the sound output. FFmpeg is loaded when the first clip opens; without it
// no clip opens, and the game goes on as if each had played.
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <deque>
#include <vector>

#include "engine/core/core.h"
#include "engine/platform/media_libs.h"
#include "engine/platform/platform_internal.h"

namespace zel::platform {

namespace {

// Pictures beyond this size are not a clip this player shows.
constexpr int kMaxSide = 4096;
// Sound decoded ahead of the clip's time.
constexpr uint64_t kAudioAheadMs = 500;

struct Clip {
    AVFormatContext* format = nullptr;
    AVCodecContext* video = nullptr;
    AVCodecContext* audio = nullptr;
    SwrContext* resampler = nullptr;
    SwsContext* scaler = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    int video_stream = -1, audio_stream = -1;
    std::deque<AVPacket*> video_packets;  // read while looking for sound
    bool input_done = false, video_done = false, audio_done = true;
    // The screen and where the clip goes on it.
    Form* form = nullptr;
    int screen_w = 0, screen_h = 0;
    int x = 0, y = 0, w = 0, h = 0;
    std::vector<uint32_t> screen;
    std::vector<uint32_t> scaled;
    // The picture decoded next and when it is due.
    bool pending = false;
    double pending_time = 0, last_time = -1, frame_step = 0.04;
    bool playing = false;
    uint64_t start_ms = 0;
    double audio_queued_s = 0;     // seconds of sound decoded so far
    std::vector<float> sound;      // stereo frames not yet mixed
    std::vector<float> converted;  // one decoded piece of sound
    size_t sound_at = 0;
};

Clip* g_clip = nullptr;
std::atomic<bool> g_finished{true};
void mix_clip(float* mix, int frames) {
    Clip* c = g_clip;
    if (!c || !c->playing) return;
    size_t have = (c->sound.size() - c->sound_at) / 2;
    size_t n = std::min(have, size_t(frames));
    const float* src = c->sound.data() + c->sound_at;
    for (size_t i = 0; i < 2 * n; i++) mix[i] += src[i];
    c->sound_at += 2 * n;
    if (c->sound_at > 1 << 16) {
        c->sound.erase(c->sound.begin(), c->sound.begin() + long(c->sound_at));
        c->sound_at = 0;
    }
}

AVCodecContext* open_decoder(AVFormatContext* format, int stream) {
    const FfmpegLib* ff = ffmpeg_lib();
    const AVCodec* codec = ff->avcodec_find_decoder(format->streams[stream]->codecpar->codec_id);
    if (!codec) return nullptr;
    AVCodecContext* ctx = ff->avcodec_alloc_context3(codec);
    if (!ctx || ff->avcodec_parameters_to_context(ctx, format->streams[stream]->codecpar) < 0 ||
        ff->avcodec_open2(ctx, codec, nullptr) != 0) {
        ff->avcodec_free_context(&ctx);
        return nullptr;
    }
    return ctx;
}

void decode_audio_packet(Clip& c, const AVPacket* packet) {
    const FfmpegLib* ff = ffmpeg_lib();
    if (!c.audio || ff->avcodec_send_packet(c.audio, packet) < 0) return;
    while (ff->avcodec_receive_frame(c.audio, c.frame) == 0) {
        int room = ff->swr_get_out_samples(c.resampler, c.frame->nb_samples);
        if (room > 0) {
            if (c.converted.size() < size_t(room) * 2) c.converted.resize(size_t(room) * 2);
            uint8_t* o = reinterpret_cast<uint8_t*>(c.converted.data());
            int got = ff->swr_convert(c.resampler, &o, room, const_cast<const uint8_t**>(c.frame->extended_data),
                                      c.frame->nb_samples);
            if (got > 0) {
                AudioLock lock;
                c.sound.insert(c.sound.end(), c.converted.begin(), c.converted.begin() + 2 * got);
                c.audio_queued_s += double(got) / kAudioRate;
            }
        }
        ff->av_frame_unref(c.frame);
    }
}

// Reads the next packet: sound is decoded at once, pictures wait in line.
bool read_packet(Clip& c) {
    const FfmpegLib* ff = ffmpeg_lib();
    if (c.input_done) return false;
    if (ff->av_read_frame(c.format, c.packet) < 0) {
        c.input_done = true;
        if (c.audio) decode_audio_packet(c, nullptr);
        c.audio_done = true;
        return false;
    }
    if (c.packet->stream_index == c.video_stream) {
        c.video_packets.push_back(ff->av_packet_clone(c.packet));
    } else if (c.packet->stream_index == c.audio_stream) {
        decode_audio_packet(c, c.packet);
    }
    ff->av_packet_unref(c.packet);
    return true;
}

// Decodes the next picture into c.scaled; false at the end of the clip.
// Scales a decoded picture into the clip's pixels; false for a picture of
// no or absurd size, or one the scaler cannot take.
bool scale_picture(Clip& c, AVFrame* f) {
    const FfmpegLib* ff = ffmpeg_lib();
    if (f->width <= 0 || f->height <= 0 || f->width > kMaxSide || f->height > kMaxSide) return false;
    c.scaler = ff->sws_getCachedContext(c.scaler, f->width, f->height, AVPixelFormat(f->format), c.w, c.h,
                                        AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!c.scaler) return false;
    uint8_t* dst[4] = {reinterpret_cast<uint8_t*>(c.scaled.data()), nullptr, nullptr, nullptr};
    int stride[4] = {c.w * 4, 0, 0, 0};
    ff->sws_scale(c.scaler, f->data, f->linesize, 0, f->height, dst, stride);
    return true;
}

// The time the scaled picture is due, in seconds from the clip's start.
void time_picture(Clip& c, const AVFrame* f) {
    AVStream* s = c.format->streams[c.video_stream];
    int64_t pts = f->best_effort_timestamp;
    double t = c.last_time + c.frame_step;
    if (pts != AV_NOPTS_VALUE) {
        int64_t start = s->start_time != AV_NOPTS_VALUE ? s->start_time : 0;
        t = double(pts - start) * av_q2d(s->time_base);
    }
    // Times that run backwards or leap far ahead are damaged:
    // the picture follows the one before.
    if (t < c.last_time || t > c.last_time + 10) t = c.last_time + c.frame_step;
    if (t < 0) t = 0;
    c.pending_time = t;
    c.last_time = t;
    c.pending = true;
}

// Gives the decoder the next video packet, or tells it the file has ended.
void feed_decoder(Clip& c) {
    const FfmpegLib* ff = ffmpeg_lib();
    if (!c.video_packets.empty()) {
        AVPacket* p = c.video_packets.front();
        c.video_packets.pop_front();
        int sent = ff->avcodec_send_packet(c.video, p);
        ff->av_packet_free(&p);
        (void)sent;  // a damaged packet is skipped
    } else if (!read_packet(c) && c.video_packets.empty()) {
        ff->avcodec_send_packet(c.video, nullptr);
    }
}

bool next_picture(Clip& c) {
    const FfmpegLib* ff = ffmpeg_lib();
    for (int guard = 0; guard < 100000; guard++) {
        int r = ff->avcodec_receive_frame(c.video, c.frame);
        if (r == 0) {
            bool usable = scale_picture(c, c.frame);
            if (usable) time_picture(c, c.frame);
            ff->av_frame_unref(c.frame);
            if (usable) return true;
            continue;
        }
        if (r == AVERROR_EOF) return false;
        if (r != AVERROR(EAGAIN)) return false;
        feed_decoder(c);
    }
    return false;
}

void show(Clip& c) {
    for (int row = 0; row < c.h; row++) {
        int sy = c.y + row;
        if (sy < 0 || sy >= c.screen_h) continue;
        for (int col = 0; col < c.w; col++) {
            int sx = c.x + col;
            if (sx >= 0 && sx < c.screen_w)
                c.screen[size_t(sy) * size_t(c.screen_w) + size_t(sx)] =
                    0xFF000000u | c.scaled[size_t(row) * size_t(c.w) + size_t(col)];
        }
    }
    video_show_rgb(c.screen.data(), c.screen_w, c.screen_h);
}

}  // namespace

int32_t clip_open(const std::string& path) {
    clip_close();
    // An empty file is no clip (a disc may carry an empty 1.avi): it needs no
    // decoder to say so.
    struct stat st;
    if (stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size == 0) return zel::core::kMediaBadFile;
    const FfmpegLib* ff = ffmpeg_lib();
    if (!ff) return zel::core::kMediaCannotLoadDriver;
    Clip* c = new Clip;
    bool ok = ff->avformat_open_input(&c->format, path.c_str(), nullptr, nullptr) == 0 &&
              ff->avformat_find_stream_info(c->format, nullptr) >= 0;
    if (ok) {
        c->video_stream = ff->av_find_best_stream(c->format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
        ok = c->video_stream >= 0 && (c->video = open_decoder(c->format, c->video_stream)) != nullptr &&
             c->video->width > 0 && c->video->height > 0 && c->video->width <= kMaxSide && c->video->height <= kMaxSide;
    }
    if (ok) {
        AVRational rate = ff->av_guess_frame_rate(c->format, c->format->streams[c->video_stream], nullptr);
        if (rate.num > 0 && rate.den > 0 && av_q2d(rate) >= 1 && av_q2d(rate) <= 120) c->frame_step = 1 / av_q2d(rate);
        c->audio_stream = ff->av_find_best_stream(c->format, AVMEDIA_TYPE_AUDIO, -1, c->video_stream, nullptr, 0);
        if (c->audio_stream >= 0) c->audio = open_decoder(c->format, c->audio_stream);
        if (c->audio && c->audio->sample_rate > 0 && c->audio->ch_layout.nb_channels > 0) {
            AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
            if (ff->swr_alloc_set_opts2(&c->resampler, &stereo, AV_SAMPLE_FMT_FLT, kAudioRate, &c->audio->ch_layout,
                                        c->audio->sample_fmt, c->audio->sample_rate, 0, nullptr) != 0 ||
                ff->swr_init(c->resampler) != 0) {
                ff->swr_free(&c->resampler);
                ff->avcodec_free_context(&c->audio);
            }
        } else {
            ff->avcodec_free_context(&c->audio);
        }
        if (!c->audio) c->audio_stream = -1;
        c->audio_done = c->audio == nullptr;
        c->packet = ff->av_packet_alloc();
        c->frame = ff->av_frame_alloc();
        ok = c->packet && c->frame;
    }
    g_clip = c;
    if (!ok) {
        clip_close();
        return zel::core::kMediaBadFile;
    }
    g_finished = false;
    return 0;
}

int32_t clip_set_window(Form* form, int screen_w, int screen_h) {
    if (!g_clip) return zel::core::kMediaNoDevice;
    if (!form || screen_w <= 0 || screen_h <= 0 || screen_w > kMaxSide || screen_h > kMaxSide)
        return zel::core::kMediaOutOfRange;
    g_clip->form = form;
    g_clip->screen_w = screen_w;
    g_clip->screen_h = screen_h;
    g_clip->screen.assign(size_t(screen_w) * size_t(screen_h), 0xFF000000u);
    return 0;
}

int32_t clip_set_rect(int x, int y, int w, int h) {
    if (!g_clip) return zel::core::kMediaNoDevice;
    if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide) return zel::core::kMediaOutOfRange;
    g_clip->x = x, g_clip->y = y, g_clip->w = w, g_clip->h = h;
    g_clip->scaled.assign(size_t(w) * size_t(h), 0);
    return 0;
}

int32_t clip_play() {
    Clip* c = g_clip;
    if (!c) return zel::core::kMediaNoDevice;
    if (c->screen.empty() || c->scaled.empty()) return zel::core::kMediaMissingValue;
    c->playing = true;
    c->start_ms = clock_ms();
    if (c->audio) {
        std::string error;
        if (audio_open(error)) {
            audio_add_source(mix_clip, Channel::Disc);
        } else {
            // No sound device: the clip plays silent, timed by its pictures
            // alone; sound nobody mixes would never run out and hold the
            // clip open for ever.
            const FfmpegLib* ff = ffmpeg_lib();
            AudioLock lock;
            ff->avcodec_free_context(&c->audio);
            ff->swr_free(&c->resampler);
            c->audio_stream = -1;
            c->audio_done = true;
            c->sound.clear();
            c->sound_at = 0;
        }
    }
    clip_service();
    return 0;
}

void clip_service() {
    Clip* c = g_clip;
    if (!c || !c->playing) return;
    double now = double(clock_ms() - c->start_ms) / 1000.0;
    while (!c->video_done) {
        if (!c->pending && !next_picture(*c)) {
            c->video_done = true;
            break;
        }
        if (c->pending_time > now) break;
        c->pending = false;
        show(*c);
    }
    // Sound a little ahead of the picture.
    while (!c->input_done && c->audio && c->audio_queued_s < now + kAudioAheadMs / 1000.0 &&
           c->video_packets.size() < 1000)
        read_packet(*c);
    bool sound_left;
    {
        AudioLock lock;
        sound_left = c->sound.size() > c->sound_at;
    }
    if (c->video_done && !sound_left) g_finished = true;
}

bool clip_playing() { return g_clip && g_clip->playing && !g_finished.load(); }

void clip_stop() {
    if (!g_clip) return;
    audio_remove_source(mix_clip);
    g_clip->playing = false;
    g_finished = true;
}

void clip_close() {
    Clip* c = g_clip;
    if (!c) return;
    const FfmpegLib* ff = ffmpeg_lib();
    audio_remove_source(mix_clip);
    {
        AudioLock lock;
        g_clip = nullptr;
    }
    for (AVPacket* p : c->video_packets) ff->av_packet_free(&p);
    ff->av_packet_free(&c->packet);
    ff->av_frame_free(&c->frame);
    ff->sws_freeContext(c->scaler);
    ff->swr_free(&c->resampler);
    ff->avcodec_free_context(&c->video);
    ff->avcodec_free_context(&c->audio);
    ff->avformat_close_input(&c->format);
    delete c;
    g_finished = true;
}

}  // namespace zel::platform
