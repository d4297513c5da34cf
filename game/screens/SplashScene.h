#pragma once

#include "engine/core/Scene.h"

// The title shown for a quarter of a second before the game screen fades in.
class SplashScene : public engine::Layer {
public:
    static engine::Scene* createScene();
    static SplashScene* create();
    bool init() override;

    void loadGameScene();

    engine::Vec2 visibleOrigin;
    engine::Size visibleSize;
};
