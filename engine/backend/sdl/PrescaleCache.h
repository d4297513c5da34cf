#pragma once

#include <SDL.h>

#include <chrono>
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
// and drawn 1:1 after that. Bounded by bytes and count; least recently used go
// first. A copy that frames have been drawn without for kUnusedFor goes too:
// its sprite is hidden or gone, or it was one size of a scaling animation.
class PrescaleCache {
public:
    struct Entry {
        SDL_Texture* texture = nullptr;
        bool opaque = false;
    };
    static constexpr size_t kDefaultMaxBytes = size_t(48) << 20;
    static constexpr size_t kDefaultMaxEntries = 1024;
    static constexpr std::chrono::milliseconds kUnusedFor{1000};
    static constexpr uint64_t kStepFrames = 30;

    explicit PrescaleCache(SDL_Renderer* renderer, size_t maxBytes = kDefaultMaxBytes,
                           size_t maxEntries = kDefaultMaxEntries);
    ~PrescaleCache();
    PrescaleCache(const PrescaleCache&) = delete;
    PrescaleCache& operator=(const PrescaleCache&) = delete;

    // `source` is the image's RGBA32 surface; `handle` names it for release().
    // A null texture when the rectangle or size is unusable. A copy of the
    // same rectangle at another size, made within kStepFrames and not drawn
    // in this frame, goes first: it was a step of a scaling animation (a
    // popup growing in makes a copy a frame, megabytes each, and its easing
    // holds a size for a frame or two at the end; they would otherwise all
    // stay for kUnusedFor).
    Entry get(uintptr_t handle, SDL_Surface* source, const SDL_Rect& rect, int width, int height);
    // The copy when there is one (and it counts as used), else a null texture:
    // so a caller decodes the source only for a copy it has to make.
    Entry find(uintptr_t handle, const SDL_Rect& rect, int width, int height);
    // After each drawn frame: drops the copies it did not use and none has
    // used for kUnusedFor. (Between drawn frames nothing is dropped: the
    // picture on screen still shows them.)
    // Gives the bytes dropped.
    size_t endFrame(std::chrono::steady_clock::time_point now);
    // Drops every entry made from that image.
    void release(uintptr_t handle);
    void clear();
    size_t entryCount() const { return m_lru.size(); }
    size_t byteCount() const { return m_bytes; }
    size_t byteCountOf(uintptr_t handle) const;

    // The resampling alone: `rect` of `source` to a new RGBA32 surface of width x height.
    static SDL_Surface* resample(SDL_Surface* source, const SDL_Rect& rect, int width, int height);

private:
    using Key = std::tuple<uintptr_t, int, int, int, int, int, int>;
    struct Cached {
        Key key;
        Entry entry;
        size_t bytes = 0;
        uint64_t frame = 0;      // the drawn frame that last used it
        uint64_t madeFrame = 0;  // and the one it was made for
        std::chrono::steady_clock::time_point used;
    };
    void evict();
    void drop(std::list<Cached>::iterator it);

    SDL_Renderer* m_renderer;
    size_t m_maxBytes;
    size_t m_maxEntries;
    size_t m_bytes = 0;
    uint64_t m_frame = 0;
    std::list<Cached> m_lru;  // most recent first
    std::map<Key, std::list<Cached>::iterator> m_index;
};

}  // namespace engine::sdl
