// The demo's art and sound as the build compiles them: every figure, effect,
// picture, tune and sound the adventure's tables and scripts use by number
// is there and decodes.
#include "game_fixture.h"

#include <algorithm>
#include <cstring>

#include "common/common.h"
#include "engine/core/core.h"
#include "game/shell/shell.h"
#include "tools/sprite_codec.h"

#ifdef ZEL_DEMO_GAME

namespace {

// The entry of an archive of the built demo, unpacked when it is stored
// compressed; empty when it is missing or empty.
std::vector<uint8_t> demo_entry(const char* archive, size_t n, bool compressed) {
    std::string bytes = read_text(fs::path(ZEL_DEMO_GAME) / archive);
    zel::common::MkfView mkf{reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()};
    const uint8_t* p;
    size_t len;
    if (n >= mkf.count() || !mkf.entry(n, p, len) || len == 0) return {};
    if (!compressed) return std::vector<uint8_t>(p, p + len);
    if (len < 4) return {};
    std::vector<uint8_t> set(zel::common::rd32(p), 0);
    if (zel::core::unpak_block(p, len, set.data(), set.size()) != int32_t(set.size())) return {};
    return set;
}

// The frames of a sprite set, each decoded; empty when one does not decode.
std::vector<zel::tools::IndexedImage> decode_set(const std::vector<uint8_t>& set) {
    if (set.size() < 2) return {};
    std::vector<int16_t> words(set.size() / 2);
    std::memcpy(words.data(), set.data(), 2 * words.size());
    int frames = zel::game::set_frame_count(words.data(), int32_t(words.size()));
    std::vector<zel::tools::IndexedImage> out;
    for (int i = 0; i < frames; i++) {
        size_t at = 2 * size_t(uint16_t(words[size_t(i)]));
        zel::tools::IndexedImage image;
        std::string error;
        if (at >= set.size() || !zel::tools::decode_sprite(set.data() + at, set.size() - at, image, error)) return {};
        out.push_back(image);
    }
    return out;
}

bool has_opaque_pixel(const zel::tools::IndexedImage& image) {
    return std::any_of(image.pixels.begin(), image.pixels.end(), [](uint8_t p) { return p != 255; });
}

}  // namespace

TEST(DemoAssets, EveryNumberedFigureAndEffectIsBuiltAndDecodes) {
    struct Range {
        const char* archive;
        int first, last;
        int min_frames;
        bool every_frame_drawn;  // effects may open or close on an empty frame
    } ranges[] = {
        {"ABC.MKF", 0, 11, 5, true},    // enemies: three idle frames and two attack frames at least
        {"FIRE.MKF", 0, 11, 6, false},  // magic effects
        {"MGO.MKF", 10, 11, 12, true},  // the hermit and the castle ghost walk
        {"MGO.MKF", 12, 12, 4, true},   // the save crystal glows
        {"MGO.MKF", 13, 13, 2, true},   // the door, closed and open
        {"MGO.MKF", 20, 29, 2, true},   // enemies waiting on the maps
        {"MGO.MKF", 35, 35, 2, true},
    };
    for (const Range& r : ranges)
        for (int n = r.first; n <= r.last; n++) {
            std::vector<zel::tools::IndexedImage> frames = decode_set(demo_entry(r.archive, size_t(n), true));
            EXPECT_GE(int(frames.size()), r.min_frames) << r.archive << " entry " << n;
            size_t drawn = size_t(std::count_if(frames.begin(), frames.end(), has_opaque_pixel));
            if (r.every_frame_drawn)
                EXPECT_EQ(drawn, frames.size()) << r.archive << " entry " << n << " has an empty frame";
            else EXPECT_GT(drawn, 0u) << r.archive << " entry " << n << " is all empty";
        }
    // Item pictures are single sprites, 32 x 32.
    for (size_t n = 1; n <= 19; n++) {
        std::vector<uint8_t> bytes = demo_entry("BALL.MKF", n, false);
        zel::tools::IndexedImage image;
        std::string error;
        ASSERT_TRUE(zel::tools::decode_sprite(bytes.data(), bytes.size(), image, error))
            << "item " << n << ": " << error;
        EXPECT_EQ(image.width, 32) << "item " << n;
        EXPECT_EQ(image.height, 32) << "item " << n;
        EXPECT_TRUE(has_opaque_pixel(image)) << "item " << n;
    }
}

// A tune is a MIDI file; a sound effect a wave that is heard and not
// clipped.
TEST(DemoAssets, EveryTuneAndSoundEffectIsBuilt) {
    for (int n : {1, 2, 4, 5, 6, 7, 8, 9, 10}) {
        char name[16];
        std::snprintf(name, sizeof name, "%03d.MID", n);
        std::string smf = read_text(fs::path(ZEL_DEMO_GAME) / "MUSICS" / name);
        EXPECT_EQ(smf.substr(0, 4), "MThd") << name;
    }
    for (size_t n : {27, 28, 29, 30, 45, 47, 61, 80, 81, 82, 83, 84, 85, 86, 87, 212}) {
        std::vector<uint8_t> wave = demo_entry("sounds.mkf", n, false);
        ASSERT_GT(wave.size(), zel::common::kWaveHeaderBytes) << "sound " << n;
        EXPECT_EQ(std::memcmp(wave.data(), "RIFF", 4), 0) << "sound " << n;
        int peak = 0;
        for (size_t i = zel::common::kWaveHeaderBytes; i + 1 < wave.size(); i += 2)
            peak = std::max(peak, std::abs(int(int16_t(zel::common::rd16(wave.data() + i)))));
        EXPECT_GT(peak, 3000) << "sound " << n << " is nearly silent";
        EXPECT_LT(peak, 32000) << "sound " << n << " clips";
    }
}

#endif  // ZEL_DEMO_GAME
