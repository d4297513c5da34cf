#pragma once

#include <cstdint>
#include <vector>

#include "game/rules/KlondikeDefines.h"
#include "game/rules/KlondikeManager.h"

// How far one solve may go before it gives up and answers Undecided.
struct SolverLimits {
    uint64_t maxStates = 5'000'000;
    double maxSeconds = 10.0;
    // The best-first passes go first; tests turn them off so that the
    // depth-first search runs on tables small enough to check.
    bool bestFirstPasses = true;
};

enum class SolveResult {
    Winnable,
    // Every position reachable from the one given was searched: no win.
    Unwinnable,
    // A budget ran out first.
    Undecided,
    // The piles are not a table the game can reach (a card missing or twice,
    // a broken run or foundation, a hidden card on top of a column, more than
    // 24 cards in stock and waste) or the draw mode is unknown.
    InvalidPosition,
};

struct SolverAnswer {
    SolveResult result = SolveResult::Undecided;
    // For Winnable: the moves of a win, each as KlondikeManager records it in
    // its undo history when the table plays it (a draw as {12, 11, the stock's
    // top card face down}, a turn as {11, 12, the waste's top card}, a column
    // move with the isUpLast the model computes). Empty otherwise, and for a
    // table that is already won.
    std::vector<MoveKlondike> line;
    uint64_t statesVisited = 0;
    double seconds = 0.0;
};

// Decides whether a table can still be won, seeing every card, face-down ones
// included, under the model's rules: draw one or three as `gameMode` says,
// unlimited turns of the waste, runs between columns, Kings to empty columns
// and cards back from the foundations. Stateless and free of globals, so each
// worker thread can solve its own copy of a table.
class KlondikeSolver {
public:
    // `piles` as KlondikeManager::listPile holds them (13 piles, pile numbers
    // and orientation of the model).
    static SolverAnswer solve(const std::vector<CardList>& piles, int gameMode, SolverLimits limits = {});

    // Every single move the rules allow on this table, in the records of the
    // model's undo history (draw and turn as in SolverAnswer::line). Empty for
    // a table that solve() would refuse.
    static std::vector<MoveKlondike> legalMoves(const std::vector<CardList>& piles, int gameMode);
};
