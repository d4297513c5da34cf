#pragma once

#include <SDL.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace engine::sdl {

// For the software renderer: an opaque image drawn over much of the window
// (the table's background) would need a copy as large as the frame itself, and
// that copy grows with the window. This keeps the image resampled across to
// the width it is drawn at but still at its own height (three bytes a pixel,
// in the frame's byte order), and resamples it down straight into the frame,
// only inside the boxes a frame redraws: one pass of whole vector rows. Every
// output pixel comes from the same taps whatever box it is painted in, so
// boxes painted in different frames meet without a seam. The filter is the
// prescale cache's (an area average when shrinking, linear when enlarging) in
// fixed point, which lands within one step of its rounding.
class StretchedImage {
public:
    // Painted 16 bytes at a time only where SSE2 is; elsewhere (the web build's
    // wasm) a frame repainted this way cost 3 ms more than from copies, so the
    // backend keeps copies there.
#ifdef __SSE2__
    static constexpr bool kVectorised = true;
#else
    static constexpr bool kVectorised = false;
#endif

    // Null unless `rgba` is RGBA32 with every pixel opaque and `frame` is 32
    // bits a pixel with 8-bit red, green and blue in three neighbouring bytes.
    static std::unique_ptr<StretchedImage> fromOpaque(const SDL_Surface* rgba, int width, const SDL_PixelFormat& frame);
    // The same, with no row resampled yet: resampleRows makes them a slice at
    // a time (a background at a phone's width is tens of milliseconds in all,
    // too long for one frame of the page's main thread).
    static std::unique_ptr<StretchedImage> begin(const SDL_Surface* rgba, int width, const SDL_PixelFormat& frame);
    // Resamples up to `rows` more rows across from `rgba`, which must be the
    // image it was begun from. Gives whether every row is made.
    bool resampleRows(const SDL_Surface* rgba, int rows);
    bool complete() const {
        return m_rowsMade == m_height;
    }

    // The width it is drawn at; its height is the image's own.
    int width() const {
        return m_width;
    }
    int height() const {
        return m_height;
    }
    size_t byteCount() const;

    // Paints the image scaled to `at` (pixels of `target`) where `at` meets
    // `clip`, tinted and blended at `opacity`. False (nothing painted) when
    // `target` is not in the format it was made for, `at` not as wide, or a
    // row is still to be made.
    bool paint(SDL_Surface* target, const SDL_Rect& at, const SDL_Rect& clip, SDL_Color tint, uint8_t opacity);

private:
    // The source samples of each output sample along one axis, weights in
    // 1/256 summing to 256.
    struct Axis {
        std::vector<int> first;         // per output sample
        std::vector<uint32_t> offset;   // into weights, per output sample and one past the last
        std::vector<uint16_t> weights;  // the n-th applies to source sample first + n
        int size = 0;
        void build(int sourceSize, int outputSize);
        int count(int o) const { return static_cast<int>(offset[o + 1] - offset[o]); }
    };
    StretchedImage(int w, int h, const SDL_PixelFormat& frame);
    bool sameFormat(const SDL_PixelFormat& f) const;
    void prefetchRow(int y, int x0, int x1) const;
    void paintRow(uint32_t* out, int y, int x0, int x1, SDL_Color tint, uint8_t opacity);

    int m_width = 0, m_height = 0;
    std::vector<uint8_t> m_rows;  // m_height rows of m_width pixels, three bytes each, padded for vector loads
    uint32_t m_rmask = 0, m_gmask = 0, m_bmask = 0, m_amask = 0;
    int m_byteShift = 0;                      // the three bytes sit at 0-2 of a frame pixel, or at 1-3
    std::array<size_t, 3> m_channelOfByte{};  // which of red, green, blue each of the three bytes holds
    Axis m_across;
    int m_rowsMade = 0;
    Axis m_down;
    std::vector<uint8_t> m_line;  // one output row's bytes before they become pixels
};

}  // namespace engine::sdl
