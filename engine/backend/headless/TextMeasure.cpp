/*
 * Works out the pixel size of a text line from real font files. A font is opened once per path and
 * size and kept until destruction; measure() shapes the text with HarfBuzz, then walks the glyphs
 * with a pen in 1/64 pixel units to find the line's extent. Both libraries work on the same
 * FreeType face, so they must agree on its size and load flags.
 */
#include "engine/backend/headless/TextMeasure.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb-ft.h>
#include <hb.h>

#include <algorithm>

namespace engine::headless {
namespace {

// 26.6 fixed point to whole pixels, rounded as SDL_ttf rounds.
int floorPixels(long v) {
    // The mask rounds towards minus infinity, where plain division would round towards zero: -10
    // gives -1, not 0.
    return static_cast<int>((v & -64) / 64);
}
int ceilPixels(long v) {
    // 65 gives 2, 64 gives 1 and -10 gives 0.
    return static_cast<int>(((v + 63) & -64) / 64);
}

constexpr FT_Int32 kLoadFlags = FT_LOAD_DEFAULT | FT_LOAD_TARGET_NORMAL;

// SDL_ttf prefers a UCS-4 Unicode map, then any other Unicode one.
void selectUnicodeCharmap(FT_Face face) {
    for (int i = 0; i < face->num_charmaps; ++i) {
        FT_CharMap map = face->charmaps[i];
        if (map->platform_id == 3 && map->encoding_id == 10) {
            FT_Set_Charmap(face, map);
            return;
        }
    }
    // If nothing here matches either, the face keeps whatever map FreeType selected on opening it.
    for (int i = 0; i < face->num_charmaps; ++i) {
        FT_CharMap map = face->charmaps[i];
        if ((map->platform_id == 3 && map->encoding_id <= 1) || (map->platform_id == 2 && map->encoding_id == 1) ||
            map->platform_id == 0) {
            FT_Set_Charmap(face, map);
            return;
        }
    }
}

}  // namespace

struct TextMeasure::Font {
    FT_Face face = nullptr;
    hb_font_t* shaper = nullptr;
    int height = 0;  // pixels
};

TextMeasure::TextMeasure() {
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) == 0) m_library = library;
}

TextMeasure::~TextMeasure() {
    for (auto& [key, font] : m_fonts) {
        if (font) {
            // The shaper uses the face without owning it, and the face belongs to the library, so
            // they are released in that order.
            hb_font_destroy(font->shaper);
            FT_Done_Face(font->face);
            delete font;
        }
    }
    if (m_library) FT_Done_FreeType(static_cast<FT_Library>(m_library));
}

TextMeasure::Font* TextMeasure::font(const std::string& fontPath, int pointSize) {
    auto key = std::make_pair(fontPath, pointSize);
    // A null entry is a hit too: a font that failed to open is not tried again.
    if (auto it = m_fonts.find(key); it != m_fonts.end()) return it->second;
    Font* font = nullptr;
    FT_Face face = nullptr;
    if (m_library && FT_New_Face(static_cast<FT_Library>(m_library), fontPath.c_str(), 0, &face) == 0) {
        selectUnicodeCharmap(face);
        // A bitmap-only face is not what the game ships; treat it as unreadable.
        if (FT_IS_SCALABLE(face) && FT_Set_Char_Size(face, 0, pointSize * 64, 0, 0) == 0) {
            font = new Font;
            font->face = face;
            const FT_Fixed scale = face->size->metrics.y_scale;
            // The descender is normally negative, so this spans both sides of the baseline. With
            // 1000 units to the em, a span of 1200 at size 32 is 38.4 pixels, kept as 39.
            font->height = ceilPixels(FT_MulFix(face->ascender - face->descender, scale));
            // Has to come after the size is set, since HarfBuzz takes its scale from the face at
            // this point.
            font->shaper = hb_ft_font_create(face, nullptr);
            hb_ft_font_set_load_flags(font->shaper, kLoadFlags);
        } else {
            FT_Done_Face(face);
        }
    }
    m_fonts.emplace(key, font);
    return font;
}

Size TextMeasure::measure(const std::string& fontPath, int pointSize, const std::string& text) {
    Font* f = font(fontPath, pointSize);
    if (!f) return {};
    const float height = static_cast<float>(f->height);
    if (text.empty()) return Size(0, height);

    hb_buffer_t* buffer = hb_buffer_create();
    hb_buffer_set_direction(buffer, HB_DIRECTION_LTR);
    hb_buffer_set_script(buffer, HB_SCRIPT_UNKNOWN);
    hb_buffer_add_utf8(buffer, text.c_str(), -1, 0, -1);
    hb_shape(f->shaper, buffer, nullptr, 0);
    unsigned count = 0;
    const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &count);
    const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer, &count);

    // The line's extent: from the leftmost glyph pixel to the rightmost one or
    // the pen's final position, whichever is further.
    long x = 0;
    int minx = 0, maxx = 0;
    bool ok = true;
    for (unsigned g = 0; g < count && ok; ++g) {
        // After shaping, `codepoint` holds a glyph index, not a character. One glyph that fails to
        // load makes the whole result empty.
        if (FT_Load_Glyph(f->face, info[g].codepoint, kLoadFlags) != 0) {
            ok = false;
            break;
        }
        const FT_GlyphSlot slot = f->face->glyph;
        int left = slot->bitmap_left, width = static_cast<int>(slot->bitmap.width);
        // With no bitmap box to go by, the outline's metrics serve. A bearing of 96 and a width of
        // 640 give left 1 and right edge 12, so width 11.
        if (left == 0 && slot->bitmap_top == 0 && slot->bitmap.rows == 0 && width == 0) {
            left = floorPixels(slot->metrics.horiBearingX);
            width = ceilPixels(slot->metrics.horiBearingX + slot->metrics.width) - left;
        }
        const int pixel = floorPixels(x + pos[g].x_offset) + left;
        x += pos[g].x_advance;
        minx = std::min(minx, pixel);
        maxx = std::max(maxx, pixel + width);
    }
    hb_buffer_destroy(buffer);
    if (!ok) return {};
    // Trailing spaces have no ink but move the pen, so they count here. Ink left of the start
    // makes minx negative and widens the line: -1 to 20 is 21 pixels.
    maxx = std::max(maxx, floorPixels(x));
    return Size(static_cast<float>(maxx - minx), height);
}

}  // namespace engine::headless
