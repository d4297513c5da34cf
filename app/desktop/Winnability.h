#pragma once

#include <string>
#include <vector>

#include "engine/backend/sdl/SdlRunner.h"
#include "game/rules/KlondikeDefines.h"
#include "game/rules/KlondikeManager.h"

// What the solver can tell the player on the desktop, none of it on the
// specified screens:
//   W        whether the current position can still be won, and if not, how
//            many undos lead back to one that can;
//   Shift+W  carries out those undos through the board's own undo;
//   Ctrl+W   switches winnable deals on or off ("KEYWINNABLEDEALSKLONDIKE").
// The solver runs on worker threads with copies of the position; answers are
// taken on the main thread once per frame, and one that a move or a deal has
// made stale is dropped.
namespace winnability {

// Creates the per-frame watcher and the deal source. Call once, before launch.
void install();
// The key hook's part: true when it took the key.
bool handleKey(const engine::sdl::KeyEventInfo& key);

// Analysis of a game given its positions, newest first (position k is the
// table k undos back). Exposed for tests and for --solve.
struct Verdict {
    enum class Kind { StillWinnable, WinnableAfterUndos, NeverWinnable, NoAnswer } kind = Kind::NoAnswer;
    int undos = 0;
};
Verdict analyse(const std::vector<std::vector<CardList>>& positionsNewestFirst, int gameMode, double seconds);
// Positions of the model's game from now back to the deal.
std::vector<std::vector<CardList>> positionsBackToTheDeal(const KlondikeManager& model);
std::string message(const Verdict& v);

// "7♠ from column 3 to column 5", "draw", "turn the waste over".
std::string describeMove(const MoveKlondike& m);

constexpr const char* kWinnableDealsKey = "KEYWINNABLEDEALSKLONDIKE";

}  // namespace winnability
