#include <gtest/gtest.h>

#include <cstdlib>
#include <random>

#include "tests/rules/RulesFixture.h"
#include "tests/solver/SolverTestSupport.h"

namespace solver_test {
namespace {

using SolverMovesTest = rules_test::RulesTest;

// Each move the solver lists is accepted by the model and recorded exactly
// as the solver spells it; together with the comparison of the two sets
// this pins the solver's rules to the model's.
void expectMovesAsTheModelRecordsThem(const KlondikeManager& m, const std::vector<MoveKlondike>& moves) {
    for (const MoveKlondike& move : moves) {
        KlondikeManager copy = m;
        ASSERT_TRUE(playAsTable(copy, move)) << ::testing::PrintToString(move);
        EXPECT_EQ(copy.listMoveUndo.back(), move);
    }
}

// QD_SOLVER_GAMES=<n> plays n games instead of the quick default.
unsigned gamesToPlay() {
    const char* games = std::getenv("QD_SOLVER_GAMES");
    const unsigned long count = games ? std::strtoul(games, nullptr, 10) : 0;
    return count > 0 ? static_cast<unsigned>(count) : 16u;
}

// Random legal play from seeded deals, in both draw modes, reaches all kinds
// of tables: runs split and joined, cards back from the foundations, Aces
// changing foundations, a stock turned many times.
TEST_F(SolverMovesTest, LegalMovesAreTheModelsAndFoundLinesWinThroughTheModel) {
    int solved = 0, won = 0;
    for (unsigned seed = 1; seed <= gamesToPlay(); ++seed) {
        SCOPED_TRACE(seed);
        const int mode = seed % 2 ? GAME_MODE_DRAW_ONE : GAME_MODE_DRAW_THREE;
        settings().gameMode = mode;
        KlondikeManager m;
        m.DoDealCard(seededDeck(seed));
        std::mt19937 random(seed * 7919u);
        for (int step = 0; step < 150; ++step) {
            SCOPED_TRACE(step);
            const std::vector<MoveKlondike> expected = modelMoves(m);
            const std::vector<MoveKlondike> listed = KlondikeSolver::legalMoves(m.listPile, mode);
            ASSERT_EQ(triplesOf(listed), triplesOf(expected));
            expectMovesAsTheModelRecordsThem(m, listed);
            if (step % 50 == 0) {
                const SolverAnswer answer = KlondikeSolver::solve(m.listPile, mode, {4000, 5.0});
                ++solved;
                if (answer.result == SolveResult::Winnable) {
                    ++won;
                    expectLineWins(m, answer.line);
                }
            }
            if (::testing::Test::HasFatalFailure() || expected.empty()) return;
            ASSERT_TRUE(playAsTable(m, expected[random() % expected.size()]));
        }
    }
    // Most of these tables can still be won; a solver that found no line
    // would leave the replay above untested.
    EXPECT_GE(won, solved / 4) << won << " of " << solved;
}

}  // namespace
}  // namespace solver_test
