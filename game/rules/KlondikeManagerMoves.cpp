// The one move path of the model between waste, columns and foundations, and
// the named checks, moves and undos that are it for one kind of move each.
#include <array>
#include <cstddef>

#include "game/rules/KlondikeManager.h"
#include "game/rules/KlondikeManagerDetail.h"

using namespace klondike_model;

namespace {

bool targetsColumn(int kind) {
    return kind == MOVE_TABLEAU_TO_TABLEAU || kind == MOVE_FOUNDATION_TO_TABLEAU || kind == MOVE_WASTE_TO_TABLEAU;
}

// The moves the piles can make between waste, columns and foundations: one
// card, or a run from one column to another.
bool isPileMove(int kind, int from, int to, int count) {
    if (from == to || count < 1) return false;
    switch (kind) {
        case MOVE_TABLEAU_TO_TABLEAU:
            return true;
        case MOVE_TABLEAU_TO_FOUNDATION:
        case MOVE_FOUNDATION_TO_TABLEAU:
        case MOVE_WASTE_TO_TABLEAU:
        case MOVE_WASTE_TO_FOUNDATION:
        case MOVE_FOUNDATION_TO_FOUNDATION:
            return count == 1;
        default:
            return false;
    }
}

// The order in which a tap tries the piles that may take its card.
constexpr std::array<int, 11> kFoundationsFirst{7, 8, 9, 10, 0, 1, 2, 3, 4, 5, 6};
constexpr std::array<int, 11> kColumnsFirst{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};

}  // namespace

bool KlondikeManager::acceptsOnColumn(int column, CardDataKlondike card) const {
    if (!isTableauPile(column) || !card.isUp) return false;
    const CardList& target = listPile[column];
    // A lone face-down card is not asked: the column rule only looks deeper.
    if (target.size() >= 2 && !target.back().isUp) return false;
    if (target.empty()) return valueOf(card.cardId) == VALUE_KING;
    return fitsOnColumnCard(card, target.back());
}

bool KlondikeManager::acceptsOnFoundation(int foundation, CardDataKlondike card) const {
    if (!isFoundationPile(foundation)) return false;
    const CardList& target = listPile[foundation];
    if (target.empty()) return valueOf(card.cardId) == VALUE_ACE;
    return fitsOnFoundationCard(card, target.back());
}

PileMoveKlondike KlondikeManager::moveOf(int from, int to, CardDataKlondike card) const {
    PileMoveKlondike move{from, to, card, 0};
    if (!isPile(from)) return move;
    const CardList& pile = listPile[from];
    if (from == PILE_WASTE) {
        move.count = wasteHasOnTop(pile, card.cardId) ? 1 : 0;
    } else if (const int index = indexOfCard(pile, card.cardId); index >= 0) {
        move.count = static_cast<int32_t>(pile.size()) - index;
    }
    return move;
}

// What the target accepts, and what may leave the source for a foundation: a
// column's top card alone, the waste's top card, and from one foundation to
// another only an Ace onto an empty one. A column asks nothing of the source
// but that it is another pile, nor where the card lies.
bool KlondikeManager::checkMove(const PileMoveKlondike& move) const {
    if (move.from == move.to) return false;
    if (isTableauPile(move.to)) return acceptsOnColumn(move.to, move.card);
    if (!move.card.isUp || !acceptsOnFoundation(move.to, move.card)) return false;
    if (isTableauPile(move.from)) return move.count == 1;
    if (isFoundationPile(move.from)) return listPile[move.to].empty();
    return move.from == PILE_WASTE;
}

// Moves the cards and records the move, without asking the rules. No undo
// replays a waste move forwards, so one asked as an undo changes nothing
// rather than counting a card face up that no record will take back.
bool KlondikeManager::applyMove(const PileMoveKlondike& move, bool isUndo) {
    if (!isPileMove(moveKindOf(move.from, move.to), move.from, move.to, move.count)) return false;
    if (isUndo && move.from == PILE_WASTE) return false;
    carry(move.from, move.to, move.count);
    // A card leaving the waste is counted face up wherever it goes.
    if (move.from == PILE_WASTE) ++numOfCardIsUp;
    if (!isUndo) saveMoveForUndo(move.from, move.to, {move.card.cardId, true});
    return true;
}

// The recorded card and every card above it go back on top of the source.
// A card the move turned up is turned down first, so that they rest on it as
// before.
bool KlondikeManager::undoMove(const MoveKlondike& record) {
    const int kind = moveKindOf(record.fromPile, record.toPile);
    const int count = moveOf(record.toPile, record.fromPile, record.card).count;
    if (!isPileMove(kind, record.fromPile, record.toPile, count)) return false;
    if (isTableauPile(record.fromPile) && !record.isUpLast) turnDownTopCard(record.fromPile);
    carry(record.toPile, record.fromPile, count);
    if (record.fromPile == PILE_WASTE) --numOfCardIsUp;
    return true;
}

// The top `count` cards of `from`, in their order, onto the top of `to`; the
// waste, which keeps its top first, only ever gives or takes one.
void KlondikeManager::carry(int from, int to, int count) {
    CardList& source = listPile[from];
    CardList& target = listPile[to];
    if (from == PILE_WASTE) {
        target.push_back(source.front());
        source.erase(source.begin());
    } else if (to == PILE_WASTE) {
        target.insert(target.begin(), source.back());
        source.pop_back();
    } else {
        target.insert(target.end(), source.end() - count, source.end());
        source.erase(source.end() - count, source.end());
    }
}

// A column's rule does not look at the source, so a named check for a
// column target holds only the target to its name.
bool KlondikeManager::checkMoveOfKind(int kind, int from, int to, CardDataKlondike card) const {
    const bool named = isTableauPile(to) ? targetsColumn(kind) : moveKindOf(from, to) == kind;
    return named && checkMove(moveOf(from, to, card));
}

bool KlondikeManager::checkMoveCardFromTableauToTableau(int from, int to, CardDataKlondike card) const {
    return checkMoveOfKind(MOVE_TABLEAU_TO_TABLEAU, from, to, card);
}

bool KlondikeManager::checkMoveCardFromFoundationToTable(int from, int to, CardDataKlondike card) const {
    return checkMoveOfKind(MOVE_FOUNDATION_TO_TABLEAU, from, to, card);
}

bool KlondikeManager::checkMoveCardFromWasteToTable(int to, CardDataKlondike card) const {
    return checkMoveOfKind(MOVE_WASTE_TO_TABLEAU, PILE_WASTE, to, card);
}

bool KlondikeManager::checkMoveCardFromTableToFoundation(int from, int to, CardDataKlondike card) const {
    return checkMoveOfKind(MOVE_TABLEAU_TO_FOUNDATION, from, to, card);
}

bool KlondikeManager::checkMoveCardFromWasteToFoundation(int to, CardDataKlondike card) const {
    return checkMoveOfKind(MOVE_WASTE_TO_FOUNDATION, PILE_WASTE, to, card);
}

bool KlondikeManager::checkMoveCardFromFoundationToFoundation(int from, int to, CardDataKlondike card) const {
    return checkMoveOfKind(MOVE_FOUNDATION_TO_FOUNDATION, from, to, card);
}

bool KlondikeManager::checkMoveCardFromStockToWaste(CardDataKlondike card) const {
    return true;
}

bool KlondikeManager::checkListDragingCardInTableIsValidMove(int column, CardDataKlondike card) const {
    if (!isPile(column)) return true;
    const CardList& pile = listPile[column];
    // Unsigned on purpose: an absent card (-1) and an empty column both count
    // as lying at or past the top, where any pick-up is allowed.
    const std::size_t start = static_cast<std::size_t>(indexOfCard(pile, card.cardId));
    if (start >= pile.size() - 1) return true;
    for (std::size_t i = start; i + 1 < pile.size(); ++i) {
        if (!fitsOnColumnCard(pile[i + 1], pile[i])) return false;
    }
    return true;
}

void KlondikeManager::applyMoveOfKind(int kind, int from, int to, int cardId, bool isUndo) {
    if (moveKindOf(from, to) == kind) applyMove(moveOf(from, to, {cardId, true}), isUndo);
}

void KlondikeManager::doMoveCardFromTableToTable(int from, int to, int cardId, bool isUndo) {
    applyMoveOfKind(MOVE_TABLEAU_TO_TABLEAU, from, to, cardId, isUndo);
}

void KlondikeManager::doMoveCardFromTableToFoundation(int from, int to, int cardId, bool isUndo) {
    applyMoveOfKind(MOVE_TABLEAU_TO_FOUNDATION, from, to, cardId, isUndo);
}

void KlondikeManager::doMoveCardFromFoundationToTable(int from, int to, int cardId, bool isUndo) {
    applyMoveOfKind(MOVE_FOUNDATION_TO_TABLEAU, from, to, cardId, isUndo);
}

void KlondikeManager::doMoveCardFromFoundationToFoundation(int from, int to, int cardId, bool isUndo) {
    applyMoveOfKind(MOVE_FOUNDATION_TO_FOUNDATION, from, to, cardId, isUndo);
}

void KlondikeManager::doMoveCardFromWasteToTable(int to, int cardId, bool isUndo) {
    applyMoveOfKind(MOVE_WASTE_TO_TABLEAU, PILE_WASTE, to, cardId, isUndo);
}

void KlondikeManager::doMoveCardFromWasteToFoundation(int to, int cardId, bool isUndo) {
    applyMoveOfKind(MOVE_WASTE_TO_FOUNDATION, PILE_WASTE, to, cardId, isUndo);
}

void KlondikeManager::saveMoveForUndo(int fromPile, int toPile, CardDataKlondike card) {
    bool isUpLast = false;
    if (isTableauPile(fromPile)) {
        const CardList& column = listPile[fromPile];
        isUpLast = column.empty() || column.back().isUp;
    }
    listMoveUndo.push_back({fromPile, toPile, card, isUpLast});
}

// Only a card the move really turned up is turned down, so that the count of
// face-up cards stays true even for a move whose turn-up never happened.
void KlondikeManager::turnDownTopCard(int column) {
    CardList& pile = listPile[column];
    if (pile.empty() || !pile.back().isUp) return;
    pile.back().isUp = false;
    --numOfCardIsUp;
}

bool KlondikeManager::undoMoveOfKind(int kind, const MoveKlondike& record) {
    return isKindOf(record, kind) && undoMove(record);
}

bool KlondikeManager::doUndoForMoveFromTableauToTableau(MoveKlondike move) {
    return undoMoveOfKind(MOVE_TABLEAU_TO_TABLEAU, move);
}

bool KlondikeManager::doUndoForMoveFromTableauToFoundation(MoveKlondike move) {
    return undoMoveOfKind(MOVE_TABLEAU_TO_FOUNDATION, move);
}

bool KlondikeManager::doUndoForMoveFromFoundationToTableau(MoveKlondike move) {
    return undoMoveOfKind(MOVE_FOUNDATION_TO_TABLEAU, move);
}

bool KlondikeManager::doUndoForMoveFromWasteToTableau(MoveKlondike move) {
    return undoMoveOfKind(MOVE_WASTE_TO_TABLEAU, move);
}

bool KlondikeManager::doUndoForMoveFromWasteToFoundation(MoveKlondike move) {
    return undoMoveOfKind(MOVE_WASTE_TO_FOUNDATION, move);
}

bool KlondikeManager::doUndoMoveFromFoundationToFoundation(MoveKlondike move) {
    return undoMoveOfKind(MOVE_FOUNDATION_TO_FOUNDATION, move);
}

// The first pile that takes the card: a foundation before a column, except
// for a foundation's card, which goes down to a column before it may change
// foundations.
int KlondikeManager::checkIsCanAutoMoveKlondike(int pile, CardDataKlondike card) const {
    if (!isTableauPile(pile) && !isFoundationPile(pile) && pile != PILE_WASTE) return -1;
    for (int target : isFoundationPile(pile) ? kColumnsFirst : kFoundationsFirst) {
        if (checkMove(moveOf(pile, target, card))) return target;
    }
    return -1;
}
