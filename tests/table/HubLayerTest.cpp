/*
 * Tests the row of score, time and move labels at the top of the table and the game clock behind
 * the time label. The labels take their texts from the shared settings object, both when the layer
 * is created and when a setter is called. The clock runs the other way: each engine step adds to
 * the layer's accumulator, which advances the time in the settings and redraws the label. Tests
 * therefore set the settings first and then create the layer or step the engine.
 */
#include <string>
#include <vector>

#include "engine/core/Director.h"
#include "engine/core/Label.h"
#include "engine/core/Ref.h"
#include "game/persistence/SettingsKlondike.h"
#include "game/screens/HubLayerKlondike.h"
#include "tests/table/TableFixture.h"

using engine::Label;
using engine::RefPtr;
using engine::TextHAlignment;
using engine::Vec2;

namespace {

class HubLayerTest : public table_test::TableTest {
protected:
    SettingsKlondike& settings() { return *settingsKlondike(); }
    RefPtr<HubLayerKlondike> makeHub() { return RefPtr<HubLayerKlondike>(HubLayerKlondike::create()); }
    // Measures text in the same font and size as the labels, so the expected heights follow the
    // real font and are not fixed numbers.
    static float heightOf(const char* text) {
        return Label::createWithTTF(text, "fonts/arial.ttf", 80)->getContentSize().height;
    }
};

// Minutes are seconds / 60 and may grow to three digits, as 6000 gives "100:00". For 75 the result
// is 1 minute and 15 seconds, each padded to two digits. A negative time reads as zero.
TEST_F(HubLayerTest, TimeReadsAsMinutesAndTwoDigitSeconds) {
    struct Case {
        int seconds;
        const char* text;
    };
    const Case cases[] = {{0, "00:00"},    {9, "00:09"},     {59, "00:59"},  {60, "01:00"},  {75, "01:15"},
                          {125, "02:05"},  {599, "09:59"},   {600, "10:00"}, {605, "10:05"}, {750, "12:30"},
                          {5999, "99:59"}, {6000, "100:00"}, {-5, "00:00"}};
    for (const Case& c : cases) EXPECT_EQ(HubLayerKlondike::formatTime(c.seconds), c.text) << c.seconds;

    auto hub = makeHub();
    for (const Case& c : cases) {
        settings().currentTime = c.seconds;
        hub->setLabelTime();
        EXPECT_EQ(hub->labelTime->getString(), c.text) << c.seconds;
    }
}

// The score hangs from its left edge and the moves from their right edge, each 3% of the width in
// from its side, so longer numbers grow towards the middle.
TEST_F(HubLayerTest, LabelsShareOneLookAlongTheTopOfTheScreen) {
    auto hub = makeHub();
    const auto* director = engine::Director::getInstance();
    const Vec2 origin = director->getVisibleOrigin();
    const engine::Size size = director->getVisibleSize();
    EXPECT_EQ(hub->visibleSize, size);
    EXPECT_EQ(hub->visibleOrigin, origin);

    struct Case {
        const Label* label;
        const char* sizingText;
        Vec2 anchor;
        TextHAlignment alignment;
        float x;
    };
    // The sizing texts are not the texts on display: "Score 0" has no colon and "100:60" is no
    // valid time. They only supply the height for the vertical position. The time label is
    // expected to keep the alignment of a freshly made Label.
    const Case cases[] = {
        {hub->labelScore, "Score 0", {0, 0.5f}, TextHAlignment::LEFT, origin.x + 0.03f * size.width},
        {hub->labelTime, "100:60", {0.5f, 0.5f}, Label().getHorizontalAlignment(), 0.5f * size.width},
        {hub->labelMoves, "Moves 0", {1, 0.5f}, TextHAlignment::RIGHT, origin.x + size.width - 0.03f * size.width},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sizingText);
        ASSERT_NE(c.label, nullptr);
        EXPECT_EQ(c.label->getParent(), hub.get());
        EXPECT_EQ(c.label->getFontFile(), "fonts/arial.ttf");
        EXPECT_EQ(c.label->getFontSize(), 80);
        EXPECT_EQ(c.label->getTextColor(), engine::Color4B::white());
        EXPECT_TRUE(c.label->isShadowEnabled());
        EXPECT_EQ(c.label->getShadowColor(), engine::Color4B::black());
        EXPECT_EQ(c.label->getShadowOffset(), Vec2(2, -2));
        EXPECT_EQ(c.label->getAnchorPoint(), c.anchor);
        EXPECT_EQ(c.label->getHorizontalAlignment(), c.alignment);
        const float height = heightOf(c.sizingText);
        ASSERT_GT(height, 0) << "the real font is measured";
        EXPECT_FLOAT_EQ(c.label->getPositionX(), c.x);
        // The centre lies three quarters of the text height below the top, which leaves a quarter
        // of that height free above the text.
        EXPECT_FLOAT_EQ(c.label->getPositionY(), origin.y + size.height - 0.75f * height);
    }
}

// The settings are filled before makeHub, because the first texts are written while the layer is
// being created.
TEST_F(HubLayerTest, FirstTextsComeFromTheSettings) {
    struct Case {
        int score, move, time;
        const char *scoreText, *moveText, *timeText;
    };
    const Case cases[] = {{0, 0, 0, "Score: 0", "Moves: 0", "00:00"},
                          {35, 4, 125, "Score: 35", "Moves: 4", "02:05"},
                          {-20, 123, 6000, "Score: -20", "Moves: 123", "100:00"}};
    for (const Case& c : cases) {
        settings().currentScore = c.score;
        settings().currentMove = c.move;
        settings().currentTime = c.time;
        auto hub = makeHub();
        EXPECT_EQ(hub->labelScore->getString(), c.scoreText);
        EXPECT_EQ(hub->labelMoves->getString(), c.moveText);
        EXPECT_EQ(hub->labelTime->getString(), c.timeText);
        EXPECT_EQ(hub->timeAccumulator, 0);
    }
}

// In another score mode setLabelScore leaves the old text standing, so the label still reads 0
// although the score is already 15.
TEST_F(HubLayerTest, ScoreIsRedrawnOnlyInTheStandardMode) {
    auto hub = makeHub();
    settings().currentScore = 15;
    settings().scoreMode = SCORE_MODE_STANDARD + 1;
    hub->setLabelScore();
    EXPECT_EQ(hub->labelScore->getString(), "Score: 0");
    settings().scoreMode = SCORE_MODE_STANDARD;
    hub->setLabelScore();
    EXPECT_EQ(hub->labelScore->getString(), "Score: 15");
}

// Frame times add up in timeAccumulator while the state is playing. Once the sum reaches one
// second the clock advances by one and the accumulator goes back to 0, not to the remainder. With
// 0.7 s frames the second one makes 1.4, which counts one second and drops 0.4, and the third
// leaves 0.7.
TEST_F(HubLayerTest, ClockCountsAtMostOneSecondPerFrameAndOnlyWhilePlaying) {
    struct Frame {
        float dt;
        int32_t state;
        int expectedTime;
    };
    struct Case {
        const char* name;
        std::vector<Frame> frames;
        float accumulatorAtEnd;
    };
    const int32_t P = GAME_STATE_PLAYING;
    const Case cases[] = {
        {"a 3 s frame counts one second", {{3.0f, P, 1}}, 0},
        {"0.6 s frames count every second one", {{0.6f, P, 0}, {0.6f, P, 1}, {0.6f, P, 1}, {0.6f, P, 2}}, 0},
        {"a pause keeps the fraction",
         {{0.6f, P, 0}, {5.0f, GAME_STATE_PAUSE, 0}, {5.0f, GAME_STATE_PAUSE, 0}, {0.5f, P, 1}},
         0},
        {"completion and the win stop the clock",
         {{0.9f, P, 0}, {1.0f, GAME_STATE_AUTO_COMPLETE, 0}, {1.0f, GAME_STATE_WIN, 0}},
         0.9f},
        {"the fraction above one second is dropped", {{0.7f, P, 0}, {0.7f, P, 1}, {0.7f, P, 1}}, 0.7f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The settings outlive each round, so the time has to be cleared here. The accumulator
        // belongs to the layer and starts at 0 with the new one.
        settings().currentTime = 0;
        auto hub = makeHub();
        for (size_t i = 0; i < c.frames.size(); ++i) {
            // The state must be set before the step, since it decides whether that step counts.
            settings().gameState = c.frames[i].state;
            harness.step(c.frames[i].dt);
            EXPECT_EQ(settings().currentTime, c.frames[i].expectedTime) << "after frame " << i;
            EXPECT_EQ(hub->labelTime->getString(), HubLayerKlondike::formatTime(c.frames[i].expectedTime));
        }
        EXPECT_NEAR(hub->timeAccumulator, c.accumulatorAtEnd, 1e-5);
    }
}

// Hiding affects visibility only: the clock still runs and the move text still changes, so showing
// the labels again needs no refresh.
TEST_F(HubLayerTest, HiddenTimeAndMovesKeepUpdating) {
    settings().gameState = GAME_STATE_PLAYING;
    auto hub = makeHub();
    hub->hideLabelTimeMove();
    EXPECT_FALSE(hub->labelTime->isVisible());
    EXPECT_FALSE(hub->labelMoves->isVisible());
    EXPECT_TRUE(hub->labelScore->isVisible());

    settings().currentMove = 9;
    hub->setLabelMoves();
    // 21 frames of 0.05 s are 1.05 s. Twenty would add up to just about one second, where rounding
    // could leave the sum short.
    frames(21);
    hub->showLabelTimeMove();
    EXPECT_TRUE(hub->labelTime->isVisible());
    EXPECT_TRUE(hub->labelMoves->isVisible());
    EXPECT_EQ(hub->labelMoves->getString(), "Moves: 9");
    EXPECT_EQ(hub->labelTime->getString(), "00:01");
    EXPECT_EQ(settings().currentTime, 1);
}

}  // namespace
