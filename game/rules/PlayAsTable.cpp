#include "game/rules/PlayAsTable.h"

bool playAsTable(KlondikeManager& m, const MoveKlondike& move) {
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
    if (!isTableauPile(from) && !isFoundationPile(from) && from != PILE_WASTE) return false;
    // The card as it lies, since the rules ask whether it is face up.
    const int index = m.getInDexCardDataInCollum(from, id);
    if (index < 0) return false;
    const CardDataKlondike card = m.listPile[from][static_cast<size_t>(index)];
    const PileMoveKlondike pileMove = m.moveOf(from, to, card);
    // A run leaves a column only as the table lets it be picked up.
    if (pileMove.count > 1 && !m.checkListDragingCardInTableIsValidMove(from, card)) return false;
    if (!m.checkMove(pileMove) || !m.applyMove(pileMove, false)) return false;
    m.doUpCardLeftFromPile(from, to);
    return true;
}
