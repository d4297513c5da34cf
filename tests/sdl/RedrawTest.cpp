/*
 * Checks that a frame is presented when the picture changes and not otherwise, and that redrawing
 * just the changed pixels gives the same image as redrawing everything. The fixture tests push
 * steps of 1/60 s through the SDL runner and compare the backend's count of presented frames; they
 * rely on SetUp having used up the first presented frame, so that each test starts from a quiet
 * scene. The damage tests hand two lists of drawn calls to damageBetween and look at the boxes it
 * returns, with no window involved. The last test plays one script twice, each time on a fresh
 * runner, and compares the images byte by byte.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <functional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "SdlTestSupport.h"
#include "engine/backend/sdl/Damage.h"
#include "engine/core/Action.h"
#include "engine/core/Director.h"
#include "engine/core/FileUtils.h"
#include "engine/core/Label.h"
#include "engine/core/Scene.h"
#include "engine/core/Sprite.h"

using engine::Director;
using engine::ResolutionPolicy;
using engine::Size;
using engine::Sprite;
using engine::Vec2;

namespace {

// Durations turn into frame counts through this step: an action of 0.2 s takes 12 frames, one of
// 0.5 s takes 30.
constexpr float kDt = 1.0f / 60;

// A 100 x 100 design scene on a 200 x 200 window with a background, two
// overlapping squares and a label; every frame goes through the runner, as
// the desktop's loop sends it.
class SdlRedraw : public ::testing::Test {
public:
    // Both sides scale by 2, so there are no bars, and design (x, y) lands on pixel (2x, 2 (100 -
    // y)).
    SdlRedraw() : scene(200, 200, Size(100, 100), ResolutionPolicy::SHOW_ALL) {}

    void SetUp() override {
        ASSERT_TRUE(scene.ok()) << scene.failure();
        const std::string white = scene.dir().file("white.png"), red = scene.dir().file("red.png");
        sdltest::writeSolidPng(white, 4, 4, {255, 255, 255, 255});
        sdltest::writeSolidPng(red, 10, 10, {255, 0, 0, 255});
        root = engine::Scene::create();
        auto* bg = Sprite::create(white);
        // 4 pixels scaled by 25 make 100 units, so the background fills the whole design area.
        bg->setScale(25);
        bg->setPosition({50, 50});
        root->addChild(bg);
        a = Sprite::create(red);
        a->setPosition({40, 40});
        root->addChild(a);
        b = Sprite::create(red);
        b->setColor({0, 0, 255});
        // Each square is 10 units wide, so a spans 35 to 45 and b spans 40 to 50. The shared
        // corner is what makes a swap of their drawing order visible.
        b->setPosition({45, 45});
        root->addChild(b);
        const std::string font = sdltest::testFont();
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs with label
        // still null.
        ASSERT_FALSE(font.empty()) << "no system font";
        label = engine::Label::createWithTTF("Time: 00:00", font, 10);
        label->setPosition({50, 90});
        root->addChild(label);
        Director::getInstance()->runWithScene(root);
        runner().frame(kDt);  // the first frame always presents
        // Pins the starting point: a second presented frame here would shift what the tests count.
        ASSERT_EQ(presented(), 1u);
    }

    engine::sdl::SdlRunner& runner() { return scene.runner(); }
    uint64_t presented() { return scene.backend().framesPresented(); }
    // Frames presented over the next n frames.
    uint64_t framesPresentedOver(int n) {
        // The counter runs on from SetUp, so the result is the difference and a test need not know
        // what was presented before.
        const uint64_t before = presented();
        for (int i = 0; i < n; ++i) runner().frame(kDt);
        return presented() - before;
    }

    // The members are public because the lambdas in the Change list reach into the fixture from
    // outside the class.
    sdltest::SdlScene scene;
    // These pointers own nothing; the nodes are held by the scene tree. They are null until SetUp
    // has run.
    engine::Scene* root = nullptr;
    Sprite* a = nullptr;
    Sprite* b = nullptr;
    engine::Label* label = nullptr;
};

TEST_F(SdlRedraw, AStaticSceneIsPresentedOnceWhileTheGameKeepsStepping) {
    // The director's own frame count tells a loop that skips presenting from one that has stopped
    // stepping the game.
    const uint64_t stepped = Director::getInstance()->getTotalFrames();
    EXPECT_EQ(framesPresentedOver(30), 0u);
    EXPECT_EQ(Director::getInstance()->getTotalFrames(), stepped + 30) << "the scheduler and actions still run";
    // An action that changes nothing visible (a delay) draws nothing either.
    a->runAction(engine::DelayTime::create(0.2f));
    // The delay lasts 12 frames, so 20 frames cover it while it runs, when it ends and after.
    EXPECT_EQ(framesPresentedOver(20), 0u);
}

TEST_F(SdlRedraw, AMovingSpriteIsPresentedEveryFrameAndStopsWithIt) {
    a->runAction(engine::MoveBy::create(0.5f, {30, 0}));
    // The move takes 30 frames, so these 20 all fall inside it and each must show a new position.
    EXPECT_EQ(framesPresentedOver(20), 20u);
    for (int i = 0; i < 20; ++i) runner().frame(kDt);  // the move ends
    EXPECT_EQ(framesPresentedOver(10), 0u);
    engine::sdl::FrameImage f;
    // The last ten frames presented nothing, so this reads back the picture left by the end of the
    // move.
    ASSERT_TRUE(scene.backend().readPixels(f));
    const engine::Color4B at = f.at(140, 120);  // design (70, 40): where the move ended
    EXPECT_GT(at.r, 200);
    // The white background has full green, so a low green value is what proves that the red square
    // is here.
    EXPECT_LT(at.g, 60);
}

// One parameter of the suite below: a single change to the fixture's scene, made between two
// frames.
struct Change {
    // Used three ways: printed by PrintTo, added to failure messages and turned into the test's
    // name, so each entry needs its own wording.
    const char* what;
    std::function<void(SdlRedraw&)> apply;
};

// gtest finds this by argument-dependent lookup, so it must stay in the same namespace as Change.
// Without it a failing parameter is printed as raw bytes.
void PrintTo(const Change& c, std::ostream* os) {
    *os << c.what;
}

// SdlRedraw is a plain fixture, so the parameter comes in through WithParamInterface and SetUp is
// shared with the tests that take none.
class SdlRedrawOnChange : public SdlRedraw, public ::testing::WithParamInterface<Change> {};

TEST_P(SdlRedrawOnChange, OneVisibleChangeIsPresentedExactlyOnce) {
    GetParam().apply(*this);
    EXPECT_EQ(framesPresentedOver(1), 1u) << GetParam().what;
    // Ten more frames show that the change was taken in as the new state and is not found again on
    // each look.
    EXPECT_EQ(framesPresentedOver(10), 0u) << GetParam().what;
}

// gtest builds a new fixture for each entry, so every change is applied alone to the scene that
// SetUp made.
INSTANTIATE_TEST_SUITE_P(
    Changes, SdlRedrawOnChange,
    ::testing::Values(Change{"label text", [](SdlRedraw& t) { t.label->setString("Time: 00:01"); }},
                      Change{"opacity", [](SdlRedraw& t) { t.a->setOpacity(128); }},
                      Change{"opacity of a parent", [](SdlRedraw& t) { t.root->setOpacity(200); }},
                      Change{"tint",
                             [](SdlRedraw& t) {
                                 t.a->setColor({0, 255, 0});
                             }},
                      Change{"moved by a fraction of a unit",
                             [](SdlRedraw& t) {
                                 // From 45 to 45.25 units is half a pixel at scale 2, so a
                                 // comparison of positions rounded to whole pixels could miss it.
                                 t.b->setPosition({45.25f, 45});
                             }},
                      Change{"scaled", [](SdlRedraw& t) { t.b->setScale(1.5f); }},
                      Change{"vanished", [](SdlRedraw& t) { t.a->setVisible(false); }},
                      Change{"removed", [](SdlRedraw& t) { t.a->removeFromParent(); }},
                      Change{"appeared",
                             [](SdlRedraw& t) {
                                 auto* c = Sprite::create(t.scene.dir().file("red.png"));
                                 c->setPosition({20, 20});
                                 t.root->addChild(c);
                             }},
                      Change{"drawing order swapped", [](SdlRedraw& t) { t.a->setLocalZOrder(5); }},
                      Change{"a one-shot action", [](SdlRedraw& t) { t.b->runAction(engine::Hide::create()); }},
                      Change{"redraw requested", [](SdlRedraw& t) { t.runner().requestRedraw(); }},
                      Change{"window exposed",
                             [](SdlRedraw& t) {
                                 SDL_Event e{};
                                 e.type = SDL_WINDOWEVENT;
                                 e.window.event = SDL_WINDOWEVENT_EXPOSED;
                                 // The event names the runner's own window. Nothing in the scene
                                 // changes here, so the frame is owed to the event alone.
                                 e.window.windowID = SDL_GetWindowID(t.runner().window());
                                 t.scene.send(e);
                             }}),
    [](const ::testing::TestParamInfo<Change>& info) {
        // gtest takes only letters, digits and underscores in a test name, and names must differ
        // within the suite. "label text" becomes "labeltext"; two entries that differ in spaces
        // alone would clash.
        std::string name;
        for (const char* c = info.param.what; *c; ++c)
            if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
        return name;
    });

TEST_F(SdlRedraw, ChangesNobodyCanSeeAreNotPresented) {
    a->setOpacity(0);
    EXPECT_EQ(framesPresentedOver(1), 1u);  // the square disappearing is a change
    // The move lasts 12 frames, so the 15 frames below include its end.
    a->runAction(engine::MoveBy::create(0.2f, {20, 20}));
    EXPECT_EQ(framesPresentedOver(15), 0u) << "a fully transparent sprite moves unseen";
    label->setString("Time: 00:00");  // the same text again
    // Calling a setter is not what counts: the text is equal to the one already shown, so the
    // picture is too.
    EXPECT_EQ(framesPresentedOver(3), 0u);
}

TEST_F(SdlRedraw, TheDialogIsPresentedWhenItOpensAndWhenItGoes) {
    // Counts calls of the first dialog's handler. It must stay 0, because that dialog is replaced
    // before anyone answers it.
    int answers = 0;
    runner().showDialog("Quit", "Leave the game?", "Yes", "No", [&](int) { ++answers; });
    EXPECT_EQ(framesPresentedOver(1), 1u);
    EXPECT_EQ(framesPresentedOver(10), 0u) << "an open dialog over a still table is drawn once";
    // Game code replacing the message box without the runner knowing.
    scene.backend().dialog().show("Saved", "Your game was saved.", "OK", "", nullptr);
    // The box was swapped directly on the backend, so this frame shows that the dialog's content
    // is compared and not just the runner's own calls.
    EXPECT_EQ(framesPresentedOver(1), 1u);
    scene.tapKey(SDLK_ESCAPE);
    EXPECT_FALSE(scene.backend().dialog().isOpen());
    // Closing the dialog uncovers the scene, which is one more change although no node was
    // touched.
    EXPECT_EQ(framesPresentedOver(1), 1u);
    EXPECT_EQ(framesPresentedOver(5), 0u);
    EXPECT_EQ(answers, 0) << "the replaced dialog's handler is dropped";
}

// A node whose scheduled update runs the test's code: game code that changes
// the picture with neither an action nor an input event (the table's clock).
class Ticker : public engine::Node {
public:
    // May be left empty; update then does nothing, where calling an empty std::function would
    // throw.
    std::function<void()> onUpdate;
    void update(float) override {
        if (onUpdate) onUpdate();
    }
};

TEST_F(SdlRedraw, QuietFramesAreLookedAtLessOftenButNothingIsMissed) {
    auto* ticker = new Ticker();
    ticker->autorelease();
    root->addChild(ticker);
    ticker->scheduleUpdate();
    int frame = 0;
    // Read from the default options, so the test follows a new default as long as the fixture's
    // runner is made with it.
    const int every = engine::sdl::RunnerOptions{}.quietLookEvery;
    ticker->onUpdate = [&] {
        // Updates 1 to 39 leave the picture alone. The 40th falls in the first frame of the second
        // count below, so the change may wait up to one quiet interval for its look.
        if (++frame == 40) label->setString("Time: 00:03");
    };
    EXPECT_EQ(framesPresentedOver(39), 0u);
    // The update's change is seen within one quiet interval, and presented once.
    EXPECT_EQ(framesPresentedOver(every), 1u);
    EXPECT_EQ(framesPresentedOver(20), 0u);
    // An action or an input event is looked at in the very frame it runs in.
    a->runAction(engine::MoveBy::create(0.05f, {5, 0}));
    // The move lasts 3 frames and its first step must show at once, without waiting for the next
    // quiet look.
    EXPECT_EQ(framesPresentedOver(1), 1u);
    // Lets the move end and the runner grow quiet again, so that the key press below is what
    // brings on the next look.
    for (int i = 0; i < 30; ++i) runner().frame(kDt);
    // The key draws nothing by itself. The hook changes b's opacity on the press, so the presented
    // frame comes from game state changed by input.
    runner().setKeyHook([&](const engine::sdl::KeyEventInfo& k) {
        if (k.pressed) b->setOpacity(90);
        return true;
    });
    scene.tapKey(SDLK_h);
    EXPECT_EQ(framesPresentedOver(1), 1u);
}

// The label changes between the first and the second frame, so the hook must hear false, true,
// false: it is called for quiet frames as well.
TEST_F(SdlRedraw, TheFrameHookHearsWhetherEachFrameWasPresented) {
    std::vector<bool> heard;
    runner().setFrameHook([&](bool presented) { heard.push_back(presented); });
    runner().frame(kDt);
    label->setString("Time: 00:02");
    runner().frame(kDt);
    runner().frame(kDt);
    EXPECT_EQ(heard, (std::vector<bool>{false, true, false}));
}

// Where the page lays the fade over the canvas, the fade's frames draw only
// when the scene under it changes, the next scene's pictures are still made
// while the old one stands, and the cover rises, falls and goes.
TEST_F(SdlRedraw, AFadeLaidOverTheFramesDrawsOnlyTheScenesUnderIt) {
    std::vector<engine::Color4B> covers;
    // With this hook set, the cover's colour is handed out rather than blended into the frame,
    // which is why the last check finds pure green.
    runner().setCoverHook([&](engine::Color4B c, const SDL_FRect&) { covers.push_back(c); });
    const std::string green = scene.dir().file("green.png");
    sdltest::writeSolidPng(green, 8, 8, {0, 255, 0, 255});
    auto* next = engine::Scene::create();
    auto* sprite = Sprite::create(green);
    // 8 pixels scaled by 12.5 make 100 units, so the next scene is green all over.
    sprite->setScale(12.5f);
    sprite->setPosition({50, 50});
    next->addChild(sprite);
    // Taken after the green sprite was created, so a later rise comes from work done during the
    // fade and not from creating it.
    const size_t decodedBefore = scene.backend().decodedTextureCount();
    Director::getInstance()->replaceScene(engine::TransitionFade::create(0.5f, next));
    const uint64_t before = presented();
    // The fade takes 30 frames and changes scenes halfway, at 15, so 14 frames stay within the
    // first half.
    for (int i = 0; i < 14; ++i) runner().frame(kDt);  // the old scene under a rising cover
    EXPECT_EQ(presented(), before) << "a frame of the first half drew the old scene again";
    EXPECT_GT(scene.backend().decodedTextureCount(), decodedBefore) << "the next scene was not warmed";
    // 14 and 24 make 38 frames, past the 30 of the fade.
    for (int i = 0; i < 24; ++i) runner().frame(kDt);  // past the half, and past the end
    EXPECT_EQ(presented(), before + 1) << "the next scene is drawn once, when it shows";
    // Must be a fatal check: the lines below use back() and end() - 1, which need a list that is
    // not empty.
    ASSERT_GE(covers.size(), 4u);
    EXPECT_EQ(covers.back().a, 0) << "the cover stayed after the fade";
    const auto peak = std::max_element(covers.begin(), covers.end(), [](auto& x, auto& y) { return x.a < y.a; });
    // A frame need not hit the exact middle of the fade. A linear rise would stand at 238 after 14
    // of 15 frames, so the bound lies below 255.
    EXPECT_GT(peak->a, 230);
    // The range ends at peak + 1 so that the peak itself belongs to the rise. Equal neighbours
    // pass, since is_sorted only objects to a step down.
    EXPECT_TRUE(std::is_sorted(covers.begin(), peak + 1, [](auto& x, auto& y) { return x.a < y.a; }));
    // The same for the fall, with the order turned round. The final entry is left out because it
    // was checked for 0 above.
    EXPECT_TRUE(std::is_sorted(peak, covers.end() - 1, [](auto& x, auto& y) { return x.a > y.a; }));
    engine::sdl::FrameImage f;
    ASSERT_TRUE(scene.backend().readPixels(f));
    EXPECT_EQ(f.at(100, 100).g, 255) << "the frame under the cover is the next scene, unfaded";
}

TEST_F(SdlRedraw, WaitingHandlesInputAsItComesAndReturnsAtTheDeadline) {
    sdltest::InputLog log;
    sdltest::runLoggingScene(log);
    runner().frame(kDt);
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.keysym.sym = SDLK_SPACE;
    e.key.keysym.scancode = SDL_SCANCODE_SPACE;
    SDL_PushEvent(&e);
    // The event is already queued when the wait begins, so the wait must handle it and still last
    // until the deadline.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(30);
    EXPECT_TRUE(runner().waitUntil(deadline));
    EXPECT_GE(std::chrono::steady_clock::now(), deadline);
    // Fatal, because the next line indexes the list.
    ASSERT_EQ(log.keys.size(), 1u);
    EXPECT_EQ(log.keys[0].second, engine::KeyCode::KEY_SPACE);

    // A wait that input may end (the loop at rest) ends with the first event.
    runner().frame(kDt);
    SDL_PushEvent(&e);
    // Twenty seconds is only an upper limit: the queued event should end the wait at once, and
    // returning before this time proves that it did.
    const auto far = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    EXPECT_TRUE(runner().waitUntil(far, true));
    EXPECT_LT(std::chrono::steady_clock::now(), far);
    EXPECT_EQ(log.keys.size(), 2u);

    // Once the end has been asked for, waitUntil must answer false, where the two waits above
    // answered true.
    Director::getInstance()->end();
    SDL_PushEvent(&e);
    EXPECT_FALSE(runner().waitUntil(std::chrono::steady_clock::now() + std::chrono::seconds(5)))
        << "an end asked for while waiting stops the wait";
}

TEST_F(SdlRedraw, AtRestTheLoopSleepsUntilTheNextLookWhichThenSeesWhatChanged) {
    // Thirty quiet frames bring the runner to rest; right after a change it would answer 1.
    for (int i = 0; i < 30; ++i) runner().frame(kDt);
    const int every = engine::sdl::RunnerOptions{}.quietLookEvery;
    // The call changes state: it hands out the sleep and marks the next frame as a look, so asking
    // again at once gives 1.
    const int beats = runner().takeBeatsToNextFrame();
    EXPECT_GT(beats, 1);
    EXPECT_LE(beats, every);
    EXPECT_EQ(runner().takeBeatsToNextFrame(), 1) << "the frame after the sleep is a look";
    label->setString("Time: 00:09");  // as the clock's scheduled update does
    // The beats slept through are passed as one long step, so game time keeps up: 4 beats would
    // give 4/60 s.
    EXPECT_TRUE(runner().frame(kDt * static_cast<float>(beats)));
    EXPECT_EQ(runner().takeBeatsToNextFrame(), 1) << "just changed";
    for (int i = 0; i < 30; ++i) runner().frame(kDt);
    // The move lasts 30 frames and only one is run before the question, so the action is still
    // active.
    a->runAction(engine::MoveBy::create(0.5f, {5, 0}));
    runner().frame(kDt);
    EXPECT_EQ(runner().takeBeatsToNextFrame(), 1) << "an action runs";
}

using engine::sdl::DrawnCall;
using engine::sdl::PixelBox;

struct DamageCase {
    const char* what;
    // Both lists are in drawing order. An entry is a key that stands for the call's look and the
    // box it covers, so a new look in the same place shows as a new key.
    std::vector<DrawnCall> before, now;
    std::vector<PixelBox> covered;  // must lie inside the damage
    std::vector<PixelBox> spared;   // must lie outside it
};

void PrintTo(const DamageCase& c, std::ostream* os) {
    *os << c.what;
}

// No fixture is needed: damageBetween gets all it works on as arguments.
class SdlDamage : public ::testing::TestWithParam<DamageCase> {};

bool inside(const PixelBox& b, const std::vector<PixelBox>& set) {
    // Every pixel of b in some box of the set (the set is disjoint: count the area).
    long long covered = 0;
    // For a 10 x 10 box that shares a 5 x 5 corner with the only box in the set, 25 of 100 pixels
    // are counted and the answer is false.
    for (const PixelBox& s : set) covered += b.intersected(s).area();
    return covered == b.area();
}

TEST_P(SdlDamage, CoversWhatChangedAndSparesTheRest) {
    const DamageCase& c = GetParam();
    const std::vector<PixelBox> damage = engine::sdl::damageBetween(c.before, c.now);
    // Damage may be larger than what changed, so these boxes need only lie within it; the spared
    // ones below must not touch it at all.
    for (const PixelBox& b : c.covered) EXPECT_TRUE(inside(b, damage)) << c.what;
    for (const PixelBox& b : c.spared)
        for (const PixelBox& d : damage) EXPECT_FALSE(b.intersects(d)) << c.what;
}

// Corners are left, top, right, bottom. kA and kB share the square from 5 to 10, while kC and kD
// lie clear of the others.
const PixelBox kA{0, 0, 10, 10}, kB{5, 5, 15, 15}, kC{50, 50, 60, 60}, kD{80, 0, 90, 10};

// A call that moved damages its old and its new place. One that appears or vanishes damages its
// own box alone, and the calls after it are spared although their index shifts. A swap damages the
// overlapping pair.
INSTANTIATE_TEST_SUITE_P(
    Frames, SdlDamage,
    ::testing::Values(
        DamageCase{"nothing changed", {{1, kA}, {2, kC}}, {{1, kA}, {2, kC}}, {}, {kA, kC}},
        DamageCase{"one call moved", {{1, kA}, {2, kC}, {3, kD}}, {{1, kA}, {2, kB}, {3, kD}}, {kB, kC}, {kD}},
        DamageCase{"one call's look changed in place", {{1, kA}, {2, kC}}, {{1, kA}, {9, kC}}, {kC}, {kA}},
        DamageCase{"a call appeared between others", {{1, kA}, {3, kD}}, {{1, kA}, {2, kC}, {3, kD}}, {kC}, {kA, kD}},
        DamageCase{"a call vanished", {{1, kA}, {2, kC}, {3, kD}}, {{1, kA}, {3, kD}}, {kC}, {kA, kD}},
        DamageCase{"two overlapping calls swapped order",
                   {{1, kC}, {2, kA}, {3, kB}},
                   {{1, kC}, {3, kB}, {2, kA}},
                   {kA, kB},
                   {kC}},
        DamageCase{"same key, new place", {{7, kA}}, {{7, kD}}, {kA, kD}, {kC}}),
    [](const ::testing::TestParamInfo<DamageCase>& info) {
        std::string name;
        for (const char* c = info.param.what; *c; ++c)
            if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
        return name;
    });

TEST(SdlDamageBoxes, AreDisjointFewAndCoverEveryInput) {
    // The fixed seed gives the same boxes on each run, so a failure can be repeated.
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> at(0, 500), size(1, 80);
    for (int round = 0; round < 50; ++round) {
        std::vector<PixelBox> in;
        for (int i = 0; i < 40; ++i) {
            const int x = at(rng), y = at(rng);
            in.push_back({x, y, x + size(rng), y + size(rng)});
        }
        // Forty scattered boxes must be merged into at most six, so the result may cover more than
        // the input but never less.
        const std::vector<PixelBox> out = engine::sdl::disjointBoxes(in, 6);
        ASSERT_LE(out.size(), 6u);
        // Disjointness is asserted before coverage because inside() adds up areas and would count
        // shared pixels twice.
        for (size_t i = 0; i < out.size(); ++i)
            for (size_t j = i + 1; j < out.size(); ++j) ASSERT_FALSE(out[i].intersects(out[j]));
        for (const PixelBox& b : in) ASSERT_TRUE(inside(b, out));
    }
}

// The same scripted minute of changes drawn twice, once redrawing only the
// damaged pixels and once whole: every presented frame must be the same
// image. The script moves sprites across others (one mirrored, so it takes
// the general path), swaps drawing order, changes text, opacity and tint,
// hides, removes and adds nodes.
std::vector<std::vector<uint8_t>> scriptedFrames(bool partial, int& partialFrames) {
    // Declared before the runner, so it is destroyed after it.
    sdltest::TempDir dir;
    // FileUtils is shared by the whole process, so each pass points it at its own directory again.
    engine::FileUtils::getInstance()->setResourceRoot(dir.path());
    engine::FileUtils::getInstance()->setSearchPaths({""});
    engine::sdl::RunnerOptions options;
    options.windowWidth = 160;
    options.windowHeight = 240;
    options.rendererKind = "software";
    options.audio = false;
    // The only setting that differs between the two passes.
    options.redrawOnlyDamage = partial;
    engine::sdl::SdlRunner runner(options);
    std::vector<std::vector<uint8_t>> frames;
    if (!runner.open()) {
        // ASSERT macros return without a value and cannot be used in a function that returns one,
        // so the failure is recorded and the empty list handed back.
        ADD_FAILURE() << runner.error();
        return frames;
    }
    // 320 x 400 units in 160 x 240 pixels give a scale of 0.5 and bars of 20 pixels above and
    // below.
    Director::getInstance()->getView()->setDesignResolutionSize(320, 400, ResolutionPolicy::SHOW_ALL);
    const std::string white = dir.file("white.png"), split = dir.file("split.png"), red = dir.file("red.png");
    sdltest::writeSolidPng(white, 4, 4, {90, 120, 90, 255});
    // The see-through lower half matters: blending it again over pixels that were not restored
    // first would give another colour.
    sdltest::writeSplitPng(split, 24, 30, {250, 250, 240, 255}, {40, 60, 200, 160});
    sdltest::writeSolidPng(red, 16, 16, {220, 30, 30, 200});
    auto* root = engine::Scene::create();
    auto* bg = Sprite::create(white);
    bg->setScale(80, 100);
    bg->setPosition({160, 200});
    root->addChild(bg);
    std::vector<Sprite*> cards;
    for (int i = 0; i < 6; ++i) {
        auto* c = Sprite::create(split);
        c->setPosition({60.0f + 30 * i, 150.0f + 12 * i});
        root->addChild(c, i);
        cards.push_back(c);
    }
    auto* label = engine::Label::createWithTTF("Time: 00:00", sdltest::testFont(), 24);
    label->enableShadow(engine::Color4B::black(), Size(2, -2), 0);
    label->setPosition({160, 360});
    root->addChild(label, 10);
    Director::getInstance()->runWithScene(root);

    cards[0]->runAction(engine::JumpTo::create(0.6f, {280, 300}, 80, 2));
    cards[1]->setScaleX(-1);
    cards[1]->runAction(engine::MoveBy::create(0.5f, {90, -40}));
    runner.renderer().setKeepEveryFrame(true);
    // Each change lands while something else moves: the jump runs for 36 frames, the red sprite's
    // move covers frames 28 to 45, and the scaling started at 40 is still going at 50.
    for (int f = 0; f < 60; ++f) {
        if (f == 8) cards[2]->setLocalZOrder(20);
        if (f == 12) label->setString("Time: 00:01");
        if (f == 16) cards[3]->setOpacity(120);
        if (f == 20) cards[4]->setVisible(false);
        if (f == 24) cards[5]->removeFromParent();
        if (f == 28) {
            auto* c = Sprite::create(red);
            c->setPosition({100, 260});
            c->runAction(engine::MoveBy::create(0.3f, {40, 40}));
            root->addChild(c, 5);
        }
        if (f == 32) cards[3]->setColor({255, 200, 120});
        if (f == 40) cards[2]->runAction(engine::ScaleTo::create(0.2f, 1.4f));
        if (f == 50) label->setString("Time: 00:02");
        const bool presented = runner.frame(1.0f / 60);
        // The conditional applies to the whole of "presented and partial", so a frame that was not
        // presented adds 0 whatever the renderer last did.
        partialFrames += presented && runner.renderer().lastFrameWasPartial() ? 1 : 0;
        engine::sdl::FrameImage image;
        // A frame that was not presented repeats the last image. Index i therefore means the same
        // step of the script in both passes.
        if (presented && runner.renderer().readPixels(image))
            frames.push_back(image.rgba);
        else
            frames.push_back(frames.empty() ? std::vector<uint8_t>{} : frames.back());
    }
    return frames;
}

TEST(SdlPartialRedraw, EveryPartialFrameEqualsTheWholeFrame) {
    ASSERT_FALSE(sdltest::useDisplaylessDrivers().empty());
    ASSERT_FALSE(sdltest::testFont().empty());
    int partialFrames = 0, none = 0;
    const auto partial = scriptedFrames(true, partialFrames);
    const auto whole = scriptedFrames(false, none);
    EXPECT_EQ(none, 0);
    // Without this the comparison would also pass if both passes redrew everything.
    EXPECT_GT(partialFrames, 30) << "the script must exercise partial frames";
    ASSERT_EQ(partial.size(), whole.size());
    for (size_t i = 0; i < partial.size(); ++i) {
        ASSERT_FALSE(whole[i].empty()) << "frame " << i;
        size_t differing = 0;
        // Counting the bytes that differ keeps a failure message to one number instead of two
        // whole images.
        for (size_t k = 0; k < whole[i].size() && k < partial[i].size(); ++k) differing += whole[i][k] != partial[i][k];
        EXPECT_EQ(differing, 0u) << "frame " << i;
    }
}

}  // namespace
