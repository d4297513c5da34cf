/*
 * Checks the engine's core without a window: how a view fits its design size to a screen, how the
 * director changes scenes, counts frames and runs queued work, and what the shared random numbers
 * and the Java bridge promise. The director tests build a harness before they use the shared
 * director. Time passes only when they step it, so a scene change or queued work asked for between
 * steps takes effect at a later step. The view tests have no harness and drain the autorelease
 * pool themselves.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "engine/backend/headless/Harness.h"
#include "engine/core/Director.h"
#include "engine/core/JavaBridge.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/View.h"

using namespace engine;

namespace {

// The design width stays 1280 and the height is the screen's height divided by the scale, rounded
// up: 1440 x 3200 has scale 1.125, and 3200 / 1.125 = 2844.4 gives 2845.
TEST(DesignResolution, FixedWidthKeepsTheWidthAndFollowsTheAspect) {
    struct Case {
        Size screen;
        Size design;
    };
    const Case cases[] = {
        {{1080, 1920}, {1280, 2276}}, {{720, 1280}, {1280, 2276}},  {{1280, 1920}, {1280, 1920}},
        {{600, 900}, {1280, 1920}},   {{1440, 3200}, {1280, 2845}}, {{1536, 2048}, {1280, 1707}},
    };
    for (const auto& c : cases) {
        RefPtr<View> v(View::create("QuillmoorDesk", c.screen));
        v->setDesignResolutionSize(1280, 1920, ResolutionPolicy::FIXED_WIDTH);
        EXPECT_EQ(v->getDesignResolutionSize(), c.design) << c.screen.width << "x" << c.screen.height;
        EXPECT_EQ(v->getVisibleSize(), c.design);
        EXPECT_EQ(v->getVisibleOrigin(), Vec2());
        EXPECT_FLOAT_EQ(v->getScaleX(), c.screen.width / 1280);
        EXPECT_FLOAT_EQ(v->getScaleY(), v->getScaleX());
    }
    AutoreleasePool::drain();
}

// The cap here is 1280 / 1920, about 0.667. A screen of 1100 x 900 is wider than that, so its
// height sets the scale: 900 / 1920 = 0.46875, which makes the frame 600 pixels wide and leaves
// 500 for the bars.
TEST(DesignResolution, AWidestAspectShowsAWiderFrameBetweenBars) {
    struct Case {
        Size screen;
        Size design;
        float scale;
    };
    const Case cases[] = {
        {{720, 1280}, {1280, 2276}, 720.0f / 1280},    // narrower: as without it
        {{800, 1200}, {1280, 1920}, 800.0f / 1280},    // exactly as wide
        {{1100, 900}, {1280, 1920}, 900.0f / 1920},    // landscape: fitted by height
        {{1536, 2048}, {1280, 1920}, 2048.0f / 1920},  // a 3:4 tablet
    };
    for (const auto& c : cases) {
        RefPtr<View> v(View::create("QuillmoorDesk", c.screen));
        // Set before the design resolution, so that the fit computed there already knows the cap.
        v->setWidestAspect(1280.0f / 1920);
        v->setDesignResolutionSize(1280, 1920, ResolutionPolicy::FIXED_WIDTH);
        EXPECT_EQ(v->getVisibleSize(), c.design) << c.screen.width << "x" << c.screen.height;
        EXPECT_FLOAT_EQ(v->getScaleX(), c.scale);
        EXPECT_FLOAT_EQ(v->getScaleY(), c.scale);
    }
    AutoreleasePool::drain();
}

struct Probe : Layer {
    std::vector<const char*>* log;
    const char* name;
    Probe(std::vector<const char*>* l, const char* n) : log(l), name(n) {}
    void onEnter() override {
        Layer::onEnter();
        log->push_back(name);
    }
    void onExit() override {
        Layer::onExit();
        log->push_back("exit");
    }
};

Scene* sceneWith(std::vector<const char*>& log, const char* name) {
    Scene* s = Scene::create();
    auto* p = new Probe(&log, name);
    p->init();
    // Gives up the reference that new made; the scene's own, taken in addChild, then keeps the
    // probe alive.
    p->autorelease();
    s->addChild(p);
    return s;
}

TEST(Director, FadeTransitionEntersTheNewSceneAtOnceAndDropsTheOldOneAtTheEnd) {
    std::vector<const char*> log;  // outlives the harness, whose teardown exits the scene
    headless::Harness harness;
    Director* d = Director::getInstance();
    d->runWithScene(sceneWith(log, "splash"));
    EXPECT_EQ(d->getRunningScene(), nullptr);  // scenes change at the next frame
    harness.step(0.05f);
    Scene* game = sceneWith(log, "game");
    d->replaceScene(TransitionFade::create(0.5f, game));
    harness.step(0.05f);
    EXPECT_EQ(log, (std::vector<const char*>{"splash", "game"}));
    // With the step before it, 0.45 of the fade's 0.5 seconds have passed, so the transition is
    // still the running scene; the next step completes it.
    harness.advance(0.4, 0.05f);
    EXPECT_NE(d->getRunningScene(), game);
    harness.step(0.05f);
    EXPECT_EQ(d->getRunningScene(), game);
    // The one exit is the splash's, and the game is not entered a second time when it takes over
    // from the transition.
    EXPECT_EQ(log, (std::vector<const char*>{"splash", "game", "exit"}));
}

TEST(Director, StoppedAnimationFreezesTimeAndEndIsRequested) {
    headless::Harness harness;
    Director* d = Director::getInstance();
    d->runWithScene(Scene::create());
    harness.step(0.1f);
    d->stopAnimation();
    harness.step(0.1f);
    // Only the first step counted: a step taken while stopped adds no frame.
    EXPECT_EQ(d->getTotalFrames(), 1u);
    d->startAnimation();
    harness.step(0.1f);
    EXPECT_EQ(d->getTotalFrames(), 2u);
    EXPECT_FALSE(d->isEndRequested());
    d->end();
    EXPECT_TRUE(d->isEndRequested());
}

TEST(Director, ScheduledUpdatesRunEveryFrameUntilCleanup) {
    headless::Harness harness;
    struct Counter : Node {
        float total = 0;
        void update(float dt) override { total += dt; }
    };
    RefPtr<Counter> c(new Counter());
    // The RefPtr holds its own reference, so the one from new is dropped and the counter goes with
    // c.
    c->release();
    // The counter is in no scene; scheduling alone brings it updates, four of 0.25 in the second
    // that follows.
    c->scheduleUpdate();
    harness.advance(1.0, 0.25f);
    EXPECT_FLOAT_EQ(c->total, 1.0f);
    c->cleanup();
    harness.step(0.25f);
    EXPECT_FLOAT_EQ(c->total, 1.0f);
}

TEST(Director, WorkQueuedFromAnotherThreadRunsOnTheMainLoopInOrder) {
    headless::Harness harness;
    Director* d = Director::getInstance();
    const std::thread::id main = std::this_thread::get_id();
    std::vector<int> ran;
    bool allOnMain = true;
    std::thread other([&] {
        for (int i = 0; i < 3; ++i)
            d->runOnMainLoop([&, i] {
                ran.push_back(i);
                allOnMain = allOnMain && std::this_thread::get_id() == main;
            });
    });
    // After the join all three items are queued, so the empty list shows that queueing runs
    // nothing by itself.
    other.join();
    EXPECT_TRUE(ran.empty());
    // Held while the loop stands still, as in the background.
    d->stopAnimation();
    harness.step(0.1f);
    EXPECT_TRUE(ran.empty());
    d->startAnimation();
    harness.step(0.1f);
    EXPECT_EQ(ran, (std::vector<int>{0, 1, 2}));
    EXPECT_TRUE(allOnMain);
    // A further frame shows that each item runs once.
    harness.step(0.1f);
    EXPECT_EQ(ran.size(), 3u);
}

TEST(SharedRandom, SeededRunsRepeatAndStayInRange) {
    seedRandom(42);
    std::vector<int> first;
    for (int i = 0; i < 50; ++i) first.push_back(randomInt(1, 2));
    seedRandom(42);
    for (int i = 0; i < 50; ++i) EXPECT_EQ(randomInt(1, 2), first[i]);
    bool sawOne = false, sawTwo = false;
    // The conditional picks which flag to set, so both are true only if the draws were not all
    // alike.
    for (int v : first) (v == 1 ? sawOne : sawTwo) = true;
    EXPECT_TRUE(sawOne && sawTwo);
    for (int i = 0; i < 1000; ++i) {
        float f = random0To1();
        ASSERT_GE(f, 0.0f);
        // The upper end is excluded: 1.0 itself must not be drawn.
        ASSERT_LT(f, 1.0f);
    }
}

TEST(JavaBridge, StandInsAnswerUnderTheirExactNameAndSignature) {
    headless::Harness harness;
    std::vector<std::string> got;
    java::registerStandIn("org/quillmoor/desk/AppActivity", "showAlertDialog",
                          "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V",
                          [&](const std::vector<std::string>& a) { got = a; });
    EXPECT_TRUE(java::callStaticVoidMethod(
        "org/quillmoor/desk/AppActivity", "showAlertDialog",
        "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V", {"t", "m", "OK", "Cancel"}));
    EXPECT_EQ(got, (std::vector<std::string>{"t", "m", "OK", "Cancel"}));
    EXPECT_FALSE(java::callStaticVoidMethod("org/quillmoor/desk/AppActivity", "showAdmob", "()V"));
    EXPECT_FALSE(java::callStaticVoidMethod("org/quillmoor/desk/AppActivity", "showAlertDialog", "()V"));
}

}  // namespace
