/*
 * Keeps the per-game counters and the win statistics in memory, touching neither store nor files.
 * A win copies the current move, time and score into the last-win fields, so it must be recorded
 * before the counters are reset for a new deal.
 */
#include "game/persistence/SettingsKlondike.h"

#include <algorithm>
#include <limits>

SettingsKlondike* SettingsKlondike::instance = nullptr;

void SettingsKlondike::releaseInstance() {
    instance = nullptr;
}

SettingsKlondike::SettingsKlondike() = default;

void SettingsKlondike::resetSettingForNewDeal() {
    currentMove = 0;
    currentTime = 0;
    currentScore = 0;
}

namespace {

// Statistics stop at the limits of their 32 bits instead of wrapping round.
int32_t saturatingAdd(int32_t a, int32_t b) {
    // Two 32-bit values cannot overflow in 64 bits: 2147483647 + 1 is held exactly, then returned
    // as 2147483647.
    const int64_t sum = static_cast<int64_t>(a) + b;
    if (sum > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (sum < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(sum);
}

}  // namespace

void SettingsKlondike::setDataForWinGame() {
    totalScoreStandard = saturatingAdd(totalScoreStandard, currentScore);
    totalWinStandard = saturatingAdd(totalWinStandard, 1);
    lastWinMove = currentMove;
    lastWinTime = currentTime;
    lastWinScore = currentScore;
    totalGamePlayed = saturatingAdd(totalGamePlayed, 1);
    currentWinStreak = saturatingAdd(currentWinStreak, 1);
    // Relies on the streak raised just above; taken earlier, a record run would be stored one win
    // short.
    longestWinStreak = std::max(longestWinStreak, currentWinStreak);
}

// An untouched deal dealt again is no game played, and breaks no streak.
void SettingsKlondike::setDataForLeftGame() {
    if (!isGameResume || currentMove <= 0) return;
    totalGamePlayed = saturatingAdd(totalGamePlayed, 1);
    currentWinStreak = 0;
}

bool SettingsKlondike::isHaveNewBestTime() const {
    // Strictly less, so this turns false once setNewBestTime has run: ask before storing.
    return currentTime != 0 && currentTime < highTime;
}

void SettingsKlondike::setNewBestTime() {
    if (isHaveNewBestTime()) highTime = currentTime;
}
