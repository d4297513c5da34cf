#include <cmath>

#include "game/rules/KlondikeSolverDetail.h"

namespace klondike_solver {

// Whether every key of the deal fits the 64 bits. It always does for a
// table the game reaches (at most about 61 bits), since a column with hidden
// cards also holds a face-up one.
bool keysFit(const Deal& deal) {
    double states = 1.0;
    for (int c = 0; c < kColumns; ++c) states *= deal.columnStates[c];
    return std::log2(states) + 4 * kSuits + deal.talonSize + 5 < 63.0;
}

}  // namespace klondike_solver
