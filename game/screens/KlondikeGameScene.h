#pragma once

#include "engine/core/Event.h"
#include "engine/core/Scene.h"
#include "game/table/BoardHostKlondike.h"

class KlondikeBoardLayer;
class MenuKlondike;
class HubLayerKlondike;
class WinLayerKlondike;

constexpr int TAG_WIN_LAYER = 3;

// The game screen: it composes the board, the menu bar and the score bar,
// shows and removes the win screen, handles the back key, and forwards every
// request between the layers.
class KlondikeGameScene : public engine::Layer, public BoardHostKlondike {
public:
    static engine::Scene* createScene();
    static KlondikeGameScene* create();
    // The game screen of the running scene; null during the splash and its fade.
    static KlondikeGameScene* running();
    bool init() override;

    void DoUnDoGame();
    void DoHintGame();
    void DoDealNewGame();
    void DoReplayGame();
    void SetHubLayer() override;
    void updateShowTimeMove(bool show);
    void updateForLeftHanded(bool isLeft);
    void updateShowHideMenu() override;
    void changeBg();
    void showLayerWinGame() override;
    void hideLayerWinGame() override;

    // The back key: closes the popup on top first; with none open, the quit flow.
    void onBackKey();
    // The quit flow of the back key and the menu's back button: save, flush, ask.
    void askToQuit();
    // A box or prompt over the table (the popups pause the game themselves).
    static bool isTableCoveredByBox();

    engine::Vec2 visibleOrigin;
    engine::Size visibleSize;
    KlondikeBoardLayer* boardLayer = nullptr;
    MenuKlondike* menuLayer = nullptr;
    HubLayerKlondike* hubLayer = nullptr;
    WinLayerKlondike* winLayer = nullptr;

private:
    void onKeyReleased(engine::KeyCode key, engine::Event* event);
};
