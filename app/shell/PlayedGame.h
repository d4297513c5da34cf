#pragma once

namespace engine::sdl {
class SdlRunner;
}

// What every program that is played for real (the desktop's and the page's)
// turns on before it launches the game: the activity's stand-ins and the
// autosave. One place, so that a program cannot be given one and not the other.
void setUpPlayedGame(engine::sdl::SdlRunner& runner);
