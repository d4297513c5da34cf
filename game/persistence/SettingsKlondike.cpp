#include "game/persistence/SettingsKlondike.h"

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
}

bool SettingsKlondike::isHaveNewBestTime() const { return currentTime != 0 && currentTime < highTime; }

void SettingsKlondike::setNewBestTime() {
    if (isHaveNewBestTime()) highTime = currentTime;
}
