// The game's texts are in a Chinese code page (GBK, or Big5 for the
// traditional-character edition); our sources and the terminal use UTF-8.
#pragma once
#include <string>

namespace zel::common {

// Converts between the code page and UTF-8 with iconv. Bytes that do not
// convert become U+FFFD (decode) or '?' (encode); `ok` tells whether all did.
std::string decode_text(const std::string& codepage, const std::string& bytes, bool* ok = nullptr);
std::string encode_text(const std::string& codepage, const std::string& utf8, bool* ok = nullptr);
// The iconv name of a code page as the player may write it (936, cp936,
// gbk -> GBK; 950, big5 -> BIG5); other names unchanged.
std::string canonical_codepage(const std::string& codepage);
// True when iconv knows the code page.
bool codepage_known(const std::string& codepage);

}  // namespace zel::common
