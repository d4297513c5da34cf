// Drawing from the stock, turning the waste back, and the waste fan.
#include <algorithm>

#include "engine/core/Action.h"
#include "game/persistence/SettingsKlondike.h"
#include "game/rules/HelperKlondike.h"
#include "game/table/CardSpriteKlondike.h"
#include "game/table/KlondikeBoardLayer.h"
#include "game/table/UIManagerKlondike.h"

using namespace engine;

namespace {
constexpr float kFlight = 0.2f;
constexpr size_t kFanSize = 3;
}  // namespace

void KlondikeBoardLayer::DoMoveCardFromStockToWaste(int cardId) {
    touchInputEnabled = false;
    KlondikeManager::getInstance()->doMoveCardFromStockToWaste({cardId, false}, false);
    HelperKlondike::getInstance()->PlaySoundForMoveCard(PILE_STOCK, PILE_WASTE);
    HelperKlondike::getInstance()->CountMove();
    if (gameScene) gameScene->SetHubLayer();
    int mode = settingsKlondike()->gameMode;
    // The load keeps gameMode to these two values, so the layout always follows.
    if (mode == GAME_MODE_DRAW_ONE || mode == GAME_MODE_DRAW_THREE) DrawInWaste();
}

// A card drawn while the turn of the waste still flips it face down: the rest
// of that flip would show its back for most of its flight to the fan.
static void stopFlipToTheBack(CardSpriteKlondike* card) {
    if (card->getNumberOfRunningActionsByTag(CARD_ACTION_FLIP_DOWN) == 0 &&
        card->getNumberOfRunningActionsByTag(CARD_ACTION_FLIP_DOWN2) == 0)
        return;
    card->stopAllActionsByTag(CARD_ACTION_FLIP_DOWN);
    card->stopAllActionsByTag(CARD_ACTION_FLIP_DOWN2);
    card->setScale(1.0f);
}

void KlondikeBoardLayer::DrawInWaste() {
    const auto& slots = uiManagerKlondike()->wasteFanPositions;
    const CardList& waste = pile(PILE_WASTE);
    const size_t n = waste.size();
    for (size_t k = std::min(n, kFanSize); k-- > 0;) {
        CardSpriteKlondike* card = sprite(waste[k].cardId);
        if (!card) continue;
        card->setVisible(true);
        card->setCardZOrder(static_cast<int>(n - k), false);
        card->isFaceUp = true;
        stopFlipToTheBack(card);
        card->DoUp();
        card->setCardPosition(slots[k], false);
        card->runCardActionMoveTo(0, slots[k], true, true);
    }
    runOnBoard(kFlight, [this] {
        if (!dealing) touchInputEnabled = true;
        // The waste as it is now: a waste move may have changed it meanwhile.
        const CardList& now = pile(PILE_WASTE);
        const auto& fan = uiManagerKlondike()->wasteFanPositions;
        for (size_t k = kFanSize; k < now.size(); ++k)
            if (CardSpriteKlondike* deep = sprite(now[k].cardId)) {
                deep->setVisible(false);
                deep->setCardPosition(fan[2], true);
            }
        checkAutoComplete();
    });
}

void KlondikeBoardLayer::DoTurnStock() {
    if (pile(PILE_STOCK).empty() && pile(PILE_WASTE).empty()) return;
    touchInputEnabled = false;
    KlondikeManager* model = KlondikeManager::getInstance();
    model->DoTurnStock();
    Vec2 stockAt = uiManagerKlondike()->pilePositions[PILE_STOCK];
    const CardList& stock = pile(PILE_STOCK);
    const size_t n = stock.size();
    float lastDelay = 0;
    for (size_t i = 0; i < n; ++i) {
        CardSpriteKlondike* card = sprite(stock[i].cardId);
        if (!card) continue;
        float d = (kFlight / static_cast<float>(n)) * static_cast<float>(i);
        lastDelay = d;
        card->setCardZOrder(model->getInDexCardDataInCollum(PILE_STOCK, stock[i].cardId), false);
        card->setCardPosition(stockAt, false);
        card->runCardActionMoveTo(d, stockAt, false, false);
        card->flipActionIsDown(d);
        card->isFaceUp = false;
        // The cards that lay hidden under the third slot show as they leave:
        // shown at once, the newest of them would cover the third card there.
        if (d > 0 && !card->isVisible())
            card->runAction(Sequence::create({DelayTime::create(d), Show::create()}));
        else
            card->setVisible(true);
    }
    HelperKlondike::getInstance()->CountMove();
    if (gameScene) gameScene->SetHubLayer();
    runOnBoard(lastDelay, [this] {
        if (!dealing) touchInputEnabled = true;
    });
}
