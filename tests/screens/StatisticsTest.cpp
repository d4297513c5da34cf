/*
 * Checks the player's record from three sides: how its figures are put into words, how deals and
 * replays on the real screen change it, and how the statistics box shows and clears it. The
 * wording is tested on a bare settings object with a table of cases. The other tests run on the
 * game screen and read the shared settings after each step. Dialogs are answered by hand through
 * the bridge, one answer per box, in the order in which the boxes open.
 */
#include <string>

#include "ScreensFixture.h"
#include "game/bridge/MyExtDialog.h"
#include "game/rules/KlondikeManager.h"
#include "game/screens/MenuKlondike.h"
#include "game/screens/StatisticsBox.h"
#include "game/table/KlondikeBoardLayer.h"
#include "game/table/UIManagerKlondike.h"

using namespace engine;

namespace screens_test {
namespace {

// The win rate is wins over games, rounded to a whole percent: 5 of 12 is 41.7 and reads 42 %.
// Best times are seconds, so 185 reads 03:05 and 700 reads 11:40, while 99999 and a negative time
// read as dashes. Negative counts read 0, but a negative total score is shown as it is.
TEST(StatisticsBoxText, SaysWhatTheStoreKeeps) {
    struct Case {
        const char* what;
        int32_t played, wins, highTime, total, current, longest;
        const char* text;
    };
    const Case cases[] = {
        {"first launch", 0, 0, 99999, 0, 0, 0,
         "Games played:\t0\nGames won:\t0\nWin rate:\t--\nBest time:\t--:--\nTotal score:\t0\n"
         "Current streak:\t0\nLongest streak:\t0"},
        {"a record", 12, 5, 185, 1234, 2, 3,
         "Games played:\t12\nGames won:\t5\nWin rate:\t42 %\nBest time:\t03:05\nTotal score:\t1234\n"
         "Current streak:\t2\nLongest streak:\t3"},
        // Wins counted by a build that did not count games yet were games too.
        {"more wins than games", 1, 4, 700, 80, 1, 1,
         "Games played:\t4\nGames won:\t4\nWin rate:\t100 %\nBest time:\t11:40\nTotal score:\t80\n"
         "Current streak:\t1\nLongest streak:\t1"},
        {"hostile", -3, -2, -9, -5, -1, -4,
         "Games played:\t0\nGames won:\t0\nWin rate:\t--\nBest time:\t--:--\nTotal score:\t-5\n"
         "Current streak:\t0\nLongest streak:\t0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SettingsKlondike s;
        s.totalGamePlayed = c.played;
        s.totalWinStandard = c.wins;
        s.highTime = c.highTime;
        s.totalScoreStandard = c.total;
        s.currentWinStreak = c.current;
        s.longestWinStreak = c.longest;
        EXPECT_EQ(StatisticsBox::text(s), c.text);
    }
}

class StatisticsTest : public GameScreenTest {
protected:
    void drawFromStock() {
        harness->tap(UIManagerKlondike::instance->pilePositions[PILE_STOCK]);
        advance(0.5);
    }
};

// The board's new deals and replays tell the record which game was left.
TEST_F(StatisticsTest, ADealAfterAMoveEndsTheStreakAnUntouchedDealDoesNot) {
    start();
    settings()->currentWinStreak = settings()->longestWinStreak = 4;
    menu->touchEventNewGameButton(nullptr, Widget::TouchEventType::ENDED);
    advance(1.0);
    // No card has moved yet, so leaving this deal counts as no game and the streak of 4 stays.
    EXPECT_EQ(settings()->totalGamePlayed, 0);
    EXPECT_EQ(settings()->currentWinStreak, 4);

    drawFromStock();
    // The draw has to count as a move, or the replay below would leave an untouched deal and prove
    // nothing.
    ASSERT_GT(settings()->currentMove, 0);
    menu->touchEventReplayButton(nullptr, Widget::TouchEventType::ENDED);
    advance(1.0);
    EXPECT_EQ(settings()->totalGamePlayed, 1);
    // The game left after a move counts as played and not won: the current streak falls to 0 and
    // the longest keeps its 4.
    EXPECT_EQ(settings()->currentWinStreak, 0);
    EXPECT_EQ(settings()->longestWinStreak, 4);
}

// By touch: Play, then Statistics; Reset asks again, and only a second yes
// clears the figures (kept in the store) while the game on the table stays.
TEST_F(StatisticsTest, ThePlayPopupOpensTheBoxWhoseResetAsksFirst) {
    installActivity();
    start();
    SettingsKlondike* s = settings();
    s->totalGamePlayed = 9;
    s->totalWinStandard = 4;
    s->highTime = 120;
    s->totalScoreStandard = 700;
    s->currentWinStreak = 2;
    s->longestWinStreak = 3;
    const std::string before = StatisticsBox::text(*s);
    tapWidget(menu->btnPlay);
    advance(0.3);
    tapWidget(menu->btnStatistics);
    EXPECT_FALSE(menu->isPopupPlayOpen) << "the box takes the popup's place";
    ASSERT_EQ(activity.dialogs.size(), 1u);
    EXPECT_EQ(activity.dialogs[0], (std::vector<std::string>{"Statistics", before, "Reset", "Close"}));

    // Close, and Reset then Cancel, lose nothing.
    MyExt::onMessageBoxResult(MyExt::MSGBOX_RESULT_CANCEL);
    StatisticsBox::show();
    MyExt::onMessageBoxResult(MyExt::MSGBOX_RESULT_OK);
    // Three boxes so far: the one opened by touch, the one from show(), and the question that
    // Reset opened.
    ASSERT_EQ(activity.dialogs.size(), 3u);
    EXPECT_EQ(activity.dialogs[2][0], StatisticsBox::kConfirmTitle);
    EXPECT_EQ(activity.dialogs[2][2], "Reset");
    EXPECT_EQ(activity.dialogs[2][3], "Cancel");
    MyExt::onMessageBoxResult(MyExt::MSGBOX_RESULT_CANCEL);
    EXPECT_EQ(StatisticsBox::text(*s), before);
    EXPECT_FALSE(MyExt::hasPendingMessageBoxCallback());

    const int move = s->currentMove;
    StatisticsBox::show();
    MyExt::onMessageBoxResult(MyExt::MSGBOX_RESULT_OK);
    // The first OK picked Reset and opened the question; this one answers it and clears the
    // figures.
    MyExt::onMessageBoxResult(MyExt::MSGBOX_RESULT_OK);
    SettingsKlondike first;
    EXPECT_EQ(StatisticsBox::text(*s), StatisticsBox::text(first));
    EXPECT_EQ(s->currentMove, move);
    // Three more than before: the box, its question, and the box again with the new figures.
    ASSERT_EQ(activity.dialogs.size(), 6u) << "the cleared figures are shown";
    EXPECT_EQ(activity.dialogs[5][1], StatisticsBox::text(first));
    // Kept: a fresh launch reads the cleared record.
    SettingsKlondike fresh;
    fresh.loadData();
    EXPECT_EQ(StatisticsBox::text(fresh), StatisticsBox::text(first));
}

}  // namespace
}  // namespace screens_test
