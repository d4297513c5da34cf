#pragma once

#include <SDL.h>

#include <cstddef>

namespace engine::sdl {

// The eviction both texture caches share: drop the least recently used
// entries (a list, newest first, of items with `entry.texture`, `bytes` and
// `key`, and the index by key) until the cache is within its budget. The
// newest entry always stays: its caller is about to draw it.
template <typename List, typename Index>
void evictBeyondBudget(List& lru, Index& index, size_t& bytes, size_t maxEntries, size_t maxBytes) {
    while (lru.size() > 1 && (lru.size() > maxEntries || bytes > maxBytes)) {
        auto& old = lru.back();
        if (old.entry.texture) SDL_DestroyTexture(old.entry.texture);
        bytes -= old.bytes;
        index.erase(old.key);
        lru.pop_back();
    }
}

}  // namespace engine::sdl
