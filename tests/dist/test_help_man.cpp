// Every program's --help and its man page name the same options: the
// option lines of --help (drawn from the program's option table) against
// the tagged paragraphs of the page's OPTIONS section.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "tests/state_dump.h"

namespace {

std::string run_output(const std::string& command, int& status) {
    std::string out;
    FILE* p = popen(command.c_str(), "r");
    if (!p) return out;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    status = pclose(p);
    return out;
}

// The long options in the label of each option line ("  -y, --yes  ...").
std::set<std::string> help_options(const std::string& help) {
    std::set<std::string> names;
    std::istringstream in(help);
    std::string line;
    const std::regex label("^  (-[a-zA-Z], )?(--[a-z][a-z-]*)");
    while (std::getline(in, line)) {
        std::smatch m;
        if (std::regex_search(line, m, label)) names.insert(m[2]);
    }
    return names;
}

// The long options in the tag lines (those after .TP) of the OPTIONS section.
std::set<std::string> man_options(const std::string& page) {
    std::set<std::string> names;
    std::istringstream in(page);
    std::string line;
    bool in_options = false, tag = false;
    const std::regex option("\\\\-\\\\-([a-z][a-z\\\\-]*)");
    while (std::getline(in, line)) {
        if (line.rfind(".SH", 0) == 0) in_options = line == ".SH OPTIONS";
        if (!in_options) continue;
        if (tag) {
            for (std::sregex_iterator i(line.begin(), line.end(), option), end; i != end; ++i) {
                std::string name = (*i)[1];
                size_t p;
                while ((p = name.find("\\-")) != std::string::npos) name.replace(p, 2, "-");
                names.insert("--" + name);
            }
        }
        tag = line == ".TP";
    }
    return names;
}

std::string read_text(const std::string& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(HelpAndManPages, NameTheSameOptions) {
    const struct {
        const char* program;
        const char* page;
    } programs[] = {
        {"zel", "zel.6"},
        {"zeltool", "zeltool.1"},
        {"zel-install", "zel-install.6"},
        {"zel-uninstall", "zel-uninstall.6"},
    };
    for (const auto& p : programs) {
        int status = -1;
        std::string help = run_output(std::string("'" ZEL_BUILD_DIR "/bin/") + p.program + "' --help", status);
        EXPECT_EQ(status, 0) << p.program;
        std::set<std::string> from_help = help_options(help);
        std::set<std::string> from_page = man_options(read_text(std::string(ZEL_SOURCE_DIR "/dist/") + p.page));
        EXPECT_TRUE(from_help.count("--help") && from_help.count("--version")) << p.program;
        EXPECT_EQ(from_help, from_page) << p.program;
    }
}

TEST(HelpAndManPages, EveryProgramKnowsVersionAndWrongCommandLines) {
    for (const char* program : {"zel", "zeltool", "zel-install", "zel-uninstall"}) {
        int status = -1;
        std::string out = run_output(std::string("'" ZEL_BUILD_DIR "/bin/") + program + "' --version", status);
        EXPECT_EQ(status, 0) << program;
        EXPECT_EQ(out, std::string(program) + " " ZEL_VERSION "\n");
        run_output(std::string("'" ZEL_BUILD_DIR "/bin/") + program + "' --no-such-option 2>/dev/null", status);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << program;
    }
    // A verb's wrong command line is a usage error too.
    int status = -1;
    run_output("'" ZEL_BUILD_DIR "/bin/zeltool' mkf list 2>/dev/null", status);
    EXPECT_EQ(WEXITSTATUS(status), 2);
    run_output("'" ZEL_BUILD_DIR "/bin/zeltool' mkf 2>/dev/null", status);
    EXPECT_EQ(WEXITSTATUS(status), 2);
}

// Every text marked for translation in the sources (the template the build
// collects) has its Chinese translation, and the catalogue is well formed.
TEST(Catalogues, EveryTextHasItsChineseTranslation) {
    int status = -1;
    std::string out = run_output("msgcmp '" ZEL_SOURCE_DIR "/po/zh_CN.po' '" ZEL_BUILD_DIR "/po/zel.pot' 2>&1", status);
    EXPECT_EQ(status, 0) << out;
    out = run_output("msgfmt --check -o /dev/null '" ZEL_SOURCE_DIR "/po/zh_CN.po' 2>&1", status);
    EXPECT_EQ(status, 0) << out;
    // Compiled into the build tree, where the programs find it.
    EXPECT_EQ(access(ZEL_BUILD_DIR "/share/locale/zh_CN/LC_MESSAGES/zel.mo", R_OK), 0);
}

}  // namespace

namespace {

// The desktop entries and the AppStream data as the freedesktop tools
// check them (skipped where the tools are not installed).
TEST(DesktopFiles, ValidateCleanly) {
    int status = -1;
    run_output("command -v desktop-file-validate appstreamcli > /dev/null", status);
    if (status != 0) GTEST_SKIP() << "desktop-file-validate or appstreamcli missing (desktop-file-utils, appstream)";
#ifndef ZEL_WITH_DEMO
    GTEST_SKIP() << "built without the demo game (ZEL_DEMO=OFF)";
#endif
    std::string out =
        run_output("desktop-file-validate '" ZEL_BUILD_DIR "/dist/org.zel_game.zel.desktop' 2>&1", status);
    EXPECT_EQ(status, 0) << out;
    EXPECT_EQ(out, "");
    out = run_output("appstreamcli validate --no-net --pedantic --explain '" ZEL_BUILD_DIR
                     "/dist/org.zel_game.zel.metainfo.xml' 2>&1",
                     status);
    EXPECT_EQ(status, 0) << out;
    EXPECT_EQ(out.find("W:"), std::string::npos) << out;
    EXPECT_EQ(out.find("E:"), std::string::npos) << out;
}

}  // namespace

namespace {

// zel.ini as a Windows editor saves it (byte-order mark, CRLF), with a
// quoted folder holding '#' and comments after values, read from
// ~/.config when XDG_CONFIG_HOME is relative.
TEST(SettingsFile, ReadAsPeopleWriteIt) {
#ifndef ZEL_WITH_DEMO
    GTEST_SKIP() << "built without the demo game (ZEL_DEMO=OFF)";
#endif
    char tmpl[] = "/tmp/zel-settings-XXXXXX";
    std::string home = mkdtemp(tmpl);
    std::string game = home + "/my #1 game";
    int status = -1;
    run_output("mkdir -p '" + home + "/.config/zel' && cp -r '" ZEL_BUILD_DIR "/demo/game' '" + game + "'", status);
    ASSERT_EQ(status, 0);
    {
        std::ofstream ini(home + "/.config/zel/zel.ini", std::ios::binary);
        ini << "\xEF\xBB\xBF# settings\r\n[zel]\r\ndata = \"" << game << "\"  # the demo\r\n"
            << "disc = '" ZEL_BUILD_DIR "/demo/media' ; its disc\r\nscale = 2\r\n";
        std::ofstream(home + "/keys.txt") << "t1000 tap Return\n+2800 tap Return\n";
    }
    std::string out = run_output("cd '" + home + "' && env HOME='" + home +
                                     "' XDG_CONFIG_HOME=relative/config '" ZEL_BUILD_DIR
                                     "/bin/zel' --headless --frames 5 --keys keys.txt --dump-state state.json 2>&1",
                                 status);
    EXPECT_EQ(status, 0) << out;
    EXPECT_EQ(out.find("ignored"), std::string::npos) << out;  // no line of it was refused
    EXPECT_EQ(dumped_at(read_text(home + "/state.json"), "/globals/current_scene"), 1) << out;
    run_output("rm -rf '" + home + "'", status);
}

}  // namespace
