/*
 * Builds the play table and lays the model's piles out as sprites; the moves themselves are
 * elsewhere in the class. init prepares geometry, background and touch listener, then onEnter adds
 * markers and card sprites and either resumes a saved game or deals a new one. Both paths first
 * let KlondikeManager fill listPile, then reset settings and counters, then stack the sprites on
 * the stock and place them from the piles. A card id is also the sprite's index in cardSprites,
 * which links model to picture. A deal holds touch and hints off until its tagged closing step
 * runs.
 */
#include "game/table/KlondikeBoardLayer.h"

#include "engine/core/Action.h"
#include "engine/core/Director.h"
#include "engine/core/Random.h"
#include "engine/core/Sprite.h"
#include "engine/core/StringUtils.h"
#include "game/bridge/SoundHelper.h"
#include "game/persistence/SettingsKlondike.h"
#include "game/rules/HelperKlondike.h"
#include "game/table/CardSpriteKlondike.h"
#include "game/table/NodeEffectFoundationKlondike.h"
#include "game/table/UIManagerKlondike.h"

using namespace engine;

namespace {
constexpr float kDealStep = 0.025f;
}

KlondikeBoardLayer::KlondikeBoardLayer() = default;

// Gives back the reference onEnter took for each card. That reference keeps the raw pointers in
// cardSprites valid even for a card no longer among the board's children.
KlondikeBoardLayer::~KlondikeBoardLayer() {
    for (CardSpriteKlondike* card : cardSprites) card->release();
    cardSprites.clear();
    listDragCardId.clear();
}

// Works by index because onEnter pushes the sprites in id order. Before onEnter the list is empty
// and the answer is null, so callers check the result and skip the card.
CardSpriteKlondike* KlondikeBoardLayer::sprite(int cardId) const {
    if (cardId < 0 || cardId >= static_cast<int>(cardSprites.size())) return nullptr;
    return cardSprites[static_cast<size_t>(cardId)];
}

// Whatever the model holds, the board reads piles only through here.
const CardList& KlondikeBoardLayer::pile(int p) const {
    // Static because it is returned by reference and has to outlive the call. For a valid index
    // the reference leads into the live model, so don't hold it across a move or a deal.
    static const CardList empty;
    const auto& piles = KlondikeManager::getInstance()->listPile;
    if (p < 0 || p >= static_cast<int>(piles.size())) return empty;
    return piles[static_cast<size_t>(p)];
}

// The action runs on the board itself, so stopping the board's actions by tag also drops the
// pending call. With the default tag of -1 the step stays untagged and cannot be singled out that
// way.
void KlondikeBoardLayer::runOnBoard(float delay, std::function<void()> fn, int tag) {
    Action* a = Sequence::create({DelayTime::create(delay), CallFunc::create(std::move(fn))});
    if (tag != -1) a->setTag(tag);
    runAction(a);
}

bool KlondikeBoardLayer::init() {
    if (!Layer::init()) return false;
    Director* d = Director::getInstance();
    visibleOrigin = d->getVisibleOrigin();
    visibleSize = d->getVisibleSize();

    UIManagerKlondike* ui = uiManagerKlondike();
    cardSize = ui->getCardSize();
    ui->setPositionOfUI();

    addBackground();
    // Every move is the board's, so it is the board that gives the rules
    // their sound.
    HelperKlondike::getInstance()->setEffectPlayer(SoundHelper::getInstance());

    auto* listener = EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
    listener->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
    listener->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
    d->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);

    autoCompleteButton = nullptr;
    return true;
}

// Stretched over the visible area, whatever the image's aspect.
void KlondikeBoardLayer::addBackground() {
    // The picture follows the setting: bgColor 3 loads background_3.png. Without the image the
    // board simply has no background.
    Sprite* background = Sprite::create(formatString("background_%d.png", settingsKlondike()->bgColor));
    if (!background) return;
    background->setPosition(visibleOrigin + visibleSize / 2);
    Size s = background->getContentSize();
    // Width and height scale separately, and the test keeps an empty image from dividing by zero.
    if (s.width > 0 && s.height > 0) background->setScale(visibleSize.width / s.width, visibleSize.height / s.height);
    addChild(background, Z_BACKGROUND, TAG_BACKGROUND);
}

void KlondikeBoardLayer::onEnter() {
    Layer::onEnter();
    doLoadGraphics();
    for (int id = 0; id < NUM_CARDS; ++id) {
        CardSpriteKlondike* card = CardSpriteKlondike::createCard(id, true);
        // A card that createCard cannot supply is still made by hand, so that each id keeps its
        // slot. Skipping id 5 would put card 6 at index 5 and shift every later lookup.
        if (!card) card = new CardSpriteKlondike(id, true), card->autorelease();
        card->retain();
        cardSprites.push_back(card);
        addChild(card, 1, TAG_CARD);
    }
    touchInputEnabled = hintEnabled = false;
    SettingsKlondike* s = settingsKlondike();
    // Both flags are needed to resume; if either is off the player gets a new deal.
    if (s->isGameResume && s->isGameSaveOk) {
        DoResumeGame();
        checkAutoComplete();
    } else {
        DoDealNewGame();
    }
}

void KlondikeBoardLayer::addMarker(const char* frame, Vec2 at, int tag) {
    Sprite* marker = Sprite::createWithSpriteFrameName(frame);
    marker->setPosition(at);
    // An order of -1 lies between the background at -2 and the cards, whose own orders start at 0.
    addChild(marker, -1, tag);
}

void KlondikeBoardLayer::doLoadGraphics() {
    const auto& points = uiManagerKlondike()->pilePositions;
    for (int f = PILE_FOUNDATION_FIRST; f <= PILE_FOUNDATION_LAST; ++f) {
        addMarker("des-card-baground_0.png", points[f], TAG_FOUNDATION_MARKER);
        addMarker("des-A-baground_0.png", points[f], TAG_ACE_MARK);
    }
    // Columns get the tag -1, so updateLeftHanded, which removes and rebuilds markers by tag,
    // leaves these where they are.
    for (int c = PILE_TABLEAU_FIRST; c <= PILE_TABLEAU_LAST; ++c) addMarker("des-card-baground_0.png", points[c], -1);
    addMarker("des-card-baground_0.png", points[PILE_STOCK], TAG_STOCK_MARKER);
    addMarker("btn-rotate.png", points[PILE_STOCK], TAG_RECYCLE_SIGN);
    for (int suit = 0; suit < 4; ++suit) {
        auto* effect = new NodeEffectFoundationKlondike(suit, 1, static_cast<int>(cardSize.width / 2),
                                                        static_cast<int>(cardSize.height / 2));
        effect->autorelease();
        effect->setPosition(points[PILE_FOUNDATION_FIRST + suit]);
        effect->setVisible(false);
        addChild(effect, -1);
        // Indexed by suit, not by pile: the starting point is only a default, and
        // runActionForNodeEffect moves the effect to the pile it is given.
        foundationEffects[suit] = effect;
    }
}

void KlondikeBoardLayer::DoDealNewGame() {
    startDeal(false);
}
void KlondikeBoardLayer::DoReplayGame() {
    startDeal(true);
}

// The order matters. setDataForLeftGame comes first, while the settings still belong to the game
// being left; the model is dealt before its piles are animated; and resetGameForNewDeal precedes
// DoDealCard, because cancelling a hint turns hints on and the deal has to turn them off again.
void KlondikeBoardLayer::startDeal(bool replay) {
    settingsKlondike()->setDataForLeftGame();
    if (gameScene) gameScene->hideLayerWinGame();
    removeAutoCompleteButton();
    KlondikeManager* model = KlondikeManager::getInstance();
    // A replay needs the dealing order of a game; without one it is a new deal.
    if (replay && model->listCardReplay.size() == static_cast<size_t>(NUM_CARDS))
        model->DoReplayGame();
    else
        model->DoDealNewGame();
    resetGameForNewDeal();
    DoDealCard(model->listPile);
}

void KlondikeBoardLayer::removeAutoCompleteButton() {
    if (!autoCompleteButton) return;
    autoCompleteButton->removeFromParentAndCleanup(true);
    autoCompleteButton = nullptr;
}

bool KlondikeBoardLayer::hintRunning() const {
    return getNumberOfRunningActionsByTag(TAG_HINT_ACTION) > 0;
}

// Stopping the action alone would leave the ghost cards on the table, so they are removed by tag
// as well.
void KlondikeBoardLayer::cancelHint() {
    stopAllActionsByTag(TAG_HINT_ACTION);
    removeChildrenWithTag(TAG_HINT_GHOST);
    hintEnabled = true;
}

void KlondikeBoardLayer::removeChildrenWithTag(int tag) {
    // removeChild changes the child list, so the loop walks a copy, whose references also keep
    // each node alive until the loop is done.
    std::vector<RefPtr<Node>> snapshot(getChildren().begin(), getChildren().end());
    for (auto& child : snapshot)
        if (child->getTag() == tag) removeChild(child.get(), true);
}

void KlondikeBoardLayer::resetGameForNewDeal() {
    if (hintRunning()) cancelHint();
    settingsKlondike()->resetSettingForNewDeal();
    // The moves an automatic finish has still to make belong to the old game.
    stopAllActionsByTag(TAG_AUTO_COMPLETE_ACTION);
    autoCompleteCardCount = 0;
    if (gameScene) gameScene->SetHubLayer();
}

void KlondikeBoardLayer::resetGameForResumeGame() {
    settingsKlondike()->resetSettingForResumeGame();
    autoCompleteCardCount = 0;
    if (gameScene) gameScene->SetHubLayer();
}

// Brings each sprite to one known state, whatever it was doing. Actions stop first, or a move
// still running could carry the card away from the stock again. The cards end hidden, so a caller
// has to show the ones it places.
void KlondikeBoardLayer::stackAllCardsOnStock() {
    Vec2 stock = uiManagerKlondike()->pilePositions[PILE_STOCK];
    for (CardSpriteKlondike* card : cardSprites) {
        card->stopAllActions();
        card->setCardPosition(stock, true);
        card->setVisible(false);
        card->DoDown();
        card->isFaceUp = false;
        card->setCardZOrder(0, true);
    }
}

void KlondikeBoardLayer::DoDealCard(std::vector<CardList> piles) {
    SettingsKlondike* s = settingsKlondike();
    // Set before updateLeftHanded below, which returns early in the win and automatic-completion
    // states and would then leave markers and piles at their old points.
    s->gameState = GAME_STATE_PLAYING;
    s->isGameResume = true;
    SoundHelper::getInstance()->playEffect("sounds/dealcard.wav");
    touchInputEnabled = hintEnabled = false;
    dealing = true;
    // A deal begun during another would otherwise get touch back at the earlier deal's closing
    // step, with its own cards still in flight.
    stopAllActionsByTag(TAG_DEAL_END_ACTION);
    stackAllCardsOnStock();
    updateLeftHanded(s->isLeftHanded);

    auto columnSize = [&](int c) { return c < static_cast<int>(piles.size()) ? piles[c].size() : size_t{0}; };
    std::vector<std::pair<int, int>> order;  // (column, index)
    if (randomInt(1, 2) == 1) {
        // Row by row: with columns of 1 to 7 cards, row 0 visits columns 0 to 6, row 1 columns 1
        // to 6, and so on to 28 entries. Row r can start at column r because the columns to its
        // left have no card at that index.
        for (int r = 0; r <= PILE_TABLEAU_LAST && columnSize(r) > static_cast<size_t>(r); ++r)
            for (int c = r; c <= PILE_TABLEAU_LAST; ++c)
                if (columnSize(c) > static_cast<size_t>(r)) order.emplace_back(c, r);
    } else {
        // The other half of the deals fills one column completely before the next.
        for (int c = PILE_TABLEAU_FIRST; c <= PILE_TABLEAU_LAST; ++c)
            for (size_t k = 0; k < columnSize(c); ++k) order.emplace_back(c, static_cast<int>(k));
    }

    // Counts only cards that have a sprite, so a missing one leaves no gap in the rhythm. With 28
    // cards the delays run from 0.025 to 0.7, and the closing step follows at 29 * 0.025 = 0.725.
    int n = 0;
    for (auto [c, k] : order) {
        const CardDataKlondike& data = piles[c][static_cast<size_t>(k)];
        CardSpriteKlondike* card = sprite(data.cardId);
        if (!card) continue;
        ++n;
        card->isFaceUp = data.isUp;
        Vec2 p = uiManagerKlondike()->getPositionOfCardByIndexInTableau(c, k);
        card->setCardZOrder(k, true);
        // Records the resting place without moving the sprite, which is still on the stock; the
        // deal action below flies it there.
        card->setCardPosition(p, false);
        card->setVisible(true);
        card->actionMoveCardForDeal(static_cast<float>(n) * kDealStep, p, card->isFaceUp);
    }

    Vec2 stock = uiManagerKlondike()->pilePositions[PILE_STOCK];
    if (piles.size() > static_cast<size_t>(PILE_STOCK)) {
        const CardList& stockPile = piles[PILE_STOCK];
        for (size_t k = 0; k < stockPile.size(); ++k) {
            CardSpriteKlondike* card = sprite(stockPile[k].cardId);
            if (!card) continue;
            card->isFaceUp = stockPile[k].isUp;
            card->setVisible(true);
            card->setCardZOrder(static_cast<int>(k), true);
            card->setCardPosition(stock, true);
        }
    }

    runOnBoard(
        static_cast<float>(n + 1) * kDealStep,
        [this] {
            dealing = false;
            touchInputEnabled = hintEnabled = true;
        },
        TAG_DEAL_END_ACTION);
}

// Places the cards at once, without a flight or a closing step, so dealing is cleared here in case
// a deal was under way.
void KlondikeBoardLayer::DoResumeGame() {
    dealing = false;
    if (gameScene) gameScene->hideLayerWinGame();
    removeAutoCompleteButton();
    KlondikeManager::getInstance()->DoResumeGame();
    resetGameForResumeGame();
    stackAllCardsOnStock();

    for (int p = PILE_TABLEAU_FIRST; p <= PILE_FOUNDATION_LAST; ++p) {
        const CardList& cards = pile(p);
        // Goes from the bottom card up, since the place of card k is measured from the resting
        // position of card k - 1, which has to be set already.
        for (size_t k = 0; k < cards.size(); ++k) {
            CardSpriteKlondike* card = sprite(cards[k].cardId);
            if (!card) continue;
            card->isFaceUp = cards[k].isUp;
            Vec2 at = getPositionOfCardByIndexInTableau(p, static_cast<int>(k));
            card->setCardZOrder(static_cast<int>(k), true);
            card->setCardPosition(at, true);
            card->isFaceUp ? card->DoUp() : card->DoDown();
            card->setVisible(true);
        }
    }
    // Stock and waste both start on the stock point; the waste stays hidden
    // until DrawInWaste fans its top cards.
    Vec2 stock = uiManagerKlondike()->pilePositions[PILE_STOCK];
    for (int p : {PILE_STOCK, PILE_WASTE}) {
        const CardList& cards = pile(p);
        for (size_t k = 0; k < cards.size(); ++k) {
            CardSpriteKlondike* card = sprite(cards[k].cardId);
            if (!card) continue;
            card->isFaceUp = cards[k].isUp;
            card->isFaceUp ? card->DoUp() : card->DoDown();
            card->setCardZOrder(static_cast<int>(k), true);
            card->setCardPosition(stock, true);
            if (p == PILE_STOCK) card->setVisible(true);
        }
    }
    DrawInWaste();
    hintEnabled = true;
    settingsKlondike()->gameState = GAME_STATE_PLAYING;
}

// Computes a card's place from the card beneath it: 0.4 of the card height lower if both are face
// up, otherwise 0.2. With height 200 and a column at y 1000 holding down, down, up, up, the cards
// rest at 1000, 960, 920 and 840.
Vec2 KlondikeBoardLayer::getPositionOfCardByIndexInTableau(int p, int index) const {
    const auto& points = uiManagerKlondike()->pilePositions;
    if (p >= PILE_FOUNDATION_FIRST && p <= PILE_STOCK) return points[static_cast<size_t>(p)];
    if (!isTableauPile(p)) return {};
    const CardList& column = pile(p);
    // An empty column gives the zero point, not the column's own, so the model must already hold
    // the card when its place is asked for.
    if (column.empty() || index < 0) return {};
    if (column.size() == 1 || index == 0) return points[static_cast<size_t>(p)];
    if (static_cast<size_t>(index) >= column.size()) return {};
    const CardDataKlondike& below = column[static_cast<size_t>(index - 1)];
    const CardDataKlondike& self = column[static_cast<size_t>(index)];
    CardSpriteKlondike* under = sprite(below.cardId);
    Vec2 base = under ? under->getCardPosition() : points[static_cast<size_t>(p)];
    float step = below.isUp && self.isUp ? 0.4f : 0.2f;
    return {points[static_cast<size_t>(p)].x, base.y - step * cardSize.height};
}

void KlondikeBoardLayer::enableTouchInput() {
    touchInputEnabled = true;
}
void KlondikeBoardLayer::enableHint() {
    hintEnabled = true;
}

void KlondikeBoardLayer::updateLeftHanded(bool isLeftHanded) {
    UIManagerKlondike* ui = uiManagerKlondike();
    ui->updatePositionForLeftHanded(isLeftHanded);
    int state = settingsKlondike()->gameState;
    // The new points are stored by now, but in these states the sprites and markers stay
    // untouched.
    if (state == GAME_STATE_WIN || state == GAME_STATE_AUTO_COMPLETE) return;

    for (int tag : {TAG_FOUNDATION_MARKER, TAG_ACE_MARK, TAG_STOCK_MARKER, TAG_RECYCLE_SIGN})
        removeChildrenWithTag(tag);
    const auto& points = ui->pilePositions;
    for (int f = PILE_FOUNDATION_FIRST; f <= PILE_FOUNDATION_LAST; ++f) {
        addMarker("des-card-baground_0.png", points[f], TAG_FOUNDATION_MARKER);
        addMarker("des-A-baground_0.png", points[f], TAG_ACE_MARK);
        moveCardsOfPileTo(f, points[f]);
    }
    addMarker("des-card-baground_0.png", points[PILE_STOCK], TAG_STOCK_MARKER);
    addMarker("btn-rotate.png", points[PILE_STOCK], TAG_RECYCLE_SIGN);
    moveCardsOfPileTo(PILE_STOCK, points[PILE_STOCK]);
    moveCardsOfPileTo(PILE_WASTE, points[PILE_WASTE]);
    // Has to come last: the line above piles the whole waste on one point, and this fans its top
    // cards again.
    DrawInWaste();
}

void KlondikeBoardLayer::moveCardsOfPileTo(int p, Vec2 at) {
    for (const CardDataKlondike& c : pile(p))
        if (CardSpriteKlondike* card = sprite(c.cardId)) card->setCardPosition(at, true);
}

// addBackground reads the colour from the settings, so the new value must be stored there before
// this call.
void KlondikeBoardLayer::changeBackgroundColor() {
    Node* old = getChildByTag(TAG_BACKGROUND);
    if (!old) return;
    removeChild(old, true);
    addBackground();
}

void KlondikeBoardLayer::runActionForNodeEffect(int suit, int p) {
    if (suit < 0 || suit > 3 || !foundationEffects[suit]) return;
    NodeEffectFoundationKlondike* effect = foundationEffects[suit];
    // Lifts the effect from -1, where the cards would cover it, to above the cards resting on the
    // pile.
    effect->setLocalZOrder(100);
    if (p >= 0 && p < NUM_PILES) effect->setPosition(uiManagerKlondike()->pilePositions[static_cast<size_t>(p)]);
    // The captured reference keeps the effect alive until the delayed call, even if it leaves the
    // board in between.
    RefPtr<NodeEffectFoundationKlondike> keep(effect);
    runOnBoard(0.2f, [keep] { keep->runActionEffect(); });
}
