#pragma once

#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Scene.h"
#include "engine/core/Sprite.h"
#include "engine/core/Widget.h"
#include "game/rules/KlondikeDefines.h"
#include "game/rules/KlondikeManager.h"
#include "game/table/BoardHostKlondike.h"

class CardSpriteKlondike;
class NodeEffectFoundationKlondike;

// Tags of the board's children.
constexpr int TAG_CARD = 9999;
constexpr int TAG_HINT_GHOST = 99999;
constexpr int TAG_RECYCLE_SIGN = 50;
constexpr int TAG_STOCK_MARKER = 51;
constexpr int TAG_ACE_MARK = 52;
constexpr int TAG_FOUNDATION_MARKER = 53;
constexpr int TAG_BACKGROUND = 10000;
// The background lies below the pile markers (z -1), which are added before it
// is replaced: at a tie the later child would draw over them.
constexpr int Z_BACKGROUND = -2;
// Action tag of the hint run on the board.
constexpr int TAG_HINT_ACTION = 1008;
// Action tags of the deal's closing step and of the automatic completion's
// steps on the board: a new deal stops both, so that nothing timed for the
// game before acts on the new one.
constexpr int TAG_DEAL_END_ACTION = 1009;
constexpr int TAG_AUTO_COMPLETE_ACTION = 1010;

enum TouchStateKlondike : int32_t {
    TOUCH_STATE_NONE = 0,
    TOUCH_STATE_TAP = 1,
    TOUCH_STATE_DRAG = 2,
};

// The play table. It owns the 52 card sprites, the background and the pile
// markers, takes the player's touches, changes the model at once and then
// animates the sprites from the model's piles. Its set-up lives in table/,
// its interaction in play/.
class KlondikeBoardLayer : public engine::Layer {
public:
    KlondikeBoardLayer();
    ~KlondikeBoardLayer() override;
    bool init() override;
    void onEnter() override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    void onTouchMoved(engine::Touch* touch, engine::Event* event);
    void onTouchEnded(engine::Touch* touch, engine::Event* event);

    // Set-up and dealing.
    void doLoadGraphics();
    void DoDealNewGame();
    void DoReplayGame();
    void DoResumeGame();
    void resetGameForNewDeal();
    void resetGameForResumeGame();
    void DoDealCard(std::vector<CardList> piles);
    engine::Vec2 getPositionOfCardByIndexInTableau(int pile, int index) const;
    // Never called: where touch or hints come back, the flag is set in place.
    void enableTouchInput();
    void enableHint();

    // Left hand and background.
    void updateLeftHanded(bool isLeftHanded);
    void changeBackgroundColor();

    // Foundation effect.
    void runActionForNodeEffect(int suit, int pile);

    // Touch rule and moves.
    bool checkCardIsCanAutoMove(engine::Vec2 point, int pile);
    // Any move between waste, columns and foundations; the six below are it
    // for one pair of piles each.
    void DoMoveCard(int from, int to, int cardId);
    void DoMoveCardFromWasteToTable(int to, int cardId);
    void DoMoveCardFromWasteToFoundation(int to, int cardId);
    void DoMoveCardFromTableauToTableau(int from, int to, int cardId);
    void DoMoveCardFromTableToFoundation(int from, int to, int cardId);
    void DoMoveCardFromFoundationToTable(int from, int to, int cardId);
    void DoMoveCardFromFoundationToFoundation(int from, int to, int cardId);
    void DoUpCardLeftFromPile(int from, int to);

    // Stock and waste.
    void DoMoveCardFromStockToWaste(int cardId);
    void DoTurnStock();
    void DrawInWaste();

    // Undo and hints.
    void DoUndo();
    void HintNew();
    void HintActionNew(HintKlondike hint);

    // Completion and winning.
    void checkAutoComplete();
    void touchEventAutoCompleteButton(engine::Ref* sender, engine::Widget::TouchEventType type);
    void autoCompleteGame();
    void checkGameComplete();
    void runAnimationWhenWinGame();

    // Members in their declared order.
    int32_t autoCompleteCardCount = 0;
    BoardHostKlondike* gameScene = nullptr;  // the game screen
    NodeEffectFoundationKlondike* foundationEffects[4] = {nullptr, nullptr, nullptr, nullptr};
    engine::Button* autoCompleteButton = nullptr;
    bool touchInputEnabled = false;
    bool hintEnabled = false;
    int32_t touchState = TOUCH_STATE_NONE;
    engine::Vec2 visibleOrigin;
    engine::Size visibleSize;
    std::vector<CardSpriteKlondike*> cardSprites;
    std::vector<int32_t> listDragCardId;
    engine::Vec2 touchBeganPoint;
    // Where each dragged card lay when the drag began; empty until it has.
    std::vector<engine::Vec2> dragPickedAt;
    int32_t selectedCardId = -1;
    int32_t selectedPile = -1;
    engine::Size cardSize;

private:
    // True from the start of a deal animation to its final step, which alone
    // gives touch back (the waste layout the deal runs, and the steps timed by
    // whatever ran before the deal, must not do it early).
    bool dealing = false;

    CardSpriteKlondike* sprite(int cardId) const;
    std::vector<CardSpriteKlondike*> spritesOf(int pile, size_t fromIndex) const;
    void startDeal(bool replay);
    void stackAllCardsOnStock();
    void addBackground();
    void addMarker(const char* frame, engine::Vec2 at, int tag);
    void moveCardsOfPileTo(int pile, engine::Vec2 at);
    void removeChildrenWithTag(int tag);
    bool insideCardAt(engine::Vec2 centre, engine::Vec2 p, bool boundsIncluded) const;
    bool insidePile(int pile, engine::Vec2 p, bool boundsIncluded) const;
    bool columnDropTest(int pile, engine::Vec2 cardAt) const;
    bool foundationDropTest(int pile, engine::Vec2 cardAt) const;
    bool touchMayBegin();
    void beginTouchAt(engine::Vec2 p);
    bool touchStock();
    bool pickWasteCard(engine::Vec2 p);
    bool pickFoundationCard(engine::Vec2 p);
    bool pickColumnRun(engine::Vec2 p);
    void selectCard(int fromPile, int cardId);
    void gripRun(const CardList& column, size_t from);
    void touchBareTable();
    bool tryDrop(engine::Vec2 cardAt, bool faceUp);
    void putDraggedCardsBack();
    void flyDraggedCards(int to, bool raise);
    void afterTableauSourceMove();
    void turnDown(CardSpriteKlondike* card);
    bool undoAllowed() const;
    void showUndone(const UndoneMoveKlondike& undone);
    void showUndoneFromColumn(const MoveKlondike& m);
    void showUndoneFromFoundation(const MoveKlondike& m);
    void showUndoneFromWaste(const MoveKlondike& m);
    void showUndoneDraw(int cardsBackOnStock);
    void showUndoneTurn();
    void refreshScoreBar();
    void takeBackScore(int to, int from);
    const CardList& pile(int p) const;
    bool hintRunning() const;
    void cancelHint();
    void removeAutoCompleteButton();
    void runOnBoard(float delay, std::function<void()> fn, int tag = -1);
    void flyCardTo(CardSpriteKlondike* card, int pile, int index, bool raise);
};
