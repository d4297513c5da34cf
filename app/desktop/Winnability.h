#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/backend/sdl/SdlRunner.h"
#include "game/rules/KlondikeDefines.h"
#include "game/rules/KlondikeManager.h"
#include "game/play/SolverLink.h"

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
// Whether a position is a deal as dealt: the oldest of a history that reaches
// back to the start looks so, one resumed without its history does not.
bool isDealtPosition(const std::vector<CardList>& piles);
// `fromTheDeal`: the positions asked about reached back to the deal, so a game
// lost in all of them was lost as dealt; otherwise the moves that lost it are unknown.
std::string message(const Verdict& v, bool fromTheDeal = true);

// "7♠ from column 3 to column 5", "draw", "turn the waste over".
std::string describeMove(const MoveKlondike& m);

constexpr const char* kWinnableDealsKey = solverlink::kWinnableDealsKey;

// What an answer to W does, wherever the solver runs (threads on the desktop, a
// worker in the browser): one a move or a deal has made stale is dropped,
// Shift+W's undos are carried out through the board one at a time, the rest is said.
class AnswerHandler {
public:
    // When the question about the model's current game is sent.
    void asked(bool thenUndo);
    void answered(const Verdict& v);
    // Once per frame.
    void driveUndos(float dt);
    // The box's Rewind: the undos of the answer, if the table is still the one asked about.
    void rewind(int undos);

private:
    bool tableIsAsAsked() const;

    std::vector<CardList> m_askedPiles;
    size_t m_askedHistory = 0;
    bool m_askedFromTheDeal = true;
    bool m_thenUndo = false;
    int m_undosLeft = 0;
    float m_waited = 0;
};

// The W keys, wherever the solver runs: Ctrl+W stores the winnable-deals switch
// and hands it to `setDealsOn`; W and Shift+W go to `ask` (true: then undo).
bool handleKeyWith(const engine::sdl::KeyEventInfo& key, const std::function<void(bool)>& setDealsOn,
                   const std::function<void(bool)>& ask);

}  // namespace winnability
