// The 16-pixel font: a CJK face found through fontconfig (or named by the
// player), rasterised by FreeType in monochrome mode into 16x16 cells.
//
// Faces with a 16-pixel bitmap strike are preferred: hand-tuned bitmaps
// read far better at this size than hinted outlines, and they are what the
// game was drawn for.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstring>

#include "common/words.h"
#include "engine/platform/platform.h"
#include "engine/platform/system_fonts.h"

namespace zel::platform {

static FT_Library g_library = nullptr;
static FT_Face g_face = nullptr;
static int g_baseline = 14;  // cell row of the baseline
static std::string g_file;
static int g_index = 0;

static bool has_16px_strike(FT_Face face) {
    for (int i = 0; i < face->num_fixed_sizes; i++)
        if (face->available_sizes[i].y_ppem == 16 << 6 || face->available_sizes[i].height == 16) return true;
    return false;
}

static bool has_chinese(FT_Face face) { return FT_Get_Char_Index(face, 0x56FD) != 0; }  // 国

// Opens face `index` of `file` at 16 pixels.
static FT_Face open_face(const std::string& file, int index) {
    FT_Face face = nullptr;
    if (FT_New_Face(g_library, file.c_str(), index, &face) != 0) return nullptr;
    if (FT_Set_Pixel_Sizes(face, 0, 16) != 0) {
        FT_Done_Face(face);
        return nullptr;
    }
    return face;
}

// Of a file's faces, the first with a 16-pixel strike, else the first.
static int choose_face_in(const std::string& file) {
    FT_Face first = nullptr;
    if (FT_New_Face(g_library, file.c_str(), -1, &first) != 0) return -1;
    long faces = first->num_faces;
    FT_Done_Face(first);
    for (long i = 0; i < faces && i < 64; i++) {
        FT_Face f = nullptr;
        if (FT_New_Face(g_library, file.c_str(), i, &f) != 0) continue;
        bool strike = has_16px_strike(f);
        FT_Done_Face(f);
        if (strike) return int(i);
    }
    return 0;
}

// Of the system's Chinese faces, in its order of preference, the first with
// a 16-pixel strike, else the first that has Chinese characters.
static bool find_system_font(std::string& file, int& index) {
    std::string fallback;
    int fallback_index = 0;
    for (const SystemFont& candidate : system_fonts()) {
        FT_Face f = open_face(candidate.file, candidate.index);
        if (!f) continue;
        bool chinese = has_chinese(f), strike = has_16px_strike(f);
        FT_Done_Face(f);
        if (!chinese) continue;
        if (strike) {
            file = candidate.file;
            index = candidate.index;
            return true;
        }
        if (fallback.empty()) {
            fallback = candidate.file;
            fallback_index = candidate.index;
        }
    }
    if (fallback.empty()) return false;
    file = fallback;
    index = fallback_index;
    return true;
}

// Rasterises one character; false when the font has no glyph for it.
static bool render(uint32_t codepoint, uint16_t rows[16]) {
    std::memset(rows, 0, 16 * sizeof(uint16_t));
    FT_UInt glyph = FT_Get_Char_Index(g_face, codepoint);
    if (glyph == 0) return false;
    if (FT_Load_Glyph(g_face, glyph, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME) != 0) return false;
    const FT_Bitmap& bm = g_face->glyph->bitmap;
    int left = g_face->glyph->bitmap_left < 0 ? 0 : g_face->glyph->bitmap_left;
    int top = g_baseline - g_face->glyph->bitmap_top;
    for (int r = 0; r < int(bm.rows); r++) {
        int y = top + r;
        if (y < 0 || y >= 16) continue;
        const unsigned char* src = bm.buffer + r * bm.pitch;
        for (int c = 0; c < int(bm.width); c++) {
            int x = left + c;
            if (x >= 16) break;
            bool on = bm.pixel_mode == FT_PIXEL_MODE_MONO   ? (src[c >> 3] & (0x80 >> (c & 7))) != 0
                      : bm.pixel_mode == FT_PIXEL_MODE_GRAY ? src[c] >= 128
                                                            : false;
            if (on) rows[y] = uint16_t(rows[y] | (0x8000u >> x));
        }
    }
    return true;
}

// The baseline that centres a full-height ideograph in the 16-row cell.
static void place_baseline() {
    g_baseline = 14;
    FT_UInt glyph = FT_Get_Char_Index(g_face, 0x56FD);
    if (glyph == 0) glyph = FT_Get_Char_Index(g_face, 'H');
    if (glyph == 0 || FT_Load_Glyph(g_face, glyph, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME) != 0)
        return;
    int rows = int(g_face->glyph->bitmap.rows), top = g_face->glyph->bitmap_top;
    int first_row = rows >= 16 ? 0 : (16 - rows) / 2;
    int b = first_row + top;
    if (b >= 8 && b <= 16) g_baseline = b;
}

bool font_open(const std::string& file, std::string& error) {
    font_close();
    if (FT_Init_FreeType(&g_library) != 0) {
        error = _("FreeType cannot start");
        return false;
    }
    std::string path = file;
    int index = 0;
    if (!path.empty()) {
        index = choose_face_in(path);
        if (index < 0) {
            error = zel::common::format_text(_("cannot read the font %s"), path.c_str());
            font_close();
            return false;
        }
    } else if (!find_system_font(path, index)) {
        error = _("no Chinese font found (install fonts-wqy-zenhei, or set font = PATH)");
        font_close();
        return false;
    }
    g_face = open_face(path, index);
    if (!g_face) {
        error = zel::common::format_text(_("cannot use the font %s at 16 pixels"), path.c_str());
        font_close();
        return false;
    }
    g_file = path;
    g_index = index;
    place_baseline();
    return true;
}

void font_close() {
    if (g_face) FT_Done_Face(g_face);
    g_face = nullptr;
    if (g_library) FT_Done_FreeType(g_library);
    g_library = nullptr;
    g_file.clear();
    g_index = 0;
}

bool font_glyph(uint32_t codepoint, uint16_t rows[16]) {
    if (!g_face) {
        std::memset(rows, 0, 16 * sizeof(uint16_t));
        return false;
    }
    return render(codepoint, rows);
}

std::string font_file(int* index) {
    if (index) *index = g_index;
    return g_file;
}

}  // namespace zel::platform
