// The browser build has no message catalogues: the port's words stay in
// English, and the browser's C library (musl) is not asked for catalogues it
// cannot have. glibc's count of catalogue changes, which the words raise
// after a change of language, is kept here too.
extern "C" {
int _nl_msg_cat_cntr = 0;

char* dgettext(const char*, const char* text) { return const_cast<char*>(text); }

char* bindtextdomain(const char*, const char* folder) { return const_cast<char*>(folder); }

char* bind_textdomain_codeset(const char*, const char* codeset) { return const_cast<char*>(codeset); }

char* textdomain(const char* domain) { return const_cast<char*>(domain ? domain : "messages"); }
}
