// Choosing the language of the port's own words (see words.h).
#include "common/words.h"

#include <unistd.h>

#include <algorithm>
#include <clocale>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "common/places.h"

#ifndef ZEL_LOCALE_RELDIR
#define ZEL_LOCALE_RELDIR "../share/locale"
#endif
#ifndef ZEL_LOCALE_DIR
#define ZEL_LOCALE_DIR "/usr/local/share/locale"
#endif

extern "C" int _nl_msg_cat_cntr;  // glibc's count of catalogue changes

namespace zel::common {

namespace {

std::string g_catalogue_dir;
bool g_had_language = false;  // LANGUAGE as the environment gave it
std::string g_language;

// The folder holding our catalogues: seen from the program's folder as
// installed, as in the build tree (bin/ beside share/locale/), or where the
// build meant to install them.
std::string find_catalogues() {
    const std::string dir = executable_dir();
    const std::string candidates[] = {dir + "/" ZEL_LOCALE_RELDIR, dir + "/../share/locale", ZEL_LOCALE_DIR};
    for (const std::string& c : candidates) {
        if (access((c + "/zh_CN/LC_MESSAGES/zel.mo").c_str(), R_OK) == 0) return c;
    }
    return ZEL_LOCALE_DIR;
}

// The locale the environment names for messages, as setlocale reads it.
std::string locale_asked() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value && *value) return value;
    }
    return "";
}

bool is_plain_c(const char* locale) {
    return !locale || std::strcmp(locale, "C") == 0 || std::strcmp(locale, "POSIX") == 0;
}

// gettext ignores LANGUAGE in the C locale: C.UTF-8 lets it speak.
void leave_plain_c() {
    if (is_plain_c(std::setlocale(LC_MESSAGES, nullptr)) && !std::setlocale(LC_MESSAGES, "C.UTF-8"))
        std::setlocale(LC_MESSAGES, "C.utf8");
}

}  // namespace

bool is_language(const std::string& name) {
    return std::any_of(std::begin(kLanguages), std::end(kLanguages),
                       [&](const char* language) { return name == language; });
}

void choose_language(const std::string& language) {
    if (g_catalogue_dir.empty()) {
        g_catalogue_dir = find_catalogues();
        bindtextdomain("zel", g_catalogue_dir.c_str());
        bind_textdomain_codeset("zel", "UTF-8");
        textdomain("zel");
        const char* given = std::getenv("LANGUAGE");
        g_had_language = given != nullptr;
        if (given) g_language = given;
    }
    // Texts already looked up are looked up again.
    ++_nl_msg_cat_cntr;
    if (language != kLanguageAuto) {
        setenv("LANGUAGE", language.c_str(), 1);
        leave_plain_c();
        return;
    }
    if (g_had_language) setenv("LANGUAGE", g_language.c_str(), 1);
    else unsetenv("LANGUAGE");
    if (std::setlocale(LC_MESSAGES, "")) return;
    // The locale named is not on this machine: its language still is ours.
    std::string asked = locale_asked();
    asked = asked.substr(0, asked.find_first_of(".@"));
    if (asked.empty() || is_plain_c(asked.c_str())) return;
    setenv("LANGUAGE", asked.c_str(), 0);
    leave_plain_c();
}

std::string format_text(const char* format, ...) {
    va_list args;
    va_start(args, format);
    char small[512];
    int n = std::vsnprintf(small, sizeof small, format, args);
    va_end(args);
    if (n < 0) return "";
    if (size_t(n) < sizeof small) return std::string(small, size_t(n));
    std::string text(size_t(n) + 1, '\0');
    va_start(args, format);
    std::vsnprintf(text.data(), text.size(), format, args);
    va_end(args);
    text.resize(size_t(n));
    return text;
}

std::string catalogue_dir() { return g_catalogue_dir; }

}  // namespace zel::common
