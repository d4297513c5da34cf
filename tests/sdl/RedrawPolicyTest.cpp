// The redraw policy on its own: no window and no SDL, the scene a list of
// draw calls the test edits, the runner's part played by frame().
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <iterator>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/backend/sdl/FrameSignature.h"
#include "engine/backend/sdl/RedrawPolicy.h"

using engine::sdl::DrawnCall;
using engine::sdl::PixelBox;
using engine::sdl::RedrawPolicy;

namespace {

constexpr int kWidth = 800, kHeight = 600;
// kMoved is kCard pushed 20 pixels to the right, so the two overlap and together span 120 by 150
// pixels. kOther lies apart from both, so a moving card must not cause it to be redrawn.
const PixelBox kCard{100, 100, 200, 250}, kOther{500, 300, 600, 450}, kMoved{120, 100, 220, 250};

// Holds the policy, the facts handed to it and the picture under test. SetUp draws the first frame
// and lets the policy come to rest, so a test body starts from a still picture. It then edits the
// calls or the facts and counts the frames drawn and the looks taken.
class Redraw : public ::testing::Test {
public:
    explicit Redraw(RedrawPolicy::Options options = {}) : policy(options) {}

    void SetUp() override {
        facts.scene = &sceneA;
        facts.outputPixels = static_cast<long long>(kWidth) * kHeight;
        facts.keepsFrame = true;
        ASSERT_TRUE(frame()) << "the first frame draws";
        settle();
    }

    // One frame as the runner makes it: decide, then draw what the plan says.
    bool frame() {
        // The policy gets the count of frames presented so far, and drawn() tells it the new count
        // after a draw. A test that raises the count by itself therefore plays a frame presented
        // behind the policy's back.
        facts.framesPresented = presented;
        // The policy calls this only when it wants to see the picture, so the counter shows how
        // often it went to that trouble.
        plan = policy.decide(facts, [this](const engine::Transform&) {
            ++looks;
            return RedrawPolicy::Picture{valueOf(calls), calls};
        });
        if (plan.draw) policy.drawn(++presented);
        // An action is reported for a single frame; a test in which it goes on has to set the flag
        // again.
        facts.actionsRan = false;
        return plan.draw;
    }
    int framesDrawnOver(int n) {
        int drawn = 0;
        for (int i = 0; i < n; ++i) drawn += frame() ? 1 : 0;
        return drawn;
    }
    // Past the frames that follow a change, and past the next quiet look.
    void settle() { framesDrawnOver(every() + 4); }
    // Taken from the default options and not from the policy under test, so a fixture that changes
    // the interval would have to change this as well.
    int every() const { return RedrawPolicy::Options{}.quietLookEvery; }

    // As the frame signature folds them: what each call draws and where.
    static uint64_t valueOf(const std::vector<DrawnCall>& drawn) {
        // Each coordinate is combined with its call's key and added in drawing order, so the value
        // follows both what is drawn and where.
        engine::sdl::FrameSignature::Hasher h;
        for (const DrawnCall& c : drawn)
            for (int v : {c.box.x0, c.box.y0, c.box.x1, c.box.y1}) h.add(c.key * 1000003 + static_cast<uint64_t>(v));
        return h.value();
    }

    RedrawPolicy policy;
    RedrawPolicy::Facts facts;
    RedrawPolicy::Plan plan;
    std::vector<DrawnCall> calls{{1, kCard}, {2, kOther}};
    int looks = 0;
    uint64_t presented = 0;
    int sceneA = 0, sceneB = 0;  // stand-ins for two scenes, compared by address
};

TEST_F(Redraw, AStillPictureIsDrawnOnceAndLookedAtOnlyNowAndThen) {
    const int before = looks;
    EXPECT_EQ(framesDrawnOver(4 * every()), 0);
    // Four whole intervals hold four looks, wherever in an interval settle() happened to stop.
    EXPECT_EQ(looks - before, 4) << "one look per quiet interval";
    // A change nothing announced (a scheduled update) shows within one interval, once.
    calls[0].key = 7;
    EXPECT_EQ(framesDrawnOver(every()), 1);
    EXPECT_EQ(framesDrawnOver(3 * every()), 0);
    // A fade between scenes runs no action of its own: each of its frames is looked at.
    facts.scene = &sceneB;
    facts.transition = true;
    const int fading = looks;
    framesDrawnOver(every());
    EXPECT_EQ(looks - fading, every());
}

// A case's description, letters and digits only, names its test.
template <class Case>
std::string caseName(const ::testing::TestParamInfo<Case>& info) {
    // gtest accepts no spaces or punctuation in a test name and wants each name once per suite.
    // The description "an action ran" becomes "anactionran", so two descriptions must differ in
    // more than their spacing.
    std::string name;
    const std::string_view what = info.param.what;
    // Taking the character as unsigned matters, because isalnum is undefined for negative values
    // other than EOF.
    std::copy_if(what.begin(), what.end(), std::back_inserter(name), [](unsigned char c) { return std::isalnum(c); });
    return name;
}

// One reason to look at the next frame. The function gets the whole fixture, so it can set a fact,
// call the policy or raise the frame count.
struct Cause {
    const char* what;
    std::function<void(Redraw&)> apply;
    bool changesPicture;  // false: the frame is drawn all the same
};

// gtest finds this overload through the argument's namespace and prints the description in failure
// messages, where it would otherwise dump the object's bytes.
void PrintTo(const Cause& c, std::ostream* os) {
    *os << c.what;
}

class RedrawAtOnce : public Redraw, public ::testing::WithParamInterface<Cause> {};

// Each of these makes the very next frame look, and draw when the picture moved.
TEST_P(RedrawAtOnce, TheNextFrameSeesIt) {
    const Cause& c = GetParam();
    // Moving the card announces nothing by itself; the cause applied next is what should make the
    // policy look at once.
    if (c.changesPicture) calls[0] = {1, kMoved};
    c.apply(*this);
    const int before = looks;
    EXPECT_TRUE(frame()) << c.what;
    EXPECT_GE(looks - before, 1) << c.what;
    settle();
    const int drawnAfter = framesDrawnOver(3 * every());
    EXPECT_EQ(drawnAfter, 0) << c.what << ": drawn once, not again";
}

INSTANTIATE_TEST_SUITE_P(
    Causes, RedrawAtOnce,
    ::testing::Values(Cause{"an action ran", [](Redraw& t) { t.facts.actionsRan = true; }, true},
                      Cause{"input was handled", [](Redraw& t) { t.policy.noteInput(); }, true},
                      Cause{"another scene runs", [](Redraw& t) { t.facts.scene = &t.sceneB; }, true},
                      Cause{"the dialog's text changed",
                            [](Redraw& t) {
                                // The calls stay as they are here, so the draw can come only from
                                // the dialog and its overlay value.
                                t.facts.dialogOpen = true;
                                t.facts.overlay = 42;
                            },
                            false},
                      Cause{"a redraw was asked for", [](Redraw& t) { t.policy.requestRedraw(); }, false},
                      Cause{"someone else presented a frame", [](Redraw& t) { ++t.presented; }, false}),
    caseName<Cause>);

TEST_F(Redraw, AnOpenDialogOverAStillTableIsNotDrawnAgain) {
    facts.dialogOpen = true;
    facts.overlay = 5;
    // The one draw brings the dialog up. After that the overlay value stays 5 and the calls stay
    // the same, so the other frames have nothing new to show.
    EXPECT_EQ(framesDrawnOver(3 * every()), 1);
}

TEST_F(Redraw, NothingIsDrawnOrLookedAtWhileNobodySeesTheWindow) {
    facts.visible = false;
    calls[0].key = 9;
    policy.requestRedraw();
    const int before = looks;
    // A changed picture and an explicit request are both outstanding, yet a hidden window gets
    // neither a frame nor a look. The request is not used up by the frames that were skipped.
    EXPECT_EQ(framesDrawnOver(3 * every()), 0);
    EXPECT_EQ(looks, before);
    facts.visible = true;
    EXPECT_TRUE(frame()) << "the asked-for redraw waits for the window";
}

// A way the next frame can differ from the last. The partial cases are those in which the last
// frame's pixels can be kept and only the changed places drawn over them.
struct DamageCase {
    const char* what;
    std::function<void(Redraw&)> apply;
    bool partial;  // only the changed pixels are redrawn
};

void PrintTo(const DamageCase& c, std::ostream* os) {
    *os << c.what;
}

class RedrawDamage : public Redraw, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(RedrawDamage, OnlyWhatChangedIsRedrawnWhereTheLastFrameSurvives) {
    const DamageCase& c = GetParam();
    calls[0] = {1, kMoved};
    c.apply(*this);
    // Input makes the next frame look at once, so that the single call of frame() below is enough.
    policy.noteInput();
    ASSERT_TRUE(frame()) << c.what;
    if (!c.partial) {
        // A plan that draws and lists no damage means the whole frame, so an empty list must not
        // be read as nothing to do.
        EXPECT_TRUE(plan.damage.empty()) << c.what << ": the whole frame";
        return;
    }
    long long covered = 0;
    for (const PixelBox& d : plan.damage) {
        // Each box counts only with its part inside the span of the old and new place, 120 by 150
        // or 18000 pixels. Pixels in two boxes would count twice, so the sum fits boxes that
        // neither overlap nor leave a gap.
        covered += d.intersected(kCard.united(kMoved)).area();
        EXPECT_FALSE(d.intersects(kOther)) << c.what;
    }
    EXPECT_EQ(covered, kCard.united(kMoved).area()) << c.what << ": the old place and the new";
}

INSTANTIATE_TEST_SUITE_P(
    Frames, RedrawDamage,
    ::testing::Values(DamageCase{"a card moved", [](Redraw&) {}, true},
                      DamageCase{"the frame does not outlive its present",
                                 [](Redraw& t) { t.facts.keepsFrame = false; }, false},
                      DamageCase{"the letterbox moved", [](Redraw& t) { t.facts.toOutput.tx = 3; }, false},
                      DamageCase{"a redraw was asked for", [](Redraw& t) { t.policy.requestRedraw(); }, false},
                      DamageCase{"someone else presented a frame", [](Redraw& t) { ++t.presented; }, false},
                      DamageCase{"most of the output changed",
                                 [](Redraw& t) {
                                     // The added call covers 800 by 450 of the 800 by 600 pixels,
                                     // three quarters of the output, and for that much the plan
                                     // falls back to the whole frame.
                                     t.calls.push_back({3, {0, 0, kWidth, kHeight * 3 / 4}});
                                 },
                                 false}),
    caseName<DamageCase>);

class RedrawWholeAlways : public Redraw {
public:
    // The options are built by a static function because the base class needs them before it is
    // constructed, when no member function of this object may be called yet.
    RedrawWholeAlways() : Redraw(options()) {}
    static RedrawPolicy::Options options() {
        RedrawPolicy::Options o;
        o.redrawOnlyDamage = false;
        return o;
    }
};

TEST_F(RedrawWholeAlways, AChangeRedrawsTheWholeFrame) {
    calls[0] = {1, kMoved};
    policy.noteInput();
    ASSERT_TRUE(frame());
    // The same move gives partial damage under the default options, so the switched-off option
    // alone makes the difference.
    EXPECT_TRUE(plan.damage.empty());
}

// An output that starts black (a page's opaque canvas) and a frame that is
// black too: the first frame need draw only where its calls draw.
TEST(RedrawFromBlack, TheFirstFrameRedrawsOnlyItsCallsBoxes) {
    // The policy is made here without the fixture, whose SetUp would already have drawn the first
    // frame.
    RedrawPolicy policy;
    RedrawPolicy::Facts facts;
    facts.outputPixels = static_cast<long long>(kWidth) * kHeight;
    facts.keepsFrame = true;
    facts.outputBlank = true;
    const std::vector<DrawnCall> calls{{1, kCard}, {2, kOther}};
    // A fixed value will do, since each policy here decides once and has no earlier picture to
    // compare with.
    const auto look = [&](const engine::Transform&) { return RedrawPolicy::Picture{7, calls}; };
    RedrawPolicy::Plan plan = policy.decide(facts, look);
    ASSERT_TRUE(plan.draw);
    long long covered = 0, area = 0;
    for (const PixelBox& d : plan.damage) {
        covered += d.intersected(kCard).area() + d.intersected(kOther).area();
        area += d.area();
    }
    EXPECT_EQ(covered, kCard.area() + kOther.area());
    // The two boxes take 30000 of the 480000 pixels. The limit of 240000 leaves room for boxes
    // somewhat larger than the calls, but not for the whole frame.
    EXPECT_LT(area, facts.outputPixels / 2) << "not the whole frame";
    // Where the output holds something unknown, the first frame is whole.
    RedrawPolicy unknown;
    facts.outputBlank = false;
    // This needs a policy that has decided nothing yet, because only a first frame depends on what
    // the output held before.
    EXPECT_TRUE(unknown.decide(facts, look).damage.empty());
}
// Asking for the beats to the next frame also changes the policy: a second call without a frame in
// between gives 1, since the frame after the sleep has to look. The runner should therefore ask
// once per frame and then make that frame.
TEST_F(Redraw, AtRestTheLoopSleepsUntilTheNextLook) {
    const int beats = policy.takeBeatsToNextFrame(facts);
    EXPECT_GT(beats, 1);
    // The sleep may not exceed one quiet interval, or a change that nothing announced would show
    // later than it does at the full rate.
    EXPECT_LE(beats, every());
    EXPECT_EQ(policy.takeBeatsToNextFrame(facts), 1) << "the frame after the sleep is a look";
    const int before = looks;
    calls[0].key = 8;
    EXPECT_TRUE(frame()) << "and sees what changed meanwhile";
    EXPECT_EQ(looks - before, 1);
    settle();
    // Whatever may move keeps the full rate.
    facts.actionsRan = true;
    EXPECT_EQ(policy.takeBeatsToNextFrame(facts), 1) << "an action runs";
    facts.actionsRan = false;
    facts.dialogOpen = true;
    EXPECT_EQ(policy.takeBeatsToNextFrame(facts), 1) << "the dialog is open";
}

TEST_F(Redraw, ToldWhenTheGameNextChangesTheLoopSleepsUntilThen) {
    // A known time of the next change sets the length of the sleep itself, in place of the quiet
    // interval that limits it otherwise.
    facts.beatsUntilChange = 57;
    EXPECT_EQ(policy.takeBeatsToNextFrame(facts), 57) << "past the few frames of a quiet look";
    EXPECT_EQ(policy.takeBeatsToNextFrame(facts), 1) << "the frame that wakes is a look";
    const int before = looks;
    calls[0].key = 9;
    EXPECT_TRUE(frame()) << "and draws the clock's new second";
    EXPECT_EQ(looks - before, 1);
    settle();
    facts.actionsRan = true;
    // The 57 beats are still set in the facts, but a running action outranks them.
    EXPECT_EQ(policy.takeBeatsToNextFrame(facts), 1) << "an action runs, whatever the game says";
}

TEST_F(Redraw, APredicateDecidesInsteadOfTheLooks) {
    bool wanted = false;
    // The predicate reads the local flag by reference, so flipping the flag changes the decision
    // for the very next frame.
    policy.setPredicate([&] { return wanted; });
    const int before = looks;
    EXPECT_EQ(framesDrawnOver(5), 0);
    wanted = true;
    EXPECT_EQ(framesDrawnOver(3), 3) << "even a picture that did not change";
    wanted = false;
    policy.requestRedraw();
    // The request outranks a predicate that says no, and the first frame drawn uses it up: one
    // draw in three frames.
    EXPECT_EQ(framesDrawnOver(3), 1) << "an asked-for redraw, once";
    facts.dialogOpen = true;
    EXPECT_EQ(framesDrawnOver(2), 2) << "the dialog is drawn every frame";
    EXPECT_EQ(looks, before);
    EXPECT_EQ(policy.takeBeatsToNextFrame(facts), 1) << "no sleeping at rest without looks";
}

}  // namespace
