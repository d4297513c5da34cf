#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "game/rules/KlondikeDefines.h"

namespace engine {
class Dictionary;
}

// Everything about the player and the game that is not the cards. Reached
// through the static pointer `instance`, filled on first use and never freed.
class SettingsKlondike {
public:
    static SettingsKlondike* instance;
    // Empties the pointer without destroying the object.
    static void releaseInstance();

    SettingsKlondike();

    // Store and saved games (engine side, SettingsKlondikeStore.cpp).
    void loadData();
    void saveData();
    // The same save with its disk work on a thread of its own (autosave); its
    // outcome is known once SaveCycle has applied it. False when it could not start.
    bool saveDataInBackground();
    // Why the last save failed, in words ("No space left on device"); "" after
    // one that reached the disk.
    const std::string& lastSaveError() const;
    // What the launch has to tell the player about the saved game, once ("" when nothing).
    const std::string& launchNotice() const;
    void resetSettingForResumeGame();
    // The game being played becomes the one a rebuilt board resumes (a new
    // shape of the screen), whether or not the launch found a save to resume
    // and whether or not this session can save: its counters go to the store,
    // where a resume reads them.
    void keepPlayedGameForResume();
    void saveDataToFileByDictionaryForMoveUndo();
    void saveDataToFileByDictionaryForCurrentCardGame();
    void saveDataToFileByDictionaryForReplayGame();
    void readDaTaToFileByDictionaryForMoveUndo();
    void readDaTaToFileByDictionaryForCurrentCardGame();
    void readDataToFileByDictionaryForReplayGame();

    // Pure record operations (SettingsKlondike.cpp).
    void resetSettingForNewDeal();
    void setDataForWinGame();
    // A game left for a new deal or a replay before it was won.
    void setDataForLeftGame();
    bool isHaveNewBestTime() const;
    void setNewBestTime();

    int32_t gameMode = GAME_MODE_DRAW_ONE;
    int32_t scoreMode = SCORE_MODE_STANDARD;
    int32_t gameState = GAME_STATE_PAUSE;
    bool isSoundOn = true;
    bool isLeftHanded = false;
    bool isShowTimeMove = true;
    bool isGameResume = false;
    int32_t cardSizeTheme = 0;
    int32_t cardBackTheme = 1;
    int32_t cardFaceTheme = 0;
    int32_t bgColor = 1;
    int32_t numOfSuit = 4;
    int32_t currentScore = 0;
    int32_t highTime = 99999;
    int32_t totalScoreStandard = 0;
    int32_t totalWinStandard = 0;
    int32_t lastWinMove = 0;
    int32_t lastWinTime = 0;
    int32_t lastWinScore = 0;
    bool isGameSaveOk = false;
    bool isUserRatedGame = false;
    int32_t currentMove = 0;
    int32_t currentTime = 0;
    // Statistics beside the specified ones, under store keys of their own:
    // games won or left after a move, and runs of wins without a game left between.
    int32_t totalGamePlayed = 0;
    int32_t currentWinStreak = 0;
    int32_t longestWinStreak = 0;

private:
    bool saveGame(bool inBackground);
    void putKeysInStore();
    // One saved-game file into `dict`, its bytes kept in filesRead[which].
    bool readSavedGameFile(int which, const char* name, size_t maxBytes, engine::Dictionary& dict);

    // Left by the saved-game readers for loadData: a file was there but could not
    // be trusted, or the undo file was absent or unreadable (a game then resumes
    // without undo).
    bool savedGameUnsound = false;
    bool undoFileMissing = false;
    // "" or ".prev": which set of files the readers read.
    std::string savedGameSuffix;
    std::string resumeNotice;
    std::array<std::optional<std::string>, 3> filesRead;
};

// The lazy creation every user of the record performs, in one place.
inline SettingsKlondike* settingsKlondike() {
    if (!SettingsKlondike::instance) SettingsKlondike::instance = new SettingsKlondike();
    return SettingsKlondike::instance;
}
