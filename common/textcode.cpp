#include "common/textcode.h"

#include <iconv.h>

#include <cerrno>

namespace zel::common {

// iconv_open's failure value, which the library defines as a pointer made from -1.
static const iconv_t kNoConverter = iconv_t(-1);  // NOLINT(performance-no-int-to-ptr)

// How many bytes an invalid or incomplete sequence skips: one, or a whole
// UTF-8 character when encoding.
static size_t bad_sequence_length(const char* src, size_t left, size_t bad_step) {
    if (bad_step <= 1) return 1;
    unsigned char c = static_cast<unsigned char>(*src);
    size_t skip = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    return skip > left ? left : skip;
}

static std::string convert(const char* to, const char* from, const std::string& in, const char* bad, size_t bad_step,
                           bool* ok) {
    if (ok) *ok = true;
    iconv_t cd = iconv_open(to, from);
    if (cd == kNoConverter) {
        if (ok) *ok = false;
        return std::string();
    }
    std::string out;
    char buf[256];
    char* src = const_cast<char*>(in.data());
    size_t left = in.size();
    while (left > 0) {
        char* dst = buf;
        size_t room = sizeof buf;
        size_t r = iconv(cd, &src, &left, &dst, &room);
        out.append(buf, size_t(dst - buf));
        if (r == size_t(-1) && errno != E2BIG) {
            // An invalid or incomplete sequence: mark it and skip it.
            if (ok) *ok = false;
            out += bad;
            size_t skip = bad_sequence_length(src, left, bad_step);
            src += skip;
            left -= skip;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        }
    }
    char* dst = buf;
    size_t room = sizeof buf;
    iconv(cd, nullptr, nullptr, &dst, &room);
    out.append(buf, size_t(dst - buf));
    iconv_close(cd);
    return out;
}

std::string canonical_codepage(const std::string& codepage) {
    // Windows names the GBK page 936; Big5 is 950.
    if (codepage == "936" || codepage == "gbk" || codepage == "cp936") return "GBK";
    if (codepage == "950" || codepage == "big5" || codepage == "cp950") return "BIG5";
    return codepage;
}

std::string decode_text(const std::string& codepage, const std::string& bytes, bool* ok) {
    return convert("UTF-8", canonical_codepage(codepage).c_str(), bytes, "\xEF\xBF\xBD", 1, ok);
}

std::string encode_text(const std::string& codepage, const std::string& utf8, bool* ok) {
    return convert(canonical_codepage(codepage).c_str(), "UTF-8", utf8, "?", 4, ok);
}

bool codepage_known(const std::string& codepage) {
    iconv_t cd = iconv_open("UTF-8", canonical_codepage(codepage).c_str());
    if (cd == kNoConverter) return false;
    iconv_close(cd);
    return true;
}

}  // namespace zel::common
