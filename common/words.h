// The port's own words (messages, --help, errors; never the game's texts)
// in the player's language, through gettext and the catalogue of the
// domain "zel". _() translates, N_() only marks a text for the catalogue
// (tables of texts translated where they are shown).
#pragma once
#include <libintl.h>

#include <string>

#define _(text) ::dgettext("zel", text)
#define N_(text) text

namespace zel::common {

// The languages a player may choose (setting `language`).
inline constexpr const char* kLanguageAuto = "auto";  // the locale's (LC_ALL, LC_MESSAGES, LANG)
inline constexpr const char* kLanguages[] = {"auto", "en", "zh_CN"};

bool is_language(const std::string& name);

// Finds the catalogues (beside the program in a build tree or an installed
// prefix, else the prefix it was built for) and chooses the language: the
// locale's for "auto", else the one named. The locale may name a language
// this machine has no locale for (LANG=zh_CN.UTF-8 without it generated):
// the words follow it all the same. Only the messages' locale is changed,
// so that numbers and character classes stay as the C library has them.
// May be called again to change the language.
void choose_language(const std::string& language);

// printf into a string, for translated texts with values in them.
std::string format_text(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The folder of the catalogues chosen (for tests and --help); empty when
// none was found.
std::string catalogue_dir();

}  // namespace zel::common
