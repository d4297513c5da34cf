// What a phone player reaches by touch alone: back closing what is on top, the
// clock under boxes, the way off the win screen, the solver's question from
// the hint button and winnable deals from the options.
#include <random>
#include <string>
#include <vector>

#include "ScreensFixture.h"
#include "engine/core/Store.h"
#include "game/bridge/MyExtDialog.h"
#include "game/play/SolverLink.h"
#include "game/rules/KlondikeManager.h"
#include "game/screens/KlondikeGameScene.h"
#include "game/screens/MenuKlondike.h"
#include "game/screens/StatisticsBox.h"
#include "game/screens/WinLayerKlondike.h"
#include "game/table/KlondikeBoardLayer.h"

using namespace engine;

namespace screens_test {
namespace {

class TouchTest : public GameScreenTest {
protected:
    void TearDown() override {
        solverlink::install({});
        KlondikeManager::newDealSource = nullptr;
        GameScreenTest::TearDown();
    }
    // The first seeded deal in which a column card can move, so that a plain
    // tap of Hint shows a hint and has nothing to ask the solver.
    static void dealWithAMove() {
        KlondikeManager::newDealSource = [](CardList& order) {
            for (unsigned seed = 1;; ++seed) {
                std::mt19937 rng(seed);
                CardList deck = KlondikeManager().listCardDeck;
                KlondikeManager::shuffleDeck(deck, rng);
                KlondikeManager scratch;
                scratch.DoDealCard(deck);
                for (const MoveKlondike& m : scratch.getAllMoveForHint()) {
                    if (!isTableauPile(m.fromPile)) continue;
                    order = deck;
                    return true;
                }
            }
        };
    }
    bool optionsOpen() const { return menu->popupOption->isVisible(); }
    // A stand-in solver: counts the questions and the switch's changes.
    void installSolver() {
        solverlink::install({[this] { ++asked; }, [this](bool on) { dealsSwitched.push_back(on); }});
    }
    int asked = 0;
    std::vector<bool> dealsSwitched;
};

TEST_F(TouchTest, BackClosesThePopupOnTopFirstAndOnlyThenAsksToQuit) {
    struct Case {
        const char* what;
        bool options;  // else the play popup
    };
    for (const Case& c : {Case{"options", true}, Case{"play popup", false}}) {
        SCOPED_TRACE(c.what);
        restart();
        installActivity();
        start();
        closeParkedPopups();
        tapWidget(c.options ? menu->btnOption : menu->btnPlay);
        advance(0.3);
        ASSERT_EQ(settings()->gameState, GAME_STATE_PAUSE);
        harness->keyRelease(KeyCode::KEY_BACK);
        EXPECT_TRUE(activity.dialogs.empty()) << "no quit prompt over the popup";
        EXPECT_FALSE(c.options ? optionsOpen() : menu->isPopupPlayOpen);
        EXPECT_EQ(settings()->gameState, GAME_STATE_PLAYING);
        harness->keyRelease(KeyCode::KEY_BACK);
        ASSERT_EQ(activity.dialogs.size(), 1u);
        EXPECT_EQ(activity.dialogs[0][1], "Are you sure you want to close the game?");
    }
}

// Before its first opening the options popup lies visible below the screen:
// that is not open, and back asks to quit at once.
TEST_F(TouchTest, BackOverTheParkedPopupsAsksToQuit) {
    installActivity();
    start();
    harness->keyRelease(KeyCode::KEY_BACK);
    EXPECT_EQ(activity.dialogs.size(), 1u);
}

TEST_F(TouchTest, TheClockStandsUnderTheQuitPromptAndTheStatisticsBox) {
    installActivity();
    start();
    closeParkedPopups();
    struct Case {
        const char* what;
        void (*open)(KlondikeGameScene*);
    };
    const Case cases[] = {
        {"quit prompt", [](KlondikeGameScene* s) { s->onBackKey(); }},
        {"statistics", [](KlondikeGameScene*) { StatisticsBox::show(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        advance(1.5);
        c.open(scene);
        const int frozen = settings()->currentTime;
        advance(3.0);
        EXPECT_EQ(settings()->currentTime, frozen);
        MyExt::onMessageBoxResult(MyExt::MSGBOX_RESULT_CANCEL);
        advance(2.5);
        EXPECT_GE(settings()->currentTime, frozen + 2);
    }
}

// An activity without the dialog shows nothing: nothing covers the table.
TEST_F(TouchTest, AQuitPromptThatCouldNotShowDoesNotStopTheClock) {
    installActivity(false, true);
    start();
    closeParkedPopups();
    scene->onBackKey();
    const int from = settings()->currentTime;
    advance(2.5);
    EXPECT_GE(settings()->currentTime, from + 2);
}

// The win screen keeps no buttons; the bar comes in with it, so Play and then
// New Game leave it in two taps.
TEST_F(TouchTest, TheWinScreenBringsTheBarInAndTwoTapsLeaveIt) {
    start();
    closeParkedPopups();
    // The bar hidden by a deal, its toggle left saying shown.
    dealFromThePlayPopup();
    ASSERT_TRUE(menu->isMenuShown);
    ASSERT_LT(menu->menuBar->getPositionY(), 0);
    settings()->gameState = GAME_STATE_WIN;
    scene->showLayerWinGame();
    EXPECT_TRUE(menu->isMenuShown);
    advance(0.3);
    EXPECT_EQ(menu->menuBar->getPositionY(), 0.5f * menu->menuBarBackground->getContentSize().height);
    EXPECT_TRUE(menu->btnBack->isVisible());
    tapWidget(menu->btnPlay);
    advance(0.3);
    tapWidget(menu->btnNewGame);
    EXPECT_EQ(scene->getChildByTag(TAG_WIN_LAYER), nullptr);
    EXPECT_EQ(settings()->gameState, GAME_STATE_PLAYING);
}

TEST_F(TouchTest, ALongPressOfHintAsksTheSolverAndShowsNoHint) {
    installSolver();
    dealWithAMove();
    start();
    closeParkedPopups();
    const Vec2 hint = menu->btnHint->convertToWorldSpace(
        {0.5f * menu->btnHint->getContentSize().width, 0.5f * menu->btnHint->getContentSize().height});
    harness->touchDown(hint);
    advance(0.3);
    EXPECT_EQ(asked, 0) << "not yet a long press";
    advance(0.5);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(clicks(), 1) << "the press is heard when it counts";
    harness->touchUp(hint);
    EXPECT_FALSE((board->getNumberOfRunningActionsByTag(TAG_HINT_ACTION) > 0)) << "the release shows no hint";
    // A short tap is the hint of old, and asks nothing while a card can move.
    harness->tap(hint);
    EXPECT_EQ(asked, 1);
}

TEST_F(TouchTest, WithoutASolverHintIsAlwaysTheHint) {
    start();
    closeParkedPopups();
    harness->touchDown(menu->btnHint->convertToWorldSpace({10, 10}));
    advance(1.0);
    harness->touchUp(menu->btnHint->convertToWorldSpace({10, 10}));
    EXPECT_TRUE((board->getNumberOfRunningActionsByTag(TAG_HINT_ACTION) > 0));
}

TEST_F(TouchTest, TheWinnableDealsRowKeepsItsSwitchInTheStoreAndFollowsTheKey) {
    installSolver();
    start();
    ASSERT_NE(menu->checkBoxWinnableDeals, nullptr);
    EXPECT_EQ(menu->labelWinnableDeals->getString(), "Winnable deals");
    closeParkedPopups();
    tapWidget(menu->btnOption);
    advance(0.3);
    EXPECT_FALSE(menu->checkBoxWinnableDeals->isSelected());
    tapWidget(menu->checkBoxWinnableDeals);
    EXPECT_TRUE(Store::getInstance()->getBoolForKey(solverlink::kWinnableDealsKey, false));
    EXPECT_TRUE(storedBool(solverlink::kWinnableDealsKey, false) ||
                Store::getInstance()->getBoolForKey(solverlink::kWinnableDealsKey, false));
    EXPECT_EQ(dealsSwitched, std::vector<bool>{true});
    EXPECT_EQ(clicks(), 2);
    tapWidget(menu->btnCloseOption);
    // The key switches it off while the popup is closed; the row shows that at the next opening.
    Store::getInstance()->setBoolForKey(solverlink::kWinnableDealsKey, false);
    tapWidget(menu->btnOption);
    advance(0.3);
    EXPECT_FALSE(menu->checkBoxWinnableDeals->isSelected());
}

TEST_F(TouchTest, WithoutASolverTheOptionsHaveNoWinnableDealsRow) {
    start();
    EXPECT_EQ(menu->checkBoxWinnableDeals, nullptr);
    EXPECT_EQ(menu->labelWinnableDeals, nullptr);
}

}  // namespace
}  // namespace screens_test
