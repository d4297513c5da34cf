/*
 * Feeds SDL events to the runner and checks what reaches the game, then tests the runner's own
 * life: opening, launching, stepping, taking screenshots and skipping draws. The input tests share
 * an SdlScene with a logging scene inside, so each event goes through the runner's mapping and
 * hooks before it lands in the log. The runner tests build a SdlRunner themselves and give it a
 * TestApp, which counts the calls it gets and records each frame's time step. Their fixture must
 * choose the displayless drivers and set the options before a runner is constructed.
 */
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "SdlTestSupport.h"
#include "engine/core/Application.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/core/Sprite.h"
#include "engine/core/View.h"

using engine::Director;
using engine::KeyCode;
using engine::ResolutionPolicy;
using engine::Size;
using engine::Vec2;

namespace {

// Coordinates pass through floating point scaling, so they are compared within a hundredth of a
// unit, the phase exactly.
void expectAt(const std::pair<std::string, Vec2>& got, const char* phase, Vec2 want) {
    EXPECT_EQ(got.first, phase);
    EXPECT_NEAR(got.second.x, want.x, 0.01) << phase;
    EXPECT_NEAR(got.second.y, want.y, 0.01) << phase;
}

// 100 x 100 design units on a 200 x 300 window: scale 2, bars of 50 px above and below.
class SdlInputTest : public ::testing::Test {
protected:
    SdlInputTest() : scene(200, 300, Size(100, 100), ResolutionPolicy::SHOW_ALL) {}
    void SetUp() override {
        ASSERT_TRUE(scene.ok()) << scene.failure();
        sdltest::runLoggingScene(log);
    }
    // SDL gives finger positions as fractions of the window, so 0.2 and 0.3 of 200 by 300 are the
    // pixel 40, 90. The default device is an ordinary touch device; the mouse's pseudo device is
    // passed explicitly where it matters.
    SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y, SDL_TouchID device = 1) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = device;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        return e;
    }
    sdltest::SdlScene scene;
    sdltest::InputLog log;
};

TEST_F(SdlInputTest, MouseIsTheTouchInDesignCoordinatesThroughTheLetterbox) {
    scene.mouseMove(40, 90, false);  // no button held: no touch
    scene.mouseDown(40, 90);
    scene.mouseMove(60, 130);
    scene.mouseUp(100, 250);
    SDL_Event right{};
    right.type = SDL_MOUSEBUTTONDOWN;
    right.button.button = SDL_BUTTON_RIGHT;
    scene.send(right);
    scene.mouseDown(100, 10);  // on the top bar
    scene.mouseUp(199, 299);   // on the bottom bar, at the right edge
    // Three events from the first gesture and two from the second; the hover and the right button
    // add none.
    ASSERT_EQ(log.touches.size(), 5u);
    // Design x is half the window x. Design y takes off the 50 pixel bar, halves the rest and
    // counts from the bottom: for 40, 90 that is 20 and 100 - 40 / 2 = 80.
    expectAt(log.touches[0], "began", {20, 80});
    expectAt(log.touches[1], "moved", {30, 60});
    expectAt(log.touches[2], "ended", {50, 0});
    expectAt(log.touches[3], "began", {50, 100});  // clamped to the table
    // 199 / 2 is 99.5; the point lies below the table, so its y is held at 0.
    expectAt(log.touches[4], "ended", {99.5f, 0});
}

TEST_F(SdlInputTest, OneFingerIsTheTouchAndMouseCopiesOfFingersAreIgnored) {
    scene.send(finger(SDL_FINGERDOWN, 7, 0.2f, 0.3f));
    scene.send(finger(SDL_FINGERDOWN, 8, 0.9f, 0.9f));  // a second finger is ignored
    scene.send(finger(SDL_FINGERMOTION, 8, 0.8f, 0.8f));
    SDL_Event copy{};
    copy.type = SDL_MOUSEBUTTONDOWN;
    copy.button.which = SDL_TOUCH_MOUSEID;  // SDL's mouse made from the finger
    copy.button.button = SDL_BUTTON_LEFT;
    scene.send(copy);
    scene.send(finger(SDL_FINGERMOTION, 7, 0.3f, 0.5f));
    scene.send(finger(SDL_FINGERUP, 8, 0.8f, 0.8f));
    scene.send(finger(SDL_FINGERUP, 7, 0.3f, 0.5f));
    scene.send(finger(SDL_FINGERDOWN, 9, 0.5f, 0.5f, SDL_MOUSE_TOUCHID));  // a finger made from the mouse
    // The finger that began the touch owns it until it lifts. Finger 8 moves and lifts meanwhile
    // without ending it, and the two copies, one in each direction, would otherwise count the same
    // contact twice.
    ASSERT_EQ(log.touches.size(), 3u);
    expectAt(log.touches[0], "began", {20, 80});
    expectAt(log.touches[1], "moved", {30, 50});
    expectAt(log.touches[2], "ended", {30, 50});
}

TEST_F(SdlInputTest, LosingFocusCancelsAHeldTouch) {
    scene.mouseDown(40, 90);
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    scene.send(e);
    // The button is released after the cancel, when no touch is held any more, so no ended may
    // follow.
    scene.mouseUp(40, 90);
    EXPECT_EQ(log.phases(), (std::vector<std::string>{"began", "cancelled"}));
}

TEST_F(SdlInputTest, KeysReachTheGameAsKeyCodesAfterTheProgramsHook) {
    struct Case {
        SDL_Keycode sym;
        SDL_Scancode scancode;
        KeyCode want;  // KEY_NONE: the game hears nothing
    } cases[] = {
        {SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, KeyCode::KEY_BACK},
        {SDLK_AC_BACK, SDL_SCANCODE_AC_BACK, KeyCode::KEY_BACK},
        {SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, KeyCode::KEY_BACK},
        {SDLK_n, SDL_SCANCODE_N, KeyCode::KEY_N},
        {SDLK_z, SDL_SCANCODE_Z, KeyCode::KEY_Z},
        {SDLK_RETURN, SDL_SCANCODE_RETURN, KeyCode::KEY_ENTER},
        {SDLK_F5, SDL_SCANCODE_F5, KeyCode::KEY_NONE},
    };
    for (const Case& c : cases) {
        // The log is emptied so that each case sees just its own press and release.
        log.keys.clear();
        scene.key(c.sym, true, KMOD_NONE, c.scancode);
        scene.key(c.sym, false, KMOD_NONE, c.scancode);
        if (c.want == KeyCode::KEY_NONE) {
            EXPECT_TRUE(log.keys.empty()) << c.sym;
        } else {
            EXPECT_EQ(log.keys, (std::vector<std::pair<bool, KeyCode>>{{true, c.want}, {false, c.want}})) << c.sym;
        }
    }

    // The hook takes Ctrl+Z (press and release); everything else goes on to the game.
    std::vector<engine::sdl::KeyEventInfo> seen;
    // The hook sees each key first; returning true keeps it from the game. It is given references
    // to local variables, so it must not be called after this test.
    scene.runner().setKeyHook([&](const engine::sdl::KeyEventInfo& k) {
        seen.push_back(k);
        return k.ctrl && k.key == KeyCode::KEY_Z;
    });
    log.keys.clear();
    scene.key(SDLK_z, true, KMOD_LCTRL);
    // For this release the hook returns false, as Ctrl is up. The game must still not hear it,
    // because it never heard the press; the runner has to remember which presses were taken.
    scene.key(SDLK_z, false, KMOD_NONE);  // Ctrl let go first: still the hook's release
    EXPECT_TRUE(log.keys.empty());
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_TRUE(seen[0].pressed && seen[0].ctrl && seen[0].sym == SDLK_z);
    EXPECT_FALSE(seen[1].pressed);
    // Without Ctrl the same key passes, so having taken it once leaves nothing behind.
    scene.tapKey(SDLK_z);
    EXPECT_EQ(log.keys, (std::vector<std::pair<bool, KeyCode>>{{true, KeyCode::KEY_Z}, {false, KeyCode::KEY_Z}}));

    // A held key repeats for the hook only.
    log.keys.clear();
    // Built by hand to set the repeat mark, which the scene's helpers do not offer.
    SDL_Event repeat{};
    repeat.type = SDL_KEYDOWN;
    repeat.key.keysym.sym = SDLK_n;
    repeat.key.keysym.scancode = SDL_SCANCODE_N;
    repeat.key.repeat = 1;
    scene.send(repeat);
    EXPECT_TRUE(log.keys.empty());
    EXPECT_TRUE(seen.back().repeat);
}

TEST_F(SdlInputTest, ClosingTheWindowAsksTheCloseHook) {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    // The hook reads this variable by reference, so the test can refuse the first request and
    // allow the second.
    bool answer = false;
    int asked = 0;
    scene.runner().setCloseHook([&] {
        ++asked;
        return answer;
    });
    scene.send(quit);
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(Director::getInstance()->isEndRequested());
    answer = true;
    scene.send(quit);
    EXPECT_TRUE(Director::getInstance()->isEndRequested());
    // Once the end is requested, pumpEvents() reports false, the sign for a loop to stop.
    EXPECT_FALSE(scene.runner().pumpEvents());
}

TEST_F(SdlInputTest, WithoutACloseHookClosingEnds) {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    scene.send(quit);
    EXPECT_TRUE(Director::getInstance()->isEndRequested());
}

TEST_F(SdlInputTest, AResizedWindowResizesTheView) {
    SDL_SetWindowSize(scene.runner().window(), 240, 360);
    // Handles whatever the resize itself queued. The event is then also sent by hand, so that the
    // result does not depend on the video driver reporting the change.
    scene.runner().pumpEvents();
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    e.window.data1 = 240;
    e.window.data2 = 360;
    scene.send(e);
    EXPECT_EQ(Director::getInstance()->getView()->getFrameSize(), Size(240, 360));
    scene.mouseDown(120, 180);  // the middle of the new window is the middle of the table
    ASSERT_EQ(log.touches.size(), 1u);
    // At 240 by 360 the scale is 2.4 and the bars are 60 pixels: 120 / 2.4 and (180 - 60) / 2.4
    // both give 50.
    expectAt(log.touches[0], "began", {50, 50});
}

// Launches a scene that fills the table red and ends after `endAfter` frames.
class TestApp : public engine::Application {
public:
    // With 0 the app never asks to end, and the test decides how many frames run.
    explicit TestApp(int endAfter) : m_endAfter(endAfter) {}
    bool applicationDidFinishLaunching() override {
        ++launched;
        Director* d = Director::getInstance();
        d->getView()->setDesignResolutionSize(100, 100, ResolutionPolicy::SHOW_ALL);
        // The fixture must have set this variable before launch, as a string cannot be built from
        // a null pointer.
        std::string red = std::string(std::getenv("QD_SDL_TEST_DIR")) + "/red.png";
        sdltest::writeSolidPng(red, 4, 4, {255, 0, 0, 255});
        auto* scene = engine::Scene::create();
        auto* bg = engine::Sprite::create(red);
        // Scales the 4 pixel image to 100 units, the full design size.
        bg->setScale(25);
        bg->setPosition({50, 50});
        scene->addChild(bg);
        auto* clock = new Ticker(*this);
        // Gives up the reference that came with new, which leaves the scene as the node's holder.
        clock->autorelease();
        scene->addChild(clock);
        clock->scheduleUpdate();
        d->runWithScene(scene);
        // The scene is already running here, so a false result tests a launch that fails late.
        return launchResult;
    }
    void applicationDidEnterBackground() override { ++backgrounds; }
    void applicationWillEnterForeground() override { ++foregrounds; }

    int launched = 0, backgrounds = 0, foregrounds = 0;
    bool launchResult = true;
    std::vector<float> dts;

private:
    struct Ticker : engine::Node {
        explicit Ticker(TestApp& app) : app(app) {}
        void update(float dt) override {
            app.dts.push_back(dt);
            // One entry is added per update, so the size is the frame number. The end is requested
            // from within the last wanted frame.
            if (app.m_endAfter > 0 && static_cast<int>(app.dts.size()) >= app.m_endAfter)
                Director::getInstance()->end();
        }
        // The node refers back to the app. The tests declare the app before the runner, so the
        // runner is destroyed first.
        TestApp& app;
    };
    int m_endAfter;
};

class SdlRunnerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(sdltest::useDisplaylessDrivers().empty());
        setenv("QD_SDL_TEST_DIR", dir.path().c_str(), 1);
        options.windowWidth = 120;
        options.windowHeight = 180;
        options.rendererKind = "software";
        // These tests need no sound, so no audio device has to open.
        options.audio = false;
    }
    sdltest::TempDir dir;
    engine::sdl::RunnerOptions options;
};

TEST_F(SdlRunnerTest, RunLaunchesTheGameAndStepsUntilTheEndIsAsked) {
    TestApp app(5);
    engine::sdl::SdlRunner runner(options);
    EXPECT_EQ(runner.run(app), 0);
    EXPECT_EQ(app.launched, 1);
    ASSERT_EQ(app.dts.size(), 5u);
    // The steps follow the real clock and cannot be predicted; they must just not be negative nor
    // exceed a quarter of a second.
    for (float dt : app.dts) {
        EXPECT_GE(dt, 0.0f);
        EXPECT_LE(dt, 0.25f);
    }
    EXPECT_EQ(runner.rendererKind(), "software");
}

// Opening sets aside the compose table for speed; programs started later
// (a link's browser) and a player's own table must not notice.
TEST_F(SdlRunnerTest, OpeningLeavesTheComposeTableSettingAsItFoundIt) {
    // The cast gives both list entries the same type. Null stands for a variable that is not set,
    // which must come back unset and not as an empty value.
    for (const char* before : {static_cast<const char*>(nullptr), "/home/player/.XCompose"}) {
        if (before)
            setenv("XCOMPOSEFILE", before, 1);
        else
            unsetenv("XCOMPOSEFILE");
        {
            engine::sdl::SdlRunner runner(options);
            ASSERT_TRUE(runner.open()) << runner.error();
            // Read while the runner is still open: the setting has to be restored by the end of
            // open(), not when the runner closes.
            const char* after = std::getenv("XCOMPOSEFILE");
            if (before) {
                ASSERT_NE(after, nullptr);
                EXPECT_STREQ(after, before);
            } else {
                EXPECT_EQ(after, nullptr);
            }
        }
    }
    unsetenv("XCOMPOSEFILE");
}

TEST_F(SdlRunnerTest, LifeCycleEventsReachTheApplicationOncePerChange) {
    TestApp app(0);
    engine::sdl::SdlRunner runner(options);
    ASSERT_TRUE(runner.open());
    ASSERT_TRUE(runner.launch(app));
    SDL_Event e{};
    e.type = SDL_APP_WILLENTERBACKGROUND;
    // Two events and the direct call below ask for the same change three times; the app hears of
    // it once. The way back is checked the same way.
    for (int i = 0; i < 2; ++i) {
        SDL_PushEvent(&e);
        runner.pumpEvents();
    }
    runner.enterBackground();
    EXPECT_EQ(app.backgrounds, 1);
    EXPECT_TRUE(runner.isInBackground());
    e.type = SDL_APP_DIDENTERFOREGROUND;
    SDL_PushEvent(&e);
    runner.pumpEvents();
    runner.enterForeground();
    EXPECT_EQ(app.foregrounds, 1);
}

TEST_F(SdlRunnerTest, ScreenshotModeRunsFixedFramesAndWritesThePng) {
    TestApp app(0);
    engine::sdl::SdlRunner runner(options);
    std::string path = dir.file("table.png");
    EXPECT_EQ(runner.runScreenshot(app, {path, 12, 0, 0.05f}), 0);
    // Exact equality holds because the given step is passed on unchanged, with no clock involved.
    EXPECT_EQ(app.dts, std::vector<float>(12, 0.05f));
    SDL_Surface* shot = IMG_Load(path.c_str());
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->w, 120);
    EXPECT_EQ(shot->h, 180);
    // In this format the bytes lie as red, green, blue, alpha on any platform, so p[0] is red.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(shot, SDL_PIXELFORMAT_RGBA32, 0);
    // The pixel at 60, 90, the middle of the picture. Rows are stepped by pitch, which may be
    // larger than the width times 4.
    auto* p = static_cast<uint8_t*>(rgba->pixels) + 90 * rgba->pitch + 60 * 4;
    EXPECT_EQ(int(p[0]), 255);
    EXPECT_EQ(int(p[1]), 0);
    // A 120 by 180 window scales the table by 1.2 to 120 pixels, leaving bars of 30, so row 5 is
    // well inside the upper one.
    p = static_cast<uint8_t*>(rgba->pixels) + 5 * rgba->pitch + 60 * 4;  // the bar above the table
    EXPECT_EQ(int(p[0]), 0);
    SDL_FreeSurface(rgba);
    SDL_FreeSurface(shot);
}

TEST_F(SdlRunnerTest, ScreenshotModeByTimeAndItsFailures) {
    {
        TestApp app(0);
        engine::sdl::SdlRunner runner(options);
        EXPECT_EQ(runner.runScreenshot(app, {dir.file("t.png"), 0, 0.5, 0.1f}), 0);
        // With no frame count given, the time decides: 0.5 s in steps of 0.1 s is five frames.
        EXPECT_EQ(app.dts.size(), 5u);
    }
    {
        TestApp app(0);
        engine::sdl::SdlRunner runner(options);
        EXPECT_NE(runner.runScreenshot(app, {"", 3, 0, 0.1f}), 0);
        EXPECT_EQ(app.launched, 0);
    }
    {
        TestApp app(0);
        app.launchResult = false;
        engine::sdl::SdlRunner runner(options);
        // A failed launch must give a failing result and leave no picture behind.
        EXPECT_NE(runner.runScreenshot(app, {dir.file("u.png"), 3, 0, 0.1f}), 0);
        EXPECT_FALSE(std::filesystem::exists(dir.file("u.png")));
    }
}

TEST_F(SdlRunnerTest, NoDisplayIsAClearErrorAndANonZeroResult) {
    setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
    TestApp app(1);
    engine::sdl::SdlRunner runner(options);
    EXPECT_FALSE(runner.open());
    EXPECT_NE(runner.error().find("cannot open a display"), std::string::npos) << runner.error();
    // run() has to report the failed opening as well, and must not launch the game without a
    // window.
    EXPECT_NE(runner.run(app), 0);
    EXPECT_EQ(app.launched, 0);

    // Restores a working driver, so that the next failure can come only from the renderer's name.
    ASSERT_FALSE(sdltest::useDisplaylessDrivers().empty());
    options.rendererKind = "gpu-please";
    engine::sdl::SdlRunner unknown(options);
    EXPECT_FALSE(unknown.open());
    EXPECT_NE(unknown.error().find("gpu-please"), std::string::npos);
}

TEST_F(SdlRunnerTest, AnAcceleratedRequestFallsBackToWhatThereIs) {
    options.rendererKind = "accelerated";
    engine::sdl::SdlRunner runner(options);
    ASSERT_TRUE(runner.open()) << runner.error();
    // Which one it is depends on the machine; the test asks only that opening succeeds and reports
    // a known kind.
    EXPECT_TRUE(runner.rendererKind() == "accelerated" || runner.rendererKind() == "software");
    EXPECT_FALSE(runner.rendererName().empty());
}

TEST_F(SdlRunnerTest, TheRenderPredicateSkipsDrawingButNotTheGame) {
    TestApp app(0);
    engine::sdl::SdlRunner runner(options);
    ASSERT_TRUE(runner.open());
    ASSERT_TRUE(runner.launch(app));
    bool changed = false;
    runner.setRenderPredicate([&] { return changed; });
    runner.frame(0.01f);  // the first frame is always drawn
    // Taken after the first frame, so the later counts are relative to it.
    const uint64_t drawn = runner.renderer().framesPresented();
    for (int i = 0; i < 5; ++i) runner.frame(0.01f);
    EXPECT_EQ(runner.renderer().framesPresented(), drawn);
    // One frame before the count and five after: the game was updated in each, although the last
    // five drew nothing.
    EXPECT_EQ(app.dts.size(), 6u);
    changed = true;
    runner.frame(0.01f);
    EXPECT_EQ(runner.renderer().framesPresented(), drawn + 1);
    changed = false;
    // Forces one draw while the predicate still says no, which is why the count rises again.
    runner.requestRedraw();
    runner.frame(0.01f);
    EXPECT_EQ(runner.renderer().framesPresented(), drawn + 2);
}

}  // namespace
