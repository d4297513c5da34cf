/*
 * Checks what the SDL backend puts on the window by drawing small scenes and reading the pixels
 * back, and how long it keeps resampled copies, decoded images and text. Tests on the letterboxed
 * fixture add nodes to root and then call render, which runs that scene and steps the director
 * once; further steps draw the later frames. Several cache tests pass in times from the future
 * instead of waiting. The remaining tests call the resampler, the letterbox arithmetic and the
 * text measuring directly.
 */
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "SdlTestSupport.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/core/Director.h"
#include "engine/core/Label.h"
#include "engine/core/Scene.h"
#include "engine/core/Sprite.h"
#include "engine/core/Texture.h"

using engine::Color4B;
using engine::Director;
using engine::ResolutionPolicy;
using engine::Size;
using engine::Sprite;
using engine::Vec2;
using engine::sdl::FrameImage;
using engine::sdl::Letterbox;

namespace {

constexpr SDL_Color kRed{255, 0, 0, 255};
constexpr SDL_Color kWhite{255, 255, 255, 255};
constexpr SDL_Color kGreen{0, 255, 0, 255};
constexpr SDL_Color kBlue{0, 0, 255, 255};

::testing::AssertionResult near(Color4B got, Color4B want, int tolerance = 3) {
    // Compares red, green and blue; alpha plays no part. With the default tolerance, 127 against a
    // wanted 130 passes and 126 fails.
    auto off = [&](uint8_t a, uint8_t b) { return std::abs(int(a) - int(b)) > tolerance; };
    if (off(got.r, want.r) || off(got.g, want.g) || off(got.b, want.b))
        return ::testing::AssertionFailure()
               << "got (" << int(got.r) << "," << int(got.g) << "," << int(got.b) << ") want (" << int(want.r) << ","
               << int(want.g) << "," << int(want.b) << ")";
    return ::testing::AssertionSuccess();
}

// Hands the sprite back so that a caller can go on to set its opacity or tint. A negative sy turns
// the image upside down.
Sprite* place(engine::Node* parent, const std::string& file, Vec2 at, float sx = 1, float sy = 1) {
    Sprite* s = Sprite::create(file);
    s->setPosition(at);
    s->setScale(sx, sy);
    parent->addChild(s);
    return s;
}

// A scene of 100 x 100 design units on a 200 x 300 window: scale 2, bars of
// 50 px above and below. Design (x, y) lands on pixel (2x, 50 + 2 (100 - y)).
class SdlLetterboxedScene : public ::testing::Test {
protected:
    SdlLetterboxedScene() : scene(200, 300, Size(100, 100), ResolutionPolicy::SHOW_ALL) {}

    void SetUp() override {
        ASSERT_TRUE(scene.ok()) << scene.failure();
        red = scene.dir().file("red.png");
        white = scene.dir().file("white.png");
        split = scene.dir().file("split.png");
        sdltest::writeSolidPng(red, 20, 20, kRed);
        sdltest::writeSolidPng(white, 4, 4, kWhite);
        sdltest::writeSplitPng(split, 10, 10, kGreen, kBlue);
        root = engine::Scene::create();
        // The first child, 4 x 25 = 100 units each way, so what a test adds later is drawn over a
        // white design area.
        place(root, white, {50, 50}, 25, 25);
    }

    // Works on whatever root points to, so a test may assign another scene and call it again. The
    // checks are EXPECT because an ASSERT cannot be used in a function that returns a value.
    FrameImage render() {
        Director::getInstance()->runWithScene(root);
        Director::getInstance()->step(1.0f / 60);
        FrameImage frame;
        EXPECT_TRUE(scene.backend().readPixels(frame));
        EXPECT_EQ(frame.width, 200);
        EXPECT_EQ(frame.height, 300);
        return frame;
    }

    sdltest::SdlScene scene;
    std::string red, white, split;
    engine::Scene* root = nullptr;
};

TEST_F(SdlLetterboxedScene, SpritesLandWhereTheDesignPutsThem) {
    // The centre lands on pixel (40, 90). With the y axis the wrong way round it would be (40,
    // 210), where a probe expects white.
    place(root, red, {20, 80});
    // 40 x 10 units make 80 x 20 pixels around (140, 190), so the sprite covers x 100 to 180 and y
    // 180 to 200. The probes at x 96 and y 176 lie 4 pixels outside.
    place(root, red, {70, 30}, 2, 0.5f);
    // 128/255 of red over white leaves 255 - 128 = 127 in green and blue.
    place(root, red, {80, 80})->setOpacity(128);
    place(root, white, {50, 50}, 5, 5)->setColor({0, 0, 255});
    // The image covers rows 150 to 190, green above blue. The flipped one on the next line covers
    // rows 200 to 240 with blue on top.
    place(root, split, {20, 40}, 2, 2);
    place(root, split, {50, 15}, 2, -2);
    place(root, red, {50, 100});  // half of it reaches into the top bar

    FrameImage f = render();
    struct Probe {
        const char* what;
        int x, y;
        Color4B want;
    } probes[] = {
        {"top bar", 100, 10, {0, 0, 0, 255}},
        {"bottom bar", 100, 290, {0, 0, 0, 255}},
        {"sprite past the design edge is clipped at the bar", 100, 45, {0, 0, 0, 255}},
        {"inside the design edge it is drawn", 100, 55, {255, 0, 0, 255}},
        {"y up: high y is near the top", 40, 90, {255, 0, 0, 255}},
        {"y up: low y stays background", 40, 210, {255, 255, 255, 255}},
        {"scale x 2, y 0.5: inside", 140, 190, {255, 0, 0, 255}},
        {"scale y 0.5: above it", 140, 176, {255, 255, 255, 255}},
        {"scale x 2: left of it", 96, 190, {255, 255, 255, 255}},
        {"opacity 128 over white", 160, 90, {255, 127, 127, 255}},
        {"tint", 100, 150, {0, 0, 255, 255}},
        {"image top drawn at the top", 40, 155, {0, 255, 0, 255}},
        {"image bottom drawn at the bottom", 40, 185, {0, 0, 255, 255}},
        {"flipped: bottom at the top", 90, 205, {0, 0, 255, 255}},
        {"flipped: top at the bottom", 90, 235, {0, 255, 0, 255}},
    };
    for (const Probe& p : probes) EXPECT_TRUE(near(f.at(p.x, p.y), p.want)) << p.what;
}

TEST_F(SdlLetterboxedScene, LabelDrawsItsTextAndShadowInsideItsBox) {
    std::string font = sdltest::testFont();
    ASSERT_FALSE(font.empty()) << "no system font installed";
    auto* label = engine::Label::createWithTTF("Hi", font, 20);
    // Black text and a red shadow can be told apart by the red channel alone, which is what the
    // two counters below do.
    label->setTextColor({0, 0, 0, 255});
    label->enableShadow({255, 0, 0, 255}, Size(3, -3));
    label->setPosition({50, 50});
    root->addChild(label);
    // The same text at opacity 0, placed apart from the visible label so that ink from it would be
    // counted separately.
    auto* hidden = engine::Label::createWithTTF("Hi", font, 20);
    hidden->setTextColor({0, 0, 0, 255});
    hidden->setPosition({50, 85});
    hidden->setOpacity(0);
    root->addChild(hidden);

    FrameImage f = render();
    Letterbox box = scene.backend().letterbox();
    engine::Rect bb = label->getBoundingBox();
    // Design y points up and pixel y points down, so the top left pixel comes from the smallest x
    // and the largest y.
    Vec2 topLeft = box.toOutput({bb.getMinX(), bb.getMaxY()});
    Vec2 bottomRight = box.toOutput({bb.getMaxX(), bb.getMinY()});
    // The shadow is moved by 3 units, which is 6 pixels; the other 2 leave room for softened
    // edges.
    const int margin = 8;  // room for the shadow's offset
    int dark = 0, red = 0, strayInk = 0, hiddenInk = 0;
    // Only the rows of the design area are scanned, since the black bars would all count as ink.
    for (int y = 50; y < 250; ++y)
        for (int x = 0; x < 200; ++x) {
            Color4B c = f.at(x, y);
            bool ink = c.r < 200 || c.g < 200 || c.b < 200;
            bool inBox = x >= topLeft.x && x < bottomRight.x && y >= topLeft.y && y < bottomRight.y;
            bool nearBox = x >= topLeft.x - margin && x < bottomRight.x + margin && y >= topLeft.y - margin &&
                           y < bottomRight.y + margin;
            if (inBox && c.r < 60 && c.g < 60) ++dark;
            if (nearBox && c.r > 180 && c.g < 90 && c.b < 90) ++red;
            if (ink && !nearBox) {
                // Row 100 is design y 75. The hidden label is centred at y 85, which is row 80, so
                // stray ink above row 100 is put down to it.
                if (y < 50 + 2 * 25)
                    ++hiddenInk;  // where the transparent label sits
                else
                    ++strayInk;
            }
        }
    EXPECT_GT(dark, 40) << "text pixels inside the label's box";
    EXPECT_GT(red, 10) << "shadow pixels beside the text";
    EXPECT_EQ(strayInk, 0);
    EXPECT_EQ(hiddenInk, 0) << "a label at opacity 0 draws nothing";
}

TEST_F(SdlLetterboxedScene, ScreenshotIsThePresentedFrameAsPng) {
    place(root, red, {20, 80});
    FrameImage f = render();
    std::string path = scene.dir().file("shot.png");
    ASSERT_TRUE(scene.backend().saveScreenshot(path));
    SDL_Surface* loaded = IMG_Load(path.c_str());
    ASSERT_NE(loaded, nullptr);
    // RGBA32 means the bytes r, g, b, a in memory order on any machine, which is how px reads
    // them.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    // Freed before the next check, so a failed conversion does not leak the loaded surface.
    SDL_FreeSurface(loaded);
    ASSERT_NE(rgba, nullptr);
    EXPECT_EQ(rgba->w, 200);
    EXPECT_EQ(rgba->h, 300);
    auto px = [&](int x, int y) {
        // Rows are pitch bytes apart, which may be more than 4 times the width.
        auto* p = static_cast<uint8_t*>(rgba->pixels) + y * rgba->pitch + x * 4;
        return Color4B{p[0], p[1], p[2], p[3]};
    };
    // One point each on the sprite, in the top bar and on the background. PNG loses nothing, so
    // the file should agree with the frame.
    for (auto [x, y] : {std::pair{40, 90}, {100, 10}, {40, 210}}) EXPECT_TRUE(near(px(x, y), f.at(x, y)));
    SDL_FreeSurface(rgba);

    // A file that cannot be written is refused; the old screenshot stays whole.
    EXPECT_FALSE(scene.backend().saveScreenshot(scene.dir().file("missing-dir/shot.png")));
    EXPECT_FALSE(scene.backend().saveScreenshot(""));
}

TEST_F(SdlLetterboxedScene, BadImagesGiveEmptySpritesNotCrashes) {
    std::string garbage = scene.dir().file("garbage.png");
    // The temporary stream closes at the end of the statement, so the text is on disk before
    // anything tries to load it.
    std::ofstream(garbage) << "not an image at all";
    // A PNG signature and header claiming 100000 x 100000 pixels.
    std::string huge = scene.dir().file("huge.png");
    {
        // The block closes the file before it is loaded below.
        std::ofstream o(huge, std::ios::binary);
        const unsigned char head[] = {0x89, 'P', 'N', 'G',  '\r', '\n', 0x1a, '\n', 0,    0, 0, 13, 'I', 'H', 'D',
                                      'R',  0,   1,   0x86, 0xa0, 0,    1,    0x86, 0xa0, 8, 6, 0,  0,   0};
        o.write(reinterpret_cast<const char*>(head), sizeof head);
    }
    std::string truncated = scene.dir().file("truncated.png");
    {
        std::ifstream in(red, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), {});
        // The first half keeps a valid start, so the file passes for a PNG until its data runs
        // out.
        std::ofstream(truncated, std::ios::binary) << bytes.substr(0, bytes.size() / 2);
    }
    for (const std::string& bad : {garbage, huge, truncated, scene.dir().file("absent.png")}) {
        engine::TextureInfo info;
        EXPECT_FALSE(scene.backend().loadTexture(bad, info)) << bad;
        // A sprite is still returned for a bad file, just without a texture. It is placed over the
        // pixel checked at the end, which must stay white.
        Sprite* s = place(root, bad, {50, 50});
        EXPECT_EQ(s->getTexture(), nullptr) << bad;
    }
    scene.backend().releaseTexture(987654321);  // unknown handles are ignored
    FrameImage f = render();
    EXPECT_TRUE(near(f.at(100, 150), {255, 255, 255, 255}));
}

TEST_F(SdlLetterboxedScene, SoftwareCopiesAreResampledOnceAndGoWithTheirImage) {
    ASSERT_TRUE(scene.backend().isSoftware());
    // 20 pixels become 20 x 1.5 x 2 = 60 on the window, so a resampled copy is needed.
    place(root, red, {20, 80}, 1.5f, 1.5f);
    render();
    engine::sdl::PrescaleCache& cache = scene.backend().prescaleCache();
    const size_t made = cache.entryCount();
    EXPECT_EQ(made, 1u) << "the enlarged red square";
    EXPECT_GT(scene.backend().memoryUse().stretched, 0u) << "the background, over most of the window, is no copy";
    // Drawing the same scene again must find the copy that is there and not make another.
    for (int i = 0; i < 5; ++i) Director::getInstance()->step(1.0f / 60);
    EXPECT_EQ(cache.entryCount(), made);
    // An image lives as long as something holds it, so the sprites, the texture cache and the
    // autorelease pool are emptied before the counts are checked.
    root->removeAllChildren();
    engine::TextureCache::getInstance()->removeAllTextures();
    engine::AutoreleasePool::drain();
    EXPECT_EQ(scene.backend().textureCount(), 0u);
    EXPECT_EQ(cache.entryCount(), 0u);
    EXPECT_EQ(scene.backend().memoryUse().stretched, 0u);
}

namespace {

// Stripes of four colours, so a copy made from the image at half size differs
// from one made from it at full size.
void writeStripedPng(const std::string& path, int w, int h) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    // The fourth colour is half transparent, so the resampling of alpha is exercised too.
    const Uint32 colours[4] = {SDL_MapRGBA(s->format, 250, 10, 10, 255), SDL_MapRGBA(s->format, 10, 250, 10, 255),
                               SDL_MapRGBA(s->format, 10, 10, 250, 255), SDL_MapRGBA(s->format, 240, 240, 20, 128)};
    // The index moves on every 3 columns and every 2 rows: pixel (7, 5) gives 2 + 2 = 4, which
    // wraps round to the first colour. Pitch is in bytes, so it is divided by 4 to step through
    // 32-bit pixels.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            static_cast<Uint32*>(s->pixels)[y * (s->pitch / 4) + x] = colours[(x / 3 + y / 2) % 4];
    IMG_SavePNG(s, path.c_str());
    SDL_FreeSurface(s);
}

}  // namespace

TEST_F(SdlLetterboxedScene, FreedImagesDecodeAgainIntoTheSameCopies) {
    ASSERT_TRUE(scene.backend().isSoftware());
    const std::string stripes = scene.dir().file("stripes.png");
    writeStripedPng(stripes, 40, 40);
    // One copy from the image at half size (drawn at a quarter), one enlarged from it at full size.
    place(root, stripes, {30, 30}, 0.25f, 0.25f);
    place(root, split, {70, 70}, 1.7f, 1.3f);
    const FrameImage before = render();
    engine::sdl::SdlRenderBackend& backend = scene.backend();
    const size_t copies = backend.prescaleCache().entryCount();
    ASSERT_GT(backend.memoryUse().decoded, 0u);

    // A time twice the keeping period ahead stands in for the wait.
    const auto later = std::chrono::steady_clock::now() + 2 * engine::sdl::SdlRenderBackend::kKeepDecodedFor;
    EXPECT_EQ(backend.releaseIdleImages(std::chrono::steady_clock::now()), 0u) << "copies were just made";
    EXPECT_GT(backend.releaseIdleImages(later), 0u);
    EXPECT_EQ(backend.memoryUse().decoded, 0u);
    // The decoded images are gone but their copies remain, so this frame must be drawn from the
    // copies alone.
    Director::getInstance()->step(1.0f / 60);
    EXPECT_EQ(backend.decodedTextureCount(), 0u) << "drawing what has its copies decodes nothing";
    EXPECT_EQ(backend.prescaleCache().entryCount(), copies);

    // Every copy made again, from the files decoded afresh, is the one made the first time.
    backend.prescaleCache().clear();
    FrameImage after;
    Director::getInstance()->step(1.0f / 60);
    ASSERT_TRUE(backend.readPixels(after));
    EXPECT_GT(backend.memoryUse().decoded, 0u);
    // Compared inside EXPECT_TRUE so that a failure does not try to print two images of 240,000
    // bytes.
    EXPECT_TRUE(before.rgba == after.rgba);
}

TEST_F(SdlLetterboxedScene, AnImageWantedAgainSoonAfterItWasFreedIsKeptLonger) {
    using engine::sdl::SdlRenderBackend;
    place(root, red, {20, 80}, 1.5f, 1.5f);
    render();
    SdlRenderBackend& backend = scene.backend();
    // Taken after render, so the images' last use lies at or before t0 and the multiples below
    // count from there.
    const auto t0 = std::chrono::steady_clock::now();
    const auto after = [&](double keeps) {
        // Multiplying by a double gives a floating-point duration, which must be cast back before
        // it can be added to a steady_clock time.
        return t0 + std::chrono::duration_cast<std::chrono::steady_clock::duration>(SdlRenderBackend::kKeepDecodedFor *
                                                                                    keeps);
    };
    EXPECT_GT(backend.releaseIdleImages(after(1.5)), 0u);
    // A new copy wanted right away (the window resized, the next wave of an animation).
    backend.prescaleCache().clear();
    Director::getInstance()->step(1.0f / 60);
    ASSERT_GT(backend.memoryUse().decoded, 0u);
    // The image was decoded again soon after being freed, so its keeping period has doubled: 1.5
    // periods are now too few and 2.5 are enough. The half period on either side absorbs the time
    // the test itself takes.
    EXPECT_EQ(backend.releaseIdleImages(after(1.5)), 0u) << "kept twice as long now";
    EXPECT_GT(backend.releaseIdleImages(after(2.5)), 0u);
}

TEST_F(SdlLetterboxedScene, ACopyStaysWhileItsSpriteIsOffTheWindowAndGoesWhenItIsHidden) {
    ASSERT_TRUE(scene.backend().isSoftware());
    Sprite* slid = place(root, red, {20, 80}, 1.5f, 1.5f);
    Sprite* hidden = place(root, split, {70, 30}, 2.0f, 2.0f);
    render();
    engine::sdl::PrescaleCache& copies = scene.backend().prescaleCache();
    ASSERT_EQ(copies.entryCount(), 2u) << "the two sprites (the background is drawn stretched)";
    // Off the window but still visible, so its copy must survive. The sprite on the next line is
    // switched off and must lose its copy.
    slid->setPosition({-500, 80});  // as the menu bar slides out
    hidden->setVisible(false);      // as a popup closes
    Director::getInstance()->step(1.0f / 60);
    // A real sleep, because stepping the director gives no way to pass in a time. The extra 50 ms
    // put it clearly past the limit.
    std::this_thread::sleep_for(engine::sdl::PrescaleCache::kUnusedFor + std::chrono::milliseconds(50));
    Director::getInstance()->step(1.0f / 60);
    EXPECT_EQ(copies.entryCount(), 1u);
    // Frees the decoded images, so that making the copy anew would need a decode. The count of 0
    // at the end then proves that the old copy was used.
    scene.backend().releaseIdleImages(std::chrono::steady_clock::now() +
                                      2 * engine::sdl::SdlRenderBackend::kKeepDecodedFor);
    slid->setPosition({20, 80});
    Director::getInstance()->step(1.0f / 60);
    EXPECT_EQ(copies.entryCount(), 1u) << "back on the window with the copy it had";
    EXPECT_EQ(scene.backend().decodedTextureCount(), 0u) << "so nothing was decoded for it";
}

// Frame by frame as the backend drives them: what a drawn frame used stays,
// what frames have gone without for a second is dropped.
namespace {

// Draws nothing itself; warms the scene to come up inside the frame, as a fade does.
class WarmingNode : public engine::Node {
public:
    // Not owned: whoever sets it must keep the scene alive while this node is drawn.
    engine::Node* ahead = nullptr;
    // Passed on to beginWarmUp. The test expects 0 to make nothing and 10 to be enough for the
    // whole scene.
    double budget = 0;
    void draw(engine::RenderBackend& r, const engine::Transform&, uint8_t) override {
        // endWarmUp is called only when beginWarmUp said yes. The visit between them is an
        // ordinary one with no transform and full opacity, so sizes come out as they will when the
        // scene is shown.
        if (r.beginWarmUp(budget)) {
            ahead->visit(r, engine::Transform(), 255);
            r.endWarmUp();
        }
    }
};

}  // namespace

TEST_F(SdlLetterboxedScene, AWarmUpMakesTheNextScenesCopiesAndTextWithinItsSliceAndDrawsNothing) {
    ASSERT_TRUE(scene.backend().isSoftware());
    const std::string font = sdltest::testFont();
    ASSERT_FALSE(font.empty()) << "no system font installed";
    place(root, red, {20, 80}, 1.5f, 1.5f);
    place(root, split, {70, 70}, 1.7f, 1.3f);
    engine::Label* label = engine::Label::createWithTTF("ahead", font, 12);
    label->setPosition({50, 20});
    root->addChild(label);
    // Keeps the finished scene alive while root is pointed at other scenes.
    engine::RefPtr<engine::Scene> ahead(root);
    engine::sdl::SdlRenderBackend& backend = scene.backend();
    FrameImage blank;
    {
        // An empty scene drawn with no warm-up gives the picture that the warming frames must
        // match.
        root = engine::Scene::create();
        render();
        ASSERT_TRUE(backend.readPixels(blank));
    }
    for (const double budget : {0.0, 10.0}) {
        SCOPED_TRACE(budget);
        // Copies from the round before would hide whether this one made any.
        backend.prescaleCache().clear();
        // The text cache is not cleared, so the test compares against the count it had before the
        // warm-up.
        const size_t texts = backend.textCache().entryCount();
        root = engine::Scene::create();
        auto* warming = engine::createAndInit<WarmingNode>();
        warming->ahead = ahead.get();
        warming->budget = budget;
        root->addChild(warming);
        const FrameImage frame = render();
        EXPECT_TRUE(frame.rgba == blank.rgba) << "the warm-up drew into the frame";
        if (budget == 0) {
            EXPECT_EQ(backend.prescaleCache().entryCount(), 0u);
            EXPECT_EQ(backend.textCache().entryCount(), texts);
            continue;
        }
        const size_t copies = backend.prescaleCache().entryCount();
        EXPECT_EQ(copies, 2u) << "the two enlarged sprites";
        EXPECT_GT(backend.textCache().entryCount(), texts);
        // The scene itself then makes nothing more, and looks as a cold one does.
        root = ahead.get();
        const FrameImage warmed = render();
        EXPECT_EQ(backend.prescaleCache().entryCount(), copies);
        // Clearing and stepping once more draws the same scene from copies made on the spot, and
        // the picture must be identical to the warmed one.
        backend.prescaleCache().clear();
        Director::getInstance()->step(1.0f / 60);
        FrameImage cold;
        ASSERT_TRUE(backend.readPixels(cold));
        EXPECT_TRUE(warmed.rgba == cold.rgba);
    }
}

TEST(SdlCaches, WhatDrawnFramesGoWithoutForASecondIsDropped) {
    sdltest::SdlScene scene(100, 150, Size(100, 150), ResolutionPolicy::SHOW_ALL);
    ASSERT_TRUE(scene.ok()) << scene.failure();
    const std::string font = sdltest::testFont();
    ASSERT_FALSE(font.empty()) << "no system font installed";
    SDL_Surface* image = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(image, nullptr, SDL_MapRGBA(image->format, 200, 30, 30, 255));
    // These caches belong to the test and only borrow the backend's renderer, so what the scene
    // draws cannot change their counts.
    engine::sdl::PrescaleCache copies(scene.backend().sdlRenderer());
    engine::sdl::TextCache text(scene.backend().sdlRenderer());
    const SDL_Rect whole{0, 0, 8, 8};
    // One frame as the backend runs it: everything drawn is asked for first, then endFrame gets
    // the time at which the frame is said to end.
    const auto drawFrame = [&](bool both, std::chrono::steady_clock::time_point end) {
        copies.get(1, image, whole, 4, 4);
        text.line(font, 20, "shown");
        if (both) {
            copies.get(2, image, whole, 6, 6);
            text.line(font, 20, "hidden later");
        }
        copies.endFrame(end);
        text.endFrame(end);
    };
    const auto now = std::chrono::steady_clock::now();
    const auto second = engine::sdl::PrescaleCache::kUnusedFor;
    // The end lies five periods ahead, yet both entries stay, because what the frame itself used
    // is not dropped.
    drawFrame(true, now + 5 * second);
    EXPECT_EQ(copies.entryCount(), 2u) << "all used by the frame itself";
    drawFrame(false, now + second / 2);
    EXPECT_EQ(copies.entryCount(), 2u) << "gone without for half a second";
    EXPECT_EQ(text.entryCount(), 2u);
    // Two periods without use are past the limit, so the second copy and the second line of text
    // go.
    drawFrame(false, now + 2 * second);
    EXPECT_EQ(copies.entryCount(), 1u);
    EXPECT_EQ(text.entryCount(), 1u);
    // find only looks an entry up and does not make it, so a null texture means that the copy is
    // gone.
    EXPECT_NE(copies.find(1, whole, 4, 4).texture, nullptr);
    EXPECT_EQ(copies.find(2, whole, 6, 6).texture, nullptr);
    SDL_FreeSurface(image);
}

TEST(SdlPrescale, AveragesWithAlphaSoEdgesDoNotDarken) {
    SDL_Surface* src = SDL_CreateRGBSurfaceWithFormat(0, 2, 1, 32, SDL_PIXELFORMAT_RGBA32);
    auto* p = static_cast<uint8_t*>(src->pixels);
    const uint8_t pixels[8] = {255, 0, 0, 255, 0, 0, 0, 0};  // red, then fully transparent black
    std::copy(pixels, pixels + 8, p);
    // Averaging the channels on their own would give a red of 128. Weighted by alpha it is (255 x
    // 255 + 0 x 0) / 255 = 255, while alpha itself averages to 127.5, so either rounding is
    // accepted.
    SDL_Surface* half = engine::sdl::PrescaleCache::resample(src, {0, 0, 2, 1}, 1, 1);
    ASSERT_NE(half, nullptr);
    auto* q = static_cast<uint8_t*>(half->pixels);
    EXPECT_EQ(int(q[0]), 255) << "no black bleeding in from the transparent pixel";
    EXPECT_NEAR(int(q[3]), 128, 1);
    SDL_FreeSurface(half);
    // Takes only the left pixel as its source, so its colour and full alpha must come through the
    // enlargement unchanged.
    SDL_Surface* big = engine::sdl::PrescaleCache::resample(src, {0, 0, 1, 1}, 3, 3);
    ASSERT_NE(big, nullptr);
    q = static_cast<uint8_t*>(big->pixels);
    EXPECT_EQ(int(q[0]), 255);
    EXPECT_EQ(int(q[3]), 255);
    SDL_FreeSurface(big);
    // The first rectangle runs past the right edge of the 2-pixel image, the second is empty and
    // the third starts left of it. Each must give null, as must a target width of 0 below.
    for (SDL_Rect bad : {SDL_Rect{1, 0, 2, 1}, SDL_Rect{0, 0, 0, 1}, SDL_Rect{-1, 0, 1, 1}})
        EXPECT_EQ(engine::sdl::PrescaleCache::resample(src, bad, 4, 4), nullptr);
    EXPECT_EQ(engine::sdl::PrescaleCache::resample(src, {0, 0, 2, 1}, 0, 4), nullptr);
    SDL_FreeSurface(src);
}

// A popup growing in asks for a new size of its picture every frame, and
// may hold one for a frame or two as it eases in: each step's copy goes when
// the next is made, while a size that has been drawn for longer, and sizes
// drawn in the same frame, stay.
TEST(SdlPrescale, AScalingAnimationKeepsOnlyItsLatestStep) {
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_RGBA32);
    // Draws into a plain surface, so this test needs no window.
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(target);
    ASSERT_NE(renderer, nullptr);
    SDL_Surface* src = SDL_CreateRGBSurfaceWithFormat(0, 40, 40, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(src, nullptr, SDL_MapRGBA(src->format, 200, 100, 50, 255));
    {
        // The block destroys the cache, and with it the textures, while the renderer they belong
        // to still exists.
        engine::sdl::PrescaleCache cache(renderer);
        // Two halves of one image, so entries that share an image id must still be told apart by
        // their source rectangle.
        const SDL_Rect popup{0, 0, 20, 20}, other{20, 0, 20, 20};
        const auto frame = [&] { cache.endFrame(std::chrono::steady_clock::now()); };
        cache.get(1, src, popup, 30, 30);  // the size it has rested at
        // Looking a copy up counts as using it. After this many frames the size counts as rested
        // and is no longer taken for a step of an animation.
        for (uint64_t f = 0; f < engine::sdl::PrescaleCache::kStepFrames; ++f) {
            cache.find(1, popup, 30, 30);
            frame();
        }
        // Sizes run from 10 to 17 and from 40 to 47, so the last steps, looked up at the end, are
        // 17 and 47.
        for (int step = 0; step < 8; ++step) {
            // Each size twice, as an easing's last steps are.
            for (int again = 0; again < 2; ++again) {
                ASSERT_NE(cache.get(1, src, popup, 10 + step, 10 + step).texture, nullptr);
                // The same image and source as the line above at another size. Being used in the
                // same frame, neither may push the other out.
                cache.get(1, src, popup, 40 + step, 40 + step);  // a second sprite in the same frame
                cache.get(1, src, other, 10 + step, 10 + step);
                frame();
            }
        }
        EXPECT_EQ(cache.entryCount(), 4u) << "the rested size and the last step of each of three sprites";
        EXPECT_NE(cache.find(1, popup, 30, 30).texture, nullptr);
        EXPECT_NE(cache.find(1, popup, 17, 17).texture, nullptr);
        EXPECT_NE(cache.find(1, popup, 47, 47).texture, nullptr);
        EXPECT_NE(cache.find(1, other, 17, 17).texture, nullptr);
    }
    SDL_FreeSurface(src);
    // The renderer goes before the surface it draws into.
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(target);
}

TEST(SdlRender, FixedWidthFillsTheWindowEdgeToEdge) {
    sdltest::SdlScene scene(200, 301, Size(400, 600), ResolutionPolicy::FIXED_WIDTH);
    ASSERT_TRUE(scene.ok()) << scene.failure();
    Size design = Director::getInstance()->getWinSize();
    ASSERT_EQ(design, Size(400, 602));  // 301 / 0.5, the fixed-width policy's height
    std::string white = scene.dir().file("white.png");
    sdltest::writeSolidPng(white, 4, 4, kWhite);
    auto* root = engine::Scene::create();
    // 4 x 100 = 400 and 4 x 150.5 = 602, so the sprite covers the design area exactly.
    place(root, white, {200, 301}, 100, 150.5f);
    Director::getInstance()->runWithScene(root);
    Director::getInstance()->step(1.0f / 60);
    FrameImage f;
    ASSERT_TRUE(scene.backend().readPixels(f));
    // The four outermost pixels would show a row or column lost to rounding of the odd height.
    for (auto [x, y] : {std::pair{0, 0}, {199, 0}, {0, 300}, {199, 300}, {100, 150}})
        EXPECT_TRUE(near(f.at(x, y), {255, 255, 255, 255})) << x << "," << y;
}

TEST(SdlLetterbox, ScaleAndBarsForEveryShapeOfWindow) {
    // In the fourth case 600 / 1280 = 0.46875 and 901 / 1923 = 0.46854. Taking the smaller would
    // leave thin bars at the sides, so the width wins and the picture overhangs by (901 - 901.406)
    // / 2 = -0.203 pixels.
    struct Case {
        Size design;
        int w, h;
        float scale, offsetX, offsetY;
    } cases[] = {
        {{1280, 1920}, 600, 900, 0.46875f, 0, 0},
        {{100, 100}, 200, 300, 2, 0, 50},                 // bars above and below
        {{100, 100}, 300, 200, 2, 50, 0},                 // bars left and right
        {{1280, 1923}, 600, 901, 0.46875f, 0, -0.2031f},  // height rounded up: the width still fills
        {{1280, 1920}, 0, 900, 1, 0, 0},                  // no output yet: identity, nothing divides by zero
    };
    for (const Case& c : cases) {
        Letterbox b = Letterbox::fit(c.design, c.w, c.h);
        EXPECT_NEAR(b.scale, c.scale, 1e-4) << c.w << "x" << c.h;
        EXPECT_NEAR(b.offsetX, c.offsetX, 1e-3) << c.w << "x" << c.h;
        EXPECT_NEAR(b.offsetY, c.offsetY, 1e-3) << c.w << "x" << c.h;
        if (c.w > 0) {
            // The bottom right corner of the design must survive the way to pixels and back, which
            // ties toDesign and toOutput together.
            Vec2 corner = b.toDesign(b.toOutput({c.design.width, 0}));
            EXPECT_NEAR(corner.x, c.design.width, 1e-3);
            EXPECT_NEAR(corner.y, 0, 1e-3);
        }
    }
}

TEST(SdlText, MeasuresExactlyLikeTheHeadlessBackend) {
    sdltest::SdlScene scene(100, 150, Size(100, 150), ResolutionPolicy::SHOW_ALL);
    ASSERT_TRUE(scene.ok()) << scene.failure();
    std::string font = sdltest::testFont();
    ASSERT_FALSE(font.empty());
    engine::headless::HeadlessBackend headless;
    // The fractional sizes would show up a backend that rounds them differently from the other.
    for (float size : {12.0f, 40.4f, 60.6f, 200.0f})
        for (const char* text : {"", "Solitaire", "Score: 1,234", "Zeit 0:07 \xc3\xa4\xc3\xb6"}) {
            engine::TextStyle style;
            style.fontPath = font;
            style.fontSize = size;
            // Equality is exact, so a layout worked out on the headless backend holds on this one
            // too.
            EXPECT_EQ(scene.backend().measureText(style, text), headless.measureText(style, text))
                << size << " " << text;
        }
    engine::TextStyle missing;
    missing.fontPath = scene.dir().file("nofont.ttf");
    // A font that cannot be opened measures as an empty size.
    EXPECT_EQ(scene.backend().measureText(missing, "x"), Size());
}

TEST(SdlText, CacheStaysWithinItsBoundAndKeepsRecentText) {
    sdltest::SdlScene scene(100, 150, Size(100, 150), ResolutionPolicy::SHOW_ALL);
    ASSERT_TRUE(scene.ok()) << scene.failure();
    std::string font = sdltest::testFont();
    ASSERT_FALSE(font.empty());
    // The second argument is the bound on entries, far below the 40 texts asked for.
    engine::sdl::TextCache cache(scene.backend().sdlRenderer(), 8);
    SDL_Texture* first = cache.line(font, 20, "time 0").texture;
    ASSERT_NE(first, nullptr);
    for (int i = 1; i < 40; ++i) {
        cache.line(font, 20, "time " + std::to_string(i));
        cache.line(font, 20, "time 0");  // used every frame, so never the oldest
        EXPECT_LE(cache.entryCount(), 8u);
    }
    // The same texture as at the start, so the line was kept throughout and not drawn anew.
    EXPECT_EQ(cache.line(font, 20, "time 0").texture, first);
    // Empty text and a missing font both give a null texture, so a caller has to check before
    // drawing.
    EXPECT_EQ(cache.line(font, 20, "").texture, nullptr);
    EXPECT_EQ(cache.line(scene.dir().file("nofont.ttf"), 20, "x").texture, nullptr);

    engine::sdl::TextCache tiny(scene.backend().sdlRenderer(), 100, 1);  // a byte budget smaller than any text
    EXPECT_NE(tiny.line(font, 20, "a").texture, nullptr) << "the newest text is always kept for drawing";
    // The new line pushes out the one before it: over budget, the cache shrinks to the newest
    // entry and not to nothing.
    tiny.line(font, 20, "b");
    EXPECT_EQ(tiny.entryCount(), 1u);
}

}  // namespace
