// The port's own words in English and Simplified Chinese (chosen by the
// locale, even one this machine has not generated, or by the setting
// `language`), and dialogs read aloud into the captured sound (`speech`).
#include "game_fixture.h"
#include "demo_copy.h"

#include <algorithm>

#include "game/core/state.h"
#include "game/shell/shell.h"

namespace {

struct Output {
    int status = -1;
    std::string text;  // stdout and stderr together
};

// Runs a program of the build with the environment given before it (its own
// settings folder, so that no zel.ini of the machine takes part).
Output run_program(const std::string& environment, const std::string& program, const std::string& args,
                   const fs::path& config) {
    std::string cmd = "env -u LANGUAGE -u LC_ALL -u LC_MESSAGES -u LANG XDG_CONFIG_HOME='" + config.string() + "' " +
                      environment + " '" + ZEL_BIN_DIR + "/" + program + "' " + args + " 2>&1";
    Output out;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return out;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.text.append(buf, n);
    int s = pclose(p);
    out.status = WIFEXITED(s) ? WEXITSTATUS(s) : -1;
    return out;
}

const char kChineseUsage[] = "用法：zel [选项]";
const char kEnglishUsage[] = "usage: zel [OPTIONS]";

TEST(Words, HelpFollowsTheLocaleAndTheLanguageSetting) {
    TempFolder config(false);
    const struct {
        const char* environment;
        const char* args;
        const char* ini;  // zel.ini's text, or null for none
        bool chinese;
    } cases[] = {
        {"LANG=zh_CN.UTF-8", "--help", nullptr, true},
        {"LC_ALL=zh_CN.UTF-8", "--help", nullptr, true},
        {"LANG=en_GB.UTF-8 LC_MESSAGES=zh_CN", "--help", nullptr, true},
        {"LANG=C", "--help", nullptr, false},
        {"LANG=en_US.UTF-8", "--help", nullptr, false},
        {"", "--help", nullptr, false},
        {"LANG=zh_TW.UTF-8", "--help", nullptr, false},  // no Traditional catalogue: English
        {"LANG=C", "--language zh_CN --help", nullptr, true},
        {"LANG=C", "--help --language=zh_CN", nullptr, true},
        {"LANG=zh_CN.UTF-8", "--language en --help", nullptr, false},
        {"LANG=C", "--help", "language = zh_CN\n", true},
        {"LANG=zh_CN.UTF-8", "--help", "language = en\n", false},
        {"LANG=zh_CN.UTF-8", "--language auto --help", "language = en\n", true},
        {"LANG=zh_CN.UTF-8", "--help", "language = klingon\n", true},  // a wrong value: the locale's
    };
    for (const auto& c : cases) {
        fs::remove_all(config.dir / "zel");
        if (c.ini) {
            fs::create_directories(config.dir / "zel");
            config.write("zel/zel.ini", c.ini);
        }
        Output out = run_program(c.environment, "zel", c.args, config.dir);
        std::string label =
            std::string(c.environment) + " zel " + c.args + (c.ini ? std::string(" with ") + c.ini : "");
        EXPECT_EQ(out.status, 0) << label << out.text;
        EXPECT_EQ(out.text.rfind(c.chinese ? kChineseUsage : kEnglishUsage, 0), 0u) << label << "\n" << out.text;
        if (!c.chinese) continue;
        // The option lines keep their names, so that the man page still matches.
        EXPECT_NE(out.text.find("  --data DIR         游戏文件夹\n"), std::string::npos) << out.text;
        EXPECT_NE(out.text.find("退出状态："), std::string::npos) << out.text;
        EXPECT_EQ(out.text.find("Key scripts:"), std::string::npos) << out.text;
    }
}

TEST(Words, WrongCommandLinesAndSettingsAreToldInChinese) {
    TempFolder config(false);
    const struct {
        const char* args;
        const char* expected;
        int status;
    } cases[] = {
        {"--no-such-option", "zel: 未知选项 --no-such-option（参见 zel --help）\n", 2},
        {"--keys", "zel: --keys 需要一个值（参见 zel --help）\n", 2},
        {"--headless=1", "zel: --headless 不带值（参见 zel --help）\n", 2},
        {"--mode 7", "zel: mode 必须为 0、1 或 2\n", 2},
        {"--speech maybe", "zel: speech 必须为 0 或 1\n", 2},
        {"--language fr", "zel: language 必须为 auto、en 或 zh_CN\n", 2},
        {"--frames many", "zel: --frames 需要一个数字，而不是“many”\n", 2},
    };
    for (const auto& c : cases) {
        Output out = run_program("LANG=zh_CN.UTF-8", "zel", c.args, config.dir);
        EXPECT_EQ(out.status, c.status) << c.args;
        EXPECT_EQ(out.text, c.expected) << c.args;
    }
    // The same in English under the C locale.
    Output out = run_program("LANG=C", "zel", "--no-such-option", config.dir);
    EXPECT_EQ(out.text, "zel: unknown option --no-such-option (see zel --help)\n");
    // A line of zel.ini that is refused, and the hint that names --data and --demo.
    fs::create_directories(config.dir / "zel");
    config.write("zel/zel.ini", "colour = blue\n");
    TempFolder empty(false);
    out = run_program("LANG=zh_CN.UTF-8", "zel",
                      "--headless --disc '" + stub_disc() + "' --data '" + empty.dir.string() + "'", config.dir);
    EXPECT_EQ(out.status, 1);
    EXPECT_NE(out.text.find("zel.ini:1: 未知的设置项“colour”（已忽略）"), std::string::npos) << out.text;
    EXPECT_NE(out.text.find("中没有游戏"), std::string::npos) << out.text;
    EXPECT_NE(out.text.find("请用 --data DIR 指定游戏文件夹，或用 --demo 运行演示游戏"), std::string::npos) << out.text;
}

TEST(Words, TheOtherProgramsSpeakChineseToo) {
    TempFolder config(false);
    const struct {
        const char* program;
        const char* args;
        const char* expected;
    } cases[] = {
        {"zeltool", "--help", "用法：zeltool 命令 [参数...]"},
        {"zeltool", "no-such-verb", "zeltool: 未知命令“no-such-verb”"},
        {"zel-install", "--help", "用法：zel-install [--source DIR]"},
        {"zel-install", "--unattended", "zel-install: --unattended 需要 --source 和 --target"},
        {"zel-uninstall", "--help", "用法：zel-uninstall [--yes]"},
        {"zel-uninstall", "--what", "zel-uninstall: 未知选项 --what（参见 zel-uninstall --help）"},
    };
    for (const auto& c : cases) {
        Output out = run_program("LANG=zh_CN.UTF-8", c.program, c.args, config.dir);
        EXPECT_NE(out.text.find(c.expected), std::string::npos) << c.program << " " << c.args << "\n" << out.text;
    }
}

#ifdef ZEL_DEMO_GAME

// The sound of a headless run of the demo: the title, the opening night,
// then the first dialog in the village, ended by the key at tick kDialogEnd.
constexpr int kDialogEnd = 2700;
constexpr int kTickFrames = 44100 / 100;  // stereo frames of one tick

std::vector<int16_t> play_demo(const std::string& name, const std::vector<std::string>& more, const std::string& hide,
                               std::string& err) {
    TempFolder work(false);
    work.write("keys.txt", std::string(kPastTitle) + kPastIntro);
    std::vector<std::string> args = {"--headless",
                                     "--data",
                                     ZEL_DEMO_GAME,
                                     "--seed",
                                     "5",
                                     "--frames",
                                     "200",
                                     "--keys",
                                     (work.dir / "keys.txt").string(),
                                     "--capture-audio",
                                     (work.dir / name).string()};
    args.insert(args.end(), more.begin(), more.end());
    if (!hide.empty()) setenv("ZEL_TEST_HIDE_LIBS", hide.c_str(), 1);
    RunResult r = run_zel(args, work.dir);
    unsetenv("ZEL_TEST_HIDE_LIBS");
    err = r.err;
    EXPECT_EQ(r.status, 0) << r.err;
    std::string wav = read_text(work.dir / name);
    std::vector<int16_t> samples;
    for (size_t i = 44; i + 1 < wav.size(); i += 2)
        samples.push_back(int16_t(zel::common::rd16(reinterpret_cast<const uint8_t*>(wav.data()) + i)));
    return samples;
}

// The loudest difference between two recordings over ticks [from, to).
int difference(const std::vector<int16_t>& a, const std::vector<int16_t>& b, long from, long to) {
    int most = 0;
    size_t end = std::min({a.size(), b.size(), size_t(std::max(0L, to)) * 2 * kTickFrames});
    for (size_t i = size_t(std::max(0L, from)) * 2 * kTickFrames; i < end; i++)
        most = std::max(most, std::abs(int(a[i]) - int(b[i])));
    return most;
}

TEST(Speech, TheDialogIsReadAloudWhileItShowsAndOnlyWithTheSetting) {
    std::string err_on, err_off, err_hidden;
    std::vector<int16_t> on = play_demo("on.wav", {"--speech", "1"}, "", err_on);
    std::vector<int16_t> off = play_demo("off.wav", {"--speech", "0"}, "", err_off);
    std::vector<int16_t> hidden = play_demo("hidden.wav", {"--speech", "1"}, "libespeak", err_hidden);
    ASSERT_EQ(on.size(), off.size());
    ASSERT_GT(on.size(), size_t(kDialogEnd + 100) * 2 * kTickFrames);
    // Spoken: the dialog's line while it shows (its first second and a half
    // types it), and nothing of it once the key has closed it.
    EXPECT_GT(difference(on, off, kDialogEnd - 150, kDialogEnd), 1000);
    EXPECT_EQ(difference(on, off, kDialogEnd + 5, long(on.size())), 0);
    // The title menu's item was read too, before the new game began.
    EXPECT_GT(difference(on, off, 0, 300), 1000);
    // Without espeak-ng the game says so once and plays on in silence.
    EXPECT_EQ(hidden, off);
    EXPECT_NE(err_hidden.find("espeak-ng cannot be loaded"), std::string::npos) << err_hidden;
    EXPECT_EQ(err_off.find("espeak"), std::string::npos) << err_off;
}

// The item and magic lists read the item under the cursor, cutting off
// what was being read (the last item's description) when the cursor moves,
// and stop when the list closes. A copy of the demo with a save in slot 2:
// Qiu alone (the healing and the spark magic), with herbs and a potion.
struct ListsSaved {
    TempFolder game{false};
    ListsSaved() {
        copy_demo_with_tables(game.dir);
        zel::game::globals.current_scene = 1;
        zel::game::globals.viewport_x = 96, zel::game::globals.viewport_y = 48;
        zel::game::globals.party_last = 0;
        zel::game::working.party[0].role = 1;
        std::memset(zel::game::working.inventory, 0, sizeof zel::game::working.inventory);
        zel::game::working.inventory[0] = {70, 2, 0};  // herbs
        zel::game::working.inventory[1] = {71, 1, 0};  // a potion
        zel::game::save_folder = game.dir.string();
        zel::game::save_counter = 3;
        EXPECT_EQ(zel::game::save_game(2), 0);
    }
    // The sound of a run continuing the save: the item list opens at tick
    // 600 and closes at 1000, the magic list opens at 1230 (Return chooses
    // the caster) and closes at 1500. `moves` moves the cursor right in
    // each list, at 700 and at 1330.
    std::vector<int16_t> play(const std::string& name, bool speech, bool moves) {
        std::string keys = "t300 tap Down\nt320 tap Return\nt340 tap Down\nt360 tap Return\nt600 tap E\n";
        if (moves) keys += "t700 tap Right\n";
        keys += "t1000 tap Escape\nt1200 tap F\nt1230 tap Return\n";
        if (moves) keys += "t1330 tap Right\n";
        keys += "t1500 tap Escape\nt1800 close\n";
        game.write(name + ".keys", keys);
        const fs::path wav = game.dir / (name + ".wav");
        RunResult r = run_zel({"--headless", "--data", game.dir.string(), "--seed", "5", "--speech", speech ? "1" : "0",
                               "--keys", (game.dir / (name + ".keys")).string(), "--capture-audio", wav.string()},
                              game.dir);
        EXPECT_EQ(r.status, 0) << r.err;
        std::string bytes = read_text(wav);
        std::vector<int16_t> samples;
        for (size_t i = 44; i + 1 < bytes.size(); i += 2)
            samples.push_back(int16_t(zel::common::rd16(reinterpret_cast<const uint8_t*>(bytes.data()) + i)));
        return samples;
    }
};

TEST(Speech, TheListsReadTheItemUnderTheCursorAndFallSilentWhenClosed) {
    ListsSaved saved;
    std::vector<int16_t> off = saved.play("off", false, false), on = saved.play("on", true, false),
                         moved = saved.play("moved", true, true);
    ASSERT_EQ(on.size(), off.size());
    ASSERT_EQ(moved.size(), off.size());
    ASSERT_GT(on.size(), size_t(1750) * 2 * kTickFrames);
    // Before the lists (the slot chooser's speech is over) nothing is read.
    EXPECT_EQ(difference(on, off, 450, 600), 0);
    // The item list: read while it shows...
    EXPECT_GT(difference(on, off, 600, 700), 1000);
    // ...the next item at once when the cursor moves (the herb's
    // description would still be read otherwise)...
    EXPECT_EQ(difference(moved, on, 0, 700), 0);
    EXPECT_GT(difference(moved, on, 702, 760), 1000);
    // ...and nothing once it is closed.
    EXPECT_EQ(difference(on, off, 1005, 1200), 0);
    EXPECT_EQ(difference(moved, off, 1005, 1200), 0);
    // The magic list alike.
    EXPECT_GT(difference(on, off, 1230, 1330), 1000);
    EXPECT_GT(difference(moved, on, 1332, 1390), 1000);
    EXPECT_EQ(difference(on, off, 1505, 1750), 0);
    EXPECT_EQ(difference(moved, off, 1505, 1750), 0);
}

#endif

}  // namespace
