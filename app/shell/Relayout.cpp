/*
 * Compares the visible size held by the table's UI manager with the director's current one and,
 * when they differ, saves the game and replaces the scene.
 */
#include "app/shell/Relayout.h"

#include "engine/backend/sdl/SdlRunner.h"
#include "engine/core/Director.h"
#include "game/persistence/SettingsKlondike.h"
#include "game/screens/KlondikeGameScene.h"
#include "game/screens/WinLayerKlondike.h"
#include "game/table/UIManagerKlondike.h"

bool relayoutForNewShape(engine::sdl::SdlRunner& runner) {
    KlondikeGameScene* game = KlondikeGameScene::running();
    if (!game || !UIManagerKlondike::instance) return false;
    engine::Director* d = engine::Director::getInstance();
    if (UIManagerKlondike::instance->visibleSize == d->getVisibleSize()) return false;
    // The sizes still differ after this return, so each later call tests again until a game is in
    // progress.
    if (!settingsKlondike()->isGameResume || (game->winLayer && game->winLayer->isVisibleInTree())) return false;
    // As when the program goes to the background and back: the touch let go, the game saved.
    runner.enterBackground();
    runner.enterForeground();
    settingsKlondike()->keepPlayedGameForResume();
    delete UIManagerKlondike::instance;
    // While this is null, the check at the top returns false.
    UIManagerKlondike::instance = nullptr;
    d->replaceScene(KlondikeGameScene::createScene());
    return true;
}
