/*
 * Builds the controls laid over the card table (a bottom bar, two corner buttons, a play popup and
 * an options popup) and turns taps on them into settings changes or calls on gameScene. onEnter
 * creates the nodes once and ends with loadPopupOption; after that the popups are slid in and out,
 * not rebuilt. The two popups close each other, and opening or closing them moves the shared
 * gameState between playing and paused. Touches that miss the widgets reach onTouchBegan, which
 * decides whether the menu claims them. gameScene is set from outside and is checked for null
 * before use.
 */
#include "game/screens/MenuKlondike.h"

#include <functional>
#include <string>

#include "engine/core/Action.h"
#include "engine/core/Director.h"
#include "engine/core/JavaBridge.h"
#include "engine/core/Platform.h"
#include "game/bridge/MyExtDialog.h"
#include "game/bridge/SoundHelper.h"
#include "game/persistence/SettingsKlondike.h"
#include "game/play/SolverLink.h"
#include "game/screens/KlondikeGameScene.h"
#include "game/screens/StatisticsBox.h"
#include "game/table/TouchArea.h"

using namespace engine;

namespace {

constexpr const char* kClick = "sounds/button_click.mp3";
constexpr const char* kFont = "fonts/arial.ttf";
constexpr float kSlide = 0.2f;
constexpr float kFrameMove = 0.05f;
// The publisher's name on the store, for the more-games link.
constexpr const char* kPublisher = "Quillmoor";
// What a player asks of a credits box: which game, which version, whose work.
// The web's font is cut down, so its licence has it renamed.
#ifdef __EMSCRIPTEN__
#define QD_CREDIT_FONT "Font: Quillmoor Sans, from Liberation Sans, under the SIL Open Font License 1.1."
#else
#define QD_CREDIT_FONT "Font: Liberation Sans, under the SIL Open Font License 1.1."
#endif
// The pieces are joined as adjacent literals, so QD_GAME_VERSION must be a macro for a quoted
// string.
constexpr const char* kCreditText =
    "Quillmoor Desk, version " QD_GAME_VERSION ".\nSounds and pictures made for this game.\n" QD_CREDIT_FONT;
constexpr const char* kOptionOn = "public/btn_optionsmall_press.png";
constexpr const char* kOptionOff = "public/btn_optionsmall.png";
// The web page has no store for More Games to open: Statistics takes its row.
#ifdef __EMSCRIPTEN__
constexpr bool kHasStore = false;
#else
// A plain if on this constant still compiles both branches, so the code for either case must build
// on every platform.
constexpr bool kHasStore = true;
#endif

using Handler = void (MenuKlondike::*)(Ref*, Widget::TouchEventType);

void click() {
    SoundHelper::getInstance()->playEffect(kClick);
}

// Widgets report the whole course of a touch to one handler; only ENDED, a finger lifted on the
// widget, counts as a tap.
bool tapEnded(Widget::TouchEventType type) {
    return type == Widget::TouchEventType::ENDED;
}

int gameState() {
    return settingsKlondike()->gameState;
}

// Opening a popup pauses a game in play; closing one resumes a paused game.
// Every other state (completing itself, won) is left alone.
void pauseForPopup() {
    SettingsKlondike* s = settingsKlondike();
    if (s->gameState == GAME_STATE_PLAYING || s->gameState == GAME_STATE_PAUSE) s->gameState = GAME_STATE_PAUSE;
}
void resumeAfterPopup() {
    SettingsKlondike* s = settingsKlondike();
    if (s->gameState == GAME_STATE_PAUSE) s->gameState = GAME_STATE_PLAYING;
}

// Moves a node to a fixed place in 0.2 seconds from wherever it is now, however far that is. With
// stopEverything, actions under any tag are ended first; otherwise only an earlier slide with the
// same tag.
void slide(Node* node, Vec2 to, int tag, bool stopEverything) {
    if (stopEverything)
        node->stopAllActions();
    else
        node->stopAllActionsByTag(tag);
    Action* move = MoveTo::create(kSlide, to);
    move->setTag(tag);
    node->runAction(move);
}

// The rectangle of a popup's (or the bar's) background, bounds included.
bool insidePopup(Node* popup, Sprite* background, Vec2 p) {
    // Assumes an unscaled popup directly under a layer at the origin, with the background anchored
    // at its centre. A 200 by 100 background whose centre comes out at (500, 400) covers x 400 to
    // 600 and y 350 to 450.
    Size s = background->getContentSize();
    Vec2 c = popup->getPosition() + background->getPosition();
    return Rect(c.x - s.width / 2, c.y - s.height / 2, s.width, s.height).containsPoint(p);
}

// The touch type is passed on unfiltered, so each handler must test it. The listener holds a plain
// pointer to the menu; the widgets bound here are its descendants.
void bind(MenuKlondike* menu, Widget* widget, Handler handler) {
    widget->addTouchEventListener(
        [menu, handler](Ref* sender, Widget::TouchEventType type) { (menu->*handler)(sender, type); });
}

// The third name is the image of the disabled state, here the normal one. PLIST looks the names up
// among the loaded sprite frames, so those must be loaded before onEnter runs.
Button* frameButton(const std::string& normal, const std::string& pressed) {
    return Button::create(normal, pressed, normal, TextureResType::PLIST);
}

// LOCAL takes the image from a file of its own instead of a sprite frame. One image serves the
// three states, so there is no separate pressed picture.
Button* fileButton(const std::string& image) {
    return Button::create(image, image, image, TextureResType::LOCAL);
}

// With the anchor at the middle of the left edge, position.x is where the text starts, so labels
// of different lengths line up in one column.
Label* optionLabel(const std::string& text, Vec2 position) {
    Label* label = Label::createWithTTF(text, kFont, 70);
    label->setTextColor(Color4B::black());
    label->setAnchorPoint({0, 0.5f});
    label->setHorizontalAlignment(TextHAlignment::LEFT);
    label->setPosition(position);
    return label;
}

// The box shows the image of the setting as it is now: it starts unchecked
// and each tap swaps the two images.
CheckBox* optionBox(bool on, Vec2 position) {
    // The starting value fixes which image means unchecked, so the picture follows taps only; a
    // setting changed elsewhere later would not be redrawn.
    CheckBox* box = on ? CheckBox::create(kOptionOn, kOptionOff, TextureResType::LOCAL)
                       : CheckBox::create(kOptionOff, kOptionOn, TextureResType::LOCAL);
    box->setSelected(false);
    box->setPosition(position);
    box->setScale(1.1f);
    padTouchArea(box);
    return box;
}

}  // namespace

MenuKlondike* MenuKlondike::create() {
    return createAndInit<MenuKlondike>();
}

// Records the visible area and registers the touch listener. The widgets wait for onEnter, which
// is why the methods that move them test their node for null.
bool MenuKlondike::init() {
    if (!Layer::init()) return false;
    Director* director = Director::getInstance();
    visibleOrigin = director->getVisibleOrigin();
    visibleSize = director->getVisibleSize();

    auto* listener = EventListenerTouchOneByOne::create();
    // A touch that onTouchBegan claims by returning true goes no further; one it refuses stays
    // available to the board.
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
    listener->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
    director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);

    isPopupPlayOpen = false;
    return true;
}

// Children of the layer are placed in screen positions built from the visible origin, while
// children of menuBar and the popups are placed from their parent's centre. That is why the bar's
// buttons subtract half the bar's width.
void MenuKlondike::onEnter() {
    Layer::onEnter();
    if (menuBar) return;  // built once; a second entry keeps what is there

    const float ox = visibleOrigin.x, oy = visibleOrigin.y, W = visibleSize.width;

    // The bar.
    menuBar = Node::create();
    addChild(menuBar);
    menuBarBackground = Sprite::createWithSpriteFrameName("thanh_ngang.png");
    menuBarBackground->setPosition(0, 0);
    menuBar->addChild(menuBarBackground, -1);
    const float Wb = menuBarBackground->getContentSize().width;
    const float Hb = menuBarBackground->getContentSize().height;
    // The node marks the bar's centre, so half the bar's height puts its lower edge on the bottom
    // of the visible area: a height of 100 gives y 50.
    menuBar->setPosition(ox + 0.5f * W, oy + 0.5f * Hb);

    btnOption = frameButton("btn_option.png", "btn_option_press.png");
    padTouchArea(btnOption);
    // Flush with the left end: for a bar 1000 wide, a button 100 wide and an origin of 0, x is
    // -500 + 50 = -450.
    btnOption->setPosition(ox - 0.5f * Wb + 0.5f * btnOption->getContentSize().width, 0);
    bind(this, btnOption, &MenuKlondike::touchEventOptionButton);
    menuBar->addChild(btnOption);

    btnPlay = frameButton("btn_play.png", "btn_play_press.png");
    padTouchArea(btnPlay);
    // A share of the visible width, restated from the bar's centre: with W and Wb both 1000 and an
    // origin of 0, x is 400 - 500 = -100, which is 400 on the screen.
    btnPlay->setPosition(ox + 0.4f * W - 0.5f * Wb, 0);
    bind(this, btnPlay, &MenuKlondike::touchEventPlayButton);
    menuBar->addChild(btnPlay);

    btnHint = frameButton("btn_hint.png", "btn_hint_press.png");
    padTouchArea(btnHint);
    btnHint->setPosition(ox + 0.65f * W - 0.5f * Wb, 0);
    bind(this, btnHint, &MenuKlondike::touchEventHintButton);
    menuBar->addChild(btnHint);

    btnUndo = frameButton("btn_undo.png", "btn_undo_press.png");
    padTouchArea(btnUndo);
    const float undoWidth = btnUndo->getContentSize().width;
    // Flush with the right end: with the same sizes x is 1000 - 500 - 50 = 450, so the button's
    // right edge meets the end of the bar.
    btnUndo->setPosition(ox + W - 0.5f * Wb - 0.5f * undoWidth, 0);
    bind(this, btnUndo, &MenuKlondike::touchEventUndoButton);
    menuBar->addChild(btnUndo);

    btnInfo = frameButton("btn_info.png", "btn_info.png");
    padTouchArea(btnInfo);
    const float infoHeight = btnInfo->getContentSize().height;
    // A child of the layer, not of the bar, so it does not slide along; hideMenu and showMenu
    // switch its visibility instead. Its centre is one button height above the bar, which leaves
    // half a height between them.
    btnInfo->setPosition(ox + W - 0.5f * undoWidth, oy + Hb + infoHeight);
    bind(this, btnInfo, &MenuKlondike::touchEventInfoButton);
    addChild(btnInfo);

    btnBack = fileButton("public/btn_back.png");
    padTouchArea(btnBack);
    // Uses the info button's height, so the two stand on one line at opposite edges.
    btnBack->setPosition(ox + 0.5f * undoWidth, oy + Hb + infoHeight);
    bind(this, btnBack, &MenuKlondike::touchEventBackButton);
    addChild(btnBack);
    isMenuShown = true;

    // The play popup, parked below the bottom edge and, until first closed, visible.
    // Its rows stand a finger's height apart; a fourth row (More Games and
    // Statistics both) lengthens the background downwards, so the usual three
    // keep their places.
    popupPlay = Node::create();
    addChild(popupPlay);
    popupPlayBackground =
        kHasStore ? Sprite::create("public/popup_play_tall.png") : Sprite::createWithSpriteFrameName("popup_play.png");
    popupPlayBackground->setOpacity(128);
    if (kHasStore) {
        // Made only to be measured; it is not added to the tree.
        Sprite* threeRows = Sprite::createWithSpriteFrameName("popup_play.png");
        // Half of the extra height: a tall background of 800 against a usual one of 600 gives 100.
        popupPlayLift = 0.5f * (popupPlayBackground->getContentSize().height - threeRows->getContentSize().height);
    }
    // Moved down by the lift, the background keeps its top edge where the shorter one's would be:
    // -100 + 400 = 300, which is half of 600.
    popupPlayBackground->setPosition(0, -popupPlayLift);
    popupPlay->addChild(popupPlayBackground);
    // The background hangs a further lift below the node. With a height of 800, a lift of 100 and
    // an origin of 0, the node is at -500, the background's centre at -600 and its top at -200,
    // off the screen.
    popupPlay->setPosition(ox + 0.5f * W, oy - 0.5f * popupPlayBackground->getContentSize().height - popupPlayLift);

    btnReplay = frameButton("btn_replay.png", "btn_replay_press.png");
    padTouchArea(btnReplay);
    // Replay is the popup's zero point; the other rows are measured from it.
    btnReplay->setPosition(0, 0);
    bind(this, btnReplay, &MenuKlondike::touchEventReplayButton);
    popupPlay->addChild(btnReplay);
    const float replayY = btnReplay->getPositionY();
    const float replayHalf = 0.5f * btnReplay->getContentSize().height;

    btnNewGame = frameButton("btn_newgame.png", "btn_newgame_press.png");
    padTouchArea(btnNewGame);
    // Half a button's height stays clear between the rows: with heights of 100 the centres are 0
    // and 50 + 100 = 150.
    btnNewGame->setPosition(0, replayY + replayHalf + btnNewGame->getContentSize().height);
    bind(this, btnNewGame, &MenuKlondike::touchEventNewGameButton);
    popupPlay->addChild(btnNewGame);

    // The centre of the lowest row so far, under which Statistics goes. With heights of 100 that
    // is -150 - 50 - 100 = -300 when More Games is there, and -150 when it is not.
    float below = replayY;
    if (kHasStore) {
        btnMoreGames = fileButton("public/more_games.png");
        padTouchArea(btnMoreGames);
        btnMoreGames->setPosition(0, replayY - replayHalf - btnMoreGames->getContentSize().height);
        bind(this, btnMoreGames, &MenuKlondike::touchEventHighScoreButton);
        popupPlay->addChild(btnMoreGames);
        below = btnMoreGames->getPositionY();
    }
    btnStatistics = frameButton("btn_statistics.png", "btn_statistics_press.png");
    padTouchArea(btnStatistics);
    btnStatistics->setPosition(0, below - replayHalf - btnStatistics->getContentSize().height);
    bind(this, btnStatistics, &MenuKlondike::touchEventStatisticsButton);
    popupPlay->addChild(btnStatistics);

    loadPopupOption();
}

// Meant to run once, at the end of onEnter: each call adds a new popupOption, and a second one
// would leave the first in the tree.
void MenuKlondike::loadPopupOption() {
    SettingsKlondike* s = settingsKlondike();
    const float ox = visibleOrigin.x, oy = visibleOrigin.y, W = visibleSize.width;

    popupOption = Node::create();
    addChild(popupOption);
    popupOptionBackground = Sprite::createWithSpriteFrameName("screen_option.png");
    popupOptionBackground->setOpacity(225);
    popupOptionBackground->setPosition(0, 0);
    popupOption->addChild(popupOptionBackground);
    const float Wo = popupOptionBackground->getContentSize().width;
    const float Ho = popupOptionBackground->getContentSize().height;
    // Parked with its top edge exactly on the bottom of the visible area; activePopupOption raises
    // it by its full height.
    popupOption->setPosition(ox + 0.5f * W, oy - 0.5f * Ho);

    btnCloseOption = frameButton("btn_close.png", "btn_close.png");
    padTouchArea(btnCloseOption);
    const Size closeSize = btnCloseOption->getContentSize();
    btnCloseOption->setPosition(0.5f * Wo - 0.5f * closeSize.width, 0.5f * Ho - 0.5f * closeSize.height);
    bind(this, btnCloseOption, &MenuKlondike::touchEventCloseOptionButton);
    popupOption->addChild(btnCloseOption);

    optionSelectBackground = Sprite::createWithSpriteFrameName("optionselectbg.png");
    // Centred in the popup: the row clears the close button in the corner as it
    // is, and shifted by half that button it sat visibly left of centre.
    const Vec2 choices(0, 0.5f * Ho - 0.65f * optionSelectBackground->getContentSize().height);
    optionSelectBackground->setPosition(choices);
    popupOption->addChild(optionSelectBackground);

    btnBg1 = frameButton("green.png", "green.png");
    // The row reads 2, 1, 3 from left to right: choice 1 stands in the middle, the others 1.2
    // times their own width to either side.
    btnBg1->setPosition(choices);
    bind(this, btnBg1, &MenuKlondike::touchEventbtnBg1);
    popupOption->addChild(btnBg1);

    btnBg2 = fileButton("public/icon_bg2.png");
    btnBg2->setPosition(choices.x - 1.2f * btnBg2->getContentSize().width, choices.y);
    bind(this, btnBg2, &MenuKlondike::touchEventbtnBg2);
    popupOption->addChild(btnBg2);

    btnBg3 = frameButton("orange.png", "orange.png");
    btnBg3->setPosition(choices.x + 1.2f * btnBg3->getContentSize().width, choices.y);
    bind(this, btnBg3, &MenuKlondike::touchEventbtnBg3);
    popupOption->addChild(btnBg3);

    // Padded after they are placed: the row keeps its drawn spacing.
    for (Button* choice : {btnBg1, btnBg2, btnBg3}) padTouchArea(choice);

    bgSelectFrame = Sprite::createWithSpriteFrameName("stroke_black.png");
    // A bgColor of 3, or one out of range, selects the third button. The frame copies a button's
    // position, so this must stay below the code that places the row.
    Button* chosen = s->bgColor == 1 ? btnBg1 : s->bgColor == 2 ? btnBg2 : btnBg3;
    bgSelectFrame->setPosition(chosen->getPosition());
    popupOption->addChild(bgSelectFrame);

    const float boxX = 0.35f * Wo;
    // Wraps a change into a touch listener that runs it on a finished tap. The change is stored by
    // value, since the listener is called long after this method has returned.
    auto onTap = [](std::function<void()> act) {
        return [act = std::move(act)](Ref*, Widget::TouchEventType type) {
            if (!tapEnded(type)) return;
            click();  // before the change, so switching sound off still clicks
            act();
        };
    };

    // The four rows step down by 0.15 of the popup's height: 0.1, -0.05, -0.2 and -0.35.
    labelSound = optionLabel("Sounds", {-0.4f * Wo, 0.1f * Ho});
    popupOption->addChild(labelSound);
    checkBoxSound = optionBox(s->isSoundOn, {boxX, labelSound->getPositionY()});
    checkBoxSound->addTouchEventListener(onTap([] {
        SettingsKlondike* st = settingsKlondike();
        st->isSoundOn = !st->isSoundOn;
    }));
    popupOption->addChild(checkBoxSound);

    labelLeftHanded = optionLabel("Left Handed", {-0.4f * Wo, -0.05f * Ho});
    popupOption->addChild(labelLeftHanded);
    checkBoxLeftHanded = optionBox(s->isLeftHanded, {boxX, labelLeftHanded->getPositionY()});
    checkBoxLeftHanded->addTouchEventListener(onTap([this] {
        SettingsKlondike* st = settingsKlondike();
        st->isLeftHanded = !st->isLeftHanded;
        // The setting is stored first; without a scene the change stays in the settings alone.
        if (gameScene) gameScene->updateForLeftHanded(st->isLeftHanded);
    }));
    popupOption->addChild(checkBoxLeftHanded);

    labelTimeMoves = optionLabel("Time/Moves", {-0.4f * Wo, -0.2f * Ho});
    popupOption->addChild(labelTimeMoves);
    checkBoxTimeMoves = optionBox(s->isShowTimeMove, {boxX, labelTimeMoves->getPositionY()});
    checkBoxTimeMoves->addTouchEventListener(onTap([this] {
        SettingsKlondike* st = settingsKlondike();
        st->isShowTimeMove = !st->isShowTimeMove;
        if (gameScene) gameScene->updateShowTimeMove(st->isShowTimeMove);
    }));
    popupOption->addChild(checkBoxTimeMoves);
    // Brings the display in line with the stored choice before any tap. It takes effect only if
    // gameScene was set before the layer entered.
    if (gameScene) gameScene->updateShowTimeMove(s->isShowTimeMove);

    labelDraw = optionLabel("Draw3", {-0.4f * Wo, -0.35f * Ho});
    popupOption->addChild(labelDraw);
    checkBoxDraw = optionBox(s->gameMode == GAME_MODE_DRAW_THREE, {boxX, labelDraw->getPositionY()});
    checkBoxDraw->addTouchEventListener(onTap([] {
        // The model reads the mode at the next draw; nothing on the table changes now.
        SettingsKlondike* st = settingsKlondike();
        // A mode other than these two is left as it is.
        if (st->gameMode == GAME_MODE_DRAW_THREE)
            st->gameMode = GAME_MODE_DRAW_ONE;
        else if (st->gameMode == GAME_MODE_DRAW_ONE)
            st->gameMode = GAME_MODE_DRAW_THREE;
    }));
    popupOption->addChild(checkBoxDraw);

    // Winnable deals, where a solver runs: a row above the other four, clear
    // of the background choices. Unlike theirs, its box shows the setting by
    // being checked, so it can follow a change made by the key while hidden.
    if (solverlink::available()) {
        labelWinnableDeals = optionLabel("Winnable deals", {-0.4f * Wo, 0.25f * Ho});
        popupOption->addChild(labelWinnableDeals);
        checkBoxWinnableDeals = CheckBox::create(kOptionOff, kOptionOn, TextureResType::LOCAL);
        checkBoxWinnableDeals->setSelected(solverlink::winnableDealsOn());
        checkBoxWinnableDeals->setPosition(boxX, labelWinnableDeals->getPositionY());
        checkBoxWinnableDeals->setScale(1.1f);
        padTouchArea(checkBoxWinnableDeals);
        checkBoxWinnableDeals->addTouchEventListener(onTap([this] {
            // A new game takes a proved winnable deal when one is ready, as with the key.
            solverlink::setWinnableDeals(checkBoxWinnableDeals->isSelected());
        }));
        popupOption->addChild(checkBoxWinnableDeals);
    }
}

// The choice rests on isMenuShown, not on where the bar is, so a second call in mid-slide turns
// the bar round.
void MenuKlondike::updateMenu() {
    bool wasShown = isMenuShown;
    isMenuShown = !isMenuShown;
    if (wasShown)
        hideMenu();
    else
        showMenu();
}

void MenuKlondike::hideMenu() {
    if (!menuBar) return;
    float Hb = menuBarBackground->getContentSize().height;
    // Show and hide carry different tags, so everything is stopped first; two moves at once would
    // pull the bar both ways. A bar 100 high ends with its centre at -50, just out of sight.
    slide(menuBar, {visibleOrigin.x + 0.5f * visibleSize.width, visibleOrigin.y - 0.5f * Hb}, TAG_MENU_HIDE, true);
    btnInfo->setVisible(false);
    btnBack->setVisible(false);
}

// The reverse of hideMenu: the bar's centre returns to the place onEnter gave it.
void MenuKlondike::showMenu() {
    if (!menuBar) return;
    float Hb = menuBarBackground->getContentSize().height;
    slide(menuBar, {visibleOrigin.x + 0.5f * visibleSize.width, visibleOrigin.y + 0.5f * Hb}, TAG_MENU_SHOW, true);
    btnInfo->setVisible(true);
    btnBack->setVisible(true);
}

void MenuKlondike::activePopupPlay() {
    if (!popupPlay) return;
    popupPlay->setVisible(true);
    isPopupPlayOpen = true;
    // The other popup is closed before the pause, because closing resumes: the state goes from
    // paused to playing and back to paused. In the other order the game would run on behind the
    // open popup.
    if (popupOption && popupOption->isVisible()) inActivePopupOption();
    pauseForPopup();
    float Hp = popupPlayBackground->getContentSize().height;
    float Hb = menuBarBackground->getContentSize().height;
    // The lift added here is taken off again by the background's own offset. With Hp 800, Hb 100,
    // a lift of 100 and an origin of 0, the node goes to 600, the background's centre to 500 and
    // its lower edge to 100, the top of the bar.
    slide(popupPlay, {visibleOrigin.x + 0.5f * visibleSize.width, visibleOrigin.y + 0.5f * Hp + Hb + popupPlayLift},
          TAG_POPUP_PLAY_OPEN, false);
}

void MenuKlondike::inActivePopupPlay() {
    if (!popupPlay) return;
    // Hidden at once, so the slide below is not for show: it takes the node back under the edge,
    // where the next opening starts.
    popupPlay->setVisible(false);
    isPopupPlayOpen = false;
    resumeAfterPopup();
    float Hp = popupPlayBackground->getContentSize().height;
    slide(popupPlay, {visibleOrigin.x + 0.5f * visibleSize.width, visibleOrigin.y - 0.5f * Hp - popupPlayLift},
          TAG_POPUP_PLAY_CLOSE, false);
}

void MenuKlondike::activePopupOption() {
    if (!popupOption) return;
    // A change made elsewhere while the popup was down shows up now. The box is null where no
    // solver runs.
    if (checkBoxWinnableDeals) checkBoxWinnableDeals->setSelected(solverlink::winnableDealsOn());
    // The popup comes to rest on the bottom edge, in the bar's own place, so the bar has to leave.
    hideMenu();
    popupOption->setVisible(true);
    if (popupPlay && popupPlay->isVisible()) inActivePopupPlay();
    // As in activePopupPlay, this must follow the closing of the other popup, which resumes the
    // game.
    pauseForPopup();
    float Ho = popupOptionBackground->getContentSize().height;
    slide(popupOption, {visibleOrigin.x + 0.5f * visibleSize.width, visibleOrigin.y + 0.5f * Ho}, TAG_POPUP_OPTION_OPEN,
          false);
}

void MenuKlondike::inActivePopupOption() {
    if (!popupOption) return;
    popupOption->setVisible(false);
    resumeAfterPopup();
    float Ho = popupOptionBackground->getContentSize().height;
    slide(popupOption, {visibleOrigin.x + 0.5f * visibleSize.width, visibleOrigin.y - 0.5f * Ho},
          TAG_POPUP_OPTION_CLOSE, false);
}

// The options popup is asked first. Its position tells open from parked: with a height of 800 and
// an origin of 0 the node is at 400 when open and at -400 when parked. A running open slide counts
// too, since a popup that starts from its parking place is still below the edge for the first half
// of the way.
bool MenuKlondike::closeTopmostPopup() {
    // Before its first opening the popup lies visible but parked below the screen.
    if (popupOption && popupOption->isVisible() &&
        (popupOption->getActionByTag(TAG_POPUP_OPTION_OPEN) || popupOption->getPositionY() > visibleOrigin.y)) {
        click();
        hideMenu();
        inActivePopupOption();
        return true;
    }
    // The flag serves here because isVisible is true even before the first opening.
    if (isPopupPlayOpen) {
        inActivePopupPlay();
        return true;
    }
    return false;
}

void MenuKlondike::touchEventPlayButton(Ref*, Widget::TouchEventType type) {
    // While the game completes itself, the popup cannot be opened.
    if (!tapEnded(type) || gameState() == GAME_STATE_AUTO_COMPLETE) return;
    click();
    if (!isPopupPlayOpen) activePopupPlay();
}

// A press held long asks whether the game can still be won, where a solver
// runs; the release then shows no hint.
void MenuKlondike::touchEventHintButton(Ref*, Widget::TouchEventType type) {
    // Starts afresh: a flag or a timer left by an earlier press must not count for this one.
    if (type == Widget::TouchEventType::BEGAN) {
        hintLongPressed = false;
        btnHint->stopActionByTag(TAG_HINT_LONG_PRESS);
        // Without a solver no timer is set, so a release gives a hint however long the press was.
        if (!solverlink::available()) return;
        Action* wait = Sequence::create({DelayTime::create(kHintLongPressSeconds), CallFunc::create([this] {
                                             // The state is tested when the 0.6 seconds are up,
                                             // not at the press, as the game may have left play
                                             // meanwhile. The flag then tells the release that
                                             // this press is used up.
                                             if (gameState() != GAME_STATE_PLAYING) return;
                                             hintLongPressed = true;
                                             click();
                                             solverlink::ask();
                                         })});
        wait->setTag(TAG_HINT_LONG_PRESS);
        btnHint->runAction(wait);
        return;
    }
    // A finger that moves keeps its wait running.
    if (type == Widget::TouchEventType::MOVED) return;
    // Ended and cancelled touches both stop the wait. A press released after 0.3 seconds finds the
    // flag false and gives a hint; after 0.8 the solver was already asked at 0.6 and the release
    // does nothing more.
    btnHint->stopActionByTag(TAG_HINT_LONG_PRESS);
    const bool longPress = hintLongPressed;
    hintLongPressed = false;
    if (!tapEnded(type) || longPress || gameState() != GAME_STATE_PLAYING) return;
    click();
    if (gameScene) gameScene->DoHintGame();
}

void MenuKlondike::touchEventUndoButton(Ref*, Widget::TouchEventType type) {
    if (!tapEnded(type)) return;
    // Closing the popup puts a paused game back in play, so the state test below lets the undo
    // through.
    if (popupPlay && popupPlay->isVisible()) inActivePopupPlay();
    if (gameState() == GAME_STATE_PLAYING && gameScene) gameScene->DoUnDoGame();
}

void MenuKlondike::touchEventOptionButton(Ref*, Widget::TouchEventType type) {
    if (!tapEnded(type) || gameState() == GAME_STATE_AUTO_COMPLETE) return;
    click();
    activePopupOption();
}

void MenuKlondike::touchEventInfoButton(Ref*, Widget::TouchEventType type) {
    if (!tapEnded(type) || gameState() == GAME_STATE_AUTO_COMPLETE) return;
    messageBox(kCreditText, "CREDIT");
}

void MenuKlondike::touchEventBackButton(Ref*, Widget::TouchEventType type) {
    if (!tapEnded(type)) return;
    // The same quit flow as the device's back key: save, flush, then ask.
    if (gameScene) gameScene->askToQuit();
}

void MenuKlondike::touchEventNewGameButton(Ref*, Widget::TouchEventType type) {
    if (!tapEnded(type)) return;
    click();
    // Closed first, so a paused game is back in play before the scene deals.
    inActivePopupPlay();
    hideMenu();
    showOnlyAdmobFromSDKBOX();
    if (gameScene) gameScene->DoDealNewGame();
}

// Keeps the same order as a new game; only the call on the scene differs.
void MenuKlondike::touchEventReplayButton(Ref*, Widget::TouchEventType type) {
    if (!tapEnded(type)) return;
    click();
    inActivePopupPlay();
    hideMenu();
    showOnlyAdmobFromSDKBOX();
    if (gameScene) gameScene->DoReplayGame();
}

// Bound to the More Games button, despite its name. The market scheme is opened by the store app
// on Android.
void MenuKlondike::touchEventHighScoreButton(Ref*, Widget::TouchEventType type) {
    if (!tapEnded(type)) return;
    click();
    openURL(std::string("market://search?q=pub:") + kPublisher);
}

void MenuKlondike::touchEventStatisticsButton(Ref*, Widget::TouchEventType type) {
    if (!tapEnded(type)) return;
    click();
    // Putting the popup away also ends the pause it caused.
    inActivePopupPlay();
    StatisticsBox::show();
}

void MenuKlondike::touchEventCloseOptionButton(Ref*, Widget::TouchEventType type) {
    if (!tapEnded(type)) return;
    click();
    // The bar went down when the popup opened; sending it again keeps it down even if it was
    // raised since.
    hideMenu();
    inActivePopupOption();
}

namespace {

// Shared by the three background buttons. Tapping the one already chosen clicks and does nothing
// else.
void chooseBackground(MenuKlondike* menu, int value, Button* button) {
    click();
    SettingsKlondike* s = settingsKlondike();
    if (s->bgColor == value) return;
    // Stored before changeBg is called, since that call is passed no colour.
    s->bgColor = value;
    if (menu->gameScene) menu->gameScene->changeBg();
    // Ends a frame move still under way, so that two quick taps leave the frame on the last
    // choice.
    menu->bgSelectFrame->stopAllActions();
    menu->bgSelectFrame->runAction(MoveTo::create(kFrameMove, button->getPosition()));
}

}  // namespace

void MenuKlondike::touchEventbtnBg1(Ref*, Widget::TouchEventType type) {
    if (tapEnded(type)) chooseBackground(this, 1, btnBg1);
}

void MenuKlondike::touchEventbtnBg2(Ref*, Widget::TouchEventType type) {
    if (tapEnded(type)) chooseBackground(this, 2, btnBg2);
}

void MenuKlondike::touchEventbtnBg3(Ref*, Widget::TouchEventType type) {
    if (tapEnded(type)) chooseBackground(this, 3, btnBg3);
}

bool MenuKlondike::onTouchBegan(Touch* touch, Event*) {
    if (!isVisible()) return false;
    Vec2 p = touch->getLocation();
    // A false answer lets the touch go on to the board: a touch outside an open
    // popup both closes it and acts on the table.
    // The bar's own background, between its buttons, is not bare table: the
    // board would take it as such and hide the bar under the finger. A hidden
    // bar lies below the screen, where no touch reaches.
    const bool onBar = menuBar && menuBarBackground && insidePopup(menuBar, menuBarBackground, p);
    // A parked popup that was never closed also counts as visible, so an early touch on the table
    // takes this branch and only hides what was already out of sight. The options popup, tested
    // after this return, then waits for a later touch.
    if (popupPlay && popupPlay->isVisible()) {
        if (insidePopup(popupPlay, popupPlayBackground, p)) return true;
        inActivePopupPlay();
        return onBar;
    }
    if (popupOption && popupOption->isVisible()) {
        if (insidePopup(popupOption, popupOptionBackground, p)) return true;
        inActivePopupOption();
        return onBar;
    }
    return onBar;
}

// Nothing is left to do here: the touch was dealt with when it began.
void MenuKlondike::onTouchEnded(Touch*, Event*) {}

// In the JNI signature, ()V means no arguments and no result, and the Java method must match it.
void MenuKlondike::showOnlyAdmobFromSDKBOX() {
    // Without the activity's method no advertisement is shown and play goes on.
    engine::java::callStaticVoidMethod(MyExt::kActivityClass, "showAdmob", "()V");
}
