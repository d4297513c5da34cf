#pragma once

// What the board asks of the screen that owns it: the score bar refreshed,
// the win screen shown or removed, the menu bar toggled. The game screen
// implements it, so the board builds without the screens.
class BoardHostKlondike {
public:
    virtual void SetHubLayer() = 0;
    virtual void showLayerWinGame() = 0;
    virtual void hideLayerWinGame() = 0;
    virtual void updateShowHideMenu() = 0;

protected:
    ~BoardHostKlondike() = default;
};
