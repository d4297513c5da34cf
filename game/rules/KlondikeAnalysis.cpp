/*
 * Answers whether a game can still be won by handing table positions to KlondikeSolver. The undo
 * history is unwound into a list of positions, newest first, and analyse solves them in that order
 * until one proves winnable; its index is the number of undos to report. The same solver also
 * tries freshly shuffled decks.
 */
#include "game/rules/KlondikeAnalysis.h"

#include <chrono>

#include "game/rules/KlondikeSolver.h"

namespace winnability {

std::vector<std::vector<CardList>> positionsBackToTheDeal(const KlondikeManager& model) {
    std::vector<std::vector<CardList>> out{model.listPile};
    // Unwinding a copy leaves the piles and history of the player's game as they are.
    KlondikeManager scratch = model;
    while (!scratch.listMoveUndo.empty()) {
        // A refused record stays in the history, so without this break the loop would never end.
        // The last position gathered is then not the deal.
        if (scratch.undoLastMove().kind == MOVE_NONE) break;
        out.push_back(scratch.listPile);
    }
    return out;
}

Verdict analyse(const std::vector<std::vector<CardList>>& positions, int gameMode, double seconds) {
    auto start = std::chrono::steady_clock::now();
    for (size_t k = 0; k < positions.size(); ++k) {
        double used = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (used >= seconds) return {Verdict::Kind::NoAnswer, 0};
        // The time limit covers all positions together: with 3.0 seconds allowed and 1.2 used,
        // this solve gets 1.8.
        SolverAnswer a = KlondikeSolver::solve(positions[k], gameMode, {20'000'000, seconds - used});
        if (a.result == SolveResult::Winnable)
            return {k == 0 ? Verdict::Kind::StillWinnable : Verdict::Kind::WinnableAfterUndos, static_cast<int>(k)};
        // An undecided position ends the search: going on could overstate the undos needed, or
        // call the game lost without proof.
        if (a.result != SolveResult::Unwinnable) return {Verdict::Kind::NoAnswer, 0};
    }
    return {Verdict::Kind::NeverWinnable, 0};
}

bool isDealtPosition(const std::vector<CardList>& piles) {
    if (piles.size() != NUM_PILES) return false;
    for (int f = PILE_FOUNDATION_FIRST; f <= PILE_FOUNDATION_LAST; ++f)
        if (!piles[static_cast<size_t>(f)].empty()) return false;
    if (!piles[PILE_WASTE].empty()) return false;
    const CardList& stock = piles[PILE_STOCK];
    // The columns take 1 + 2 + ... + 7 = 28 cards, which leaves 24 face down here.
    if (stock.size() != NUM_CARDS - 28) return false;
    for (const CardDataKlondike& c : stock)
        if (c.isUp) return false;
    for (int t = PILE_TABLEAU_FIRST; t <= PILE_TABLEAU_LAST; ++t) {
        const CardList& column = piles[static_cast<size_t>(t)];
        if (column.size() != static_cast<size_t>(t - PILE_TABLEAU_FIRST + 1)) return false;
        for (size_t k = 0; k < column.size(); ++k)
            if (column[k].isUp != (k + 1 == column.size())) return false;
    }
    return true;
}

std::string message(const Verdict& v, bool fromTheDeal) {
    switch (v.kind) {
        case Verdict::Kind::StillWinnable:
            return "This game can still be won.";
        case Verdict::Kind::WinnableAfterUndos:
            return "This game can no longer be won. Undo " + std::to_string(v.undos) +
                   (v.undos == 1 ? " move" : " moves") + " to get back to a game that can be won.";
        case Verdict::Kind::NeverWinnable:
            // Every position back to the deal is lost, the deal too: no move of the
            // player's lost it, and the answer must not sound as if one had.
            if (fromTheDeal) return "This deal cannot be won: it was lost from the start, not by any move.";
            // Without the history back to the deal the moves that lost it are not known.
            return "This game cannot be won from here. The moves that lost it are not known: "
                   "the undo history does not reach back to the deal.";
        case Verdict::Kind::NoAnswer:
            break;
    }
    return "No answer in time.";
}

std::string describeMove(const MoveKlondike& m) {
    if (m.fromPile == PILE_STOCK && m.toPile == PILE_WASTE) return "draw";
    if (m.fromPile == PILE_WASTE && m.toPile == PILE_STOCK) return "turn the waste over";
    static const char* ranks[] = {"A", "2", "3", "4", "5", "6", "7", "8", "9", "10", "J", "Q", "K"};
    static const char* suits[] = {"\u2660", "\u2663", "\u2666", "\u2665"};
    auto pileName = [](int p) -> std::string {
        if (isTableauPile(p)) return "column " + std::to_string(p - PILE_TABLEAU_FIRST + 1);
        if (isFoundationPile(p)) return "foundation " + std::to_string(p - PILE_FOUNDATION_FIRST + 1);
        if (p == PILE_WASTE) return "the waste";
        return "the stock";
    };
    int id = m.card.cardId;
    // Id 26 gives 26 / 4 = 6, a 7, and 26 % 4 = 2, a diamond; an id outside the deck prints as a
    // question mark instead of indexing past the tables.
    std::string card = id >= 0 && id < NUM_CARDS ? std::string(ranks[id / 4]) + suits[id % 4] : "?";
    return card + " from " + pileName(m.fromPile) + " to " + pileName(m.toPile);
}

bool tryWinnableDeal(std::mt19937& rng, int gameMode, CardList& order) {
    // Starting from the unshuffled deck makes the deal depend on the generator's state alone, not
    // on what the caller left in order. It is overwritten even when the result is false.
    order = KlondikeManager().listCardDeck;
    KlondikeManager::shuffleDeck(order, rng);
    KlondikeManager scratch;
    scratch.DoDealCard(order);
    return KlondikeSolver::solve(scratch.listPile, gameMode, {2'000'000, kDealSolveSeconds}).result ==
           SolveResult::Winnable;
}

}  // namespace winnability
