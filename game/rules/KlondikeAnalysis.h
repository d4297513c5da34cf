#pragma once

#include <random>
#include <string>
#include <vector>

#include "game/rules/KlondikeManager.h"

// What the solver tells the player, written once for wherever it runs (the
// desktop's threads, the page's worker): whether a game can still be won and
// how many undos lead back to where it could, in the player's words, and the
// trial of a shuffled deal for the winnable-deals switch.
namespace winnability {

// How long one question may take.
constexpr double kAnalysisSeconds = 3.0;
// How long a shuffled deal is tried before the next one is shuffled instead:
// most winnable deals are proved in a fraction of it.
constexpr double kDealSolveSeconds = 0.5;

// Analysis of a game given its positions, newest first (position k is the
// table k undos back).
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

// Shuffles a deck with `rng`, deals it and tries it for kDealSolveSeconds:
// true, with the deck's order in `order`, when the deal was proved winnable.
bool tryWinnableDeal(std::mt19937& rng, int gameMode, CardList& order);

}  // namespace winnability
