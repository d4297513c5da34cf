/*
 * Turns card ids into value, suit and colour through one shared helper, and builds on those the
 * stacking rules for columns and foundations. It also sorts a pair of pile numbers into a move
 * kind, which the named checks, moves and undos compare with their own. Nothing here changes a
 * pile.
 */
#pragma once

#include <cstddef>

#include "game/rules/HelperKlondike.h"
#include "game/rules/KlondikeManager.h"

// What the model's files share of the cards and the piles: plain queries,
// not part of the model's interface.
namespace klondike_model {

constexpr int VALUE_ACE = 0;
constexpr int VALUE_KING = 12;

inline const HelperKlondike& cards() {
    // Looked up on the first call and kept, so the instance must outlive every later query.
    static const HelperKlondike* helper = HelperKlondike::getInstance();
    return *helper;
}

inline int valueOf(int id) {
    return cards().getValueFromCardId(id);
}
inline int suitOf(int id) {
    return cards().getTypeFromCardId(id);
}
inline int colorOf(int id) {
    return cards().getColorFromCardId(id);
}

inline bool isPile(int pile) {
    return pile >= 0 && pile < NUM_PILES;
}

// A card of value 5 goes on a 6 of the other colour. Neither card's isUp is looked at, so callers
// test that.
inline bool fitsOnColumnCard(CardDataKlondike card, CardDataKlondike below) {
    return colorOf(below.cardId) != colorOf(card.cardId) && valueOf(below.cardId) == valueOf(card.cardId) + 1;
}

inline bool fitsOnFoundationCard(CardDataKlondike card, CardDataKlondike below) {
    return suitOf(below.cardId) == suitOf(card.cardId) && valueOf(below.cardId) == valueOf(card.cardId) - 1;
}

// Callers rely on -1: moveOf then leaves the count at 0, which applyMove refuses.
inline int indexOfCard(const CardList& pile, int cardId) {
    for (std::size_t i = 0; i < pile.size(); ++i) {
        if (pile[i].cardId == cardId) return static_cast<int>(i);
    }
    return -1;
}

// The waste keeps its top card first.
inline bool wasteHasOnTop(const CardList& waste, int cardId) {
    return !waste.empty() && waste.front().cardId == cardId;
}

// Only the pile numbers count: 3 to 3 is still a column move, so callers must refuse equal piles.
inline int moveKindOf(int from, int to) {
    if (isTableauPile(from) && isTableauPile(to)) return MOVE_TABLEAU_TO_TABLEAU;
    if (isTableauPile(from) && isFoundationPile(to)) return MOVE_TABLEAU_TO_FOUNDATION;
    if (isFoundationPile(from) && isTableauPile(to)) return MOVE_FOUNDATION_TO_TABLEAU;
    if (from == PILE_WASTE && isTableauPile(to)) return MOVE_WASTE_TO_TABLEAU;
    if (from == PILE_WASTE && isFoundationPile(to)) return MOVE_WASTE_TO_FOUNDATION;
    if (from == PILE_STOCK && to == PILE_WASTE) return MOVE_STOCK_TO_WASTE;
    if (from == PILE_WASTE && to == PILE_STOCK) return MOVE_TURN_STOCK;
    if (isFoundationPile(from) && isFoundationPile(to)) return MOVE_FOUNDATION_TO_FOUNDATION;
    return MOVE_NONE;
}

inline bool isKindOf(const MoveKlondike& move, int kind) {
    return moveKindOf(move.fromPile, move.toPile) == kind;
}

}  // namespace klondike_model
