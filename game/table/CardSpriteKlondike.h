#pragma once

#include "engine/core/Node.h"
#include "engine/core/Sprite.h"

class FaceUpCardSpriteKlondike;
class FaceDownCardSpriteKlondike;

// Action tags on a card node.
constexpr int CARD_ACTION_VIBRATE = 1000;
constexpr int CARD_ACTION_MOVE = 1001;
constexpr int CARD_ACTION_DEAL = 1002;
constexpr int CARD_ACTION_FLIP_UP = 1003;
constexpr int CARD_ACTION_FLIP_UP2 = 1004;
constexpr int CARD_ACTION_FLIP_DOWN = 1005;
constexpr int CARD_ACTION_FLIP_DOWN2 = 1006;
constexpr int CARD_ACTION_HINT_MOVE = 1007;

// A card on the table: a plain node centred on the card's point holding its
// face, back, face background and two tint overlays. It remembers where it
// rests and at which z-order, so every animation can return it there.
class CardSpriteKlondike : public engine::Node {
public:
    static CardSpriteKlondike* createCard(int cardId, bool isFaceUp);
    CardSpriteKlondike(int cardId, bool isFaceUp);
    bool init() override;

    void CreateCardByTypeTheme(int theme);
    void DoUp();
    void DoDown();

    int getCardZOrder() const { return cardZOrder; }
    void setCardZOrder(int z, bool apply);
    engine::Vec2 getCardPosition() const { return cardPosition; }
    void setCardPosition(engine::Vec2 p, bool apply);
    bool isContainPoint(engine::Vec2 p) const;
    void ResetPropertyOfCard();

    void runCardActionMoveTo(float delay, engine::Vec2 target, bool raise, bool keepOrder);
    void runCardActionMoveToForHint(float delay, engine::Vec2 target, bool raise);
    void actionMoveCardForDeal(float delay, engine::Vec2 target, bool faceUp);
    void flipActionIsUp(float delay);
    void flipActionIsUp2();
    void flipActionIsDown(float delay);
    void flipActionIsDown2();
    void runCardActionVibrate(engine::Vec2 first, engine::Vec2 second, int times);
    void runCardActionVibrateForHint(engine::Vec2 first, engine::Vec2 second, int times);
    void FadeToRed();
    void FadeToYellow();
    void FadeToNormal();

    int getCardId() const { return cardId; }

    engine::Sprite* yellowFrame = nullptr;
    int cardId = 0;
    bool isFaceUp = false;
    int cardZOrder = 0;
    engine::Vec2 cardPosition;
    engine::Size cardSize;
    engine::Sprite* redFrame = nullptr;
    engine::Sprite* cardBackground = nullptr;
    FaceUpCardSpriteKlondike* faceUpCard = nullptr;
    FaceDownCardSpriteKlondike* faceDownCard = nullptr;

private:
    // The shake is built from the position at the time of the call, before a
    // running shake is stopped and the card snapped back to rest.
    engine::Action* buildShake(engine::Vec2 first, engine::Vec2 second, int times);
    void stopShake();
};
