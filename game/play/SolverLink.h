#pragma once

#include <functional>

// What the platform's solver offers the board and the screens: the question
// "can this game still be won?" (its answer comes in the game's box, see
// app/shell/SolverAnswers.h) and the source of winnable deals. Where no solver runs
// nothing is installed, and the screens offer neither.
namespace solverlink {

constexpr const char* kWinnableDealsKey = "KEYWINNABLEDEALSKLONDIKE";

struct Hooks {
    std::function<void()> ask;
    std::function<void(bool on)> setWinnableDeals;
};

void install(Hooks hooks);
bool available();
// Asks about the game on the table; one question at a time, the platform drops the rest.
void ask();
bool winnableDealsOn();
// Keeps the switch in the store, as Ctrl+W does, and tells the deal source.
void setWinnableDeals(bool on);

}  // namespace solverlink
