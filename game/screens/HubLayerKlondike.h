#pragma once

#include <string>

#include "engine/core/Label.h"
#include "engine/core/Scene.h"

class KlondikeGameScene;

// The score bar along the top: score, play time and moves. It also runs the
// play clock while the game is being played.
class HubLayerKlondike : public engine::Layer {
public:
    static HubLayerKlondike* create();
    bool init() override;
    void update(float dt) override;

    void setLabelScore();
    void setLabelMoves();
    void setLabelTime();
    void showLabelTimeMove();
    void hideLabelTimeMove();

    // "0%d:0%d" and its three siblings: minutes and seconds of a play time.
    static std::string formatTime(int seconds);

    KlondikeGameScene* gameScene = nullptr;
    engine::Vec2 visibleOrigin;
    engine::Size visibleSize;
    engine::Label* labelTime = nullptr;
    engine::Label* labelMoves = nullptr;
    engine::Label* labelScore = nullptr;
    float timeAccumulator = 0;
};
