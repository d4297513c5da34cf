/*
 * Registers the activity's handlers on the runner, then switches the autosave on.
 */
#include "app/shell/PlayedGame.h"

#include "app/shell/DesktopActivity.h"
#include "game/persistence/AutoSaveKlondike.h"

void setUpPlayedGame(engine::sdl::SdlRunner& runner) {
    DesktopActivity::install(runner);
    AutoSaveKlondike::setEnabled(true);
}
