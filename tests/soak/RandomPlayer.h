#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "engine/core/Types.h"
#include "game/rules/KlondikeManager.h"

namespace engine {
class Widget;
}

namespace soak {

class SoakGame;

// A plain reference of the scoring table and the move count, replayed from
// the records the model adds and removes: what the counters must read after
// any mix of moves, undos and deals.
class ScoreReference {
public:
    // Takes the model and the counters as they are now as the starting point
    // (and any deal expected as seen).
    void rebase();
    // The next change may be a deal: the history emptied and both counters 0.
    void expectDeal() { m_dealExpected = true; }
    bool dealSeen() const { return !m_dealExpected; }
    // Compares the counters with the change of the history since the last
    // call; "" when they agree. Rebases either way, so one fault is told once.
    std::string observe();

    // The points the table gives a record, and what its undo takes back.
    static void applyMove(const MoveKlondike& record, int& score, int& moves);
    static void applyUndo(const MoveKlondike& record, int& score, int& moves);

private:
    std::vector<MoveKlondike> m_history;
    CardList m_replay;
    std::vector<CardList> m_piles;
    int m_score = 0;
    int m_moves = 0;
    bool m_dealExpected = false;
};

struct PlayCounts {
    long games = 0;
    long steps = 0;
    long wins = 0;
    long saves = 0;
    long frames = 0;
    long mismatches = 0;
};

// Seeded random play on the real game screen, only through the ways a player
// has: touches on cards and piles, the menu's buttons and the options' check
// boxes, the auto-complete button, and the app going to the background.
// Deals come from newDealSource, seeded, so a seed replays the same game.
class RandomPlayer {
public:
    RandomPlayer(SoakGame& game, uint32_t seed);
    ~RandomPlayer();

    // One action and, unless `settle` is false, frames until the table rests.
    // Returns what went wrong ("" for nothing): a scoring mismatch, a control
    // that did not react, a table that never came to rest.
    std::string step(bool settle = true);
    // A new game through the play popup's button, the deal left to finish.
    std::string newGameFromMenu(bool replay = false);
    bool resting() const;
    bool won() const;

    // Saves through the background handler happen only when this is set.
    bool allowBackground = true;
    // Per cent of the steps that make a legal move chosen as a fair player would.
    int smartShare = 30;
    // Whether a step may start a new game or a replay from the play popup.
    bool allowDeals = true;
    ScoreReference reference;
    PlayCounts counts;

private:
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(m_rng); }
    std::string observe();
    void frame(float dt = 0.05f);
    void down(engine::Vec2 p);
    void moveTo(engine::Vec2 p);
    void up(engine::Vec2 p);
    void tapAt(engine::Vec2 p);
    void dragFromTo(engine::Vec2 from, engine::Vec2 to, int steps = 5);
    void tapWidget(engine::Widget* widget);
    void advance(double seconds);
    std::string settle();

    engine::Vec2 touchPointOf(int pile, size_t index) const;
    engine::Vec2 randomCardPoint();
    engine::Vec2 dropPointOf(int pile) const;
    engine::Vec2 anywhere();

    std::string playALegalMove();
    std::string switchAnOption();
    std::string useTheHint();

    SoakGame& m_game;
    std::mt19937 m_rng;
    uint32_t m_dealSeed;
    std::string m_problem;
};

}  // namespace soak
