/*
 * Turns strings into white textures and hands the same texture back for as long as the string
 * stays in use. Single-line and wrapped requests both end in one lookup, which returns a stored
 * entry or renders, stores and then trims to the budget. The list owns the entries, the index
 * points into it and the byte total sums it, so the three have to change together. Closing a frame
 * comes after that frame's lookups, because the frame number stamped on entries decides what may
 * be dropped.
 */
#include "engine/backend/sdl/TextCache.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include "engine/backend/sdl/TextureLru.h"

namespace engine::sdl {
namespace {

// The zero bytes keep the fields apart: without them size 1 with wrap 20 and size 12 with wrap 0
// would both read "120".
std::string makeKey(const std::string& path, int pointSize, int wrapWidth, const std::string& text) {
    std::string key;
    key.reserve(path.size() + text.size() + 24);
    key += path;
    key += '\0';
    key += std::to_string(pointSize);
    key += '\0';
    key += std::to_string(wrapWidth);
    key += '\0';
    key += text;
    return key;
}

}  // namespace

TextCache::TextCache(SDL_Renderer* renderer, size_t maxEntries, size_t maxBytes)
    : m_renderer(renderer), m_maxEntries(maxEntries ? maxEntries : 1), m_maxBytes(maxBytes) {
    // TTF_Init counts its callers, so this pairs with the TTF_Quit below.
    TTF_Init();
}

// Fonts have to be closed before TTF_Quit, and the renderer must still exist here because clear()
// destroys its textures.
TextCache::~TextCache() {
    clear();
    closeFonts();
    TTF_Quit();
}

TTF_Font* TextCache::font(const std::string& path, int pointSize) {
    if (path.empty() || pointSize <= 0) return nullptr;
    auto key = std::make_pair(path, pointSize);
    if (auto it = m_fonts.find(key); it != m_fonts.end()) return it->second;
    // Failed opens count towards the limit too. Closing them all invalidates every font pointer
    // handed out earlier.
    if (m_fonts.size() >= kMaxFonts) {
        // Rendered textures do not refer to their fonts, so they may stay.
        closeFonts();
    }
    TTF_Font* f = TTF_OpenFont(path.c_str(), pointSize);
    m_fonts.emplace(key, f);
    return f;
}

TextCache::Entry TextCache::line(const std::string& path, int pointSize, const std::string& text) {
    return lookup(path, pointSize, text, 0);
}

TextCache::Entry TextCache::wrapped(const std::string& path, int pointSize, const std::string& text, int wrapWidth) {
    // Width 0 is reserved for single lines, so smaller widths are raised to 1.
    return lookup(path, pointSize, text, wrapWidth > 0 ? wrapWidth : 1);
}

TextCache::Entry TextCache::lookup(const std::string& path, int pointSize, const std::string& text, int wrapWidth) {
    if (text.empty()) return {};
    std::string key = makeKey(path, pointSize, wrapWidth, text);
    if (auto it = m_index.find(key); it != m_index.end()) {
        // Splicing moves the node without invalidating iterators, so the index stays right.
        m_lru.splice(m_lru.begin(), m_lru, it->second);
        it->second->frame = m_frame;
        it->second->used = std::chrono::steady_clock::now();
        return it->second->entry;
    }

    Cached cached;
    cached.key = key;
    cached.frame = m_frame;
    cached.used = std::chrono::steady_clock::now();
    // A failure is cached as an empty entry, so a bad font is not retried every frame.
    if (TTF_Font* f = font(path, pointSize)) {
        const SDL_Color white{255, 255, 255, 255};
        SDL_Surface* surface = nullptr;
        if (wrapWidth > 0) {
            TTF_SetFontWrappedAlign(f, TTF_WRAPPED_ALIGN_CENTER);
            surface = TTF_RenderUTF8_Blended_Wrapped(f, text.c_str(), white, static_cast<Uint32>(wrapWidth));
            // Alignment is stored in the font, which later calls share, so it is put back.
            TTF_SetFontWrappedAlign(f, TTF_WRAPPED_ALIGN_LEFT);
        } else {
            surface = TTF_RenderUTF8_Blended(f, text.c_str(), white);
        }
        if (surface) {
            if (SDL_Texture* t = SDL_CreateTextureFromSurface(m_renderer, surface)) {
                SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
                SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
                cached.entry = {t, surface->w, surface->h};
                cached.bytes = static_cast<size_t>(surface->w) * static_cast<size_t>(surface->h) * 4;
            }
            SDL_FreeSurface(surface);
        }
    }
    m_bytes += cached.bytes;
    m_lru.push_front(std::move(cached));
    m_index[m_lru.front().key] = m_lru.begin();
    // Copied before eviction, which spares the newest entry, so the returned texture is still
    // alive.
    Entry result = m_lru.front().entry;
    evictBeyondBudget();
    return result;
}

void TextCache::evictBeyondBudget() {
    sdl::evictBeyondBudget(m_lru, m_index, m_bytes, m_maxEntries, m_maxBytes);
}

size_t TextCache::endFrame(std::chrono::steady_clock::time_point now) {
    const size_t before = m_bytes;
    // Most recent first: the unused ones are all at the back.
    while (!m_lru.empty() && m_lru.back().frame != m_frame && now - m_lru.back().used >= kUnusedFor) {
        Cached& old = m_lru.back();
        if (old.entry.texture) SDL_DestroyTexture(old.entry.texture);
        m_bytes -= old.bytes;
        // The key lives in the list node, so the index entry goes before the node does.
        m_index.erase(old.key);
        m_lru.pop_back();
    }
    // Advanced last, so that text used in the frame just ended still matched above and stayed,
    // however long that frame took.
    ++m_frame;
    return before - m_bytes;
}

void TextCache::clear() {
    for (Cached& c : m_lru)
        if (c.entry.texture) SDL_DestroyTexture(c.entry.texture);
    m_lru.clear();
    m_index.clear();
    m_bytes = 0;
}

void TextCache::closeFonts() {
    for (auto& [key, f] : m_fonts)
        if (f) TTF_CloseFont(f);
    // Failed opens are forgotten as well, so those files are tried again.
    m_fonts.clear();
}

}  // namespace engine::sdl
