/*
 * Sorts a move by its source pile and carries it out on the model. Each branch first makes sure
 * that the named card is where the move needs it, then asks the model's own check, and only then
 * changes the piles. A line that has drifted from the real table therefore stops at the first move
 * that no longer fits.
 */
#include "game/rules/PlayAsTable.h"

#include <algorithm>

bool playAsTable(KlondikeManager& m, const MoveKlondike& move) {
    const int from = move.fromPile, to = move.toPile, id = move.card.cardId;
    if (from == PILE_STOCK && to == PILE_WASTE) {
        const CardList& stock = m.listPile[PILE_STOCK];
        if (stock.empty() || stock.back().cardId != id) return false;
        m.doMoveCardFromStockToWaste(move.card, false);
        return true;
    }
    if (from == PILE_WASTE && to == PILE_STOCK) {
        // The waste goes back only when the stock has run out and there is something to turn.
        if (!m.listPile[PILE_STOCK].empty() || m.listPile[PILE_WASTE].empty()) return false;
        m.DoTurnStock();
        return true;
    }
    if (from == PILE_WASTE) {
        const CardList& waste = m.listPile[PILE_WASTE];
        // The top of the waste is the front of its list, whereas stock and foundations have theirs
        // at the back.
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
    const CardList& pile = m.listPile[from];
    // The card may lie below others in the column, so the whole pile is searched and not just its
    // top.
    const auto at =
        std::find_if(pile.begin(), pile.end(), [id](const CardDataKlondike& card) { return card.cardId == id; });
    if (at == pile.end()) return false;
    const CardDataKlondike card = *at;
    if (isTableauPile(to) && m.checkListDragingCardInTableIsValidMove(from, card) &&
        m.checkMoveCardFromTableauToTableau(from, to, card)) {
        m.doMoveCardFromTableToTable(from, to, id, false);
    } else if (isFoundationPile(to) && m.checkMoveCardFromTableToFoundation(from, to, card)) {
        m.doMoveCardFromTableToFoundation(from, to, id, false);
    } else {
        return false;
    }
    // Reached only after a move out of a column, the one kind of source here that can have a
    // face-down card left on top.
    m.doUpCardLeftFromPile(from, to);
    return true;
}
