/*
 * Builds the game screen from the score bar, the board and the menu, and passes requests between
 * them so that these layers need not know each other. Each gets a pointer back to this scene,
 * through which it can reach the others. Game state itself is read from the shared settings
 * object. The win screen is not part of the initial build: it is added and removed as a tagged
 * child while the game runs.
 */
#include "game/screens/KlondikeGameScene.h"

#include "engine/core/Director.h"
#include "engine/core/Platform.h"
#include "engine/core/Store.h"
#include "game/bridge/CloseGameCallback.h"
#include "game/bridge/MyExtDialog.h"
#include "game/persistence/AutoSaveKlondike.h"
#include "game/persistence/SettingsKlondike.h"
#include "game/screens/HubLayerKlondike.h"
#include "game/screens/MenuKlondike.h"
#include "game/screens/WinLayerKlondike.h"
#include "game/table/KlondikeBoardLayer.h"

using namespace engine;

Scene* KlondikeGameScene::createScene() {
    Scene* scene = Scene::create();
    // If the layer fails to build, the scene is still returned, but empty, and running() then
    // finds no table in it.
    if (KlondikeGameScene* layer = create()) scene->addChild(layer);
    return scene;
}

KlondikeGameScene* KlondikeGameScene::create() {
    return createAndInit<KlondikeGameScene>();
}

KlondikeGameScene* KlondikeGameScene::running() {
    // A fade's scenes are not its children, so the table is found only once it runs.
    Scene* scene = Director::getInstance()->getRunningScene();
    if (!scene) return nullptr;
    for (Node* child : scene->getChildren())
        if (auto* game = dynamic_cast<KlondikeGameScene*>(child)) return game;
    return nullptr;
}

bool KlondikeGameScene::init() {
    if (!Layer::init()) return false;
    Device::setKeepScreenOn(true);
    Director* d = Director::getInstance();
    visibleOrigin = d->getVisibleOrigin();
    visibleSize = d->getVisibleSize();

    hubLayer = HubLayerKlondike::create();
    if (!hubLayer) return false;
    hubLayer->setPosition(visibleOrigin);
    // Assigned only after the layer's own init has run, so that init cannot use the pointer. The
    // same holds for the board and the menu below.
    hubLayer->gameScene = this;
    addChild(hubLayer, 2);

    auto* board = new KlondikeBoardLayer();
    // Nothing else owns the board before autorelease, so a failed init has to delete it here.
    if (!board->init()) {
        delete board;
        return false;
    }
    board->autorelease();
    boardLayer = board;
    boardLayer->setPosition(visibleOrigin);
    boardLayer->gameScene = this;
    addChild(boardLayer, 0);

    menuLayer = MenuKlondike::create();
    if (!menuLayer) return false;
    menuLayer->setPosition(visibleOrigin);
    menuLayer->gameScene = this;
    addChild(menuLayer, 1);

    // Off unless the platform turned it on.
    addChild(AutoSaveKlondike::create());

    auto* keys = EventListenerKeyboard::create();
    // The lambda holds a bare this, so the listener must not outlive the layer it is registered
    // with.
    keys->onKeyReleased = [this](KeyCode key, Event* e) { onKeyReleased(key, e); };
    d->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, this);
    return true;
}

void KlondikeGameScene::onKeyReleased(KeyCode key, Event*) {
    if (key == KeyCode::KEY_BACK) onBackKey();
}

void KlondikeGameScene::onBackKey() {
    // A phone's back closes what is on top before it leaves anything.
    if (menuLayer && menuLayer->closeTopmostPopup()) return;
    askToQuit();
}

bool KlondikeGameScene::isTableCoveredByBox() {
    return MyExt::isMessageDialogShown() || engine::isMessageBoxOpen();
}

void KlondikeGameScene::askToQuit() {
    // Saving comes before the question, and the flush after the save so that it includes the new
    // values. Cancelling therefore still leaves the game saved.
    settingsKlondike()->saveData();
    Store::getInstance()->flush();
    MyExt::_msgBox box;
    box.title = "Quillmoor Desk";
    box.message = "Are you sure you want to close the game?";
    box.positiveButton = "OK";
    box.negativeButton = "Cancel";
    MyExt::Dialog::openMessageDialog(box, new CloseGameCallback());
}

// This and the other forwards use their layers without a null check. They rely on init, which
// fails unless the score bar, board and menu were all created.
void KlondikeGameScene::DoUnDoGame() {
    boardLayer->DoUndo();
}
void KlondikeGameScene::DoHintGame() {
    boardLayer->HintNew();
}
void KlondikeGameScene::DoDealNewGame() {
    boardLayer->DoDealNewGame();
}
void KlondikeGameScene::DoReplayGame() {
    boardLayer->DoReplayGame();
}

// Call this after changing the settings, as the labels copy their values from there.
void KlondikeGameScene::SetHubLayer() {
    hubLayer->setLabelMoves();
    hubLayer->setLabelScore();
    hubLayer->setLabelTime();
}

void KlondikeGameScene::updateShowTimeMove(bool show) {
    if (show)
        hubLayer->showLabelTimeMove();
    else
        hubLayer->hideLabelTimeMove();
}

void KlondikeGameScene::updateForLeftHanded(bool isLeft) {
    boardLayer->updateLeftHanded(isLeft);
}
void KlondikeGameScene::updateShowHideMenu() {
    menuLayer->updateMenu();
}
void KlondikeGameScene::changeBg() {
    boardLayer->changeBackgroundColor();
}

void KlondikeGameScene::showLayerWinGame() {
    winLayer = WinLayerKlondike::create();
    if (!winLayer) return;
    winLayer->setPosition(visibleOrigin);
    winLayer->gameScene = this;
    // hideLayerWinGame finds the layer by this tag, not through the winLayer pointer.
    winLayer->setTag(TAG_WIN_LAYER);
    addChild(winLayer);
    // The win screen has no buttons of its own: the bar comes in, so that Play
    // (then New Game or Replay) is one tap away.
    // (A deal hides the bar and leaves the toggle saying shown, so the bar is
    // brought in whatever the toggle says.)
    if (menuLayer) {
        menuLayer->isMenuShown = true;
        menuLayer->showMenu();
    }
}

void KlondikeGameScene::hideLayerWinGame() {
    // Call this while the state is still won: once a new deal has changed it, the call returns
    // here and the win screen stays up.
    if (settingsKlondike()->gameState != GAME_STATE_WIN) return;
    Node* shown = getChildByTag(TAG_WIN_LAYER);
    if (!shown) return;
    // Cleared before the removal, which may free the layer, so that the pointer is not left
    // dangling.
    if (shown == winLayer) winLayer = nullptr;
    removeChild(shown, true);
}
