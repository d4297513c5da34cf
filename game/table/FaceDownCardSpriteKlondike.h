/*
 * Declares the node for a card's back, drawn from the theme chosen in the settings.
 */
#pragma once

#include "engine/core/Node.h"
#include "engine/core/Sprite.h"

// The back of a card: one image.
class FaceDownCardSpriteKlondike : public engine::Node {
public:
    static FaceDownCardSpriteKlondike* createCard(int cardId);
    explicit FaceDownCardSpriteKlondike(int cardId) : cardId(cardId) {}
    bool init() override;
    void CreateCardByTypeTheme(int theme);

    engine::Sprite* backImage = nullptr;
    // Only kept here; it has no influence on the image.
    int cardId = 0;
    engine::Size cardSize;
};
