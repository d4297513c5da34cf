/*
 * Checks what the model proposes and concludes on prepared tables: the target of an automatic
 * move, the list of hints, whether a game is finished or can finish by itself, and what a win
 * clears. Piles 0 to 6 are columns, 7 to 10 foundations, 11 the waste and 12 the stock, and a star
 * marks a face-down card. Columns, foundations and the stock are written from the bottom up, the
 * waste from its top down.
 */
#include <gtest/gtest.h>

#include "tests/rules/RulesFixture.h"

namespace rules_test {
namespace {

using HintTest = RulesTest;

// Both ends are included: suitRun('H', 'A', '5') gives "AH 2H 3H 4H 5H". Both ranks must occur in
// the string below, because find returns npos for a missing one and the loop would get that as its
// bound.
std::string suitRun(char suit, char fromRank = 'A', char toRank = 'K') {
    const std::string ranks = "A23456789TJQK";
    std::string text;
    for (auto r = ranks.find(fromRank); r <= ranks.find(toRank); ++r)
        text += std::string(text.empty() ? "" : " ") + ranks[r] + suit;
    return text;
}

TEST_F(HintTest, AutomaticTargetPrefersFoundationsThenTheLowestPile) {
    struct Case {
        const char* name;
        Layout table;
        int pile;
        const char* card;
        int target;
    };
    // A target of -1 means no move. 6H fits both 7S in column 2 and 7C in column 5 and takes the
    // lower column, but foundation 9 wins once it holds ace to five. The king row leaves out
    // column 4, the first empty one.
    const Case cases[] = {
        {"ace with all foundations empty", {{3, "9C* AH"}}, 3, "AH", 7},
        {"ace beside a used foundation", {{3, "9C* AH"}, {7, "AS"}}, 3, "AH", 8},
        {"foundation before columns", {{0, "6H"}, {2, "7S"}, {5, "7C"}, {9, suitRun('H', 'A', '5')}}, 0, "6H", 9},
        {"first accepting column", {{0, "6H"}, {2, "7S"}, {5, "7C"}}, 0, "6H", 2},
        {"king heading a column to the first empty one",
         {{0, "KS"}, {1, "2D"}, {2, "3D"}, {3, "4D"}, {5, "5D"}, {6, "6D"}},
         0,
         "KS",
         4},
        {"card under the top goes to a column only", {{0, "AH* 8S 7H"}, {1, "9D"}}, 0, "8S", 1},
        {"ace under the top", {{0, "AH 5S"}}, 0, "AH", -1},
        {"face-down card", {{0, "AH*"}}, 0, "AH*", -1},
        {"nowhere to go", {{0, "5H"}, {1, "8S"}}, 0, "5H", -1},
        {"waste ace", {{11, "AD"}, {7, "AS"}}, 11, "AD", 8},
        {"waste queen on a king", {{11, "QH 2C"}, {0, "KD"}, {1, "KS"}}, 11, "QH", 1},
        {"waste card with nowhere to go", {{11, "QH"}}, 11, "QH", -1},
        {"foundation ace to the next empty foundation", {{7, "AS"}, {9, "AH"}}, 7, "AS", 8},
        {"foundation two to a column", {{8, "AH 2H"}, {0, "3S"}}, 8, "2H", 0},
        {"foundation two never to a foundation", {{7, "AS 2S"}}, 7, "2S", -1},
        {"foundation ace with no empty foundation", {{7, "AS"}, {8, "AC"}, {9, "AD"}, {10, "AH"}}, 7, "AS", -1},
        {"foundation king to an empty column", {{7, suitRun('S')}}, 7, "KS", 0},
        {"stock card", {{12, "AS"}}, 12, "AS", -1},
        {"pile past the table", {}, 13, "KS", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        layOut(c.table);
        EXPECT_EQ(model.checkIsCanAutoMoveKlondike(c.pile, cardOf(c.card)), c.target);
    }
}

TEST_F(HintTest, HintListOffersUsefulMovesInTableOrder) {
    struct Case {
        const char* name;
        Layout table;
        std::vector<MoveKlondike> hints;
    };
    // The order of the hints is part of the expectation. In the row with a waste queen, KC covers
    // a face-down card and gets one hint, to column 1, though columns 3, 4 and 6 are empty too. KD
    // and KS already head their columns and stay. QH then gets a hint for each black king.
    const Case cases[] = {
        {"empty table", {}, {}},
        {"king heading a column stays put", {{0, "KS"}, {1, "2D"}, {2, "3D"}, {3, "4D"}, {5, "5D"}, {6, "6D"}}, {}},
        {"king on a face-down card moves to the empty column",
         {{0, "3C* KS"}, {1, "2D"}, {2, "3D"}, {3, "4D"}, {5, "5D"}, {6, "6D"}},
         {moveOf(0, 4, "KS")}},
        {"nine on a face-up ten uncovers nothing", {{0, "5C* TH 9S"}, {3, "TD"}}, {}},
        {"nine on a face-down card", {{0, "5C* 9S"}, {3, "TD"}}, {moveOf(0, 3, "9S")}},
        {"run moves from its lowest card", {{0, "5C* 9S 8H"}, {3, "TD"}}, {moveOf(0, 3, "9S")}},
        {"an ace on top goes up whatever lies below", {{4, "TD 9S AH"}}, {moveOf(4, 7, "AH")}},
        {"waste ace gives one foundation hint", {{7, "AS"}, {8, "AC"}, {11, "AD 5C"}}, {moveOf(11, 9, "AD")}},
        {"waste queen gives one hint per king",
         {{0, "KD"}, {2, "KS"}, {5, "4H* KC"}, {11, "QH"}},
         {moveOf(5, 1, "KC"), moveOf(11, 2, "QH"), moveOf(11, 5, "QH")}},
        {"columns first, then the waste; targets may repeat",
         {{0, "4C* AH"}, {1, "8D"}, {2, "2H* 7C"}, {11, "7S 3C"}},
         {moveOf(0, 7, "AH"), moveOf(2, 1, "7C"), moveOf(11, 1, "7S")}},
        {"waste card fitting a foundation and a column",
         {{7, "AH 2H"}, {0, "4S"}, {11, "3H"}},
         {moveOf(11, 7, "3H"), moveOf(11, 0, "3H")}},
        {"face-down cards give no hints", {{0, "AH* 2H*"}, {1, "3S*"}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        layOut(c.table);
        EXPECT_EQ(model.getAllMoveForHint(), c.hints);
    }
}

TEST_F(HintTest, GameIsCompleteWhenEveryFoundationIsFull) {
    layOut({{7, suitRun('S')}, {8, suitRun('C')}, {9, suitRun('D')}, {10, suitRun('H')}});
    EXPECT_TRUE(model.checkGameComplete());
    // One card short: the hearts stop at the queen and KH still lies in a column.
    layOut({{7, suitRun('S')}, {8, suitRun('C')}, {9, suitRun('D')}, {10, suitRun('H', 'A', 'Q')}, {0, "KH"}});
    EXPECT_FALSE(model.checkGameComplete());
}

TEST_F(HintTest, AutoCompleteNeedsEveryCardFaceUpInPlay) {
    // 35 cards on the foundations, 4 in column 0 and 13 in column 1 make 52. The second table
    // differs only in AH, which lies face down in the stock.
    layOut({{7, suitRun('S')},
            {8, suitRun('C')},
            {9, suitRun('D', 'A', '9')},
            {0, "KD QD JD TD"},
            {1, "KH QH JH TH 9H 8H 7H 6H 5H 4H 3H 2H AH"}});
    EXPECT_EQ(model.numOfCardIsUp, 52);
    EXPECT_TRUE(model.checkGameCanAutoComplete());
    layOut({{7, suitRun('S')},
            {8, suitRun('C')},
            {9, suitRun('D', 'A', '9')},
            {0, "KD QD JD TD"},
            {1, "KH QH JH TH 9H 8H 7H 6H 5H 4H 3H 2H"},
            {12, "AH*"}});
    EXPECT_FALSE(model.checkGameCanAutoComplete());
}

TEST_F(HintTest, WinClosesTheGameButLeavesTheTable) {
    model.DoDealNewGame();
    // The draw leaves an undo record and the flag is set to true, so that the win has something to
    // clear.
    model.doMoveCardFromStockToWaste(model.listPile[PILE_STOCK].back(), false);
    settings().isGameResume = true;
    const std::vector<CardList> table = model.listPile;

    model.setGameWin();

    EXPECT_TRUE(model.listMoveUndo.empty());
    EXPECT_FALSE(settings().isGameResume);
    EXPECT_EQ(model.numOfCardIsUp, 0);
    EXPECT_EQ(model.listPile, table);
    EXPECT_EQ(model.doUndo(), MOVE_NONE);
}

}  // namespace
}  // namespace rules_test
