/*
 * Connects the game's dialogs to the runner and switches autosave on.
 */
#include "app/desktop/PlayedGame.h"

#include "app/desktop/DesktopActivity.h"
#include "game/persistence/AutoSaveKlondike.h"

void setUpPlayedGame(engine::sdl::SdlRunner& runner) {
    DesktopActivity::install(runner);
    AutoSaveKlondike::setEnabled(true);
}
