// Taking back the last move: the model reverts it, the sprites fly back.
#include "game/bridge/SoundHelper.h"
#include "game/persistence/SettingsKlondike.h"
#include "game/rules/HelperKlondike.h"
#include "game/screens/KlondikeGameScene.h"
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
    if (!touchInputEnabled || !hintEnabled) return;
    if (autoCompleteButton && autoCompleteButton->isVisible()) return;
    KlondikeManager* model = KlondikeManager::getInstance();
    const UndoneMoveKlondike undone = model->undoLastMove();
    if (undone.kind == MOVE_NONE) return;
    touchInputEnabled = false;
    SoundHelper::getInstance()->playEffect("sounds/place_card1.wav");

    HelperKlondike* helper = HelperKlondike::getInstance();
    const MoveKlondike m = undone.move;
    const int from = m.fromPile, to = m.toPile, id = m.card.cardId;
    auto refreshScore = [&] {
        if (gameScene) gameScene->SetHubLayer();
    };
    auto uncoverUndone = [&](int i) {
        if (m.isUpLast) return;
        if (i >= 1) turnDown(sprite(pile(from)[static_cast<size_t>(i - 1)].cardId));
        helper->countScoreForDoUpCardLeftFromPile(true);
    };

    switch (undone.kind) {
        case MOVE_TABLEAU_TO_TABLEAU: {
            int i = model->getInDexCardDataInCollum(from, id);
            if (i < 0) break;
            uncoverUndone(i);
            for (size_t k = static_cast<size_t>(i); k < pile(from).size(); ++k)
                flyCardTo(sprite(pile(from)[k].cardId), from, static_cast<int>(k), false);
            helper->countScoreForUndo(to, from);
            refreshScore();
            break;
        }
        case MOVE_TABLEAU_TO_FOUNDATION: {
            int i = model->getInDexCardDataInCollum(from, id);
            if (i < 0) break;
            uncoverUndone(i);
            flyCardTo(sprite(id), from, i, false);
            helper->countScoreForUndo(to, from);
            refreshScore();
            break;
        }
        case MOVE_FOUNDATION_TO_TABLEAU:
        case MOVE_FOUNDATION_TO_FOUNDATION: {
            int i = model->getInDexCardDataInCollum(from, id);
            if (i >= 0) flyCardTo(sprite(id), from, i, false);
            helper->countScoreForUndo(to, from);
            refreshScore();
            break;
        }
        case MOVE_WASTE_TO_TABLEAU:
        case MOVE_WASTE_TO_FOUNDATION: {
            int i = model->getInDexCardDataInCollum(PILE_WASTE, id);
            if (i >= 0) flyCardTo(sprite(id), PILE_WASTE, i, true);
            DrawInWaste();
            helper->countScoreForUndo(to, from);
            refreshScore();
            break;
        }
        case MOVE_STOCK_TO_WASTE: {
            Vec2 stockAt = uiManagerKlondike()->pilePositions[PILE_STOCK];
            // The cards that draw took out of the waste are the stock's top
            // ones now, each flown at the z-order of its place there, so that
            // the stock's top shows.
            const size_t stockSize = pile(PILE_STOCK).size();
            const size_t back = static_cast<size_t>(undone.cardsBackOnStock);
            for (size_t k = stockSize - back; k < stockSize; ++k) {
                CardSpriteKlondike* card = sprite(pile(PILE_STOCK)[k].cardId);
                if (!card) continue;
                card->setCardPosition(stockAt, false);
                card->setCardZOrder(static_cast<int>(k), false);
                card->runCardActionMoveTo(0, stockAt, false, false);
                turnDown(card);
            }
            DrawInWaste();
            helper->countScoreForUndo(PILE_WASTE, PILE_STOCK);
            refreshScore();
            break;
        }
        case MOVE_TURN_STOCK: {
            Vec2 wasteAt = uiManagerKlondike()->pilePositions[PILE_WASTE];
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
            break;
        }
        default:
            break;
    }

    helper->CountMoveUndo();
    refreshScore();
    runOnBoard(kUndoBlock, [this] {
        if (!dealing) touchInputEnabled = true;
    });
}
