#include "game/persistence/SettingsKlondike.h"

#include <algorithm>
#include <limits>

namespace {

// A counter read from a hostile store may sit at the top of its range.
int32_t plusOne(int32_t n) {
    return n < std::numeric_limits<int32_t>::max() ? n + 1 : n;
}

}  // namespace

SettingsKlondike* SettingsKlondike::instance = nullptr;

void SettingsKlondike::releaseInstance() { instance = nullptr; }

SettingsKlondike::SettingsKlondike() = default;

void SettingsKlondike::resetSettingForNewDeal() {
    currentMove = 0;
    currentTime = 0;
    currentScore = 0;
}

void SettingsKlondike::setDataForWinGame() {
    totalScoreStandard += currentScore;
    totalWinStandard += 1;
    lastWinMove = currentMove;
    lastWinTime = currentTime;
    lastWinScore = currentScore;
    totalGamePlayed = plusOne(totalGamePlayed);
    currentWinStreak = plusOne(currentWinStreak);
    longestWinStreak = std::max(longestWinStreak, currentWinStreak);
}

// An untouched deal dealt again is no game played, and breaks no streak.
void SettingsKlondike::setDataForLeftGame() {
    if (!isGameResume || currentMove <= 0) return;
    totalGamePlayed = plusOne(totalGamePlayed);
    currentWinStreak = 0;
}

bool SettingsKlondike::isHaveNewBestTime() const { return currentTime != 0 && currentTime < highTime; }

void SettingsKlondike::setNewBestTime() {
    if (isHaveNewBestTime()) highTime = currentTime;
}
