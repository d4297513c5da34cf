#pragma once

#include <cstddef>

class KlondikeManager;

// Whether a saved game read from disk is one this game could have saved: the
// trust boundary between the files and the model.
namespace saved_game_check {

// The most undo records a save writes. A longer history (hundreds of hours of
// drawing and turning) is saved without undo, so the reader's limits below
// always take what the writer wrote.
constexpr int kMaxSavedMoves = 100000;
// The largest undo file kMaxSavedMoves records make, every number at its
// widest, with room for the header: the reader's cap for that file.
constexpr size_t kMaxUndoFileBytes = 256 + static_cast<size_t>(kMaxSavedMoves) * 5 * 64;
// The current-game and replay files hold at most 52 cards and 13 counts.
constexpr size_t kMaxCardFileBytes = 64u << 10;

// The 52 cards once each in 13 piles of shapes play can leave, a dealing order
// of the 52 cards, a face-up count that matches the table, and either a history
// whose every record unwinds through the rules back to exactly that deal, or,
// without history, a table that deal can still lead to: every column's face-down
// cards are the bottom of the same column as dealt, no column ends face down,
// and stock and waste keep the order the deal gave those cards.
bool isSound(const KlondikeManager& model, int numOfCardIsUp, bool haveHistory);

// The face-up cards on the table and the foundations (the count isSound
// compares with); -1 without the 13 piles.
int faceUpOnTable(const KlondikeManager& model);

}  // namespace saved_game_check
