/*
 * Loads the saved game, passes its piles to the solver under a time and a state limit, and turns
 * the answer into printed text and an exit code.
 */
#include "app/desktop/SolveCommand.h"

#include <cstdio>

#include "game/persistence/SettingsKlondike.h"
#include "game/rules/KlondikeAnalysis.h"
#include "game/rules/KlondikeSolver.h"

namespace {
constexpr double kSolveSeconds = 30.0;
constexpr uint64_t kSolveStates = 50'000'000;
}  // namespace

int runSolveCommand() {
    SettingsKlondike* s = settingsKlondike();
    // Must come first: the resume flags, the game mode and the piles used below are read after it.
    s->loadData();
    if (!s->isGameResume || !s->isGameSaveOk) {
        std::printf("no saved game to solve\n");
        return 1;
    }
    KlondikeManager* model = KlondikeManager::getInstance();
    // The draw mode is part of the question, since the same piles can be winnable with one card
    // drawn and not with three.
    SolverAnswer a = KlondikeSolver::solve(model->listPile, s->gameMode, {kSolveStates, kSolveSeconds});
    switch (a.result) {
        case SolveResult::Winnable:
            std::printf("winnable in %zu moves (draw %s):\n", a.line.size(),
                        s->gameMode == GAME_MODE_DRAW_THREE ? "three" : "one");
            for (size_t i = 0; i < a.line.size(); ++i)
                std::printf("%4zu. %s\n", i + 1, winnability::describeMove(a.line[i]).c_str());
            return 0;
        case SolveResult::Unwinnable:
            std::printf("not winnable\n");
            return 1;
        case SolveResult::InvalidPosition:
            std::printf("the saved game is not a position the rules can reach\n");
            return 1;
        // Leaves the switch for the shared ending, which returns 3.
        case SolveResult::Undecided:
            break;
    }
    std::printf("undecided (no answer within %.0f s)\n", kSolveSeconds);
    return 3;
}
