#pragma once

#include <map>
#include <string>
#include <utility>

#include "engine/core/Types.h"

namespace engine::headless {

// Measures a line of text as the SDL backend's SDL_ttf does (FreeType with
// normal hinting, HarfBuzz shaping, the same rounding), so a layout tested
// headless holds on screen, without the headless build needing SDL at all.
class TextMeasure {
public:
    TextMeasure();
    ~TextMeasure();
    TextMeasure(const TextMeasure&) = delete;
    TextMeasure& operator=(const TextMeasure&) = delete;

    // The line's width and the font's height in pixels; empty when the font
    // cannot be opened.
    Size measure(const std::string& fontPath, int pointSize, const std::string& text);

private:
    struct Font;
    Font* font(const std::string& fontPath, int pointSize);

    void* m_library = nullptr;  // FT_Library
    std::map<std::pair<std::string, int>, Font*> m_fonts;
};

}  // namespace engine::headless
