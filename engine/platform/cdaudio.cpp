// The game disc and its CD audio. The disc is the folder the settings name,
// else the first mounted optical disc, else the first CD-ROM drive libcdio
// knows. Its audio tracks play from files in the disc's folder
// (track05.ogg, .flac, .wav or .mp3, as other ports of old games name
// them) or, from a real disc without such files, through libcdio. Both
// FFmpeg (for the files) and libcdio are loaded when a track first needs
// them.
#include <mntent.h>
#include <sys/stat.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "common/common.h"
#include "engine/core/core.h"
#include "engine/platform/media_libs.h"
#include "engine/platform/platform_internal.h"

namespace zel::platform {

namespace {

struct CdAudio {
    bool open = false;
    std::string root;        // folder of the track files
    std::string device;      // the drive, for discs without track files,
    CdIo_t* cdio = nullptr;  // opened through libcdio when first read
    bool cdio_tried = false;
    bool playing = false;
    int track = 0, last = 0;  // the track playing, the last one to play
    AudioFile* file = nullptr;
    lsn_t lsn = 0, end_lsn = 0;  // libcdio: next sector to read, first sector after the track
    int16_t sectors[8 * CDIO_CD_FRAMESIZE_RAW / 2];
    size_t sector_frames = 0, sector_at = 0;
};

CdAudio g_cd;
float g_read[4096 * 2];

std::string real(const std::string& p) {
    char buf[PATH_MAX];
    return realpath(p.c_str(), buf) ? std::string(buf) : p;
}

bool optical(const char* type) { return std::strcmp(type, "iso9660") == 0 || std::strcmp(type, "udf") == 0; }

// The drive, opened when a track must first be read from it; null when
// there is none or it cannot be opened.
CdIo_t* drive_io() {
    if (!g_cd.cdio && !g_cd.cdio_tried && !g_cd.device.empty()) {
        g_cd.cdio_tried = true;
        if (const CdioLib* cd = cdio_lib()) g_cd.cdio = cd->cdio_open(g_cd.device.c_str(), DRIVER_UNKNOWN);
    }
    return g_cd.cdio;
}

bool open_track(int track) {
    if (g_cd.file) audio_file_close(g_cd.file);
    g_cd.file = nullptr;
    g_cd.sector_frames = g_cd.sector_at = 0;
    std::string path = cd_track_file(g_cd.root, track);
    if (!path.empty()) {
        g_cd.file = audio_file_open(path);
        if (g_cd.file) {
            g_cd.track = track;
            return true;
        }
    }
    const CdioLib* cd = drive_io() ? cdio_lib() : nullptr;
    if (cd && track >= 1 && track <= 99 && cd->cdio_get_track_format(g_cd.cdio, track_t(track)) == TRACK_FORMAT_AUDIO) {
        g_cd.lsn = cd->cdio_get_track_lsn(g_cd.cdio, track_t(track));
        g_cd.end_lsn = cd->cdio_get_track_last_lsn(g_cd.cdio, track_t(track)) + 1;
        if (g_cd.lsn != CDIO_INVALID_LSN && g_cd.end_lsn > g_cd.lsn) {
            g_cd.track = track;
            return true;
        }
    }
    return false;
}

// Frames of the current track from the drive, at most n.
int read_sectors(float* out, int n) {
    if (g_cd.sector_at == g_cd.sector_frames) {
        if (g_cd.lsn >= g_cd.end_lsn) return 0;
        lsn_t count = std::min<lsn_t>(8, g_cd.end_lsn - g_cd.lsn);
        const CdioLib* cd = cdio_lib();
        if (cd->cdio_read_audio_sectors(g_cd.cdio, g_cd.sectors, g_cd.lsn, uint32_t(count)) != DRIVER_OP_SUCCESS)
            return 0;
        g_cd.lsn += count;
        g_cd.sector_frames = size_t(count) * CDIO_CD_FRAMESIZE_RAW / 4;
        g_cd.sector_at = 0;
    }
    int take = int(std::min(size_t(n), g_cd.sector_frames - g_cd.sector_at));
    const uint8_t* b = reinterpret_cast<const uint8_t*>(g_cd.sectors) + 4 * g_cd.sector_at;
    for (int i = 0; i < 2 * take; i++) out[i] = float(int16_t(zel::common::rd16(b + 2 * i))) * (1.0f / 32768.0f);
    g_cd.sector_at += size_t(take);
    return take;
}

void stop_locked();

void mix_cd(float* mix, int frames) {
    while (frames > 0 && g_cd.playing) {
        int got = g_cd.file ? audio_file_read(g_cd.file, g_read, frames) : read_sectors(g_read, frames);
        for (int i = 0; i < 2 * got; i++) mix[i] += g_read[i];
        mix += 2 * got;
        frames -= got;
        if (got == 0 && !(g_cd.track < g_cd.last && open_track(g_cd.track + 1))) stop_locked();
    }
}

void stop_locked() {
    if (g_cd.file) audio_file_close(g_cd.file);
    g_cd.file = nullptr;
    g_cd.playing = false;
    audio_remove_source(mix_cd);
}

int last_track() {
    int last = 0;
    for (int t = 1; t <= 99; t++)
        if (!cd_track_file(g_cd.root, t).empty()) last = t;
    const CdioLib* cd = last == 0 && drive_io() ? cdio_lib() : nullptr;
    if (cd) {
        track_t first = cd->cdio_get_first_track_num(g_cd.cdio), n = cd->cdio_get_num_tracks(g_cd.cdio);
        if (first != CDIO_INVALID_TRACK && n != CDIO_INVALID_TRACK) last = int(first) + int(n) - 1;
    }
    return last;
}

}  // namespace

int cd_drive_search(CdDrive& out) {
    out = CdDrive();
    if (!config().disc_dir.empty()) {
        out.folder = config().disc_dir;
        return 1;
    }
    if (FILE* m = setmntent("/proc/self/mounts", "r")) {
        while (struct mntent* e = getmntent(m)) {
            if (optical(e->mnt_type)) {
                out.folder = e->mnt_dir;
                out.device = e->mnt_fsname;
                break;
            }
        }
        endmntent(m);
        if (!out.folder.empty()) return 1;
    }
    const CdioLib* cd = cdio_lib();
    if (char** devices = cd ? cd->cdio_get_devices(DRIVER_DEVICE) : nullptr) {
        if (devices[0]) out.device = devices[0];
        cd->cdio_free_device_list(devices);
    }
    return out.device.empty() ? 0 : 1;
}

std::string cd_root(const CdDrive& drive) {
    if (!drive.folder.empty() && drive.device.empty()) return drive.folder;
    // A drive's files are wherever its disc is mounted now.
    std::string found;
    if (FILE* m = setmntent("/proc/self/mounts", "r")) {
        std::string device = real(drive.device);
        while (struct mntent* e = getmntent(m)) {
            if (real(e->mnt_fsname) == device && found.empty()) found = e->mnt_dir;
        }
        endmntent(m);
    }
    return found;
}

std::string cd_track_file(const std::string& root, int track) {
    if (root.empty() || track < 1 || track > 99) return "";
    static const char* const kKinds[] = {"ogg", "flac", "wav", "mp3"};
    char name[32];
    for (const char* kind : kKinds) {
        std::snprintf(name, sizeof name, "/track%02d.%s", track, kind);
        std::string path;
        struct stat st;
        if (zel::common::resolve_path(root + name, path) && stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode))
            return path;
    }
    return "";
}

int32_t cd_audio_open(const CdDrive& drive) {
    if (g_cd.open) return zel::core::kMediaAliasInUse;
    std::string error;
    if (!audio_open(error)) return zel::core::kMediaNoDevice;
    g_cd.root = cd_root(drive);
    g_cd.device = drive.device;
    g_cd.open = true;
    return 0;
}

int32_t cd_audio_play(int from, int to) {
    // The library the first track needs is loaded before the mix is held up.
    if (g_cd.open) {
        if (!cd_track_file(g_cd.root, from).empty()) ffmpeg_lib();
        else if (!g_cd.device.empty()) cdio_lib();
    }
    AudioLock lock;
    if (!g_cd.open) return zel::core::kMediaNoDevice;
    stop_locked();
    int last = to > from ? to - 1 : to <= 0 ? last_track() : from;
    if (!open_track(from)) return zel::core::kMediaOutOfRange;
    g_cd.last = last;
    g_cd.playing = true;
    audio_add_source(mix_cd, Channel::Disc);
    return 0;
}

void cd_audio_stop() {
    AudioLock lock;
    stop_locked();
}

bool cd_audio_playing() {
    AudioLock lock;
    return g_cd.playing;
}

void cd_audio_close() {
    AudioLock lock;
    stop_locked();
    if (g_cd.cdio) cdio_lib()->cdio_destroy(g_cd.cdio);
    g_cd.cdio = nullptr;
    g_cd.cdio_tried = false;
    g_cd.device.clear();
    g_cd.root.clear();
    g_cd.open = false;
}

}  // namespace zel::platform
