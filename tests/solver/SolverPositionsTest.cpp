#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>

#include "tests/rules/RulesFixture.h"
#include "tests/solver/SolverTestSupport.h"

namespace solver_test {
namespace {

using rules_test::Layout;
using SolverPositionsTest = rules_test::RulesTest;

std::string suitFrom(char suit, int fromRank, int toRank) {
    const std::string ranks = "A23456789TJQK";
    std::string text;
    for (int rank = fromRank; rank <= toRank; ++rank) {
        if (!text.empty()) text += ' ';
        text += ranks[rank - 1];
        text += suit;
    }
    return text;
}

// The stock as the game deals it: every card face down.
std::string faceDown(const std::string& cards) {
    std::string text;
    for (const char c : cards) {
        if (c == ' ') text += '*';
        text += c;
    }
    return text + '*';
}

// The Five of hearts, with the Four of clubs on it, lies on the King of
// spades, face down, and the Three of clubs; the Five of diamonds and the
// King of clubs head columns of their own, and the rest of the cards are up
// or in the stock.
Layout fiveOfHeartsUnderTheFourOfClubs() {
    return {{0, "3C* KS* 5H 4C"},
            {1, "5D"},
            {2, "KC"},
            {7, suitFrom('S', 1, 12)},
            {8, suitFrom('H', 1, 4)},
            {9, suitFrom('D', 1, 4)},
            {10, suitFrom('C', 1, 2)},
            {12, faceDown(suitFrom('C', 5, 12) + " " + suitFrom('H', 6, 13) + " " + suitFrom('D', 6, 13))}};
}

bool takesCardFromFoundation(const std::vector<MoveKlondike>& line) {
    return std::any_of(line.begin(), line.end(), [](const MoveKlondike& move) {
        return isFoundationPile(move.fromPile) && isTableauPile(move.toPile);
    });
}

TEST_F(SolverPositionsTest, SmallTablesWithKnownAnswers) {
    struct Case {
        const char* name;
        Layout table;
        int gameMode;
        SolveResult expected;
    };
    const Case cases[] = {
        {"already won",
         {{7, suitFrom('S', 1, 13)}, {8, suitFrom('C', 1, 13)}, {9, suitFrom('D', 1, 13)}, {10, suitFrom('H', 1, 13)}},
         GAME_MODE_DRAW_ONE,
         SolveResult::Winnable},
        {"one move from a win",
         {{0, "KH"},
          {7, suitFrom('S', 1, 13)},
          {8, suitFrom('C', 1, 13)},
          {9, suitFrom('D', 1, 13)},
          {10, suitFrom('H', 1, 12)}},
         GAME_MODE_DRAW_THREE,
         SolveResult::Winnable},
        // The Seven of hearts hides the Six and fits on no card in play: the
        // Eight of spades must come down from its foundation to take it.
        {"needs a card back from a foundation",
         {{0, "6H* 7H"},
          {1, "KD QS JD TS 9D"},
          {2, "KS QH JS TH 9S 8H"},
          {7, suitFrom('S', 1, 8)},
          {8, suitFrom('C', 1, 13)},
          {9, suitFrom('D', 1, 7)},
          {10, suitFrom('H', 1, 5)},
          {12, "8D 9H TD JH QD KH"}},
         GAME_MODE_DRAW_ONE,
         SolveResult::Winnable},
        // Every King lies on the Queen another King waits for, every Jack on
        // the Ten another Jack waits for, and no column can ever empty.
        {"blocked Kings",
         {{0, "QH* KS"},
          {1, "QS* KH"},
          {2, "QD* KC"},
          {3, "QC* KD"},
          {4, "TH* JS"},
          {5, "TS* JD"},
          {6, "TD* JH"},
          {7, suitFrom('S', 1, 9)},
          {8, suitFrom('C', 1, 11)},
          {9, suitFrom('D', 1, 9)},
          {10, suitFrom('H', 1, 9)}},
         GAME_MODE_DRAW_ONE,
         SolveResult::Unwinnable},
        // The Seven of hearts lies on the Six it needs, and both red Nines a
        // black Eight could come down onto lie under it.
        {"dead end",
         {{0, "9D* 9H* 6H* 7H"},
          {7, suitFrom('S', 1, 8)},
          {8, suitFrom('C', 1, 13)},
          {9, suitFrom('D', 1, 7)},
          {10, suitFrom('H', 1, 5)},
          {12, "9S TS JS QS KS 8D TD JD QD KD 8H TH JH QH KH"}},
         GAME_MODE_DRAW_THREE,
         SolveResult::Unwinnable},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        settings().gameMode = c.gameMode;
        layOut(c.table);
        const SolverAnswer answer = KlondikeSolver::solve(model.listPile, c.gameMode);
        EXPECT_EQ(answer.result, c.expected);
        if (c.expected == SolveResult::Winnable) {
            expectLineWins(model, answer.line);
        } else {
            EXPECT_TRUE(answer.line.empty());
        }
    }
}

// The Jack of diamonds lies face down on both black Queens, so it leaves
// its column only by going up, and the Nine of clubs on it has to move off
// first. With the Ten of hearts buried under them, the Ten of diamonds is
// the only card the Nine can move to, and then the Ten cannot go up before
// the Jack: the test of the root alone proves it, before any position is
// searched. With the Ten of hearts at hand instead, the Nine moves there and
// the deal is won.
TEST_F(SolverPositionsTest, ACardLaidOnALowerCardOfTheSuitMustMoveOnBeforeThatOneGoesUp) {
    struct Case {
        const char* name;
        Layout table;
        SolveResult expected;
    };
    const std::string stock = faceDown("KS TC JC KC QD KD JH QH KH");
    const Case cases[] = {
        {"lost",
         {{0, "TH* 8C* QS* QC* JD* 9C"},
          {1, "TD"},
          {7, suitFrom('S', 1, 11)},
          {8, suitFrom('C', 1, 7)},
          {9, suitFrom('D', 1, 9)},
          {10, suitFrom('H', 1, 9)},
          {12, stock}},
         SolveResult::Unwinnable},
        {"won",
         {{0, "8C* QS* QC* JD* 9C"},
          {1, "TD"},
          {2, "TH"},
          {7, suitFrom('S', 1, 11)},
          {8, suitFrom('C', 1, 7)},
          {9, suitFrom('D', 1, 9)},
          {10, suitFrom('H', 1, 9)},
          {12, stock}},
         SolveResult::Winnable},
    };
    for (const int gameMode : {GAME_MODE_DRAW_ONE, GAME_MODE_DRAW_THREE}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (gameMode == GAME_MODE_DRAW_ONE ? ", draw one" : ", draw three"));
            settings().gameMode = gameMode;
            layOut(c.table);
            const SolverAnswer answer = KlondikeSolver::solve(model.listPile, gameMode);
            ASSERT_EQ(answer.result, c.expected);
            if (c.expected == SolveResult::Winnable) {
                expectLineWins(model, answer.line);
            } else {
                EXPECT_EQ(answer.statesVisited, 0u);
            }
        }
    }
}

TEST_F(SolverPositionsTest, LinesSpellOutTheMovesTheyNeed) {
    layOut({{0, "KH"},
            {7, suitFrom('S', 1, 13)},
            {8, suitFrom('C', 1, 13)},
            {9, suitFrom('D', 1, 13)},
            {10, suitFrom('H', 1, 12)}});
    EXPECT_EQ(KlondikeSolver::solve(model.listPile, GAME_MODE_DRAW_ONE).line,
              (std::vector<MoveKlondike>{rules_test::moveOf(0, 10, "KH", true)}));

    layOut(
        {{7, suitFrom('S', 1, 13)}, {8, suitFrom('C', 1, 13)}, {9, suitFrom('D', 1, 13)}, {10, suitFrom('H', 1, 13)}});
    EXPECT_TRUE(KlondikeSolver::solve(model.listPile, GAME_MODE_DRAW_ONE).line.empty());

    settings().gameMode = GAME_MODE_DRAW_ONE;
    layOut({{0, "6H* 7H"},
            {1, "KD QS JD TS 9D"},
            {2, "KS QH JS TH 9S 8H"},
            {7, suitFrom('S', 1, 8)},
            {8, suitFrom('C', 1, 13)},
            {9, suitFrom('D', 1, 7)},
            {10, suitFrom('H', 1, 5)},
            {12, "8D 9H TD JH QD KH"}});
    const SolverAnswer answer = KlondikeSolver::solve(model.listPile, GAME_MODE_DRAW_ONE);
    EXPECT_TRUE(takesCardFromFoundation(answer.line));
    // The stock must be drawn, and turned, to reach the cards it holds.
    EXPECT_TRUE(std::any_of(answer.line.begin(), answer.line.end(),
                            [](const MoveKlondike& move) { return move.fromPile == PILE_STOCK; }));
}

// The search sees a run on one of its two parents as lying on either: the
// Five of hearts can go up only once the Four of clubs on it has moved onto
// the Five of diamonds, a move that changes nothing the search's key sees,
// and the line must spell it out right before the Five goes up.
TEST_F(SolverPositionsTest, LinesShiftARunToItsTwinParentBeforeTheCardUnderItGoesUp) {
    settings().gameMode = GAME_MODE_DRAW_THREE;
    layOut(fiveOfHeartsUnderTheFourOfClubs());
    const SolverAnswer answer = KlondikeSolver::solve(model.listPile, GAME_MODE_DRAW_THREE);
    ASSERT_EQ(answer.result, SolveResult::Winnable);
    expectLineWins(model, answer.line);
    const auto fiveUp = std::find_if(answer.line.begin(), answer.line.end(), [](const MoveKlondike& move) {
        return move.card.cardId == rules_test::cardIdOf("5H");
    });
    ASSERT_NE(fiveUp, answer.line.begin());
    EXPECT_EQ(fiveUp[-1], rules_test::moveOf(0, 1, "4C", true));
}

// In draw one any stock card can be had whenever it is wanted, so a line
// lays one on a column only for the move that needs it there: here the Five
// of hearts can turn the King of spades only onto a Six of clubs laid for it,
// from a King of hearts down, all from the stock, into the empty column.
TEST_F(SolverPositionsTest, LinesInDrawOneLayStockCardsOnlyForTheMoveThatNeedsThem) {
    settings().gameMode = GAME_MODE_DRAW_ONE;
    layOut(fiveOfHeartsUnderTheFourOfClubs());
    const SolverAnswer answer = KlondikeSolver::solve(model.listPile, GAME_MODE_DRAW_ONE);
    ASSERT_EQ(answer.result, SolveResult::Winnable);
    expectLineWins(model, answer.line);
    int laid = 0;
    for (auto move = answer.line.begin(); move != answer.line.end(); ++move) {
        if (move->fromPile != PILE_WASTE || !isTableauPile(move->toPile)) continue;
        ++laid;
        const auto next = std::find_if(move + 1, answer.line.end(), [](const MoveKlondike& later) {
            return later.fromPile != PILE_STOCK && later.toPile != PILE_STOCK;
        });
        ASSERT_NE(next, answer.line.end());
        EXPECT_EQ(next->toPile, move->toPile) << "card " << move->card.cardId << " laid for nothing";
    }
    EXPECT_EQ(laid, 8);  // the King of hearts down to the Six of clubs
}

TEST_F(SolverPositionsTest, TablesTheGameCannotReachAreRefused) {
    const CardList deck = seededDeck(5);
    struct Case {
        const char* name;
        void (*spoil)(std::vector<CardList>&);
        int gameMode;
    };
    const Case cases[] = {
        {"a card twice", [](std::vector<CardList>& piles) { piles[PILE_STOCK][0] = piles[PILE_STOCK][1]; },
         GAME_MODE_DRAW_ONE},
        {"a card missing", [](std::vector<CardList>& piles) { piles[PILE_STOCK].pop_back(); }, GAME_MODE_DRAW_ONE},
        {"a pile missing", [](std::vector<CardList>& piles) { piles.pop_back(); }, GAME_MODE_DRAW_ONE},
        {"an id out of range", [](std::vector<CardList>& piles) { piles[PILE_STOCK][3].cardId = 52; },
         GAME_MODE_DRAW_ONE},
        {"a hidden card on top of a column", [](std::vector<CardList>& piles) { piles[4].back().isUp = false; },
         GAME_MODE_DRAW_THREE},
        {"a face-up card under a hidden one", [](std::vector<CardList>& piles) { piles[5][1].isUp = true; },
         GAME_MODE_DRAW_THREE},
        {"a run that does not alternate",
         [](std::vector<CardList>& piles) {
             CardList& stock = piles[PILE_STOCK];
             const int top = piles[0].back().cardId;
             const auto misfit = std::find_if(stock.begin(), stock.end(), [top](const CardDataKlondike& card) {
                 return !(card.cardId / 4 + 1 == top / 4 && (card.cardId % 4 > 1) != (top % 4 > 1));
             });
             piles[0].push_back({misfit->cardId, true});
             stock.erase(misfit);
         },
         GAME_MODE_DRAW_ONE},
        {"a foundation out of order",
         [](std::vector<CardList>& piles) {
             for (CardList& pile : piles) {
                 std::erase_if(pile,
                               [](const CardDataKlondike& card) { return card.cardId == rules_test::cardIdOf("2S"); });
             }
             piles[PILE_FOUNDATION_FIRST] = {{rules_test::cardIdOf("2S"), true}};
         },
         GAME_MODE_DRAW_ONE},
        {"a face-down waste card",
         [](std::vector<CardList>& piles) {
             piles[PILE_WASTE].push_back(piles[PILE_STOCK].back());
             piles[PILE_STOCK].pop_back();
         },
         GAME_MODE_DRAW_ONE},
        {"more than a stock can hold",
         [](std::vector<CardList>& piles) {
             for (int pile = 1; pile <= PILE_TABLEAU_LAST; ++pile) {
                 piles[PILE_STOCK].insert(piles[PILE_STOCK].end(), piles[pile].begin(), piles[pile].end());
                 piles[pile].clear();
             }
         },
         GAME_MODE_DRAW_ONE},
        {"an unknown draw mode", [](std::vector<CardList>&) {}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        model.DoDealCard(deck);
        std::vector<CardList> piles = model.listPile;
        c.spoil(piles);
        const SolverAnswer answer = KlondikeSolver::solve(piles, c.gameMode);
        EXPECT_EQ(answer.result, SolveResult::InvalidPosition);
        EXPECT_TRUE(answer.line.empty());
        EXPECT_TRUE(KlondikeSolver::legalMoves(piles, c.gameMode).empty());
    }
}

TEST_F(SolverPositionsTest, BudgetsLeaveTheAnswerOpen) {
    // A deal that takes some search to win in draw-three.
    model.DoDealCard(seededDeck(3));
    settings().gameMode = GAME_MODE_DRAW_THREE;
    const SolverAnswer full = KlondikeSolver::solve(model.listPile, GAME_MODE_DRAW_THREE);
    ASSERT_EQ(full.result, SolveResult::Winnable);
    expectLineWins(model, full.line);

    for (const SolverLimits limits : {SolverLimits{1, 60.0}, SolverLimits{100'000'000, 0.0}}) {
        const SolverAnswer cut = KlondikeSolver::solve(model.listPile, GAME_MODE_DRAW_THREE, limits);
        EXPECT_EQ(cut.result, SolveResult::Undecided);
        EXPECT_TRUE(cut.line.empty());
    }
}

// Draw-three deals once called lost: the search made a move up only together
// with a use of what it left, but a card on its foundation may be needed
// there by a later card of its suit (seed 7871 was called lost after four
// positions).
TEST_F(SolverPositionsTest, DealsOnceCalledLostAreWon) {
    settings().gameMode = GAME_MODE_DRAW_THREE;
    // 1349 is the deal a key blind to the grouping of face-up cards called
    // lost while the moves still depended on that grouping.
    for (const unsigned seed : {3372u, 5231u, 5827u, 7871u, 9323u, 15157u, 18711u, 1349u}) {
        SCOPED_TRACE(seed);
        model.DoDealCard(seededDeck(seed));
        const SolverAnswer answer = KlondikeSolver::solve(model.listPile, GAME_MODE_DRAW_THREE, {5'000'000, 600.0});
        ASSERT_EQ(answer.result, SolveResult::Winnable);
        expectLineWins(model, answer.line);
    }
}

// In draw one a table is left out when one seen with the same hidden cards
// and foundations holds more in stock; these deals are won only through
// tables that hold more, and are lost to a search that keeps it the other
// way round.
TEST_F(SolverPositionsTest, DrawOneLeavesOutOnlyTablesWhoseStockHoldsLess) {
    settings().gameMode = GAME_MODE_DRAW_ONE;
    for (const unsigned seed : {166u, 514u, 679u, 743u, 794u, 1267u}) {
        SCOPED_TRACE(seed);
        model.DoDealCard(seededDeck(seed));
        const SolverAnswer answer = KlondikeSolver::solve(model.listPile, GAME_MODE_DRAW_ONE, {5'000'000, 600.0});
        ASSERT_EQ(answer.result, SolveResult::Winnable);
        expectLineWins(model, answer.line);
    }
}

// Deal 310 is lost in draw three: every table the search reaches is searched
// to the end (some 600,000 positions in draw three alone; the search of the
// same deal in draw one it takes turns with shows it in about 120,000).
TEST_F(SolverPositionsTest, HardDealsAreProvedLost) {
    model.DoDealCard(seededDeck(310));
    const SolverLimits limits{2'000'000, 600.0};
    const SolverAnswer answer = KlondikeSolver::solve(model.listPile, GAME_MODE_DRAW_THREE, limits);
    EXPECT_EQ(answer.result, SolveResult::Unwinnable);
    EXPECT_TRUE(answer.line.empty());
}

TEST_F(SolverPositionsTest, SolvesOnWorkerThreadsAsOnOne) {
    std::vector<std::vector<CardList>> tables;
    for (unsigned seed = 1; seed <= 4; ++seed) {
        model.DoDealCard(seededDeck(seed));
        tables.push_back(model.listPile);
    }
    std::vector<SolverAnswer> alone, together(tables.size());
    for (const auto& table : tables) alone.push_back(KlondikeSolver::solve(table, GAME_MODE_DRAW_THREE, {20000, 30.0}));
    std::vector<std::thread> workers;
    for (std::size_t i = 0; i < tables.size(); ++i) {
        workers.emplace_back([&, i] {
            together[i] = KlondikeSolver::solve(tables[i], GAME_MODE_DRAW_THREE, {20000, 30.0});
        });
    }
    for (std::thread& worker : workers) worker.join();
    for (std::size_t i = 0; i < tables.size(); ++i) {
        EXPECT_EQ(together[i].result, alone[i].result) << i;
        EXPECT_EQ(together[i].line, alone[i].line) << i;
    }
}

}  // namespace
}  // namespace solver_test
