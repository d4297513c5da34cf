#include "game/persistence/SavedGameCheck.h"

#include <algorithm>
#include <array>
#include <vector>

#include "game/rules/HelperKlondike.h"
#include "game/rules/KlondikeManager.h"

namespace saved_game_check {
namespace {

bool validCardId(int id) {
    return id >= 0 && id < NUM_CARDS;
}

// Every one of the 52 ids exactly once.
bool isWholeDeck(const CardList& cards) {
    if (cards.size() != static_cast<size_t>(NUM_CARDS)) return false;
    std::array<bool, NUM_CARDS> seen{};
    for (const CardDataKlondike& card : cards) {
        if (!validCardId(card.cardId) || seen[card.cardId]) return false;
        seen[card.cardId] = true;
    }
    return true;
}

// The pairs of piles a move of the rules can record.
bool isKnownMove(const MoveKlondike& move) {
    const int from = move.fromPile;
    const int to = move.toPile;
    if (from < 0 || from >= NUM_PILES || to < 0 || to >= NUM_PILES || !validCardId(move.card.cardId)) return false;
    if (isTableauPile(from)) return (isTableauPile(to) && to != from) || isFoundationPile(to);
    if (isFoundationPile(from)) return isTableauPile(to) || (isFoundationPile(to) && to != from);
    if (from == PILE_WASTE) return isTableauPile(to) || isFoundationPile(to) || to == PILE_STOCK;
    return from == PILE_STOCK && to == PILE_WASTE;
}

// What play can leave on the table: foundations built up by suit from the Ace,
// the waste face up, the stock face down, and each column a face-down stack
// under a face-up run of alternating colours.
bool pilesHaveLegalShapes(const std::vector<CardList>& piles) {
    const HelperKlondike* helper = HelperKlondike::getInstance();
    for (int p = 0; p < NUM_PILES; ++p) {
        const CardList& pile = piles[p];
        if (isFoundationPile(p)) {
            for (size_t k = 0; k < pile.size(); ++k) {
                if (!pile[k].isUp || helper->getValueFromCardId(pile[k].cardId) != static_cast<int>(k) ||
                    helper->getTypeFromCardId(pile[k].cardId) != helper->getTypeFromCardId(pile[0].cardId))
                    return false;
            }
        } else if (p == PILE_WASTE || p == PILE_STOCK) {
            const bool wantUp = p == PILE_WASTE;
            if (!std::all_of(pile.begin(), pile.end(), [&](const CardDataKlondike& c) { return c.isUp == wantUp; }))
                return false;
        } else {
            size_t k = 0;
            while (k < pile.size() && !pile[k].isUp) ++k;
            for (size_t i = k; i + 1 < pile.size(); ++i) {
                const int lower = pile[i].cardId;
                const int upper = pile[i + 1].cardId;
                if (!pile[i + 1].isUp || helper->getValueFromCardId(lower) != helper->getValueFromCardId(upper) + 1 ||
                    helper->getColorFromCardId(lower) == helper->getColorFromCardId(upper))
                    return false;
            }
        }
    }
    return true;
}

int countFaceUpOnTable(const std::vector<CardList>& piles) {
    int count = 0;
    for (int p = PILE_TABLEAU_FIRST; p <= PILE_FOUNDATION_LAST; ++p)
        count += static_cast<int>(
            std::count_if(piles[p].begin(), piles[p].end(), [](const CardDataKlondike& c) { return c.isUp; }));
    return count;
}

bool topIs(const CardList& pile, int cardId) {
    return !pile.empty() && pile.back().cardId == cardId;
}

bool contains(const CardList& pile, int cardId) {
    return std::any_of(pile.begin(), pile.end(), [&](const CardDataKlondike& c) { return c.cardId == cardId; });
}

// Whether undoing `move` now finds the table as that move left it.
bool canUndo(const KlondikeManager& model, const MoveKlondike& move) {
    const std::vector<CardList>& piles = model.listPile;
    const int id = move.card.cardId;
    const CardList& from = piles[move.fromPile];
    const CardList& to = piles[move.toPile];
    if (move.fromPile == PILE_STOCK) return contains(to, id);
    if (move.toPile == PILE_STOCK) return from.empty() && !to.empty() && to.front().cardId == id;
    if (isTableauPile(move.fromPile) && !move.isUpLast && from.empty()) return false;
    if (isTableauPile(move.fromPile) && isTableauPile(move.toPile)) return contains(to, id);
    return topIs(to, id);
}

KlondikeManager dealOf(const KlondikeManager& saved) {
    KlondikeManager dealt;
    dealt.DoDealCard(saved.listCardReplay);
    return dealt;
}

// Unwinds the whole history on a scratch model through the rules' own undo and
// asks that it ends exactly at the deal of the replay list: then every record is
// one the game made, in that order, from that deal, and the player's undo works.
bool historyLeadsBackToDeal(const KlondikeManager& saved) {
    KlondikeManager scratch;
    scratch.listPile = saved.listPile;
    scratch.listMoveUndo = saved.listMoveUndo;
    scratch.numOfCardIsUp = saved.numOfCardIsUp;
    while (!scratch.listMoveUndo.empty()) {
        const MoveKlondike move = scratch.listMoveUndo.back();
        if (!canUndo(scratch, move)) return false;
        if (scratch.undoLastMove().kind == MOVE_NONE) return false;
    }
    return scratch.listPile == dealOf(saved).listPile;
}

// Face-down cards never move and only the top one of a column turns up, so a
// column's face-down cards are the bottom of that column as dealt.
bool faceDownCardsAreWhereTheDealPutThem(const std::vector<CardList>& piles, const std::vector<CardList>& dealt) {
    for (int c = PILE_TABLEAU_FIRST; c <= PILE_TABLEAU_LAST; ++c) {
        const CardList& column = piles[c];
        if (!column.empty() && !column.back().isUp) return false;
        for (size_t k = 0; k < column.size() && !column[k].isUp; ++k)
            if (k >= dealt[c].size() || dealt[c][k].isUp || dealt[c][k].cardId != column[k].cardId) return false;
    }
    return true;
}

// Drawing and turning keep "stock then waste" (each as stored) in the order the
// deal gave the stock; playing the waste's top card only leaves one out.
bool stockAndWasteKeepTheDealtOrder(const std::vector<CardList>& piles, const CardList& dealtStock) {
    size_t at = 0;
    for (const int p : {PILE_STOCK, PILE_WASTE}) {
        for (const CardDataKlondike& card : piles[p]) {
            while (at < dealtStock.size() && dealtStock[at].cardId != card.cardId) ++at;
            if (at == dealtStock.size()) return false;
            ++at;
        }
    }
    return true;
}

bool reachableWithoutHistory(const KlondikeManager& saved) {
    const KlondikeManager dealt = dealOf(saved);
    return faceDownCardsAreWhereTheDealPutThem(saved.listPile, dealt.listPile) &&
           stockAndWasteKeepTheDealtOrder(saved.listPile, dealt.listPile[PILE_STOCK]);
}

}  // namespace

int faceUpOnTable(const KlondikeManager& model) {
    return model.listPile.size() == static_cast<size_t>(NUM_PILES) ? countFaceUpOnTable(model.listPile) : -1;
}

bool isSound(const KlondikeManager& model, int numOfCardIsUp, bool haveHistory) {
    if (model.listPile.size() != static_cast<size_t>(NUM_PILES) || !isWholeDeck(model.listCardReplay)) return false;
    CardList table;
    for (const CardList& pile : model.listPile) table.insert(table.end(), pile.begin(), pile.end());
    if (!isWholeDeck(table) || !pilesHaveLegalShapes(model.listPile)) return false;
    if (countFaceUpOnTable(model.listPile) != numOfCardIsUp) return false;
    if (!std::all_of(model.listMoveUndo.begin(), model.listMoveUndo.end(), isKnownMove)) return false;
    if (haveHistory && !model.listMoveUndo.empty()) return historyLeadsBackToDeal(model);
    return reachableWithoutHistory(model);
}

}  // namespace saved_game_check
