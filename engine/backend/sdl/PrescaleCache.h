#pragma once

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <list>
#include <map>
#include <tuple>

namespace engine::sdl {

// For the software renderer only: a scaled blit with blending costs it about
// three times a 1:1 blit, and a sprite keeps its size for many frames. So each
// (image, source rectangle, size on screen) is resampled once, with an area
// average that also looks better than a per-frame nearest or bilinear blit,
// and drawn 1:1 after that. Bounded by bytes and count; least recently used go first.
class PrescaleCache {
public:
    struct Entry {
        SDL_Texture* texture = nullptr;
        bool opaque = false;
    };
    static constexpr size_t kDefaultMaxBytes = size_t(48) << 20;
    static constexpr size_t kDefaultMaxEntries = 1024;

    explicit PrescaleCache(SDL_Renderer* renderer, size_t maxBytes = kDefaultMaxBytes,
                           size_t maxEntries = kDefaultMaxEntries);
    ~PrescaleCache();
    PrescaleCache(const PrescaleCache&) = delete;
    PrescaleCache& operator=(const PrescaleCache&) = delete;

    // `source` is the image's RGBA32 surface; `handle` names it for release().
    // A null texture when the rectangle or size is unusable.
    Entry get(uintptr_t handle, SDL_Surface* source, const SDL_Rect& rect, int width, int height);
    // Drops every entry made from that image.
    void release(uintptr_t handle);
    void clear();
    size_t entryCount() const { return m_lru.size(); }
    size_t byteCount() const { return m_bytes; }

    // The resampling alone: `rect` of `source` to a new RGBA32 surface of width x height.
    static SDL_Surface* resample(SDL_Surface* source, const SDL_Rect& rect, int width, int height);

private:
    using Key = std::tuple<uintptr_t, int, int, int, int, int, int>;
    struct Cached {
        Key key;
        Entry entry;
        size_t bytes = 0;
    };
    void evict();

    SDL_Renderer* m_renderer;
    size_t m_maxBytes;
    size_t m_maxEntries;
    size_t m_bytes = 0;
    std::list<Cached> m_lru;  // most recent first
    std::map<Key, std::list<Cached>::iterator> m_index;
};

}  // namespace engine::sdl
