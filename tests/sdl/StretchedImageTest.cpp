#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>

#include "engine/backend/sdl/PrescaleCache.h"
#include "engine/backend/sdl/StretchedImage.h"

using engine::sdl::PrescaleCache;
using engine::sdl::StretchedImage;

namespace {

using SurfacePtr = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;

// SDL takes the layout from `format`, 16-bit RGB565 included, not from the depth of 32. New
// surfaces start zeroed, so unpainted pixels read as black.
SurfacePtr surface(int w, int h, Uint32 format) {
    return {SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, format), &SDL_FreeSurface};
}

// Grain over a gradient, as the table's felt is: neighbours differ, so a tap
// that lands on the wrong source pixel shows.
SurfacePtr felt(int w, int h, uint8_t alpha = 255) {
    SurfacePtr s = surface(w, h, SDL_PIXELFORMAT_RGBA32);
    std::mt19937 noise(7);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // RGBA32 means the bytes R, G, B, A in memory on either endianness, so p[0] is red.
            // Rows are stepped by pitch because SDL may pad them.
            auto* p = static_cast<uint8_t*>(s->pixels) + y * s->pitch + x * 4;
            // Stays within a byte: red runs from 40 to at most 40 + 149 + 23 = 212, and green from
            // above 80 to 223.
            p[0] = static_cast<uint8_t>(40 + 150 * x / w + noise() % 24);
            p[1] = static_cast<uint8_t>(200 - 120 * y / h + noise() % 24);
            p[2] = static_cast<uint8_t>(noise() % 256);
            p[3] = alpha;
        }
    return s;
}

SDL_Color pixelAt(const SDL_Surface* s, int x, int y) {
    // Reads a pixel as one Uint32, so the surface must have four bytes per pixel; pitch is in
    // bytes, hence the division.
    const Uint32 v = static_cast<const Uint32*>(s->pixels)[y * (s->pitch / 4) + x];
    SDL_Color c{};
    SDL_GetRGBA(v, s->format, &c.r, &c.g, &c.b, &c.a);
    return c;
}

struct Stretch {
    int sourceW, sourceH, outW, outH;
};

class StretchedImageSizes : public ::testing::TestWithParam<Stretch> {};

}  // namespace

// Each frame repaints only its damaged boxes, so the table is a patchwork of
// boxes painted at different times: every box must give the pixels one whole
// paint gives, and these must be the copies' resampling within one step,
// in whatever byte order the frame keeps its channels.
TEST_P(StretchedImageSizes, BoxesMeetWithoutSeamsAndMatchTheCopies) {
    const Stretch s = GetParam();
    const SurfacePtr source = felt(s.sourceW, s.sourceH);
    SDL_Surface* copy = PrescaleCache::resample(source.get(), {0, 0, s.sourceW, s.sourceH}, s.outW, s.outH);
    ASSERT_NE(copy, nullptr);
    for (Uint32 format : {SDL_PIXELFORMAT_RGB888, SDL_PIXELFORMAT_BGR888, SDL_PIXELFORMAT_RGBX8888}) {
        SCOPED_TRACE(SDL_GetPixelFormatName(format));
        // Drawn 3 px in from the frame's corner and reaching past its far edges.
        const SDL_Rect at{3, 3, s.outW, s.outH};
        const SurfacePtr whole = surface(s.outW, s.outH, format), boxes = surface(s.outW, s.outH, format);
        // Takes the output width but no height; the height arrives with `at` in each paint.
        auto image = StretchedImage::fromOpaque(source.get(), s.outW, *whole->format);
        ASSERT_NE(image, nullptr);
        ASSERT_TRUE(image->paint(whole.get(), at, {0, 0, s.outW, s.outH}, {255, 255, 255, 255}, 255));
        std::mt19937 pick(static_cast<unsigned>(s.outW * 31 + s.outH));
        for (int i = 0; i < 400; ++i) {
            const int x = static_cast<int>(pick() % s.outW), y = static_cast<int>(pick() % s.outH);
            // Boxes are in frame coordinates and may overhang: in a 72 wide frame, x = 71 with
            // width 23 ends at 94. Paint has to clip them and still return true.
            const SDL_Rect box{x, y, 1 + static_cast<int>(pick() % 23), 1 + static_cast<int>(pick() % 9)};
            ASSERT_TRUE(image->paint(boxes.get(), at, box, {255, 255, 255, 255}, 255));
        }
        // Whatever the boxes missed, then, painted once more.
        ASSERT_TRUE(image->paint(boxes.get(), at, {0, 0, s.outW, s.outH}, {255, 255, 255, 255}, 255));
        int worst = 0;
        long bias = 0, samples = 0;
        // Frame pixel (3, 3) is the copy's (0, 0). The copy's last three rows and columns fall
        // outside the frame and are not compared.
        for (int y = 3; y < s.outH; ++y)
            for (int x = 3; x < s.outW; ++x) {
                const SDL_Color a = pixelAt(whole.get(), x, y), b = pixelAt(boxes.get(), x, y);
                ASSERT_TRUE(a.r == b.r && a.g == b.g && a.b == b.b) << "seam at " << x << "," << y;
                const uint8_t* want = static_cast<const uint8_t*>(copy->pixels) + (y - 3) * copy->pitch + (x - 3) * 4;
                for (const int d : {a.r - want[0], a.g - want[1], a.b - want[2]}) {
                    worst = std::max(worst, std::abs(d));
                    // The sign is kept so that errors of +1 and -1 cancel. Cutting fractions off
                    // would pass the limit of one step yet average about -0.5, which the check on
                    // the mean catches.
                    bias += d;
                    ++samples;
                }
            }
        EXPECT_LE(worst, 1);
        EXPECT_LT(std::abs(static_cast<double>(bias) / static_cast<double>(samples)), 0.1) << "rounded, not cut";
        // The felt's red is at least 40, so a stray pixel here could not pass for the untouched 0.
        EXPECT_EQ(pixelAt(whole.get(), 1, 1).r, 0) << "nothing painted outside the image";
    }
    SDL_FreeSurface(copy);
}

// The last case enlarges about 12 times across and 16 times down, so each source pixel is spread
// over many output pixels.
INSTANTIATE_TEST_SUITE_P(EnlargedShrunkAndBoth, StretchedImageSizes,
                         ::testing::Values(Stretch{48, 80, 72, 120},  // a phone's 1.5
                                           Stretch{48, 80, 54, 91},   // a little larger
                                           Stretch{48, 80, 40, 57},   // a small window
                                           Stretch{48, 80, 48, 80},   // one to one
                                           Stretch{48, 80, 19, 150},  // squeezed one way, stretched the other
                                           Stretch{5, 3, 61, 47}));

TEST(StretchedImage, RefusesWhatItCannotDrawSoTheCopiesDrawIt) {
    const SurfacePtr frame = surface(8, 8, SDL_PIXELFORMAT_RGB888);
    EXPECT_EQ(StretchedImage::fromOpaque(felt(6, 6, 200).get(), 8, *frame->format), nullptr) << "not opaque";
    SurfacePtr deep = surface(6, 6, SDL_PIXELFORMAT_RGB565);
    EXPECT_EQ(StretchedImage::fromOpaque(felt(6, 6).get(), 8, *deep->format), nullptr) << "16-bit frame";
    auto image = StretchedImage::fromOpaque(felt(6, 6).get(), 8, *frame->format);
    ASSERT_NE(image, nullptr);
    const SurfacePtr other = surface(8, 8, SDL_PIXELFORMAT_BGR888);
    EXPECT_FALSE(image->paint(other.get(), {0, 0, 8, 8}, {0, 0, 8, 8}, {255, 255, 255, 255}, 255)) << "other order";
    // Format and height fit here; just the width, 9 against the prepared 8, differs.
    EXPECT_FALSE(image->paint(frame.get(), {0, 0, 9, 8}, {0, 0, 8, 8}, {255, 255, 255, 255}, 255)) << "other width";
}

// Made a slice of rows at a time across frames: not painted until the last
// row is made, and then the same pixels as made at once.
TEST(StretchedImage, MadeInSlicesPaintsAsMadeAtOnce) {
    const SurfacePtr source = felt(30, 41);
    const SurfacePtr frame = surface(45, 60, SDL_PIXELFORMAT_BGR888), atOnce = surface(45, 60, SDL_PIXELFORMAT_BGR888);
    auto sliced = StretchedImage::begin(source.get(), 45, *frame->format);
    ASSERT_NE(sliced, nullptr);
    const SDL_Rect at{0, 0, 45, 60};
    int slices = 0;
    while (!sliced->resampleRows(source.get(), 16)) {
        EXPECT_FALSE(sliced->paint(frame.get(), at, at, {255, 255, 255, 255}, 255)) << "painted with rows missing";
        ++slices;
    }
    EXPECT_EQ(slices, 2);
    ASSERT_TRUE(sliced->paint(frame.get(), at, at, {255, 255, 255, 255}, 255));
    auto whole = StretchedImage::fromOpaque(source.get(), 45, *frame->format);
    ASSERT_TRUE(whole->paint(atOnce.get(), at, at, {255, 255, 255, 255}, 255));
    for (int y = 0; y < 60; ++y)
        ASSERT_EQ(0, std::memcmp(static_cast<const uint8_t*>(frame->pixels) + y * frame->pitch,
                                 static_cast<const uint8_t*>(atOnce->pixels) + y * atOnce->pitch, 45 * 4))
            << "row " << y;
}

TEST(StretchedImage, TintAndOpacityBlendOverWhatIsThere) {
    SurfacePtr source = surface(4, 4, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(source.get(), nullptr, SDL_MapRGBA(source->format, 200, 100, 40, 255));
    const SurfacePtr frame = surface(8, 8, SDL_PIXELFORMAT_RGB888);
    SDL_FillRect(frame.get(), nullptr, SDL_MapRGB(frame->format, 0, 0, 200));
    auto image = StretchedImage::fromOpaque(source.get(), 8, *frame->format);
    ASSERT_NE(image, nullptr);
    ASSERT_TRUE(image->paint(frame.get(), {0, 0, 8, 8}, {0, 0, 8, 8}, {255, 128, 255, 255}, 128));
    const SDL_Color c = pixelAt(frame.get(), 5, 5);
    // The tint multiplies first, then 128/255 of the result covers the frame. Red: 200 * 0.502 =
    // 100. Green: 100 * 0.502 = 50, then 25. Blue: 40 * 0.502 = 20, plus 200 * 0.498 = 100 from
    // the frame, gives 120. The source is flat, so resampling leaves its colour alone.
    EXPECT_NEAR(c.r, 100, 1);
    EXPECT_NEAR(c.g, 25, 1);
    EXPECT_NEAR(c.b, 120, 1);
}
