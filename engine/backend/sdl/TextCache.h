#pragma once

#include <chrono>
#include <cstddef>
#include <list>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>

struct SDL_Renderer;
struct SDL_Texture;
typedef struct _TTF_Font TTF_Font;  // NOLINT(bugprone-reserved-identifier): SDL_ttf's own name for it

namespace engine::sdl {

// Fonts opened per (file, point size) and rendered text kept as textures, so a
// label that does not change costs one texture copy per frame. Text is
// rendered white on transparent; its colour is applied when it is drawn, so
// one texture serves a label and its shadow. The textures are bounded by count
// and by bytes and the least recently used go first; text that frames have
// been drawn without for kUnusedFor goes too (the splash title, the clock's
// past seconds, a closed popup).
class TextCache {
public:
    struct Entry {
        SDL_Texture* texture = nullptr;  // null when there is nothing to draw
        int width = 0;
        int height = 0;
    };

    static constexpr size_t kDefaultMaxEntries = 256;
    static constexpr size_t kDefaultMaxBytes = size_t(32) << 20;
    // More point sizes than this means the window keeps being resized: start over.
    static constexpr size_t kMaxFonts = 48;
    static constexpr std::chrono::milliseconds kUnusedFor{1000};

    explicit TextCache(SDL_Renderer* renderer, size_t maxEntries = kDefaultMaxEntries,
                       size_t maxBytes = kDefaultMaxBytes);
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    // nullptr when the file cannot be opened as a font (remembered, not retried).
    TTF_Font* font(const std::string& path, int pointSize);

    // One line of text. The texture stays valid until the next call that adds an entry.
    Entry line(const std::string& path, int pointSize, const std::string& text);
    // Text broken into centred lines no wider than wrapWidth pixels.
    Entry wrapped(const std::string& path, int pointSize, const std::string& text, int wrapWidth);

    // After each drawn frame: drops the text it did not use and none has used
    // for kUnusedFor.
    // Gives the bytes dropped.
    size_t endFrame(std::chrono::steady_clock::time_point now);

    size_t entryCount() const { return m_lru.size(); }
    size_t byteCount() const { return m_bytes; }
    void clear();

private:
    struct Cached {
        std::string key;
        Entry entry;
        size_t bytes = 0;
        uint64_t frame = 0;  // the drawn frame that last used it
        std::chrono::steady_clock::time_point used;
    };
    Entry lookup(const std::string& path, int pointSize, const std::string& text, int wrapWidth);
    void evictBeyondBudget();
    void closeFonts();

    SDL_Renderer* m_renderer;
    size_t m_maxEntries;
    size_t m_maxBytes;
    size_t m_bytes = 0;
    uint64_t m_frame = 0;
    std::list<Cached> m_lru;  // most recent first
    std::unordered_map<std::string, std::list<Cached>::iterator> m_index;
    std::map<std::pair<std::string, int>, TTF_Font*> m_fonts;
};

}  // namespace engine::sdl
