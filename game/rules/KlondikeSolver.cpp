#include "game/rules/KlondikeSolver.h"

#include "game/rules/KlondikeSolverDetail.h"

// Reading the table, the passes of the search and the line of a win; the
// parts are in the KlondikeSolver*.cpp beside this file.

using namespace klondike_solver;

SolverAnswer KlondikeSolver::solve(const std::vector<CardList>& piles, int gameMode, SolverLimits limits) {
    const Clock::time_point start = Clock::now();
    SolverAnswer answer;
    Table table;
    if (!readTable(piles, gameMode, table)) {
        answer.result = SolveResult::InvalidPosition;
        return answer;
    }
    std::vector<Move> opening;
    Position root = table.position;
    playSafeCardsUp(root, table.deal, [&](Move move) {
        opening.push_back(move);
        apply(root, table.deal, move);
    });

    // Most wins turn up within some thousands of tables best first, by one
    // measure of progress or another, and deals that one measure leads astray
    // often fall to another within a few hundred: cards up alone, or stock
    // and waste alone (ties go to the newest table, so these run nearly depth
    // first). A best-first search's open list costs memory, so past these a
    // depth-first search starts afresh, which keeps only what it has seen.
    struct Pass {
        Weights weights;
        uint64_t states;
    };
    constexpr Pass kPasses[] = {{{6, 2, 1}, 20000}, {{0, 1, 0}, 10000}, {{0, 0, 1}, 10000}, {{1, 0, 0}, 30000}};
    std::vector<Move> line;
    for (const Pass& pass : kPasses) {
        if (!limits.bestFirstPasses) break;
        const SolverLimits some{
            std::min(pass.states, limits.maxStates - std::min(limits.maxStates, answer.statesVisited)),
            limits.maxSeconds - secondsSince(start)};
        Found first = searchBestFirst(table.deal, root, some, pass.weights);
        answer.result = first.result;
        answer.statesVisited += first.states;
        line = std::move(first.path);
        if (answer.result != SolveResult::Undecided) break;
    }
    if (answer.result == SolveResult::Undecided) {
        const SolverLimits rest{limits.maxStates - std::min(limits.maxStates, answer.statesVisited),
                                limits.maxSeconds - secondsSince(start)};
        Found full = searchDepthFirst(table.deal, root, rest);
        answer.result = full.result;
        answer.statesVisited += full.states;
        line = std::move(full.path);
    }
    if (answer.result == SolveResult::Winnable) answer.line = writeLine(table, opening, root, line);
    answer.seconds = secondsSince(start);
    return answer;
}

std::vector<MoveKlondike> KlondikeSolver::legalMoves(const std::vector<CardList>& piles, int gameMode) {
    std::vector<MoveKlondike> moves;
    Table table;
    if (!readTable(piles, gameMode, table)) return moves;
    const Position& p = table.position;
    const FoundationPiles& foundations = table.piles;
    auto freeFoundations = [&](int except) {
        std::vector<int> free;
        for (int pile = PILE_FOUNDATION_FIRST; pile <= PILE_FOUNDATION_LAST; ++pile) {
            if (pile != except && foundations.isFree(pile)) free.push_back(pile);
        }
        return free;
    };
    auto addToColumns = [&](int from, int card, bool isUpLast) {
        for (int to = PILE_TABLEAU_FIRST; to <= PILE_TABLEAU_LAST; ++to) {
            if (to != from && acceptsOnColumn(p.columns[to], card)) moves.push_back({from, to, {card, true}, isUpLast});
        }
    };
    auto addToFoundations = [&](int from, int card, bool isUpLast) {
        if (!fitsOnFoundation(p, card)) return;
        if (rankOf(card) > 0) {
            moves.push_back({from, foundations.pileOfSuit[suitOf(card)], {card, true}, isUpLast});
            return;
        }
        for (const int pile : freeFoundations(-1)) moves.push_back({from, pile, {card, true}, isUpLast});
    };

    for (int c = 0; c < kColumns; ++c) {
        const Column& column = p.columns[c];
        for (int j = 0; j < column.up; ++j) {
            const bool isUpLast = j > 0 || column.down == 0;
            addToColumns(c, column.cards[j], isUpLast);
            if (j == column.up - 1) addToFoundations(c, column.cards[j], isUpLast);
        }
    }
    const int wasteTop = wasteTopIndex(p);
    if (wasteTop >= 0) {
        addToColumns(PILE_WASTE, table.deal.talon[wasteTop], false);
        addToFoundations(PILE_WASTE, table.deal.talon[wasteTop], false);
    }
    for (int suit = 0; suit < kSuits; ++suit) {
        if (p.foundation[suit] == 0) continue;
        const int from = foundations.pileOfSuit[suit];
        const int card = cardOf(p.foundation[suit] - 1, suit);
        addToColumns(from, card, false);
        if (rankOf(card) == 0) {
            for (const int pile : freeFoundations(from)) moves.push_back({from, pile, {card, true}, false});
        }
    }
    const int stockTop = stockTopIndex(p);
    if (stockTop >= 0)
        moves.push_back({PILE_STOCK, PILE_WASTE, {table.deal.talon[stockTop], false}, false});
    else if (wasteTop >= 0)
        moves.push_back({PILE_WASTE, PILE_STOCK, {table.deal.talon[wasteTop], true}, false});
    return moves;
}
