/*
 * Times whole frames of a card table drawn by SDL's software renderer with no display needed. The
 * Table constructor opens the runner, writes its own PNG images to a temporary directory, builds
 * the scene from them and runs a first frame. The benchmarks then step the shared Director, once
 * with a still scene and once with a label that changes before each step. A Table must stay alive
 * while frames run, and ok() has to be checked first, because a failed open leaves no scene and
 * null labels.
 */
#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/backend/sdl/SdlRunner.h"
#include "engine/core/Director.h"
#include "engine/core/Label.h"
#include "engine/core/Scene.h"
#include "engine/core/Sprite.h"
#include "engine/core/View.h"

namespace {

// A card-sized image with a border, an opaque background of the table's size.
void writeImage(const std::string& path, int w, int h, Uint32 fill, Uint32 edge) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(s, nullptr, edge);
    // The edge colour fills the whole surface first, so insetting this rectangle by 4 leaves a
    // 4-pixel border: a 160 x 224 card gets a 152 x 216 face.
    SDL_Rect inner{4, 4, w - 8, h - 8};
    SDL_FillRect(s, &inner, fill);
    IMG_SavePNG(s, path.c_str());
    SDL_FreeSurface(s);
}

// Returns the first of the two font paths that exists, or an empty string when neither does.
std::string findFont() {
    for (const char* f : {"/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf",
                          "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"})
        if (std::filesystem::exists(f)) return f;
    return {};
}

// The game's table at 600 x 900 pixels: a background, 59 cards laid out in
// seven overlapping columns and a fan, and the score bar's five shadowed labels.
class Table {
public:
    Table() {
        // The last argument, 0, keeps a driver already set in the environment. This has to come
        // before open(), which needs the variable in place.
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        // The process id keeps benchmark processes running at the same time out of each other's
        // images.
        m_dir = std::filesystem::temp_directory_path() / ("qd-sdl-bench-" + std::to_string(getpid()));
        std::filesystem::create_directories(m_dir);
        engine::sdl::RunnerOptions options;
        options.windowWidth = 600;
        options.windowHeight = 900;
        options.rendererKind = "software";
        options.audio = false;
        m_runner = std::make_unique<engine::sdl::SdlRunner>(options);
        // Leaving here keeps m_ok false, which is how the benchmarks learn that there is nothing
        // to step.
        if (!m_runner->open()) return;
        engine::Director* d = engine::Director::getInstance();
        // 1280 x 1920 has the same 2:3 shape as the 600 x 900 window, so one design unit is 600 /
        // 1280 = 0.47 pixels on both axes.
        d->getView()->setDesignResolutionSize(1280, 1920, engine::ResolutionPolicy::FIXED_WIDTH);

        const std::string bg = (m_dir / "bg.png").string(), face = (m_dir / "face.png").string(),
                          back = (m_dir / "back.png").string();
        // SDL_MapRGBA needs a pixel format; this 1 x 1 surface supplies the same one writeImage()
        // uses, so the mapped colours fit its surfaces.
        SDL_Surface* probe = SDL_CreateRGBSurfaceWithFormat(0, 1, 1, 32, SDL_PIXELFORMAT_RGBA32);
        writeImage(bg, 1280, 1920, SDL_MapRGBA(probe->format, 20, 110, 60, 255),
                   SDL_MapRGBA(probe->format, 10, 80, 40, 255));
        writeImage(face, 160, 224, SDL_MapRGBA(probe->format, 250, 250, 245, 255),
                   SDL_MapRGBA(probe->format, 60, 60, 60, 255));
        writeImage(back, 160, 224, SDL_MapRGBA(probe->format, 40, 70, 170, 255),
                   SDL_MapRGBA(probe->format, 240, 240, 240, 255));
        SDL_FreeSurface(probe);

        auto* scene = engine::Scene::create();
        auto* table = engine::Sprite::create(bg);
        table->setPosition({640, 960});
        scene->addChild(table);
        int cards = 0;
        // Column col gets col + 2 cards, the last two face up: 2 in the first, 8 in the seventh,
        // 35 in all.
        for (int col = 0; col < 7; ++col)
            for (int row = 0; row <= col + 1 && cards < 52; ++row, ++cards) {
                auto* c = engine::Sprite::create(row < col ? back : face);
                c->setPosition({110.0f + col * 177.0f, 1450.0f - row * 60.0f});
                scene->addChild(c);
            }
        // The remaining 59 - 35 = 24 cards: four faces side by side at x = 110, 287, 464 and 641,
        // then 20 backs piled on one spot at x = 1170.
        for (int i = 0; cards < 59; ++i, ++cards) {
            auto* c = engine::Sprite::create(i < 4 ? face : back);
            c->setPosition({110.0f + (i % 4) * 177.0f, 1700.0f});
            if (i >= 4) c->setPosition({1170, 1700});
            scene->addChild(c);
        }
        std::string font = findFont();
        const char* texts[] = {"Score: 1250", "Time: 03:42", "Moves: 87", "Draw 3", "Solitaire"};
        for (int i = 0; i < 5; ++i) {
            auto* l = engine::Label::createWithTTF(texts[i], font, i == 4 ? 120 : 48);
            l->enableShadow(engine::Color4B::black(), engine::Size(4, -4));
            // Three labels to a row: i = 4 gives column 1, row 1, hence (640, 1740).
            l->setPosition({220.0f + (i % 3) * 420.0f, 1860.0f - (i / 3) * 120.0f});
            scene->addChild(l);
            m_labels[i] = l;
        }
        d->runWithScene(scene);
        // Draws one frame before any timing starts, so the cost of a first frame is not counted.
        d->step(1.0f / 60);
        m_ok = true;
    }
    ~Table() {
        // The runner goes first, while the image files still exist. The error_code overload then
        // keeps a failed removal from throwing out of the destructor.
        m_runner.reset();
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
    }
    bool ok() const { return m_ok; }
    // Index 1 is the "Time:" text; the pointer is null unless ok() is true.
    engine::Label* clock() { return m_labels[1]; }
    size_t quads() { return m_runner->renderer().quadsLastFrame(); }

private:
    std::filesystem::path m_dir;
    std::unique_ptr<engine::sdl::SdlRunner> m_runner;
    engine::Label* m_labels[5] = {};
    bool m_ok = false;
};

void BM_SoftwareFrame_60Sprites5Labels(benchmark::State& state) {
    Table table;
    if (!table.ok()) {
        state.SkipWithError("no displayless video driver");
        return;
    }
    for (auto _ : state) engine::Director::getInstance()->step(1.0f / 60);
    // Taken after the loop, so it reports the last frame; nothing in this scene changes between
    // frames.
    state.counters["quads"] = static_cast<double>(table.quads());
}
BENCHMARK(BM_SoftwareFrame_60Sprites5Labels)->Unit(benchmark::kMillisecond);

// The worst case of text: the clock's label changes in every frame, so its
// texture is rendered anew each time (in play it changes once a second).
void BM_SoftwareFrame_ClockChangesEveryFrame(benchmark::State& state) {
    Table table;
    if (!table.ok()) {
        state.SkipWithError("no displayless video driver");
        return;
    }
    int t = 0;
    for (auto _ : state) {
        // The counter grows with each iteration, so no frame repeats the text of the one before.
        table.clock()->setString("Time: " + std::to_string(t++));
        engine::Director::getInstance()->step(1.0f / 60);
    }
}
BENCHMARK(BM_SoftwareFrame_ClockChangesEveryFrame)->Unit(benchmark::kMillisecond);

}  // namespace
