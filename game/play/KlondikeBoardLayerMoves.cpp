// Moves between waste, tableau and foundations: the model changes at once,
// the sprites fly to where the model now has them.
#include "engine/core/Director.h"
#include "game/persistence/SettingsKlondike.h"
#include "game/rules/HelperKlondike.h"
#include "game/table/CardSpriteKlondike.h"
#include "game/table/KlondikeBoardLayer.h"

using namespace engine;

namespace {
// Carries out the moves in a fixed order: the model moves the cards first, then the sprites fly to
// places worked out from the changed piles, then sound and counting follow. listDragCardId must
// still hold the moved cards, because flyDraggedCards takes its sprites from there and not from
// the cardId argument. Moves out of a column also turn up the card left on top and block touch for
// a moment.
constexpr float kFlight = 0.2f;
HelperKlondike* helper() {
    return HelperKlondike::getInstance();
}
}  // namespace

// The dragged cards are the last entries of the target pile after the move.
void KlondikeBoardLayer::flyDraggedCards(int to, bool raise) {
    const size_t n = listDragCardId.size();
    const size_t total = pile(to).size();
    // With 7 cards in the pile and 2 of them dragged, the two take indices 5 and 6. Were the pile
    // shorter than the drag list, the unsigned total - n would wrap round, so nothing flies then.
    for (size_t i = 0; i < n; ++i) {
        if (total < n) break;
        flyCardTo(sprite(listDragCardId[i]), to, static_cast<int>(total - n + i), raise);
    }
}

// Serves foundations and the waste as well as columns. The index is also the z-order, so a later
// card covers the earlier ones.
void KlondikeBoardLayer::flyCardTo(CardSpriteKlondike* card, int to, int index, bool raise) {
    if (!card) return;
    Vec2 p = getPositionOfCardByIndexInTableau(to, index);
    card->setCardZOrder(index, false);
    card->setCardPosition(p, false);
    card->runCardActionMoveTo(0, p, raise, false);
}

void KlondikeBoardLayer::afterTableauSourceMove() {
    touchInputEnabled = false;
    // A deal started meanwhile gives touch back itself, once its cards land.
    runOnBoard(kFlight, [this] {
        if (!dealing) touchInputEnabled = true;
        checkAutoComplete();
    });
}

static void scoreAndCount(int from, int to, BoardHostKlondike* scene) {
    helper()->PlaySoundForMoveCard(from, to);
    helper()->countScore(from, to);
    helper()->CountMove();
    if (scene) scene->SetHubLayer();
}

// After the flight, sound and score, what the source and the target need:
// the waste fanned again, a column's new top card turned up (touch waits for
// the flight), a foundation's effect. A move between foundations scores
// nothing, as the scoring table says.
void KlondikeBoardLayer::DoMoveCard(int from, int to, int cardId) {
    KlondikeManager* model = KlondikeManager::getInstance();
    model->applyMove(model->moveOf(from, to, {cardId, true}), false);
    flyDraggedCards(to, from == PILE_WASTE);
    scoreAndCount(from, to, gameScene);
    if (from == PILE_WASTE) DrawInWaste();
    if (isTableauPile(from)) {
        DoUpCardLeftFromPile(from, to);
        afterTableauSourceMove();
    }
    if (isFoundationPile(to)) runActionForNodeEffect(cardId % 4, to);
}

void KlondikeBoardLayer::DoMoveCardFromWasteToTable(int to, int cardId) {
    DoMoveCard(PILE_WASTE, to, cardId);
}

void KlondikeBoardLayer::DoMoveCardFromWasteToFoundation(int to, int cardId) {
    DoMoveCard(PILE_WASTE, to, cardId);
}

void KlondikeBoardLayer::DoMoveCardFromTableauToTableau(int from, int to, int cardId) {
    DoMoveCard(from, to, cardId);
}

void KlondikeBoardLayer::DoMoveCardFromTableToFoundation(int from, int to, int cardId) {
    DoMoveCard(from, to, cardId);
}

void KlondikeBoardLayer::DoMoveCardFromFoundationToTable(int from, int to, int cardId) {
    DoMoveCard(from, to, cardId);
}

void KlondikeBoardLayer::DoMoveCardFromFoundationToFoundation(int from, int to, int cardId) {
    DoMoveCard(from, to, cardId);
}

void KlondikeBoardLayer::DoUpCardLeftFromPile(int from, int to) {
    if (!isTableauPile(from)) return;
    KlondikeManager::getInstance()->doUpCardLeftFromPile(from, to);
    const CardList& column = pile(from);
    if (column.empty()) return;
    CardSpriteKlondike* top = sprite(column.back().cardId);
    // The sprite's own flag decides: a card already showing its face brings no points, so one
    // uncovering is not scored twice.
    if (!top || top->isFaceUp) return;
    top->flipActionIsUp(0);
    top->isFaceUp = true;
    helper()->countScoreForDoUpCardLeftFromPile(false);
    if (gameScene) gameScene->SetHubLayer();
}
