/*
 * Tests the application from launch to the game screen: engine setup, first-run keys, saving in
 * the background, key parsing and the splash. launch() runs the real start-up on the engine made
 * by EngineTest, and relaunch() imitates a new process by dropping the in-memory state and reading
 * the store again. Unlike the game screen tests, these do not build a scene themselves; they step
 * the engine and look at what the director is running.
 */
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ScreensFixture.h"
#include "engine/core/Director.h"
#include "engine/core/FileUtils.h"
#include "engine/core/Label.h"
#include "engine/core/Scene.h"
#include "engine/core/SpriteFrame.h"
#include "engine/core/Store.h"
#include "engine/core/Texture.h"
#include "engine/core/View.h"
#include "game/rules/KlondikeManager.h"
#include "game/screens/KlondikeApplication.h"
#include "game/screens/KlondikeGameScene.h"
#include "game/screens/SplashScene.h"

using namespace engine;

namespace screens_test {
namespace {

class StartUpTest : public EngineTest {
protected:
    // The application goes before the harness, because its destructor shuts down the audio that
    // the harness provides.
    void TearDown() override {
        app.reset();
        EngineTest::TearDown();
    }

    void launch() {
        app = std::make_unique<KlondikeApplication>();
        ASSERT_TRUE(app->applicationDidFinishLaunching());
    }
    // The process ends and starts again: only what reached the disk survives.
    void relaunch() {
        // Destroying the application marks the audio as ended, so the mark is cleared right after
        // for the new run.
        app.reset();
        harness->audio().ended = false;
        Director::getInstance()->reset();
        delete SettingsKlondike::instance;
        // Left null instead of being replaced by a new object, so the launch itself has to provide
        // the settings.
        SettingsKlondike::instance = nullptr;
        delete KlondikeManager::getInstance();
        KlondikeManager::releaseInstance();
        // Drops values that were set but never flushed, and must come before launch(), which reads
        // the counter and the first-run key.
        Store::getInstance()->reload();
        launch();
    }
    // The layer of the running scene, whatever its class.
    template <typename T>
    T* running() const {
        Scene* s = Director::getInstance()->getRunningScene();
        // Gives null when no scene runs, when the scene is empty or when its first child is of
        // another class, so a test can use it to ask which screen is up.
        if (!s || s->getChildren().empty()) return nullptr;
        return dynamic_cast<T*>(s->getChildren().front());
    }

    std::unique_ptr<KlondikeApplication> app;
};

TEST_F(StartUpTest, DrawingSurfaceAttributes) {
    // Starts from cleared attributes, so the values checked below must come from the application.
    View::setGLContextAttrs({});
    // The temporary application is gone after this line; the attributes remain because View holds
    // them statically.
    KlondikeApplication().initGLContextAttrs();
    GLContextAttrs a = View::getGLContextAttrs();
    EXPECT_EQ(std::vector<int>(
                  {a.redBits, a.greenBits, a.blueBits, a.alphaBits, a.depthBits, a.stencilBits, a.multisamplingCount}),
              std::vector<int>({8, 8, 8, 8, 24, 8, 0}));
}

TEST_F(StartUpTest, LaunchPreparesTheEngineThenRunsTheSplash) {
    Director* d = Director::getInstance();
    View* view = d->getView();
    // The settings from here down are deliberately different from what launch() should leave, so
    // the checks cannot pass on values that were already there.
    d->setDisplayStats(true);
    d->setAnimationInterval(0.5);
    view->setDesignResolutionSize(100, 100, ResolutionPolicy::SHOW_ALL);
    FileUtils::getInstance()->setSearchPaths({"elsewhere"});
    SpriteFrameCache::getInstance()->removeAll();
    setTextureDecryptionKey({});

    launch();

    EXPECT_EQ(d->getView(), view) << "the platform's view is kept";
    EXPECT_FALSE(d->isDisplayStats());
    EXPECT_DOUBLE_EQ(d->getAnimationInterval(), 1.0 / 60);
    // With the width fixed, the height is 1280 * 1920 / 1080 = 2275.6, which becomes 2276.
    EXPECT_EQ(view->getResolutionPolicy(), ResolutionPolicy::FIXED_WIDTH);
    // 1080 x 1920 pixels: the width is 1280 units, the height follows, rounded up.
    EXPECT_EQ(view->getDesignResolutionSize(), Size(1280, 2276));
    EXPECT_EQ(FileUtils::getInstance()->getSearchPaths(),
              std::vector<std::string>{std::string(QD_RESOURCE_ROOT) + "/files/"});
    for (const char* frame : {"thanh_ngang.png", "popup_play.png", "screen_option.png", "stroke_black.png"})
        EXPECT_TRUE(SpriteFrameCache::getInstance()->hasFrame(frame)) << frame;
    // The comparison covers order and repeats: the click sound is listed twice, making seven
    // entries.
    EXPECT_EQ(harness->audio().preloaded,
              (std::vector<std::string>{"sounds/dealcard.wav", "sounds/victory.mp3", "sounds/score.mp3",
                                        "sounds/button_click.mp3", "sounds/place_card1.wav", "sounds/button_click.mp3",
                                        "sounds/place_card2.wav"}));
    // The settings were loaded: the store's default background, not the record's.
    EXPECT_EQ(settings()->bgColor, 3);

    std::array<uint32_t, 4> expected{};
    // The expected key goes through the application's own parser, so this checks that launch()
    // installs the key; the parsing has its own test below.
    ASSERT_TRUE(KlondikeApplication::parseTextureKey(QD_TEXTURE_KEY_FOR_TESTS, expected));
    EXPECT_EQ(getTextureDecryptionKey(), expected);

    // The launch sets the splash going, and one frame lets it become the running scene.
    step();
    EXPECT_NE(running<SplashScene>(), nullptr);
}

TEST_F(StartUpTest, WithoutAViewLaunchMakesOne) {
    // With no view set beforehand, the launch has to create one and still give it the 1280 wide
    // design size.
    Director::getInstance()->setView(nullptr);
    launch();
    View* view = Director::getInstance()->getView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->getViewName(), "QuillmoorDesk");
    EXPECT_EQ(view->getDesignResolutionSize().width, 1280);
}

TEST_F(StartUpTest, FirstRunKeysAndLaunchCounter) {
    struct Case {
        const char* what;
        // When false, nothing is written and the version, count and resume columns go unused, as
        // on a new device.
        bool writeStore;
        bool version;
        int count;
        bool resume;
        int expectedCount;
        bool expectedResume;
    };
    // The first-run mark decides: with it cleared, 5 becomes 6 and the resume flag is kept; with
    // it set, 41 is thrown away, the count restarts at 1 and the resume flag is cleared.
    const Case cases[] = {
        {"first launch ever", false, false, 0, false, 1, false},
        {"a later launch leaves the resume flag alone", true, false, 5, true, 6, true},
        {"a store still marked first-run starts over", true, true, 41, true, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        restart();
        Store* store = Store::getInstance();
        if (c.writeStore) {
            store->setBoolForKey("version_1.0.0", c.version);
            store->setIntegerForKey("TOTAL_NUM_START_GAME", c.count);
            store->setBoolForKey("KEYISGAMERESUMEKLONDIKE", c.resume);
        }
        launch();
        // The default passed in each of these reads is the opposite of the expected value, or -1
        // for the counter, so a key that was never written fails the check.
        EXPECT_FALSE(store->getBoolForKey("version_1.0.0", true));
        EXPECT_EQ(store->getIntegerForKey("TOTAL_NUM_START_GAME", -1), c.expectedCount);
        EXPECT_EQ(store->getBoolForKey("KEYISGAMERESUMEKLONDIKE", !c.expectedResume), c.expectedResume);
        app.reset();
    }
}

TEST_F(StartUpTest, TheCounterSurvivesARestartThroughTheBackground) {
    launch();
    app->applicationDidEnterBackground();  // the only save a killed app gets
    relaunch();
    EXPECT_FALSE(Store::getInstance()->getBoolForKey("version_1.0.0", true));
    // The first launch counts 1 and the second 2. Had the background save not reached the disk,
    // the second would look like a first launch and count 1 again.
    EXPECT_EQ(Store::getInstance()->getIntegerForKey("TOTAL_NUM_START_GAME", -1), 2);
}

TEST_F(StartUpTest, BackgroundSavesFlushesAndPausesForegroundResumes) {
    launch();
    step();
    // Changed in memory alone, so finding it in the file shows that entering the background saved
    // it.
    settings()->isSoundOn = false;
    auto& audio = harness->audio();

    app->applicationDidEnterBackground();
    EXPECT_FALSE(Director::getInstance()->isAnimating());
    // The fallbacks are the opposite of what is expected, so a missing key cannot pass for a saved
    // one.
    EXPECT_FALSE(storedBool("KEYISSOUNDONKLONDIKE", true)) << "saved and flushed to disk";
    EXPECT_TRUE(storedBool("KEYISGAMESAVEOKKLONDIKE", false));
    EXPECT_EQ(audio.musicPauses, 1);
    EXPECT_EQ(audio.effectPauses, 1);
    // Stepping the harness still runs, but the frame count must not move until the foreground
    // call; after it, one step adds exactly one frame.
    uint64_t frames = Director::getInstance()->getTotalFrames();
    step();
    EXPECT_EQ(Director::getInstance()->getTotalFrames(), frames) << "the frame loop is stopped";

    app->applicationWillEnterForeground();
    EXPECT_TRUE(Director::getInstance()->isAnimating());
    EXPECT_EQ(audio.musicResumes, 1);
    EXPECT_EQ(audio.effectResumes, 1);
    step();
    EXPECT_EQ(Director::getInstance()->getTotalFrames(), frames + 1);

    EXPECT_FALSE(audio.ended);
    // Going to the background and back pauses and resumes the audio without ending it; that
    // happens when the application is destroyed.
    app.reset();
    EXPECT_TRUE(audio.ended) << "the application shuts the audio engine down";
}

TEST_F(StartUpTest, TextureKeyText) {
    struct Case {
        const char* text;
        bool ok;
        std::array<uint32_t, 4> key;
    };
    // A key is exactly four hexadecimal fields of at most 32 bits, separated by commas. The 0x
    // prefix is optional in either case and spaces around a field are ignored. An empty field is
    // an error even when the count is right, as in 1,2,,4.
    const Case cases[] = {
        {"0x8e3d61a7,0x4f02c9b5,0xd176e03c,0x29ab5f48", true, {0x8e3d61a7, 0x4f02c9b5, 0xd176e03c, 0x29ab5f48}},
        {"1, 0X2 ,abcdef01,FFFFFFFF", true, {1, 2, 0xabcdef01, 0xffffffff}},
        {"", false, {}},
        {"1,2,3", false, {}},
        {"1,2,3,4,5", false, {}},
        {"1,2,,4", false, {}},
        {"1,2,3,123456789", false, {}},  // more than 32 bits
        {"1,2,3,0x", false, {}},
        {"1,2,3,4g", false, {}},
        {"-1,2,3,4", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The output starts filled with 7, so the rejected texts show that a failure clears it
        // instead of leaving old or half-read values.
        std::array<uint32_t, 4> key{7, 7, 7, 7};
        EXPECT_EQ(KlondikeApplication::parseTextureKey(c.text, key), c.ok);
        EXPECT_EQ(key, c.key);
    }
}

TEST_F(StartUpTest, SplashShowsTheTitleThenFadesToTheGameScreen) {
    installActivity();
    launch();
    step();
    SplashScene* splash = running<SplashScene>();
    ASSERT_NE(splash, nullptr);
    EXPECT_TRUE(harness->backend().keepScreenOn);
    ASSERT_EQ(splash->getChildrenCount(), 1u);
    auto* title = dynamic_cast<Label*>(splash->getChildren().front());
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->getString(), "Solitaire");
    EXPECT_EQ(title->getFontFile(), "fonts/arial.ttf");
    EXPECT_EQ(title->getFontSize(), 200);
    EXPECT_EQ(title->getTextColor(), Color4B::white());
    EXPECT_TRUE(title->isShadowEnabled());
    EXPECT_EQ(title->getShadowColor(), Color4B::black());
    EXPECT_EQ(title->getShadowOffset(), Vec2(4, -4));
    EXPECT_EQ(title->getPosition(), splash->visibleOrigin + splash->visibleSize / 2);
    EXPECT_EQ(splash->visibleSize, Director::getInstance()->getVisibleSize());

    advance(0.2);
    EXPECT_NE(running<SplashScene>(), nullptr) << "still the splash before 0.25 s";
    advance(0.15);
    // During the fade the running scene is the transition itself, so it is cast directly instead
    // of through running(), which looks at the first child.
    auto* fade = dynamic_cast<TransitionFade*>(Director::getInstance()->getRunningScene());
    ASSERT_NE(fade, nullptr) << "fading after 0.25 s";
    ASSERT_NE(fade->getInScene(), nullptr);
    EXPECT_NE(dynamic_cast<KlondikeGameScene*>(fade->getInScene()->getChildren().front()), nullptr);
    // The fade began somewhere in the last 0.15 s, so it is now 0.3 to 0.45 s old and still short
    // of 0.5 s. The next 0.25 s takes it to at least 0.55 s, past its end.
    advance(0.3);
    EXPECT_NE(dynamic_cast<TransitionFade*>(Director::getInstance()->getRunningScene()), nullptr)
        << "the fade lasts half a second";
    advance(0.25);
    EXPECT_NE(running<KlondikeGameScene>(), nullptr);
}

}  // namespace
}  // namespace screens_test
