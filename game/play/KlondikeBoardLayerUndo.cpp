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

void KlondikeBoardLayer::removeLastUndoRecord() {
    auto& history = KlondikeManager::getInstance()->listMoveUndo;
    if (!history.empty()) history.pop_back();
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
    int kind = model->doUndo();
    if (kind == MOVE_NONE || model->listMoveUndo.empty()) return;
    touchInputEnabled = false;
    SoundHelper::getInstance()->playEffect("sounds/place_card1.wav");

    HelperKlondike* helper = HelperKlondike::getInstance();
    const MoveKlondike m = model->listMoveUndo.back();
    const int from = m.fromPile, to = m.toPile, id = m.card.cardId;
    auto refreshScore = [&] {
        if (gameScene) gameScene->SetHubLayer();
    };
    auto uncoverUndone = [&](int i) {
        if (m.isUpLast) return;
        if (i >= 1) turnDown(sprite(pile(from)[static_cast<size_t>(i - 1)].cardId));
        helper->countScoreForDoUpCardLeftFromPile(true);
    };

    switch (kind) {
        case MOVE_TABLEAU_TO_TABLEAU: {
            int i = model->getInDexCardDataInCollum(from, id);
            if (i < 0) {
                removeLastUndoRecord();
                break;
            }
            uncoverUndone(i);
            for (size_t k = static_cast<size_t>(i); k < pile(from).size(); ++k)
                flyCardTo(sprite(pile(from)[k].cardId), from, static_cast<int>(k), false);
            helper->countScoreForUndo(to, from);
            refreshScore();
            removeLastUndoRecord();
            break;
        }
        case MOVE_TABLEAU_TO_FOUNDATION: {
            int i = model->getInDexCardDataInCollum(from, id);
            if (i < 0) {
                removeLastUndoRecord();
                break;
            }
            uncoverUndone(i);
            flyCardTo(sprite(id), from, i, false);
            removeLastUndoRecord();
            helper->countScoreForUndo(to, from);
            refreshScore();
            break;
        }
        case MOVE_FOUNDATION_TO_TABLEAU:
        case MOVE_FOUNDATION_TO_FOUNDATION: {
            int i = model->getInDexCardDataInCollum(from, id);
            if (i >= 0) flyCardTo(sprite(id), from, i, false);
            removeLastUndoRecord();
            helper->countScoreForUndo(to, from);
            refreshScore();
            break;
        }
        case MOVE_WASTE_TO_TABLEAU:
        case MOVE_WASTE_TO_FOUNDATION: {
            int i = model->getInDexCardDataInCollum(PILE_WASTE, id);
            if (i >= 0) flyCardTo(sprite(id), PILE_WASTE, i, true);
            removeLastUndoRecord();
            DrawInWaste();
            helper->countScoreForUndo(to, from);
            refreshScore();
            break;
        }
        case MOVE_STOCK_TO_WASTE: {
            int mode = settingsKlondike()->gameMode;
            Vec2 stockAt = uiManagerKlondike()->pilePositions[PILE_STOCK];
            int i = model->getInDexCardDataInCollum(PILE_WASTE, id);
            if ((mode == GAME_MODE_DRAW_ONE || mode == GAME_MODE_DRAW_THREE) && i >= 0) {
                // The waste cards 0..i are the ones that draw took out of the
                // stock; they go back on top of it in this order, each at the
                // z-order of its place there, so that the stock's top shows.
                const int stockSize = static_cast<int>(pile(PILE_STOCK).size());
                std::vector<CardSpriteKlondike*> drawn = spritesOf(PILE_WASTE, 0);
                for (size_t j = 0; j <= static_cast<size_t>(i) && j < drawn.size(); ++j) {
                    CardSpriteKlondike* card = drawn[j];
                    if (!card) continue;
                    card->setCardPosition(stockAt, false);
                    card->setCardZOrder(stockSize + static_cast<int>(j), false);
                    card->runCardActionMoveTo(0, stockAt, false, false);
                    turnDown(card);
                }
            }
            model->doUndoForMoveFromStockToWaste(m);
            removeLastUndoRecord();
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
            removeLastUndoRecord();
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
