/*
 * Returns the shortest of three waits: one second, the rest of the clock's second, and the rest of
 * the autosave's settling time.
 */
#include "app/shell/RestHint.h"

#include <algorithm>

#include "game/persistence/AutoSaveKlondike.h"
#include "game/persistence/SettingsKlondike.h"
#include "game/screens/HubLayerKlondike.h"
#include "game/screens/KlondikeGameScene.h"

double secondsUntilTheTableChanges(double secondsSinceMoved) {
    double seconds = 1.0;
    KlondikeGameScene* game = KlondikeGameScene::running();
    // With timeAccumulator at 0.7, the wait is at most 0.3 s.
    if (game && game->hubLayer && settingsKlondike()->gameState == GAME_STATE_PLAYING)
        seconds = std::min(seconds, 1.0 - game->hubLayer->timeAccumulator);
    const double settling = AutoSaveKlondike::kSettleSeconds - secondsSinceMoved;
    if (settling > 0) seconds = std::min(seconds, settling);
    // An accumulator past 1 would give a negative wait; it becomes 0.
    return std::max(seconds, 0.0);
}
