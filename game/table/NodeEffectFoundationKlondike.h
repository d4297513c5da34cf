#pragma once

#include <vector>

#include "engine/core/Node.h"
#include "engine/core/Sprite.h"

// The burst played on a foundation when a card lands there: the suit's small
// symbol grows to two and a half times its size while it fades away.
class NodeEffectFoundationKlondike : public engine::Node {
public:
    NodeEffectFoundationKlondike(int suit, int spriteCount, int halfWidth, int halfHeight);
    ~NodeEffectFoundationKlondike() override;
    void onEnter() override;
    bool init() override { return true; }

    void createSpritesForEffect();
    void changeSppriteForEffect();
    void runActionEffect();

    std::vector<engine::Sprite*> effectSprites;
    int spriteCount = 1;
    int suit = 0;
    int halfWidth = 0;
    int halfHeight = 0;
};
