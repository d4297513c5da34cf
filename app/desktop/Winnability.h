#pragma once

#include "app/shell/SolverAnswers.h"
#include "engine/backend/sdl/SdlRunner.h"

// The solver's question and winnable deals on the desktop (what they tell the
// player: app/shell/SolverAnswers.h). The solver runs on worker threads with
// copies of the position; answers are taken on the main thread once per frame,
// and one that a move or a deal has made stale is dropped.
namespace winnability {

// Creates the per-frame watcher and the deal source. Call once, before launch.
void install();
// The key hook's part: true when it took the key.
bool handleKey(const engine::sdl::KeyEventInfo& key);

}  // namespace winnability
