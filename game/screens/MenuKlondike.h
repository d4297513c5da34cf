#pragma once

#include "engine/core/Event.h"
#include "engine/core/Label.h"
#include "engine/core/Scene.h"
#include "engine/core/Sprite.h"
#include "engine/core/Widget.h"

// The scene is held by pointer only, so this declaration is enough and the header need not include
// the scene's.
class KlondikeGameScene;

// Action tags of the menu's slides.
constexpr int TAG_MENU_SHOW = 1998;
constexpr int TAG_MENU_HIDE = 1997;
constexpr int TAG_POPUP_PLAY_OPEN = 1996;
constexpr int TAG_POPUP_PLAY_CLOSE = 1995;
constexpr int TAG_POPUP_OPTION_OPEN = 1994;
constexpr int TAG_POPUP_OPTION_CLOSE = 1993;
// The wait of a long press on the hint button.
constexpr int TAG_HINT_LONG_PRESS = 1992;
// A press of the hint button held this long asks the solver instead.
constexpr float kHintLongPressSeconds = 0.6f;

// The game's controls: the bar along the bottom, the two small buttons above
// it, the play popup and the options popup, and a listener that closes an
// open popup when the player touches outside it.
class MenuKlondike : public engine::Layer {
public:
    static MenuKlondike* create();
    bool init() override;
    void onEnter() override;

    void updateMenu();
    void hideMenu();
    void showMenu();
    void activePopupPlay();
    void inActivePopupPlay();
    void loadPopupOption();
    void activePopupOption();
    void inActivePopupOption();
    // Closes the open popup as its close button or a touch outside would;
    // false when none is open.
    bool closeTopmostPopup();

    void touchEventPlayButton(engine::Ref* sender, engine::Widget::TouchEventType type);
    void touchEventUndoButton(engine::Ref* sender, engine::Widget::TouchEventType type);
    void touchEventHintButton(engine::Ref* sender, engine::Widget::TouchEventType type);
    void touchEventOptionButton(engine::Ref* sender, engine::Widget::TouchEventType type);
    void touchEventInfoButton(engine::Ref* sender, engine::Widget::TouchEventType type);
    void touchEventBackButton(engine::Ref* sender, engine::Widget::TouchEventType type);
    void touchEventNewGameButton(engine::Ref* sender, engine::Widget::TouchEventType type);
    void touchEventReplayButton(engine::Ref* sender, engine::Widget::TouchEventType type);
    void touchEventHighScoreButton(engine::Ref* sender, engine::Widget::TouchEventType type);
    void touchEventStatisticsButton(engine::Ref* sender, engine::Widget::TouchEventType type);
    void touchEventCloseOptionButton(engine::Ref* sender, engine::Widget::TouchEventType type);
    void touchEventbtnBg1(engine::Ref* sender, engine::Widget::TouchEventType type);
    void touchEventbtnBg2(engine::Ref* sender, engine::Widget::TouchEventType type);
    void touchEventbtnBg3(engine::Ref* sender, engine::Widget::TouchEventType type);
    bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    void onTouchEnded(engine::Touch* touch, engine::Event* event);

    // The advertisement request of every new game and replay.
    static void showOnlyAdmobFromSDKBOX();

    KlondikeGameScene* gameScene = nullptr;
    bool isPopupPlayOpen = false;
    bool isMenuShown = false;
    engine::Vec2 visibleOrigin;
    engine::Size visibleSize;
    engine::Node* menuBar = nullptr;
    engine::Sprite* menuBarBackground = nullptr;
    engine::Button* btnPlay = nullptr;
    engine::Button* btnHint = nullptr;
    engine::Button* btnUndo = nullptr;
    engine::Button* btnOption = nullptr;
    engine::Button* btnInfo = nullptr;
    engine::Button* btnBack = nullptr;
    engine::Sprite* optionSelectBackground = nullptr;
    engine::Sprite* bgSelectFrame = nullptr;
    engine::Button* btnBg1 = nullptr;
    engine::Button* btnBg2 = nullptr;
    engine::Button* btnBg3 = nullptr;
    engine::Node* popupPlay = nullptr;
    engine::Sprite* popupPlayBackground = nullptr;
    engine::Button* btnNewGame = nullptr;
    engine::Button* btnReplay = nullptr;
    engine::Button* btnMoreGames = nullptr;  // none where there is no store to open (the web)
    engine::Button* btnStatistics = nullptr;
    // How far the play popup's background reaches below its usual three rows
    // (a fourth row's worth where both More Games and Statistics stand).
    float popupPlayLift = 0;
    bool hintLongPressed = false;
    engine::Node* popupOption = nullptr;
    engine::Sprite* popupOptionBackground = nullptr;
    engine::Button* btnCloseOption = nullptr;
    engine::Label* labelSound = nullptr;
    engine::CheckBox* checkBoxSound = nullptr;
    engine::Label* labelLeftHanded = nullptr;
    engine::CheckBox* checkBoxLeftHanded = nullptr;
    engine::Label* labelTimeMoves = nullptr;
    engine::CheckBox* checkBoxTimeMoves = nullptr;
    engine::Label* labelDraw = nullptr;
    engine::CheckBox* checkBoxDraw = nullptr;
    // Only where a solver runs (see SolverLink).
    engine::Label* labelWinnableDeals = nullptr;
    engine::CheckBox* checkBoxWinnableDeals = nullptr;
};
