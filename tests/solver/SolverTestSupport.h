#pragma once

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <tuple>
#include <vector>

#include "game/rules/KlondikeManager.h"
#include "game/rules/KlondikeSolver.h"

namespace solver_test {

using MoveTriple = std::tuple<int, int, int>;  // from, to, card id

// Every move the model's checks allow, as the table offers them: every
// face-up column card that heads a valid run, the top cards of the
// foundations and of the waste, a draw while the stock holds cards and a
// turn once it is empty and the waste is not.
inline std::vector<MoveKlondike> modelMoves(const KlondikeManager& m) {
    std::vector<MoveKlondike> moves;
    for (int column = PILE_TABLEAU_FIRST; column <= PILE_TABLEAU_LAST; ++column) {
        const CardList& pile = m.listPile[column];
        for (std::size_t i = 0; i < pile.size(); ++i) {
            const CardDataKlondike card = pile[i];
            if (!card.isUp || !m.checkListDragingCardInTableIsValidMove(column, card)) continue;
            for (int to = PILE_TABLEAU_FIRST; to <= PILE_TABLEAU_LAST; ++to) {
                if (m.checkMoveCardFromTableauToTableau(column, to, card)) moves.push_back({column, to, card, false});
            }
            for (int to = PILE_FOUNDATION_FIRST; to <= PILE_FOUNDATION_LAST; ++to) {
                if (m.checkMoveCardFromTableToFoundation(column, to, card)) moves.push_back({column, to, card, false});
            }
        }
    }
    for (int f = PILE_FOUNDATION_FIRST; f <= PILE_FOUNDATION_LAST; ++f) {
        if (m.listPile[f].empty()) continue;
        const CardDataKlondike card = m.listPile[f].back();
        for (int to = PILE_TABLEAU_FIRST; to <= PILE_TABLEAU_LAST; ++to) {
            if (m.checkMoveCardFromFoundationToTable(f, to, card)) moves.push_back({f, to, card, false});
        }
        for (int to = PILE_FOUNDATION_FIRST; to <= PILE_FOUNDATION_LAST; ++to) {
            if (m.checkMoveCardFromFoundationToFoundation(f, to, card)) moves.push_back({f, to, card, false});
        }
    }
    const CardList& waste = m.listPile[PILE_WASTE];
    const CardList& stock = m.listPile[PILE_STOCK];
    if (!waste.empty()) {
        const CardDataKlondike top = waste.front();
        for (int to = PILE_TABLEAU_FIRST; to <= PILE_TABLEAU_LAST; ++to) {
            if (m.checkMoveCardFromWasteToTable(to, top)) moves.push_back({PILE_WASTE, to, top, false});
        }
        for (int to = PILE_FOUNDATION_FIRST; to <= PILE_FOUNDATION_LAST; ++to) {
            if (m.checkMoveCardFromWasteToFoundation(to, top)) moves.push_back({PILE_WASTE, to, top, false});
        }
    }
    if (!stock.empty())
        moves.push_back({PILE_STOCK, PILE_WASTE, {stock.back().cardId, false}, false});
    else if (!waste.empty())
        moves.push_back({PILE_WASTE, PILE_STOCK, waste.front(), false});
    return moves;
}

inline std::set<MoveTriple> triplesOf(const std::vector<MoveKlondike>& moves) {
    std::set<MoveTriple> triples;
    for (const MoveKlondike& move : moves) triples.insert({move.fromPile, move.toPile, move.card.cardId});
    return triples;
}

inline int indexOf(const CardList& pile, int cardId) {
    for (std::size_t i = 0; i < pile.size(); ++i) {
        if (pile[i].cardId == cardId) return static_cast<int>(i);
    }
    return -1;
}

// Plays one move of a line the way the table does: the model's check first,
// then its do operation, then the turn-up of a column card left face down.
// False, with nothing played, when the model refuses the move.
inline bool playAsTable(KlondikeManager& m, const MoveKlondike& move) {
    const int from = move.fromPile, to = move.toPile, id = move.card.cardId;
    if (from == PILE_STOCK && to == PILE_WASTE) {
        const CardList& stock = m.listPile[PILE_STOCK];
        if (stock.empty() || stock.back().cardId != id) return false;
        m.doMoveCardFromStockToWaste(move.card, false);
        return true;
    }
    if (from == PILE_WASTE && to == PILE_STOCK) {
        if (!m.listPile[PILE_STOCK].empty() || m.listPile[PILE_WASTE].empty()) return false;
        m.DoTurnStock();
        return true;
    }
    if (from == PILE_WASTE) {
        const CardList& waste = m.listPile[PILE_WASTE];
        if (waste.empty() || waste.front().cardId != id) return false;
        const CardDataKlondike card = waste.front();
        if (isTableauPile(to) && m.checkMoveCardFromWasteToTable(to, card)) {
            m.doMoveCardFromWasteToTable(to, id, false);
            return true;
        }
        if (isFoundationPile(to) && m.checkMoveCardFromWasteToFoundation(to, card)) {
            m.doMoveCardFromWasteToFoundation(to, id, false);
            return true;
        }
        return false;
    }
    if (isFoundationPile(from)) {
        const CardList& pile = m.listPile[from];
        if (pile.empty() || pile.back().cardId != id) return false;
        if (isTableauPile(to) && m.checkMoveCardFromFoundationToTable(from, to, pile.back())) {
            m.doMoveCardFromFoundationToTable(from, to, id, false);
            return true;
        }
        if (isFoundationPile(to) && m.checkMoveCardFromFoundationToFoundation(from, to, pile.back())) {
            m.doMoveCardFromFoundationToFoundation(from, to, id, false);
            return true;
        }
        return false;
    }
    if (!isTableauPile(from)) return false;
    const int index = indexOf(m.listPile[from], id);
    if (index < 0) return false;
    const CardDataKlondike card = m.listPile[from][index];
    if (isTableauPile(to) && m.checkListDragingCardInTableIsValidMove(from, card) &&
        m.checkMoveCardFromTableauToTableau(from, to, card)) {
        m.doMoveCardFromTableToTable(from, to, id, false);
    } else if (isFoundationPile(to) && m.checkMoveCardFromTableToFoundation(from, to, card)) {
        m.doMoveCardFromTableToFoundation(from, to, id, false);
    } else {
        return false;
    }
    m.doUpCardLeftFromPile(from, to);
    return true;
}

// Replays a line on a copy of the model the way the table plays moves, and
// expects a won game whose undo history holds exactly the line.
inline void expectLineWins(const KlondikeManager& start, const std::vector<MoveKlondike>& line) {
    KlondikeManager m = start;
    const std::size_t before = m.listMoveUndo.size();
    for (std::size_t i = 0; i < line.size(); ++i) {
        ASSERT_TRUE(playAsTable(m, line[i])) << "move " << i << " refused: " << ::testing::PrintToString(line[i]);
    }
    EXPECT_TRUE(m.checkGameComplete());
    const std::vector<MoveKlondike> recorded(m.listMoveUndo.begin() + static_cast<std::ptrdiff_t>(before),
                                             m.listMoveUndo.end());
    EXPECT_EQ(recorded, line);
}

// The deck of a new game shuffled by a seeded generator, as the benchmark
// deals it.
inline CardList seededDeck(unsigned seed) {
    KlondikeManager model;
    CardList deck = model.listCardDeck;
    std::mt19937 generator(seed);
    KlondikeManager::shuffleDeck(deck, generator);
    return deck;
}

}  // namespace solver_test
