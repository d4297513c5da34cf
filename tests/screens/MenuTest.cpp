/*
 * Drives the running game screen by taps and simulated time and checks its menu bar, its play and
 * options popups and what their buttons set off. A test starts the screen, usually closes the
 * popups that stand parked and visible below it, taps, lets time pass and then reads positions,
 * the game state, sounds or the calls that reached the platform. The menu, the settings and the
 * rules model are shared with the board, so one tap can change several of them. Flags and states
 * change at the tap while slides take time, which is why many checks come before the next advance.
 */
#include <string>
#include <vector>

#include "ScreensFixture.h"
#include "engine/core/Director.h"
#include "engine/core/Sprite.h"
#include "game/bridge/MyExtDialog.h"
#include "game/rules/KlondikeManager.h"
#include "game/screens/HubLayerKlondike.h"
#include "game/screens/KlondikeGameScene.h"
#include "game/screens/MenuKlondike.h"
#include "game/screens/WinLayerKlondike.h"
#include "game/table/KlondikeBoardLayer.h"
#include "game/table/UIManagerKlondike.h"

using namespace engine;

namespace screens_test {
namespace {

// Expected places are computed from the sizes of the live nodes, so the helpers need a started
// screen. Positions are centres: a bar 200 high stands at y 100 when shown and at -100 when
// hidden, its top edge then on the screen's bottom.
class MenuTest : public GameScreenTest {
protected:
    Size size(Node* n) const { return n->getContentSize(); }
    float W() const { return menu->visibleSize.width; }
    float Hb() const { return size(menu->menuBarBackground).height; }
    float Hp() const { return size(menu->popupPlayBackground).height; }
    Vec2 barShown() const { return {0.5f * W(), 0.5f * Hb()}; }
    Vec2 barHidden() const { return {0.5f * W(), -0.5f * Hb()}; }
    // The background reaches `popupPlayLift` below the usual three rows where a fourth stands.
    float lift() const { return menu->popupPlayLift; }
    // The background hangs `lift()` below the popup's own origin. Adding the lift here puts the
    // background's lower edge exactly on top of the bar: its centre is at 0.5 * Hp + Hb.
    Vec2 popupOpen() const { return {0.5f * W(), 0.5f * Hp() + Hb() + lift()}; }
    // Parked, the background's top edge lies 2 * lift below the screen's bottom, so the popup can
    // be visible without being seen.
    Vec2 popupParked() const { return {0.5f * W(), -0.5f * Hp() - lift()}; }
    size_t stockSize() const { return KlondikeManager::getInstance()->listPile[PILE_STOCK].size(); }
    // One card drawn from the stock, animation finished.
    void drawOneCard() {
        // The full second lets the card's flight end before the count is read. The sounds of the
        // draw are dropped so that later checks hear only what follows. A failed assertion leaves
        // just this helper, not the test that called it.
        harness->tap(UIManagerKlondike::instance->pilePositions[PILE_STOCK]);
        advance(1.0);
        ASSERT_EQ(stockSize(), 23u);
        harness->audio().clear();
    }
};

// Places are relative to the parent, and the bar's origin is its middle. With screen and bar both
// 1280 wide, play stands at 0.4 * 1280 - 640 = -128 and hint at 0.65 * 1280 - 640 = 192.
TEST_F(MenuTest, LayoutOfTheBarAndThePlayPopup) {
    start();
    const float Wb = size(menu->menuBarBackground).width;
    const float undoW = size(menu->btnUndo).width, infoH = size(menu->btnInfo).height;
    struct Case {
        const char* what;
        Node* node;
        Node* parent;
        Vec2 position;
        std::string image;
    };
    auto image = [](Button* b) { return b->getNormalImage()->getResourceName(); };
    // The popup's rows are stacked from Replay at its origin, so half of Replay's height enters
    // into the place of each other button.
    const float replayHalf = 0.5f * size(menu->btnReplay).height;
    const Case cases[] = {
        {"bar", menu->menuBar, menu, barShown(), ""},
        {"bar background", menu->menuBarBackground, menu->menuBar, {0, 0}, "thanh_ngang.png"},
        {"options",
         menu->btnOption,
         menu->menuBar,
         {-0.5f * Wb + 0.5f * size(menu->btnOption).width, 0},
         image(menu->btnOption)},
        {"play", menu->btnPlay, menu->menuBar, {0.4f * W() - 0.5f * Wb, 0}, image(menu->btnPlay)},
        {"hint", menu->btnHint, menu->menuBar, {0.65f * W() - 0.5f * Wb, 0}, image(menu->btnHint)},
        {"undo", menu->btnUndo, menu->menuBar, {W() - 0.5f * Wb - 0.5f * undoW, 0}, image(menu->btnUndo)},
        {"info", menu->btnInfo, menu, {W() - 0.5f * undoW, Hb() + infoH}, image(menu->btnInfo)},
        {"back", menu->btnBack, menu, {0.5f * undoW, Hb() + infoH}, image(menu->btnBack)},
        {"play popup", menu->popupPlay, menu, popupParked(), ""},
        {"replay", menu->btnReplay, menu->popupPlay, {0, 0}, image(menu->btnReplay)},
        {"new game",
         menu->btnNewGame,
         menu->popupPlay,
         {0, replayHalf + size(menu->btnNewGame).height},
         image(menu->btnNewGame)},
        {"more games",
         menu->btnMoreGames,
         menu->popupPlay,
         {0, -replayHalf - size(menu->btnMoreGames).height},
         image(menu->btnMoreGames)},
        {"statistics, a row below more games",
         menu->btnStatistics,
         menu->popupPlay,
         {0, -2 * replayHalf - size(menu->btnMoreGames).height - size(menu->btnStatistics).height},
         image(menu->btnStatistics)},
        {"background, lengthened downwards", menu->popupPlayBackground, menu->popupPlay, {0, -lift()}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Stops the test before a missing node is dereferenced by the lines below.
        ASSERT_NE(c.node, nullptr);
        EXPECT_EQ(c.node->getParent(), c.parent);
        EXPECT_EQ(c.node->getPosition(), c.position);
    }
    // The images as the buttons name them, left to right and top to bottom.
    EXPECT_EQ(image(menu->btnOption), "btn_option.png");
    EXPECT_EQ(image(menu->btnPlay), "btn_play.png");
    EXPECT_EQ(image(menu->btnHint), "btn_hint.png");
    EXPECT_EQ(image(menu->btnUndo), "btn_undo.png");
    EXPECT_EQ(image(menu->btnInfo), "btn_info.png");
    EXPECT_EQ(image(menu->btnBack), "public/btn_back.png");
    EXPECT_EQ(image(menu->btnNewGame), "btn_newgame.png");
    EXPECT_EQ(image(menu->btnReplay), "btn_replay.png");
    EXPECT_EQ(image(menu->btnMoreGames), "public/more_games.png");
    EXPECT_EQ(image(menu->btnStatistics), "btn_statistics.png");
    // Where More Games stands too (not the web), the background holds four rows.
    EXPECT_EQ(menu->popupPlayBackground->getResourceName(), "public/popup_play_tall.png");
    // From More Games to Statistics is a step of half of Replay plus the height of Statistics, and
    // twice the lift has to match it within one unit. With both buttons 160 high that is 240, a
    // lift of 120.
    EXPECT_NEAR(2 * lift(), 0.5f * size(menu->btnReplay).height + size(menu->btnStatistics).height, 1)
        << "one row more";
    EXPECT_EQ(menu->popupPlayBackground->getOpacity(), 128);
    EXPECT_EQ(menu->menuBarBackground->getLocalZOrder(), -1);
    EXPECT_TRUE(menu->isMenuShown);
    // Not open although the parked popup is visible at the start: the flag and the node's
    // visibility are separate.
    EXPECT_FALSE(menu->isPopupPlayOpen);
    // The screen's layers: the score bar over the menu bar over the board.
    EXPECT_EQ(menu->getLocalZOrder(), 1);
    EXPECT_EQ(menu->gameScene, scene);
}

// updateMenu is a toggle. It flips isMenuShown and the two corner buttons at once, while the bar
// needs its slide to arrive, so the flag must not be read as the bar's place on screen.
TEST_F(MenuTest, UpdateMenuSlidesTheBarOutAndIn) {
    start();
    closeParkedPopups();
    menu->updateMenu();
    EXPECT_FALSE(menu->isMenuShown);
    EXPECT_EQ(menu->menuBar->getNumberOfRunningActionsByTag(TAG_MENU_HIDE), 1u);
    EXPECT_FALSE(menu->btnInfo->isVisible());
    EXPECT_FALSE(menu->btnBack->isVisible());
    advance(0.15);
    EXPECT_NE(menu->menuBar->getPosition(), barHidden()) << "a slide takes 0.2 s";
    advance(0.05);
    EXPECT_EQ(menu->menuBar->getPosition(), barHidden());

    menu->updateMenu();
    EXPECT_TRUE(menu->isMenuShown);
    EXPECT_EQ(menu->menuBar->getNumberOfRunningActionsByTag(TAG_MENU_SHOW), 1u);
    // The slide out has to be gone when the slide in starts, or two actions would pull the bar in
    // opposite directions.
    EXPECT_EQ(menu->menuBar->getNumberOfRunningActionsByTag(TAG_MENU_HIDE), 0u);
    EXPECT_TRUE(menu->btnInfo->isVisible());
    advance(0.2);
    EXPECT_EQ(menu->menuBar->getPosition(), barShown());
}

// The bar swallows touches in its gaps while it is shown. If one fell through to the board, the
// board would toggle the bar away under the player's finger.
TEST_F(MenuTest, ATapOnTheBarBetweenItsButtonsKeepsTheBar) {
    start();
    closeParkedPopups();
    ASSERT_EQ(menu->menuBar->getPosition(), barShown());
    // Gives the middle of a button's left edge for side 0 and of its right edge for side 1, in
    // world coordinates, as the buttons' own places are relative to the bar.
    const auto edge = [](Widget* b, float side) {
        const Size s = b->getContentSize();
        return b->convertToWorldSpace({s.width * side, s.height / 2});
    };
    const Vec2 between = (edge(menu->btnPlay, 1) + edge(menu->btnHint, 0)) / 2;
    // Makes sure that there is a gap; otherwise the tap would land on a button and prove nothing.
    ASSERT_LT(edge(menu->btnPlay, 1).x, between.x);
    harness->tap(between);
    advance(0.3);
    EXPECT_TRUE(menu->isMenuShown);
    EXPECT_EQ(menu->menuBar->getPosition(), barShown());
    // With the play popup open the same tap closes it, and the bar stays.
    tapWidget(menu->btnPlay);
    advance(0.3);
    harness->tap(between);
    advance(0.3);
    EXPECT_FALSE(menu->isPopupPlayOpen);
    // Closing the popup has to resume the game that opening it had paused.
    EXPECT_EQ(settings()->gameState, GAME_STATE_PLAYING);
    EXPECT_EQ(menu->menuBar->getPosition(), barShown());
    // Hidden, the bar claims nothing: the board's toggle brings it back.
    menu->updateMenu();
    advance(0.3);
    // The point was computed while the bar was shown, so it is the same spot on the screen, now
    // above bare table.
    harness->tap(between);
    advance(0.3);
    EXPECT_TRUE(menu->isMenuShown);
    EXPECT_EQ(menu->menuBar->getPosition(), barShown());
}

// Both popups start visible in their parked places. Each of the first two taps closes one, play
// before options, and also goes on to the board, which toggles the bar: out, in, and out again
// with the third tap.
TEST_F(MenuTest, ParkedPopupsCloseOnTheFirstTouchesWhichStillReachTheBoard) {
    start();
    ASSERT_TRUE(menu->popupPlay->isVisible());
    ASSERT_TRUE(menu->popupOption->isVisible());
    harness->tap(bareTable());
    EXPECT_FALSE(menu->popupPlay->isVisible());
    EXPECT_TRUE(menu->popupOption->isVisible());
    EXPECT_FALSE(menu->isMenuShown) << "the board toggled the bar";
    harness->tap(bareTable());
    EXPECT_FALSE(menu->popupOption->isVisible());
    EXPECT_TRUE(menu->isMenuShown);
    harness->tap(bareTable());
    EXPECT_FALSE(menu->isMenuShown);
    // Closing a parked popup must not disturb a game that was never paused.
    EXPECT_EQ(settings()->gameState, GAME_STATE_PLAYING);
    advance(0.3);
    EXPECT_EQ(menu->popupPlay->getPosition(), popupParked()) << "nothing moved on screen";
    EXPECT_TRUE(sounds().empty());
}

TEST_F(MenuTest, TheFirstUndoAlsoClosesTheParkedPlayPopup) {
    start();
    // One touch closes one popup: the play popup goes, and the options are left for the next
    // touch.
    tapWidget(menu->btnUndo);
    EXPECT_FALSE(menu->popupPlay->isVisible());
    EXPECT_TRUE(menu->popupOption->isVisible());
}

// On a phone 1280 units (some 75 mm) wide a finger needs about 9 mm, 154
// units. The bar's four touch areas leave equal gaps between them, the outer
// two reaching the bar's ends.
TEST_F(MenuTest, TheBarsButtonsAreFingerSizedAndEvenlySpaced) {
    start();
    // A little under the 154 units worked out above, so a button slightly smaller than that still
    // passes.
    constexpr float kFinger = 150;
    // Has to be in order from left to right, since each gap is measured from the button before.
    Button* bar[] = {menu->btnOption, menu->btnPlay, menu->btnHint, menu->btnUndo};
    std::vector<float> gaps;
    // The right edge reached so far, in the bar's own coordinates, starting at its left end.
    float left = -0.5f * menu->menuBarBackground->getContentSize().width;
    for (Button* b : bar) {
        const Size s = b->getContentSize();
        EXPECT_GE(s.height, kFinger);
        EXPECT_GE(s.width, kFinger);
        EXPECT_LE(s.height, menu->menuBarBackground->getContentSize().height) << "within the bar";
        // With a bar of 1280 and four buttons 200 wide, 480 units remain and the three inner gaps
        // have to be 160 each.
        gaps.push_back(b->getPositionX() - 0.5f * s.width - left);
        left = b->getPositionX() + 0.5f * s.width;
    }
    EXPECT_NEAR(gaps.front(), 0, 0.01f);
    EXPECT_NEAR(0.5f * menu->menuBarBackground->getContentSize().width - left, 0, 0.01f);
    // gaps[0] is the space before the first button and has to be zero, so the comparison is among
    // the inner gaps, with gaps[1] as the measure.
    for (size_t i = 2; i < gaps.size(); ++i) EXPECT_NEAR(gaps[i], gaps[1], 1) << "gap " << i;
    for (Button* b : {menu->btnInfo, menu->btnBack}) {
        EXPECT_GE(b->getContentSize().width, kFinger);
        EXPECT_GE(b->getContentSize().height, kFinger);
    }
}

TEST_F(MenuTest, OpenPopupsPauseTheClockAndClosingResumesIt) {
    struct Case {
        const char* what;
        bool options;
        int closeBy;  // 0 touch outside, 1 undo (play) or close button (options)
    };
    const Case cases[] = {
        {"play popup, touch outside", false, 0},
        {"play popup, undo", false, 1},
        {"options, touch outside", true, 0},
        {"options, close button", true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        restart();
        start();
        // Without this the parked popups would take the first touches, and the touch outside or
        // the undo would close the wrong one.
        closeParkedPopups();
        ASSERT_EQ(settings()->gameState, GAME_STATE_PLAYING);
        tapWidget(c.options ? menu->btnOption : menu->btnPlay);
        EXPECT_EQ(settings()->gameState, GAME_STATE_PAUSE);
        // Read after the popup is open, so that only time spent with it open could change it.
        int frozen = settings()->currentTime;
        advance(2.5);
        EXPECT_EQ(settings()->currentTime, frozen) << "the clock stands while a popup is open";
        if (c.closeBy == 0)
            harness->tap(c.options ? besideOptions() : bareTable());
        else
            tapWidget(c.options ? menu->btnCloseOption : menu->btnUndo);
        EXPECT_EQ(settings()->gameState, GAME_STATE_PLAYING);
        EXPECT_FALSE((c.options ? menu->popupOption : menu->popupPlay)->isVisible());
        advance(2.5);
        // After 2.5 s at least two whole seconds must have been counted, wherever within a second
        // the clock was stopped.
        EXPECT_GE(settings()->currentTime, frozen + 2);
    }
}

// The popups are opened and closed directly, because some of these states block the buttons.
TEST_F(MenuTest, PopupsPauseOnlyAGameInPlayAndResumeOnlyAPausedOne) {
    struct Case {
        int before, whileOpen, after;
    };
    // The state before opening is not remembered: a game that was paused already is playing after
    // the popup closes. Auto-complete and a won game pass through unchanged.
    const Case cases[] = {
        {GAME_STATE_PLAYING, GAME_STATE_PAUSE, GAME_STATE_PLAYING},
        {GAME_STATE_PAUSE, GAME_STATE_PAUSE, GAME_STATE_PLAYING},
        {GAME_STATE_AUTO_COMPLETE, GAME_STATE_AUTO_COMPLETE, GAME_STATE_AUTO_COMPLETE},
        {GAME_STATE_WIN, GAME_STATE_WIN, GAME_STATE_WIN},
    };
    start();
    for (bool options : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << (options ? "options" : "play") << " from state " << c.before);
            settings()->gameState = c.before;
            options ? menu->activePopupOption() : menu->activePopupPlay();
            EXPECT_EQ(settings()->gameState, c.whileOpen);
            options ? menu->inActivePopupOption() : menu->inActivePopupPlay();
            EXPECT_EQ(settings()->gameState, c.after);
        }
    }
}

TEST_F(MenuTest, EachButtonActsOnlyInItsStates) {
    // The order has to match `names` and `buttons`, which are indexed by these values.
    enum Effect { PLAY, HINT, UNDO, OPTION, INFO };
    const char* names[] = {"play", "hint", "undo", "options", "info"};
    struct Case {
        Effect button;
        int state;
        bool acts;
        int clicks;
    };
    std::vector<Case> cases;
    // Play, options and info work in any state but auto-complete; hint and undo need a game in
    // play. Undo and info make no click even when they act, so their count is 0 throughout.
    for (int state : {GAME_STATE_PAUSE, GAME_STATE_PLAYING, GAME_STATE_AUTO_COMPLETE, GAME_STATE_WIN}) {
        bool notAuto = state != GAME_STATE_AUTO_COMPLETE, playing = state == GAME_STATE_PLAYING;
        cases.push_back({PLAY, state, notAuto, notAuto ? 1 : 0});
        cases.push_back({HINT, state, playing, playing ? 1 : 0});
        cases.push_back({UNDO, state, playing, 0});
        cases.push_back({OPTION, state, notAuto, notAuto ? 1 : 0});
        cases.push_back({INFO, state, notAuto, 0});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << names[c.button] << " in state " << c.state);
        restart();
        start();
        closeParkedPopups();
        // Undo needs a move to take back. It is drawn before the state is set, while the game is
        // still in play.
        if (c.button == UNDO) drawOneCard();
        settings()->gameState = c.state;
        Button* buttons[] = {menu->btnPlay, menu->btnHint, menu->btnUndo, menu->btnOption, menu->btnInfo};
        tapWidget(buttons[c.button]);
        switch (c.button) {
            case PLAY:
                EXPECT_EQ(menu->isPopupPlayOpen, c.acts);
                EXPECT_EQ(menu->popupPlay->isVisible(), c.acts);
                break;
            case HINT:
                EXPECT_EQ(board->getNumberOfRunningActionsByTag(TAG_HINT_ACTION) > 0, c.acts);
                break;
            case UNDO:
                advance(0.5);
                // 24 means that the drawn card has returned, 23 that the tap did nothing.
                EXPECT_EQ(stockSize(), c.acts ? 24u : 23u);
                break;
            case OPTION:
                EXPECT_EQ(menu->popupOption->isVisible(), c.acts);
                EXPECT_EQ(menu->popupOption->getNumberOfRunningActionsByTag(TAG_POPUP_OPTION_OPEN), c.acts ? 1u : 0u);
                break;
            case INFO: {
                const auto& boxes = harness->backend().messageBoxes;
                // Fatal on purpose: boxes[0] is read below and must exist.
                ASSERT_EQ(boxes.size(), c.acts ? 1u : 0u);
                if (c.acts) {
                    EXPECT_EQ(boxes[0].title, "CREDIT");
                    EXPECT_NE(boxes[0].message.find("Quillmoor Desk, version " QD_PROJECT_VERSION "."),
                              std::string::npos);
                    EXPECT_NE(boxes[0].message.find("Liberation Sans, under the SIL Open Font License 1.1"),
                              std::string::npos);
                    EXPECT_EQ(boxes[0].message.find("noise"), std::string::npos) << "not how the sounds were made";
                }
                break;
            }
        }
        EXPECT_EQ(clicks(), c.clicks);
    }
}

// Unlike the other buttons, Back works in auto-complete too. Progress is stored before the
// question is put, so it is kept whatever the answer and even if none comes.
TEST_F(MenuTest, BackAlwaysSavesAndAsksBeforeQuitting) {
    for (int state : {GAME_STATE_PAUSE, GAME_STATE_PLAYING, GAME_STATE_AUTO_COMPLETE, GAME_STATE_WIN}) {
        for (int answer : {MyExt::MSGBOX_RESULT_CANCEL, MyExt::MSGBOX_RESULT_OK}) {
            SCOPED_TRACE(testing::Message() << "state " << state << ", answer " << answer);
            restart();
            installActivity();
            start();
            settings()->gameState = state;
            // Changed from the fallback false given to storedBool, so reading true proves that
            // this very value was written.
            settings()->isLeftHanded = true;
            tapWidget(menu->btnBack);
            EXPECT_TRUE(storedBool("KEYISLEFTHANDEDKLONDIKE", false)) << "saved and flushed before the prompt";
            EXPECT_TRUE(storedBool("KEYISGAMESAVEOKKLONDIKE", false));
            ASSERT_EQ(activity.dialogs.size(), 1u);
            EXPECT_EQ(activity.dialogs[0],
                      (std::vector<std::string>{"Quillmoor Desk", "Are you sure you want to close the game?", "OK",
                                                "Cancel"}));
            EXPECT_TRUE(sounds().empty());
            // The answer comes back in a separate call, as it would from the platform's dialog.
            // Cancel must leave the game running.
            MyExt::onMessageBoxResult(answer);
            EXPECT_EQ(Director::getInstance()->isEndRequested(), answer == MyExt::MSGBOX_RESULT_OK);
        }
    }
}

TEST_F(MenuTest, NewGameAndReplayCloseTheMenusRequestAnAdAndDeal) {
    struct Case {
        const char* what;
        bool replay;
        bool activityHasAds;
    };
    const Case cases[] = {
        {"new game", false, true},
        {"replay", true, true},
        {"new game without the ad method", false, false},
        {"replay without the ad method", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        restart();
        // The second argument decides whether the activity offers the ad method. Without it the
        // request comes to nothing, and the deal has to go ahead all the same.
        installActivity(true, c.activityHasAds);
        start();
        closeParkedPopups();
        drawOneCard();
        // Copied before the tap, because the deal works on the same model.
        const auto dealt = KlondikeManager::getInstance()->listCardReplay;
        tapWidget(menu->btnPlay);
        advance(0.3);
        // Drops the click of the Play button, so that the sounds below are those of the deal
        // alone.
        harness->audio().clear();

        tapWidget(c.replay ? menu->btnReplay : menu->btnNewGame);
        EXPECT_FALSE(menu->popupPlay->isVisible());
        EXPECT_FALSE(menu->isPopupPlayOpen);
        EXPECT_EQ(menu->menuBar->getNumberOfRunningActionsByTag(TAG_MENU_HIDE), 1u);
        EXPECT_FALSE(menu->btnInfo->isVisible());
        EXPECT_FALSE(menu->btnBack->isVisible());
        EXPECT_TRUE(menu->isMenuShown) << "hiding for a deal leaves the toggle alone";
        EXPECT_EQ(activity.ads, c.activityHasAds ? 1 : 0);
        EXPECT_EQ(sounds(), (std::vector<std::string>{kClick, "sounds/dealcard.wav"}));
        EXPECT_EQ(settings()->gameState, GAME_STATE_PLAYING);
        advance(1.0);
        // The stock stood at 23 after the draw, so 24 shows that the table was dealt again. Replay
        // must also keep the card order copied earlier.
        EXPECT_EQ(stockSize(), 24u) << "a fresh deal";
        if (c.replay) {
            EXPECT_EQ(KlondikeManager::getInstance()->listCardReplay, dealt);
        }
        EXPECT_EQ(menu->menuBar->getPosition(), barHidden());
        EXPECT_EQ(menu->popupPlay->getPosition(), popupParked());
    }
}

// There is no limit per session: three deals give three requests.
TEST_F(MenuTest, EveryDealFromThePopupRequestsAnotherAd) {
    installActivity();
    start();
    for (int deal = 0; deal < 3; ++deal) dealFromThePlayPopup();
    EXPECT_EQ(activity.ads, 3);
}

// The link goes to the platform as it is, and the menu stays open behind it for the player's
// return.
TEST_F(MenuTest, MoreGamesOpensThePublishersStorePage) {
    start();
    tapWidget(menu->btnPlay);
    advance(0.3);
    harness->audio().clear();
    tapWidget(menu->btnMoreGames);
    EXPECT_EQ(harness->backend().openedUrls, std::vector<std::string>{"market://search?q=pub:Quillmoor"});
    EXPECT_EQ(clicks(), 1);
    EXPECT_TRUE(menu->isPopupPlayOpen) << "the popup stays";
}

// Play opens but does not toggle. The second tap is heard, hence two clicks, yet it starts no new
// slide and leaves the popup where it stands.
TEST_F(MenuTest, TappingPlayTwiceOpensThePopupOnce) {
    start();
    tapWidget(menu->btnPlay);
    EXPECT_EQ(menu->popupPlay->getNumberOfRunningActionsByTag(TAG_POPUP_PLAY_OPEN), 1u);
    advance(0.3);
    EXPECT_EQ(menu->popupPlay->getPosition(), popupOpen());
    tapWidget(menu->btnPlay);
    EXPECT_EQ(menu->popupPlay->getNumberOfRunningActionsByTag(TAG_POPUP_PLAY_OPEN), 0u);
    EXPECT_EQ(clicks(), 2);
    EXPECT_TRUE(menu->isPopupPlayOpen);
}

TEST_F(MenuTest, TheEdgeOfTheOpenPopupIsInside) {
    start();
    closeParkedPopups();
    tapWidget(menu->btnPlay);
    advance(0.3);
    const Size s = size(menu->popupPlayBackground);
    // The upper left corner of the background, which sits `lift()` below the popup's origin. For a
    // background of 600 by 800 and a lift of 100 it is the origin plus (-300, 300).
    const Vec2 corner = popupOpen() + Vec2(-0.5f * s.width, 0.5f * s.height - lift());
    harness->tap(corner);
    EXPECT_TRUE(menu->isPopupPlayOpen) << "swallowed";
    EXPECT_TRUE(menu->isMenuShown) << "the board never heard it";
    // One unit further out on both axes is outside, so this touch closes the popup and resumes the
    // game.
    harness->tap(corner + Vec2(-1, 1));
    EXPECT_FALSE(menu->isPopupPlayOpen);
    EXPECT_EQ(settings()->gameState, GAME_STATE_PLAYING);
}

// Closing one popup resumes the game and opening the other pauses it. The closing has to come
// first, or the clock would run behind the popup that is now open.
TEST_F(MenuTest, OptionsOverAnOpenPlayPopupCloseItAndStayPaused) {
    start();
    closeParkedPopups();
    tapWidget(menu->btnPlay);
    advance(0.3);
    tapWidget(menu->btnOption);
    EXPECT_FALSE(menu->popupPlay->isVisible());
    EXPECT_FALSE(menu->isPopupPlayOpen);
    EXPECT_TRUE(menu->popupOption->isVisible());
    EXPECT_EQ(settings()->gameState, GAME_STATE_PAUSE);
    // And back: the play popup closes the options.
    advance(0.3);
    // Called directly, without a tap, so that only the switch between the popups is tested.
    menu->activePopupPlay();
    EXPECT_FALSE(menu->popupOption->isVisible());
    EXPECT_EQ(settings()->gameState, GAME_STATE_PAUSE);
}

// Undo acts only in a game in play, so the tap has to close the popup, and thereby resume, before
// it takes the move back.
TEST_F(MenuTest, UndoOverAnOpenPlayPopupClosesItResumesAndUndoes) {
    start();
    closeParkedPopups();
    drawOneCard();
    tapWidget(menu->btnPlay);
    ASSERT_EQ(settings()->gameState, GAME_STATE_PAUSE);
    tapWidget(menu->btnUndo);
    EXPECT_FALSE(menu->isPopupPlayOpen);
    EXPECT_EQ(settings()->gameState, GAME_STATE_PLAYING);
    advance(0.5);
    EXPECT_EQ(stockSize(), 24u);
    // The click belongs to the Play button; the undo itself adds only the sound of the card.
    EXPECT_EQ(sounds(), (std::vector<std::string>{kClick, "sounds/place_card1.wav"}));
}

// A deal slides the bar away but leaves isMenuShown true. The first bare touch therefore toggles
// to hidden with nothing to see, and the second brings the bar back.
TEST_F(MenuTest, AfterANewGameTheFirstBareTouchHidesAgainAndTheNextShows) {
    start();
    closeParkedPopups();
    dealFromThePlayPopup();
    ASSERT_TRUE(menu->isMenuShown);
    ASSERT_EQ(menu->menuBar->getPosition(), barHidden());
    harness->tap(bareTable());
    advance(0.3);
    EXPECT_FALSE(menu->isMenuShown);
    EXPECT_EQ(menu->menuBar->getPosition(), barHidden());
    harness->tap(bareTable());
    advance(0.3);
    EXPECT_TRUE(menu->isMenuShown);
    EXPECT_EQ(menu->menuBar->getPosition(), barShown());
    EXPECT_TRUE(menu->btnInfo->isVisible());
}

// The win screen is put up directly instead of playing a game to its end. Opening the popup leaves
// the won state alone, and the deal has to take the layer away and set the game in play.
TEST_F(MenuTest, ADealFromThePopupRemovesTheWinScreen) {
    start();
    closeParkedPopups();
    settings()->gameState = GAME_STATE_WIN;
    scene->showLayerWinGame();
    ASSERT_NE(dynamic_cast<WinLayerKlondike*>(scene->getChildByTag(TAG_WIN_LAYER)), nullptr);
    tapWidget(menu->btnPlay);
    EXPECT_EQ(settings()->gameState, GAME_STATE_WIN) << "a won game is not paused";
    advance(0.3);
    tapWidget(menu->btnReplay);
    // Checked without letting time pass: the layer has to be gone by the end of the tap.
    EXPECT_EQ(scene->getChildByTag(TAG_WIN_LAYER), nullptr);
    EXPECT_EQ(settings()->gameState, GAME_STATE_PLAYING);
}

}  // namespace
}  // namespace screens_test
