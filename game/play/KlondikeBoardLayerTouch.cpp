// The player's hand on the table: picking, dragging, dropping and tapping.
#include <algorithm>
#include <cmath>

#include "engine/core/Director.h"
#include "game/bridge/SoundHelper.h"
#include "game/persistence/SettingsKlondike.h"
#include "game/table/CardSpriteKlondike.h"
#include "game/table/KlondikeBoardLayer.h"
#include "game/table/UIManagerKlondike.h"

using namespace engine;

namespace {
// Follows a finger from press to release. onTouchBegan clears the last selection and picks what
// lies under the finger, onTouchMoved drags it, and onTouchEnded tries a drop, then an automatic
// move, and otherwise sends the cards home. They share selectedPile, selectedCardId and
// listDragCardId, whose first entry is the selected card; a touch on the stock leaves that list
// empty, so nothing is dragged. Moves that the model accepts go on to the DoMove methods, and
// touchInputEnabled keeps new touches out while cards settle.
constexpr float kDragStep = 0.4f;
constexpr float kTapZone = 0.25f;
constexpr float kRefusedTouchBlock = 0.21f;
}  // namespace

// In the card-sized rectangle centred on `centre`.
bool KlondikeBoardLayer::insideCardAt(Vec2 centre, Vec2 at, bool boundsIncluded) const {
    float hw = cardSize.width / 2, hh = cardSize.height / 2;
    // A release on the stock counts the edge as inside; the press and the foundation test do not.
    if (boundsIncluded)
        return at.x >= centre.x - hw && at.x <= centre.x + hw && at.y >= centre.y - hh && at.y <= centre.y + hh;
    return at.x > centre.x - hw && at.x < centre.x + hw && at.y > centre.y - hh && at.y < centre.y + hh;
}

bool KlondikeBoardLayer::insidePile(int p, Vec2 at, bool boundsIncluded) const {
    return insideCardAt(uiManagerKlondike()->pilePositions[static_cast<size_t>(p)], at, boundsIncluded);
}

// Anywhere down a column: its x band, and below the top of its first card.
bool KlondikeBoardLayer::columnDropTest(int p, Vec2 cardAt) const {
    Vec2 c = uiManagerKlondike()->pilePositions[static_cast<size_t>(p)];
    // There is no lower limit, so a card let go far below a short column still lands on it. With
    // cards 80 wide and the column at x 100, the card's x must lie between 60 and 140.
    return cardAt.x > c.x - cardSize.width / 2 && cardAt.x < c.x + cardSize.width / 2 &&
           cardAt.y < c.y + cardSize.height / 2;
}

bool KlondikeBoardLayer::foundationDropTest(int p, Vec2 cardAt) const {
    return insidePile(p, cardAt, false);
}

// Returns true if the touch is claimed. beginTouchAt has to run before the picks, which only
// append to listDragCardId. The waste is asked first, then the foundations, then the columns, and
// the first to find a card ends the search.
bool KlondikeBoardLayer::onTouchBegan(Touch* touch, Event*) {
    if (!touchMayBegin()) return false;
    if (hintRunning()) cancelHint();
    const Vec2 p = convertToNodeSpace(touch->getLocation());
    beginTouchAt(p);
    if (insidePile(PILE_STOCK, p, false)) return touchStock();
    if (pickWasteCard(p) || pickFoundationCard(p) || pickColumnRun(p)) return true;
    touchBareTable();
    return false;
}

// Only a game in play takes touches; on a won table a touch shows or hides
// the menu bar instead.
bool KlondikeBoardLayer::touchMayBegin() {
    if (!isVisible() || !touchInputEnabled) return false;
    const int state = settingsKlondike()->gameState;
    if (state == GAME_STATE_WIN && gameScene) gameScene->updateShowHideMenu();
    return state == GAME_STATE_PLAYING;
}

void KlondikeBoardLayer::beginTouchAt(Vec2 p) {
    touchBeganPoint = p;
    touchState = TOUCH_STATE_TAP;
    selectedCardId = selectedPile = -1;
    listDragCardId.clear();
    dragPickedAt.clear();
}

// An empty stock turns the waste back at once; otherwise the card to draw is
// chosen now and drawn on release.
bool KlondikeBoardLayer::touchStock() {
    const CardList& stock = pile(PILE_STOCK);
    // selectedCardId stays -1 here, so moving or lifting this finger does nothing more: turning
    // the waste and drawing a card take two touches.
    if (stock.empty()) {
        DoTurnStock();
        return true;
    }
    // This only marks the stock as chosen; onTouchEnded works out the card again from the stock as
    // it is then.
    const int mode = settingsKlondike()->gameMode;
    if (mode == GAME_MODE_DRAW_ONE) {
        selectedPile = PILE_STOCK;
        selectedCardId = stock.back().cardId;
    } else if (mode == GAME_MODE_DRAW_THREE) {
        selectedPile = PILE_STOCK;
        selectedCardId = stock.size() >= 3 ? stock[stock.size() - 3].cardId : stock.back().cardId;
    }
    return true;
}

bool KlondikeBoardLayer::pickWasteCard(Vec2 p) {
    // The waste keeps its top card at the front, unlike the stock and the columns. Only that card
    // can be picked, not the others in the fan.
    const CardList& waste = pile(PILE_WASTE);
    if (waste.empty() || !waste.front().isUp) return false;
    CardSpriteKlondike* top = sprite(waste.front().cardId);
    if (!top || !top->isContainPoint(p)) return false;
    selectCard(PILE_WASTE, waste.front().cardId);
    return true;
}

// Every card of a foundation lies at its place, so its lowest card's sprite
// stands for the pile; the card picked is the top one.
bool KlondikeBoardLayer::pickFoundationCard(Vec2 p) {
    for (int f = PILE_FOUNDATION_FIRST; f <= PILE_FOUNDATION_LAST; ++f) {
        const CardList& foundation = pile(f);
        if (foundation.empty() || !foundation.front().isUp) continue;
        CardSpriteKlondike* lowest = sprite(foundation.front().cardId);
        if (!lowest || !lowest->isContainPoint(p)) continue;
        selectCard(f, foundation.back().cardId);
        return true;
    }
    return false;
}

void KlondikeBoardLayer::selectCard(int fromPile, int cardId) {
    selectedCardId = cardId;
    selectedPile = fromPile;
    listDragCardId.push_back(cardId);
}

// The topmost face-up card under the finger whose run may be picked up; a
// card whose run may not is passed over for the cards beneath it.
bool KlondikeBoardLayer::pickColumnRun(Vec2 p) {
    KlondikeManager* model = KlondikeManager::getInstance();
    for (int c = PILE_TABLEAU_FIRST; c <= PILE_TABLEAU_LAST; ++c) {
        const CardList& column = pile(c);
        // Starts at the last card, since later cards overlap earlier ones. The test comes before k
        // is lowered, so the unsigned index stops after 0 and an empty column is skipped.
        for (size_t k = column.size(); k-- > 0;) {
            const CardDataKlondike& card = column[k];
            CardSpriteKlondike* cs = sprite(card.cardId);
            if (!card.isUp || !cs || !cs->isContainPoint(p)) continue;
            // Set even if the run is then refused; when no other card is found, touchBareTable
            // puts both back to -1.
            selectedPile = c;
            selectedCardId = card.cardId;
            if (!model->checkListDragingCardInTableIsValidMove(c, {card.cardId, true})) continue;
            gripRun(column, k);
            return true;
        }
    }
    return false;
}

void KlondikeBoardLayer::gripRun(const CardList& column, size_t from) {
    // Keeps the column's order, so the picked card comes first and leads the drag: index 5 in a
    // column of 7 grips cards 5 and 6.
    for (size_t j = from; j < column.size(); ++j) {
        listDragCardId.push_back(column[j].cardId);
        CardSpriteKlondike* moving = sprite(column[j].cardId);
        // A card still flying snaps home before it follows the finger.
        if (moving && moving->getNumberOfRunningActions() > 0) {
            moving->stopAllActions();
            moving->ResetPropertyOfCard();
        }
    }
}

// A touch on bare table shows or hides the menu bar and claims nothing.
void KlondikeBoardLayer::touchBareTable() {
    if (gameScene) gameScene->updateShowHideMenu();
    selectedCardId = selectedPile = -1;
    touchBeganPoint = Vec2();
}

void KlondikeBoardLayer::onTouchMoved(Touch* touch, Event*) {
    if (selectedCardId == -1) {
        touchState = TOUCH_STATE_NONE;
        return;
    }
    Vec2 p = convertToNodeSpace(touch->getLocation());
    float zone = uiManagerKlondike()->getCardSize().width * kTapZone;
    const Vec2 offset = p - touchBeganPoint;
    const bool inZone = std::fabs(offset.x) <= zone && std::fabs(offset.y) <= zone;
    touchState = inZone ? TOUCH_STATE_TAP : TOUCH_STATE_DRAG;
    // Until the finger first leaves the tap zone the cards stay put. From then
    // on they sit at the whole offset from the press, never a sum of deltas:
    // the moves swallowed inside the zone would otherwise leave them behind.
    if (dragPickedAt.empty()) {
        if (inZone) return;
        for (int id : listDragCardId) {
            CardSpriteKlondike* card = sprite(id);
            dragPickedAt.push_back(card ? card->getPosition() : Vec2());
        }
    }
    Vec2 previous;
    for (size_t i = 0; i < listDragCardId.size() && i < dragPickedAt.size(); ++i) {
        CardSpriteKlondike* card = sprite(listDragCardId[i]);
        if (!card) continue;
        Vec2 at = i == 0 ? dragPickedAt[0] + offset : Vec2(previous.x, previous.y - kDragStep * cardSize.height);
        card->setPosition(at);
        card->setLocalZOrder(100 + static_cast<int>(i));
        card->setScale(1.1f);
        previous = at;
    }
}

void KlondikeBoardLayer::onTouchEnded(Touch* touch, Event*) {
    if (selectedCardId == -1 || selectedPile == -1) return;
    Vec2 p = convertToNodeSpace(touch->getLocation());

    if (selectedPile == PILE_STOCK) {
        const CardList& stock = pile(PILE_STOCK);
        // Sliding off the stock before lifting the finger calls the draw off.
        if (!insidePile(PILE_STOCK, p, true) || stock.empty()) return;
        int mode = settingsKlondike()->gameMode;
        if (mode == GAME_MODE_DRAW_ONE) {
            selectedCardId = stock.back().cardId;
            DoMoveCardFromStockToWaste(selectedCardId);
        } else if (mode == GAME_MODE_DRAW_THREE) {
            // With 24 cards left this passes the one at index 21, third from the top; with only 2
            // it passes the lowest, at index 0.
            DoMoveCardFromStockToWaste(stock.size() >= 3 ? stock[stock.size() - 3].cardId : stock.front().cardId);
        }
        return;
    }

    CardSpriteKlondike* card = sprite(selectedCardId);
    // A drop is judged by where the dragged card lies, an automatic move by where the finger is.
    if (card && tryDrop(card->getPosition(), card->isFaceUp)) return;
    if (checkCardIsCanAutoMove(p, selectedPile)) return;
    putDraggedCardsBack();
}

// The first pile, columns before foundations, that takes the cards where the
// drag left them. A waste card is offered a foundation anywhere down its x
// band, as a column is; a run is never offered a foundation.
bool KlondikeBoardLayer::tryDrop(Vec2 at, bool faceUp) {
    KlondikeManager* model = KlondikeManager::getInstance();
    const int from = selectedPile;
    if (from != PILE_WASTE && !isTableauPile(from) && !isFoundationPile(from)) return false;
    const bool single = listDragCardId.size() == 1;
    for (int to = PILE_TABLEAU_FIRST; to <= PILE_FOUNDATION_LAST; ++to) {
        if (isFoundationPile(to) && !single) break;
        const bool over = isTableauPile(to) || from == PILE_WASTE ? columnDropTest(to, at) : foundationDropTest(to, at);
        if (over && model->checkMove(model->moveOf(from, to, {selectedCardId, faceUp}))) {
            DoMoveCard(from, to, selectedCardId);
            return true;
        }
    }
    return false;
}

void KlondikeBoardLayer::putDraggedCardsBack() {
    touchBeganPoint = Vec2();
    for (int id : listDragCardId) {
        CardSpriteKlondike* card = sprite(id);
        if (!card) continue;
        card->setCardZOrder(card->getCardZOrder(), true);
        // A card already at home has nothing to fly; a flight would also pin
        // it there and swallow the shake of a refused tap.
        if (card->getPosition() != card->getCardPosition())
            card->runCardActionMoveTo(0, card->getCardPosition(), false, false);
        card->setScale(1.0f);
    }
    if (!listDragCardId.empty()) {
        touchInputEnabled = false;
        runOnBoard(kRefusedTouchBlock, [this] {
            if (!dealing) touchInputEnabled = true;
        });
    }
    selectedCardId = selectedPile = -1;
    listDragCardId.clear();
    dragPickedAt.clear();
}

bool KlondikeBoardLayer::checkCardIsCanAutoMove(Vec2 point, int fromPile) {
    if (listDragCardId.empty()) return true;
    CardSpriteKlondike* first = sprite(listDragCardId.front());
    if (!first) return true;
    Vec2 home = first->getCardPosition();
    if (touchState != TOUCH_STATE_TAP) return false;
    // A tap that ends off the card does nothing, but a drag that came back
    // into the tap zone has moved the cards: they must still go home.
    if (!insideCardAt(home, point, false) || fromPile < 0) {
        return std::none_of(listDragCardId.begin(), listDragCardId.end(), [this](int id) {
            const CardSpriteKlondike* card = sprite(id);
            return card && (card->getPosition() != card->getCardPosition() || card->getScale() != 1.0f);
        });
    }

    int target = KlondikeManager::getInstance()->checkIsCanAutoMoveKlondike(fromPile, {listDragCardId.front(), true});
    if (target == -1) {
        SoundHelper::getInstance()->playEffect("sounds/button_click.mp3");
        for (int id : listDragCardId) {
            CardSpriteKlondike* card = sprite(id);
            if (!card) continue;
            Vec2 at = card->getCardPosition();
            card->setPosition(at);
            card->runCardActionVibrate({at.x - 0.1f * cardSize.width, at.y}, {at.x + 0.1f * cardSize.width, at.y}, 1);
        }
        return false;
    }

    // A move to a column names the run's first card, any other the one
    // selected: the same card, as the touch picked it.
    const bool toColumn = isTableauPile(target) && fromPile != PILE_WASTE;
    DoMoveCard(fromPile, target, toColumn ? listDragCardId.front() : selectedCardId);
    return true;
}
