#include "common/textcode.h"

#include <iconv.h>

#include <cerrno>
#include <string>
#include <vector>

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

namespace {

// The converters opened so far, by their pair of code pages, kept open for
// the thread's life: opening one costs far more than converting a line, and
// the tools convert text a character at a time where it may be damaged.
class Converters {
  public:
    Converters() = default;
    Converters(const Converters&) = delete;
    Converters& operator=(const Converters&) = delete;
    ~Converters() {
        for (const Entry& e : entries_) iconv_close(e.cd);
    }
    // A converter in its initial state; iconv_t(-1) when the pair is unknown.
    iconv_t get(const char* to, const char* from) {
        for (const Entry& e : entries_)
            if (e.to == to && e.from == from) {
                iconv(e.cd, nullptr, nullptr, nullptr, nullptr);
                return e.cd;
            }
        iconv_t cd = iconv_open(to, from);
        if (cd != kNoConverter) entries_.push_back({to, from, cd});
        return cd;
    }

  private:
    struct Entry {
        std::string to, from;
        iconv_t cd;
    };
    std::vector<Entry> entries_;
};

}  // namespace

static std::string convert(const char* to, const char* from, const std::string& in, const char* bad, size_t bad_step,
                           bool* ok) {
    if (ok) *ok = true;
    thread_local Converters converters;
    iconv_t cd = converters.get(to, from);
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
