// The statistics kept beside the specified ones: games played and the two
// streaks, under keys of their own.
#include <gtest/gtest.h>

#include <limits>

#include "engine/core/Store.h"
#include "tests/persistence/PersistenceFixture.h"

using namespace qdtest;

namespace {

constexpr const char* kPlayed = "KEYTOTALGAMEPLAYEDKLONDIKE";
constexpr const char* kCurrent = "KEYCURRENTWINSTREAKKLONDIKE";
constexpr const char* kLongest = "KEYLONGESTWINSTREAKKLONDIKE";
// The largest value a counter can hold, used to test a win with no room left to count.
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();

using StatisticsKeysTest = PersistenceTest;

// Writes to the store directly, so the values reach the loader without passing through
// SettingsKlondike. The flush matters because the next launch reads the store from disk again.
void storeCounts(int32_t played, int32_t current, int32_t longest) {
    engine::Store* s = engine::Store::getInstance();
    s->setIntegerForKey(kPlayed, played);
    s->setIntegerForKey(kCurrent, current);
    s->setIntegerForKey(kLongest, longest);
    s->flush();
}

TEST_F(StatisticsKeysTest, AbsentPresentAndHostileValues) {
    struct Case {
        const char* what;
        bool written;
        int32_t played, current, longest;
        int32_t wantPlayed, wantCurrent, wantLongest;
    };
    // The absent case must stay first: the cases share one directory, and keys written by a later
    // case are not removed. Negative counts load as 0, and a current streak of 6 with a longest of
    // 2 raises the longest to 6.
    const Case cases[] = {
        {"absent", false, 0, 0, 0, 0, 0, 0},
        {"present", true, 40, 3, 9, 40, 3, 9},
        {"negative", true, -5, -1, -7, 0, 0, 0},
        {"current beyond longest", true, 10, 6, 2, 10, 6, 6},
        {"at the top of the range", true, kMax, kMax, kMax, kMax, kMax, kMax},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        relaunch();
        if (c.written) storeCounts(c.played, c.current, c.longest);
        launch();
        SettingsKlondike& s = *settingsKlondike();
        EXPECT_EQ(s.totalGamePlayed, c.wantPlayed);
        EXPECT_EQ(s.currentWinStreak, c.wantCurrent);
        EXPECT_EQ(s.longestWinStreak, c.wantLongest);
        // A win never wraps a counter round to a negative number.
        s.setDataForWinGame();
        // For the case at kMax, a plain increment would overflow, so the counts have to stay at
        // the limit.
        EXPECT_GT(s.totalGamePlayed, 0);
        EXPECT_GT(s.currentWinStreak, 0);
        EXPECT_GE(s.longestWinStreak, s.currentWinStreak);
    }
}

TEST_F(StatisticsKeysTest, WinsBuildAStreakAndALeftGameEndsIt) {
    launch();
    SettingsKlondike& s = *settingsKlondike();
    auto win = [&] {
        s.isGameResume = true;
        s.currentMove = 30;
        s.setDataForWinGame();
        s.isGameResume = false;  // the win closes the game
    };
    // Ends a game without a win. The move count decides whether it counts as played: 0 changes
    // nothing, 5 adds a game and ends the streak.
    auto leave = [&](int moves) {
        s.isGameResume = true;
        s.currentMove = moves;
        s.setDataForLeftGame();
    };
    win();
    win();
    win();
    EXPECT_EQ(s.currentWinStreak, 3);
    leave(0);  // an untouched deal dealt again
    EXPECT_EQ(s.currentWinStreak, 3);
    EXPECT_EQ(s.totalGamePlayed, 3);
    leave(5);
    EXPECT_EQ(s.currentWinStreak, 0);
    EXPECT_EQ(s.longestWinStreak, 3);
    // Three wins and one abandoned game; the untouched deal is not among them.
    EXPECT_EQ(s.totalGamePlayed, 4);
    win();
    s.isGameResume = false;
    // currentMove is still 30 from the win, so it is the cleared isGameResume that keeps this call
    // from counting a loss.
    s.setDataForLeftGame();  // a deal after a win leaves no game behind
    EXPECT_EQ(s.currentWinStreak, 1);
    EXPECT_EQ(s.totalGamePlayed, 5);

    saveAndFlush();
    launch();
    EXPECT_EQ(settingsKlondike()->totalGamePlayed, 5);
    EXPECT_EQ(settingsKlondike()->currentWinStreak, 1);
    EXPECT_EQ(settingsKlondike()->longestWinStreak, 3);
}

}  // namespace
