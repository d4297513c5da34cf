#include <string>

#include "ScreensFixture.h"
#include "game/rules/KlondikeManager.h"
#include "game/screens/MenuKlondike.h"
#include "game/screens/StatisticsBox.h"
#include "game/table/KlondikeBoardLayer.h"
#include "game/table/UIManagerKlondike.h"

using namespace engine;

namespace screens_test {
namespace {

TEST(StatisticsBoxText, SaysWhatTheStoreKeeps) {
    struct Case {
        const char* what;
        int32_t played, wins, highTime, total, current, longest;
        const char* text;
    };
    const Case cases[] = {
        {"first launch", 0, 0, 99999, 0, 0, 0,
         "Games played: 0\nGames won: 0\nWin rate: --\nBest time: --:--\nTotal score: 0\n"
         "Current streak: 0\nLongest streak: 0"},
        {"a record", 12, 5, 185, 1234, 2, 3,
         "Games played: 12\nGames won: 5\nWin rate: 42 %\nBest time: 03:05\nTotal score: 1234\n"
         "Current streak: 2\nLongest streak: 3"},
        // Wins counted by a build that did not count games yet were games too.
        {"more wins than games", 1, 4, 700, 80, 1, 1,
         "Games played: 4\nGames won: 4\nWin rate: 100 %\nBest time: 11:40\nTotal score: 80\n"
         "Current streak: 1\nLongest streak: 1"},
        {"hostile", -3, -2, -9, -5, -1, -4,
         "Games played: 0\nGames won: 0\nWin rate: --\nBest time: --:--\nTotal score: -5\n"
         "Current streak: 0\nLongest streak: 0"},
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
    EXPECT_EQ(settings()->totalGamePlayed, 0);
    EXPECT_EQ(settings()->currentWinStreak, 4);

    drawFromStock();
    ASSERT_GT(settings()->currentMove, 0);
    menu->touchEventReplayButton(nullptr, Widget::TouchEventType::ENDED);
    advance(1.0);
    EXPECT_EQ(settings()->totalGamePlayed, 1);
    EXPECT_EQ(settings()->currentWinStreak, 0);
    EXPECT_EQ(settings()->longestWinStreak, 4);
}

TEST_F(StatisticsTest, ShowOpensTheSimpleMessageBox) {
    start();
    StatisticsBox::show();
    const auto& boxes = harness->backend().messageBoxes;
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, "Statistics");
    EXPECT_EQ(boxes[0].message, StatisticsBox::text(*settings()));
}

}  // namespace
}  // namespace screens_test
