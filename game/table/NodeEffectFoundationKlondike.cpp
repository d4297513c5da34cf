/*
 * Plays a short burst of suit symbols with sprites that are children of this node. The constructor
 * builds them, runActionEffect can replay them repeatedly, and changeSppriteForEffect rebuilds
 * them for the current card size theme. The replay walks effectSprites, so that list must match
 * the children.
 */
#include "game/table/NodeEffectFoundationKlondike.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/Action.h"
#include "game/persistence/SettingsKlondike.h"

using namespace engine;

NodeEffectFoundationKlondike::NodeEffectFoundationKlondike(int suit, int spriteCount, int halfWidth, int halfHeight)
    : spriteCount(spriteCount), suit(suit), halfWidth(halfWidth), halfHeight(halfHeight) {
    createSpritesForEffect();
}

// The sprites belong to the node tree; the list only points at them.
NodeEffectFoundationKlondike::~NodeEffectFoundationKlondike() {
    effectSprites.clear();
}

void NodeEffectFoundationKlondike::onEnter() {
    Node::onEnter();
}

// Only appends, so a rebuild has to empty the list first. Suit 1 with theme 2 loads club_m_2.png.
void NodeEffectFoundationKlondike::createSpritesForEffect() {
    const char* format = suit == 0   ? "spade_m_%d.png"
                         : suit == 1 ? "club_m_%d.png"
                         : suit == 2 ? "diamond_m_%d.png"
                                     : "heart_m_%d.png";
    char name[64];
    std::snprintf(name, sizeof name, format, settingsKlondike()->cardSizeTheme);
    for (int i = 0; i < spriteCount; ++i) {
        Sprite* sprite = Sprite::createWithSpriteFrameName(name);
        sprite->setPosition(0, 0);
        addChild(sprite);
        effectSprites.push_back(sprite);
    }
}

void NodeEffectFoundationKlondike::changeSppriteForEffect() {
    // These pointers own nothing and would dangle once the children are removed.
    effectSprites.clear();
    removeAllChildren();
    createSpritesForEffect();
}

void NodeEffectFoundationKlondike::runActionEffect() {
    setVisible(true);
    // A negative spriteCount is raised to 0 first, since the cast would turn it into a huge count.
    const size_t count = std::min(effectSprites.size(), static_cast<size_t>(std::max(spriteCount, 0)));
    // A burst still running restarts from the beginning.
    for (size_t i = 0; i < count; ++i) {
        Sprite* sprite = effectSprites[i];
        sprite->stopAllActions();
        sprite->setScale(1.0f);
        sprite->setOpacity(255);
        sprite->setPosition(0, 0);
    }
    // The fade ends 0.1 s before the growth, so the symbol vanishes while still expanding.
    for (size_t i = 0; i < count; ++i)
        effectSprites[i]->runAction(Spawn::create({ScaleTo::create(0.5, 2.5f), FadeOut::create(0.4)}));
}
