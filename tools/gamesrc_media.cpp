/*
 * Converts the media archives' entries between game bytes and editable files (PNG images, GPL
 * palettes, WAV sounds, TMX maps, TSX tile sets and frame folders) and back again. media_specs
 * gives each archive a source folder, a form and whether its entries are compressed blocks.
 * media_source derives each entry's file or folder name from those. decode_media expands an entry
 * and writes its sources, and encode_media reads them back and compresses through compress_cached.
 * compress_cached uses the cache folder set by set_block_cache. media_hash fingerprints the
 * sources, companion files included, for the stored-bytes check of a dump.
 */
#include "tools/gamesrc_media.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>

#include "common/common.h"
#include "common/mkf.h"
#include "engine/core/core.h"
#include "tools/blockpack.h"
#include "tools/gamesrc_internal.h"
#include "tools/joined.h"
#include "tools/sprite_codec.h"
#include "tools/tiled.h"

namespace zel::tools::gsrc {

// The fourth value says whether an entry is stored as one compressed block (see encode_media and
// decode_media).
const std::vector<MediaSpec>& media_specs() {
    static const std::vector<MediaSpec> specs = {
        {"FBP.MKF", "pictures", Form::Picture, true},
        {"BALL.MKF", "items", Form::Sprite, false},
        {"RGM.MKF", "portraits", Form::SpriteSet, false},
        {"MGO.MKF", "sprites", Form::SpriteSet, true},
        {"F.MKF", "fighters", Form::SpriteSet, true},
        {"ABC.MKF", "enemies", Form::SpriteSet, true},
        {"FIRE.MKF", "effects", Form::SpriteSet, true},
        {"PAT.MKF", "palettes", Form::Palette, false},
        {"RNG.MKF", "animations", Form::Animation, false},
        {"sounds.mkf", "sounds", Form::Wave, false},
        {"MAP.MKF", "maps", Form::Map, true},
        {"GOP.MKF", "tiles", Form::Tiles, false},
    };
    return specs;
}

// Folder forms have no suffix, so their source is a folder named like 007. A palette's source is
// the day file, with a -night.gpl file beside it.
static const char* suffix_of(Form form) {
    switch (form) {
    case Form::Picture:
    case Form::Sprite: return ".png";
    case Form::Palette: return "-day.gpl";
    case Form::Wave: return ".wav";
    case Form::Map: return ".tmx";
    case Form::Tiles: return ".tsx";
    default: return "";
    }
}

static bool is_folder_form(Form form) { return form == Form::SpriteSet || form == Form::Animation; }

// For example, FBP.MKF entry 7 under "out" becomes out/pictures/007.png.
std::string media_source(const std::string& src, const MediaSpec& spec, int n) {
    return src + "/" + spec.folder + "/" + entry_name(n) + suffix_of(spec.form);
}

// Lists the entry numbers present in the form's folder, matching folders for sprite sets and
// animations and suffixed files otherwise.
std::vector<int> media_entries(const std::string& src, const MediaSpec& spec) {
    std::vector<int> out;
    for (const auto& [n, path] : numbered(src + "/" + spec.folder, suffix_of(spec.form), is_folder_form(spec.form)))
        out.push_back(n);
    return out;
}

// ---- compressed blocks --------------------------------------------------------------

static std::string g_cache_dir;

// An empty folder turns caching off.
void set_block_cache(const std::string& dir) {
    g_cache_dir = dir;
    if (!dir.empty()) make_dirs(dir);
}

// The cache key is the content hash plus the length, for example "/<16 hex digits>-64000.blk".
// Without a cache folder every call just compresses.
std::vector<uint8_t> compress_cached(const std::vector<uint8_t>& data) {
    std::string key;
    if (!g_cache_dir.empty()) {
        char name[48];
        std::snprintf(name, sizeof name, "/%016llx-%zu.blk",
                      (unsigned long long)fnv1a(std::string(data.begin(), data.end())), data.size());
        key = g_cache_dir + name;
        std::vector<uint8_t> cached;
        // A cache file is used only if unpacking it gives back exactly the input. A stale or
        // damaged block is compressed again and overwritten.
        if (zel::common::read_whole_file(key, cached)) {
            // A cache entry is trusted only when it expands to the same bytes.
            std::vector<uint8_t> check(data.size());
            if (zel::core::unpak_block(cached.data(), cached.size(), check.data(), check.size()) ==
                    int32_t(data.size()) &&
                check == data)
                return cached;
        }
    }
    std::vector<uint8_t> block = compress_block(data.data(), data.size());
    // A failed cache write is ignored; the block is still returned.
    if (!key.empty()) zel::common::write_whole_file(key, block.data(), block.size());
    return block;
}

bool expand_block(const uint8_t* data, size_t size, std::vector<uint8_t>& out, std::string& error) {
    if (size < 4) {
        error = "shorter than a compressed block";
        return false;
    }
    // The first four bytes give the expanded size.
    uint32_t expected = zel::common::rd32(data);
    // Sizes above 16 MiB are refused before any memory is allocated for them.
    if (expected > 16u * 1024 * 1024) {
        error = "claims " + std::to_string(expected) + " bytes expanded";
        return false;
    }
    // For example, a header of 64000 allocates 64000 zero bytes, and unpak_block must then report
    // exactly 64000.
    out.assign(expected, 0);
    int32_t got = zel::core::unpak_block(data, size, out.data(), out.size());
    if (got != int32_t(expected)) {
        error = "expands to " + std::to_string(got) + " bytes, not " + std::to_string(expected);
        return false;
    }
    return true;
}

// ---- sprites ---------------------------------------------------------------------------

bool encode_sprite_folder(const std::string& folder, const Palette& palette, std::vector<uint8_t>& out,
                          std::string& error) {
    auto frames = numbered(folder, ".png", false);
    std::vector<std::vector<uint8_t>> sprites;
    int expect = 0;
    for (const auto& [m, path] : frames) {
        // Frames must run 000, 001, and so on without gaps. With 000, 001 and 003, the error names
        // 002 as missing.
        if (m != expect) {
            error = folder + ": frame " + entry_name(expect) + ".png is missing (frames are numbered from 000)";
            return false;
        }
        expect++;
        IndexedImage image;
        std::vector<uint8_t> bytes;
        if (!read_png_indices(path, &palette, image, error) || !encode_sprite(image, bytes, error)) {
            error = joined({path, ": ", error});
            return false;
        }
        sprites.push_back(bytes);
    }
    if (!build_sprite_set(sprites, out, error)) {
        error = folder + ": " + error;
        return false;
    }
    return true;
}

bool decode_sprite_folder(const std::string& folder, const uint8_t* data, size_t size, const Palette& palette,
                          std::string& error) {
    std::vector<std::vector<uint8_t>> sprites;
    // Every frame is decoded before any file is written, so a bad frame fails without touching the
    // folder.
    if (!split_sprite_set(data, size, sprites, error)) return false;
    std::vector<IndexedImage> images(sprites.size());
    for (size_t m = 0; m < sprites.size(); m++) {
        if (!decode_sprite(sprites[m].data(), sprites[m].size(), images[m], error)) {
            error = joined({"frame ", std::to_string(m), ": ", error});
            return false;
        }
    }
    make_dirs(folder);
    for (size_t m = 0; m < images.size(); m++)
        if (!write_indexed_png(folder + "/" + entry_name(int(m)) + ".png", images[m], palette, error)) return false;
    return true;
}

// ---- animations ----------------------------------------------------------------------------

bool animation_deltas(const std::string& folder, const Palette& palette, std::vector<std::vector<uint8_t>>& deltas,
                      std::string& error) {
    // An animation folder holds either raw .delta files, which are used as they are, or full
    // 320x200 PNG screens, which are turned into deltas here.
    auto delta_files = numbered(folder, ".delta", false), screens = numbered(folder, ".png", false);
    if (!delta_files.empty() && !screens.empty()) {
        error =
            folder + ": holds both frame deltas (.delta) and screens (.png); an animation is made of one or the other";
        return false;
    }
    const bool from_screens = !screens.empty();
    const char* suffix = from_screens ? ".png" : ".delta";
    std::vector<uint8_t> before;
    int expect = 0;
    for (const auto& [m, file] : from_screens ? screens : delta_files) {
        if (m != expect) {
            error = folder + ": frame " + entry_name(expect) + suffix + " is missing (frames are numbered from 000)";
            return false;
        }
        expect++;
        // Delta files are taken byte for byte; only screens are checked for size and diffed.
        if (!from_screens) {
            std::vector<uint8_t> delta;
            if (!zel::common::read_whole_file(file, delta)) {
                error = file + ": cannot be read";
                return false;
            }
            deltas.push_back(delta);
            continue;
        }
        IndexedImage screen;
        if (!read_png_indices(file, &palette, screen, error)) return false;
        if (screen.width != zel::core::kScreenW || screen.height != zel::core::kScreenH) {
            error = file + ": an animation frame is a 320x200 screen, not " + std::to_string(screen.width) + "x" +
                    std::to_string(screen.height);
            return false;
        }
        // The first frame draws the whole screen: it is made against a
        // screen that differs from it everywhere.
        if (before.empty())
            for (uint8_t p : screen.pixels) before.push_back(uint8_t(~p));
        // Each delta encodes the change from the previous screen, so screens must be processed in
        // frame order.
        deltas.push_back(encode_delta(before.data(), screen.pixels.data()));
        // The next screen is diffed against this one.
        before = screen.pixels;
    }
    return true;
}

// Says whether an animation folder is made from screens rather than stored deltas.
bool animation_from_screens(const std::string& folder) { return !numbered(folder, ".png", false).empty(); }

// ---- entries -----------------------------------------------------------------------------

namespace {

// The night palette beside the day one; the day one when there is none.
std::string night_palette(const std::string& src, const MediaSpec& spec, int n, const std::string& day) {
    // Without a night file, the day file fills both halves of the entry.
    std::string night = src + "/" + spec.folder + "/" + entry_name(n) + "-night.gpl";
    struct stat st;
    return stat(night.c_str(), &st) != 0 ? day : night;
}

// The plain form is the 64000 index bytes of the image, as the pixels are laid out.
bool encode_picture(const std::string& path, const Palette& palette, std::vector<uint8_t>& plain, std::string& error) {
    IndexedImage image;
    if (!read_png_indices(path, &palette, image, error)) return false;
    if (image.width != 320 || image.height != 200) {
        error = path + ": a full-screen picture is 320x200, not " + std::to_string(image.width) + "x" +
                std::to_string(image.height);
        return false;
    }
    plain = image.pixels;
    return true;
}

// The entry is 1536 bytes: the day palette in bytes 0-767 and the night palette in bytes 768-1535.
bool encode_palette(const std::string& day, const std::string& night, std::vector<uint8_t>& plain, std::string& error) {
    plain.assign(1536, 0);
    for (int half = 0; half < 2; half++) {
        std::string text;
        Palette p;
        const std::string& file = half ? night : day;
        // read_file sets no message, so an empty error means the file itself could not be read.
        if (!read_file(file, text) || !parse_gpl(text, p, error)) {
            error = joined({file, ": ", error.empty() ? "cannot be read" : error});
            return false;
        }
        palette_to_game(p, plain.data() + 768 * half);
    }
    return true;
}

// An animation's frames, each a compressed delta, ended by an empty one.
bool encode_animation(const std::string& path, const Palette& palette, std::vector<uint8_t>& out, std::string& error) {
    // Frame order and gaps are checked inside animation_deltas.
    std::vector<std::vector<uint8_t>> deltas;
    if (!animation_deltas(path, palette, deltas, error)) return false;
    std::vector<std::vector<uint8_t>> blocks;
    blocks.reserve(deltas.size() + 1);
    for (const auto& d : deltas) blocks.push_back(compress_cached(d));
    // The game plays frames until one whose size is below 1.
    blocks.emplace_back();
    // The frames become an inner archive. Animations are not compressed as a whole (their spec
    // says so), only frame by frame.
    out = zel::common::mkf_build(blocks);
    return true;
}

bool encode_map(const std::string& path, std::vector<uint8_t>& plain, std::string& error) {
    std::string text;
    if (!read_file(path, text)) {
        error = path + ": cannot be read";
        return false;
    }
    if (!tmx_to_map(text, plain, error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}

// The entry's bytes before compression.
bool encode_plain(const std::string& path, const MediaSpec& spec, const Palette& palette, std::vector<uint8_t>& plain,
                  std::string& error) {
    // Palettes and animations are built in encode_media itself. Any other form falls to default
    // and fails without a message.
    switch (spec.form) {
    case Form::Picture: return encode_picture(path, palette, plain, error);
    case Form::Sprite: {
        IndexedImage image;
        if (!read_png_indices(path, &palette, image, error) || !encode_sprite(image, plain, error)) {
            error = path + ": " + error;
            return false;
        }
        return true;
    }
    case Form::SpriteSet: return encode_sprite_folder(path, palette, plain, error);
    case Form::Wave:
        if (!zel::common::read_whole_file(path, plain)) {
            error = path + ": cannot be read";
            return false;
        }
        return true;
    case Form::Map: return encode_map(path, plain, error);
    case Form::Tiles:
        if (!tiled_to_tileset(path, &palette, plain, error)) {
            error = path + ": " + error;
            return false;
        }
        return true;
    default: return false;
    }
}

}  // namespace

bool encode_media(const std::string& src, const MediaSpec& spec, int n, const Palette& palette,
                  std::vector<uint8_t>& out, std::string& error) {
    std::string path = media_source(src, spec, n);
    // The animation archive is returned as it is built, with no outer compression.
    if (spec.form == Form::Animation) return encode_animation(path, palette, out, error);
    std::vector<uint8_t> plain;
    bool encoded = spec.form == Form::Palette ? encode_palette(path, night_palette(src, spec, n, path), plain, error)
                                              : encode_plain(path, spec, palette, plain, error);
    if (!encoded) return false;
    // Compressed forms become one block through the cache; the others are stored plain.
    out = spec.compressed ? compress_cached(plain) : plain;
    return true;
}

namespace {

bool decode_palette(const std::string& dir, const MediaSpec& spec, int n, const std::string& path,
                    const std::vector<uint8_t>& plain, std::string& error) {
    if (plain.size() != 1536) {
        error = "holds " + std::to_string(plain.size()) + " bytes, not a day and a night palette";
        return false;
    }
    // Each half is written with its own title, for example "003 day" and "003 night".
    std::string day = format_gpl(palette_from_game(plain.data()), entry_name(n) + " day");
    std::string night = format_gpl(palette_from_game(plain.data() + 768), entry_name(n) + " night");
    return write_file_if_changed(path, day) &&
           write_file_if_changed(dir + "/" + spec.folder + "/" + entry_name(n) + "-night.gpl", night);
}

// Frames up to the first empty one, which ends the animation; an animation
// without one (the game would play on into its data) gets one when it is
// built again, and keeps its stored bytes in .originals until then.
bool decode_animation(const std::string& path, const std::vector<uint8_t>& plain, std::string& error) {
    // The entry itself is an archive whose entries are the compressed frames.
    zel::common::MkfView inner{plain.data(), plain.size()};
    size_t count = inner.count();
    // No entries at all means the data is not a frame archive.
    if (count == 0) {
        error = "is not an archive of frames";
        return false;
    }
    std::vector<std::vector<uint8_t>> deltas;
    for (size_t m = 0; m < count; m++) {
        const uint8_t* p;
        size_t len;
        std::vector<uint8_t> delta;
        if (!inner.entry(m, p, len, &error)) {
            error = joined({"frame ", std::to_string(m), ": ", error});
            return false;
        }
        // An empty frame ends the animation, and anything after it is dropped.
        if (len == 0) break;
        if (!expand_block(p, len, delta, error)) {
            error = joined({"frame ", std::to_string(m), ": ", error});
            return false;
        }
        deltas.push_back(delta);
    }
    // Frames are written as their expanded .delta bytes, not as screens, so encoding them again
    // needs no palette.
    make_dirs(path);
    for (size_t m = 0; m < deltas.size(); m++)
        if (!zel::common::write_whole_file(joined({path, "/", entry_name(int(m)), ".delta"}), deltas[m].data(),
                                           deltas[m].size()))
            return false;
    return true;
}

}  // namespace

bool decode_media(const std::string& dir, const MediaSpec& spec, int n, const uint8_t* data, size_t size,
                  const Palette& palette, std::string& error) {
    std::vector<uint8_t> plain;
    // Compressed entries are expanded first, so every form below works on the plain bytes.
    if (spec.compressed) {
        if (!expand_block(data, size, plain, error)) return false;
    } else {
        plain.assign(data, data + size);
    }
    std::string path = media_source(dir, spec, n);
    make_dirs(dir + "/" + spec.folder);
    switch (spec.form) {
    case Form::Picture: {
        // 64000 bytes is one byte per pixel of a 320x200 screen.
        if (plain.size() != 64000) {
            error = "holds " + std::to_string(plain.size()) + " bytes, not a 320x200 picture";
            return false;
        }
        IndexedImage image{320, 200, plain};
        return write_indexed_png(path, image, palette, error, false);
    }
    case Form::Sprite: {
        IndexedImage image;
        if (!decode_sprite(plain.data(), plain.size(), image, error)) return false;
        return write_indexed_png(path, image, palette, error);
    }
    // A sprite set becomes a folder of numbered PNG frames.
    case Form::SpriteSet: return decode_sprite_folder(path, plain.data(), plain.size(), palette, error);
    case Form::Palette: return decode_palette(dir, spec, n, path, plain, error);
    case Form::Wave: return write_file_if_changed(path, std::string(plain.begin(), plain.end()));
    case Form::Animation: return decode_animation(path, plain, error);
    case Form::Map: {
        std::string tmx;
        // The map refers to the tile set with the same number, ../tiles/NNN.tsx, which GOP.MKF
        // entry NNN provides.
        if (!map_to_tmx(plain.data(), plain.size(), "../tiles/" + entry_name(n) + ".tsx", tmx, error)) return false;
        make_dirs(dir + "/tiles");
        // The flags tile set is written into the tiles folder as well, and the map is written only
        // after it.
        return write_flags_tileset(dir + "/tiles", error) && write_file_if_changed(path, tmx);
    }
    case Form::Tiles:
        // A tile set writes into the tiles folder under its entry number; its image folder is the
        // companion that media_hash covers.
        return tileset_to_tiled(plain.data(), plain.size(), palette, dir + "/" + spec.folder, entry_name(n), error);
    }
    // Reached only for a form that no case handles; it fails without a message.
    return false;
}

// The hash of the main source file or folder.
uint64_t media_hash(const std::string& src, const MediaSpec& spec, int n) {
    uint64_t h = hash_path(media_source(src, spec, n));
    std::string companion;
    if (spec.form == Form::Palette) companion = src + "/" + spec.folder + "/" + entry_name(n) + "-night.gpl";
    if (spec.form == Form::Tiles) companion = src + "/" + spec.folder + "/" + entry_name(n);
    // A companion's hash is folded in, so editing a night palette or a tile image changes the
    // result. For example, day-file hash h1 and night-file hash h2 give fnv1a("h1/h2").
    if (!companion.empty()) h = fnv1a(std::to_string(h) + "/" + std::to_string(hash_path(companion)));
    return h;
}

}  // namespace zel::tools::gsrc
