/*
 * Checks how score, move count and sound follow from a pair of pile numbers. Piles 0 to 6 are
 * columns, 7 to 10 foundations, 11 the waste and 12 the stock. The table-driven tests call the
 * helper alone, while two later ones pair it with model moves, because a model move does not score
 * by itself and the caller has to count it. Score and move count live in the settings record,
 * which starts fresh for each test.
 */
#include <gtest/gtest.h>

#include <climits>

#include "game/rules/HelperKlondike.h"
#include "tests/rules/RulesFixture.h"

namespace rules_test {
namespace {

using ScoringTest = RulesTest;

HelperKlondike& helper() {
    return *HelperKlondike::getInstance();
}

TEST_F(ScoringTest, MovesScoreByTheirPairOfPiles) {
    struct Case {
        int from, to, points;
    };
    // Waste to column earns 5, and waste or column to foundation earns 10. Going back from a
    // foundation to a column costs 10, and the other pairs listed score nothing.
    const Case cases[] = {
        {11, 3, 5}, {11, 8, 10}, {2, 9, 10},  {6, 7, 10},  {7, 0, -10}, {10, 6, -10},
        {0, 1, 0},  {7, 8, 0},   {12, 11, 0}, {11, 12, 0}, {12, 3, 0},  {3, 11, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + "->" + std::to_string(c.to));
        // Starting from zero shows that a penalty may push the score below it: 7 to 0 ends at -10.
        settings().currentScore = 0;
        helper().countScore(c.from, c.to);
        EXPECT_EQ(settings().currentScore, c.points);
        settings().currentScore = 100;
        helper().CountScoreStandard(c.from, c.to);
        EXPECT_EQ(settings().currentScore, 100 + c.points);
    }
}

TEST_F(ScoringTest, UndoTakesPointsBackOnlyFromAPositiveScore) {
    struct Case {
        int score, undoneFrom, undoneTo, expected;
    };
    // From a positive score the move's points are reversed, so undoing 7->0 turns 30 into 30 + 10
    // = 40. A score of 5 passes the test and drops to 5 - 10 = -5.
    const Case cases[] = {
        {0, 11, 7, 0},    // waste to foundation from nothing
        {5, 11, 7, -5},   // the test comes before the take-back
        {-10, 0, 1, 0},   // any undo raises a negative score to zero
        {-3, 12, 11, 0},  // a draw as well
        {30, 2, 8, 20},  {30, 11, 9, 20},  {30, 7, 0, 40}, {30, 11, 3, 25},
        {30, 0, 6, 30},  {30, 12, 11, 30}, {30, 8, 9, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.score) + " undo " + std::to_string(c.undoneFrom) + "->" +
                     std::to_string(c.undoneTo));
        settings().currentScore = c.score;
        // The piles go in reversed, as the way the card travels back: first the pile it leaves,
        // then the one it returns to.
        helper().countScoreForUndo(c.undoneTo, c.undoneFrom);
        EXPECT_EQ(settings().currentScore, c.expected);
        settings().currentScore = c.score;
        helper().CountScoreStandardForUndo(c.undoneTo, c.undoneFrom);
        EXPECT_EQ(settings().currentScore, c.expected);
    }
}

TEST_F(ScoringTest, TurnedUpCardIsWorthFiveWithNoFloorOnItsUndo) {
    helper().countScoreForDoUpCardLeftFromPile(false);
    EXPECT_EQ(settings().currentScore, 5);
    settings().currentScore = 0;
    helper().countScoreForDoUpCardLeftFromPile(true);
    EXPECT_EQ(settings().currentScore, -5);
    settings().scoreMode = 1;
    helper().countScoreForDoUpCardLeftFromPile(false);
    // The score is still the -5 from the step before, so with scoreMode 1 the turned-up card adds
    // nothing.
    EXPECT_EQ(settings().currentScore, -5);
}

TEST_F(ScoringTest, VegasEntryPointsDoNothing) {
    settings().currentScore = 20;
    // Waste to foundation would earn 10 under standard scoring, so a call that scored would show.
    helper().CountScoreVegas(11, 7);
    helper().CountScoreVegasForUndo(7, 11);
    helper().CountScoreVegasCummulative(11, 7);
    helper().CountScoreVegasCummulativeForUndo(7, 11);
    EXPECT_EQ(settings().currentScore, 20);
}

TEST_F(ScoringTest, MoveCountHasNoLowerBoundAndCountersNeverOverflow) {
    helper().CountMove();
    helper().CountMoveUndo();
    helper().CountMoveUndo();
    // One move and two undos from zero give 1 - 2 = -1.
    EXPECT_EQ(settings().currentMove, -1);

    settings().currentMove = INT_MAX;
    helper().CountMove();
    EXPECT_EQ(settings().currentMove, INT_MAX);
    // Adding 10 here would pass INT_MAX, so the result must stop at the limit. The penalty below
    // does the same at INT_MIN.
    settings().currentScore = INT_MAX - 3;
    helper().countScore(11, 7);
    EXPECT_EQ(settings().currentScore, INT_MAX);
    settings().currentScore = INT_MIN + 1;
    helper().countScore(7, 0);
    EXPECT_EQ(settings().currentScore, INT_MIN);
}

// The calls the table makes around a move and its undo.
TEST_F(ScoringTest, WasteToColumnThenToFoundationScoresFifteenInTwoMoves) {
    // The ace earns 5 on reaching the column and 10 on the foundation.
    layOut({{11, "AH"}, {0, "2S"}});
    model.doMoveCardFromWasteToTable(0, cardIdOf("AH"), false);
    helper().countScore(11, 0);
    helper().CountMove();
    model.doMoveCardFromTableToFoundation(0, 7, cardIdOf("AH"), false);
    helper().countScore(0, 7);
    helper().CountMove();
    EXPECT_EQ(settings().currentScore, 15);
    EXPECT_EQ(settings().currentMove, 2);
}

TEST_F(ScoringTest, UndoingAMoveThatTurnedACardUpRestoresTheScore) {
    layOut({{1, "3C* AH"}});
    settings().currentScore = 40;
    settings().currentMove = 6;
    model.doMoveCardFromTableToFoundation(1, 7, cardIdOf("AH"), false);
    helper().countScore(1, 7);
    helper().CountMove();
    // Comes after the move, because the 3C is uncovered only once the ace has left. The score runs
    // 40 + 10 + 5 = 55.
    model.doUpCardLeftFromPile(1, 7);
    helper().countScoreForDoUpCardLeftFromPile(false);
    EXPECT_EQ(settings().currentScore, 55);

    const UndoneMoveKlondike undone = model.undoLastMove();
    ASSERT_EQ(undone.kind, MOVE_TABLEAU_TO_FOUNDATION);
    helper().CountMoveUndo();
    // isUpLast is false here because the 3C lay face down before the move, so its 5 points go back
    // as well: 55 - 5 - 10 = 40.
    if (!undone.move.isUpLast) helper().countScoreForDoUpCardLeftFromPile(true);
    helper().countScoreForUndo(undone.move.toPile, undone.move.fromPile);
    EXPECT_EQ(settings().currentScore, 40);
    EXPECT_EQ(settings().currentMove, 6);
}

TEST_F(ScoringTest, MoveSoundsFollowThePairOfPiles) {
    struct Case {
        int from, to;
        const char* sound;  // empty for silence
    };
    // Sound does not follow score: a draw scores nothing yet is heard, while a foundation card
    // going back to a column costs points in silence.
    const Case cases[] = {
        {12, 11, "sounds/place_card2.wav"},
        {0, 3, "sounds/place_card1.wav"},
        {11, 6, "sounds/place_card1.wav"},
        {2, 7, "sounds/score.mp3"},
        {11, 10, "sounds/score.mp3"},
        {7, 8, "sounds/place_card1.wav"},
        {7, 0, ""},
        {11, 12, ""},
        {12, 3, ""},
        {3, 11, ""},
    };
    // The switch that silences them is the bridge's (the board tests hear it).
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + "->" + std::to_string(c.to));
        // The recorder keeps its paths across the loop, so each case starts by emptying it.
        audio.clear();
        helper().PlaySoundForMoveCard(c.from, c.to);
        std::vector<std::string> expected;
        // Comparing whole lists also catches a sound played twice or one where silence is due.
        if (*c.sound) expected.push_back(c.sound);
        EXPECT_EQ(audio.playedPaths(), expected);
    }
}

}  // namespace
}  // namespace rules_test
