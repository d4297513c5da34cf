// Taking back the last move: the model reverts it, the sprites fly back.
#include "game/bridge/SoundHelper.h"
#include "game/rules/HelperKlondike.h"
#include "game/table/CardSpriteKlondike.h"
#include "game/table/KlondikeBoardLayer.h"
#include "game/table/UIManagerKlondike.h"

using namespace engine;

namespace {
constexpr float kUndoBlock = 0.2f;
}

void KlondikeBoardLayer::turnDown(CardSpriteKlondike* card) {
    if (!card) return;
    card->isFaceUp = false;
    card->flipActionIsDown(0);
}

std::vector<CardSpriteKlondike*> KlondikeBoardLayer::spritesOf(int p, size_t fromIndex) const {
    std::vector<CardSpriteKlondike*> out;
    const CardList& cards = pile(p);
    for (size_t k = fromIndex; k < cards.size(); ++k) out.push_back(sprite(cards[k].cardId));
    return out;
}

void KlondikeBoardLayer::DoUndo() {
    if (!undoAllowed()) return;
    const UndoneMoveKlondike undone = KlondikeManager::getInstance()->undoLastMove();
    if (undone.kind == MOVE_NONE) return;
    touchInputEnabled = false;
    SoundHelper::getInstance()->playEffect("sounds/place_card1.wav");
    showUndone(undone);
    HelperKlondike::getInstance()->CountMoveUndo();
    refreshScoreBar();
    runOnBoard(kUndoBlock, [this] {
        if (!dealing) touchInputEnabled = true;
    });
}

// Not while cards fly, hints show or the game is finishing itself.
bool KlondikeBoardLayer::undoAllowed() const {
    if (!touchInputEnabled || !hintEnabled) return false;
    return !(autoCompleteButton && autoCompleteButton->isVisible());
}

// The model has already taken the move back; the sprites follow its piles.
void KlondikeBoardLayer::showUndone(const UndoneMoveKlondike& undone) {
    switch (undone.kind) {
        case MOVE_TABLEAU_TO_TABLEAU:
        case MOVE_TABLEAU_TO_FOUNDATION:
            showUndoneFromColumn(undone.move);
            break;
        case MOVE_FOUNDATION_TO_TABLEAU:
        case MOVE_FOUNDATION_TO_FOUNDATION:
            showUndoneFromFoundation(undone.move);
            break;
        case MOVE_WASTE_TO_TABLEAU:
        case MOVE_WASTE_TO_FOUNDATION:
            showUndoneFromWaste(undone.move);
            break;
        case MOVE_STOCK_TO_WASTE:
            showUndoneDraw(undone.cardsBackOnStock);
            break;
        case MOVE_TURN_STOCK:
            showUndoneTurn();
            break;
        default:
            break;
    }
}

void KlondikeBoardLayer::refreshScoreBar() {
    if (gameScene) gameScene->SetHubLayer();
}

void KlondikeBoardLayer::takeBackScore(int to, int from) {
    HelperKlondike::getInstance()->countScoreForUndo(to, from);
    refreshScoreBar();
}

// The run (a single card, from a foundation move) is back on its column, on
// top of the card it uncovered, which goes face down again with its points.
void KlondikeBoardLayer::showUndoneFromColumn(const MoveKlondike& m) {
    const int from = m.fromPile;
    const int i = KlondikeManager::getInstance()->getInDexCardDataInCollum(from, m.card.cardId);
    if (i < 0) return;
    if (!m.isUpLast) {
        if (i >= 1) turnDown(sprite(pile(from)[static_cast<size_t>(i - 1)].cardId));
        HelperKlondike::getInstance()->countScoreForDoUpCardLeftFromPile(true);
    }
    for (size_t k = static_cast<size_t>(i); k < pile(from).size(); ++k)
        flyCardTo(sprite(pile(from)[k].cardId), from, static_cast<int>(k), false);
    takeBackScore(m.toPile, from);
}

void KlondikeBoardLayer::showUndoneFromFoundation(const MoveKlondike& m) {
    const int i = KlondikeManager::getInstance()->getInDexCardDataInCollum(m.fromPile, m.card.cardId);
    if (i >= 0) flyCardTo(sprite(m.card.cardId), m.fromPile, i, false);
    takeBackScore(m.toPile, m.fromPile);
}

// Raised in flight, since it lands on the fanned waste; the fan is then laid
// out again around it.
void KlondikeBoardLayer::showUndoneFromWaste(const MoveKlondike& m) {
    const int i = KlondikeManager::getInstance()->getInDexCardDataInCollum(PILE_WASTE, m.card.cardId);
    if (i >= 0) flyCardTo(sprite(m.card.cardId), PILE_WASTE, i, true);
    DrawInWaste();
    takeBackScore(m.toPile, m.fromPile);
}

// The cards that draw took are the stock's top ones again, each flown at the
// z-order of its place there, so that the stock's top shows.
void KlondikeBoardLayer::showUndoneDraw(int cardsBackOnStock) {
    const Vec2 stockAt = uiManagerKlondike()->pilePositions[PILE_STOCK];
    const CardList& stock = pile(PILE_STOCK);
    for (size_t k = stock.size() - static_cast<size_t>(cardsBackOnStock); k < stock.size(); ++k) {
        CardSpriteKlondike* card = sprite(stock[k].cardId);
        if (!card) continue;
        card->setCardPosition(stockAt, false);
        card->setCardZOrder(static_cast<int>(k), false);
        card->runCardActionMoveTo(0, stockAt, false, false);
        turnDown(card);
    }
    DrawInWaste();
    takeBackScore(PILE_WASTE, PILE_STOCK);
}

// The whole waste comes back face up, its former top card on top; a turn
// cost no points, so none come back.
void KlondikeBoardLayer::showUndoneTurn() {
    const Vec2 wasteAt = uiManagerKlondike()->pilePositions[PILE_WASTE];
    const CardList& waste = pile(PILE_WASTE);
    const size_t n = waste.size();
    for (size_t k = n; k-- > 0;) {
        CardSpriteKlondike* card = sprite(waste[k].cardId);
        if (!card) continue;
        card->setCardPosition(wasteAt, false);
        card->setCardZOrder(static_cast<int>(n - k), false);
        card->runCardActionMoveTo(0, wasteAt, false, false);
        card->flipActionIsUp(0);
        card->isFaceUp = waste[k].isUp;
    }
    DrawInWaste();
}
