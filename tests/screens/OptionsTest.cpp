/*
 * Drives the options popup of the Klondike screen through simulated taps and checks what each
 * control does to the saved settings, the table, the score bar and the sound log. Settings that
 * the screen reads while it is built are written between restart() and start(); the other tests
 * change them by tapping. openOptions() then brings the popup to rest and empties the sound log,
 * so clicks() counts from that point. Animations move only when a test advances time, which lets
 * one test look at an action both in flight and finished.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "ScreensFixture.h"
#include "engine/core/Sprite.h"
#include "game/screens/HubLayerKlondike.h"
#include "game/screens/KlondikeGameScene.h"
#include "game/screens/MenuKlondike.h"
#include "game/table/KlondikeBoardLayer.h"
#include "game/table/UIManagerKlondike.h"

using namespace engine;

namespace screens_test {
namespace {

// The pressed picture marks a setting that is on, the plain one a setting that is off.
constexpr const char* kOn = "public/btn_optionsmall_press.png";
constexpr const char* kOff = "public/btn_optionsmall.png";

// Adds the steps for opening the popup and a few lookups. The background is looked up by tag at
// every call, since choosing another colour replaces the node.
class OptionsTest : public GameScreenTest {
protected:
    // The options popup open and at rest, the parked play popup closed.
    void openOptions() {
        // The first tap gets rid of the parked play popup, and the 0.3 s outlast the opening move.
        // Clearing the audio last drops the click of the options button, so a test's first tap on
        // a control gives clicks() == 1.
        harness->tap(bareTable());
        tapWidget(menu->btnOption);
        advance(0.3);
        harness->audio().clear();
    }
    Size popupSize() const { return menu->popupOptionBackground->getContentSize(); }
    Node* background() const { return board->getChildByTag(TAG_BACKGROUND); }
    // The cast is unchecked: the child tagged TAG_BACKGROUND has to exist and be a Sprite.
    std::string backgroundImage() const { return static_cast<Sprite*>(background())->getResourceName(); }
};

TEST_F(OptionsTest, LayoutOfThePopup) {
    start();
    const Size o = popupSize();
    const float W = menu->visibleSize.width;
    const Size close = menu->btnCloseOption->getContentSize();
    // Centred, where the layout it was built from shifted the row left by half the close button.
    const Vec2 choices(0, 0.5f * o.height - 0.65f * menu->optionSelectBackground->getContentSize().height);
    struct Case {
        const char* what;
        Node* node;
        Vec2 position;
    };
    // The popup's own position is in screen terms; the others are offsets from the popup's centre.
    // Parked, the centre lies half a height below the screen edge: a popup 800 high waits at y =
    // -400, just out of sight. With a width of 1000, labels start at x = -400 and boxes sit at x =
    // 350. The second and third colour buttons stand 1.2 button widths left and right of the
    // first, so 100 wide buttons are at -120, 0 and 120.
    const Case cases[] = {
        {"popup, parked", menu->popupOption, {0.5f * W, -0.5f * o.height}},
        {"close", menu->btnCloseOption, {0.5f * o.width - 0.5f * close.width, 0.5f * o.height - 0.5f * close.height}},
        {"choices backdrop", menu->optionSelectBackground, choices},
        {"green", menu->btnBg1, choices},
        {"second",
         menu->btnBg2,
         {choices.x - 1.2f * menu->btnBg2->getNormalImage()->getContentSize().width, choices.y}},
        {"orange",
         menu->btnBg3,
         {choices.x + 1.2f * menu->btnBg3->getNormalImage()->getContentSize().width, choices.y}},
        {"sound label", menu->labelSound, {-0.4f * o.width, 0.1f * o.height}},
        {"left-handed label", menu->labelLeftHanded, {-0.4f * o.width, -0.05f * o.height}},
        {"time/moves label", menu->labelTimeMoves, {-0.4f * o.width, -0.2f * o.height}},
        {"draw label", menu->labelDraw, {-0.4f * o.width, -0.35f * o.height}},
        {"sound box", menu->checkBoxSound, {0.35f * o.width, 0.1f * o.height}},
        {"left-handed box", menu->checkBoxLeftHanded, {0.35f * o.width, -0.05f * o.height}},
        {"time/moves box", menu->checkBoxTimeMoves, {0.35f * o.width, -0.2f * o.height}},
        {"draw box", menu->checkBoxDraw, {0.35f * o.width, -0.35f * o.height}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.node->getPosition(), c.position);
    }
    EXPECT_EQ(menu->popupOptionBackground->getResourceName(), "screen_option.png");
    EXPECT_EQ(menu->popupOptionBackground->getOpacity(), 225);
    EXPECT_EQ(menu->btnBg2->getNormalImage()->getResourceName(), "public/icon_bg2.png");
    for (Label* l : {menu->labelSound, menu->labelLeftHanded, menu->labelTimeMoves, menu->labelDraw}) {
        EXPECT_EQ(l->getFontSize(), 70);
        EXPECT_EQ(l->getTextColor(), Color4B::black());
        // Anchored at the middle of the left edge, the four texts start on one vertical line
        // whatever their length.
        EXPECT_EQ(l->getAnchorPoint(), Vec2(0, 0.5f));
    }
    EXPECT_EQ(std::vector<std::string>({menu->labelSound->getString(), menu->labelLeftHanded->getString(),
                                        menu->labelTimeMoves->getString(), menu->labelDraw->getString()}),
              std::vector<std::string>({"Sounds", "Left Handed", "Time/Moves", "Draw3"}));
    EXPECT_FLOAT_EQ(menu->checkBoxDraw->getScale(), 1.1f);
}

TEST_F(OptionsTest, EachBoxShowsTheImageOfItsSettingAtBuild) {
    struct Case {
        bool sound, left, timeMoves;
        int mode;
    };
    // The second case is the opposite of the first in every setting, so each box is seen both on
    // and off.
    for (Case c : {Case{true, false, true, GAME_MODE_DRAW_ONE}, Case{false, true, false, GAME_MODE_DRAW_THREE}}) {
        restart();
        settings()->isSoundOn = c.sound;
        settings()->isLeftHanded = c.left;
        settings()->isShowTimeMove = c.timeMoves;
        settings()->gameMode = c.mode;
        start();
        const std::pair<CheckBox*, bool> boxes[] = {{menu->checkBoxSound, c.sound},
                                                    {menu->checkBoxLeftHanded, c.left},
                                                    {menu->checkBoxTimeMoves, c.timeMoves},
                                                    {menu->checkBoxDraw, c.mode == GAME_MODE_DRAW_THREE}};
        for (auto [box, on] : boxes) {
            // A fresh box is unselected even when its setting is on. The state is carried by the
            // choice of images: the background image shows the current value and the cross image
            // the other one. Being selected therefore means flipped since the build, not switched
            // on.
            EXPECT_FALSE(box->isSelected());
            EXPECT_EQ(box->getBackgroundImage()->getResourceName(), on ? kOn : kOff);
            EXPECT_EQ(box->getCrossImage()->getResourceName(), on ? kOff : kOn);
        }
        // The score bar follows the saved time/moves setting from the start.
        EXPECT_EQ(hub->labelTime->isVisible(), c.timeMoves);
        EXPECT_EQ(hub->labelMoves->isVisible(), c.timeMoves);
    }
}

TEST_F(OptionsTest, OpeningHidesTheBarAndPausesClosingKeepsTheBarHidden) {
    start();
    harness->tap(bareTable());  // closes the parked play popup, hides the bar
    harness->tap(bareTable());  // closes the parked options, shows the bar
    advance(0.3);
    ASSERT_TRUE(menu->isMenuShown);
    tapWidget(menu->btnOption);
    // Checked straight after the tap, while the hide action is still running. isMenuShown stays
    // true although the bar is leaving, so the flag alone does not tell whether the bar can be
    // seen.
    EXPECT_EQ(menu->menuBar->getNumberOfRunningActionsByTag(TAG_MENU_HIDE), 1u);
    EXPECT_FALSE(menu->btnInfo->isVisible());
    EXPECT_TRUE(menu->isMenuShown);
    EXPECT_EQ(settings()->gameState, GAME_STATE_PAUSE);
    EXPECT_EQ(menu->popupOption->getNumberOfRunningActionsByTag(TAG_POPUP_OPTION_OPEN), 1u);
    advance(0.2);
    EXPECT_EQ(menu->popupOption->getPosition(), Vec2(0.5f * menu->visibleSize.width, 0.5f * popupSize().height));
    EXPECT_EQ(clicks(), 1);

    tapWidget(menu->btnCloseOption);
    // The popup turns invisible at once, while the close action still has to carry it back to its
    // parked place. Play resumes without waiting for that move.
    EXPECT_FALSE(menu->popupOption->isVisible());
    EXPECT_EQ(settings()->gameState, GAME_STATE_PLAYING);
    EXPECT_EQ(menu->popupOption->getNumberOfRunningActionsByTag(TAG_POPUP_OPTION_CLOSE), 1u);
    EXPECT_EQ(clicks(), 2);
    advance(0.3);
    EXPECT_EQ(menu->popupOption->getPosition(), Vec2(0.5f * menu->visibleSize.width, -0.5f * popupSize().height));
    // The bar stays half its height below the screen edge: closing the options does not bring it
    // back.
    EXPECT_EQ(menu->menuBar->getPositionY(), -0.5f * menu->menuBarBackground->getContentSize().height);
    EXPECT_FALSE(menu->btnInfo->isVisible());
}

TEST_F(OptionsTest, SoundSwitchClicksOnlyWhenTurningSoundOff) {
    start();
    openOptions();
    tapWidget(menu->checkBoxSound);
    EXPECT_FALSE(settings()->isSoundOn);
    EXPECT_TRUE(menu->checkBoxSound->isSelected());
    // Going from on to off still clicks, and going from off to on below is silent, so the count
    // stays at 1. The click follows the value the setting had before the tap.
    EXPECT_EQ(clicks(), 1);
    tapWidget(menu->checkBoxSound);
    EXPECT_TRUE(settings()->isSoundOn);
    EXPECT_FALSE(menu->checkBoxSound->isSelected());
    EXPECT_EQ(clicks(), 1);
    tapWidget(menu->btnCloseOption);
    EXPECT_EQ(clicks(), 2) << "the next effect obeys the switch at once";
}

TEST_F(OptionsTest, BackgroundChoiceMovesTheFrameAndRedrawsTheTableOnce) {
    struct Case {
        int before;
        int chosen;
    };
    // Every colour is chosen once coming from another one, and the last pair chooses the colour
    // already in use. Colours count from 1, so colour 3 belongs to buttons[2].
    for (Case c : {Case{3, 1}, Case{1, 2}, Case{2, 3}, Case{2, 2}}) {
        SCOPED_TRACE(testing::Message() << c.before << " -> " << c.chosen);
        restart();
        settings()->bgColor = c.before;
        start();
        openOptions();
        Button* buttons[] = {menu->btnBg1, menu->btnBg2, menu->btnBg3};
        Button* target = buttons[c.chosen - 1];
        Node* oldBackground = background();
        const Vec2 frameBefore = menu->bgSelectFrame->getPosition();
        EXPECT_EQ(frameBefore, buttons[c.before - 1]->getPosition());

        tapWidget(target);
        EXPECT_EQ(clicks(), 1);
        EXPECT_EQ(settings()->bgColor, c.chosen);
        if (c.before == c.chosen) {
            // The same node shows that nothing was rebuilt, though the tap still clicked.
            EXPECT_EQ(background(), oldBackground) << "no redraw";
            EXPECT_EQ(menu->bgSelectFrame->getNumberOfRunningActions(), 0u);
            continue;
        }
        EXPECT_NE(background(), oldBackground);
        EXPECT_EQ(backgroundImage(), "background_" + std::to_string(c.chosen) + ".png");
        // One step as long as the whole move should put the frame on its target; the tolerance
        // allows for float rounding.
        step(0.05f);
        EXPECT_LT(menu->bgSelectFrame->getPosition().distance(target->getPosition()), 1e-3f) << "a move of 0.05 s";
        Node* redrawn = background();
        tapWidget(target);
        EXPECT_EQ(background(), redrawn) << "choosing it again changes nothing";
        EXPECT_EQ(clicks(), 2);
    }
}

// The markers are added before a new background replaces the old one, so a
// background that ties with them in z would be drawn over every pile outline.
TEST_F(OptionsTest, TheBackgroundIsDrawnUnderEverythingAfterEveryChoice) {
    start();
    // Renders a fresh frame and inspects its draw calls in order, the first being the lowest on
    // screen. The ASSERT protects front() from an empty frame, but it leaves only this lambda; the
    // test itself carries on.
    auto drawnFirst = [&](int colour) {
        step();
        const auto& frame = harness->backend().lastFrame;
        const std::string name = "background_" + std::to_string(colour) + ".png";
        auto isBackground = [](const auto& call) { return call.name.find("background_") != std::string::npos; };
        ASSERT_FALSE(frame.empty());
        EXPECT_NE(frame.front().name.find(name), std::string::npos) << "first drawn: " << frame.front().name;
        // Exactly one background call shows that the replaced one is no longer drawn.
        EXPECT_EQ(std::count_if(frame.begin(), frame.end(), isBackground), 1);
        // 52 and 13 make 65, so at least 66 calls are needed, which leaves room for the background
        // itself.
        EXPECT_GT(frame.size(), 52u + 13u) << "cards and markers drawn too";
    };
    drawnFirst(settings()->bgColor);
    Button* buttons[] = {menu->btnBg1, menu->btnBg2, menu->btnBg3};
    // Ending on 1 after 3 makes sure that colour 1 is reached by a real change, even if it was
    // also the starting colour.
    for (int colour : {1, 2, 3, 1}) {
        SCOPED_TRACE(colour);
        openOptions();
        tapWidget(buttons[colour - 1]);
        // Closes the popup so that the next openOptions() starts from a closed one; the wait lets
        // the closing move finish.
        harness->tap(besideOptions());
        advance(0.3);
        drawnFirst(colour);
    }
}

TEST_F(OptionsTest, FrameStartsOnTheThirdChoiceForAnUnknownBackground) {
    // Valid colours are 1 to 3. 0 and 4 lie just outside that range, -1 and 99 further off, and
    // all of them put the frame on the third button.
    for (int bg : {0, 4, -1, 99}) {
        SCOPED_TRACE(bg);
        restart();
        settings()->bgColor = bg;
        start();
        EXPECT_EQ(menu->bgSelectFrame->getPosition(), menu->btnBg3->getPosition());
        EXPECT_EQ(menu->bgSelectFrame->getResourceName(), "stroke_black.png");
    }
}

TEST_F(OptionsTest, LeftHandedSwitchMirrorsTheTableThroughTheScreen) {
    start();
    openOptions();
    // Kept by value, since the switch rewrites pilePositions.
    const Vec2 stockRight = UIManagerKlondike::instance->pilePositions[PILE_STOCK];
    tapWidget(menu->checkBoxLeftHanded);
    EXPECT_TRUE(settings()->isLeftHanded);
    EXPECT_EQ(clicks(), 1);
    const Vec2 stockLeft = UIManagerKlondike::instance->pilePositions[PILE_STOCK];
    EXPECT_NE(stockLeft.x, stockRight.x);
    // The new position must also reach the marker on the board, not just the table of positions.
    // Switching back has to restore the first position exactly, so the mirroring may not drift.
    EXPECT_EQ(board->getChildByTag(TAG_STOCK_MARKER)->getPosition(), stockLeft);
    tapWidget(menu->checkBoxLeftHanded);
    EXPECT_FALSE(settings()->isLeftHanded);
    EXPECT_EQ(UIManagerKlondike::instance->pilePositions[PILE_STOCK], stockRight);
    EXPECT_EQ(clicks(), 2);
}

TEST_F(OptionsTest, TimeMovesSwitchShowsAndHidesTheTwoLabels) {
    start();
    openOptions();
    // The taps below only flip the setting, so the expected order of hidden, then shown, holds
    // only if the labels start visible.
    ASSERT_TRUE(hub->labelTime->isVisible());
    tapWidget(menu->checkBoxTimeMoves);
    EXPECT_FALSE(settings()->isShowTimeMove);
    EXPECT_FALSE(hub->labelTime->isVisible());
    EXPECT_FALSE(hub->labelMoves->isVisible());
    EXPECT_TRUE(hub->labelScore->isVisible());
    tapWidget(menu->checkBoxTimeMoves);
    EXPECT_TRUE(settings()->isShowTimeMove);
    EXPECT_TRUE(hub->labelTime->isVisible());
    EXPECT_EQ(clicks(), 2);
}

TEST_F(OptionsTest, DrawSwitchFlipsOneAndThreeAndLeavesOtherModes) {
    struct Case {
        int before, after;
    };
    start();
    openOptions();
    // The mode is written directly between taps, so the result has to come from the saved mode and
    // not from the box's selected state. Mode 5 is neither of the two and stays 5, yet the tap
    // still clicks.
    for (Case c :
         {Case{GAME_MODE_DRAW_ONE, GAME_MODE_DRAW_THREE}, Case{GAME_MODE_DRAW_THREE, GAME_MODE_DRAW_ONE}, Case{5, 5}}) {
        settings()->gameMode = c.before;
        harness->audio().clear();
        tapWidget(menu->checkBoxDraw);
        EXPECT_EQ(settings()->gameMode, c.after);
        EXPECT_EQ(clicks(), 1);
    }
}

TEST_F(OptionsTest, ATouchOutsideClosesTheOptionsAndGoesOnToTheBoard) {
    start();
    openOptions();
    // Read after opening, because openOptions() itself taps the bare table and may toggle the
    // flag.
    const bool shown = menu->isMenuShown;
    harness->tap(besideOptions());
    EXPECT_FALSE(menu->popupOption->isVisible());
    EXPECT_EQ(settings()->gameState, GAME_STATE_PLAYING);
    EXPECT_NE(menu->isMenuShown, shown) << "the board toggled the bar";
    // A touch inside the open popup, away from its controls, is swallowed.
    openOptions();
    const bool before = menu->isMenuShown;
    const Size o = popupSize();
    // This is the popup's bottom left corner: at rest its centre is half a height up, so an 800
    // high popup gives y = 400 - 400 = 0. The edge counts as inside, and the unchanged flag shows
    // that the board never got the touch.
    harness->tap(menu->popupOption->getPosition() + Vec2(-0.5f * o.width, -0.5f * o.height));
    EXPECT_TRUE(menu->popupOption->isVisible());
    EXPECT_EQ(menu->isMenuShown, before);
}

}  // namespace
}  // namespace screens_test
