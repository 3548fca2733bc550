// The system's Chinese faces as fontconfig sorts them for 16 pixels.
#include <fontconfig/fontconfig.h>

#include "engine/platform/system_fonts.h"

namespace zel::platform {

// Lists the system's faces for Simplified Chinese, best first: system_fonts has fontconfig sort
// every face against a 16-pixel zh-cn pattern, and collect keeps each face claiming that language
// as its file and face number, before fontconfig is shut down.
static void collect(FcFontSet* set, std::vector<SystemFont>& fonts) {
    // At most the first 200 sorted fonts are looked at.
    for (int i = 0; i < set->nfont && i < 200; i++) {
        FcLangSet* langs = nullptr;
        // A face with no language set, or with a different language, is skipped; one differing
        // only in territory is kept.
        if (FcPatternGetLangSet(set->fonts[i], FC_LANG, 0, &langs) != FcResultMatch ||
            FcLangSetHasLang(langs, reinterpret_cast<const FcChar8*>("zh-cn")) == FcLangDifferentLang)
            continue;
        FcChar8* path = nullptr;
        int face_index = 0;
        if (FcPatternGetString(set->fonts[i], FC_FILE, 0, &path) != FcResultMatch) continue;
        // A face without an index keeps face 0.
        FcPatternGetInteger(set->fonts[i], FC_INDEX, 0, &face_index);
        fonts.push_back({reinterpret_cast<const char*>(path), face_index});
    }
}

std::vector<SystemFont> system_fonts() {
    std::vector<SystemFont> fonts;
    if (!FcInit()) return fonts;
    if (FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(":lang=zh-cn:pixelsize=16"))) {
        FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result;
        // FcFalse keeps faces that add no new characters.
        FcFontSet* set = FcFontSort(nullptr, pattern, FcFalse, nullptr, &result);
        FcPatternDestroy(pattern);
        if (set) {
            collect(set, fonts);
            FcFontSetDestroy(set);
        }
    }
    // Only the file names are kept: fontconfig's caches can go.
    FcFini();
    return fonts;
}

}  // namespace zel::platform
