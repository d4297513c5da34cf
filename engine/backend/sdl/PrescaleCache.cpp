#include "engine/backend/sdl/PrescaleCache.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "engine/backend/sdl/TextureLru.h"

namespace engine::sdl {
namespace {

// Which source samples make each destination sample along one axis: the
// covered span when shrinking, the two neighbours when enlarging. Flat, one
// run of taps per destination sample from `from[o]` to `from[o + 1]`: the
// deal makes a few hundred copies in one frame, and a vector for each sample
// cost as much as the sums.
struct Taps {
    std::vector<uint32_t> from;
    std::vector<int> index;
    std::vector<float> weight;
};

Taps taps(int srcN, int dstN) {
    Taps out;
    out.from.reserve(static_cast<size_t>(dstN) + 1);
    out.from.push_back(0);
    const double f = static_cast<double>(srcN) / dstN;
    const auto add = [&](int i, float w) {
        out.index.push_back(i);
        out.weight.push_back(w);
    };
    for (int o = 0; o < dstN; ++o) {
        if (f >= 1) {
            const double lo = o * f, hi = (o + 1) * f;
            for (int i = static_cast<int>(std::floor(lo)); i < static_cast<int>(std::ceil(hi)) && i < srcN; ++i) {
                double w = std::min(hi, i + 1.0) - std::max(lo, static_cast<double>(i));
                if (w > 0) add(i, static_cast<float>(w / f));
            }
        } else {
            const double centre = (o + 0.5) * f - 0.5;
            const int i0 = static_cast<int>(std::floor(centre));
            const auto frac = static_cast<float>(centre - i0);
            add(std::clamp(i0, 0, srcN - 1), 1 - frac);
            add(std::clamp(i0 + 1, 0, srcN - 1), frac);
        }
        out.from.push_back(static_cast<uint32_t>(out.index.size()));
    }
    return out;
}

// std::lround to a byte, exactly (halves away from zero), without the
// library call: for 0 <= v < 2^23 both floorf and v - floorf(v) are exact.
uint8_t roundToByte(float v) {
    if (!(v > 0)) return 0;
    if (v >= 255) return 255;
    const float whole = std::floor(v);
    return static_cast<uint8_t>(static_cast<int>(whole) + (v - whole >= 0.5f ? 1 : 0));
}

}  // namespace

SDL_Surface* PrescaleCache::resample(SDL_Surface* source, const SDL_Rect& rect, int width, int height) {
    if (!source || source->format->format != SDL_PIXELFORMAT_RGBA32 || width <= 0 || height <= 0 || rect.w <= 0 ||
        rect.h <= 0 || rect.x < 0 || rect.y < 0 || rect.x + rect.w > source->w || rect.y + rect.h > source->h)
        return nullptr;
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!out) return nullptr;
    const Taps across = taps(rect.w, width);
    const Taps down = taps(rect.h, height);
    // Averaged with alpha premultiplied, so transparent pixels lend no colour to the edges.
    // (Plain locals and pointers: the web's size-optimised build kept the
    // sums of an array in memory and ran three times slower.) Each source row
    // is resampled across once, when the first output row that needs it comes,
    // into a ring of as many rows as one output row reads: a whole image of
    // them is four floats a pixel, 21 MiB for the options panel.
    const uint32_t* downFrom = down.from.data();
    const int* downIndex = down.index.data();
    const float* downWeight = down.weight.data();
    int span = 1;
    for (int y = 0; y < height; ++y) {
        const uint32_t k0 = downFrom[y], k1 = downFrom[y + 1];
        if (k1 > k0) span = std::max(span, downIndex[k1 - 1] - downIndex[k0] + 1);
    }
    const size_t rowFloats = static_cast<size_t>(width) * 4;
    std::vector<float> ring(rowFloats * static_cast<size_t>(span));
    const auto rowOf = [&](int i) { return ring.data() + static_cast<size_t>(i % span) * rowFloats; };
    const auto* src = static_cast<const uint8_t*>(source->pixels);
    const uint32_t* acrossFrom = across.from.data();
    const int* acrossIndex = across.index.data();
    const float* acrossWeight = across.weight.data();
    const auto resampleAcross = [&](int i) {
        const uint8_t* line = src + static_cast<size_t>(rect.y + i) * static_cast<size_t>(source->pitch) +
                              static_cast<size_t>(rect.x) * 4;
        float* dst = rowOf(i);
        for (int x = 0; x < width; ++x, dst += 4) {
            float r = 0, g = 0, b = 0, alpha = 0;
            for (uint32_t k = acrossFrom[x], end = acrossFrom[x + 1]; k < end; ++k) {
                const uint8_t* p = line + static_cast<size_t>(acrossIndex[k]) * 4;
                const float a = p[3] * acrossWeight[k];
                r += p[0] * a;
                g += p[1] * a;
                b += p[2] * a;
                alpha += a;
            }
            dst[0] = r;
            dst[1] = g;
            dst[2] = b;
            dst[3] = alpha;
        }
    };
    auto* pixels = static_cast<uint8_t*>(out->pixels);
    int nextRow = 0;
    for (int y = 0; y < height; ++y) {
        uint8_t* q = pixels + static_cast<size_t>(y) * static_cast<size_t>(out->pitch);
        const uint32_t k0 = downFrom[y], k1 = downFrom[y + 1];
        // The rows each output row reads only move down the image.
        if (k1 > k0) {
            nextRow = std::max(nextRow, downIndex[k0]);
            for (; nextRow <= downIndex[k1 - 1]; ++nextRow) resampleAcross(nextRow);
        }
        for (int x = 0; x < width; ++x, q += 4) {
            float r = 0, g = 0, b = 0, a = 0;
            for (uint32_t k = k0; k < k1; ++k) {
                const float* p = rowOf(downIndex[k]) + static_cast<size_t>(x) * 4;
                const float w = downWeight[k];
                r += p[0] * w;
                g += p[1] * w;
                b += p[2] * w;
                a += p[3] * w;
            }
            q[0] = a > 0 ? roundToByte(r / a) : 0;
            q[1] = a > 0 ? roundToByte(g / a) : 0;
            q[2] = a > 0 ? roundToByte(b / a) : 0;
            q[3] = roundToByte(a);
        }
    }
    return out;
}

// A limit of 0 entries is raised to 1.
PrescaleCache::PrescaleCache(SDL_Renderer* renderer, size_t maxBytes, size_t maxEntries)
    : m_renderer(renderer), m_maxBytes(maxBytes), m_maxEntries(maxEntries ? maxEntries : 1) {}

// SDL_DestroyRenderer frees its textures itself, so the cache has to go before the renderer does.
PrescaleCache::~PrescaleCache() {
    clear();
}

PrescaleCache::Entry PrescaleCache::find(uintptr_t handle, const SDL_Rect& rect, int width, int height) {
    const auto it = m_index.find(Key{handle, rect.x, rect.y, rect.w, rect.h, width, height});
    if (it == m_index.end()) return {};
    // splice moves the node without invalidating iterators, so the one held in m_index stays good.
    m_lru.splice(m_lru.begin(), m_lru, it->second);
    it->second->frame = m_frame;
    it->second->used = std::chrono::steady_clock::now();
    return it->second->entry;
}

PrescaleCache::Entry PrescaleCache::get(uintptr_t handle, SDL_Surface* source, const SDL_Rect& rect, int width,
                                        int height) {
    const Key key{handle, rect.x, rect.y, rect.w, rect.h, width, height};
    if (m_index.count(key)) return find(handle, rect, width, height);
    // The index is ordered: every size of this rectangle lies together.
    constexpr int kLeast = std::numeric_limits<int>::min();
    for (auto it = m_index.lower_bound(Key{handle, rect.x, rect.y, rect.w, rect.h, kLeast, kLeast});
         it != m_index.end() && std::get<0>(it->first) == handle && std::get<1>(it->first) == rect.x &&
         std::get<2>(it->first) == rect.y && std::get<3>(it->first) == rect.w && std::get<4>(it->first) == rect.h;) {
        const auto cached = it->second;
        ++it;
        if (cached->frame != m_frame && m_frame - cached->madeFrame < kStepFrames) drop(cached);
    }
    Cached c;
    c.key = key;
    c.frame = m_frame;
    c.madeFrame = m_frame;
    c.used = std::chrono::steady_clock::now();
    if (SDL_Surface* scaled = resample(source, rect, width, height)) {
        bool opaque = true;
        for (int y = 0; y < height && opaque; ++y) {
            const auto* line = static_cast<const uint8_t*>(scaled->pixels) +
                               static_cast<size_t>(y) * static_cast<size_t>(scaled->pitch);
            for (int x = 0; x < width; ++x)
                if (line[static_cast<size_t>(x) * 4 + 3] != 255) {
                    opaque = false;
                    break;
                }
        }
        if (SDL_Texture* t = SDL_CreateTextureFromSurface(m_renderer, scaled)) {
            SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
            c.entry = {t, opaque};
            c.bytes = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
        }
        SDL_FreeSurface(scaled);
    }
    m_bytes += c.bytes;
    m_lru.push_front(c);
    m_index[key] = m_lru.begin();
    Entry result = c.entry;
    evict();
    return result;
}

void PrescaleCache::evict() {
    sdl::evictBeyondBudget(m_lru, m_index, m_bytes, m_maxEntries, m_maxBytes);
}

void PrescaleCache::drop(std::list<Cached>::iterator it) {
    if (it->entry.texture) SDL_DestroyTexture(it->entry.texture);
    m_bytes -= it->bytes;
    // The key lives in the list node, so the index entry goes before the node.
    m_index.erase(it->key);
    m_lru.erase(it);
}

size_t PrescaleCache::endFrame(std::chrono::steady_clock::time_point now) {
    const size_t before = m_bytes;
    // Most recent first: the unused ones are all at the back.
    while (!m_lru.empty() && m_lru.back().frame != m_frame && now - m_lru.back().used >= kUnusedFor)
        drop(std::prev(m_lru.end()));
    // Raised only after the sweep: entries used in the frame just drawn carry the old number and
    // must still match it above.
    ++m_frame;
    return before - m_bytes;
}

size_t PrescaleCache::byteCountOf(uintptr_t handle) const {
    size_t bytes = 0;
    for (const Cached& c : m_lru)
        if (std::get<0>(c.key) == handle) bytes += c.bytes;
    return bytes;
}

void PrescaleCache::release(uintptr_t handle) {
    for (auto it = m_lru.begin(); it != m_lru.end();) {
        // drop() erases the node, so the step to the next one is taken first.
        auto next = std::next(it);
        if (std::get<0>(it->key) == handle) drop(it);
        it = next;
    }
}

void PrescaleCache::clear() {
    for (Cached& c : m_lru)
        if (c.entry.texture) SDL_DestroyTexture(c.entry.texture);
    m_lru.clear();
    m_index.clear();
    m_bytes = 0;
}

}  // namespace engine::sdl
