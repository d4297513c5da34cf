/*
 * Declares the win summary layer, which fills itself from the settings when it is initialised and
 * needs no values passed in.
 */
#pragma once

#include "engine/core/Label.h"
#include "engine/core/Scene.h"

class KlondikeGameScene;

// The summary shown over the table when a game is won.
class WinLayerKlondike : public engine::Layer {
public:
    static WinLayerKlondike* create();
    bool init() override;
    void loadGraphics();

    KlondikeGameScene* gameScene = nullptr;
    engine::Vec2 visibleOrigin;
    engine::Size visibleSize;
    // loadGraphics sets either this or labelTime, depending on whether the time is a new best; the
    // other stays null.
    engine::Label* labelNewBestTime = nullptr;
    engine::Label* labelBestTime = nullptr;
    engine::Label* labelTime = nullptr;
    engine::Label* labelMoves = nullptr;
    engine::Label* labelScore = nullptr;
    engine::Label* labelTotalScore = nullptr;
    engine::Label* labelTotalWin = nullptr;
};
