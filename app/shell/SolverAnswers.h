#pragma once

#include <functional>
#include <vector>

#include "engine/backend/sdl/SdlRunner.h"
#include "game/play/SolverLink.h"
#include "game/rules/KlondikeAnalysis.h"

// The player's side of the solver, the same in both programs whichever way
// the solver runs (threads on the desktop, a worker in the browser):
//   W        whether the current position can still be won, and if not, how
//            many undos lead back to one that can;
//   Shift+W  carries out those undos through the board's own undo;
//   Ctrl+W   switches winnable deals on or off ("KEYWINNABLEDEALSKLONDIKE").
namespace winnability {

constexpr const char* kWinnableDealsKey = solverlink::kWinnableDealsKey;

// What an answer to W does: one a move or a deal has made stale is dropped,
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

// The W keys: Ctrl+W flips the winnable-deals switch through the solver link
// (as the options' row does); W and Shift+W go to `ask` (true: then undo).
bool handleKeyWith(const engine::sdl::KeyEventInfo& key, const std::function<void(bool)>& ask);

}  // namespace winnability
