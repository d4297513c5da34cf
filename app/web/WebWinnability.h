#pragma once

#include "engine/backend/sdl/SdlRunner.h"

// W, Shift+W and Ctrl+W on the web, as on the desktop (see
// app/shell/SolverAnswers.h), with the solver in a Web Worker
// (solver-worker.js) so that no frame waits for it.
namespace webwinnability {

// Starts the worker and the per-frame watcher. Call once, before launch.
void install();
// The key hook's part: true when it took the key.
bool handleKey(const engine::sdl::KeyEventInfo& key);
// How many deals of the game mode the worker has proved and the next new
// game can take.
int readyWinnableDeals(int gameMode);

}  // namespace webwinnability
