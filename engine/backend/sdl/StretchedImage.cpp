/*
 * Scales an opaque picture in two passes so that repainting part of it stays cheap. The horizontal
 * pass runs once, a slice of rows at a time, and leaves packed three-byte pixels already in the
 * target's byte order. The vertical pass runs at paint time, mixing stored rows into a scratch
 * line, which is then widened to 32-bit pixels and blended if tinted or translucent. Both passes
 * take their weights from the same table builder. Painting is refused until the last row has been
 * resampled, and the vertical table is rebuilt whenever the painted height changes.
 */
#include "engine/backend/sdl/StretchedImage.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace engine::sdl {
namespace {

// Whole vector loads may read this far past the last pixel.
constexpr size_t kPadding = 32;
// How far ahead of the row being painted its source rows are fetched.
constexpr int kPrefetchRows = 3;

// From 1/256ths to a whole step. Halves go to the even neighbour: they are
// common (two neighbours weighed half and half), and the rows are rounded
// again down the image, where always rounding them up would add up to a
// brighter picture.
uint8_t halfToEven(unsigned v) {
    // For example 384 is 1.5 steps and gives 2, while 640 is 2.5 steps and also gives 2. Weights
    // summing to 256 keep v at or below 255 * 256, so the result fits a byte.
    const unsigned whole = v >> 8, rest = v & 255;
    return static_cast<uint8_t>(whole + (rest > 128 || (rest == 128 && (whole & 1)) ? 1 : 0));
}

// Tints first, then mixes with what is underneath; adding 127 before each division by 255 rounds
// to nearest. A tint of 255 returns the source unchanged and an alpha of 255 drops `under`, which
// is why paintRow can skip this for plain pixels.
uint8_t blendChannel(unsigned source, unsigned tint, unsigned alpha, unsigned under) {
    const unsigned tinted = (source * tint + 127) / 255;
    return static_cast<uint8_t>((tinted * alpha + under * (255 - alpha) + 127) / 255);
}

// Where red, green and blue sit in a frame pixel: their byte positions and
// the lowest of them, when the three are neighbours.
bool channelBytes(const SDL_PixelFormat& f, std::array<int, 3>& at, int& lowest) {
    // A loss of zero means a full 8-bit channel, and a shift divisible by 8 means it fills exactly
    // one byte, so channels can be moved as whole bytes.
    if (f.BytesPerPixel != 4 || f.Rloss || f.Gloss || f.Bloss || f.Rshift % 8 || f.Gshift % 8 || f.Bshift % 8)
        return false;
    at = {f.Rshift / 8, f.Gshift / 8, f.Bshift / 8};
    lowest = std::min({at[0], at[1], at[2]});
    std::array<int, 3> sorted = at;
    std::sort(sorted.begin(), sorted.end());
    return lowest <= 1 && sorted[1] == lowest + 1 && sorted[2] == lowest + 2;
}

}  // namespace

// Fills the table for one axis: output sample o reads consecutive source samples from first[o],
// with the weights between offset[o] and offset[o + 1]. Both sizes must be above zero.
void StretchedImage::Axis::build(int sourceSize, int outputSize) {
    size = outputSize;
    first.assign(static_cast<size_t>(outputSize), 0);
    offset.assign(static_cast<size_t>(outputSize) + 1, 0);
    weights.clear();
    const double f = static_cast<double>(sourceSize) / outputSize;
    std::vector<std::pair<int, double>> taps;
    std::vector<int> q;
    for (int o = 0; o < outputSize; ++o) {
        taps.clear();
        // The same spans and neighbours as the prescale cache's resampling.
        if (f >= 1) {
            // Shrinking: output o covers the source span from lo to hi, and each sample counts by
            // its overlap with it. From 3 samples to 2, output 0 covers 0 to 1.5, so samples 0 and
            // 1 weigh 2/3 and 1/3, stored as 171 and 85.
            const double lo = o * f, hi = (o + 1) * f;
            for (int i = static_cast<int>(std::floor(lo)); i < static_cast<int>(std::ceil(hi)) && i < sourceSize; ++i) {
                const double w = std::min(hi, i + 1.0) - std::max(lo, static_cast<double>(i));
                if (w > 0) taps.emplace_back(i, w / f);
            }
        } else {
            // Enlarging: sample centres are lined up, hence the half-sample shifts. From 2 samples
            // to 4, output 1 has its centre at 0.25 and weighs samples 0 and 1 at 192 and 64.
            const double centre = (o + 0.5) * f - 0.5;
            const int i0 = static_cast<int>(std::floor(centre));
            const double frac = centre - i0;
            // At the borders both neighbours clamp to the same edge sample, which then takes the
            // full weight.
            const int a = std::clamp(i0, 0, sourceSize - 1), b = std::clamp(i0 + 1, 0, sourceSize - 1);
            if (a == b) {
                taps.emplace_back(a, 1.0);
            } else {
                taps.emplace_back(a, 1 - frac);
                taps.emplace_back(b, frac);
            }
        }
        // In 1/256, summing to exactly 256 (the largest takes the rounding),
        // so a flat image stays flat.
        q.clear();
        int sum = 0;
        for (const auto& t : taps) {
            q.push_back(static_cast<int>(std::lround(t.second * 256)));
            sum += q.back();
        }
        // Three equal taps round to 85 each, 255 in all, so the first of them becomes 86. The
        // exact sum also keeps the 16-bit arithmetic in paintRow from overflowing.
        q[static_cast<size_t>(std::max_element(q.begin(), q.end()) - q.begin())] += 256 - sum;
        // Zero weights are trimmed from both ends, so no source sample is read for nothing. At
        // least one tap stays, and first must follow the trimmed start or the weights would apply
        // to the wrong samples.
        size_t lo = 0, hi = q.size();
        while (lo + 1 < hi && q[lo] == 0) ++lo;
        while (hi > lo + 1 && q[hi - 1] == 0) --hi;
        first[static_cast<size_t>(o)] = taps[lo].first;
        for (size_t k = lo; k < hi; ++k) weights.push_back(static_cast<uint16_t>(q[k]));
        offset[static_cast<size_t>(o) + 1] = static_cast<uint32_t>(weights.size());
    }
}

std::unique_ptr<StretchedImage> StretchedImage::fromOpaque(const SDL_Surface* rgba, int width,
                                                           const SDL_PixelFormat& frame) {
    // Null from begin passes straight through; otherwise a single slice as tall as the image
    // finishes the horizontal pass here.
    auto image = begin(rgba, width, frame);
    if (image) image->resampleRows(rgba, image->m_height);
    return image;
}

std::unique_ptr<StretchedImage> StretchedImage::begin(const SDL_Surface* rgba, int width,
                                                      const SDL_PixelFormat& frame) {
    std::array<int, 3> at{};
    int lowest = 0;
    if (!rgba || !rgba->pixels || rgba->format->format != SDL_PIXELFORMAT_RGBA32 || rgba->w <= 0 || rgba->h <= 0 ||
        width <= 0 || width > 4 * 16384 || !channelBytes(frame, at, lowest))
        return nullptr;
    const auto pitch = static_cast<size_t>(rgba->pitch);
    const auto* pixels = static_cast<const uint8_t*>(rgba->pixels);
    // Stored pixels have no alpha, so one translucent pixel anywhere rules the image out. The scan
    // reads the whole image up to the first such pixel.
    for (int y = 0; y < rgba->h; ++y)
        for (int x = 0; x < rgba->w; ++x)
            if (pixels[static_cast<size_t>(y) * pitch + static_cast<size_t>(x) * 4 + 3] != 255) return nullptr;
    auto image = std::unique_ptr<StretchedImage>(new StretchedImage(width, rgba->h, frame));
    image->m_byteShift = 8 * lowest;
    // In the frame's byte order, so a resampled pixel needs no shuffle.
    for (size_t c = 0; c < 3; ++c) image->m_channelOfByte[static_cast<size_t>(at[c] - lowest)] = c;
    image->m_across.build(rgba->w, width);
    return image;
}

// Continues from m_rowsMade, so repeated calls work down the image. A missing image, one of
// another height, or a count of zero or less makes no progress and just reports the current state.
bool StretchedImage::resampleRows(const SDL_Surface* rgba, int rows) {
    if (!rgba || !rgba->pixels || rgba->h != m_height || rows <= 0) return complete();
    const auto pitch = static_cast<size_t>(rgba->pitch);
    const auto* pixels = static_cast<const uint8_t*>(rgba->pixels);
    const size_t c0 = m_channelOfByte[0], c1 = m_channelOfByte[1], c2 = m_channelOfByte[2];
    const int* first = m_across.first.data();
    const uint32_t* offset = m_across.offset.data();
    const uint16_t* weights = m_across.weights.data();
    const int last = std::min(m_height, m_rowsMade + rows);
    for (int y = m_rowsMade; y < last; ++y) {
        const uint8_t* row = pixels + static_cast<size_t>(y) * pitch;
        uint8_t* out = m_rows.data() + static_cast<size_t>(y) * static_cast<size_t>(m_width) * 3;
        for (int x = 0; x < m_width; ++x, out += 3) {
            const uint8_t* from = row + static_cast<size_t>(first[x]) * 4;
            const uint16_t* w = weights + offset[x];
            const uint16_t* end = weights + offset[x + 1];
            unsigned s0 = 0, s1 = 0, s2 = 0;
            for (; w < end; ++w, from += 4) {
                s0 += *w * from[c0];
                s1 += *w * from[c1];
                s2 += *w * from[c2];
            }
            out[0] = halfToEven(s0);
            out[1] = halfToEven(s1);
            out[2] = halfToEven(s2);
        }
    }
    m_rowsMade = last;
    // The horizontal weights are of no use after the last row, so their memory is released. Later
    // calls find no rows left and never index the emptied tables.
    if (complete()) m_across = {};
    return complete();
}

StretchedImage::StretchedImage(int w, int h, const SDL_PixelFormat& frame)
    : m_width(w),
      m_height(h),
      m_rows(static_cast<size_t>(w) * static_cast<size_t>(h) * 3 + kPadding, 0),
      m_rmask(frame.Rmask),
      m_gmask(frame.Gmask),
      m_bmask(frame.Bmask),
      m_amask(frame.Amask),
      m_line(static_cast<size_t>(w) * 3 + kPadding, 0) {}

bool StretchedImage::sameFormat(const SDL_PixelFormat& f) const {
    return f.BytesPerPixel == 4 && f.Rmask == m_rmask && f.Gmask == m_gmask && f.Bmask == m_bmask && f.Amask == m_amask;
}

size_t StretchedImage::byteCount() const {
    // Counts reserved capacity rather than used size. The horizontal table is left out; it is
    // freed once the image is complete.
    return m_rows.capacity() + m_line.capacity() + m_down.first.capacity() * sizeof(int) +
           m_down.offset.capacity() * sizeof(uint32_t) + m_down.weights.capacity() * sizeof(uint16_t);
}

bool StretchedImage::paint(SDL_Surface* target, const SDL_Rect& at, const SDL_Rect& clip, SDL_Color tint,
                           uint8_t opacity) {
    // These refusals come before any pixel is touched, so the caller can draw another way. Having
    // nothing visible to draw, below, counts as success instead.
    if (!target || !target->format || !sameFormat(*target->format) || at.w != m_width || !complete()) return false;
    if (at.h <= 0 || opacity == 0) return true;
    const SDL_Rect whole{0, 0, target->w, target->h};
    SDL_Rect box, inside;
    if (!SDL_IntersectRect(&at, &clip, &box) || !SDL_IntersectRect(&box, &whole, &inside)) return true;
    // The table depends only on the height, so moving the image or changing the clip reuses it.
    // Size starts at 0 and at.h is positive here, so the first paint always builds it.
    if (m_down.size != at.h) m_down.build(m_height, at.h);
    if (SDL_MUSTLOCK(target) && SDL_LockSurface(target) != 0) return false;
    for (int y = inside.y; y < inside.y + inside.h; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(target->pixels) +
                                                static_cast<size_t>(y) * static_cast<size_t>(target->pitch));
        // The bound keeps the row index inside the vertical table.
        if (y + kPrefetchRows < inside.y + inside.h)
            prefetchRow(y + kPrefetchRows - at.y, inside.x - at.x, inside.x + inside.w - at.x);
        paintRow(row + inside.x, y - at.y, inside.x - at.x, inside.x + inside.w - at.x, tint, opacity);
    }
    if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
    return true;
}

void StretchedImage::prefetchRow(int y, int x0, int x1) const {
    // A box is a few hundred bytes of each of its rows: too short a run for
    // the processor to fetch ahead by itself, so rows wait on memory.
#ifdef __SSE2__
    const size_t stride = static_cast<size_t>(m_width) * 3;
    const uint8_t* top = m_rows.data() + static_cast<size_t>(m_down.first[static_cast<size_t>(y)]) * stride;
    // Steps by 64-byte cache lines; the extra 64 covers a span that starts partway through a line.
    for (int k = 0, rows = m_down.count(y); k < rows; ++k)
        for (size_t b = static_cast<size_t>(x0) * 3; b < static_cast<size_t>(x1) * 3 + 64; b += 64)
            _mm_prefetch(reinterpret_cast<const char*>(top + static_cast<size_t>(k) * stride + b), _MM_HINT_T0);
#else
    (void)y, (void)x0, (void)x1;
#endif
}

// Paints columns x0 up to x1 of output row y, both counted from the image's own corner, with `out`
// pointing at the pixel for x0. It overwrites m_line, so one image cannot be painted from two
// threads at once.
void StretchedImage::paintRow(uint32_t* out, int y, int x0, int x1, SDL_Color tint, uint8_t opacity) {
    const int rows = m_down.count(y);
    const size_t stride = static_cast<size_t>(m_width) * 3;
    const uint8_t* top = m_rows.data() + static_cast<size_t>(m_down.first[static_cast<size_t>(y)]) * stride;
    const uint16_t* w = m_down.weights.data() + m_down.offset[static_cast<size_t>(y)];
    const size_t b0 = static_cast<size_t>(x0) * 3, b1 = static_cast<size_t>(x1) * 3;
    uint8_t* line = m_line.data();
    const int n = x1 - x0;
    int done = 0;
#ifdef __SSE2__
    const __m128i zero = _mm_setzero_si128(), nearlyHalf = _mm_set1_epi16(127), one = _mm_set1_epi16(1);
    for (size_t b = b0; b < b1; b += 16) {
        __m128i lo = zero, hi = zero;
        for (int k = 0; k < rows; ++k) {
            const __m128i p =
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(top + static_cast<size_t>(k) * stride + b));
            const __m128i wk = _mm_set1_epi16(static_cast<int16_t>(w[k]));
            // A byte times weights summing to 256 stays below 2^16.
            lo = _mm_add_epi16(lo, _mm_mullo_epi16(_mm_unpacklo_epi8(p, zero), wk));
            hi = _mm_add_epi16(hi, _mm_mullo_epi16(_mm_unpackhi_epi8(p, zero), wk));
        }
        // Halves to the even neighbour, as across.
        lo = _mm_srli_epi16(_mm_add_epi16(lo, _mm_add_epi16(nearlyHalf, _mm_and_si128(_mm_srli_epi16(lo, 8), one))), 8);
        hi = _mm_srli_epi16(_mm_add_epi16(hi, _mm_add_epi16(nearlyHalf, _mm_and_si128(_mm_srli_epi16(hi, 8), one))), 8);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(line + (b - b0)), _mm_packus_epi16(lo, hi));
    }
    if (opacity == 255 && tint.r == 255 && tint.g == 255 && tint.b == 255) {
        // Four pixels of three bytes to four of four.
        const __m128i keep = _mm_set1_epi32(0xffffff), alpha = _mm_set1_epi32(static_cast<int>(m_amask));
        for (; done + 4 <= n; done += 4) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(line + static_cast<size_t>(done) * 3));
            // Shifting by 3, 6 and 9 bytes brings each pixel to the start of a 32-bit lane. The
            // lane's fourth byte belongs to the next pixel, so `keep` clears it.
            const __m128i ab = _mm_unpacklo_epi32(v, _mm_srli_si128(v, 3));
            const __m128i cd = _mm_unpacklo_epi32(_mm_srli_si128(v, 6), _mm_srli_si128(v, 9));
            __m128i px = _mm_and_si128(_mm_unpacklo_epi64(ab, cd), keep);
            if (m_byteShift) px = _mm_slli_epi32(px, 8);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + done), _mm_or_si128(px, alpha));
        }
    }
#else
    for (size_t b = b0; b < b1; ++b) {
        unsigned sum = 0;
        for (int k = 0; k < rows; ++k) sum += w[k] * top[static_cast<size_t>(k) * stride + b];
        line[b - b0] = halfToEven(sum);
    }
#endif
    const bool plain = opacity == 255 && tint.r == 255 && tint.g == 255 && tint.b == 255;
    // Finishes the up to three pixels left by the vector loop, or the whole row when it is tinted,
    // translucent or built without SSE2.
    for (int i = done; i < n; ++i) {
        const uint8_t* p = line + static_cast<size_t>(i) * 3;
        const uint32_t pixel =
            ((uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16)) << m_byteShift) | m_amask;
        if (plain) {
            out[i] = pixel;
            continue;
        }
        const uint32_t under = out[i];
        const auto mix = [&](uint32_t mask, uint8_t t) {
            // The shift is defined because channelBytes accepted only full 8-bit channels, so no
            // colour mask is zero.
            const int shift = __builtin_ctz(mask);
            return static_cast<uint32_t>(blendChannel((pixel & mask) >> shift, t, opacity, (under & mask) >> shift))
                   << shift;
        };
        out[i] = mix(m_rmask, tint.r) | mix(m_gmask, tint.g) | mix(m_bmask, tint.b) | m_amask;
    }
}

}  // namespace engine::sdl
