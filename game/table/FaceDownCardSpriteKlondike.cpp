/*
 * Builds the back of a card as a node holding one centred image, with the size taken from the UI
 * manager and the theme from the settings.
 */
#include "game/table/FaceDownCardSpriteKlondike.h"

#include <cstdio>

#include "game/persistence/SettingsKlondike.h"
#include "game/table/UIManagerKlondike.h"

using namespace engine;

FaceDownCardSpriteKlondike* FaceDownCardSpriteKlondike::createCard(int cardId) {
    return createAndInit<FaceDownCardSpriteKlondike>(cardId);
}

bool FaceDownCardSpriteKlondike::init() {
    if (!Node::init()) return false;
    cardSize = uiManagerKlondike()->getCardSize();
    CreateCardByTypeTheme(settingsKlondike()->cardBackTheme);
    return true;
}

// Adds an image without removing an earlier one, so it is meant to run once per node.
void FaceDownCardSpriteKlondike::CreateCardByTypeTheme(int theme) {
    char name[64];
    std::snprintf(name, sizeof name, "card_back_%d.png", theme);
    backImage = Sprite::createWithSpriteFrameName(name);
    backImage->setPosition(0, 0);
    addChild(backImage);
    backImage->setVisible(true);
}
