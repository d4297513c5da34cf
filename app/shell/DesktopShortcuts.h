#pragma once

#include "engine/backend/sdl/SdlRunner.h"

// Keys that act exactly as the buttons do, under the same conditions, by
// calling the buttons' own handlers with a finished tap.
//   Ctrl+Z undo, H hint, N new game, R replay, O options; and S, which no
//   button has, shows the statistics in the simple message box.
bool handleDesktopShortcut(const engine::sdl::KeyEventInfo& key);
