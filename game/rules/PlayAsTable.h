#pragma once

#include "game/rules/KlondikeManager.h"

// Plays one move of a solver's line the way the table does: the model's check
// first, then its do operation, then the turn-up of a column card left face
// down. False, with nothing played, when the model refuses the move. The
// replay that proves a line wins, in the tests and the solver bench alike.
bool playAsTable(KlondikeManager& m, const MoveKlondike& move);
