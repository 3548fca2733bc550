// glibc counts the changes of the message catalogues in _nl_msg_cat_cntr,
// which the words raise after a change of language; the browser's C library
// (musl's gettext) keeps no such count, so the program keeps its own.
extern "C" {
int _nl_msg_cat_cntr = 0;
}
