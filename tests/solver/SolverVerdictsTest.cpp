#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/rules/RulesFixture.h"
#include "tests/solver/SolverTestSupport.h"

namespace solver_test {
namespace {

using SolverVerdictsTest = rules_test::RulesTest;

// Lines "seed won|lost"; # starts a comment.
std::vector<std::pair<unsigned, bool>> readVerdicts(const std::string& path) {
    std::vector<std::pair<unsigned, bool>> verdicts;
    std::ifstream file(path);
    std::string line;
    while (std::getline(file, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        unsigned seed = 0;
        std::string verdict;
        if (fields >> seed >> verdict && (verdict == "won" || verdict == "lost"))
            verdicts.push_back({seed, verdict == "won"});
    }
    return verdicts;
}

// No answer of ours may contradict an independent solver that searched each
// of these deals to the end; the budget leaves a few undecided, which
// contradicts nothing.
TEST_F(SolverVerdictsTest, NoAnswerContradictsAnExhaustiveSearch) {
    const auto verdicts = readVerdicts(QD_SOLVER_VERDICTS);
    ASSERT_EQ(verdicts.size(), 100u) << "fixture " << QD_SOLVER_VERDICTS;
    settings().gameMode = GAME_MODE_DRAW_THREE;
    int decided = 0;
    for (const auto& [seed, won] : verdicts) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        model.DoDealCard(seededDeck(seed));
        const SolverAnswer answer = KlondikeSolver::solve(model.listPile, GAME_MODE_DRAW_THREE, {100'000, 600.0});
        if (answer.result == SolveResult::Undecided) continue;
        ++decided;
        EXPECT_EQ(answer.result, won ? SolveResult::Winnable : SolveResult::Unwinnable);
        if (answer.result == SolveResult::Winnable) expectLineWins(model, answer.line);
    }
    EXPECT_GE(decided, 90);
}

}  // namespace
}  // namespace solver_test
