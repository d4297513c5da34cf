#pragma once

#include "engine/core/Node.h"
#include "engine/core/Sprite.h"

// The face of a card, composed from small images of the card sheet: the rank
// label in the top-left corner, the suit symbol top-right, a picture below.
class FaceUpCardSpriteKlondike : public engine::Node {
public:
    static FaceUpCardSpriteKlondike* createCard(int cardId);
    explicit FaceUpCardSpriteKlondike(int cardId) : cardId(cardId) {}
    bool init() override;
    void CreateCardByTypeTheme(int theme);

    int cardId = 0;
    int numOfSuit = 4;
    engine::Size cardSize;
    engine::Sprite* rankLabel = nullptr;
    engine::Sprite* suitSymbol = nullptr;
    engine::Sprite* centrePicture = nullptr;
};
