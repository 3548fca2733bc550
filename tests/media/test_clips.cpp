// Video clips: where they are found, where they are shown, how long they
// last, and when a key ends them.
#include <png.h>

#include <algorithm>
#include <cmath>

#include "engine/platform/media_write.h"
#include "engine/platform/platform_internal.h"
#include "engine/platform/testing.h"
#include "media_fixture.h"

namespace {

// Clip i's pictures are one colour each, a different one every picture.
uint32_t colour_of(int clip, int picture) {
    // Alpha is always full and blue fixed at 0x80. Red is 40 × clip and green 8 × picture, each
    // wrapped to a byte: clip 2, picture 24 gives red 80, green 192.
    return 0xFF000000u | uint32_t((40 * clip) & 255) << 16 | uint32_t((8 * picture) & 255) << 8 | 0x80u;
}

// A clip of `pictures` pictures at `fps`, with a tone as its sound.
void make_clip(const fs::path& path, int clip, int pictures, int fps = 10, int w = 64, int h = 40, bool sound = true) {
    fs::create_directories(path.parent_path());
    std::string error;
    zel::platform::ClipWriter* cw = zel::platform::clip_writer_open(path.string(), w, h, fps, sound, error);
    ASSERT_NE(cw, nullptr) << error;
    std::vector<uint32_t> picture(size_t(w) * size_t(h));
    // One picture's worth of sound at the given rate, as interleaved stereo pairs. At 10 fps that
    // is kAudioRate / 10 frames.
    std::vector<int16_t> tone(size_t(zel::platform::kAudioRate / fps) * 2);
    for (int p = 0; p < pictures; p++) {
        std::fill(picture.begin(), picture.end(), colour_of(clip, p));
        ASSERT_TRUE(zel::platform::clip_writer_picture(cw, picture.data()));
        for (size_t i = 0; i < tone.size() / 2; i++)
            tone[2 * i] = tone[2 * i + 1] = int16_t(10000 * std::sin(double(i) * 0.06));
        if (sound) {
            // The tone is written once per picture, so the sound lasts as long as the pictures.
            ASSERT_TRUE(zel::platform::clip_writer_sound(cw, tone.data(), tone.size() / 2));
        }
    }
    // The clip is only complete after finish. A failure reports its reason through error.
    ASSERT_TRUE(zel::platform::clip_writer_finish(cw, error)) << error;
}

// A decoded PNG as packed RGB bytes. at() returns 0xRRGGBB with no alpha, so it is compared with
// colour_of through near(), which ignores the top byte.
struct Picture {
    int w = 0, h = 0;
    std::vector<uint8_t> rgb;
    uint32_t at(int x, int y) const {
        const uint8_t* p = rgb.data() + 3 * (size_t(y) * size_t(w) + size_t(x));
        return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
    }
};

Picture read_picture(const fs::path& path) {
    Picture pic;
    png_image image = {};
    image.version = PNG_IMAGE_VERSION;
    // On any read failure an empty Picture with width 0 comes back, so size assertions catch it.
    if (!png_image_begin_read_from_file(&image, path.c_str())) return pic;
    image.format = PNG_FORMAT_RGB;
    pic.w = int(image.width);
    pic.h = int(image.height);
    pic.rgb.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pic.rgb.data(), 0, nullptr)) pic = Picture();
    return pic;
}

std::vector<fs::path> captured() {
    std::vector<fs::path> out;
    if (fs::exists(MediaTest::frames_dir()))
        for (auto& e : fs::directory_iterator(MediaTest::frames_dir())) out.push_back(e.path());
    // Capture files are sorted by name, and the tests take that order as the order the pictures
    // were shown.
    std::sort(out.begin(), out.end());
    return out;
}

// A tolerance of 12 per colour channel absorbs the loss from encoding the clip and scaling it.
bool near(uint32_t a, uint32_t b) {
    for (int s = 0; s < 24; s += 8)
        if (std::abs(int((a >> s) & 255) - int((b >> s) & 255)) > 12) return false;
    return true;
}

class Clips : public MediaTest {
  protected:
    void SetUp() override {
        // An empty 1.avi makes the disc folder count as the game disc for every clip test.
        write(disc_ / "1.avi", {});
        zel::platform::set_display_mode_setting(-1);
        zel::engine::g_clip_polls = 0;  // a clip's first poll comes 101 ticks after its start
        // Turns off any key script left by an earlier test.
        zel_host_keys(nullptr);
        commands();
    }
    // Plays a clip and returns the ticks it took.
    static uint64_t play(int clip, int unskippable, const std::string& keys = "") {
        if (!keys.empty()) {
            write(work_ / "keys.txt", std::vector<uint8_t>(keys.begin(), keys.end()));
            EXPECT_EQ(zel_host_keys((work_ / "keys.txt").c_str()), 0) << zel_host_error();
        }
        uint64_t start = zel::platform::clock_ms();
        PlayAvi(form_, clip, unskippable);
        // Elapsed milliseconds divided by ten gives ticks, so 303 means 3.03 s.
        return (zel::platform::clock_ms() - start) / 10;
    }
};

}  // namespace

fs::path MediaTest::frames_dir() { return frames_; }

TEST_F(Clips, EveryPictureIsShownInTheClipRectangleWithItsSound) {
    make_clip(disc_ / "2.avi", 2, 25);  // two and a half seconds
    size_t before = captured().size();
    size_t heard = heard_bytes();
    uint64_t took = play(2, 0);
    auto pictures = captured();
    // The screen turned black, the 25 pictures, the game's screen back.
    ASSERT_EQ(pictures.size() - before, 27u);
    // Skips the black screen, so before now indexes the clip's first picture and before + 24 its
    // last.
    before++;
    // Ends at the first poll after its end: 3.03 s.
    EXPECT_EQ(took, 303u);
    EXPECT_GT(peak_since(heard), 5000);
    Picture first = read_picture(pictures[before]), last = read_picture(pictures[before + 24]);
    ASSERT_EQ(first.w, 320);
    ASSERT_EQ(first.h, 200);
    // 288 x 180 at (16, 10), black around it.
    EXPECT_TRUE(near(first.at(16, 10), colour_of(2, 0)));
    EXPECT_TRUE(near(first.at(303, 189), colour_of(2, 0)));
    for (auto [x, y] : {std::pair{15, 10}, {16, 9}, {304, 189}, {303, 190}, {0, 0}, {319, 199}})
        EXPECT_EQ(first.at(x, y), 0u) << x << "," << y;
    EXPECT_TRUE(near(last.at(160, 100), colour_of(2, 24)));
    std::string sent = commands();
    EXPECT_NE(sent.find("open avivideo!" + (disc_ / "2.avi").string() + " alias avi\nwindow avi handle "),
              std::string::npos)
        << sent;
    EXPECT_NE(sent.find("put avi destination at 16 10 288 180\nplay avi window from 0\n"), std::string::npos);
    EXPECT_NE(sent.find("stop avi wait\nclose avi wait\n"), std::string::npos);
    // The display and the sound output are back.
    EXPECT_TRUE(zel::engine::g_display.surfaces);
    // InitDSound succeeding again shows the sound output was handed back after the clip.
    EXPECT_EQ(InitDSound(form_), 0);
}

TEST_F(Clips, AtSixFortyByFourEightyTheClipIsDoubled) {
    make_clip(disc_ / "5.avi", 5, 3);
    // At 640 × 480 the clip rectangle doubles: 576 × 360 at (32, 60), ending at pixel (607, 419).
    zel::platform::set_display_mode_setting(2);  // only 640 x 480 is accepted
    size_t before = captured().size();
    play(5, 0);
    auto pictures = captured();
    ASSERT_GT(pictures.size(), before + 1);
    // The picture after the black screen is the clip's first.
    Picture p = read_picture(pictures[before + 1]);
    ASSERT_EQ(p.w, 640);
    ASSERT_EQ(p.h, 480);
    EXPECT_TRUE(near(p.at(32, 60), colour_of(5, 0)));
    EXPECT_TRUE(near(p.at(607, 419), colour_of(5, 0)));
    EXPECT_EQ(p.at(31, 60), 0u);
    EXPECT_EQ(p.at(32, 59), 0u);
    EXPECT_EQ(p.at(608, 419), 0u);
    EXPECT_EQ(p.at(607, 420), 0u);
    EXPECT_NE(commands().find("put avi destination at 32 60 576 360"), std::string::npos);
}

TEST_F(Clips, TheCurrentFolderComesBeforeTheDisc) {
    make_clip(disc_ / "3.avi", 3, 2);
    // The copy in the current folder has an upper-case name and clip 6's colours, so it is found
    // regardless of case and preferred over the disc's 3.avi.
    make_clip(work_ / "game" / "3.AVI", 6, 2);
    size_t before = captured().size();
    play(3, 0);
    EXPECT_TRUE(near(read_picture(captured()[before + 1]).at(160, 100), colour_of(6, 0)));
    // The current-folder clip is opened by its relative name.
    EXPECT_NE(commands().find("open avivideo!3.AVI alias avi"), std::string::npos);
    fs::remove(work_ / "game" / "3.AVI");
    before = captured().size();
    play(3, 0);
    // Once the current-folder copy is gone, the disc's own clip 3 is shown.
    EXPECT_TRUE(near(read_picture(captured()[before + 1]).at(160, 100), colour_of(3, 0)));
}

TEST_F(Clips, KeysEndASkippableClipOnlyAfterTheFirstPoll) {
    make_clip(disc_ / "4.avi", 4, 28);  // 2.8 seconds
    struct Case {
        const char* name;
        int unskippable;
        const char* keys;
        uint64_t ticks;
    } cases[] = {
        {"no key", 0, "", 303},
        {"a key before the first poll", 0, "t50 tap Space\n", 303},
        {"a key after it", 0, "t150 tap Space\n", 150},
        {"a key held from before", 0, "t50 down Space\n", 303},
        {"unskippable", 1, "t150 tap Space\nt200 tap Escape\nt250 tap Return\n", 303},
        {"unskippable, negative flag", -5, "t150 tap Space\n", 303},
        {"the flag is 16 bits", 0x10000, "t150 tap Space\n", 150},
    };
    for (const auto& c : cases) {
        zel::engine::g_clip_polls = 0;
        zel_host_keys(nullptr);
        EXPECT_EQ(play(4, c.unskippable, c.keys), c.ticks) << c.name;
        // Clears injected key state so a key held in one case does not carry into the next.
        zel::platform::keyboard_inject(nullptr);
    }
}

TEST_F(Clips, MissingAndDamagedClipsReturnAsIfPlayed) {
    make_clip(disc_ / "7.avi", 7, 10);
    std::vector<uint8_t> good;
    zel::common::read_whole_file((disc_ / "7.avi").string(), good);
    std::vector<uint8_t> cut(good.begin(), good.begin() + long(good.size() / 2));
    std::vector<uint8_t> flipped = good;
    // Flips every 97th byte from offset 300 onward, damaging data past the start of the file.
    for (size_t i = 300; i < flipped.size(); i += 97) flipped[i] ^= 0x5A;
    write(disc_ / "8.avi", cut);
    write(disc_ / "9.avi", flipped);
    write(disc_ / "10.avi", std::vector<uint8_t>(5000, 0x41));
    write(disc_ / "11.avi", tone_wave(0.5, 440));  // sound alone is no clip
    // 12 has no file and -1 is not a clip number. Each case must return within two polls and give
    // the display and sound back.
    for (int clip : {8, 9, 10, 11, 12, -1}) {
        uint64_t took = play(clip, 1);
        EXPECT_LE(took, 202u) << clip;
        EXPECT_TRUE(zel::engine::g_display.surfaces) << clip;
        EXPECT_EQ(InitDSound(form_), 0) << clip;
    }
}

TEST_F(Clips, ClosingTheWindowEndsTheClipAndIsKeptForTheGame) {
    make_clip(disc_ / "13.avi", 13, 30);
    // Closing the window ends even an unskippable clip at once, at 40 ticks.
    uint64_t took = play(13, 1, "t40 close\n");
    EXPECT_EQ(took, 40u);
    // The close request is still reported to the next pump, so the game sees it too.
    EXPECT_TRUE(zel_form_pump(form_, 0) & ZEL_FORM_CLOSE);
}
