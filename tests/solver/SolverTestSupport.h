#pragma once

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <tuple>
#include <vector>

#include "game/rules/KlondikeManager.h"
#include "game/rules/KlondikeSolver.h"
#include "game/rules/PlayAsTable.h"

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
