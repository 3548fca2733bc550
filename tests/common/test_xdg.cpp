// The XDG base folders every program asks for: a relative path in the
// variables is ignored, as the XDG rules say.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "common/places.h"

namespace {

// Saves HOME, XDG_CONFIG_HOME and XDG_DATA_HOME, and whether each was set, then restores them on
// destruction, unsetting those that were absent, so later tests see the environment unchanged.
struct Environment {
    std::string home, config, data;
    bool had_home, had_config, had_data;
    // Returns whether the variable exists at all, which tells an unset variable from one set to an
    // empty string.
    static bool get(const char* name, std::string& out) {
        const char* v = std::getenv(name);
        out = v ? v : "";
        return v != nullptr;
    }
    static void put(const char* name, bool had, const std::string& v) {
        if (had) setenv(name, v.c_str(), 1);
        else unsetenv(name);
    }
    Environment() {
        had_home = get("HOME", home), had_config = get("XDG_CONFIG_HOME", config),
        had_data = get("XDG_DATA_HOME", data);
    }
    ~Environment() {
        put("HOME", had_home, home), put("XDG_CONFIG_HOME", had_config, config), put("XDG_DATA_HOME", had_data, data);
    }
};

// An absolute value is used as it is; an unset, empty or relative value, including one starting
// with "./", falls back to HOME plus "/.config" or "/.local/share".
TEST(XdgFolders, AbsoluteVariablesRelativeOnesIgnored) {
    Environment keep;
    setenv("HOME", "/home/player", 1);
    struct Case {
        const char* value;  // nullptr: unset
        const char* config;
        const char* data;
    } cases[] = {
        {"/x/y", "/x/y", "/x/y"},
        {nullptr, "/home/player/.config", "/home/player/.local/share"},
        {"", "/home/player/.config", "/home/player/.local/share"},
        {"relative/dir", "/home/player/.config", "/home/player/.local/share"},
        {"./cfg", "/home/player/.config", "/home/player/.local/share"},
    };
    for (const Case& c : cases) {
        // Both variables get the same value in each case, so one table drives both folders.
        if (c.value) setenv("XDG_CONFIG_HOME", c.value, 1), setenv("XDG_DATA_HOME", c.value, 1);
        else unsetenv("XDG_CONFIG_HOME"), unsetenv("XDG_DATA_HOME");
        EXPECT_EQ(zel::common::config_home(), c.config) << (c.value ? c.value : "unset");
        EXPECT_EQ(zel::common::data_home(), c.data) << (c.value ? c.value : "unset");
    }
}

TEST(XdgFolders, NoHomeVariableFallsBackToThePasswordDatabase) {
    Environment keep;
    unsetenv("HOME");
    unsetenv("XDG_CONFIG_HOME");
    // With HOME unset, home_folder must still find a non-empty home, and config_home builds on
    // that same path.
    std::string home = zel::common::home_folder();
    EXPECT_FALSE(home.empty());
    EXPECT_EQ(zel::common::config_home(), home + "/.config");
}

}  // namespace
